/*
 * Two chases built on the subtask chain: a dog waits, runs after a moving target and acts on it
 * once within its work radius. Step 1 measures the distance and starts a run, and step 2 strikes.
 * While the run lasts, update watches the target and regularly replaces the run with one to its
 * new position. The pasture task also marks its animal as taken and must take that mark back
 * however it ends.
 */
#include "workers/DogTasks.h"

#include "progression/Thief.h"
#include "workers/TaskMove.h"
#include "zora/Animal.h"

namespace
{
float distance(const Vector2& a, const Vector2& b)
{
    return (a - b).length();
}
} // namespace

// ---------------------------------------------------------------- pasture

cGMTaskPasture::cGMTaskPasture(iGMActor* dog, int32_t waitPhase, iGMAnimal* animal, float workRadius,
                               float firstWait)
    : iGMComplexTask(dog), m_work_radius(workRadius), m_first_wait(firstWait), m_wait_phase(waitPhase),
      m_animal(animal)
{
    if (m_animal == nullptr) {
        giveUp();
        return;
    }
    // The mark stays on the animal until release, which the destructor runs for each ending.
    m_animal->setTakenByDog(true);
    work(m_first_wait, m_wait_phase);
}

cGMTaskPasture::~cGMTaskPasture()
{
    release();
}

// Clearing m_animal makes a second call harmless, as when the destructor follows onObjectRemoved.
void cGMTaskPasture::release()
{
    if (m_animal != nullptr)
        m_animal->setTakenByDog(false);
    m_animal = nullptr;
}

void cGMTaskPasture::update(float dt)
{
    // The type test leaves out the first wait, which also runs in step 1 and must not be cut
    // short.
    if (!m_finished && m_step == 1 && m_subtask != nullptr && m_subtask->getType() == cGMTaskMove::TYPE) {
        m_replan_timer -= dt;
        if (m_animal == nullptr || !m_animal->isFree()) {
            fail();
        } else if (m_replan_timer <= 0.0f) {
            // The animal moves on: the chase is planned anew.
            m_replan_timer = REPLAN_TIME;
            // With no subtask left, the base update below calls nextStep in this same frame, and
            // step 1 measures and plans afresh.
            dropSubtask();
        }
    }
    // Tested again because fail() may have ended the task just above.
    if (!m_finished)
        iGMComplexTask::update(dt);
}

void cGMTaskPasture::nextStep()
{
    if (m_animal == nullptr) {
        fail();
        return;
    }
    switch (m_step) {
    case 1: {
        const Vector2 target = m_animal->getPosition();
        // Also reached after a completed run: if the animal has moved out of reach meanwhile,
        // another run starts.
        if (distance(target, actorPosition()) <= m_work_radius) {
            // The strike follows in the next frame.
            m_step = 2;
            return;
        }
        walkTo(target, PHASE_RUN, m_work_radius * ARRIVAL_FACTOR);
        return;
    }
    case 2:
        // A frame has passed since the distance was measured, so the animal is checked once more.
        if (m_animal->isFree()) {
            m_animal->onKick();
            succeed();
        } else {
            fail();
        }
        return;
    default:
        return;
    }
}

void cGMTaskPasture::onObjectRemoved(iGMTerrainObject* object)
{
    if (m_animal == nullptr || object != m_animal)
        return;
    // The animal still lives while its removal is told: its flag goes back
    // now, or an animal that is put down again would never be tended again.
    release();
    fail();
}

void cGMTaskPasture::onObjectPlaced(iGMTerrainObject* object)
{
    if (m_animal == nullptr || object != m_animal)
        return;
    release();
    fail();
}

// ---------------------------------------------------------------- thief hunt

cGMTaskThiefHunting::cGMTaskThiefHunting(iThief* thief, iGMActor* dog, float workRadius, float firstWait)
    : iGMComplexTask(dog), m_work_radius(workRadius), m_first_wait(firstWait), m_thief(thief)
{
    if (m_thief == nullptr) {
        giveUp();
        return;
    }
    // Nothing is marked on the thief, so this task has nothing to release.
    work(m_first_wait, 0);
}

void cGMTaskThiefHunting::update(float dt)
{
    if (!m_finished && m_step == 1 && m_subtask != nullptr && m_subtask->getType() == cGMTaskMove::TYPE) {
        m_replan_timer -= dt;
        if (m_thief == nullptr || !m_thief->isStealing()) {
            fail();
        } else if (m_replan_timer <= 0.0f) {
            // The thief moves on: the chase is planned anew.
            m_replan_timer = REPLAN_TIME;
            dropSubtask();
        }
    }
    if (!m_finished)
        iGMComplexTask::update(dt);
}

void cGMTaskThiefHunting::nextStep()
{
    if (m_thief == nullptr) {
        fail();
        return;
    }
    switch (m_step) {
    case 1: {
        const Vector2 target = m_thief->getPosition();
        if (distance(target, actorPosition()) <= m_work_radius) {
            m_step = 2;
            return;
        }
        // Sounds for each new run, replanned ones included.
        playSound(u"DOG_SNARL");
        walkTo(target, PHASE_RUN, m_work_radius * ARRIVAL_FACTOR);
        return;
    }
    case 2:
        if (m_thief->isStealing()) {
            // The dog's scare earns the player no star.
            m_thief->scare(false);
            playSound(u"DOG_ATTACK");
            succeed();
        } else {
            fail();
        }
        return;
    default:
        return;
    }
}

void cGMTaskThiefHunting::onObjectRemoved(iGMTerrainObject* object)
{
    if (m_thief == nullptr || object != static_cast<iGMTerrainObject*>(m_thief))
        return;
    // Cleared so that neither update nor nextStep touches the removed thief.
    m_thief = nullptr;
    fail();
}
