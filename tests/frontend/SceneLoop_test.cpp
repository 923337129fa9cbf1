/*
 * Plays small cutscenes step by step and checks how the loop runs their stages: the order and
 * hand-over, the buttons, text jumps, sound cues, skipping, test runs and nested pictures. The
 * fixture writes the stage files and the list that numbers the cutscenes; play() stores a number
 * in the progress and builds a loop, which starts its first stage while being built. From then on
 * time moves only through step(), and a request such as skip() shows its result at the following
 * step. Sounds are observed through the event list the base fixture keeps.
 */
#include "frontend/SceneLoop.h"

#include "core/Exception.h"
#include "frontend/FrontStage.h"
#include "frontend/Stage.h"
#include "platform/Window.h"
#include "shell/PanelFX.h"
#include "shell/TextFX.h"
#include "support/KeyInput.h"
#include "ui/Button.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// Cutscenes on small stage files: "Cutscenes/cutscenes.ini" lists them, each
// stage file names its duration, buttons, pictures, texts and sounds.
class SceneLoopTest : public Fixtures::FrontStage
{
protected:
    void SetUp() override
    {
        FrontStage::SetUp();
        // The sizes matter to the picture test: half of the sky, 100 by 50, is the distance from
        // its centre to its top left corner, from which the bird is placed.
        addTexture(u"pic/sky.png", 200, 100);
        addTexture(u"pic/bird.png", 40, 20);
        ini(u"Cutscenes/text.ini", u"[TEXT]\n"
                                   u"font_regular = \"fonts/test.tkf\"\n"
                                   u"texture_regular = \"fonts/test.png\"\n"
                                   u"showing_time = \"0.5\"\n"
                                   u"hiding_time = \"0.5\"\n");
        stageFile(u"Cutscenes/zero.ini", u"duration = \"0\"\n", u"");
        // A button the file does not mention is shown, so each of these two files switches off the
        // one it does not want.
        stageFile(u"Cutscenes/one.ini", u"duration = \"1\"\nnext_button = \"0\"\n", u"");
        stageFile(u"Cutscenes/two.ini", u"duration = \"2\"\nskip_button = \"0\"\n", u"");
        // Both texts end well before the 10 seconds are up, so a test can tell a stage ended by
        // next() from one that ran its full time. The second sound waits until 3 seconds, long
        // after the first.
        stageFile(u"Cutscenes/texts.ini", u"duration = \"10\"\n",
                  u"[TEXT_1]\nstring = \"A\"\nstart_time = \"2\"\nend_time = \"4\"\n"
                  u"[TEXT_2]\nstring = \"B\"\nstart_time = \"5\"\nend_time = \"8\"\n"
                  u"[SOUND_1]\nname = \"WAVES\"\ntime_start = \"0.2\"\n"
                  u"[SOUND_2]\nname = \"GULL\"\ntime_start = \"3\"\n");
        // The bird hangs on the sky, which is listed after it.
        stageFile(u"Cutscenes/nested.ini", u"duration = \"5\"\n",
                  u"[PICTURE_1]\nparent = \"PICTURE_2\"\npicture = \"pic/bird.png\"\nposition = \"10, 10\"\n"
                  u"[PICTURE_2]\npicture = \"pic/sky.png\"\nposition = \"300, 200\"\n");
        // Each picture names the other as its parent, so neither can be built first.
        stageFile(u"Cutscenes/cycle.ini", u"duration = \"5\"\n",
                  u"[PICTURE_1]\nparent = \"PICTURE_2\"\npicture = \"pic/bird.png\"\n"
                  u"[PICTURE_2]\nparent = \"PICTURE_1\"\npicture = \"pic/sky.png\"\n");
        // There is no PICTURE_7 section, so the parent can't be found in any pass.
        stageFile(u"Cutscenes/orphan.ini", u"duration = \"5\"\n",
                  u"[PICTURE_1]\nparent = \"PICTURE_7\"\npicture = \"pic/bird.png\"\n");
        // Tests pick a cutscene by the number in its section name. Cutscene 2 ends up with no
        // stages at all, although its second entry names a good file.
        ini(u"Cutscenes/cutscenes.ini",
            u"[BUTTON_NEXT]\nbutton_type = \"BUTTON\"\nsize = \"100, 40\"\nposition = \"0, 0\"\n"
            u"[BUTTON_SKIP]\nbutton_type = \"BUTTON\"\nsize = \"100, 40\"\nposition = \"0, -300\"\n"
            u"[BASE_PANEL]\nalign_hor = \"RIGHT\"\nalign_ver = \"BOTTOM\"\nposition = \"-100, -40\"\n"
            u"[LEFT_FRAME]\n[RIGHT_FRAME]\n"
            u"[CUTSCENE_1]\nstage_1 = \"Cutscenes/one.ini\"\nstage_2 = \"Cutscenes/two.ini\"\n"
            u"[CUTSCENE_2]\nstage_1 = \"\"\nstage_2 = \"Cutscenes/one.ini\"\n"
            u"[CUTSCENE_3]\nstage_1 = \"Cutscenes/zero.ini\"\nstage_2 = \"Cutscenes/two.ini\"\n"
            u"[CUTSCENE_4]\nstage_1 = \"Cutscenes/texts.ini\"\n"
            u"[CUTSCENE_6]\nstage_1 = \"Cutscenes/nested.ini\"\n"
            u"[CUTSCENE_7]\nstage_1 = \"Cutscenes/cycle.ini\"\n"
            u"[CUTSCENE_8]\nstage_1 = \"Cutscenes/orphan.ini\"\n");
    }
    void TearDown() override
    {
        // The loop and its stages go before the fixture they were built on.
        loop.reset();
        FrontStage::TearDown();
    }

