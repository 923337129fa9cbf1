/*
 * Checks how the splash pictures in the branding folder are found by number, shown one after
 * another with fades, cut short by a click and finished. Files, settings and time come from the
 * stage, so each test lays out its pictures and logo.ini first and only then calls start(), which
 * builds the loop from what is there. After that, step() moves the clock and the tests read each
 * picture's state and alpha. The expected times count from the second step, since the first is
 * spent leaving START.
 */
#include "shell/LogoLoop.h"

#include "core/LogManager.h"
#include "render/ImageDecoder.h"
#include "render/Texture.h"
#include "render/TextureSaver.h"
#include "support/ShellStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Encodes an 8 by 6 picture of a single grey. A flat picture loses next to nothing in JPEG, so a
// test can recognise it by its grey after decoding.
std::vector<uint8_t> picture(bool jpeg, uint8_t grey = 200)
{
    sRGBImage image;
    image.width = 8;
    image.height = 6;
    image.rgb.assign(8 * 6 * 3, grey);
    std::vector<uint8_t> bytes;
    if (jpeg)
        cTextureSaver::encodeJPEG(image, bytes);
    else
        cTextureSaver::encodePNG(image, bytes);
    return bytes;
}

class LogoTest : public Fixtures::ShellStage
{
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        // Every test starts with one second of fade-in, one second of hold and half a second of
        // fade-out, unless it calls config() again.
        config(u"LogoSpeedAppear = 1\r\nLogoSpeedDisappear = 0.5\r\n", u"sleep_sec = 1\r\n");
    }
    void TearDown() override
    {
        // The loop has to go while the stage it was built on is still up; as a member it would
        // otherwise outlive the stage's TearDown.
        loop.reset();
        ShellStage::TearDown();
    }
    // Writes the whole of logo.ini, so keys from an earlier call that are not repeated are gone.
    // The reload lets a test replace the settings that SetUp has already put in place.
    void config(const std::u16string& common, const std::u16string& pictureKeys)
    {
        addIni(u"Config/logo.ini", u"[COMMON]\r\n" + common + u"[PICTURE]\r\n" + pictureKeys);
        resources->reload(u"Config/logo.ini");
    }
    // A splash file, loaded as the loader would have when it decodes.
    void splash(const WString& path, const std::vector<uint8_t>& bytes)
    {
        files.put(path, bytes);
        resources->load(path, 0);
    }
    void start()
    {
        loop = std::make_unique<cLogoLoop>(nullptr);
    }
    // at() throws when there are fewer pictures than the test expects, so the test fails there
    // instead of reading past the end.
    cLogo* logo(size_t i) { return loop->getLogos().at(i); }

    std::unique_ptr<cLogoLoop> loop;
};

TEST_F(LogoTest, SplashNumberingTakesPngThenJpegAndSkipsUndecodableOnesWithAWarning)
{
    splash(u"branding/splash1.png", picture(false));
    splash(u"branding/splash2.jpg", picture(true));
    // The name and the PNG signature are right but the rest is not a picture, so only an attempt
    // to decode it can tell. It is put without being loaded, as a loader would skip it.
    files.put(u"branding/splash3.png", std::string("\x89PNG\r\n\x1a\n broken"));
    splash(u"branding/splash4.png", picture(false));
    files.put(u"branding/splash4.jpg", picture(true)); // the PNG of a number wins
    files.put(u"branding/splash6.png", picture(false)); // after the gap at 5: never reached
    files.put(u"branding/notes.txt", std::string("not a picture"));

    std::list<WString> resourceSet;
    cLogoLoop::collectResources(resourceSet);
    resourceSet.sort();
    // MemoryFileManager lists every file under the folder; the broken splash stays out.
    EXPECT_EQ(std::count(resourceSet.begin(), resourceSet.end(), WString(u"branding/splash3.png")), 0);
    EXPECT_EQ(std::count(resourceSet.begin(), resourceSet.end(), WString(u"branding/notes.txt")), 1);
    EXPECT_EQ(std::count(resourceSet.begin(), resourceSet.end(), WString(u"branding/splash2.jpg")), 1);

    start();
    // Pictures 1, 2 and 4 remain: 3 does not decode, and the missing 5 ends the numbering before
    // 6. A broken number is skipped, while an absent one stops the search.
    ASSERT_EQ(loop->getLogos().size(), 3u);
    EXPECT_EQ(logo(0)->getTextureName(0), WString(u"branding/splash1.png"));
    EXPECT_EQ(logo(1)->getTextureName(0), WString(u"branding/splash2.jpg"));
    EXPECT_EQ(logo(2)->getTextureName(0), WString(u"branding/splash4.png"));
    int warnings = 0;
    for (const auto& [level, text] : logs.log.lines)
        if (level == LOG_WARNING && text.find("branding/splash3.png") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1); // probed once for both uses
}

