// The animal level played by clicks, as a player plays it: the farm as the
// earlier levels left it (the goat and its bowl, a hen house with its
// chickens, a sheep, a peacock, the cut house, a stall and a bell) and a
// goal of eggs, milk, wool and feathers. The farmer waters the bowls, milks
// the goat, leads the sheep and carries the peacock into the cut house,
// takes eggs, wool and feathers off the trays and delivers everything to
// the storehouse until the goal is met.

#include "core/Math.h"
#include "workers/Character.h"
#include "zora/BellTask.h"
#include "workers/CharacterHands.h"
#include "world/Task.h"
#include "workers/WaypointManager.h"
#include "world/Net.h"
#include "world/SoilNet.h"
#include "world/ObjectFactory.h"
#include "zora/Animal.h"
#include "zora/CutHouse.h"
#include "zora/DrinkingBowl.h"
#include "zora/HenHouse.h"
#include "zora/Plant.h"
#include "zora/Soil.h"
#include "zora/StandStage.h"
#include "workers/Tray.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace
{
class AnimalRoadTest : public Fixtures::StandStage
{
protected:
    static constexpr int ANIMAL_LEVEL = 19;

    bool playing() const
    {
        return game()->getState() == cGMGameLoop::STATE_PLAY && !goal().neededItems.empty();
    }
    cGMCharacter* farmer() const { return dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter()); }
    bool farmerDone(int frames = 3000)
    {
        return frameUntil(frames, [&] {
            return !playing() || (game()->getWaypointManager()->countWaypoints(farmer()) == 0 && farmer()->isIdle());
        });
    }
    cGMSoil* grassBed(int column, int row)
    {
        cGMSoilNet* soil = game()->getTerrain()->getSoilNet();
        auto* bed = dynamic_cast<cGMSoil*>(cGMObjectCreator::create(game()->getTerrain(), OBJECT_TYPE_SOIL));
        EXPECT_NE(bed, nullptr);
        bed->setPosition(soil->getCellPos(column, row));
        game()->getObjectManager()->placeObject(bed, false);
        game()->getObjectManager()->addObject(bed);
        EXPECT_TRUE(bed->createPlant(ITEM_GRASS_SEED));
        return bed;
    }
    iGMAnimal* animal(int32_t type, int column, int row)
    {
        return dynamic_cast<iGMAnimal*>(stand(type, column, row));
    }
    iGMAnimal* animalOfType(int32_t type, size_t n = 0) const
    {
        for (iGMTerrainObject* object : game()->getObjectManager()->getAnimals()) {
            auto* animal = dynamic_cast<iGMAnimal*>(object);
            if (animal != nullptr && animal->getAnimalType() == type && n-- == 0)
                return animal;
        }
        return nullptr;
    }
    std::string describe() const
    {
        std::ostringstream out;
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects()) {
            auto* animal = dynamic_cast<iGMAnimal*>(object);
            if (animal == nullptr)
                continue;
            out << "animal " << animal->getAnimalType() << " at " << animal->getPosition().x << "," << animal->getPosition().y << " visible " << animal->isVisible() << " state " << animal->getState() << " ready "
                << animal->isReady() << " hungry " << animal->isHungry() << " thirsty " << animal->isThirsty()
                << " task " << (animal->getTask() != nullptr ? animal->getTask()->getType() : -1) << "\n";
        }
        for (eItemType item : {ITEM_EGG, ITEM_MILK, ITEM_WOOL, ITEM_FEATHERS})
            out << "needed " << item << ": " << goal().getNeeded(item) << "\n";
        if (auto* house = dynamic_cast<cGMHenHouse*>(objectOfKind(OBJECT_KIND_HEN_HOUSE)))
            out << "egg portions " << house->getEggPortionCount() << " bowl " << house->getBowl()->getWater() << "\n";
        if (iGMTerrainObject* hovered = game()->getObjectManager()->getHovered())
            out << "hovered kind " << hovered->getKind() << " at " << hovered->getPosition().x << "," << hovered->getPosition().y << "\n";
        out << "frames " << m_now << " state " << game()->getState() << " hands " << farmer()->getHands().getItems().size();
        return out.str();
    }
    // Water from the well into the bowl (a field bowl or a hen house's).
    void water(iGMTerrainObject* target)
    {
        ASSERT_TRUE(order(objectOfKind(OBJECT_KIND_BUCKETS))) << describe();
        ASSERT_TRUE(order(objectOfKind(OBJECT_KIND_WELL))) << describe();
        ASSERT_TRUE(order(target)) << describe();
        ASSERT_TRUE(farmerDone()) << describe();
    }
    // Whatever the farmer holds into the storehouse; the goal's count for
    // the item drops.
    void deliver(eItemType item)
    {
        const int32_t before = goal().getNeeded(item);
        ASSERT_TRUE(order(objectOfKind(OBJECT_KIND_STOREHOUSE))) << describe();
        ASSERT_TRUE(farmerDone()) << describe();
        EXPECT_LT(goal().getNeeded(item), before) << "item " << item << "\n" << describe();
    }
    // A click that gives the farmer an order on the object. Animals walk
    // about and crowd round bowls and beds: when one stands in the way (or
    // the animal walked off the cursor), the player waits a moment and
    // clicks again.
    bool order(const iGMTerrainObject* object)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const uint32_t before = game()->getWaypointManager()->countWaypointsTo(object);
            if (clickObject(object) && game()->getWaypointManager()->countWaypointsTo(object) > before)
                return true;
            for (int i = 0; i < 60; ++i)
                frame();
        }
        return false;
    }
    // The sheep led, the peacock carried into the cut house; its product
    // from the tray into the storehouse.
    void shear(iGMAnimal* animal, cGMCutHouse* house, eItemType item)
    {
        ASSERT_TRUE(order(animal)) << describe();
        ASSERT_TRUE(order(house)) << describe();
        ASSERT_TRUE(farmerDone()) << describe();
        iGMTray* tray = house->getProductTray(item);
        ASSERT_TRUE(frameUntil(3000, [&] { return tray->hasItem(); })) << describe();
        takeFromTray(tray, item);
    }
    void takeFromTray(iGMTray* tray, eItemType item)
    {
        ASSERT_TRUE(order(tray)) << "item " << item << "\n" << describe();
        ASSERT_TRUE(farmerDone()) << describe();
        deliver(item);
    }
};

