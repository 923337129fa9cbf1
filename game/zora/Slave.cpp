/*
 * Drives a factory's working animal as a small state machine. The state decides which task
 * createTask builds, the running task's phase decides the animation, and a task's end comes back
 * through onTaskFinished, which may change the state. A work request turns standing into eating, a
 * finished meal starts the factory if it can start, and an empty feeder leads to sleep until
 * wakeUp. Methods that change the state and end the task set the state first, so that the next
 * task is built from the new one. Places and forage counts are asked through m_site, which is
 * either the feeder itself or an adapter over it.
 */
#include "zora/Slave.h"

#include "core/UIni.h"
#include "shell/PictureHL.h"
#include "world/AnimationSet.h"
#include "zora/SlaveTasks.h"
#include "world/Task.h"
#include "world/ObjectHost.h"
#include "zora/Donkey.h"
#include "world/Feeder.h"
#include "zora/FarmIni.h"
#include "zora/Hamster.h"

#include "core/Math.h"
#include "core/StaticInitializer.h"
#include "zora/Factory.h"
#include "zora/FeederForage.h"
#include "shell/Switch.h"

namespace
{
const WString COMMON = u"COMMON";
const WString PARAMS = u"PARAMS";

struct sAnimSection
{
    int32_t mode;
    const char16_t* section;
};
// Entry i is the animation of task phase i.
const sAnimSection ANIMS[] = {
    {cAnimationSet::MODE_SINGLE, u"STAND"}, {cAnimationSet::MODE_EIGHT_WAY, u"RUN"},
    {cAnimationSet::MODE_SINGLE, u"EAT"},   {cAnimationSet::MODE_SINGLE, u"SLEEP"},
    {cAnimationSet::MODE_SINGLE, u"WORK"},
};
// The forage feeder and its factory, as the working animal sees them.
class cForageSite : public iGMSlaveFeeder
{
public:
    explicit cForageSite(cGMFeederForage* feeder) : m_feeder(feeder) {}

    Vector2 getSlaveEntrancePos() const override { return m_feeder->getSlaveEntrancePos(); }
    Vector2 getSlaveEatPos() const override { return m_feeder->getSlaveEatPos(); }
    Vector2 getSlaveWorkPos() const override { return m_feeder->getSlaveWorkPos(); }
    WString getSlaveWorkCurve() const override { return m_feeder->getSlaveWorkCurve(); }
    uint32_t getForageCount() const override { return m_feeder->getCount(); }
    iGMTerrainObject* getSlaveFactory() const override { return m_feeder->getFactory(); }
    bool canFactoryStart() override
    {
        cGMFactory* factory = m_feeder->getFactory();
        return factory != nullptr && factory->canStartProduction();
    }
    // Without a factory nothing happens. Otherwise the state change comes back to the animal as
    // startWork, by way of the feeder.
    void startFactory() override
    {
        if (cGMFactory* factory = m_feeder->getFactory())
            factory->setState(cGMFactory::STATE_PRODUCING);
    }

private:
    // Borrowed. The animal wraps a feeder only after a successful cast, so this is not null there.
    cGMFeederForage* m_feeder;
};

// This function and createHamster fix the type, which leaves the plain two-argument form that
// registerSlave takes.
iGMSlave* createDonkey(UI::cPanel* parent, cGMFeederForage* feeder)
{
    return iGMSlave::create(iGMSlave::SLAVE_DONKEY, parent, feeder);
}

iGMSlave* createHamster(UI::cPanel* parent, cGMFeederForage* feeder)
{
    return iGMSlave::create(iGMSlave::SLAVE_HAMSTER, parent, feeder);
}

void registerCreators()
{
    cGMFeederForage::registerSlave(u"donkey", &createDonkey);
    cGMFeederForage::registerSlave(u"hamster", &createHamster);
}

// Nothing else here refers to this object: constructing it is what gets the two creators
// registered.
const Utils::StaticInitializer g_register_creators(&registerCreators);
} // namespace

// A feeder that answers iGMSlaveFeeder is used directly, and only a plain cGMFeederForage gets an
// adapter. With a null feeder both casts give null, m_site stays null and the place getters fall
// back to the animal's own position.
iGMSlave::iGMSlave(cComponent* parent, iGMFeeder* feeder)
    : iGMActor(parent), m_feeder(feeder), m_site(dynamic_cast<iGMSlaveFeeder*>(feeder))
{
    if (m_site == nullptr) {
        if (auto* forage = dynamic_cast<cGMFeederForage*>(feeder)) {
            m_own_site = std::make_unique<cForageSite>(forage);
            m_site = m_own_site.get();
        }
    }
    pinToTerrain(dynamic_cast<UI::cPanel*>(parent));
    m_shadow = new UI::cPicture(this);
    pinChild(m_shadow, true);
    m_body = new cPictureHL(this);
    pinChild(m_body, true);
    setMainPicture(m_body);
    m_sleep_icon = new UI::cPicture(this);
    pinChild(m_sleep_icon, true);
    m_sleep_icon->hide();
    m_animations = new cAnimationSet(m_body);
    m_body->show();
    m_shadow->show();
    // Comes after the pictures and the animation set exist, because process and setDirection use
    // them without a null test.
    Shell::switchOn(this);
}

