#pragma once

// The tasks of the farm animals: strolling, eating grass, drinking at a bowl
// or at the hen house's bowl, standing at an empty bowl, sleeping in the
// open or in the hen house, laying eggs, eating in the night stall, the
// peacock's want, waiting with a ready product and the tutorial's wait for
// a kick. The animal's createTask builds them with the values of its
// "PARAMS"; every one walks in phase 1.
//
// The long waits (99,999 s and 9,999,999 s) last until the animal ends the
// task; the sleep tasks end their night wait themselves at daybreak.

#include "core/Vector2.h"
#include "core/WString.h"
#include "workers/ComplexTask.h"

#include <cstdint>

class cGMDrinkingBowl;
class cGMHenHouse;
class cGMPlant;
class cGMStall;
class iGMAnimal;
class iGMTerrainObject;

// The base of the animal tasks: the animal, the step counter and the sound
// of the animal's kind.
class iGMAnimalTask : public iGMComplexTask
{
public:
    explicit iGMAnimalTask(iGMAnimal* animal);

    iGMAnimal* getAnimal() const { return m_animal; }
    int32_t getStep() const { return m_step; }

    static constexpr float LONG_WAIT = 99999.0f;
    static constexpr float ENDLESS_WAIT = 9999999.0f;

protected:
    // The name for the animal's object type (goat, sheep, peacock, chicken,
    // poult in that order); empty for another type.
    WString soundFor(const char16_t* goat, const char16_t* sheep, const char16_t* peacock, const char16_t* chicken,
                     const char16_t* poult) const;
    // A sound at the animal (through the farm's host, as the animal's own).
    void animalSound(const WString& name);
    // A reachable point around the animal at a distance uniform in
    // 0..radius (where it stands without a terrain).
    Vector2 randomPointAround(float radius) const;
    // The nearest free point to the point (prefer (-1, -1)).
    Vector2 nearestFree(const Vector2& point) const;
    // Walks (phase 1) to the object's next animal point and keeps its sight
    // point; false (nothing started) without the object or its points.
    bool approachAnimalPoint(iGMTerrainObject* object, Vector2& sight);
    // The removed object is the bowl or the house it belongs to: the task
    // forgets the bowl and fails rather than drink from it later.
    void loseBowlWith(cGMDrinkingBowl*& bowl, const iGMTerrainObject* removed);
    // The sleep tasks' frame: the complex update, then at step 2 by day the
    // night's wait ends (the wake-up time comes next).
    void updateSleep(float dt);

    iGMAnimal* m_animal;
    int32_t m_step = 0;
};

// Walks to a random reachable point within the radius and stands there.
class cGMTaskStroll : public iGMAnimalTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_STROLL;
    cGMTaskStroll(iGMAnimal* animal, float strollRadius, float standTime);
    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;

private:
    float m_radius;
    float m_stand_time;
};

// Finds grass within the seek radius (or elsewhere), walks to one of its
// animal points, eats for the eating time and takes the portion: result 2
// when the plant gave it, 1 when not, 0 when no grass was found. The plant
// removed or placed again ends it with 1 at once.
class cGMTaskEat : public iGMAnimalTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_EAT;
    cGMTaskEat(iGMAnimal* animal, int32_t portion, float eatTime, float seekRadius);
    int32_t getType() const override { return TYPE; }
    void onObjectRemoved(iGMTerrainObject* object) override;
    void onObjectPlaced(iGMTerrainObject* object) override;

    cGMPlant* getPlant() const { return m_plant; }

protected:
    void nextStep() override;

private:
    void lose(iGMTerrainObject* object);

    cGMPlant* m_plant = nullptr;
    int32_t m_portion;
    float m_eat_time;
    float m_seek_radius;
    Vector2 m_sight{0.0f, 0.0f};
};

// Finds a bowl with water, walks to it and drinks the portion: 2 when the
// bowl gave it, 1 when it was empty by then, 0 when there was no bowl. The
// bowl removed or placed again ends it with 1 at once.
class cGMTaskDrink : public iGMAnimalTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_DRINK;
    cGMTaskDrink(iGMAnimal* animal, int32_t portion, float drinkTime);
    int32_t getType() const override { return TYPE; }
    void onObjectRemoved(iGMTerrainObject* object) override;
    void onObjectPlaced(iGMTerrainObject* object) override;

    cGMDrinkingBowl* getBowl() const { return m_bowl; }

protected:
    void nextStep() override;

private:
    void lose(iGMTerrainObject* object);

    cGMDrinkingBowl* m_bowl = nullptr;
    int32_t m_portion;
    float m_drink_time;
    Vector2 m_sight{0.0f, 0.0f};
};

// A chicken or poult drinks at its hen house's bowl (no water test before
// the drinking); the hen house (the bowl's owner) placed again ends it with
// 1.
class cGMTaskChickenDrink : public iGMAnimalTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_DRINK;
    cGMTaskChickenDrink(iGMAnimal* animal, cGMDrinkingBowl* bowl, int32_t portion, float drinkTime);
    int32_t getType() const override { return TYPE; }
    void onObjectRemoved(iGMTerrainObject* object) override;
    void onObjectPlaced(iGMTerrainObject* object) override;

    cGMDrinkingBowl* getBowl() const { return m_bowl; }

