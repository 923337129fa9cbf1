// The loading screen as the player sees it, on the GL device (SDL window,
// offscreen video driver) with the shipped data: half-way through a load, the
// bar fills the left part of its trough. Compared with the reference
// tests/fixtures/render/gl_loading_screen.png (rewritten only with
// TK_UPDATE_REFERENCES=1; look at it before keeping it). Without a GL context
// the test is skipped, except under CI=true, where that fails.

#include "shell/LoadVisualizer.h"

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/ForceLog.h"
#include "core/TallowKiln.h"
#include "platform/RenderDeviceBase.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "resources/ResourceManager.h"
#include "support/ReferenceImage.h"
#include "support/TempHome.h"
#include "ui/Picture.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
uint32_t rgbAt(const std::vector<uint8_t>& rgba, unsigned w, unsigned x, unsigned y)
{
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

class GLLoadingScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TK::prepareForceLogIn(m_home.tmp().string());
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Platform::selectWindowBackend(Platform::WindowBackend::SDL);
    }
    void TearDown() override
    {
        screen.reset();
        delete engine;
        Platform::selectWindowBackend(Platform::WindowBackend::Null);
    }

    Fixtures::TempHome m_home{"palmstead-gl-loader"};
    cTallowKiln* engine = nullptr;
    std::unique_ptr<cLoadVisualizer> screen;
};

TEST_F(GLLoadingScreenTest, HalfWayThroughALoadMatchesTheReference)
{
    try {
        engine = new cTallowKiln(u"Data", nullptr, nullptr);
    } catch (const Debug::Exception& e) {
        if (const char* ci = std::getenv("CI"); ci != nullptr && std::strcmp(ci, "true") == 0)
            FAIL() << "a GL context is required under CI: " << toUTF8(e.getMessage());
        GTEST_SKIP() << "no GL: " << toUTF8(e.getMessage());
    }
    iGraphics* graphics = iGraphics::getInstance();
    ASSERT_EQ(graphics->getWidth(), 1024u);
    std::list<WString> files;
    for (const char16_t* folder : {u"Config", u"Fonts", u"Common"})
        iFileManager::getInstance()->listFiles(files, folder, true);
    for (const WString& path : files)
        iResourceManager::getInstance()->load(path, 0);

    screen = std::make_unique<cLoadVisualizer>(nullptr);
    screen->activate();
    screen->beginLoading();
    screen->setProgress(4, 8);
    cComponent::processHierarchy([](cComponent* root) { root->process(); });

    graphics->beginFrame();
    graphics->begin2D();
    UI::cUIManager::draw([](UI::cControl* control) {
        control->updateParams();
        control->draw();
    });
    graphics->end2D();
    graphics->requestScreenshot();
    graphics->endFrame();
    std::vector<uint8_t> bgra;
    static_cast<cRenderDeviceBase*>(graphics->getDevice())->readBackBuffer(bgra);
    const unsigned w = graphics->getDeviceWidth(), h = graphics->getDeviceHeight();
    ASSERT_EQ(bgra.size(), size_t(w) * h * 4);
    std::vector<uint8_t> rgba(bgra.size());
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        rgba[i + 0] = bgra[i + 2];
        rgba[i + 1] = bgra[i + 1];
        rgba[i + 2] = bgra[i + 0];
        rgba[i + 3] = 255;
    }

    // The bar's trough runs from x = 312 to 712 at y = 404 (the sign's centre
    // plus 20): the filled half is orange, the rest the dark soil of the trough.
    const uint32_t filled = rgbAt(rgba, w, 400, 404);
    EXPECT_GT(int(filled >> 16), 0xC0) << std::hex << filled;
    EXPECT_GT(int((filled >> 8) & 0xFF), 0x60) << std::hex << filled;
    EXPECT_EQ(rgbAt(rgba, w, 650, 404), 0x553820u);
    Fixtures::compareWithReference("gl_loading_screen", rgba, w, h);
}
} // namespace