    void stageFile(const WString& path, const std::u16string& common, const std::u16string& rest)
    {
        // The common lines land in [COMMON] because they follow its header directly; rest has to
        // begin with a section header of its own, or its keys would fall into [COMMON] too.
        ini(path, u"[BASE_PANEL]\n[COMMON]\n" + common + rest);
    }
    void play(int cutscene)
    {
        // The number must be set first, since the loop reads its cutscene while being built. If
        // building throws, the assignment is not reached and loop keeps what it held before.
        progress->setCutscene(cutscene);
        loop = std::make_unique<cSceneLoop>(nullptr);
    }
    // The stage belongs to the loop: don't keep the pointer past loop.reset() or another play().
    cStage* stage(size_t i) const { return loop->getStages()[i]; }
    static void pressEnter()
    {
        Fixtures::sendKeyPress(SDL_SCANCODE_RETURN);
    }
    bool soundPlayed(const std::string& name) const
    {
        // Matches the whole event text, so the name must be spelled as in the stage file.
        return std::count(events.begin(), events.end(), "sound " + name) > 0;
    }

    std::unique_ptr<cSceneLoop> loop;
};

TEST_F(SceneLoopTest, StagesPlayInOrderAndTheNextStartsInTheFrameTheLastEnds)
{
    play(1);
    ASSERT_EQ(loop->getStages().size(), 2u);
    EXPECT_TRUE(stage(0)->isVisible());
    EXPECT_FALSE(stage(1)->isVisible());
    // Stage one shows the skip button only, stage two the next button only.
    EXPECT_FALSE(loop->getNextButton()->isVisible());
    EXPECT_TRUE(loop->getSkipButton()->isVisible());

    // Halves and quarters are exact in a float, so two steps of 0.5 meet the one-second duration
    // exactly, with no rounding to push the end into another frame.
    step(0.5f);
    EXPECT_EQ(loop->getCurrentStage(), 0);
    step(0.5f); // one second: the first stage ends and hides, the second starts
    EXPECT_FALSE(stage(0)->isVisible());
    EXPECT_TRUE(stage(0)->isFinished());
    EXPECT_EQ(loop->getCurrentStage(), 1);
    EXPECT_TRUE(stage(1)->isVisible());
    EXPECT_TRUE(loop->getNextButton()->isVisible());
    EXPECT_FALSE(loop->getSkipButton()->isVisible());
    EXPECT_FALSE(loop->isFinished());

    // Eight steps of 0.25 cover the two seconds; 20 is only a cap that keeps a loop which does not
    // finish from hanging the test.
    EXPECT_TRUE(stepUntil(0.25f, 20, [&] { return loop->isFinished(); }));
    EXPECT_FLOAT_EQ(stage(1)->getElapsed(), 2.0f);
    EXPECT_TRUE(loop->isReady());
}

