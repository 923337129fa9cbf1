#pragma once

// The first farm as the game ships it (the build's Data folder: its ground,
// configuration, worker art, items and objects; the crops of the farm
// fixtures) with a farmer made by the
// object factory, beds and crops, and the level's answers of
// WorkerFixtures.h. Frames are driven by hand: the game tick is set, then
// the worker's (and any object's) process runs.

#include "core/Convert.h"
#include "world/ObjectFactory.h"
#include "world/ObjectManager.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"
#include "world/UpgradeManager.h"
#include "workers/Character.h"
#include "workers/CharacterHands.h"
#include "workers/Helper.h"
#include "workers/Waypoint.h"
#include "workers/WaypointManager.h"
#include "zora/Plant.h"
#include "zora/Soil.h"
#include "WorkerFixtures.h"
#include "zora/FarmFixtures.h"
#include "support/RaisedMessage.h"
#include "support/ShippedData.h"

#include <filesystem>
#include <vector>

namespace Workers
{
class FieldStage : public Farm::FarmStage
{
protected:
    void SetUp() override
    {
        FarmStage::SetUp();
        iGMWorkerHost::install(&workerHost);
        ASSERT_TRUE(Fixtures::shippedDataBuilt("Game/Workers"));
        ASSERT_EQ(Fixtures::loadShippedFolders(files, *resources, {"config/Game", "config/Curves", "Game", "fonts"}),
                  "");
        // Crops of known timing (the shipped crop files are the crops' own
        // business); the rest is the shipped farm.
        addCropFiles();
        upgrades = std::make_unique<cGMUpgradeManager>();
        ASSERT_EQ(Fixtures::raisedMessage([&] {
                      terrain = std::make_unique<cGMTerrain>(nullptr, u"Config/Game/Terrain/terrain.ini");
                  }),
                  "");
        terrain->show();
        terrain->activate();
        manager = std::make_unique<cGMObjectManager>(nullptr);
        // The running object manager answers the field's questions.
        iGMFieldHost::install(nullptr);
        waypoints = std::make_unique<cGMWaypointManager>();
    }
    void TearDown() override
    {
        waypoints.reset();
        manager.reset();
        for (auto it = loose.rbegin(); it != loose.rend(); ++it)
            delete *it;
        loose.clear();
        terrain.reset();
        upgrades.reset();
        iGMWorkerHost::install(nullptr);
        FarmStage::TearDown();
    }

    // Objects a test stands on the field without the object manager: deleted
    // after the manager (whose actors may still point at them) and before the
    // terrain they stand on.
    template <class T>
    T* keep(T* object)
    {
        loose.push_back(object);
        return object;
    }
    std::vector<iGMTerrainObject*> loose;

    // A free walkable point near the terrain point.
    Vector2 freeNear(const Vector2& point)
    {
        Vector2 out;
        return terrain->getPathFinder()->findNearestFree(out, point, Vector2(-1.0f, -1.0f));
    }
    Vector2 centre() { return freeNear(terrain->getTerrainSize() * 0.5f); }

    template <class T>
    T* make(int32_t type, const Vector2& position)
    {
        auto* object = dynamic_cast<T*>(cGMObjectCreator::create(terrain.get(), type));
        if (object != nullptr)
            object->setPosition(position);
        return object;
    }
    // Made by the factory and put on the field by the object manager.
    template <class T>
    T* add(int32_t type, const Vector2& position)
    {
        T* object = make<T>(type, position);
        if (object != nullptr) {
            manager->placeObject(object, false);
            manager->addObject(object);
        }
        return object;
    }
    cGMCharacter* makeFarmer(const Vector2& position) { return add<cGMCharacter>(OBJECT_TYPE_CHARACTER, position); }
    cGMSoil* makeBed(const Vector2& position) { return add<cGMSoil>(OBJECT_TYPE_SOIL, position); }
    cGMCharacterHands& handsOf(iGMWorker& worker) { return worker.getHands(); }
    // Fills the hands with n items of a kind (emptied first).
    static void give(cGMCharacterHands& hands, int32_t item, int n)
    {
        hands.clear();
        for (int i = 0; i < n; ++i)
            hands.addItem(item);
    }

    // Frames of dt seconds of game time, each running the worker.
    void run(iGMWorker& worker, float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds; t += dt) {
            time->tickGame = dt;
            worker.process();
        }
    }
    // Runs until the worker has no order left (at most the time given).
    bool runUntilIdle(iGMWorker& worker, float seconds = 60.0f, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds; t += dt) {
            time->tickGame = dt;
            worker.process();
            if (countOrders(&worker) == 0 && worker.isIdle())
                return true;
        }
        return false;
    }

    std::unique_ptr<cGMUpgradeManager> upgrades;
    // An order as the player's click (or the helpers' AI) gives it: on the
    // object, or on the point without one.
    void order(iGMWorker* worker, iGMTerrainObject* target, const Vector2& point)
    {
        if (target != nullptr)
            waypoints->addWaypoint(worker, target);
        else
            waypoints->addWaypoint(worker, point);
    }
    uint32_t countOrders(iGMWorker* worker) const { return waypoints->countWaypoints(worker); }

    std::unique_ptr<cGMObjectManager> manager;
    std::unique_ptr<cGMWaypointManager> waypoints;
    TestWorkerHost workerHost;
};
} // namespace Workers
