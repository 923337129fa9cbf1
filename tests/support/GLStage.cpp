/*
 * Runs rendering tests against a real GL device. SetUp picks the log folder and window back end,
 * which the engine needs before startEngine constructs it; after that a test loads folders, draws
 * frames and checks pixels. TearDown undoes this in reverse.
 */
#include "support/GLStage.h"

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/ForceLog.h"
#include "app/TallowKiln.h"
#include "platform/RenderDeviceBase.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "resources/ResourceManager.h"
#include "support/UIFixtures.h"

#include <cstdlib>
#include <cstring>
#include <list>

namespace Fixtures
{
void GLStage::SetUp()
{
    TK::prepareForceLogIn(home.tmp().string());
    // The final 0 keeps a video driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Platform::selectWindowBackend(Platform::WindowBackend::SDL);
}

void GLStage::TearDown()
{
    // The engine goes while its SDL back end is still selected; deleting null is harmless when it
    // never started.
    delete engine;
    engine = nullptr;
    Platform::selectWindowBackend(Platform::WindowBackend::Null);
}

bool GLStage::startEngine(std::string& why)
{
    try {
        // If the constructor throws, engine stays null.
        engine = new cTallowKiln(u"Data", nullptr, nullptr);
        return true;
    } catch (const Debug::Exception& e) {
        why = "no GL: " + std::string(toUTF8(e.getMessage()).c_str());
        // Only the exact text "true" counts. The failure is non-fatal, so the caller still gets
        // false and the reason.
        if (const char* ci = std::getenv("CI"); ci != nullptr && std::strcmp(ci, "true") == 0)
            ADD_FAILURE() << "a GL context is required under CI: " << why;
        return false;
    }
}

void GLStage::loadFolders(std::initializer_list<const char16_t*> folders)
{
    std::list<WString> files;
    for (const char16_t* folder : folders)
        iFileManager::getInstance()->listFiles(files, folder, true);
    for (const WString& path : files)
        iResourceManager::getInstance()->load(path, 0);
}

std::vector<uint8_t> GLStage::drawFrame(unsigned& w, unsigned& h)
{
    iGraphics* graphics = iGraphics::getInstance();
    drawControls(*graphics, true);
    std::vector<uint8_t> bgra;
    static_cast<cRenderDeviceBase*>(graphics->getDevice())->readBackBuffer(bgra);
    w = graphics->getDeviceWidth();
    h = graphics->getDeviceHeight();
    EXPECT_EQ(bgra.size(), size_t(w) * h * 4);
    std::vector<uint8_t> rgba(bgra.size());
    // Swaps blue and red and makes each pixel opaque: bytes 10, 20, 30, 0 become 30, 20, 10, 255.
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        rgba[i + 0] = bgra[i + 2];
        rgba[i + 1] = bgra[i + 1];
        rgba[i + 2] = bgra[i + 0];
        rgba[i + 3] = 255;
    }
    return rgba;
}

uint32_t GLStage::rgbAt(const std::vector<uint8_t>& rgba, unsigned w, unsigned x, unsigned y)
{
    // No bounds check: x must be below w and y below the frame's height. With w = 640, pixel (2,
    // 1) starts at byte (640 + 2) * 4 = 2568.
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
} // namespace Fixtures
