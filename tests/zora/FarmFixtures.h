#pragma once

// Farm objects on the headless world stage: the level's answers for farm
// objects recorded as a test can read them, frames of game time, curve sets,
// and the crop, soil and bag files of a small farm.

#include "core/Scavenger.h"
#include "world/ObjectFixtures.h"
#include "zora/FarmHost.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Farm
{
// Records what the farm objects tell the level.
class RecordingFarmHost : public iGMFarmHost
{
public:
    void removeObject(iGMTerrainObject* object) override { removed.push_back(object); }
    void broadcastObjectRemoved(iGMTerrainObject* object) override { broadcast.push_back(object); }
    void addPlant(cGMPlant* plant) override { plants.push_back(plant); }
    void removePlant(cGMPlant* plant) override { plantsRemoved.push_back(plant); }
    void updateSoilBorders() override { ++borderUpdates; }
    iGMTerrainObject* getObject(int32_t type, int32_t number) override
    {
        int32_t seen = 0;
        for (iGMTerrainObject* object : field)
            if (object->getClid() == type && ++seen == number)
                return object;
        return nullptr;
    }
    void rememberSoilCell(int32_t column, int32_t row) override { soilCells.emplace_back(column, row); }
    void releaseSoilCell(int32_t column, int32_t row) override { releasedSoil.emplace_back(column, row); }
    void rememberPlantCell(int32_t column, int32_t row, int32_t crop) override
    {
        plantCells.push_back({column, row, crop});
    }
    void releasePlantCell(int32_t column, int32_t row) override { releasedPlant.emplace_back(column, row); }
    void rememberEmptiedBag(const Vector2& position, int32_t type) override { bags.emplace_back(position, type); }
    bool isTutorialActive() const override { return tutorial; }
    bool isHarvestLesson() const override { return harvestLesson; }
    bool tutorialEvent(int32_t event, iGMTerrainObject* object) override
    {
        events.emplace_back(event, object);
        return acceptEvents;
    }
    void emitDelivery(iGMTerrainObject*, const std::vector<int32_t>& a, const std::vector<int32_t>& r) override
    {
        deliveries.emplace_back(a, r);
    }
    void throwParticle(const sPlantParticle& particle) override { particles.push_back(particle); }

    std::vector<iGMTerrainObject*> removed, broadcast, field;
    std::vector<cGMPlant*> plants, plantsRemoved;
    int borderUpdates = 0;
    std::vector<std::pair<int32_t, int32_t>> soilCells, releasedSoil, releasedPlant;
    std::vector<std::vector<int32_t>> plantCells;
    std::vector<std::pair<Vector2, int32_t>> bags;
    bool tutorial = false;
    bool harvestLesson = false;
    bool acceptEvents = false;
    std::vector<std::pair<int32_t, iGMTerrainObject*>> events;
    std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>> deliveries;
    std::vector<sPlantParticle> particles;
};

class FarmStage : public World::ObjectStage
{
protected:
    void SetUp() override
    {
        ObjectStage::SetUp();
        iGMFarmHost::install(&farm);
    }
    void TearDown() override
    {
        cScavenger::flush();
        iGMFarmHost::install(nullptr);
        ObjectStage::TearDown();
    }

    // One frame of dt seconds of game time over every running component.
    void frame(float dt)
    {
        time->tickGame = dt;
        time->tickMenu = dt;
        cComponent::processHierarchy([](cComponent* root) { root->process(); });
    }
    // Frames of dt until the condition holds (true) or the frames run out.
    template <class Condition>
    bool frameUntil(float dt, int frames, Condition condition)
    {
        for (int i = 0; i < frames && !condition(); ++i)
            frame(dt);
        return condition();
    }

    // A curve set of straight segments ("folder.channel", x0, y0, x1, y1...).
    void addCurves(const WString& path, const std::vector<std::pair<std::string, std::vector<float>>>& curves)
    {
        std::ostringstream xml;
        xml << "<Curves count=\"" << curves.size() << "\">";
        for (size_t i = 0; i < curves.size(); ++i) {
            const auto& [name, xy] = curves[i];
            xml << "<Curve" << i + 1 << " name=\"" << name << "\" point_count=\"" << xy.size() / 2 << "\">";
            for (size_t k = 0; k + 1 < xy.size(); k += 2)
                xml << "<Point" << k / 2 + 1 << " position=\"" << xy[k] << ", " << xy[k + 1]
                    << "\" left_anchor=\"0;0\" right_anchor=\"0;0\"/>";
            xml << "</Curve" << i + 1 << ">";
        }
        xml << "</Curves>";
        files.put(path, xml.str());
        resources->load(path, 0);
    }

    // Every log line so far, one per line.
    std::string logText() const
    {
        std::string out;
        for (const auto& line : logs.log.lines)
            out += line.second + "\n";
        return out;
    }

    RecordingFarmHost farm;
};
} // namespace Farm
