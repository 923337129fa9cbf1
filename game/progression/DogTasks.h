#pragma once

#include "core/Vector2.h"
#include "workers/ComplexTask.h"

#include <cstdint>

class iGMAnimal;
class iThief;

// The guard dog's two jobs. Both first wait a delay (the dog looks before it
// runs), then chase their target: the chase is a walk toward the target's
// current position that is planned anew about once a second, so the dog
// turns after a target that moves. Within the work radius the dog strikes.
//
// Phases: the first wait shows the phase it was given (0 stand, 3 sleep),
// the chase 1 (run).

// What the dog's two jobs share: the first wait, the chase planned anew
// about once a second while the target is still worth it, and the strike
// once the dog is within the work radius.
class iGMDogChase : public iGMComplexTask
{
public:
    static constexpr int32_t PHASE_RUN = 1;
    // How often the chase is planned anew, in seconds.
    static constexpr float REPLAN_TIME = 1.0f;
    // The chase stops this fraction of the work radius from the target.
    static constexpr float ARRIVAL_FACTOR = 0.8f;

    // Ends the chase at once when the target stops being worth it.
    void update(float dt) override;

    int32_t getStep() const { return m_step; }
    float getWorkRadius() const { return m_work_radius; }

protected:
    // chaseSound: played as each new plan of the chase begins (none when
    // null).
    iGMDogChase(iGMActor* dog, float workRadius, const char16_t* chaseSound = nullptr)
        : iGMComplexTask(dog), m_work_radius(workRadius), m_chase_sound(chaseSound)
    {
    }

    void nextStep() override;

    // The target is still known.
    virtual bool hasTarget() const = 0;
    // ... and still what the job is after (free, stealing).
    virtual bool isTargetWanted() = 0;
    virtual Vector2 getTargetPosition() const = 0;
    // Within reach: true when the strike came off.
    virtual bool strike() = 0;

private:
    int32_t m_step = 1;
    float m_replan_timer = 0.0f;
    float m_work_radius;
    const char16_t* m_chase_sound;
};

// Type 42: the dog hurries a free animal on. The animal's taken-by-dog flag
// is set for the task's whole life so that no second run starts for it.
// Succeeds when the dog reached the animal while it was still free (the
// animal is kicked); fails when it stops being free, leaves the field or is
// put down elsewhere.
class cGMTaskPasture : public iGMDogChase
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_PASTURE;

    cGMTaskPasture(iGMActor* dog, int32_t waitPhase, iGMAnimal* animal, float workRadius, float firstWait);
    ~cGMTaskPasture() override;

    int32_t getType() const override { return TYPE; }
    void onObjectRemoved(iGMTerrainObject* object) override;
    void onObjectPlaced(iGMTerrainObject* object) override;

    // Null once the animal was forgotten (it left the field).
    iGMAnimal* getAnimal() const { return m_animal; }

protected:
    bool hasTarget() const override { return m_animal != nullptr; }
    bool isTargetWanted() override;
    Vector2 getTargetPosition() const override;
    bool strike() override;

private:
    // Forgets the animal and gives its flag back.
    void release();

    float m_first_wait;
    int32_t m_wait_phase;
    iGMAnimal* m_animal;
};

// Type 43: the dog scares a stealing thief away. Succeeds when it reached
// the thief while the thief still stole ("DOG_ATTACK"); fails when the thief
// stops stealing or leaves. The dog snarls ("DOG_SNARL") at each new plan of
// the chase.
class cGMTaskThiefHunting : public iGMDogChase
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_THIEF_HUNTING;

    cGMTaskThiefHunting(iThief* thief, iGMActor* dog, float workRadius, float firstWait);

    int32_t getType() const override { return TYPE; }
    void onObjectRemoved(iGMTerrainObject* object) override;

    // Null once the thief was forgotten.
    iThief* getThief() const { return m_thief; }

protected:
    bool hasTarget() const override { return m_thief != nullptr; }
    bool isTargetWanted() override;
    Vector2 getTargetPosition() const override;
    bool strike() override;

private:
    float m_first_wait;
    iThief* m_thief;
};
