// The opening cutscene's first stage as the player sees it on the GL device
// (SDL window, offscreen video driver) with the shipped data: the room, the
// caption strip and, once its fade-in is over, the caption's dark letters on
// the strip. Without a GL context the test is skipped, except under CI=true,
// where that fails.

#include "frontend/Stage.h"
#include "hud/DialogStage.h"
#include "render/Graphics.h"
#include "shell/TextFX.h"
#include "support/GLStage.h"
#include "support/MouseInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class GLCutsceneTest : public Fixtures::GLStage
{
protected:
    void TearDown() override
    {
        root.reset();
        GLStage::TearDown();
    }

    Fixtures::ManualTimer timer;
    std::unique_ptr<Hud::LevelRoot> root;
};
} // namespace

TEST_F(GLCutsceneTest, TheCaptionIsWrittenOnItsStrip)
{
    std::string why;
    if (!startEngine(why))
        GTEST_SKIP() << why;
    loadFolders({u"Config", u"Fonts", u"Common", u"Cutscenes"});
    root = std::make_unique<Hud::LevelRoot>(&timer);
    auto* stage = new cStage(root.get(), false);
    stage->loadFromFile(u"Cutscenes/Cutscene01/stage1.ini");
    stage->start();
    ASSERT_FALSE(stage->getTexts().empty());
    cTextFX* caption = stage->getTexts().front();
    timer.tickGame = timer.tickMenu = 0.05f;
    for (int i = 0; i < 60 && caption->getAlpha() < 1.0f; ++i)
        cComponent::processHierarchy([](cComponent* c) { c->process(); });
    ASSERT_GE(caption->getAlpha(), 1.0f);

    unsigned w = 0, h = 0;
    const std::vector<uint8_t> rgba = drawFrame(w, h);
    ASSERT_EQ(rgba.size(), size_t(w) * h * 4);
    // The strip is light; the letters are dark brown. Count dark pixels in
    // the caption's band across the strip.
    unsigned dark = 0;
    for (unsigned y = 660; y < 720; ++y)
        for (unsigned x = 60; x < 960; ++x) {
            const uint32_t c = rgbAt(rgba, w, x, y);
            if (((c >> 16) & 0xFF) < 0x70 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x50)
                ++dark;
        }
    EXPECT_GT(dark, 200u) << "no letters on the caption strip";
}