TEST_F(SceneLoopTest, AStageOfNoDurationEndsInsideItsOwnStart)
{
    play(3);
    // No step has run yet: the stage was over before play() returned. The loop must still move on
    // to the second stage and not wait for an end that has already happened.
    EXPECT_TRUE(stage(0)->isFinished());
    EXPECT_FALSE(stage(0)->isVisible());
    step(0.1f);
    EXPECT_EQ(loop->getCurrentStage(), 1);
    EXPECT_TRUE(stage(1)->isVisible());
}

TEST_F(SceneLoopTest, NextJumpsFromTextToTextAndEndsTheStageAfterTheLast)
{
    play(4);
    cStage* texts = stage(0);
    ASSERT_EQ(texts->getTexts().size(), 2u);
    step(0.1f);
    loop->next();
    // next() moved the clock from 0.1 straight to the first text's start_time of 2, and the text's
    // own timeline went with it.
    EXPECT_FLOAT_EQ(texts->getElapsed(), 2.0f);
    EXPECT_FLOAT_EQ(texts->getTexts()[0]->getTimelineTime(), 2.0f);
    // Showing takes 0.5 seconds, so the text is fully shown at about 2.5, before its end at 4. The
    // result of stepUntil is dropped here, which is why the state is asserted next.
    stepUntil(0.1f, 40, [&] { return texts->getTexts()[0]->getState() == cTextFX::SHOWN; });
    ASSERT_EQ(texts->getTexts()[0]->getState(), cTextFX::SHOWN);

    // Enter acts as the next button: to the second text, which switches off
    // the first one (due to end by then) at once.
    pressEnter();
    // The step handles the key but adds no time, so the clock reads exactly the second text's
    // start_time of 5.
    step(0.0f);
    EXPECT_FLOAT_EQ(texts->getElapsed(), 5.0f);
    EXPECT_EQ(texts->getTexts()[0]->getState(), cTextFX::FINISHED);
    EXPECT_FLOAT_EQ(texts->getTexts()[0]->getAlpha(), 0.0f);

    // After the last text, next ends the stage (and so the cutscene) at the
    // next step.
    loop->next();
    // The clock stands at 5 of 10 seconds, so the end that follows comes from next() and not from
    // the duration.
    EXPECT_FALSE(texts->isReady());
    step(0.0f);
    EXPECT_TRUE(texts->isFinished());
    EXPECT_TRUE(loop->isFinished());
}

TEST_F(SceneLoopTest, SoundCuesFireOnceWhenTheirTimeHasPassed)
{
    play(4);
    step(0.1f);
    EXPECT_FALSE(soundPlayed("WAVES"));
    // The clock is now at about 0.3: past the first cue at 0.2, still short of the second at 3.
    step(0.2f);
    EXPECT_TRUE(soundPlayed("WAVES"));
    EXPECT_TRUE(stage(0)->isSoundFired(0));
    EXPECT_FALSE(stage(0)->isSoundFired(1));
    // One more step beyond the cue, to show that a sound already fired is not played again.
    step(0.2f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "sound WAVES"), 1);
}

