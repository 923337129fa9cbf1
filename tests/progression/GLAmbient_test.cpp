// The pond corner of the first farm as the player sees it, on the GL device
// (SDL window, offscreen video driver) with the shipped data: by day the
// falls run into the pond and the dragonflies hover over it; early in the
// night the fireflies light up the dark. Without a GL context the test is
// skipped, except under CI=true, where that fails.

#include "progression/Dragonfly.h"
#include "progression/EnvironmentManager.h"
#include "progression/Firefly.h"
#include "progression/LocationObject.h"
#include "render/Graphics.h"
#include "support/GLStage.h"
#include "support/MouseInput.h"
#include "support/ReferenceImage.h"
#include "world/Flashlight.h"
#include "world/Overlay.h"
#include "world/Terrain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
unsigned brightness(uint32_t rgb)
{
    return (rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
}

class GLAmbientTest : public Fixtures::GLStage
{
protected:
    void TearDown() override
    {
        root.reset();
        GLStage::TearDown();
    }
    void frame()
    {
        cComponent::processHierarchy([](cComponent* c) { c->process(); });
    }
    // Keeps a picture of the frame for the eye when TK_AMBIENT_SHOTS names a
    // folder.
    void keep(const char* name, const std::vector<uint8_t>& rgba, unsigned w, unsigned h)
    {
        if (const char* folder = std::getenv("TK_AMBIENT_SHOTS"))
            Fixtures::writeRgbaPng(std::string(folder) + "/" + name + ".png", rgba, w, h);
    }

    Fixtures::ManualTimer timer;
    std::unique_ptr<Fixtures::TimedRoot> root;
};
} // namespace

TEST_F(GLAmbientTest, ThePondByDayAndEarlyInTheNight)
{
    std::string why;
    if (!startEngine(why))
        GTEST_SKIP() << why;
    loadFolders({u"Config", u"Fonts", u"Game"});
    root = std::make_unique<Fixtures::TimedRoot>(&timer);
    auto* terrain = new cGMTerrain(root.get(), u"Config/Game/Terrain/terrain.ini");
    terrain->show();
    terrain->activate();
    auto* overlay = new cGMOverlay(root.get(), cGMOverlay::CONFIG_FILE);
    // The view on the pond's corner.
    terrain->setPosition(Vector2(-1024.0f, 0.0f));
    auto* environment = new cEnvironmentManager(root.get());

    timer.tickGame = timer.tickMenu = 0.05f;
    for (int i = 0; i < 10; ++i)
        frame();
    unsigned w = 0, h = 0;
    std::vector<uint8_t> day = drawFrame(w, h);
    keep("ambient_day", day, w, h);
    // The falls run into the pond: water in the rocks' gap.
    const uint32_t water = rgbAt(day, w, 726, 118);
    EXPECT_GT(water & 0xFF, (water >> 16) & 0xFF) << std::hex << water;
    EXPECT_GT(water & 0xFF, 0xA0u) << std::hex << water;

    overlay->toggleNight();
    for (int i = 0; i < 400; ++i)
        frame();
    std::vector<uint8_t> night = drawFrame(w, h);
    keep("ambient_night", night, w, h);

    // The fireflies are out over the pond and the bushes; each light shines
    // where it is: the ground under it is brighter than without it.
    std::vector<cGMFirefly*> seen;
    for (cGMFirefly* fly : environment->getFireflies()) {
        const Vector2 at = fly->getLight()->getAbsolutePosition();
        if (fly->isVisible() && at.x > 20 && at.y > 20 && at.x < w - 20 && at.y < h - 20)
            seen.push_back(fly);
    }
    ASSERT_FALSE(seen.empty());
    for (cGMFirefly* fly : environment->getFireflies())
        fly->getLight()->hide();
    std::vector<uint8_t> dark = drawFrame(w, h);
    for (cGMFirefly* fly : seen) {
        const Vector2 at = fly->getLight()->getAbsolutePosition();
        const unsigned x = unsigned(at.x) + 12, y = unsigned(at.y) + 8;
        EXPECT_GT(brightness(rgbAt(night, w, x, y)), brightness(rgbAt(dark, w, x, y)) + 25u) << x << "," << y;
    }
}
