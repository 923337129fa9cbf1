#pragma once

// Terrain objects on the headless world stage: a small concrete object with
// one picture as its main picture, and the level's answers (interaction
// mode, tutorial permission, counts, orders, demand) as a test sets them.

#include "shell/PictureHL.h"
#include "world/ObjectHost.h"
#include "world/TerrainObject.h"
#include "world/WorldStage.h"

#include <map>

namespace World
{
class TestHost : public iGMObjectHost
{
public:
    int32_t getInteractionMode() const override { return mode; }
    bool isObjectAllowed(const iGMTerrainObject*) const override { return allowed; }
    uint32_t countObjects(int32_t type) const override
    {
        const auto it = counts.find(type);
        return it != counts.end() ? it->second : 0;
    }
    uint32_t countWaypointsTo(const iGMTerrainObject*) const override { return waypoints; }
    uint32_t getNeeded(int32_t item) const override
    {
        const auto it = needed.find(item);
        return it != needed.end() ? it->second : 0;
    }
    Vector2 getTaskPanelPosition() const override { return taskPanel; }

    int32_t mode = MODE_NORMAL;
    bool allowed = true;
    std::map<int32_t, uint32_t> counts;
    uint32_t waypoints = 0;
    std::map<int32_t, uint32_t> needed;
    Vector2 taskPanel{0.0f, 0.0f};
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
    }
    void TearDown() override
    {
        iGMObjectHost::install(nullptr);
        WorldStage::TearDown();
    }

    TestHost host;
};
} // namespace World
