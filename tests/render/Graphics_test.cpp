// The renderer on the null device: sizes and letterboxing, the frame state
// machine, device loss and the reset sequence with its callback stages,
// coordinate conversion, log lines and the settings written back.

#include "platform/Clock.h"
#include "platform/FramePacer.h"
#include "platform/NullRenderDevice.h"
#include "render/Graphics.h"
#include "render/SpriteBatch.h"
#include "render/Texture.h"
#include "support/NullRenderer.h"
#include "support/RaisedMessage.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace
{
using Fixtures::RecordingLogs;

// The desktop mode the null system reports. The size decides whether a window fits and what a full
// screen device may take over, so the size cases vary it.
struct Desktop
{
    unsigned width, height;
};

class GraphicsTest : public NullRendererTest
{
protected:
    // Creates the renderer on a null system with the desktop mode.
    cGraphics& make(Desktop desktop = {1920, 1080}, uint32_t vertexShaderVersion = sDeviceCaps{}.vertexShaderVersion)
    {
        // The base fixture stores the new renderer in graphics, and the returned reference refers
        // to that object. It dangles after graphics.reset(), so tests that rebuild the renderer
        // have to take a new reference from make.
        return NullRendererTest::make(desktop.width, desktop.height, vertexShaderVersion);
    }

    void frame()
    {
        // The return of beginFrame is not looked at. When the device is lost no frame opens, and
        // the three calls after it then do nothing, so this helper can also be used to step
        // through lost frames.
        graphics->beginFrame();
        graphics->begin2D();
        graphics->end2D();
        graphics->endFrame();
    }
};

// ------------------------------------------------------------------ sizes
struct SizeCase
{
    // Shown through SCOPED_TRACE, so a failing expectation inside the loop names its case.
    const char* name;
    Desktop desktop;
    // Setting texts as the player's file would hold them. A null base size leaves that key out
    // altogether, which is different from giving it a value.
    const char16_t *width, *height, *baseWidth, *baseHeight, *fullscreen, *widescreen;
    unsigned logicalW, logicalH, deviceW, deviceH;
    // May differ from the fullscreen setting: a window that does not fit the desktop ends up full
    // screen although the setting says 0.
    bool fullscreenAfter;
    // 0 means no bars, 1 bars left and right, 2 bars top and bottom. It also selects which axis of
    // the letterbox matrix is checked.
    int letterbox;
    // The scale is device pixels per logical unit, the smaller of the two axis ratios. The offsets
    // are the picture's left and top edge in device pixels, before any truncation to whole pixels.
    float scale, offsetX, offsetY;
    // Bars in device pixels, left or top one first, with x2 and y2 being the edge where the bar
    // ends. They are compared only when the renderer reports two of them.
    sRDRect bar0, bar1;
};

TEST_F(GraphicsTest, SizesScaleAndLetterboxFollowTheSettingsAndTheDesktop)
{
    // Example, 1024 x 600 with a 1024 x 768 base: the ratios are 1 and 0.78125, so the scale is
    // 0.78125, the picture is 800 wide and (1024 - 800) / 2 = 112 remains on each side. In full
    // screen widescreen the logical width is 768 * 1920 / 1080 = 1365.33, cut to 1365. That
    // picture is 1919.53 pixels wide, which leaves an offset of 0.234375: mode 1 with two bars
    // that are zero pixels wide.
    const SizeCase cases[] = {
        {"windowed, fits", {1920, 1080}, u"800", u"600", u"800", u"600", u"0", u"0", 800, 600, 800, 600, false, 0, 1.0f, 0, 0, {}, {}},
        {"windowed, does not fit: full screen on a 4:3 desktop, the base picture scaled up", {1024, 768}, u"1024", u"768",
         u"800", u"600", u"0", u"0", 800, 600, 1024, 768, true, 0, 1.28f, 0, 0, {}, {}},
        {"windowed, wider than the base: the base picture with bars left and right", {1920, 1080}, u"1000", u"600", u"800",
         u"600", u"0", u"0", 800, 600, 1000, 600, false, 1, 1.0f, 100.0f, 0, {0, 0, 100, 600}, {900, 0, 1000, 600}},
        {"windowed 1366 x 768 laptop screen", {1920, 1080}, u"1366", u"768", u"1024", u"768", u"0", u"0", 1024, 768, 1366, 768,
         false, 1, 1.0f, 171.0f, 0, {0, 0, 171, 768}, {1195, 0, 1366, 768}},
        {"windowed 1024 x 600: scaled down, bars left and right", {1920, 1080}, u"1024", u"600", u"1024", u"768", u"0", u"0",
         1024, 768, 1024, 600, false, 1, 0.78125f, 112.0f, 0, {0, 0, 112, 600}, {912, 0, 1024, 600}},
        {"windowed 1152 x 864: scaled up, no bars", {1920, 1080}, u"1152", u"864", u"1024", u"768", u"0", u"0", 1024, 768, 1152,
         864, false, 0, 1.125f, 0, 0, {}, {}},
        {"windowed, base wider than the window: scaled with bars top and bottom", {1920, 1080}, u"800", u"600", u"1024", u"600",
         u"0", u"0", 1024, 600, 800, 600, false, 2, 0.78125f, 0, 65.625f, {0, 0, 800, 65}, {0, 535, 800, 600}},
        {"windowed widescreen: the base picture scaled into the window", {1920, 1080}, u"800", u"600", u"1280", u"720", u"0",
         u"1", 1280, 720, 800, 600, false, 2, 0.625f, 0, 75.0f, {0, 0, 800, 75}, {0, 525, 800, 600}},
        {"base size missing", {1920, 1080}, u"640", u"480", nullptr, nullptr, u"0", u"0", 640, 480, 640, 480, false, 0, 1.0f, 0, 0, {}, {}},
        {"full screen, 16:9 desktop: device takes the desktop, bars left and right", {1920, 1080}, u"1024", u"768", u"1024", u"768",
         u"1", u"0", 1024, 768, 1920, 1080, true, 1, 1.40625f, 240.0f, 0, {0, 0, 240, 1080}, {1680, 0, 1920, 1080}},
        {"full screen after the window was resized: still the base picture", {1920, 1080}, u"1366", u"768", u"1024", u"768",
         u"1", u"0", 1024, 768, 1920, 1080, true, 1, 1.40625f, 240.0f, 0, {0, 0, 240, 1080}, {1680, 0, 1920, 1080}},
        {"full screen widescreen, 16:9 desktop: fills the screen", {1920, 1080}, u"1024", u"768", u"1024", u"768", u"1", u"1", 1365,
         768, 1920, 1080, true, 1, 1.40625f, 0.234375f, 0, {0, 0, 0, 1080}, {1920, 0, 1920, 1080}},
        {"full screen widescreen, 16:10 desktop", {1680, 1050}, u"800", u"600", u"800", u"768", u"1", u"1", 1228, 768, 1680, 1050,
         true, 1, 1.3671875f, 0.546875f, 0, {0, 0, 0, 1050}, {1680, 0, 1680, 1050}},
        {"full screen, 4:3 desktop: device keeps the settings, logical at least the base", {1600, 1200}, u"800", u"600", u"1024",
         u"600", u"1", u"0", 1024, 600, 800, 600, true, 2, 0.78125f, 0, 65.625f, {0, 0, 800, 65}, {0, 535, 800, 600}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        graphics.reset();  // it writes its display mode back
        // Clearing has to come after the old renderer is gone, otherwise the values it writes back
        // on destruction would leak into the next case.
        settings.values.clear();
        set(u"Graphics", u"width", c.width);
        set(u"Graphics", u"height", c.height);
        // With the key missing the logical size follows the width and height settings, as the 640
        // x 480 case expects.
        if (c.baseWidth)
            set(u"Graphics", u"base_width", c.baseWidth);
        if (c.baseHeight)
            set(u"Graphics", u"base_height", c.baseHeight);
        set(u"Graphics", u"fullscreen", c.fullscreen);
        set(u"Graphics", u"widescreen", c.widescreen);
        graphics.reset();
        cGraphics& g = make(c.desktop);
        EXPECT_EQ(g.getWidth(), c.logicalW);
        EXPECT_EQ(g.getHeight(), c.logicalH);
        EXPECT_EQ(g.getResolution().x, int(c.logicalW));
        EXPECT_EQ(g.getDeviceWidth(), c.deviceW);
        EXPECT_EQ(g.getDeviceHeight(), c.deviceH);
        EXPECT_EQ(g.getPresentParams().backBufferWidth, c.deviceW);
        EXPECT_EQ(g.getPresentParams().backBufferHeight, c.deviceH);
        // Compared with the outcome and not with the setting, because a window that does not fit
        // is turned into full screen.
        EXPECT_EQ(g.isFullscreen(), c.fullscreenAfter);
        EXPECT_EQ(g.getPresentParams().windowed, !c.fullscreenAfter);
        // Scaled means that logical and device size differ on either axis. Bars alone are not the
        // criterion: 1152 x 864 over a 1024 x 768 base is scaled without any.
        EXPECT_EQ(g.isScaled(), c.logicalW != c.deviceW || c.logicalH != c.deviceH);
        EXPECT_EQ(g.getLetterboxMode(), c.letterbox);
        EXPECT_FLOAT_EQ(g.getScale(), c.scale);
        EXPECT_FLOAT_EQ(g.getOffset().x, c.offsetX);
        EXPECT_FLOAT_EQ(g.getOffset().y, c.offsetY);
        // Half a device pixel expressed in logical units, so it grows as the picture shrinks: at a
        // scale of 0.625 it is 0.8.
        EXPECT_FLOAT_EQ(g.getHalfPixelOffset(), 0.5f / c.scale);
        // The caller provides room for two rectangles and the return value says how many were
        // filled in, so neither may be read when the count is 0.
        sRDRect bars[2];
        unsigned count = g.getFillerRects(bars);
        EXPECT_EQ(count, c.letterbox ? 2u : 0u);
        if (count == 2) {
            // The rectangles are unpacked into vectors so that a mismatch prints all four edges at
            // once.
            EXPECT_EQ((std::vector<int>{bars[0].x1, bars[0].y1, bars[0].x2, bars[0].y2}),
                      (std::vector<int>{c.bar0.x1, c.bar0.y1, c.bar0.x2, c.bar0.y2}));
            EXPECT_EQ((std::vector<int>{bars[1].x1, bars[1].y1, bars[1].x2, bars[1].y2}),
                      (std::vector<int>{c.bar1.x1, c.bar1.y1, c.bar1.x2, c.bar1.y2}));
        }
        // The letterbox matrix squeezes the longer axis by the ratio of the scales.
        const Matrix4& lb = g.getLetterboxMatrix();
        if (c.letterbox == 1) {
            // For 1024 x 768 on 1920 x 1080 the vertical ratio is 1.40625 and the horizontal one
            // 1.875, so x is squeezed to 0.75 and y stays as it is.
            EXPECT_FLOAT_EQ(lb._11, (float(c.deviceH) / c.logicalH) / (float(c.deviceW) / c.logicalW));
            EXPECT_FLOAT_EQ(lb._22, 1.0f);
        } else if (c.letterbox == 2) {
            EXPECT_FLOAT_EQ(lb._11, 1.0f);
            // For 1024 x 600 in an 800 x 600 device the ratios are 0.78125 across and 1 down, so y
            // is squeezed to 0.78125.
            EXPECT_FLOAT_EQ(lb._22, (float(c.deviceW) / c.logicalW) / (float(c.deviceH) / c.logicalH));
        } else {
            EXPECT_FLOAT_EQ(lb._11, 1.0f);
            EXPECT_FLOAT_EQ(lb._22, 1.0f);
        }
    }
}

TEST_F(GraphicsTest, ColourDepthVSyncAndPresentation)
{
    struct Case
    {
        // Null leaves the key out. The renderer then picks the 32 bit format, the same result as
        // for 24.
        const char16_t* colorbit;
        const char16_t* vsync;
        // Position of the chosen colour depth as getColorIndex reports it: 0 for the 16 bit
        // format, 1 for the 32 bit one.
        unsigned index;
        uint32_t format;
        uint32_t interval;
    } cases[] = {
        {u"16", u"0", 0, PF_R5G6B5, PRESENT_INTERVAL_IMMEDIATE},
        {u"24", u"1", 1, PF_X8R8G8B8, PRESENT_INTERVAL_ONE},
        {nullptr, u"0", 1, PF_X8R8G8B8, PRESENT_INTERVAL_IMMEDIATE},
    };
    for (const Case& c : cases) {
        graphics.reset();
        // The write-back of the renderer just destroyed is dropped here, so each case sees just
        // the keys it sets below.
        settings.values.clear();
        if (c.colorbit)
            set(u"Graphics", u"colorbit", c.colorbit);
        set(u"Graphics", u"v_sync", c.vsync);
        set(u"Graphics", u"fullscreen", u"1");
        graphics.reset();
        cGraphics& g = make();
        EXPECT_EQ(g.getColorIndex(), c.index);
        EXPECT_EQ(g.getPresentParams().backBufferFormat, c.format);
        EXPECT_EQ(g.getPresentParams().presentationInterval, c.interval);
    }
    // Windowed: the desktop's format and the default interval, whatever v_sync says.
    graphics.reset();
    // The fullscreen key written back by the last case disappears here, which is what makes the
    // next renderer a windowed one.
    settings.values.clear();
    set(u"Graphics", u"v_sync", u"1");
    set(u"Graphics", u"colorbit", u"16");
    graphics.reset();
    cGraphics& g = make();
    // The colorbit setting of 16 would give PF_R5G6B5 in full screen. The window ignores it and
    // takes the format of the null desktop.
    EXPECT_EQ(g.getPresentParams().backBufferFormat, uint32_t(PF_X8R8G8B8));
    EXPECT_EQ(g.getPresentParams().presentationInterval, uint32_t(PRESENT_INTERVAL_DEFAULT));
}

TEST_F(GraphicsTest, FrameRateCapComesFromTheSettings)
{
    for (const auto& [text, cap] : {std::pair{u"30", 30u}, std::pair{u"0", 0u}, std::pair{u"", 0u}}) {
        graphics.reset();
        settings.values.clear();
        // A value no case expects, so a cap of 0 afterwards shows that the renderer wrote it and
        // did not just leave the old one alone.
        Platform::setFrameRateCap(99);
        if (*text != 0)
            set(u"Graphics", u"max_fps", text);
        make();
        EXPECT_EQ(Platform::frameRateCap(), cap) << toUTF8(text);
    }
    // The cap belongs to the platform layer and outlives the renderer, so it is put back for the
    // tests that follow.
    Platform::setFrameRateCap(0);
}

TEST_F(GraphicsTest, TwoDProjectionMapsTheLogicalPictureIntoItsLetterbox)
{
    set(u"Graphics", u"width", u"1024");
    set(u"Graphics", u"height", u"768");
    set(u"Graphics", u"fullscreen", u"1");
    // The picture is scaled by 1.40625 to 1440 x 1080 and centred, so 240 device pixels remain on
    // each side.
    cGraphics& g = make({1920, 1080});
    // Logical corners land at the inner edges of the bars in clip space.
    const Matrix4& p = g.get2DProjection();
    // Points are row vectors: the scale sits on the diagonal and the translation in the fourth
    // row. Logical x 0 becomes -1 + 480 / 1920 = -0.75 and x 1024 becomes 0.75.
    auto clipX = [&](float x) { return x * p._11 + p._41; };
    auto clipY = [&](float y) { return y * p._22 + p._42; };
    EXPECT_NEAR(clipX(0.0f), -1.0f + 2.0f * 240.0f / 1920.0f, 1e-5);
    EXPECT_NEAR(clipX(1024.0f), 1.0f - 2.0f * 240.0f / 1920.0f, 1e-5);
    // Clip space y points up while logical y points down, so the top edge maps to 1 and the bottom
    // edge to -1. There are no bars on this axis.
    EXPECT_NEAR(clipY(0.0f), 1.0f, 1e-6);
    EXPECT_NEAR(clipY(768.0f), -1.0f, 1e-6);
    EXPECT_NEAR(p._43, 0.5f, 1e-6);  // z 0 sits in the middle of -1000..1000
    // The shader constants are the transpose.
    EXPECT_FLOAT_EQ(g.get2DViewProjectionT()._14, p._41);
}

TEST_F(GraphicsTest, CanUseWindowedComparesTheLogicalSizeWithTheDesktop)
{
    set(u"Graphics", u"width", u"1024");
    set(u"Graphics", u"height", u"768");
    EXPECT_TRUE(make({1920, 1080}).canUseWindowed());
    graphics.reset();
    set(u"Graphics", u"fullscreen", u"1");
    // A picture exactly as large as the desktop does not count as fitting into a window; 1024 x
    // 768 needs a larger desktop.
    EXPECT_FALSE(make({1024, 768}).canUseWindowed());
}

// ------------------------------------------------------------------ construction
TEST_F(GraphicsTest, ConstructionAndDestructionLogTheirStepsInOrder)
{
    // Has to exist before the renderer is made, or the construction lines would be missed.
    RecordingLogs logs;
    make();
    // Fetched while the renderer lives, because the log line holds the device's address. After the
    // reset it is only printed, not followed.
    void* dev = graphics->getDevice();
    graphics.reset();
    std::vector<std::string> texts;
    for (auto& line : logs.log.lines)
        texts.push_back(line.second);
    char buffer[32];
    // The address is formatted with %p here too, since its spelling depends on the C library.
    std::snprintf(buffer, sizeof(buffer), "%p", window);
    std::string hwndLine = std::string("m_hwnd : ") + buffer;
    std::snprintf(buffer, sizeof(buffer), "%p", dev);
    std::string deviceLine = std::string("Device : ") + buffer;
    // The order is the rule under test: whatever was made from the device is released before the
    // device, the device before Direct3D, and the settings are saved last.
    std::vector<std::string> expected = {
        "  init Direct3D", "  check desktop mode", "  read graphics parameters",
        "  prepare Direct3D presentation parameters", "  read device caps", "  create device", hwndLine, deviceLine,
        "  initializing texture saver", "  initializing graphic resource creator", "  prepare buffers",
        "  init common material", "  init common matrices", "  setup standard render states", "  prepare fade sprite",
        "  release texture saver", "  release graphic resource creator", "  release fade sprite", "  release buffers",
        "  release system font", "  release device", "  release Direct3D", "  save graphics parameters"};
    EXPECT_EQ(texts, expected);
    for (auto& line : logs.log.lines)
        EXPECT_EQ(line.first, LOG_NOTICE);
}

TEST_F(GraphicsTest, DeviceCreationFallsBackToSoftwareAndReportsFailures)
{
    // Hardware vertex processing with a shader-capable adapter.
    make();
    // The flags of the latest creation attempt. Hardware here means that the first attempt was
    // enough.
    EXPECT_EQ(nullSystem->lastCreateFlags, uint32_t(CREATE_HARDWARE_VERTEXPROCESSING));
    graphics.reset();

    // No vertex shaders: software directly.
    make({1920, 1080}, 0xFFFE0000u);
    EXPECT_EQ(nullSystem->lastCreateFlags, uint32_t(CREATE_SOFTWARE_VERTEXPROCESSING));
    graphics.reset();

    // Success without a device: a warning, then software.
    {
        RecordingLogs logs;
        // The renderer takes the system over and deletes it, so it is created with new and not
        // freed here. The raw pointer stays usable for as long as the renderer lives.
        auto* system = new cNullRenderSystem();
        // The creation call reports success once but hands out no device. The second attempt, in
        // software, gets one.
        system->noDeviceTimes = 1;
        graphics = std::make_unique<cGraphics>(window, system);
        EXPECT_EQ(system->lastCreateFlags, uint32_t(CREATE_SOFTWARE_VERTEXPROCESSING));
        bool warned = false;
        for (auto& line : logs.log.lines)
            warned |= line.first == LOG_WARNING &&
                      line.second == "Can't create device with hardware vertex processing. Force software.";
        // The loop above accumulates, so the warning may stand anywhere among the construction
        // lines.
        EXPECT_TRUE(warned);
        graphics.reset();
    }

    // Never a device: the keyed error; a failing call: the call's text.
    auto* none = new cNullRenderSystem();
    // Enough to use up both attempts, hardware and software, so that construction has to give up.
    none->noDeviceTimes = 2;
    // raisedMessage runs the function and returns the text of what it raised, or an empty text
    // when nothing was raised. Only the key is searched for, not the whole message.
    EXPECT_NE(Fixtures::raisedMessage([&] { cGraphics g(window, none); }).find("error_cannot_create_device"),
              std::string::npos);
    auto* failing = new cNullRenderSystem();
    // Here the call itself fails, unlike the case above, where it succeeds without a device. The
    // message then names the flag it was called with.
    failing->createResult = RDERR_NOTAVAILABLE;
    std::string message = Fixtures::raisedMessage([&] { cGraphics g(window, failing); });
    EXPECT_NE(message.find("D3DCREATE_HARDWARE_VERTEXPROCESSING"), std::string::npos) << message;
    // The failed renderer left no registration behind.
    EXPECT_EQ(iGraphics::getInstance(), nullptr);
}

TEST_F(GraphicsTest, AWindowedDesktopBelowSixteenBitsIsRefused)
{
    auto* system = new cNullRenderSystem();
    // Set before the renderer is constructed, because the desktop mode is checked during
    // construction. No fullscreen key is set, so the renderer would be windowed and would have to
    // live with the desktop's depth.
    system->displayMode.bitsPerPixel = 8;
    EXPECT_NE(Fixtures::raisedMessage([&] { cGraphics g(window, system); }).find("error_256_color_mode"),
              std::string::npos);
}

// A render system that says when it is deleted.
struct WatchedSystem : cNullRenderSystem
{
    // The flag is owned by the test and has to outlive the system, whose destructor writes through
    // the pointer.
    explicit WatchedSystem(bool* deleted) : deleted(deleted) {}
    ~WatchedSystem() override { *deleted = true; }
    bool* deleted;
};

TEST_F(GraphicsTest, ASecondRendererIsRefused)
{
    make();
    bool deleted = false;
    // The constructor throws, so no renderer object comes into being whose destructor could free
    // the system. The refusal has to do that itself.
    EXPECT_THROW(cGraphics(window, new WatchedSystem(&deleted)), Debug::Exception);
    // The refused renderer must not have taken over or cleared the registration of the first one.
    EXPECT_EQ(iGraphics::getInstance(), graphics.get());
    EXPECT_TRUE(deleted) << "the refused renderer's system leaked";
}

// ------------------------------------------------------------------ frame and reset
struct CallbackLog
{
    // Names in the order of the calls, so one comparison checks both which stages ran and their
    // sequence.
    std::vector<std::string> events;
};

// Callbacks are plain functions and know only their user pointer. It is cast without a check, so
// these three must be registered with a CallbackLog and nothing else.
void stage0(void* user) { static_cast<CallbackLog*>(user)->events.push_back("stage0"); }
void stage1(void* user) { static_cast<CallbackLog*>(user)->events.push_back("stage1"); }
void stage2(void* user) { static_cast<CallbackLog*>(user)->events.push_back("stage2"); }

TEST_F(GraphicsTest, FirstFrameResetsTheDeviceWithBothCallbackStages)
{
    cGraphics& g = make();
    CallbackLog log;
    g.addFrameCallback(0, &stage0, &log);
    g.addFrameCallback(1, &stage1, &log);
    g.addFrameCallback(2, &stage2, &log);
    // Construction creates the device but leaves it not ready. The first beginFrame carries out
    // the reset that completes it.
    EXPECT_FALSE(g.isDeviceReady());

    g.beginFrame();
    EXPECT_TRUE(g.isDeviceReady());
    EXPECT_TRUE(g.isFrameOpen());
    EXPECT_EQ(device().resetCount(), 1u);
    // Stage 1 runs before the reset, where users let go of their device objects, and stage 2 after
    // it succeeded, where they make them again. Stage 0 belongs to the end of the frame and has
    // not run yet.
    EXPECT_EQ(log.events, (std::vector<std::string>{"stage1", "stage2"}));

    g.endFrame();
    // Only the last entry is compared, since the entries of the two reset stages are still in the
    // log.
    EXPECT_EQ(log.events.back(), "stage0");
    EXPECT_EQ(device().presentCount(), 1u);
    EXPECT_FALSE(g.isFrameOpen());

    // Later frames neither reset nor run stages 1 and 2.
    log.events.clear();
    frame();
    EXPECT_EQ(log.events, (std::vector<std::string>{"stage0"}));
    EXPECT_EQ(device().resetCount(), 1u);
}

TEST_F(GraphicsTest, ALostDeviceSkipsFramesUntilItCanBeReset)
{
    cGraphics& g = make();
    CallbackLog log;
    g.addFrameCallback(1, &stage1, &log);
    g.addFrameCallback(2, &stage2, &log);
    frame();
    log.events.clear();

    // False means the device is lost and cannot be reset yet.
    device().loseDevice(false);
    frame();  // present reports the loss
    EXPECT_FALSE(g.isDeviceReady());

    // Taken after the frame that found the loss, so whatever that frame added to the count does
    // not matter below.
    unsigned presents = device().presentCount();
    frame();  // not resettable yet: no frame at all
    EXPECT_FALSE(g.isFrameOpen());
    EXPECT_EQ(device().presentCount(), presents);
    // Stage 1 is not run while a reset is impossible. Users keep their objects until the reset is
    // really attempted.
    EXPECT_TRUE(log.events.empty());

    device().setResettable(true);
    g.beginFrame();
    EXPECT_TRUE(g.isDeviceReady());
    EXPECT_TRUE(g.isFrameOpen());
    // Once the device can be reset, a single beginFrame both resets it and opens the frame.
    EXPECT_EQ(log.events, (std::vector<std::string>{"stage1", "stage2"}));
    g.endFrame();
    EXPECT_EQ(device().presentCount(), presents + 1);
}

TEST_F(GraphicsTest, AFailedResetRunsOnlyStageOneAndIsRetried)
{
    cGraphics& g = make();
    CallbackLog log;
    g.addFrameCallback(1, &stage1, &log);
    g.addFrameCallback(2, &stage2, &log);
    // Fails one reset, so the retry below succeeds.
    device().failNextReset(1);
    g.beginFrame();
    EXPECT_FALSE(g.isDeviceReady());
    EXPECT_FALSE(g.isFrameOpen());
    // Without a successful reset there is nothing to recreate objects on, so stage 2 stays out and
    // the frame does not open.
    EXPECT_EQ(log.events, (std::vector<std::string>{"stage1"}));

    log.events.clear();
    g.beginFrame();
    EXPECT_TRUE(g.isDeviceReady());
    // Stage 1 runs again for the retry, with no stage 2 in between. A stage 1 callback therefore
    // has to cope with its objects being released already.
    EXPECT_EQ(log.events, (std::vector<std::string>{"stage1", "stage2"}));
    g.endFrame();
}

TEST_F(GraphicsTest, AResetReleasesAndRecreatesEveryDeviceBuffer)
{
    cGraphics& g = make();
    frame();
    auto& dev = device();
    size_t live = dev.liveDefaultPoolObjectCount();
    // Guards the test itself: with no such objects, a successful reset would prove nothing about
    // releasing them.
    EXPECT_GT(live, 0u);
    // Only marks the reset. It is carried out by the next beginFrame, not here.
    g.setResetPending(true);
    EXPECT_TRUE(g.isResetPending());
    frame();
    // The device refuses a reset while default-pool objects live, so a
    // second reset proves they were all released first.
    EXPECT_EQ(dev.resetCount(), 2u);
    EXPECT_FALSE(g.isResetPending());
    // The same number as before: less would mean a buffer was not recreated, more that one was
    // made twice.
    EXPECT_EQ(dev.liveDefaultPoolObjectCount(), live);
}

TEST_F(GraphicsTest, ARequestedResetRereadsTheSettings)
{
    set(u"Graphics", u"width", u"800");
    set(u"Graphics", u"height", u"600");
    cGraphics& g = make();
    frame();
    set(u"Graphics", u"width", u"1024");
    set(u"Graphics", u"height", u"768");
    set(u"Graphics", u"reserve_sprite_count", u"50");
    // Changing the settings alone has no effect on a running renderer. They are read again as part
    // of the reset requested here.
    g.setResetPending(true);
    frame();
    EXPECT_EQ(g.getWidth(), 1024u);
    EXPECT_EQ(g.getDeviceHeight(), 768u);
    EXPECT_EQ(device().getPresentParams().backBufferWidth, 1024u);
    EXPECT_EQ(g.getReservedSpriteCount(), 50u);
}

TEST_F(GraphicsTest, AResizedWindowKeepsItsSizeOnceItHoldsWithTheBasePictureScaledIntoIt)
{
    uint32_t now = 1000;
    // Captured by reference, so advancing now moves the renderer's clock. The test controls the
    // waiting time exactly and never sleeps.
    Platform::setClockSource([&now] { return now; });
    struct RealClockAfter
    {
        // Put back by a destructor so that it also happens when an ASSERT leaves the test early.
        // The object is declared after now and is destroyed first, so the clock never refers to a
        // dead variable.
        ~RealClockAfter() { Platform::setClockSource({}); }
    } realClockAfter;
    set(u"Graphics", u"width", u"1024");
    set(u"Graphics", u"height", u"768");
    set(u"Graphics", u"base_width", u"1024");
    set(u"Graphics", u"base_height", u"768");
    cGraphics& g = make({1920, 1080});
    frame();

    // A drag of the window's edge: the back buffer waits for the size to hold.
    g.windowResized(1366, 768);
    now += 100;
    frame();
    // A new size restarts the wait; 1366 x 768 is dropped without ever reaching the device.
    g.windowResized(1600, 900);
    // One millisecond short of the wait, counted from the last windowResized call.
    now += cGraphics::RESIZE_SETTLE_MS - 1;
    frame();
    EXPECT_EQ(g.getDeviceWidth(), 1024u);
    // The settings do not change either until the size has held.
    EXPECT_EQ(settings.get(u"Graphics", u"width"), u"1024");
    now += 1;
    frame();
    EXPECT_FALSE(g.isFullscreen());
    EXPECT_EQ(device().getPresentParams().backBufferWidth, 1600u);
    EXPECT_EQ(device().getPresentParams().backBufferHeight, 900u);
    EXPECT_TRUE(device().getPresentParams().windowed);
    EXPECT_EQ(g.getWidth(), 1024u);
    EXPECT_EQ(g.getHeight(), 768u);
    // The height decides: 900 / 768 = 1.171875. The picture is then 1200 wide, which leaves (1600
    // - 1200) / 2 = 200 on each side.
    EXPECT_FLOAT_EQ(g.getScale(), 900.0f / 768.0f);
    EXPECT_FLOAT_EQ(g.getOffset().x, 200.0f);
    EXPECT_EQ(settings.get(u"Graphics", u"width"), u"1600");
    EXPECT_EQ(settings.get(u"Graphics", u"height"), u"900");
    // The base picture's centre lies under the window's centre.
    EXPECT_EQ(g.screenToClient(Point2(800, 450)).x, 512);
    // Backwards through the same numbers: (800 - 200) / 1.171875 = 512 across and 450 / 1.171875 =
    // 384 down.
    EXPECT_EQ(g.screenToClient(Point2(800, 450)).y, 384);

    // A window the player makes as large as the desktop stays a window, also
    // through a later reset.
    g.windowResized(1920, 1080);
    now += cGraphics::RESIZE_SETTLE_MS;
    frame();
    // At construction a window as large as the desktop is turned into full screen. One that came
    // from a resize is exempt from that.
    EXPECT_FALSE(g.isFullscreen());
    EXPECT_EQ(g.getDeviceWidth(), 1920u);
    g.setResetPending(true);
    frame();
    EXPECT_FALSE(g.isFullscreen());

    // Full screen covers the desktop: that size is not kept as the window's.
    set(u"Graphics", u"fullscreen", u"1");
    g.setResetPending(true);
    frame();
    // The checks below make sense in full screen only, so the test stops here if the switch did
    // not happen.
    ASSERT_TRUE(g.isFullscreen());
    g.windowResized(1000, 700);
    now += cGraphics::RESIZE_SETTLE_MS;
    frame();
    EXPECT_EQ(g.getDeviceWidth(), 1920u);
    // Still the width of the last window, 1920, and not the 1000 reported while in full screen.
    EXPECT_EQ(settings.get(u"Graphics", u"width"), u"1920");

    // A size given just before the end is written with the settings.
    graphics.reset();  // it writes its display mode back
    set(u"Graphics", u"fullscreen", u"0");
    set(u"Graphics", u"width", u"1024");
    set(u"Graphics", u"height", u"768");
    // No frame runs between the resize and the destruction, so the size is still waiting when the
    // renderer goes and has to be written from there.
    make({1920, 1080}).windowResized(900, 700);
    graphics.reset();
    EXPECT_EQ(settings.get(u"Graphics", u"width"), u"900");
    EXPECT_EQ(settings.get(u"Graphics", u"height"), u"700");
}

void addDuringStage(void* user);
struct Reentrant
{
    // A callback receives nothing but its user pointer, so the renderer it wants to change has to
    // travel along in it.
    cGraphics* g;
    CallbackLog log;
};
void addedLater(void* user) { static_cast<Reentrant*>(user)->log.events.push_back("added"); }
void addDuringStage(void* user)
{
    auto* r = static_cast<Reentrant*>(user);
    r->log.events.push_back("adder");
    // Both calls change the stage that is running at this moment. The new callback gets its first
    // turn in the next frame, and the removal of the running one must not upset the walk through
    // the stage.
    r->g->addFrameCallback(0, &addedLater, r);
    r->g->removeFrameCallback(0, &addDuringStage, r);
}

// Two users of one callback, each removing the other's registration.
struct Rival
{
    // Together with the function, the user pointer identifies a registration. The two rivals share
    // the function and differ only in that pointer.
    cGraphics* g;
    Rival* other;
    int calls;
};
void removeTheRival(void* user)
{
    auto* r = static_cast<Rival*>(user);
    ++r->calls;
    // Removes the other one, which may still be waiting for its turn in the same stage.
    r->g->removeFrameCallback(0, &removeTheRival, r->other);
}

TEST_F(GraphicsTest, AFrameCallbackRemovedEarlierInItsStageIsNotCalled)
{
    cGraphics& g = make();
    // Both live in one array so that their addresses have a known order, which the order of the
    // calls depends on.
    Rival rivals[2] = {{&g, &rivals[1], 0}, {&g, &rivals[0], 0}};
    // Registered in reverse, so the result cannot come from the order of registration.
    g.addFrameCallback(0, &removeTheRival, &rivals[1]);
    g.addFrameCallback(0, &removeTheRival, &rivals[0]);
    frame();
    // Same function: the lower user address runs first.
    EXPECT_EQ(rivals[0].calls, 1);
    // Its registration was still there when the stage began. A renderer working through a plain
    // copy of the list would call it anyway, with a user that may already be gone.
    EXPECT_EQ(rivals[1].calls, 0);
    frame();
    EXPECT_EQ(rivals[0].calls, 2);
    EXPECT_EQ(rivals[1].calls, 0);
}

TEST_F(GraphicsTest, FrameCallbacksMayChangeTheirStageWhileItRuns)
{
    cGraphics& g = make();
    Reentrant r{&g, {}};
    g.addFrameCallback(0, &addDuringStage, &r);
    g.addFrameCallback(0, &addDuringStage, &r);  // held once
    frame();
    // One entry although it was registered twice, and no "added", because that one joined while
    // the stage was running.
    EXPECT_EQ(r.log.events, (std::vector<std::string>{"adder"}));
    frame();
    // The adder removed itself in the first frame, so only the callback it left behind runs.
    EXPECT_EQ(r.log.events, (std::vector<std::string>{"adder", "added"}));

    // Stages outside 0..2 are ignored.
    CallbackLog log;
    g.addFrameCallback(3, &stage0, &log);
    g.addFrameCallback(-1, &stage0, &log);
    g.removeFrameCallback(7, &stage0, &log);
    frame();
    EXPECT_TRUE(log.events.empty());
}

TEST_F(GraphicsTest, OperationsInTheWrongStateDoNothing)
{
    cGraphics& g = make();
    iGraphics::sSprite sprite;
    iGraphics::sSpriteDrawParams params;
    params.sprite = &sprite;

    // Nothing before a frame is open.
    g.begin2D();
    // The draw state is 0 outside any pass, 1 in a 3D pass and 2 in the sprite pass.
    EXPECT_EQ(g.getDrawState(), 0);
    g.endFrame();
    // An endFrame without an open frame must not present.
    EXPECT_EQ(device().presentCount(), 0u);

    g.beginFrame();
    g.drawSprite(params);  // not in the sprite pass
    EXPECT_EQ(g.getFrameStats().vertices, 0u);
    iGraphics::sSceneParams scene;
    g.beginScene(scene);
    EXPECT_EQ(g.getDrawState(), 1);
    g.begin2D();  // inside a 3D pass
    // Passes do not nest: the refused call leaves the 3D pass open, and the endScene below still
    // closes it.
    EXPECT_EQ(g.getDrawState(), 1);
    g.endScene();
    g.begin2D();
    EXPECT_EQ(g.getDrawState(), 2);
    g.beginScene(scene);  // inside the sprite pass
    EXPECT_EQ(g.getDrawState(), 2);
    g.drawSprite(params);
    g.end2D();
    // A second sprite pass would discard the first one's sprites.
    g.begin2D();
    EXPECT_EQ(g.getDrawState(), 0);
    g.drawSprite(params);
    // Three sprites were requested, but only the one inside the open sprite pass counts, with its
    // four vertices.
    EXPECT_EQ(g.getFrameStats().vertices, 4u);
    g.endFrame();
    // The finished frame's counts are read through getLastFrameStats. One sprite of four vertices
    // makes two triangles.
    EXPECT_EQ(g.getLastFrameStats().triangles, 2u);
    EXPECT_EQ(device().presentCount(), 1u);
}

TEST_F(GraphicsTest, EndFrameClosesAPassLeftOpen)
{
    cGraphics& g = make();
    iGraphics::sSprite sprite;
    iGraphics::sSpriteDrawParams params;
    params.sprite = &sprite;
    g.beginFrame();
    g.begin2D();
    g.drawSprite(params);
    // The sprite pass is still open here. endFrame has to close it so that its sprites are drawn
    // and not lost.
    g.endFrame();
    EXPECT_EQ(g.getDrawState(), 0);
    EXPECT_EQ(g.getLastFrameStats().triangles, 2u);
    EXPECT_FALSE(device().draws().empty());
}

TEST_F(GraphicsTest, EndFrameClearsDrawsFadeAndFillersThenPresents)
{
    set(u"Graphics", u"width", u"1024");
    set(u"Graphics", u"height", u"768");
    set(u"Graphics", u"fullscreen", u"1");
    set(u"SideFiller", u"color", u"10,20,30");
    cGraphics& g = make({1920, 1080});
    // 10, 20 and 30 are 0A, 14 and 1E in hexadecimal, with full alpha put in front.
    EXPECT_EQ(g.getFillerColor(), 0xFF0A141Eu);
    // Values outside 0 to 255 are clamped, not refused. 0 is a fully black picture and 255 no fade
    // at all.
    g.setFadeAlpha(300.0f);
    EXPECT_EQ(g.getFadeAlpha(), 255.0f);
    g.setFadeAlpha(-5.0f);
    EXPECT_EQ(g.getFadeAlpha(), 0.0f);
    frame();
    auto& dev = device();
    // Whole target black, fade black over the picture, bars in the filler colour.
    EXPECT_EQ(dev.pixel(960, 540), 0xFF000000u);
    // The picture covers x 240 to 1680, so x 10 lies in the left bar and x 1915 in the right one.
    // The fade must leave both in the filler colour.
    EXPECT_EQ(dev.pixel(10, 540), 0xFF0A141Eu);
    EXPECT_EQ(dev.pixel(1915, 5), 0xFF0A141Eu);
    // One fade strip was drawn with blending on.
    ASSERT_FALSE(dev.draws().empty());
    // A reference into the device's records, valid only until clearRecords below.
    const sRecordedDraw& fade = dev.draws().back();
    EXPECT_EQ(fade.call.type, uint32_t(PT_TRIANGLESTRIP));
    EXPECT_EQ(fade.state.renderStates[RS_ALPHABLENDENABLE], 1u);
    // This state holds the vertex format while no shader is used, which is how the fade is told
    // apart from other draws.
    EXPECT_EQ(fade.state.vertexShader, uint32_t(FVF_XYZ | FVF_DIFFUSE));

    // No fade at 255: nothing drawn after an empty sprite pass.
    g.setFadeAlpha(255.0f);
    dev.clearRecords();
    frame();
    EXPECT_TRUE(dev.draws().empty());
}

TEST_F(GraphicsTest, TheFadeDrawsWithoutTheSecondTextureOfTheLastBatch)
{
    cGraphics& g = make();
    std::vector<unsigned char> pixels(4 * 4 * 4, 0xFF);
    // The buffer only points at the pixels, so the vector has to stay alive while the textures are
    // made from it.
    sImageBuffer image{sImageBuffer::IF_A8R8G8B8, 4, 4, unsigned(pixels.size()), pixels.data()};
    cTexture first(0, u"first", &image), second(0, u"second", &image);
    iGraphics::sSprite sprite;
    iGraphics::sSpriteDrawParams p;
    p.sprite = &sprite;
    p.textures[0] = &first;
    p.textures[1] = &second;
    // Makes the end of the frame draw the fade right after the sprite batch.
    g.setFadeAlpha(0.0f);
    g.beginFrame();
    // Cleared after beginFrame, so the first record is the sprite batch.
    device().clearRecords();
    g.begin2D();
    g.drawSprite(p);
    g.end2D();
    g.endFrame();
    const auto& draws = device().draws();
    ASSERT_GE(draws.size(), 2u);
    // Checks the starting point: the second stage really was switched on by the batch. Otherwise
    // finding it off in the fade would prove nothing.
    ASSERT_EQ(draws[0].state.stageStates[1][TSS_COLOROP], uint32_t(TOP_MODULATE));
    const sRecordedDraw& fade = draws.back();
    ASSERT_EQ(fade.state.vertexShader, uint32_t(FVF_XYZ | FVF_DIFFUSE));
    // A stage left on would blend the batch's second texture into the black. Both texture slots
    // have to be empty as well, as checked below.
    EXPECT_EQ(fade.state.stageStates[1][TSS_COLOROP], uint32_t(TOP_DISABLE));
    EXPECT_EQ(fade.state.textures[0], nullptr);
    EXPECT_EQ(fade.state.textures[1], nullptr);
}

// A control keeps the texture it fetched: one whose owner released it while
// it is still shown would draw from freed memory. Headless, the request
// itself fails and names the texture, in 2D and in a 3D pass; a live one
// at the same place draws.
TEST_F(GraphicsTest, DrawingWithAReleasedTextureRaisesAndNamesIt)
{
    cGraphics& g = make();
    std::vector<unsigned char> pixels(4 * 4 * 4, 0xFF);
    sImageBuffer image{sImageBuffer::IF_A8R8G8B8, 4, 4, unsigned(pixels.size()), pixels.data()};
    auto live = std::make_unique<cTexture>(0, u"Game/live.png", &image);
    auto gone = std::make_unique<cTexture>(0, u"Game/Hud/gone.png", &image);
    // The pointer is kept from before the release, the way a control would still hold it. The
    // second texture stays alive for comparison.
    iTexture* released = gone.get();
    gone.reset();

    iGraphics::sSprite sprite;
    iGraphics::sSpriteDrawParams p;
    p.sprite = &sprite;
    p.textures[0] = live.get();
    g.beginFrame();
    g.begin2D();
    // An empty text means that nothing was raised, so the sprite and its first texture are fine
    // and the error below comes from the second one alone.
    EXPECT_EQ(Fixtures::raisedMessage([&] { g.drawSprite(p); }), "");
    p.textures[1] = released;
    EXPECT_NE(Fixtures::raisedMessage([&] { g.drawSprite(p); }).find("released texture: Game/Hud/gone.png"),
              std::string::npos);
    g.end2D();

    iGraphics::sSceneParams scene;
    g.beginScene(scene);
    iGraphics::sEntityDrawParams e;
    // The 3D request goes through a different function and has to make the same check on its own
    // textures.
    e.textures[0] = released;
    EXPECT_NE(Fixtures::raisedMessage([&] { g.drawSprite3D(&sprite, e); }).find("Game/Hud/gone.png"), std::string::npos);
    EXPECT_EQ(g.getBlendedCount(0), 0u) << "the request is not queued";
    g.endScene();
    g.endFrame();
}

// ------------------------------------------------------------------ coordinates
TEST_F(GraphicsTest, CursorPointsConvertWheneverThePictureIsScaled)
{
    struct Case
    {
        const char* name;
        Desktop desktop;
        const char16_t *width, *height, *base, *fullscreen;
        // Full screen: (944 - 240) / 1.40625 = 500.6, cut to 500, and 540 / 1.40625 = 384. Scaled
        // down window: the logical size is 1024 x 600, so 400 / 0.78125 = 512 and (165 - 65.625) /
        // 0.78125 = 127.2, cut to 127.
        Point2 screen, logical;
    } cases[] = {
        {"unscaled window: unchanged", {1920, 1080}, u"800", u"600", u"800", u"0", {123, 456}, {123, 456}},
        {"full screen with bars left and right", {1920, 1080}, u"1024", u"768", u"1024", u"1", {944, 540},
         {500, 384}},
        {"windowed but scaled down", {1920, 1080}, u"800", u"600", u"1024", u"0", {400, 165}, {512, 127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graphics.reset();
        settings.values.clear();
        set(u"Graphics", u"width", c.width);
        set(u"Graphics", u"height", c.height);
        set(u"Graphics", u"base_width", c.base);
        set(u"Graphics", u"fullscreen", c.fullscreen);
        graphics.reset();
        cGraphics& g = make(c.desktop);
        Point2 logical = g.screenToClient(c.screen);
        EXPECT_EQ(logical.x, c.logical.x);
        EXPECT_EQ(logical.y, c.logical.y);
        // And back, to within the truncation.
        Point2 back = g.clientToScreen(Vector2(float(logical.x), float(logical.y)));
        // The fraction cut off on the way in is missing on the way back: 500 * 1.40625 + 240 =
        // 943.1 instead of 944. At a larger scale one lost unit covers more pixels.
        EXPECT_NEAR(back.x, c.screen.x, 2);
        EXPECT_NEAR(back.y, c.screen.y, 2);
    }
}

TEST_F(GraphicsTest, ScreenToClientWithoutAWindowRaises)
{
    auto* system = new cNullRenderSystem();
    // Construction works without a window. Only the conversion needs one and raises.
    cGraphics g(nullptr, system);
    EXPECT_NE(Fixtures::raisedMessage([&] { g.screenToClient(Point2(1, 1)); }).find("error_screen_to_client"),
              std::string::npos);
}

// ------------------------------------------------------------------ settings
TEST_F(GraphicsTest, DestructionWritesBackOnlyTheDisplayModeAndTheDebugSwitches)
{
    set(u"Graphics", u"width", u"1024");
    set(u"Graphics", u"height", u"768");
    cGraphics& g = make({1024, 768});  // does not fit: full screen
    // Takes effect at once even without debug features, but in that case it is not written back,
    // as the last check of this half shows.
    g.setWireframe(5);
    EXPECT_EQ(g.getWireframe(), 5);
    graphics.reset();
    EXPECT_EQ(settings.get(u"Graphics", u"fullscreen"), u"1");
    EXPECT_EQ(settings.get(u"Graphics", u"widescreen"), u"0");
    EXPECT_EQ(settings.get(u"Graphics", u"width"), u"1024");  // untouched
    // The store keys its values as section/name. The count is checked because get could not tell a
    // missing key from an empty one.
    EXPECT_EQ(settings.values.count(u"Debug/wireframe"), 0u);

    set(u"Debug", u"enable_debug_features", u"1");
    set(u"Debug", u"show_fps", u"1");
    set(u"Debug", u"wireframe", u"2");
    cGraphics& h = make();
    EXPECT_EQ(h.getWireframe(), 2);
    h.setWireframe(1);
    graphics.reset();
    // The value at the end of the renderer's life, not the 2 it was started with.
    EXPECT_EQ(settings.get(u"Debug", u"wireframe"), u"1");
    EXPECT_EQ(settings.get(u"Debug", u"show_fps"), u"1");
    // With debug features on, switches that were never set are written too, with their default.
    EXPECT_EQ(settings.get(u"Debug", u"show_triangles"), u"0");
    EXPECT_EQ(settings.get(u"Debug", u"show_sys_primitives"), u"0");
}

TEST_F(GraphicsTest, DebugKeysAreReadOnlyWithDebugFeatures)
{
    set(u"Debug", u"wireframe", u"2");
    set(u"Graphics", u"sys_font_color", u"255,0,0,255");
    // The key is present but enable_debug_features is not, so it is ignored.
    EXPECT_EQ(make().getWireframe(), 0);
    graphics.reset();
    set(u"Debug", u"enable_debug_features", u"1");
    EXPECT_EQ(make().getWireframe(), 2);
}
} // namespace

TEST_F(GraphicsTest, ASpriteDriftingWithinAPixelLeavesThePictureAsItIsUntilItCrossesOne)
{
    cGraphics& g = make();
    // Lets the renderer rely on the last picture still being there, so it may draw only what
    // changed or nothing at all.
    device().setKeepsPictures(true);
    iGraphics::sSprite backdrop, cloud;
    auto quad = [](iGraphics::sSprite& s, float x, float y, float w, float h) {
        // Corners run top left, top right, bottom left, bottom right, the order of a two-triangle
        // strip.
        s.corners[0] = {x, y, 0xFFFFFFFFu};
        s.corners[1] = {x + w, y, 0xFFFFFFFFu};
        s.corners[2] = {x, y + h, 0xFFFFFFFFu};
        s.corners[3] = {x + w, y + h, 0xFFFFFFFFu};
    };
    quad(backdrop, 0, 0, 800, 600);
    auto frameWith = [&](float cloudX, unsigned long flags) {
        quad(cloud, cloudX, 40, 60, 20);
        g.beginFrame();
        g.begin2D();
        for (iGraphics::sSprite* s : {&backdrop, &cloud}) {
            iGraphics::sSpriteDrawParams p;
            p.sprite = s;
            p.flags = s == &cloud ? flags | iGraphics::RF_ADDITIVE : 0ul;  // a batch of its own
            g.drawSprite(p);
        }
        g.end2D();
        // Cleared just before endFrame, because a kept picture is compared and drawn there. What
        // is recorded afterwards is that frame's real drawing.
        device().clearRecords();
        g.endFrame();
    };
    for (int i = 0; i < 4; ++i)
        frameWith(200.1f, 0);
    // A tenth of a pixel a frame: the picture changes once, where the
    // sprite's edges pass a pixel's centre.
    size_t redrawn = 0;
    // The cloud goes from 200.2 to 201.2, exactly one pixel in all, so its edges pass one pixel
    // centre each. Its width is a whole 60, so both do so in the same frame.
    for (int i = 2; i <= 12; ++i) {
        frameWith(200.0f + 0.1f * float(i), 0);
        redrawn += device().draws().empty() ? 0 : 1;
    }
    EXPECT_EQ(redrawn, 1u);
    // Filtered, every fraction of a pixel shows.
    frameWith(201.3f, iGraphics::RF_USE_FILTERING);
    // The frame before also switched filtering on, which is a change by itself. Only from 201.3 to
    // 201.4 is the position all that differs.
    frameWith(201.4f, iGraphics::RF_USE_FILTERING);
    EXPECT_FALSE(device().draws().empty());
}

TEST_F(GraphicsTest, OnADeviceThatKeepsItsPictureOnlyChangesAreDrawnAndAStillFrameIsNotPresented)
{
    cGraphics& g = make();
    device().setKeepsPictures(true);
    iGraphics::sSprite backdrop, mover;
    auto quad = [](iGraphics::sSprite& s, float x, float y, float size) {
        s.corners[0] = {x, y, 0xFFFFFFFFu};
        s.corners[1] = {x + size, y, 0xFFFFFFFFu};
        s.corners[2] = {x, y + size, 0xFFFFFFFFu};
        s.corners[3] = {x + size, y + size, 0xFFFFFFFFu};
    };
    quad(backdrop, 0, 0, 600);
    auto frameWith = [&](float moverX) {
        quad(mover, moverX, 300, 20);
        g.beginFrame();
        g.begin2D();
        for (iGraphics::sSprite* s : {&backdrop, &mover}) {
            iGraphics::sSpriteDrawParams p;
            p.sprite = s;
            // Additive blending keeps the mover out of the backdrop's batch, so the two can be
            // counted as separate draws.
            p.flags = s == &mover ? static_cast<unsigned long>(iGraphics::RF_ADDITIVE) : 0ul;  // a batch of its own
            g.drawSprite(p);
        }
        g.end2D();
        device().clearRecords();
        g.endFrame();
    };
    // Counts the draws made under a clip rectangle. Equal to all draws means a partial redraw, 0
    // means a whole frame.
    auto clippedDraws = [&] {
        size_t n = 0;
        for (const sRecordedDraw& d : device().draws())
            n += d.state.clipped ? 1 : 0;
        return n;
    };
    // Until a picture has been presented and a pass kept, frames are whole.
    for (int i = 0; i < 4; ++i)
        frameWith(500);
    const unsigned presents = device().presentCount();
    // The first frames still have to build up the picture. Of the four equal ones, one has already
    // been recognised as unchanged.
    EXPECT_EQ(device().unchangedPresentCount(), 1u);

    frameWith(500);
    EXPECT_EQ(device().unchangedPresentCount(), 2u) << "nothing changed";
    // An unchanged frame is counted separately and does not raise the normal present count.
    EXPECT_EQ(device().presentCount(), presents);
    EXPECT_TRUE(device().draws().empty());

    frameWith(520);
    EXPECT_EQ(device().presentCount(), presents + 1);
    // The old place, x 500 to 520, and the new one, 520 to 540, touch and are covered by one
    // rectangle. The second call takes the clipping off again.
    EXPECT_EQ(device().countCalls("setClipRect"), 2u) << "one rectangle, then none";
    EXPECT_EQ(clippedDraws(), device().draws().size());
    EXPECT_EQ(device().draws().size(), 2u) << "the backdrop under the mover and the mover";

    // The fade covers everything: that frame and the one after are whole.
    g.setFadeAlpha(128.0f);
    frameWith(520);
    EXPECT_EQ(clippedDraws(), 0u);
    g.setFadeAlpha(255.0f);
    // Lifting the fade changes every pixel again, although no sprite has moved.
    frameWith(520);
    EXPECT_EQ(clippedDraws(), 0u);
    EXPECT_GE(device().draws().size(), 2u);
    frameWith(520);
    // The sprites stand still and the fade is off, so the renderer is back to drawing nothing.
    EXPECT_TRUE(device().draws().empty());

    // A texture made or changed may be one the picture shows.
    iRDTexture* texture = nullptr;
    ASSERT_EQ(device().createTexture(4, 4, 1, 0, PF_A8R8G8B8, POOL_MANAGED, &texture), RD_OK);
    // The sprites are the same as before. The new texture alone makes the renderer give up the
    // kept picture and draw the whole frame without clipping.
    frameWith(520);
    EXPECT_GE(device().draws().size(), 2u);
    EXPECT_EQ(clippedDraws(), 0u);
    // The test owns this texture and has to release it while the device still exists.
    texture->release();
}
