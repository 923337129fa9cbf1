// The loading screen as the player sees it, on the GL device (SDL window,
// offscreen video driver) with the shipped data: half-way through a load, the
// bar fills the left part of its trough. Compared with the reference
// tests/fixtures/render/gl_loading_screen.png (rewritten only with
// TK_UPDATE_REFERENCES=1; look at it before keeping it). Without a GL context
// the test is skipped, except under CI=true, where that fails.

#include "shell/LoadVisualizer.h"

#include "render/Graphics.h"
#include "support/GLStage.h"
#include "support/ReferenceImage.h"
#include "ui/Component.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class GLLoadingScreenTest : public Fixtures::GLStage
{
protected:
    void TearDown() override
    {
        screen.reset();
        GLStage::TearDown();
    }

    std::unique_ptr<cLoadVisualizer> screen;
};
} // namespace

TEST_F(GLLoadingScreenTest, HalfWayThroughALoadMatchesTheReference)
{
    std::string why;
    if (!startEngine(why))
        GTEST_SKIP() << why;
    ASSERT_EQ(iGraphics::getInstance()->getWidth(), 1024u);
    loadFolders({u"Config", u"Fonts", u"Common"});

    screen = std::make_unique<cLoadVisualizer>(nullptr);
    screen->activate();
    screen->beginLoading();
    screen->setProgress(4, 8);
    cComponent::processHierarchy([](cComponent* root) { root->process(); });

    unsigned w = 0, h = 0;
    const std::vector<uint8_t> rgba = drawFrame(w, h);
    ASSERT_EQ(rgba.size(), size_t(w) * h * 4);

    // The bar's trough runs from x = 312 to 712 at y = 404 (the sign's centre
    // plus 20): the filled half is orange, the rest the dark soil of the trough.
    const uint32_t filled = rgbAt(rgba, w, 400, 404);
    EXPECT_GT(int(filled >> 16), 0xC0) << std::hex << filled;
    EXPECT_GT(int((filled >> 8) & 0xFF), 0x60) << std::hex << filled;
    EXPECT_EQ(rgbAt(rgba, w, 650, 404), 0x553820u);
    Fixtures::compareWithReference("gl_loading_screen", rgba, w, h);
}
