#include "progression/DogTasks.h"

#include "progression/Thief.h"
#include "workers/TaskMove.h"
#include "zora/Animal.h"

// ---------------------------------------------------------------- the chase

void iGMDogChase::update(float dt)
{
    if (!m_finished && m_step == 1 && m_subtask != nullptr && m_subtask->getType() == cGMTaskMove::TYPE) {
        m_replan_timer -= dt;
        if (!hasTarget() || !isTargetWanted()) {
            fail();
        } else if (m_replan_timer <= 0.0f) {
            // The target moves on: the chase is planned anew. The first plan
            // lasts no frame, the later ones a second each.
            m_replan_timer = REPLAN_TIME;
            dropSubtask();
        }
    }
    if (!m_finished)
        iGMComplexTask::update(dt);
}

void iGMDogChase::nextStep()
{
    if (!hasTarget()) {
        fail();
        return;
    }
    switch (m_step) {
    case 1: {
        const Vector2 target = getTargetPosition();
        if ((target - actorPosition()).length() <= m_work_radius) {
            // The strike follows in the next frame.
            m_step = 2;
            return;
        }
        if (m_chase_sound != nullptr)
            playSound(m_chase_sound);
        walkTo(target, PHASE_RUN, m_work_radius * ARRIVAL_FACTOR);
        return;
    }
    case 2:
        if (strike())
            succeed();
        else
            fail();
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------- pasture

cGMTaskPasture::cGMTaskPasture(iGMActor* dog, int32_t waitPhase, iGMAnimal* animal, float workRadius,
                               float firstWait)
    : iGMDogChase(dog, workRadius), m_first_wait(firstWait), m_wait_phase(waitPhase), m_animal(animal)
{
    if (m_animal == nullptr) {
        giveUp();
        return;
    }
    m_animal->setTakenByDog(true);
    work(m_first_wait, m_wait_phase);
}

cGMTaskPasture::~cGMTaskPasture()
{
    release();
}

void cGMTaskPasture::release()
{
    if (m_animal != nullptr)
        m_animal->setTakenByDog(false);
    m_animal = nullptr;
}

bool cGMTaskPasture::isTargetWanted()
{
    return m_animal->isFree();
}

Vector2 cGMTaskPasture::getTargetPosition() const
{
    return m_animal->getPosition();
}

bool cGMTaskPasture::strike()
{
    if (!m_animal->isFree())
        return false;
    // The dog chases it on.
    m_animal->onKick();
    return true;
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
    : iGMDogChase(dog, workRadius, u"DOG_SNARL"), m_first_wait(firstWait), m_thief(thief)
{
    if (m_thief == nullptr) {
        giveUp();
        return;
    }
    work(m_first_wait, 0);
}

bool cGMTaskThiefHunting::isTargetWanted()
{
    return m_thief->isStealing();
}

Vector2 cGMTaskThiefHunting::getTargetPosition() const
{
    return m_thief->getPosition();
}

bool cGMTaskThiefHunting::strike()
{
    if (!m_thief->isStealing())
        return false;
    // The dog's scare earns the player no star.
    m_thief->scare(false);
    playSound(u"DOG_ATTACK");
    return true;
}

void cGMTaskThiefHunting::onObjectRemoved(iGMTerrainObject* object)
{
    if (m_thief == nullptr || object != static_cast<iGMTerrainObject*>(m_thief))
        return;
    m_thief = nullptr;
    fail();
}
