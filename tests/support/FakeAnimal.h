/*
 * Gives tests a farm animal driven by two pieces of state: the public ready flag and the base
 * class's m_state. The test raises ready, both product queries read it, and takeProduct lowers it
 * again. Calls that start producing or reset the animal go through setState, and isFree judges
 * from the result. Everything else answers with a fixed value or does nothing, so no time has to
 * pass.
 */
#pragma once

#include "shell/TypeNames.h"
#include "zora/Animal.h"

#include <cstdint>

namespace Fixtures
{
// A farm animal of a type whose readiness the test sets: it runs no task of
// its own, is free while idle or asleep, remembers a kick, and answers every
// timing question with a plain constant.
class FakeAnimal : public iGMAnimal
{
public:
    explicit FakeAnimal(int32_t animalType = ANIMAL_GOAT) : iGMAnimal(nullptr), m_type(animalType)
    {
        show();
        enable();
        activate();
    }
    float getWorkSpeed(int32_t) override { return 1.0f; }
    float getMoveSpeed(int32_t) override { return 100.0f; }
    iGMTask* createTask() override { return nullptr; }
    int32_t getAnimalType() const override { return m_type; }
    // Producing only changes the state; ready stays as it was until the test sets it.
    void startProducing() override { setState(STATE_HELD); }
    void resetState() override { setState(STATE_IDLE); }
    bool isReady() const override { return ready; }
    void takeProduct() override { ready = false; }
    // Compares by order, so it relies on the idle and sleeping states having the lowest values in
    // the state enumeration.
    bool isFree() override { return m_state <= STATE_SLEEPING; }
    // Nothing in this class clears the mark again, so it outlasts resetState.
    void onKick() override { m_kicked = true; }
    bool canEnterStall() override { return false; }
    bool isInStall() const override { return false; }
    void enterStall(cGMStall*) override {}
    void leaveStall() override {}
    float getRandomNightWorkTime() override { return 10.0f; }
    void eat() override {}
    void showReadyIcon() override {}
    bool isWaitingForCollect() override { return ready; }
    // Stores the value as it is, with no check of the transition.
    void setState(int32_t state) override { m_state = state; }
    float getRandomEatTime() override { return 1.0f; }
    float getRandomDrinkTime() override { return 1.0f; }
    float getRandomWantToDrinkTime() override { return 20.0f; }
    float getRandomStandTime() override { return 1.0f; }
    float getRandomWakeUpTime() override { return 20.0f; }
    int32_t getRandomStrollPoints() override { return 2; }
    float getRandomStrollRadius() override { return 100.0f; }
    float getRandomReadyKickRadius() override { return 50.0f; }
    float getSeekRadius() const override { return 300.0f; }
    bool isThirsty() const override { return false; }
    bool isHungry() const override { return false; }
    int32_t getPortionDrink() const override { return 1; }
    int32_t getPortionEat() const override { return 1; }

    bool ready = false;

private:
    int32_t m_type;
};
} // namespace Fixtures
