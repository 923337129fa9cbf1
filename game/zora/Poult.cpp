/*
 * Counts a young bird's growth down to the moment it is replaced by a chicken. In normal mode each
 * frame takes game time off the countdown, and finished meals and drinks take off further seconds;
 * when nothing is left, growUp hands position, hen house and sleep place to the new bird. The hen
 * house link is refreshed at the start of each frame and decides which tasks the bird can get.
 * Restoring is split: load reads the countdown, resolveLinks finds the house.
 */
#include "zora/Poult.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "ui/Scavenger.h"
#include "world/ProgressHost.h"
#include "shell/SoundPlayer.h"
#include "ui/Panel.h"
#include "world/ObjectFactory.h"
#include "world/ObjectHost.h"
#include "world/ObjectManager.h"
#include "shell/ObjectTypes.h"
#include "world/Progress.h"
#include "zora/AnimalTasks.h"
#include "zora/Chicken.h"
#include "zora/FlockPlaces.h"
#include "zora/HenHouseBird.h"

#include <cmath>

namespace
{
// An absent key or a number that is not finite leaves the value as it was. Zero and negative
// numbers are accepted, so a "growth_time" of 0 ends the growth in the first normal frame.
void readSeconds(iUIni* ini, const char16_t* key, float& value)
{
    const WString text = ini->get(u"PARAMS", key);
    if (text.empty())
        return;
    float read = value;
    Utils::fromWString(read, text);
    if (std::isfinite(read))
        value = read;
}
} // namespace

cGMPoult::cGMPoult(cComponent* parent) : iGMAnimal(parent) {}

// The task ends while the object is still a cGMPoult; in the base destructor virtual calls would
// no longer reach the overrides of this class.
cGMPoult::~cGMPoult()
{
    finishTask();
}

void cGMPoult::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr) {
        readSeconds(ini, u"growth_time", m_growth_countdown);
        readSeconds(ini, u"eat_growth", m_eat_growth);
        readSeconds(ini, u"drink_growth", m_drink_growth);
    }
    iGMAnimal::loadUIni(ini, section);
    if (cGMProgress* progress = getProgress())
        progress->setState(0);
}

bool cGMPoult::testHover(const Vector2& terrainPoint)
{
    // Only moved or sold, never clicked.
    if (iGMObjectHost::current().isNormalMode()) {
        setHover(false, false);
        return false;
    }
    return iGMAnimal::testHover(terrainPoint);
}

void cGMPoult::process()
{
    // The returned link replaces the old one before anything else in the frame uses it, and it may
    // be null.
    m_hen_house = HenHouseBird::frameStep(*this, m_hen_house);
    iGMAnimal::process();
    if (!iGMObjectHost::current().isNormalMode())
        return;
    // growUp stays the last step because it discards this bird. If no chicken could be made, the
    // countdown stays at or below zero and the next normal frame tries again.
    m_growth_countdown -= getTickTimeGame();
    if (m_growth_countdown <= 0.0f)
        growUp();
}

iGMTask* cGMPoult::createTask()
{
    // Without a house only the common animal tasks remain. With one, drinking goes before
    // sleeping, and sleeping before the common tasks.
    if (m_hen_house == nullptr)
        return iGMAnimal::createTask();
    if (iGMTask* drink = HenHouseBird::drinkTask(*this, m_hen_house))
        return drink;
    if (getState() == STATE_SLEEPING)
        return new cGMTaskChickenSleep(this, m_hen_house, getRandomWakeUpTime());
    return iGMAnimal::createTask();
}

void cGMPoult::onTaskFinished(int32_t taskType, int32_t result)
{
    // Only completed tasks count. With the default times a meal and a drink bring 120 seconds down
    // to 100. Passing zero here replaces nothing yet; process does that.
    if (result == iGMTask::RESULT_DONE) {
        if (taskType == cGMTaskEat::TYPE)
            m_growth_countdown -= m_eat_growth;
        else if (taskType == cGMTaskChickenDrink::TYPE)
            m_growth_countdown -= m_drink_growth;
    }
    iGMAnimal::onTaskFinished(taskType, result);
}

iGMAnimal* cGMPoult::growUp()
{
    cGMObjectManager* objects = cGMObjectManager::getInstance();
    auto* parent = dynamic_cast<UI::cPanel*>(getParent());
    auto* chicken = dynamic_cast<cGMChicken*>(cGMObjectCreator::create(parent, OBJECT_TYPE_ANIMAL_CHICKEN));
    // Nothing has been changed up to here, so a failed creation leaves the poult as it was.
    if (chicken == nullptr)
        return nullptr;
    if (objects != nullptr)
        objects->addObject(chicken);
    // The transfer needs the house and both birds, so it comes before the poult's own link is
    // cleared.
    FlockPlaces::transferSleepPlace(m_hen_house, this, chicken);
    chicken->setHenHouse(m_hen_house);
    chicken->setPosition(getPosition());
    chicken->updateDeep();
    m_hen_house = nullptr;
    iGMProgressTrophies::current().addCounter(TROPHY_JOLLY_SHEPHERD, 1);
    iGMProgressTrophies::current().checkProgress();
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->play(u"CHICKEN_MATURE", getPosition());
    if (objects != nullptr)
        objects->removeObject(this, false);
    cScavenger::discard(this);
    return chicken;
}

void cGMPoult::save(sSerializationRecord& record)
{
    iGMAnimal::save(record);
    // The countdown follows directly after the base data, and load has to read in the same order.
    record.data.writeValue(m_growth_countdown);
    FlockPlaces::saveHomeLink(record, m_hen_house);
}

void cGMPoult::load(sSerializationRecord& record)
{
    iGMAnimal::load(record);
    float countdown = m_growth_countdown;
    // A damaged number keeps the countdown it has.
    if (record.data.readWhole(countdown) && std::isfinite(countdown))
        m_growth_countdown = countdown;
}

void cGMPoult::resolveLinks(sSerializationRecord& record)
{
    iGMAnimal::resolveLinks(record);
    m_hen_house = FlockPlaces::resolveHomeLink(record, this);
}
