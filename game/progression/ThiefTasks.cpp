/*
 * Runs the two tasks of a thief: riding a curve in or out, and the theft itself. The theft is a
 * state machine in which each nextStep call starts one piece of work and leaves m_step naming what
 * the following call must do. The target is flagged while the task holds it. The giving-up paths
 * go through releaseTarget, which clears the flag and forgets the pointer, while a completed theft
 * does the same inline before taking the object.
 */
#include "progression/ThiefTasks.h"

#include "progression/Thief.h"
#include "progression/TutorialManager.h"
#include "shell/CurveController.h"
#include "world/Actor.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"
#include "workers/TaskMoveWait.h"
#include "zora/Animal.h"

// ------------------------------------------------------------ cGMTaskSpawn

cGMTaskSpawn::cGMTaskSpawn(iGMActor* actor, const WString& curve, const WString& folder, bool backwards)
    : iGMTask(actor), m_start(actor->getPosition()), m_backwards(backwards)
{
    // The task owns the controller. m_start was taken in the initializer list, before the curve
    // could move the actor, so it holds the original position in both directions.
    m_controller = new cCurveControllerSimple(actor, false, u"", false);
    // Backwards play starts at the curve's end, applied at once.
    m_controller->setBackwards(backwards);
    m_controller->loadCurves(curve, folder);
}

cGMTaskSpawn::~cGMTaskSpawn()
{
    delete m_controller;
}

// Does not advance the curve itself: it only turns the actor by its position relative to m_start
// and polls the controller for the end.
void cGMTaskSpawn::update(float dt)
{
    (void)dt;
    if (m_finished)
        return;
    const Vector2 position = m_actor->getPosition();
    // Coming in, the way leads away from the spawn point; leaving, the
    // curve plays back towards it.
    const Vector2 facing = m_backwards ? m_start - position : position - m_start;
    // An actor still standing on m_start gives a zero vector, which has no direction, so the old
    // facing is kept. With m_start (10, 0) and position (10, 5) the facing is (0, 5), or (0, -5)
    // backwards.
    if (facing.x != 0.0f || facing.y != 0.0f)
        m_actor->setDirection(facing);
    if (m_controller->isFinished() || m_controller->hasFinished())
        finish(RESULT_DONE);
}

// ------------------------------------------------------------ cGMTaskSteal

namespace
{
Vector2 nearestFree(const Vector2& point)
{
    // Preset to the input, so without a terrain or path finder the point comes back unchanged.
    Vector2 out = point;
    cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain != nullptr && terrain->getPathFinder() != nullptr)
        terrain->getPathFinder()->findNearestFree(out, point, Vector2(-1.0f, -1.0f));
    return out;
}

Vector2 reachableNear(const Vector2& centre, float distance)
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain == nullptr || terrain->getPathFinder() == nullptr)
        return centre;
    return terrain->getRandomReachablePoint(centre, distance);
}

void tutorialEvent(eTutorialEvent event, iGMTerrainObject* object)
{
    if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance())
        tutorial->onEvent(event, object);
}
} // namespace

cGMTaskSteal::cGMTaskSteal(iThief* thief, uint32_t hops) : iGMComplexTask(thief), m_thief(thief), m_hops_left(hops)
{
}

// A task dropped midway must still take the flag off its target. After a success or a failure
// m_target is already null.
cGMTaskSteal::~cGMTaskSteal()
{
    if (m_result != RESULT_DONE && m_target != nullptr)
        releaseTarget(true);
}

void cGMTaskSteal::releaseTarget(bool resetAnimal)
{
    // The member is cleared before the target is called, so a removal reported during these calls
    // finds no target and returns early.
    iGMTerrainObject* target = m_target;
    m_target = nullptr;
    if (target == nullptr)
        return;
    target->setThiefTarget(false);
    // The animal was stopped for the theft from the last hop on.
    if (resetAnimal && m_step >= 2 && m_hops_left == 0) {
        if (auto* animal = dynamic_cast<iGMAnimal*>(target))
            animal->resetState();
    }
}

// On false the task has already failed and m_target is null, so the caller must return without
// touching either.
bool cGMTaskSteal::stillStealable()
{
    if (m_thief->canSteal(m_target))
        return true;
    releaseTarget(true);
    fail();
    return false;
}

void cGMTaskSteal::startHop()
{
    const Vector2 position = actorPosition();
    const Vector2 control = m_target->getControlPos();
    Vector2 hop;
    if (m_hops_left > 0) {
        // Recomputed from the actual position at each hop, so the random scatter of earlier hops
        // does not add up. With the target 300 away and 3 hops left, the hop aims 100 ahead. The
        // check above also keeps the divisor from being 0.
        const Vector2 d = (control - position) / static_cast<float>(m_hops_left);
        hop = reachableNear(position + d, m_thief->randomWalkRadius());
    } else {
        hop = nearestFree(control);
    }
    setSubtask(new cGMTaskMoveWait(m_actor, hop, m_thief->randomStandTime()));
}

void cGMTaskSteal::nextStep()
{
    switch (m_step) {
    case 0:
        m_target = m_thief->findTarget();
        // m_step stays 0 here, so the next call searches again after the walk.
        if (m_target == nullptr) {
            // Nothing worth taking: wander and look again.
            walkTo(reachableNear(actorPosition(), WANDER_RADIUS), 2, 0.0f);
            return;
        }
        m_target->setThiefTarget(true);
        m_step = 1;
        startHop();
        return;
    case 1:
        // Checked on each arrival, as the target may have changed during the hop. No animal reset
        // is needed, since the animal is stopped further down.
        if (!m_thief->canSteal(m_target)) {
            releaseTarget(false);
            fail();
            return;
        }
        tutorialEvent(EVENT_C_FIRST_THIEF, m_thief);
        // The guard keeps an unsigned 0 from wrapping round. Starting with 3 hops, the arrivals
        // leave 2, 1 and 0, and the third one falls through to the final walk.
        if (m_hops_left > 0)
            --m_hops_left;
        if (m_hops_left > 0) {
            startHop();
            return;
        }
        if (auto* animal = dynamic_cast<iGMAnimal*>(m_target))
            animal->startProducing();
        walkTo(nearestFree(m_target->getControlPos()), 2, 0.0f);
        m_step = 2;
        return;
    case 2:
        if (!stillStealable())
            return;
        tutorialEvent(EVENT_C_THIEF_WORK, m_thief);
        work(m_thief->randomWorkTime(), 4);
        playSound(m_thief->getStealSound());
        m_step = 3;
        return;
    case 3: {
        if (!stillStealable())
            return;
        // The target is forgotten before it is taken: taking an animal
        // takes it off the field, which reports its removal back here.
        iGMTerrainObject* target = m_target;
        // With m_target null, onObjectRemoved ignores the removal that steal causes; otherwise it
        // would fail a theft that is just succeeding.
        m_target = nullptr;
        target->setThiefTarget(false);
        m_thief->steal(target);
        succeed();
        return;
    }
    default:
        return;
    }
}

void cGMTaskSteal::onObjectRemoved(iGMTerrainObject* object)
{
    if (m_target == nullptr || object == nullptr)
        return;
    // A tray, feeder or plant goes with the object it belongs to.
    if (object != m_target && m_target->getOwner() != object)
        return;
    releaseTarget(true);
    fail();
}
