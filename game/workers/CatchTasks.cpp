#include "workers/CatchTasks.h"

#include "shell/TypeNames.h"
#include "workers/CharacterHands.h"
#include "workers/WorkTargets.h"
#include "workers/Worker.h"
#include "world/FieldQueries.h"

// ---------------------------------------------------------------- milking

cGMTaskMilking::cGMTaskMilking(iGMWorker* worker, iGMTerrainObject* goat, cGMCharacterHands* hands, float duration)
    : iGMWorkerTask(worker, hands), m_goat(goat), m_milker(dynamic_cast<iGMFieldAnimal*>(goat)), m_duration(duration)
{
}

bool cGMTaskMilking::canMilk() const
{
    return m_milker != nullptr && m_milker->isReady() && m_hands->canTake(ITEM_MILK);
}

void cGMTaskMilking::nextStep()
{
    switch (m_step) {
    case 0:
        approach(m_goat, 2);
        m_step = 1;
        break;
    case 1:
        if (canMilk()) {
            workAt(m_goat->getPosition(), m_duration, 4, u"C_MILKING");
        } else {
            fail();
        }
        break;
    case 2:
        m_step = 3;
        if (canMilk()) {
            worker()->onWorkDone();
            m_milker->takeProduct();
            m_hands->addItem(ITEM_MILK);
            succeed();
        } else {
            fail();
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- the lead

cGMTaskLeadSheep::cGMTaskLeadSheep(iGMWorker* worker, iGMTerrainObject* sheep)
    : iGMWorkerTask(worker, nullptr), m_sheep(sheep)
{
}

void cGMTaskLeadSheep::nextStep()
{
    switch (m_step) {
    case 0:
        approach(m_sheep->getPosition(), 2);
        m_step = 1;
        break;
    case 1: {
        m_step = 2;
        auto* lead = dynamic_cast<iGMWorkAnimal*>(m_sheep);
        if (lead == nullptr) {
            fail();
            break;
        }
        lead->setLeadingWorker(worker());
        playSound(u"C_TAKE_SHEEP");
        succeed();
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- picking up

cGMTaskTakeAnimal::cGMTaskTakeAnimal(iGMWorker* worker, iGMTerrainObject* animal, cGMCharacterHands* hands,
                                     int32_t type)
    : iGMWorkerTask(worker, hands), m_animal(animal), m_type(type)
{
}

void cGMTaskTakeAnimal::nextStep()
{
    switch (m_step) {
    case 0:
        approach(m_animal->getPosition(), 2);
        m_step = 1;
        break;
    case 1: {
        m_step = 2;
        const bool peacock = m_type == cGMTaskTakePeacock::TYPE;
        const int32_t item = peacock ? ITEM_PEACOCK : ITEM_CHICKEN;
        auto* pickup = dynamic_cast<iGMWorkAnimal*>(m_animal);
        if (!m_hands->canTake(item) || pickup == nullptr) {
            fail();
            break;
        }
        if (peacock)
            pickup->setCarryingWorker(worker());
        m_animal->hide();
        if (!peacock)
            pickup->setPickedUp(true);
        m_hands->addItem(item);
        playSound(peacock ? u"C_TAKE_PEACOCK" : u"C_TAKE_HEN");
        succeed();
        break;
    }
    default:
        break;
    }
}