TEST_F(SceneLoopTest, SkipEndsTheWholeCutsceneAtTheNextStep)
{
    play(1);
    loop->skip();
    // skip() only asks for the end; the step below carries it out, even with no time passing.
    EXPECT_FALSE(loop->isFinished());
    step(0.0f);
    EXPECT_TRUE(loop->isFinished());
    EXPECT_TRUE(stage(0)->isFinished());
    EXPECT_FALSE(stage(1)->isVisible()); // never started
}

TEST_F(SceneLoopTest, CutscenesWithoutStagesEndAtOnceEvenInATestRun)
{
    // Three ways to get no stages. In the last one cutscene 1 exists, but the test keys ask for
    // its stage 7 and it has only two.
    const struct
    {
        const char* what;
        int cutscene;
        const char16_t* testStage; // null: no test keys
    } cases[] = {
        {"no such cutscene", 99, nullptr},
        {"an empty first stage", 2, nullptr},
        {"a test of a stage that is not there", 1, u"7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.testStage != nullptr) {
            prefs->set(u"test_cutscene", WString(u"1"));
            prefs->set(u"test_cutscene_stage", WString(c.testStage));
        }
        play(c.cutscene);
        EXPECT_TRUE(loop->getStages().empty());
        step(0.1f);
        EXPECT_TRUE(loop->isFinished());
        loop.reset();
        // A test cutscene plays in one run only.
        EXPECT_FALSE(prefs->hasKey(u"test_cutscene"));
        // The keys are used up even when the stage they name does not exist, so the next run is an
        // ordinary one.
        EXPECT_FALSE(prefs->hasKey(u"test_cutscene_stage"));
    }
}

TEST_F(SceneLoopTest, ATestCutsceneLoopsUntilTheProgramEnds)
{
    prefs->set(u"test_cutscene", WString(u"1"));
    prefs->set(u"test_cutscene_stage", WString(u"1"));
    play(3); // the test keys win over the progress
    // Cutscene 3 would give two stages, the first of no duration. One stage lasting a second shows
    // that stage 1 of cutscene 1 was taken instead.
    ASSERT_EQ(loop->getStages().size(), 1u);
    EXPECT_FLOAT_EQ(stage(0)->getDuration(), 1.0f);
    for (int round = 0; round < 3; ++round) {
        step(0.5f);
        step(0.5f); // the stage ends and starts again in the same step
        EXPECT_FALSE(loop->isFinished());
        EXPECT_TRUE(stage(0)->isVisible());
        EXPECT_FALSE(stage(0)->isFinished());
    }
}

TEST_F(SceneLoopTest, PicturesHangOnParentsListedAfterThemAndCyclesAreRefused)
{
    play(6);
    ASSERT_EQ(stage(0)->getPictures().size(), 2u);
    // Built in a second pass, as a child of the sky, counted from its centre.
    EXPECT_EQ(stage(0)->getPictureSection(0), WString(u"PICTURE_2"));
    EXPECT_EQ(stage(0)->getPictureSection(1), WString(u"PICTURE_1"));
    cPanelFX* bird = stage(0)->getPictures()[1];
    EXPECT_EQ(bird->getParent(), stage(0)->getPictures()[0]);
    // The sky is 200 by 100, so its top left corner lies at (-100, -50) from its centre. The
    // bird's own position of (10, 10) is added to that: 10 - 100 = -90 and 10 - 50 = -40.
    EXPECT_EQ(bird->getOffset(), Vector2(-100.0f, -50.0f));
    EXPECT_EQ(bird->getPosition(), Vector2(-90.0f, -40.0f));
    loop.reset();

    for (int cutscene : {7, 8}) {
        SCOPED_TRACE(cutscene);
        try {
            play(cutscene);
            // Reached only if play() returned without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Debug::Exception& e) {
            EXPECT_EQ(e.getMessage(), WString(u"Bad cutscene INI format"));
        }
        // Clears a loop that was built against expectation, so that the next case starts with
        // none.
        loop.reset();
    }
}
} // namespace