protected:
    void nextStep() override;

private:
    cGMDrinkingBowl* m_bowl;
    int32_t m_portion;
    float m_drink_time;
    Vector2 m_sight{0.0f, 0.0f};
};

// A chicken or poult stands at its empty bowl and asks for water until the
// chicken ends the task.
class cGMTaskChickenWantDrink : public iGMAnimalTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_CHICKEN_WANT_DRINK;
    cGMTaskChickenWantDrink(iGMAnimal* animal, cGMDrinkingBowl* bowl);
    int32_t getType() const override { return TYPE; }
    void onObjectRemoved(iGMTerrainObject* object) override;

    cGMDrinkingBowl* getBowl() const { return m_bowl; }

protected:
    void nextStep() override;

private:
    cGMDrinkingBowl* m_bowl;
    Vector2 m_sight{0.0f, 0.0f};
};

// Lies down at a random point nearby, sleeps while the night lasts, then
// for the wake-up time; result 2. By day it only waits the wake-up time.
class cGMTaskSleep : public iGMAnimalTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_SLEEP;
    cGMTaskSleep(iGMAnimal* animal, float strollRadius, float wakeUpTime);
    int32_t getType() const override { return TYPE; }
    // The complex update, then at step 2 by day the night wait ends.
    void update(float dt) override;

protected:
    void nextStep() override;

    float m_radius;
    float m_wake_up_time;
};

// Sleeps in the hen house: walks to its sleep point, is put to sleep there
// (hidden), sleeps while the night lasts and the wake-up time, wakes up.
class cGMTaskChickenSleep : public iGMAnimalTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_SLEEP;
    cGMTaskChickenSleep(iGMAnimal* animal, cGMHenHouse* henHouse, float wakeUpTime);
    ~cGMTaskChickenSleep() override;
    int32_t getType() const override { return TYPE; }
    void update(float dt) override;
    void onObjectRemoved(iGMTerrainObject* object) override;

    cGMHenHouse* getHenHouse() const { return m_house; }

protected:
    void nextStep() override;

private:
    cGMHenHouse* m_house;
    float m_wake_up_time;
    bool m_asleep = false;
};

// A chicken lays one egg portion in its hen house: fails when the egg tray
// is full or the portions are counted out; 2 once the portion was added.
class cGMTaskLayEggs : public iGMAnimalTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_LAY_EGGS;
    cGMTaskLayEggs(iGMAnimal* animal, cGMHenHouse* henHouse, float layTime);
    int32_t getType() const override { return TYPE; }
    void onObjectRemoved(iGMTerrainObject* object) override;
    void onObjectPlaced(iGMTerrainObject* object) override;

    cGMHenHouse* getHenHouse() const { return m_house; }

protected:
    void nextStep() override;

private:
    cGMHenHouse* m_house;
    float m_lay_time;
    Vector2 m_sight{0.0f, 0.0f};
};

// Eats in the night stall: walks to the stall, takes one of its two places
// and eats a portion per random night-work time until the animal is ready
// (2) or the stall is empty or full (1). Always frees its place and lets the
// animal leave the stall when it ends.
class cGMTaskNightWork : public iGMAnimalTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_NIGHT_WORK;
    static constexpr float ARRIVAL_RADIUS = 35.0f;
    cGMTaskNightWork(iGMAnimal* animal, cGMStall* stall);
    ~cGMTaskNightWork() override;
    int32_t getType() const override { return TYPE; }
    void onObjectRemoved(iGMTerrainObject* object) override;
    void onObjectPlaced(iGMTerrainObject* object) override;

    cGMStall* getStall() const { return m_stall; }

protected:
    void nextStep() override;

private:
    void eatOrWait();

    cGMStall* m_stall;
};

// The peacock wants food or water: it walks off and stands sleepy until its
// want is met.
class cGMTaskPeacockWant : public iGMAnimalTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_PEACOCK_WANT;
    cGMTaskPeacockWant(iGMAnimal* animal, float strollRadius);
    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;

private:
    float m_radius;
};

// A ready animal finds a spot clear of other goats, sheep and peacocks and
// waits there (result 2 while still running) until the product is taken.
class cGMTaskReady : public iGMAnimalTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_READY;
    cGMTaskReady(iGMAnimal* animal, float strollRadius, float safeRadius);
    int32_t getType() const override { return TYPE; }
    // Phase 3 while it waits without a walk.
    int32_t getPhase() const override;

    bool hasMovedOnce() const { return m_moved_once; }
    // Another goat, sheep or peacock stands within the safe radius.
    bool isCrowded() const;

protected:
    void nextStep() override;

private:
    float m_radius;
    float m_safe_radius;
    bool m_moved_once = false;
};

// The tutorial's lesson: the animal walks to its waiting place and stands
// until the player kicks it.
class cGMTaskWaitKick : public iGMAnimalTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_WAIT_KICK;
    explicit cGMTaskWaitKick(iGMAnimal* animal);
    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;
};