TEST_F(AnimalRoadTest, TheAnimalLevelByClicksToItsGoal)
{
    startWithPlayer();
    // The same draws on every run.
    Math::srand(20261214);
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    // What the player buys on the way: the farm goes from level to level
    // in the end snapshots.
    ASSERT_NE(stand(OBJECT_TYPE_HEN_HOUSE, 40, 30), nullptr);
    ASSERT_NE(animal(OBJECT_TYPE_ANIMAL_CHICKEN, 40, 36), nullptr);
    ASSERT_NE(animal(OBJECT_TYPE_ANIMAL_CHICKEN, 42, 36), nullptr);
    ASSERT_NE(stand(OBJECT_TYPE_CUT_HOUSE, 14, 44), nullptr);
    ASSERT_NE(animal(OBJECT_TYPE_ANIMAL_SHEEP, 20, 46), nullptr);
    ASSERT_NE(animal(OBJECT_TYPE_ANIMAL_PEACOCK, 22, 48), nullptr);
    ASSERT_NE(stand(OBJECT_TYPE_STALL, 40, 46), nullptr);
    ASSERT_NE(stand(OBJECT_TYPE_BELL, 36, 40), nullptr);
    for (int n = 0; n < 4; ++n)
        grassBed(12 + 2 * n, 30);
    ASSERT_NE(stand(OBJECT_TYPE_BAG_GRASS, 18, 40), nullptr);
    for (int level = 1; level < ANIMAL_LEVEL; ++level) {
        ASSERT_EQ(progress()->getColumn(0).level, level);
        game()->cheatCompleteTask();
        ASSERT_TRUE(frameUntil(600, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; }));
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 1500)) << level;
    }
    ASSERT_EQ(progress()->getColumn(0).level, ANIMAL_LEVEL);
    // The tester's speed key: the same day in fewer frames.
    iTime::getInstance()->setGameSpeed(6.0f);
    for (eItemType item : {ITEM_EGG, ITEM_MILK, ITEM_WOOL, ITEM_FEATHERS})
        ASSERT_GT(goal().getNeeded(item), 0) << item;

    auto* house = dynamic_cast<cGMHenHouse*>(objectOfKind(OBJECT_KIND_HEN_HOUSE));
    auto* cutHouse = dynamic_cast<cGMCutHouse*>(objectOfKind(OBJECT_KIND_CUT_HOUSE));
    ASSERT_TRUE(house != nullptr && cutHouse != nullptr) << describe();
    std::vector<iGMAnimal*> chickens = {animalOfType(ANIMAL_CHICKEN, 0), animalOfType(ANIMAL_CHICKEN, 1)};
    iGMAnimal* sheep = animalOfType(ANIMAL_SHEEP);
    iGMAnimal* peacock = animalOfType(ANIMAL_PEACOCK);
    iGMAnimal* goat = animalOfType(ANIMAL_GOAT);
    ASSERT_TRUE(chickens[0] && chickens[1] && sheep && peacock && goat) << describe();
    iGMTerrainObject* bowl = objectOfKind(OBJECT_KIND_DRINKING_BOWL);
    ASSERT_NE(bowl, nullptr);
    // The chickens live in the hen house.
    EXPECT_EQ(house->getOccupiedCount(), chickens.size()) << describe();
    water(house);

    // A bowl that runs dry is filled again; a ready animal is worked;
    // products go to the storehouse while the goal asks for them.
    const auto wants = [&](eItemType item) { return goal().getNeeded(item) > 0; };
    const auto dry = [](const cGMDrinkingBowl* b) { return b->getWater() == 0; };
    auto* fieldBowl = dynamic_cast<cGMDrinkingBowl*>(bowl);
    ASSERT_NE(fieldBowl, nullptr);
    std::vector<cGMSoil*> grass;
    for (size_t n = 0; auto* bed = dynamic_cast<cGMSoil*>(objectOfKind(OBJECT_KIND_SOIL, n)); ++n)
        if (bed->getPlant() != nullptr && bed->getPlant()->getCropKind() == ITEM_GRASS)
            grass.push_back(bed);
    ASSERT_GE(grass.size(), 4u) << describe();
    iGMTerrainObject* grassBag = nullptr;
    for (iGMTerrainObject* object : game()->getObjectManager()->getObjects())
        if (object->getClid() == OBJECT_TYPE_BAG_GRASS)
            grassBag = object;
    ASSERT_NE(grassBag, nullptr);
    const auto tend = [](const cGMSoil* bed) {
        const cGMPlant* plant = bed->getPlant();
        return plant == nullptr || plant->getState() == cGMPlant::NEED_WATER || plant->getState() == cGMPlant::DEAD;
    };
    bool rung = false;
    for (int round = 0; round < 300 && playing(); ++round) {
        frameUntil(1500, [&] {
            return std::any_of(grass.begin(), grass.end(), tend) || dry(house->getBowl()) || dry(fieldBowl) || (wants(ITEM_MILK) && goat->isReady()) ||
                   (wants(ITEM_WOOL) && sheep->isReady()) || (wants(ITEM_FEATHERS) && peacock->isReady()) ||
                   (wants(ITEM_EGG) && house->getEggTray()->hasItem()) || !playing();
        });
        if (!playing())
            break;
        // The grass the animals eat is watered, and sown again once it died.
        for (cGMSoil* bed : grass) {
            if (!playing() || !tend(bed))
                continue;
            if (bed->getPlant() != nullptr && bed->getPlant()->getState() == cGMPlant::NEED_WATER) {
                water(bed);
                continue;
            }
            if (bed->getPlant() != nullptr) {
                ASSERT_TRUE(order(bed)) << describe();
                ASSERT_TRUE(farmerDone()) << describe();
            }
            ASSERT_EQ(bed->getPlant(), nullptr) << describe();
            ASSERT_TRUE(order(grassBag)) << describe();
            ASSERT_TRUE(order(bed)) << describe();
            ASSERT_TRUE(farmerDone()) << describe();
            EXPECT_NE(bed->getPlant(), nullptr) << describe();
        }
        if (dry(house->getBowl()))
            water(house);
        if (dry(fieldBowl))
            water(fieldBowl);
        if (house->getEggTray()->hasItem() && goal().getNeeded(ITEM_EGG) > 0)
            takeFromTray(house->getEggTray(), ITEM_EGG);
        if (goat->isReady() && goal().getNeeded(ITEM_MILK) > 0) {
            ASSERT_TRUE(order(objectOfKind(OBJECT_KIND_BUCKETS))) << describe();
            ASSERT_TRUE(order(goat)) << describe();
            deliver(ITEM_MILK);
        }
        if (sheep->isReady() && goal().getNeeded(ITEM_WOOL) > 0) {
            if (!rung) {
                // The bell calls the ready sheep to it.
                ASSERT_TRUE(clickObject(objectOfKind(OBJECT_KIND_BELL))) << describe();
                // It walks to a place by the bell and stands there.
                EXPECT_TRUE(frameUntil(600, [&] {
                    const iGMTask* task = sheep->getTask();
                    return task != nullptr && task->getType() == cGMTaskBell::TYPE && task->getPhase() == iGMAnimal::PHASE_SLEEP;
                })) << describe();
                rung = true;
            }
            shear(sheep, cutHouse, ITEM_WOOL);
        }
        if (peacock->isReady() && goal().getNeeded(ITEM_FEATHERS) > 0)
            shear(peacock, cutHouse, ITEM_FEATHERS);
    }
    for (eItemType item : {ITEM_EGG, ITEM_MILK, ITEM_WOOL, ITEM_FEATHERS})
        EXPECT_EQ(goal().getNeeded(item), 0) << item << "\n" << describe();
    ASSERT_TRUE(frameUntil(600, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; })) << describe();
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 1500)) << describe();
    EXPECT_TRUE(rung) << "the sheep was ready at least once";
    EXPECT_EQ(progress()->getColumn(0).level, ANIMAL_LEVEL + 1);
}
} // namespace