TEST_F(LogoTest, EachPictureFadesInHoldsAndFadesOutThenTheNextStarts)
{
    splash(u"branding/splash1.png", picture(false));
    splash(u"branding/splash2.png", picture(false));
    start();
    EXPECT_EQ(logo(0)->getState(), cLogo::START);
    step(0.25f); // START: alpha 0, shown
    EXPECT_EQ(logo(0)->getState(), cLogo::FADE_IN);
    EXPECT_TRUE(logo(0)->isVisible());
    step(0.25f);
    // The step that left START does not count towards the fade, so only 0.25 s of the one second
    // has passed.
    EXPECT_FLOAT_EQ(logo(0)->getAlpha(), 0.25f);
    // Fade-in of 1 s, hold of 1 s, fade-out of 0.5 s, then done.
    ASSERT_TRUE(stepUntil(0.25f, 40, [&] { return logo(0)->getState() == cLogo::DONE; }));
    EXPECT_FALSE(logo(0)->isVisible());
    // Started in the frame that finished the first; it runs from the next.
    EXPECT_EQ(loop->getCurrent(), 1u);
    EXPECT_EQ(logo(1)->getState(), cLogo::START);
    EXPECT_FALSE(logo(1)->isVisible());
    step(0.25f);
    EXPECT_EQ(logo(1)->getState(), cLogo::FADE_IN);
    ASSERT_TRUE(stepUntil(0.25f, 40, [&] { return logo(1)->getState() == cLogo::DONE; }));
    EXPECT_FALSE(loop->isFinished());
    step(0.25f); // moves past the last picture
    step(0.25f);
    EXPECT_TRUE(loop->isFinished());
    EXPECT_EQ(loop->getExitCode(), 0);
}

TEST_F(LogoTest, AClickCutsABreakablePictureShortFromItsCurrentAlpha)
{
    splash(u"branding/splash1.png", picture(false));
    start();
    step(0.1f);
    step(0.5f);
    ASSERT_EQ(logo(0)->getState(), cLogo::FADE_IN);
    ASSERT_FLOAT_EQ(logo(0)->getAlpha(), 0.5f);
    // With both ticks at zero the frame of the click passes no time, so the fade-out starts from
    // exactly the 0.5 reached above.
    time.tickGame = time.tickMenu = 0.0f;
    releaseFrame(10, 10);
    EXPECT_EQ(logo(0)->getState(), cLogo::FADE_OUT);
    // The click replaces the configured fade-out of 0.5 s with a quicker one.
    EXPECT_FLOAT_EQ(logo(0)->getDisappearTime(), 0.1f);
    step(0.025f);
    // The alpha falls at the rate of a full fade from where it stood: 0.5 - 0.025 / 0.1 = 0.25.
    // Scaling the fade to the starting alpha would give 0.375 instead.
    EXPECT_FLOAT_EQ(logo(0)->getAlpha(), 0.25f);
}

