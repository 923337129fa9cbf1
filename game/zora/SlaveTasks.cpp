/*
 * Carries out what a working animal does in each state: waiting, eating, sleeping and working.
 * Most tasks are step machines in which nextStep starts a walk or a timed phase, notes in m_step
 * where to go on, and is called again when that part is over. If no walk is needed or possible, a
 * step calls nextStep directly, so m_step has to be advanced before that call. Success or failure
 * is reported to the animal, which derives its next state from it. Sleep and work have no useful
 * end of their own and last until the animal ends them from outside.
 */
#include "zora/SlaveTasks.h"

#include "world/LessonHost.h"
#include "core/Math.h"
#include "world/TutorialEvent.h"
#include "world/TutorialStep.h"
#include "shell/CurveController.h"
#include "workers/TaskMove.h"
#include "world/Terrain.h"
#include "zora/FarmHost.h"
#include "zora/Slave.h"

namespace
{
// The phases double as animation entries in iGMSlave::process, so their values must equal those of
// eAnim.
constexpr int32_t PHASE_STAND = 0;
constexpr int32_t PHASE_WALK = 1;
constexpr int32_t PHASE_EAT = 2;
constexpr int32_t PHASE_SLEEP = 3;
// In seconds this is over 31 years, so such a phase ends only when the task is ended.
constexpr float FOREVER = 1e9f;

// A walk of the animal to the point in the walking phase: the subtask, or
// null when there is no path there (no path finder, a place inside an
// obstacle), so that the caller goes on as if it had arrived.
iGMTask* walkPlace(iGMSlave* slave, const Vector2& target)
{
    auto* walk = new cGMTaskMove(slave, PHASE_WALK, target, 0.0f);
    // The move may already be over when its constructor returns. A failed one is deleted here
    // because no task has taken it as a subtask yet. One that is done is still returned.
    if (walk->isFinished() && walk->getResult() != iGMTask::RESULT_DONE) {
        delete walk;
        return nullptr;
    }
    return walk;
}

// A walk to the entrance when the animal is not on its eating place (and
// a path leads there); null otherwise.
iGMTask* walkToEntrance(iGMSlave* slave)
{
    if (iGMSlave::isSamePlace(slave->getPosition(), slave->getEatPos()))
        return nullptr;
    // The walk leads to the entrance only; standAtEatPlace then puts the animal on the eating
    // place in one jump.
    return walkPlace(slave, slave->getEntrancePos());
}

// The animal stands on its eating place with its own height (unless it
// works or sleeps, whose tasks set theirs).
void standAtEatPlace(iGMSlave* slave)
{
    slave->setPosition(slave->getEatPos());
    const int32_t state = slave->getState();
    if (state == iGMSlave::STATE_STAND || state == iGMSlave::STATE_EAT) {
        slave->setHeight(slave->getBaseHeight());
        slave->updateDeep();
    }
}
} // namespace

// ------------------------------------------------------------------ wait

iGMSlaveTask::iGMSlaveTask(iGMSlave* slave, iGMFeeder* feeder, int32_t step)
    : iGMComplexTask(slave), m_step(step), m_slave(slave), m_feeder(feeder)
{
}

// Starts at step 1 because the constructor itself makes the walk. Without a walk the first
// nextStep begins the wait.
cGMTaskSlaveWait::cGMTaskSlaveWait(iGMFeeder* feeder, iGMSlave* slave) : iGMSlaveTask(slave, feeder, 1)
{
    setSubtask(walkToEntrance(slave));
}

void cGMTaskSlaveWait::nextStep()
{
    switch (m_step) {
    case 0:
        m_step = 1;
        if (iGMTask* walk = walkToEntrance(m_slave)) {
            setSubtask(walk);
            return;
        }
        nextStep();
        return;
    case 1:
        standAtEatPlace(m_slave);
        work(m_slave->getTimeWait(), PHASE_STAND);
        // Tested after the wait has begun, so an empty feeder still costs one full wait. With
        // "time_wait" 20 and the last forage gone 5 seconds into a wait, 15 seconds remain and
        // another 20 follow before the task succeeds. Forage that arrives in those 20 seconds does
        // not stop the success, but onTaskFinished counts again and keeps the animal awake.
        if (m_slave->getForageCount() == 0)
            m_step = 2;
        return;
    case 2:
        succeed();
        return;
    default:
        return;
    }
}

// ------------------------------------------------------------------ eat

cGMTaskSlaveEat::cGMTaskSlaveEat(iGMSlave* slave, iGMFeeder* feeder) : iGMSlaveTask(slave, feeder, 0)
{
    // Runs the first step at once, so with an empty feeder and no walk the task has already failed
    // when the constructor returns.
    nextStep();
}

