#pragma once

// The farm buildings on the headless world stage: animals that answer as a
// test sets them (derived from the animal base only), a task they can be
// doing, and the level's object manager with a clock of its own.

#include "core/Timer.h"
#include "support/FakeAnimal.h"
#include "support/LevelRoot.h"
#include "world/Task.h"
#include "world/ObjectFactory.h"
#include "world/ObjectManager.h"
#include "zora/Animal.h"
#include "zora/Bell.h"
#include "zora/FarmFixtures.h"

#include <memory>
#include <vector>

namespace Barn
{
// A task that runs until it is ended from outside.
class HoldTask : public iGMTask
{
public:
    HoldTask(iGMActor* actor, int32_t type) : iGMTask(actor), m_type(type) {}
    int32_t getType() const override { return m_type; }
    void update(float) override {}
    int32_t getPhase() const override { return 0; }

private:
    int32_t m_type;
};

// An animal of a type (goat, sheep, peacock, chicken, poult) whose answers
// the test sets; it records what the buildings do to it.
class Animal : public Fixtures::FakeAnimal
{
public:
    Animal(int32_t animalType, int32_t objectType) : FakeAnimal(animalType)
    {
        SerializationManager::rekey(this, objectType);
    }
    iGMTask* createTask() override { return taskType != TASK_TYPE_NONE ? new HoldTask(this, taskType) : nullptr; }
    void onTaskFinished(int32_t type, int32_t result) override { finished.emplace_back(type, result); }
    void takeProduct() override
    {
        ready = false;
        ++products;
    }
    bool isFree() override { return true; }
    void onKick() override {}
    bool canEnterStall() override { return mayEnterStall && stall == nullptr; }
    bool isInStall() const override { return stall != nullptr; }
    void enterStall(cGMStall* s) override { stall = s; }
    void leaveStall() override { stall = nullptr; }
    bool isWaitingForCollect() override { return ready && bell == nullptr; }
    void setBellTarget(cGMBell* b) override
    {
        bell = b;
        bellOrder = ms_calls++;
    }
    // Its price list from the shop's price file (its type's section).
    void priced() { loadCostSection(cGMObjectCreator::typeName(getClid())); }

    static inline int ms_calls = 0;
    int bellOrder = -1;

    bool mayEnterStall = false;
    cGMStall* stall = nullptr;
    cGMBell* bell = nullptr;
    int32_t taskType = TASK_TYPE_NONE;
    int products = 0;
    std::vector<std::pair<int32_t, int32_t>> finished;
};

inline Animal* goat()
{
    return new Animal(ANIMAL_GOAT, OBJECT_TYPE_ANIMAL_GOAT);
}
inline Animal* sheep()
{
    return new Animal(ANIMAL_SHEEP, OBJECT_TYPE_ANIMAL_SHEEP);
}
inline Animal* peacock()
{
    return new Animal(ANIMAL_PEACOCK, OBJECT_TYPE_ANIMAL_PEACOCK);
}
inline Animal* chicken()
{
    return new Animal(ANIMAL_CHICKEN, OBJECT_TYPE_ANIMAL_CHICKEN);
}
inline Animal* poult()
{
    return new Animal(ANIMAL_POULT, OBJECT_TYPE_ANIMAL_POULT);
}

class BarnStage : public Farm::FarmStage
{
protected:
    void SetUp() override
    {
        FarmStage::SetUp();
        level = std::make_unique<Fixtures::LevelRoot>();
        manager = std::make_unique<cGMObjectManager>(level.get());
    }
    void TearDown() override
    {
        manager.reset();
        level.reset();
        FarmStage::TearDown();
    }

    // An object on the field: in the manager's list and the farm host's.
    template <class T>
    T* field(T* object)
    {
        manager->addObject(object);
        lists.objects.push_back(object);
        return object;
    }
    // Takes the object off the field (the removal broadcast) and deletes it.
    void remove(iGMTerrainObject* object)
    {
        std::erase(lists.objects, object);
        manager->removeObject(object, true);
    }
    // The object's record, ready to be read.
    static sSerializationRecord record_of(iSerializable& object)
    {
        sSerializationRecord out;
        object.save(out);
        out.data.position = 0;
        return out;
    }

    std::unique_ptr<Fixtures::LevelRoot> level;
    std::unique_ptr<cGMObjectManager> manager;
};
} // namespace Barn
