/*
 * Steps a resource loader frame by frame through its runs and checks its states, its per-frame
 * budgets and the loading screen that belongs to it. The fixture puts textures and a configuration
 * file in place before it builds the loader, because the screen takes its pictures and layout from
 * them. A run starts with queue(), goes on by itself until WAIT, and loads once the test has set
 * LOADING and cleared the start request, as startLoading() does.
 */
#include "shell/LoadVisualizer.h"
#include "shell/ResourceLoader.h"

#include "core/Utils.h"
#include "support/ShellStage.h"
#include "ui/Picture.h"

#include "core/UIni.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class LoaderTest : public Fixtures::ShellStage
{
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        // side3 exists as a texture and has its own section, so when the screen leaves it out the
        // gap at 2 is the cause and not a missing picture.
        for (const char16_t* t : {u"l/back.png", u"l/sign.png", u"l/bar.png", u"l/side1.png", u"l/side3.png"})
            addTexture(t, 16, 16);
        addIni(u"Config/Common/loader.ini", u"[COMMON]\r\n"
                                            u"texture_background = l/back.png\r\n"
                                            u"texture_loading = l/sign.png\r\n"
                                            u"texture_progress = l/bar.png\r\n"
                                            u"position_progress = 0, 40\r\n"
                                            u"rect_progress = 0, 0, 200, 16\r\n"
                                            u"size_progress = 200, 16\r\n"
                                            u"[SIDE_PIC_1]\r\npicture = l/side1.png\r\nalign_hor = LEFT\r\n"
                                            u"[SIDE_PIC_3]\r\npicture = l/side3.png\r\n");
        loader = std::make_unique<cResourceLoader>(nullptr);
        loader->show();
        loader->activate();
    }
    void TearDown() override
    {
        // The loader goes first, while the stage it was built on still stands.
        loader.reset();
        ShellStage::TearDown();
    }
    // n small configuration files "q/<i>.ini" of 40 bytes each.
    std::list<WString> someFiles(int n)
    {
        // The names depend on the index alone, so each call writes the same paths again, and files
        // of an earlier call may still be loaded.
        std::list<WString> paths;
        for (int i = 0; i < n; ++i) {
            const WString path = u"q/" + Utils::toWString(i) + u".ini";
            files.put(path, std::string(40, ' '));
            paths.push_back(path);
        }
        return paths;
    }
    int loadedOf(const std::list<WString>& paths)
    {
        int n = 0;
        for (const WString& path : paths)
            n += resources->isLoaded(path) ? 1 : 0;
        return n;
    }
    // Runs frames until the loader waits for its owner, then lets it load.
    void startLoading()
    {
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(stepUntil(0.0f, 5, [&] { return loader->getState() == cResourceLoader::WAIT; }));
        loader->setState(cResourceLoader::LOADING);
        loader->clearStartRequest();
    }
    std::unique_ptr<cResourceLoader> loader;
};

TEST_F(LoaderTest, AnEmptyRunPassesEveryStateOnceWithTheScreenUpAndTheBarHidden)
{
    cLoadVisualizer* screen = loader->getOwnVisualizer();
    EXPECT_FALSE(screen->isVisible());
    loader->queue({}, true, nullptr);
    EXPECT_EQ(loader->getVisualizer(), screen);
    std::vector<int> states;
    for (int i = 0; i < 6; ++i) {
        // The state is recorded before the test reacts to it. The loader stays at 2 until it is
        // released after the third frame, which gives 2 twice, then 4 and the return to 0.
        step(0.0f);
        states.push_back(loader->getState());
        if (loader->getState() == cResourceLoader::WAIT && states.size() == 3) {
            loader->setState(cResourceLoader::LOADING);
            loader->clearStartRequest();
        }
        if (i == 0) {
            EXPECT_TRUE(screen->isVisible());
            EXPECT_FALSE(screen->getProgressPicture()->isVisible());
        }
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 2, 4, 0, 0}));
    EXPECT_TRUE(screen->isLoadingShown());
    EXPECT_TRUE(screen->isLoadingClosed());
    // The finished run lets go of its visualizer, while the screen itself lives on and can still
    // be asked.
    EXPECT_EQ(loader->getVisualizer(), nullptr);
    // Side pictures are numbered without gaps: 3 is never reached.
    EXPECT_EQ(screen->getSidePictures().size(), 1u);
}

