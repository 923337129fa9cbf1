#pragma once

#include "shell/TypeNames.h"
#include "world/Actor.h"
#include "zora/Upgrade.h"

#include <cstdint>

class cGMStall;

// The farm animals (goat, sheep, peacock, chicken, poult): actors that
// stroll, eat grass, drink at bowls, sleep at night or work in a night
// stall, and produce once they have eaten enough (milk, wool, feathers,
// eggs). Workers collect the product; the player or the dog kicks a free
// animal to hurry it; the bell calls ready animals. Object kind 2; the
// mix-in registers for the animal upgrade (kind 3).
//
// States (eAnimalState): 0 idle, 1 sleeping, 2 held (a worker's order or a
// thief targets it), 3 ready, 4 wants food, 5 wants water.
class iGMAnimal : public iGMActor, public iUpgrade
{
public:
    enum eAnimalState : int32_t
    {
        STATE_IDLE = 0,
        STATE_SLEEPING = 1,
        STATE_HELD = 2,
        STATE_READY = 3,
        STATE_WANTS_FOOD = 4,
        STATE_WANTS_WATER = 5,
    };

    explicit iGMAnimal(cComponent* parent) : iGMActor(parent) {}

    int32_t getKind() const override { return OBJECT_KIND_ANIMAL; }

    // 0 goat, 1 sheep, 2 peacock, 3 chicken, 4 poult.
    virtual int32_t getAnimalType() const = 0;
    // A click queues the collection (the KICK cursor otherwise).
    virtual bool canBeCollected() { return isReady(); }
    // State 2 and the current task ends (a waypoint or a thief takes it).
    virtual void startProducing() = 0;
    // State 0 and the current task ends (its waypoint went away).
    virtual void resetState() = 0;
    // It has eaten enough for its product; never for a poult.
    virtual bool isReady() const = 0;
    // The product is collected: ready icon hidden, eaten portions and
    // progress 0, state 0, current task ended.
    virtual void takeProduct() = 0;
    // May be picked up, led or chased now (state 0 or 1 with an
    // interruptible task).
    virtual bool isFree() = 0;
    // The kick of the player or the dog: hurries a strolling animal; ends the
    // wait-for-kick task of the tutorial.
    virtual void onKick() = 0;
    virtual bool canEnterStall() = 0;
    virtual bool isInStall() const = 0;
    virtual void enterStall(cGMStall* stall) = 0;
    // Clears the in-stall flag and the stall, then shows the ready icon when
    // ready.
    virtual void leaveStall() = 0;
    // A random value in "time_night_work".
    virtual float getRandomNightWorkTime() = 0;
    // Eaten portions + the portion of one meal; progress updated.
    virtual void eat() = 0;
    virtual void showReadyIcon() = 0;
    // Ready, waiting in a ready or sleep task, and not called by a bell.
    virtual bool isWaitingForCollect() = 0;
    virtual void setState(int32_t state) = 0;
    // Sheep and peacocks: shorn bare (not ready).
    virtual bool isBare() const { return false; }
    virtual float getSpeedFactor() const { return 1.0f; }
    // Random values in "time_eat", "time_drink", "time_want_to_drink",
    // "time_stand_in_point", "time_wake_up", "stroll_points",
    // "stroll_radius" and "ready_kick_radius".
    virtual float getRandomEatTime() = 0;
    virtual float getRandomDrinkTime() = 0;
    virtual float getRandomWantToDrinkTime() = 0;
    virtual float getRandomStandTime() = 0;
    virtual float getRandomWakeUpTime() = 0;
    virtual int32_t getRandomStrollPoints() = 0;
    virtual float getRandomStrollRadius() = 0;
    virtual float getRandomReadyKickRadius() = 0;
    // "seek_radius", "portion_drink", "portion_eat".
    virtual float getSeekRadius() const = 0;
    virtual bool isThirsty() const = 0;
    virtual bool isHungry() const = 0;
    virtual int32_t getPortionDrink() const = 0;
    virtual int32_t getPortionEat() const = 0;

    int32_t getState() const { return m_state; }
    // Set by a kick (it moves faster), cleared by the bell, sleep and ready
    // tasks.
    bool isKicked() const { return m_kicked; }
    void setKicked(bool kicked) { m_kicked = kicked; }
    // Set while the guard dog tends the animal.
    bool isTakenByDog() const { return m_taken_by_dog; }
    void setTakenByDog(bool taken) { m_taken_by_dog = taken; }
    // "animal_safe_radius" of "PARAMS".
    float getSafeRadius() const { return m_safe_radius; }

protected:
    int32_t m_state = STATE_IDLE;
    bool m_kicked = false;
    bool m_taken_by_dog = false;
    float m_safe_radius = 0.0f;
};
