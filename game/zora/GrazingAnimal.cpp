#include "zora/GrazingAnimal.h"

#include "world/LessonHost.h"
#include "world/ObjectManager.h"
#include "world/Overlay.h"
#include "world/TutorialEvent.h"
#include "zora/ProductArrow.h"
#include "world/Progress.h"
#include "zora/BellTask.h"
#include "world/Task.h"

iGMGrazingAnimal::iGMGrazingAnimal(cComponent* parent, int32_t productItem)
    : iGMAnimal(parent), m_product_item(productItem)
{
    m_arrow = new cProductArrow(this, productItem, true);
}

iGMGrazingAnimal::~iGMGrazingAnimal()
{
    delete m_arrow;
    m_arrow = nullptr;
}

void iGMGrazingAnimal::loadUIni(iUIni* ini, const WString& section)
{
    iGMAnimal::loadUIni(ini, section);
    if (cGMProgress* progress = getProgress())
        progress->setState(m_product_item);
}

iGMTask* iGMGrazingAnimal::createBellTask(cGMBell* bell)
{
    return new cGMTaskBell(this, bell);
}

bool iGMGrazingAnimal::leaveWantWhenMet()
{
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    if (objects == nullptr)
        return false;
    const bool met = (getState() == STATE_WANTS_WATER && objects->findBowlWithWater() != nullptr) ||
                     (getState() == STATE_WANTS_FOOD && objects->findGrass(getPosition(), getSeekRadius()) != nullptr);
    if (!met) {
        showWhatHoldsItBack(!objects->hasBowlWithWater());
        if (getState() == STATE_WANTS_FOOD && isVisible())
            iGMLessonHost::current().onEvent(EVENT_C_NO_ANIMALS_FOOD, this);
        return false;
    }
    setState(STATE_IDLE);
    finishTask();
    return true;
}

void iGMGrazingAnimal::endTaskAtNight()
{
    const cGMOverlay* overlay = cGMOverlay::getInstance();
    if (overlay == nullptr || !overlay->isNight() || getTask() == nullptr)
        return;
    if (!keepsAtNight(getTask()->getType()))
        finishTask();
}

bool iGMGrazingAnimal::inNightList(int32_t taskType, std::initializer_list<int32_t> kept)
{
    if (taskType < TASK_TYPE_MOVE || taskType > TASK_TYPE_BELL)
        return false;
    for (int32_t type : kept)
        if (type == taskType)
            return true;
    return false;
}