TEST_F(LoaderTest, ThePicturesDecodedAheadAreThoseTheScreenShows)
{
    // The start decodes these before the screen exists; one left out would
    // only decode late, one too many in vain.
    const cUIni ini(cLoadVisualizer::CONFIG, 0);
    const std::vector<WString> listed = cLoadVisualizer::pictures(ini);
    EXPECT_EQ(listed, (std::vector<WString>{u"l/sign.png", u"l/back.png", u"l/bar.png", u"l/side1.png"}));
    // This test loads nothing itself: the pictures are there because SetUp built the loader and
    // its screen.
    for (const WString& path : listed)
        EXPECT_TRUE(resources->isLoaded(path)) << toUTF8(path);
}

TEST_F(LoaderTest, BudgetModesBoundTheFilesOfOneFrame)
{
    const struct
    {
        const char* name;
        cResourceLoader::eBudget mode;
        // Files, milliseconds or bytes, depending on the mode. NONE ignores it, so its 1 still
        // lets all 40 files through.
        int64_t perFrame;
        // With 7 ms a file the time runs 7, 14, 21, so the third file ends the frame. The byte
        // case goes 40, 80, 120 and likewise stops after the file that passes the limit.
        float secondsPerReading;
        int firstFrame;
    } cases[] = {
        {"files", cResourceLoader::FILES, 30, 0.0f, 30},
        {"none", cResourceLoader::NONE, 1, 0.0f, 40},
        {"20 ms, 7 ms a file", cResourceLoader::MILLISECONDS, 20, 0.007f, 3},
        {"20 ms, a file takes 50 ms: one anyway", cResourceLoader::MILLISECONDS, 20, 0.050f, 1},
        {"100 bytes of 40-byte files", cResourceLoader::BYTES, 100, 0.0f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::list<WString> paths = someFiles(40);
        time.secondsPerReading = c.secondsPerReading;
        loader->setBudget(c.mode, c.perFrame);
        loader->queue(paths, false, nullptr);
        startLoading();
        step(0.0f);
        EXPECT_EQ(loadedOf(paths), c.firstFrame);
        EXPECT_EQ(loader->getQueueLength(), 40u - static_cast<size_t>(c.firstFrame));
        // The slowest case loads one file a frame and has 39 left, which fits into the 50 frames
        // allowed.
        EXPECT_TRUE(stepUntil(0.0f, 50, [&] { return loader->getState() == cResourceLoader::IDLE; }));
        EXPECT_EQ(loadedOf(paths), 40);
        for (const WString& path : paths)
            EXPECT_EQ(resources->getResource(path)->getGroup(), cResourceLoader::LOAD_GROUP);
        // The next case uses the same 40 paths and must start with none of them loaded, or its
        // first frame would count files of this one.
        cResourceLoader::releaseAll(paths);
        EXPECT_EQ(loadedOf(paths), 0);
    }
}

TEST_F(LoaderTest, QueueIsRefusedWhileARunIsOn)
{
    loader->queue(someFiles(2), false, nullptr);
    step(0.0f);
    ASSERT_NE(loader->getState(), cResourceLoader::IDLE);
    // This call differs in both arguments: five files would change the counts and true would bring
    // up a visualizer, so even a partly accepted call would show.
    loader->queue(someFiles(5), true, nullptr);
    EXPECT_EQ(loader->getQueueLength(), 2u);
    EXPECT_EQ(loader->getTotal(), 2u);
    EXPECT_EQ(loader->getVisualizer(), nullptr);
}

TEST_F(LoaderTest, ProgressBarGrowsFromTheLeftAndIsClamped)
{
    cLoadVisualizer* screen = loader->getOwnVisualizer();
    UI::cPicture* bar = screen->getProgressPicture();
    screen->beginLoading();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->getTransformFlag(UI::cControl::TF_CENTERED));
    // The full bar is centred on position_progress: its left edge is 100 px left of it.
    EXPECT_FLOAT_EQ(bar->getPosition().x, -100.0f);
    // The height of 16 is centred as well: 40 - 8 = 32.
    EXPECT_FLOAT_EQ(bar->getPosition().y, 32.0f);
    const struct
    {
        unsigned loaded, total;
        bool shown;
        // Right edge of the part of the texture that is shown: 1 of 4 files gives 200 / 4 = 50. A
        // total of 0 counts as done, and 3 of 2 stays at 200. The row with 0 of 5 hides a bar that
        // was visible, and the last row brings it back.
        float right;
    } cases[] = {{0, 0, true, 200}, {3, 2, true, 200}, {1, 4, true, 50}, {0, 5, false, 0}, {5, 5, true, 200}};
    for (const auto& c : cases) {
        screen->setProgress(c.loaded, c.total);
        EXPECT_EQ(bar->isVisible(), c.shown) << c.loaded << "/" << c.total;
        if (c.shown) {
            EXPECT_FLOAT_EQ(bar->getTextureRect(0).rightBottom.x, c.right) << c.loaded << "/" << c.total;
        }
    }
}
} // namespace
