// Screenshots on the null device: the requested frame is kept instead of
// presented, the capture is the logical picture from the back buffer's top
// left as opaque A8R8G8B8, and an unscaled request draws one logical pixel
// per device pixel without side fillers.

#include "support/NullRenderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Capture
{
    cGraphics* graphics = nullptr;
    sImageBuffer image;  // data points into pixels
    std::vector<unsigned char> pixels;
    float halfPixel = 0.0f;
    int calls = 0;
};

// A stage-0 callback: the one place where the requested frame's picture can
// be taken.
void takeScreenshot(void* user)
{
    auto* capture = static_cast<Capture*>(user);
    ++capture->calls;
    const sImageBuffer& shot = capture->graphics->getScreenshot();
    capture->image = shot;
    capture->pixels.assign(shot.data, shot.data + shot.size);
    capture->image.data = capture->pixels.data();
    capture->halfPixel = capture->graphics->getHalfPixelOffset();
}

// B, G, R, A of a pixel.
uint32_t pixelAt(const sImageBuffer& image, unsigned x, unsigned y)
{
    const unsigned char* p = image.data + (static_cast<size_t>(y) * image.width + x) * 4;
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

class ScreenshotTest : public NullRendererTest
{
protected:
    void letterboxed()
    {
        // 1024 x 768 on a 16:9 desktop: bars of 240 device pixels left and right.
        set(u"Graphics", u"width", u"1024");
        set(u"Graphics", u"height", u"768");
        set(u"Graphics", u"fullscreen", u"1");
        set(u"SideFiller", u"color", u"10,20,30");
        make(1920, 1080);
    }
    void frame()
    {
        graphics->beginFrame();
        graphics->begin2D();
        graphics->end2D();
        graphics->endFrame();
    }
};
} // namespace

TEST_F(ScreenshotTest, TheRequestedFrameIsCapturedAtTheLogicalSizeAndNotPresented)
{
    letterboxed();
    Capture capture;
    capture.graphics = graphics.get();
    graphics->addFrameCallback(0, takeScreenshot, &capture);
    frame();  // the first frame resets the device
    unsigned presents = device().presentCount();

    graphics->requestScreenshot();
    frame();
    EXPECT_EQ(device().presentCount(), presents);
    ASSERT_EQ(capture.image.width, 1024u);
    ASSERT_EQ(capture.image.height, 768u);
    EXPECT_EQ(capture.image.format, int(sImageBuffer::IF_A8R8G8B8));
    EXPECT_EQ(capture.image.size, 1024u * 768u * 4u);
    // The device's top-left 1024 x 768: the left bar, then the black picture.
    EXPECT_EQ(pixelAt(capture.image, 0, 0), 0xFF0A141Eu);
    EXPECT_EQ(pixelAt(capture.image, 239, 767), 0xFF0A141Eu);
    EXPECT_EQ(pixelAt(capture.image, 240, 0), 0xFF000000u);
    EXPECT_EQ(pixelAt(capture.image, 1023, 767), 0xFF000000u);

    // The next frame is presented again.
    frame();
    EXPECT_EQ(device().presentCount(), presents + 1);
}

TEST_F(ScreenshotTest, AnUnscaledFrameUsesWholePixelsAndLeavesTheBarsOut)
{
    letterboxed();
    ASSERT_TRUE(graphics->isScaled());
    const float scaledHalf = 0.5f / graphics->getScale();
    Capture capture;
    capture.graphics = graphics.get();
    graphics->addFrameCallback(0, takeScreenshot, &capture);
    frame();

    graphics->requestScreenshotUnscaled();
    EXPECT_EQ(graphics->getHalfPixelOffset(), 0.5f);
    device().clearRecords();
    frame();
    EXPECT_EQ(capture.halfPixel, 0.5f);
    EXPECT_EQ(pixelAt(capture.image, 0, 0), 0xFF000000u);
    EXPECT_EQ(device().countCalls("clear"), 1u);  // only the whole target
    // Back to the scaled picture afterwards.
    EXPECT_FLOAT_EQ(graphics->getHalfPixelOffset(), scaledHalf);
    frame();
    EXPECT_EQ(pixelAt(capture.image, 0, 0), 0xFF0A141Eu);
}

TEST_F(ScreenshotTest, APictureLargerThanTheBackBufferGivesWhatTheBufferHolds)
{
    // Windowed 800 x 600 with a base width of 1024: the logical picture is
    // wider than the device and scaled down into it.
    set(u"Graphics", u"width", u"800");
    set(u"Graphics", u"height", u"600");
    set(u"Graphics", u"base_width", u"1024");
    set(u"Graphics", u"base_height", u"600");
    make(1920, 1080);
    ASSERT_EQ(graphics->getWidth(), 1024u);
    ASSERT_EQ(graphics->getDeviceWidth(), 800u);
    frame();
    const sImageBuffer& shot = graphics->getScreenshot();
    EXPECT_EQ(shot.width, 800u);
    EXPECT_EQ(shot.height, 600u);
    EXPECT_EQ(shot.size, 800u * 600u * 4u);
}

TEST_F(ScreenshotTest, OutsideTheCallbackTheCaptureIsWhateverTheTargetHolds)
{
    make();
    frame();
    // The back buffer changes after the frame; a capture asked for now sees it.
    sRDRect corner{0, 0, 2, 2};
    device().clear(1, &corner, CLEAR_TARGET, 0xFF336699u, 1.0f, 0);
    const sImageBuffer& shot = graphics->getScreenshot();
    ASSERT_NE(shot.data, nullptr);
    EXPECT_EQ(pixelAt(shot, 1, 1), 0xFF336699u);
    EXPECT_EQ(pixelAt(shot, 2, 2), 0xFF000000u);
    // Asked again before the next frame: the same capture.
    device().clear(1, &corner, CLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
    EXPECT_EQ(pixelAt(graphics->getScreenshot(), 1, 1), 0xFF336699u);
    // The frame's end frees it: the next request captures afresh.
    frame();
    EXPECT_EQ(pixelAt(graphics->getScreenshot(), 1, 1), 0xFF000000u);
    // The capture lets go of the render target: the device can still be reset.
    graphics->setResetPending(true);
    frame();
    EXPECT_TRUE(graphics->isDeviceReady());
}