void cGMTaskSlaveEat::nextStep()
{
    switch (m_step) {
    case 0:
        m_step = 1;
        if (iGMTask* walk = walkToEntrance(m_slave)) {
            setSubtask(walk);
            return;
        }
        nextStep();
        return;
    case 1:
        standAtEatPlace(m_slave);
        if (m_slave->getForageCount() > 0) {
            work(m_slave->getTimeEat(), PHASE_EAT);
            m_step = 2;
        } else {
            fail();
        }
        return;
    case 2:
        // The meal itself takes nothing from the feeder.
        if (m_slave->getForageCount() > 0)
            succeed();
        else
            fail();
        return;
    default:
        return;
    }
}

// ------------------------------------------------------------------ sleep

cGMTaskDonkeySleep::cGMTaskDonkeySleep(iGMSlave* donkey, iGMFeeder* feeder) : iGMSlaveTask(donkey, feeder, 0)
{
}

// Done in the destructor because waking ends the task without passing through the last step.
cGMTaskDonkeySleep::~cGMTaskDonkeySleep()
{
    iGMLessonHost::current().completeStep(STEP_C_DONKEY);
}

void cGMTaskDonkeySleep::nextStep()
{
    switch (m_step) {
    case 0: {
        m_step = 1;
        // The stroll begins at the entrance, so the reachable point and the path are searched from
        // there and not from the eating place.
        if (iGMSlave::isSamePlace(m_slave->getPosition(), m_slave->getEatPos()))
            m_slave->setPosition(m_slave->getEntrancePos());
        if (cGMTerrain* terrain = cGMTerrain::getInstance()) {
            const Vector2 destination =
                terrain->getRandomReachablePoint(m_slave->getPosition(), Math::random(m_slave->getRandomStrollRadius()));
            if (iGMTask* walk = walkPlace(m_slave, destination)) {
                setSubtask(walk);
                return;
            }
        }
        // Without terrain or a path the donkey falls asleep where it stands.
        nextStep();
        return;
    }
    case 1:
        work(FOREVER, PHASE_SLEEP);
        m_step = 2;
        return;
    case 2:
        succeed();
        return;
    default:
        return;
    }
}

void cGMTaskDonkeySleep::update(float dt)
{
    // Step 2 means asleep. The event is sent again on each update while work is requested and
    // forage is there.
    if (m_step == 2 && m_slave->canStartWork())
        iGMLessonHost::current().onEvent(EVENT_C_DONKEY, m_slave);
    if (!isFinished())
        iGMComplexTask::update(dt);
}

cGMTaskHamsterSleep::cGMTaskHamsterSleep(iGMSlave* hamster, iGMFeeder* feeder) : iGMSlaveTask(hamster, feeder, 0)
{
}

void cGMTaskHamsterSleep::nextStep()
{
    if (m_step == 0) {
        work(FOREVER, PHASE_SLEEP);
        m_step = 1;
    } else if (m_step == 1) {
        succeed();
    }
}

// ------------------------------------------------------------------ work

cGMTaskDonkeyWork::cGMTaskDonkeyWork(iGMFeeder* feeder, iGMSlave* donkey) : iGMSlaveTask(donkey, feeder, 0)
{
    startCurve();
}

cGMTaskDonkeyWork::~cGMTaskDonkeyWork()
{
    // The controller goes first, so that it no longer holds the animal when the animal is put
    // back.
    delete m_controller;
    m_controller = nullptr;
    m_slave->setPosition(m_slave->getEatPos());
}

void cGMTaskDonkeyWork::startCurve()
{
    delete m_controller;
    // Set before the controller is built, so that each lap starts from the same point.
    m_slave->setPosition(m_slave->getWorkPos());
    m_controller = new cCurveController(m_slave, nullptr, false, false, WString(), false);
    m_controller->loadCurves(m_slave->getWorkCurve(), WString());
    m_controller->activate();
    ++m_laps;
}

void cGMTaskDonkeyWork::update(float dt)
{
    // The treadmill walk loops: each lap starts again on the work place.
    if (m_controller == nullptr || !(m_controller->getEndTime() > m_controller->getTime()))
        startCurve();
    // Since nextStep does nothing, this task never succeeds or fails by itself.
    if (!isFinished())
        iGMComplexTask::update(dt);
}

cGMTaskHamsterWork::cGMTaskHamsterWork(iGMSlave* hamster, iGMFeeder* feeder) : iGMSlaveTask(hamster, feeder, 0)
{
    // Hidden from construction on, before the first nextStep.
    hamster->hide();
}

cGMTaskHamsterWork::~cGMTaskHamsterWork()
{
    m_slave->show();
    m_slave->setPosition(m_slave->getEatPos());
}

// m_step is not used: should the time ever run out, the same phase would simply begin again.
void cGMTaskHamsterWork::nextStep()
{
    work(FOREVER, PHASE_STAND);
    m_slave->hide();
}