iGMSlave::~iGMSlave()
{
    Shell::switchOff(this);
    // The feeder that deletes its animal may be half gone: the task ends
    // now, while the animal is whole, without asking the feeder anything.
    m_site = nullptr;
    // With both pointers null, getEatPos returns the animal's own position and the forage count is
    // 0, so a task that ends here leaves the animal where it stands and starts no factory. The
    // animation set is deleted only afterwards, since setDirection still needs it while a task
    // lives.
    m_feeder = nullptr;
    finishTask();
    delete m_animations;
    m_animations = nullptr;
    unpinFromTerrain();
}

iGMSlave* iGMSlave::create(int32_t slaveType, UI::cPanel* parent, iGMFeeder* feeder)
{
    switch (slaveType) {
    case SLAVE_DONKEY:
        return new cGMDonkey(parent, feeder);
    case SLAVE_HAMSTER:
        return new cGMHamster(parent, feeder);
    default:
        return nullptr;
    }
}

// For example, (100.9, 50.2) and (100.1, 50.8) are the same place, while x 100.9 and 101.0 differ
// although they are only 0.1 apart. Around zero the cell is wider: -0.5 and 0.5 both truncate to
// 0.
bool iGMSlave::isSamePlace(const Vector2& a, const Vector2& b)
{
    // Truncation toward zero, as whole-number points are made.
    return static_cast<int32_t>(a.x) == static_cast<int32_t>(b.x) &&
           static_cast<int32_t>(a.y) == static_cast<int32_t>(b.y);
}

// The section argument is ignored because the section names are fixed. Each value passes its
// present member as the fallback, so a missing key keeps the default. With a null ini the offsets,
// height and state below are still applied.
void iGMSlave::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini != nullptr) {
        iGMTerrainObject::loadUIni(ini, COMMON);
        m_body_offset = FarmIni::getPair(ini, COMMON, u"offset_body", m_body_offset);
        m_shadow_offset = FarmIni::getPair(ini, COMMON, u"offset_shadow", m_shadow_offset);
        m_work_height = FarmIni::getFloat(ini, COMMON, u"height_work", m_work_height);
        m_base_height = FarmIni::getFloat(ini, COMMON, u"height", m_base_height);
        m_speed = FarmIni::getFloat(ini, PARAMS, u"speed", m_speed);
        m_work_speed = FarmIni::getFloat(ini, PARAMS, u"work_speed", m_work_speed);
        m_time_eat = FarmIni::getFloat(ini, PARAMS, u"time_eat", m_time_eat);
        m_time_wait = FarmIni::getFloat(ini, PARAMS, u"time_wait", m_time_wait);
        m_stroll_radius = FarmIni::getPair(ini, PARAMS, u"stroll_radius", m_stroll_radius);

        m_body->loadUIni(ini, u"DEFAULT");
        m_shadow->loadUIni(ini, u"SHADOW");
        m_sleep_icon->loadUIni(ini, u"ICON_SLEEP");
        // The index doubles as the task phase that process selects by, so the order of ANIMS has
        // to match eAnim.
        for (uint32_t i = 0; i < std::size(ANIMS); ++i)
            m_animations->loadAnimation(ini, i, ANIMS[i].mode, ANIMS[i].section);
    }
    m_body->setPosition(m_body_offset);
    m_body->setDeep(0.01f);
    m_shadow->setPosition(m_shadow_offset);
    m_shadow->setDeep(0.001f);
    m_sleep_icon->hide();
    m_animations->setBaseOffset(m_body_offset);
    // No phase is -1, so the next process call selects an animation again even if the phase has
    // not changed.
    m_anim_entry = -1;
    setHeight(m_base_height);
    setState(STATE_STAND);
}

Vector2 iGMSlave::getEntrancePos() const
{
    return m_site != nullptr ? m_site->getSlaveEntrancePos() : getPosition();
}

Vector2 iGMSlave::getEatPos() const
{
    return m_site != nullptr ? m_site->getSlaveEatPos() : getPosition();
}

Vector2 iGMSlave::getWorkPos() const
{
    return m_site != nullptr ? m_site->getSlaveWorkPos() : getPosition();
}

WString iGMSlave::getWorkCurve() const
{
    return m_site != nullptr ? m_site->getSlaveWorkCurve() : WString();
}

uint32_t iGMSlave::getForageCount() const
{
    if (m_site != nullptr)
        return m_site->getForageCount();
    return m_feeder != nullptr ? m_feeder->getCount() : 0;
}

// An animal that is awake keeps its state, so ending its task only makes it begin a task for that
// same state again, now hurrying.
void iGMSlave::wakeUp()
{
    if (isSleeping())
        setState(STATE_STAND);
    finishTask();
    // After the task-end reaction, which clears it.
    m_hurry = true;
}

// A request during a meal is dropped because a successful meal tries to start the factory by
// itself.
void iGMSlave::requestWork()
{
    if (m_state != STATE_EAT)
        m_work_requested = true;
}

