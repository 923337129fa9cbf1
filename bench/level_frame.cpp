// One frame of a level on the first farm, on the null device: the farmer
// walking from order to order, two helpers going to their sleeping place and
// sleeping, and 40 objects on the field (soil beds, seed bags, the
// storehouse and placeholder buildings). A frame is the update of every
// running component (workers with their tasks and poses, objects) and the
// draw pass of the interface over the null renderer, measured in CPU time of
// the thread. The aim is under 2 ms per frame.
//
// Reads the build's Data folder beside the program (build the target "data"
// first). The window and the device are the null ones, the device keeping
// no records.

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/Time.h"
#include "platform/Debugger.h"
#include "platform/NullRenderDevice.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "ui/UIManager.h"
#include "workers/Character.h"
#include "workers/Helper.h"
#include "workers/WaypointManager.h"
#include "world/ObjectFactory.h"
#include "world/ObjectHost.h"
#include "world/ObjectManager.h"
#include "shell/ObjectTypes.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"
#include "world/UpgradeManager.h"
#include "level/ObjectMakers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
const float FRAME = 1.0f / 60.0f;

// A clock that advances one frame per frame.
class FrameTime : public iTime
{
public:
    void update() override {}
    uint32_t getFrameTime() const override { return 16; }
    float getTickTimeGame() const override { return FRAME; }
    float getTickTimeMenu() const override { return FRAME; }
    void skipFrames(uint32_t) override {}
    float getGameSpeed() const override { return 1; }
    void setGameSpeed(float) override {}
    float getMenuSpeed() const override { return 1; }
    void setMenuSpeed(float) override {}
    float getMinFPS() const override { return 1; }
    void setMinFPS(float) override {}
    float getFPS() const override { return 60; }
    float getTimeSinceStart() const override { return 0; }
    uint64_t getCPUTicks() const override { return 0; }
    iTimer* getTimer(const WString&) override { return nullptr; }
};

// A level in play with no interface: the managers answer for the field as
// they do without a level, but the level plays in its normal mode.
class PlayingLevel : public cGMNoLevelObjectHost
{
public:
    int32_t getInteractionMode() const override { return MODE_NORMAL; }
    bool isPlaying() const override { return true; }
};

struct Level
{
    Level()
    {
        Platform::setThrowMode(true);
        Platform::selectWindowBackend(Platform::WindowBackend::Null);
        files = std::make_unique<cFileManager>(u"arf", u"Data");
        Platform::WindowDesc desc;
        desc.width = 800;
        desc.height = 600;
        window = Platform::createWindow(desc);
        if (window == nullptr) {
            std::fprintf(stderr, "no window\n");
            std::exit(1);
        }
        graphics = std::make_unique<cGraphics>(window, new cNullRenderSystem());
        // A device that keeps no records of calls or draws, as a player's.
        static_cast<cNullRenderDevice*>(graphics->getDevice())->setRecording(false);
        graphics->beginFrame();
        graphics->endFrame();
        Render::registerTextureAndShaderTypes();
        resources = std::make_unique<cResourceManager>();
        for (const char16_t* folder : {u"Config/Game", u"Config/Curves", u"Game", u"fonts"})
            resources->loadAll(folder, true, 0);
        iGMObjectHost::install(&level);
        upgrades = std::make_unique<cGMUpgradeManager>();
        terrain = std::make_unique<cGMTerrain>(nullptr, u"Config/Game/Terrain/terrain.ini");
        terrain->show();
        terrain->activate();
        manager = std::make_unique<cGMObjectManager>(nullptr);

        const Vector2 centre = free(terrain->getTerrainSize() * 0.5f);
        auto place = [&](int32_t type, const Vector2& at) {
            iGMTerrainObject* object = cGMObjectCreator::create(terrain.get(), type);
            object->setPosition(free(at));
            manager->placeObject(object, false);
            manager->addObject(object);
            return object;
        };
        waypoints = std::make_unique<cGMWaypointManager>();
        farmer = static_cast<iGMWorker*>(place(OBJECT_TYPE_CHARACTER, centre));
        route = {free(centre + Vector2(-400, -200)), free(centre + Vector2(400, 200)),
                                       free(centre + Vector2(300, -250)), free(centre + Vector2(-350, 250))};
        for (int i = 0; i < 2; ++i)
            cGMObjectCreator::create(terrain.get(), OBJECT_TYPE_HELPER)->setPosition(free(centre + Vector2(0, 60.0f * i)));
        // 40 objects: beds in rows, bags, the storehouse and piles.
        const int32_t others[] = {OBJECT_TYPE_STOREHOUSE, OBJECT_TYPE_WELL, OBJECT_TYPE_BUCKETS, OBJECT_TYPE_CRATES,
                                  OBJECT_TYPE_BAG_SOIL,   OBJECT_TYPE_BAG_TANGERINE, OBJECT_TYPE_BAG_GRASS,
                                  OBJECT_TYPE_BAG_MELON,  OBJECT_TYPE_BAG_BANANA,    OBJECT_TYPE_BAG_COFFEE};
        int count = 0;
        for (int32_t type : others) {
            place(type, centre + Vector2(-700.0f + 140.0f * count, -420.0f));
            ++count;
        }
        for (int row = 0; row < 3 && count < 40; ++row)
            for (int column = 0; column < 10 && count < 40; ++column, ++count)
                place(OBJECT_TYPE_SOIL, centre + Vector2(-640.0f + 128.0f * column, 260.0f + 64.0f * row));
        objects = count;
        for (int i = 0; i < 120; ++i)
            frame();
    }
    ~Level()
    {
        waypoints.reset();
        manager.reset();
        terrain.reset();
        upgrades.reset();
        iGMObjectHost::install(nullptr);
        resources.reset();
        Render::unregisterTextureAndShaderTypes();
        graphics.reset();
        Platform::destroyWindow(window);
    }

    Vector2 free(const Vector2& point)
    {
        Vector2 out;
        return terrain->getPathFinder()->findNearestFree(out, point, Vector2(-1.0f, -1.0f));
    }

    void frame()
    {
        // The player clicks the next point whenever the farmer is done.
        if (waypoints->countWaypoints(farmer) == 0)
            waypoints->addWaypoint(farmer, route[ordersGiven++ % route.size()]);
        cComponent::processHierarchy([](cComponent* root) { root->process(); });
        graphics->beginFrame();
        graphics->begin2D();
        UI::cUIManager::draw([](UI::cControl* control) {
            control->updateParams();
            control->draw();
        });
        graphics->end2D();
        graphics->endFrame();
    }

    std::unique_ptr<cFileManager> files;
    void* window = nullptr;
    std::unique_ptr<cGraphics> graphics;
    std::unique_ptr<cResourceManager> resources;
    FrameTime time;
    PlayingLevel level;
    std::unique_ptr<cGMUpgradeManager> upgrades;
    std::unique_ptr<cGMTerrain> terrain;
    std::unique_ptr<cGMObjectManager> manager;
    std::unique_ptr<cGMWaypointManager> waypoints;
    iGMWorker* farmer = nullptr;
    std::vector<Vector2> route;
    size_t ordersGiven = 0;
    int objects = 0;
};

// Built once for every run, and taken down before the program's statics.
Level* g_level = nullptr;

void BM_LevelFrame(benchmark::State& state)
{
    if (g_level == nullptr)
        g_level = new Level();
    for (auto _ : state)
        g_level->frame();
    state.counters["objects"] = g_level->objects;
    // Orders given by now: the farmer walked the whole time.
    state.counters["orders"] = static_cast<double>(g_level->ordersGiven);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    cGMObjectMakers::install();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_level;
    return 0;
}