TEST_F(LogoTest, UnbreakablePicturesIgnoreClicksAndKeys)
{
    // The fade-out key is left out because this test never gets that far; breakable belongs to the
    // picture's own section.
    config(u"LogoSpeedAppear = 1\r\n", u"breakable = 0\r\n");
    splash(u"branding/splash1.png", picture(false));
    start();
    step(0.1f);
    step(0.5f);
    releaseFrame(10, 10);
    EXPECT_EQ(logo(0)->getState(), cLogo::FADE_IN);
}

TEST_F(LogoTest, ZeroFadeTimesShowAndHideAtOnce)
{
    config(u"LogoSpeedAppear = 0\r\nLogoSpeedDisappear = -1\r\n", u"sleep_sec = 0\r\n");
    splash(u"branding/splash1.png", picture(false));
    start();
    step(0.01f); // START
    step(0.01f);
    // A fade-in time of zero must give full alpha in the first step of the fade, not a division by
    // zero.
    EXPECT_FLOAT_EQ(logo(0)->getAlpha(), 1.0f);
    // A negative fade time never leaves the picture stuck.
    EXPECT_TRUE(stepUntil(0.01f, 10, [&] { return logo(0)->getState() == cLogo::DONE; }));
}

TEST_F(LogoTest, NoPicturesOrShowLogoOffFinishAtTheFirstUpdate)
{
    start();
    EXPECT_TRUE(loop->getLogos().empty());
    step(0.01f);
    EXPECT_TRUE(loop->isFinished());

    loop.reset();
    splash(u"branding/splash1.png", picture(false));
    // The setting has to be in place before both calls below, as collecting the files and building
    // the loop each depend on it.
    settings.set(u"Game", u"show_logo", u"0");
    // Nothing of the logos is drawn, so the phase loads none of them.
    std::list<WString> resourceSet;
    cLogoLoop::collectResources(resourceSet);
    EXPECT_TRUE(resourceSet.empty());
    start();
    // The picture is still listed but never started: it stays IDLE and hidden, and the loop
    // finishes as if there were none.
    EXPECT_EQ(loop->getLogos().size(), 1u);
    EXPECT_EQ(logo(0)->getState(), cLogo::IDLE);
    step(0.01f);
    EXPECT_TRUE(loop->isFinished());
    EXPECT_FALSE(logo(0)->isVisible());
}
TEST_F(LogoTest, EachSplashIsDecodedOnceFromTheProbeToItsTexture)
{
    // Contents of their own: a verdict remembered from another test would
    // hide the probe's decoding.
    files.put(u"branding/splash1.png", picture(false, 17));
    files.put(u"branding/splash2.jpg", picture(true, 23));
    // The counter runs on across tests, so only the difference from here on means anything.
    const uint64_t before = ImageDecoder::decodedPictures();

    std::list<WString> resourceSet;
    cLogoLoop::collectResources(resourceSet);
    for (const WString& path : resourceSet)
        resources->load(path, 0);  // as the phase's loader does
    start();
    ASSERT_EQ(loop->getLogos().size(), 2u);
    for (const WString& path : {WString(u"branding/splash1.png"), WString(u"branding/splash2.jpg")}) {
        auto* texture = dynamic_cast<cTexture*>(resources->getTexture(path));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getSize(), Point2(8, 6)) << toUTF8(path);
        // Its pixels, as the first draw needs them.
        sLockedRect locked;
        ASSERT_EQ(texture->getDeviceTexture()->lockRect(0, locked, nullptr, LOCK_READONLY), RD_OK);
        const int grey = path.find(u".jpg") != WString::npos ? 23 : 17;
        // One byte is enough since the picture is a flat grey, whatever the order of the channels.
        // The tolerance of 2 allows for JPEG's rounding.
        EXPECT_NEAR(static_cast<const uint8_t*>(locked.bits)[0], grey, 2) << toUTF8(path);
        texture->getDeviceTexture()->unlockRect(0);
    }
    // Counted after the pixels were read, so a second decoding put off until the first use would
    // show up here as well. One for each file is the limit across probing, loading and drawing.
    EXPECT_EQ(ImageDecoder::decodedPictures() - before, 2u);
}
} // namespace