// Clearing the request keeps process from sending the animal to eat again after stopWork, until
// the factory asks anew.
void iGMSlave::startWork()
{
    setState(STATE_WORK);
    m_work_requested = false;
    finishTask();
}

void iGMSlave::stopWork()
{
    setState(STATE_STAND);
    finishTask();
}

float iGMSlave::getRandomStrollRadius() const
{
    return FarmIni::randomIn(m_stroll_radius);
}

bool iGMSlave::canStartWork() const
{
    return m_work_requested && getForageCount() > 0;
}

float iGMSlave::getWorkSpeed(int32_t phase)
{
    (void)phase;
    return getSpeedFactor();
}

// With the default speed of 200 and a factor of 1 the animal walks at 200, or at 400 while it
// hurries. The work phase returns "work_speed" as it is, without factor or hurry.
float iGMSlave::getMoveSpeed(int32_t phase)
{
    if (phase == ANIM_WORK)
        return m_work_speed;
    return m_speed * getSpeedFactor() * (m_hurry ? 2.0f : 1.0f);
}

// The animation set needs the direction as well, to pick the picture of the eight-way run.
void iGMSlave::setDirection(const Vector2& direction)
{
    iGMActor::setDirection(direction);
    m_animations->setDirection(direction);
}

// Sleep and work set their height here. Stand and eat do not: their tasks restore the base height
// once the animal is on its eating place. A null result is allowed, and process then shows phase
// 0.
iGMTask* iGMSlave::createTask()
{
    beforeTask();
    switch (m_state) {
    case STATE_STAND:
        return new cGMTaskSlaveWait(m_feeder, this);
    case STATE_EAT:
        return new cGMTaskSlaveEat(this, m_feeder);
    case STATE_SLEEP:
        setHeight(m_base_height);
        return createSleepTask();
    case STATE_WORK:
        setHeight(m_work_height);
        return createWorkTask();
    default:
        return nullptr;
    }
}

void iGMSlave::onTaskFinished(int32_t taskType, int32_t result)
{
    switch (taskType) {
    case TASK_TYPE_SLAVE_WORK:
        // One meal pays for one work task, so the animal has to eat again before it counts as
        // ready.
        m_ready = false;
        break;
    case TASK_TYPE_SLAVE_WAIT:
        // A wait ends on its own only once the feeder is empty.
        if (result == iGMTask::RESULT_DONE && getForageCount() == 0)
            setState(STATE_SLEEP);
        break;
    case TASK_TYPE_SLAVE_EAT:
        if (result == iGMTask::RESULT_DONE) {
            m_ready = true;
            // The factory's start sets the animal to work through its feeder;
            // until it can start, the animal eats again.
            if (m_site != nullptr && m_site->canFactoryStart())
                m_site->startFactory();
        } else {
            setState(STATE_STAND);
        }
        break;
    default:
        break;
    }
    // Hurry lasts for one task only, whichever way that task ended.
    m_hurry = false;
}

// The state is not tested, so a donkey sleeping far from the building is brought back to the
// eating place too.
void iGMSlave::onObjectPlaced(iGMTerrainObject* object)
{
    if (m_site != nullptr && object != nullptr && object == m_site->getSlaveFactory()) {
        const Vector2 eat = m_site->getSlaveEatPos();
        if (!isSamePlace(getPosition(), eat))
            setPosition(eat);
    }
    iGMActor::onObjectPlaced(object);
}

// The click area is relative to the body picture. With the animal at (500, 300) and a body offset
// of (10, -40), the terrain point (520, 270) is tested as (10, 10). Fewer than three points make
// no polygon. setHover is also called with false, which clears the hover once the animal wakes or
// the pointer leaves.
bool iGMSlave::testHover(const Vector2& terrainPoint)
{
    bool hover = false;
    if (iGMObjectHost::current().isNormalMode() && isSleeping() && getClickArea().getPointCount() >= 3)
        hover = Math::pointInPolygon(terrainPoint - (getPosition() + m_body_offset), getClickArea());
    setHover(hover, false);
    return hover;
}

void iGMSlave::process()
{
    iGMTerrainObject::process();
    // Ending the wait here saves the rest of "time_wait", and doing it before updateTask lets the
    // meal follow without an extra tick.
    if (m_work_requested && m_state == STATE_STAND) {
        setState(STATE_EAT);
        finishTask();
    }
    // Outside normal mode the task stands still, while the animations below keep running.
    if (iGMObjectHost::current().isNormalMode())
        updateTask();

    const iGMTask* task = getTask();
    const int32_t phase = task != nullptr ? task->getPhase() : 0;
    if (phase != m_anim_entry) {
        m_anim_entry = phase;
        m_animations->setAnimationIndex(static_cast<uint32_t>(phase));
    }
    const float dt = getTickTimeGame() * getSpeedFactor();
    m_animations->update(dt);
    m_shadow->rollAnimation(dt, 0);
    if (phase == ANIM_SLEEP)
        m_sleep_icon->show();
    else
        m_sleep_icon->hide();
    m_body->setHighLight(isHighlighted());
}
