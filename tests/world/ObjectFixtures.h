#pragma once

// Terrain objects on the headless world stage: a small concrete object with
// one picture as its main picture, and the level's answers (interaction
// mode, tutorial permission, demand), the effects asked for, the field's lists and counts and the
// queued orders as a test sets them.

#include "shell/PictureHL.h"
#include "support/StrictEffects.h"
#include "support/StrictLessonHost.h"
#include "support/StrictFieldHost.h"
#include "support/StrictObjectHost.h"
#include "support/StrictProgressHost.h"
#include "world/TerrainObject.h"
#include "world/WorkOrders.h"
#include "world/WorldStage.h"

#include "world/Terrain.h"
#include "zora/Animal.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace World
{
// The level as the objects see it, and its goal: how many of each item it
// still demands (the goal takes no deliveries and knows no unlock tables
// unless a test says so).
class TestHost : public StrictObjectHost, public StrictProgressGoal
{
public:
    TestHost()
    {
        StrictProgressGoal::on.getGoalNeeded = [this](eItemType item) {
            const auto it = needed.find(item);
            return it != needed.end() ? static_cast<int32_t>(it->second) : 0;
        };
        // As no level would: no unlock tables, deliveries go nowhere.
        StrictProgressGoal::on.findUnlockLevel = [](const WString&, uint32_t&) { return false; };
        StrictProgressGoal::on.deliverToGoal = [](eItemType) {};
    }
    int32_t getInteractionMode() const override { return mode; }
    bool isPlaying() const override { return playing; }
    bool isCursorOverHud() const override { return overHud; }
    // No lesson runs.
    iGMTerrainObject* getLessonArrowTarget() const override { return nullptr; }

    int32_t mode = MODE_NORMAL;
    bool playing = true;
    std::map<int32_t, uint32_t> needed;
    bool overHud = false;
};

// Records every effect the field asks for, as a test can read it.
class RecordingEffects : public StrictEffects
{
public:
    void showFlyScore(const WString& text, const Vector2& point, const Color&) override
    {
        scores.push_back(text);
        scorePoints.push_back(point);
    }
    void showCombo(const Vector2&, uint32_t count, int32_t type) override { combos.emplace_back(count, type); }
    void leaveTrail(UI::cControl*, const Vector2&) override { ++trails; }
    void startSkillEffect(bool helperSkill, unsigned count) override { skillEffects.emplace_back(helperSkill, count); }
    void emitDelivery(iGMTerrainObject*, const std::vector<int32_t>& a, const std::vector<int32_t>& r) override
    {
        deliveries.emplace_back(a, r);
    }
    void throwParticle(const sPlantParticle& particle) override { particles.push_back(particle); }
    void showTrayCount(UI::cPanel*, const Color&, int32_t count, const Vector2&, float) override
    {
        trayCounts.push_back(count);
    }
    void flyComboPoints(const Vector2&, int32_t points) override { comboPoints.push_back(points); }

    std::vector<WString> scores;
    std::vector<Vector2> scorePoints;
    std::vector<std::pair<uint32_t, int32_t>> combos;
    int trails = 0;
    std::vector<std::pair<bool, unsigned>> skillEffects;
    std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>> deliveries;
    std::vector<sPlantParticle> particles;
    std::vector<int32_t> trayCounts, comboPoints;
};

// The field's lists as a test sets them: what the objects tell the lists
// is recorded, the objects a test put in `objects` are found and the counts
// it set are answered; any other question fails the test unless it expects
// it.
class TestField : public StrictFieldHost
{
public:
    void removeObject(iGMTerrainObject* object) override { removed.push_back(object); }
    void broadcastObjectRemoved(iGMTerrainObject* object) override { broadcast.push_back(object); }
    void addPlant(iGMTerrainObject* plant) override { plants.push_back(plant); }
    void removePlant(iGMTerrainObject* plant) override { plantsRemoved.push_back(plant); }
    void updateSoilBorders() override { ++borderUpdates; }
    iGMTerrainObject* getObject(int32_t type, int32_t number) const override
    {
        int32_t seen = 0;
        for (iGMTerrainObject* object : objects)
            if (object->getClid() == type && ++seen == number)
                return object;
        return nullptr;
    }
    uint32_t countObjects(int32_t type) const override
    {
        const auto it = counts.find(type);
        return it != counts.end() ? it->second : 0;
    }

    std::vector<iGMTerrainObject*> removed, broadcast, objects, plants, plantsRemoved;
    int borderUpdates = 0;
    std::map<int32_t, uint32_t> counts;
};

// The queued orders as a test sets them: every object has `waypoints`.
class TestOrders : public iGMWorkOrders
{
public:
    uint32_t countWaypointsTo(const iGMTerrainObject*) const override { return waypoints; }
    void removeWaypointsTo(const iGMTerrainObject*) override {}
    void clearWaypoints(iGMActor*) override {}
    void clearAll() override {}
    bool characterCanCreateSoil() const override { return false; }

    uint32_t waypoints = 0;
};

// The tutorial's permission as a test sets it: the steps the field reports
// and the objects that leave are dropped, and every place is allowed, as
// with no lesson; any other question fails the test unless it expects it.
class TestLesson : public StrictLessonHost
{
public:
    TestLesson()
    {
        on.isObjectAllowed = [this](const iGMTerrainObject*) { return allowed; };
        on.isPlaceAllowed = Strict::returns(true);
        on.completeStep = Strict::ignore;
        on.rewindStep = Strict::ignore;
        on.onObjectRemoved = Strict::ignore;
    }

    bool allowed = true;
};

// An object of a kind with a picture (pinned at the picture's own position)
// as its main picture, or none.
class TestObject : public iGMTerrainObject
{
public:
    explicit TestObject(int32_t kind = 10, bool withPicture = true) : iGMTerrainObject(nullptr), m_kind(kind)
    {
        if (withPicture) {
            picture = new cPictureHL(this);
            pinChild(picture, true);
            picture->show();
            setMainPicture(picture);
        }
        show();
        enable();
        activate();
    }
    int32_t getKind() const override { return m_kind; }

    cPictureHL* picture = nullptr;

private:
    int32_t m_kind;
};

class ObjectStage : public WorldStage
{
protected:
    void SetUp() override
    {
        WorldStage::SetUp();
        iGMObjectHost::install(&host);
        iGMProgressGoal::install(&host);
        iGMFieldHost::install(&lists);
        iGMEffects::install(&effects);
    }
    void TearDown() override
    {
        terrain.reset();
        iGMEffects::install(nullptr);
        iGMLessonHost::install(nullptr);
        iGMFieldHost::install(nullptr);
        iGMProgressGoal::install(nullptr);
        iGMObjectHost::install(nullptr);
        WorldStage::TearDown();
    }

    // A terrain of one 1024 x 768 tile, walkable and placeable everywhere
    // but a margin.
    cGMTerrain& makeTerrain()
    {
        addTexture(u"Game/Terrain/tile.png", 64, 48);
        addNetFiles();
        addIniText(u"Config/Game/Terrain/terrain.ini",
                   "[COMMON]\nterrain_size=\"1024,768\"\ntile_size=\"1024,768\"\ntile_count_x=\"1\"\n"
                   "tile_count_y=\"1\"\ndrag_start_radius=\"8\"\n[TILES]\ntile=\"Game/Terrain/tile.png\"\n"
                   "[PASS]\nbounds=\"16,16; 1008,16; 1008,752; 16,752\"\n" +
                       netSections("bounds=\"64,64; 960,64; 960,704; 64,704\"\n"));
        terrain = std::make_unique<cGMTerrain>(nullptr, u"Config/Game/Terrain/terrain.ini");
        terrain->show();
        terrain->activate();
        return *terrain;
    }

    // A curve set of straight segments ("folder.channel", x0, y0, x1, y1...),
    // loaded under the path.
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

    TestHost host;
    RecordingEffects effects;
    // Installed in place of the object manager; a test that runs one and
    // wants its answers uninstalls it.
    TestField lists;
    // Installed by the tests that ask the tutorial's permission.
    TestLesson lesson;
    std::unique_ptr<cGMTerrain> terrain;
};
} // namespace World
