/*
 * Plays short test sounds through the sound player and a mixer, and reads back both the volume and
 * pan of the instance and the level that came out left and right. Each test writes its own sound
 * configuration with load(), starts sounds by name and moves time on with frame(). play() returns
 * the length of the started sound in seconds, or 0 when nothing was started, which the tests take
 * as the sign of acceptance. The muffling tests add a music player, which they update after each
 * frame to follow its factor.
 */
#include "shell/SoundPlayer.h"

#include "audio/Sound.h"
#include "audio/SoundInstance.h"
#include "core/Math.h"
#include "shell/ExtendedSound.h"
#include "shell/MusicPlayer.h"
#include "shell/StereoScheme.h"
#include "support/AudioStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class SoundPlayerTest : public Fixtures::AudioStage
{
protected:
    void SetUp() override
    {
        AudioStage::SetUp();
        // Length in seconds, then amplitude. A sound at full volume therefore gives 0.5 on each
        // side, the level that the expected outputs below start from.
        putSound(u"Sound/half.wav", 0.5f, 0.5f);
        putSound(u"Sound/long.wav", 3.0f, 0.5f);
        // Volume falls linearly across the radius, less so vertically; the
        // pan grows with the distance across.
        files.putUTF16(u"Config/Audio/stereo_scheme.ini", u"[STEREO_SCHEME]\r\nradius = 1\r\npan_width = 1\r\n");
        addCurves(u"Config/Audio/stereo_scheme.crv", {{"volume_x", {{0.0f, 100.0f}, {1.0f, 0.0f}}},
                                                       {"volume_y", {{0.0f, 100.0f}, {1.0f, 50.0f}}},
                                                       {"pan_x", {{0.0f, 0.0f}, {1.0f, 100.0f}}}});
    }
    void TearDown() override
    {
        // Both players go before the stage whose files and mixer they use.
        player.reset();
        music.reset();
        AudioStage::TearDown();
    }

    void load(const std::u16string& ini)
    {
        addIni(u"Config/Audio/sounds.ini", ini);
        player = std::make_unique<cSoundPlayer>();
        player->load(u"Config/Audio/sounds.ini");
    }
    // One frame: the player sets its volumes, then the mixer plays the
    // frame's span (so mix is what the update made of it) and hands over
    // the ends.
    void frame(uint32_t ms = 100, Vector2 centre = Vector2(-1.0f, -1.0f), float scale = 1.0f)
    {
        player->update(centre, scale);
        advance(ms);
    }
    iSoundInstance* only(const WString& name)
    {
        // The name must be a loaded one. nullptr means that no instance is playing, or more than
        // one.
        const auto& playing = player->getSound(name)->getPlaying();
        return playing.size() == 1 ? *playing.begin() : nullptr;
    }

    std::unique_ptr<cSoundPlayer> player;
    std::unique_ptr<cMusicPlayer> music;
};

TEST_F(SoundPlayerTest, UnknownNamesAndSectionsWithoutFilesStartNothing)
{
    // EMPTY has a setting but no file, and the path of MISSING_FILE leads nowhere. The latter
    // still becomes a sound object, only without variants.
    load(u"[EMPTY]\r\nvolume = 50\r\n[MISSING_FILE]\r\npath1 = Sound/nowhere.wav\r\n");
    EXPECT_EQ(player->play(u"NO_SUCH_SOUND"), 0.0f);
    EXPECT_EQ(player->play(u"EMPTY"), 0.0f);
    EXPECT_EQ(player->play(u"MISSING_FILE"), 0.0f);
    EXPECT_EQ(player->getSound(u"MISSING_FILE")->getVariantCount(), 0u);
    EXPECT_TRUE(iSound::getRegistry().empty());
    bool logged = false;
    for (const auto& [level, text] : logs.log.lines)
        logged = logged || text.find("Sound/nowhere.wav") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(SoundPlayerTest, InstanceLimitLetsTheNextPlayInOnceTheFirstHasEnded)
{
    load(u"[ONE]\r\npath1 = Sound/half.wav\r\nmax_inst = 1\r\n");
    EXPECT_NEAR(player->play(u"ONE"), 0.5f, 0.001f);
    EXPECT_EQ(player->play(u"ONE"), 0.0f);
    // The sound lasts 0.5 s: after 300 ms it still holds the only place, after 600 ms it has
    // ended.
    frame(300);
    EXPECT_EQ(player->play(u"ONE"), 0.0f) << "still playing";
    frame(300);
    // The ended instance is released first, so the limit is free again.
    EXPECT_NEAR(player->play(u"ONE"), 0.5f, 0.001f);
    EXPECT_EQ(player->getSound(u"ONE")->getPlayingCount(), 1u);
    EXPECT_EQ(iSound::getRegistry().size(), 1u);
    // One sound with one instance: the later play shares the loaded sound, and the ended instance
    // is gone from it.
    EXPECT_EQ((*iSound::getRegistry().begin())->getInstances().size(), 1u);
}

TEST_F(SoundPlayerTest, LeastDelayCountsFromTheLastAcceptedPlay)
{
    // The mixer does not run in this test, so no instance ends; a limit of 10 keeps max_inst from
    // refusing a play in place of the delay.
    load(u"[TICK]\r\npath1 = Sound/half.wav\r\nmin_delay = 1.5\r\nmax_inst = 10\r\n");
    struct sCase
    {
        uint32_t after;
        bool accepted;
    };
    // Times after the previous step; the delay counts from the last accepted play.
    const sCase cases[] = {{0, true}, {0, false}, {1000, false}, {499, false}, {1, true}, {1500, true}, {1499, false}};
    // The frame times, counted from the start, are 0, 0, 1000, 1499, 1500, 3000 and 4499. The
    // refused plays up to 1499 do not restart the delay, or the one at 1500 would be refused too.
    // A gap of exactly 1500 ms is enough.
    for (const sCase& c : cases) {
        time.frameTime += c.after;
        EXPECT_EQ(player->play(u"TICK") > 0.0f, c.accepted) << "at frame time " << time.frameTime;
    }
}

TEST_F(SoundPlayerTest, ProbabilityZeroRefusesAndAMissingProbabilityAcceptsEveryPlay)
{
    // max_inst lies above the 200 plays of the loop, so only the probability can refuse one.
    load(u"[NEVER]\r\npath1 = Sound/half.wav\r\nprobability = 0\r\nmax_inst = 1000\r\n"
         u"[ALWAYS]\r\npath1 = Sound/half.wav\r\nmax_inst = 1000\r\n"
         u"[HALF]\r\npath1 = Sound/half.wav\r\nprobability = 50\r\nmax_inst = 1000\r\n");
    // A fixed seed gives the same draws in each run.
    Math::srand(7);
    int never = 0, always = 0, half = 0;
    for (int i = 0; i < 200; ++i) {
        never += player->play(u"NEVER") > 0.0f;
        always += player->play(u"ALWAYS") > 0.0f;
        half += player->play(u"HALF") > 0.0f;
    }
    EXPECT_EQ(never, 0);
    EXPECT_EQ(always, 200);
    // About 100 of 200 are expected. The wide bounds check the share and do not tie the test to
    // one random sequence.
    EXPECT_GT(half, 60);
    EXPECT_LT(half, 140);
}

TEST_F(SoundPlayerTest, ASoundWithoutVolumePlaysAtFullVolumeAndKeepsItsPan)
{
    load(u"[PLAIN]\r\npath1 = Sound/long.wav\r\n[QUIET]\r\npath1 = Sound/long.wav\r\nvolume = 40\r\n");
    player->play(u"PLAIN");
    frame();
    EXPECT_FLOAT_EQ(only(u"PLAIN")->getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(only(u"PLAIN")->getPan(), 0.0f);
    EXPECT_NEAR(lastLeft(), 0.5f, 0.001f);
    EXPECT_NEAR(lastRight(), 0.5f, 0.001f);

    player->stopAll();
    player->play(u"QUIET");
    // Changed after the play, so the next update has to bring the setting to a sound that is
    // already playing. 0.4 * 0.5 gives a volume of 0.2, and the amplitude of 0.5 makes that 0.1 at
    // the output.
    prefs->globalRecord.soundVolume = 0.5f;
    frame();
    EXPECT_FLOAT_EQ(only(u"QUIET")->getVolume(), 0.2f);
    EXPECT_NEAR(lastLeft(), 0.1f, 0.001f);
}

TEST_F(SoundPlayerTest, PlacedSoundsFollowTheStereoSchemeAroundTheViewCentre)
{
    load(u"[WIDE]\r\npath1 = Sound/long.wav\r\nmax_inst = 1\r\n"
         u"[NEAR]\r\npath1 = Sound/long.wav\r\nmax_inst = 1\r\nradius = 100\r\n");
    // The screen is 800 wide: half width 400; at zoom 2 the default radius
    // is 400 / 2 = 200 terrain units, the NEAR radius 100 / 2 = 50.
    struct sCase
    {
        const char16_t* name;
        Vector2 position;
        float volume;
        float pan;
    };
    // The volume is the product of both curves. At 0, 50 the sound lies 100 / 200 = 0.5 across and
    // 50 / 200 = 0.25 up, so it is 0.5 * 0.875 = 0.4375, and being on the left makes the pan
    // negative. NEAR uses its own radius for the volume only: 25 / 50 gives 0.5, while its pan is
    // still 25 / 200 = 0.125.
    const sCase cases[] = {
        {u"WIDE", {100.0f, 100.0f}, 1.0f, 0.0f},       // at the centre
        {u"WIDE", {150.0f, 100.0f}, 0.75f, 0.25f},     // a quarter radius to the right
        {u"WIDE", {100.0f, 300.0f}, 0.5f, 0.0f},       // one radius down: volume_y 50
        {u"WIDE", {0.0f, 50.0f}, 0.4375f, -0.5f},      // left and up
        {u"WIDE", {400.0f, 100.0f}, 0.0f, 1.0f},       // beyond the radius
        {u"NEAR", {125.0f, 100.0f}, 0.5f, 0.125f},     // its own radius
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.position.x << ", " << c.position.y);
        // With max_inst = 1, an instance left over from the case before could make the player
        // refuse this play.
        player->stopAll();
        player->play(c.name, c.position);
        frame(20, Vector2(100.0f, 100.0f), 2.0f);
        iSoundInstance* instance = only(c.name);
        ASSERT_NE(instance, nullptr);
        EXPECT_NEAR(instance->getVolume(), c.volume, 1e-4f);
        EXPECT_NEAR(instance->getPan(), c.pan, 1e-4f);
        // The mixer's linear balance turns the far side down.
        EXPECT_NEAR(lastLeft(), 0.5f * c.volume * std::min(1.0f, 1.0f - c.pan), 1e-3f);
        // At a pan of 0.25 the right side stays at 0.5 * 0.75 = 0.375, while the left drops to
        // 0.375 * 0.75 = 0.28125.
        EXPECT_NEAR(lastRight(), 0.5f * c.volume * std::min(1.0f, 1.0f + c.pan), 1e-3f);
    }
}

TEST_F(SoundPlayerTest, AConfiguredPositionPlacesPlaysByNameAlone)
{
    load(u"[FIXED]\r\npath1 = Sound/long.wav\r\nposition = 150, 100\r\n");
    // No position is passed here. The configured one lies 50 units right of the centre, a quarter
    // of the radius of 200, and so gives the same values as a placed play there.
    player->play(u"FIXED");
    frame(20, Vector2(100.0f, 100.0f), 2.0f);
    EXPECT_NEAR(only(u"FIXED")->getVolume(), 0.75f, 1e-4f);
    EXPECT_NEAR(only(u"FIXED")->getPan(), 0.25f, 1e-4f);
}

TEST_F(SoundPlayerTest, MuteSilencesPlayingSoundsAndNewPlaysStartSilent)
{
    load(u"[LOOP]\r\npath1 = Sound/long.wav\r\n");
    player->play(u"LOOP");
    frame();
    EXPECT_NEAR(lastLeft(), 0.5f, 0.001f);

    settings.set(u"Sound", u"mute", u"1");
    frame();
    EXPECT_EQ(only(u"LOOP")->getVolume(), 0.0f);
    EXPECT_EQ(lastLeft(), 0.0f);
    player->stopAll();
    EXPECT_GT(player->play(u"LOOP"), 0.0f);
    // Read before the next update, so it is the play itself that starts the instance silent. The
    // play is still accepted and returns its length.
    EXPECT_EQ(only(u"LOOP")->getVolume(), 0.0f);
    frame();
    EXPECT_EQ(lastLeft(), 0.0f);

    settings.set(u"Sound", u"mute", u"0");
    // The muted instance kept playing, so it is heard again without a new play.
    frame();
    EXPECT_NEAR(lastLeft(), 0.5f, 0.001f);
}

TEST_F(SoundPlayerTest, LoadingAgainKeepsTheFirstSoundsAndUnloadStopsAndDeletes)
{
    load(u"[A]\r\npath1 = Sound/long.wav\r\n");
    cExtendedSound* first = player->getSound(u"A");
    // The section is known already, so its sound object stays and earlier pointers to it remain
    // good.
    player->load(u"Config/Audio/sounds.ini");
    EXPECT_EQ(player->getSound(u"A"), first);

    player->play(u"A");
    addIni(u"Config/Audio/more.ini", u"[B]\r\npath1 = Sound/half.wav\r\n");
    player->load(u"Config/Audio/more.ini");
    // A comes from the other file and keeps its object, but its playing instance is stopped as
    // well.
    player->unload(u"Config/Audio/more.ini");
    EXPECT_EQ(player->getSound(u"B"), nullptr);
    EXPECT_EQ(player->getSound(u"A"), first);
    EXPECT_EQ(first->getPlayingCount(), 0u) << "unload stops everything first";
}

TEST_F(SoundPlayerTest, PauseAndResumeKeepTheInstances)
{
    load(u"[A]\r\npath1 = Sound/long.wav\r\n");
    player->play(u"A");
    frame();
    player->pauseAll();
    // A frame passes during the pause: the silence must not count as the end of the sound, which
    // would release the instance.
    frame();
    EXPECT_EQ(lastLeft(), 0.0f);
    EXPECT_EQ(player->getSound(u"A")->getPlayingCount(), 1u);
    player->resumeAll();
    frame();
    EXPECT_NEAR(lastLeft(), 0.5f, 0.001f);
}

// The music factor while a muffling sound plays: down over muffle_time,
// held, and up over restore_time from the sound's end (or from the end of
// restore_delay when that comes first).
TEST_F(SoundPlayerTest, MuffleTimelines)
{
    load(u"[HOLD_5]\r\npath1 = Sound/long.wav\r\nmuffle_volume = 50\r\nmuffle_time = 1\r\n"
         u"restore_delay = 5\r\nrestore_time = 2\r\n"
         u"[NO_DELAY]\r\npath1 = Sound/long.wav\r\nmuffle_volume = 50\r\nmuffle_time = 1\r\nrestore_time = 2\r\n"
         u"[CAP_1]\r\npath1 = Sound/long.wav\r\nmuffle_volume = 20\r\nmuffle_time = 0\r\n"
         u"restore_delay = 1\r\nrestore_time = 0\r\n");
    // The test does not connect the two players; play() reaches the music player by itself, so
    // that one is created before the first play.
    music = std::make_unique<cMusicPlayer>();
    struct sTimeline
    {
        const char16_t* name;
        // (seconds after the play, factor)
        std::vector<std::pair<int, float>> points;
    };
    const sTimeline timelines[] = {
        // The 3 s sound ends before the 5 s hold is over: up from 3 s to 5 s.
        {u"HOLD_5", {{5, 0.75f}, {10, 0.5f}, {20, 0.5f}, {30, 0.5f}, {40, 0.75f}, {50, 1.0f}, {60, 1.0f}}},
        // Without a delay the hold ends with the sound.
        {u"NO_DELAY", {{10, 0.5f}, {25, 0.5f}, {30, 0.5f}, {40, 0.75f}, {50, 1.0f}}},
        // A hold of 1 s shorter than the sound, no fades.
        {u"CAP_1", {{1, 0.2f}, {10, 0.2f}, {14, 1.0f}, {35, 1.0f}}},
    };
    for (const sTimeline& timeline : timelines) {
        SCOPED_TRACE(toUTF8(timeline.name));
        EXPECT_GT(player->play(timeline.name), 0.0f);
        // One frame is a tenth of a second, so a point at 5 is read 0.5 s after the play. In
        // HOLD_5 the factor is then halfway from 1 to 0.5, at 0.75.
        int tenth = 0;
        for (const auto& [at, factor] : timeline.points) {
            while (tenth < at) {
                frame(100);
                music->update();
                ++tenth;
            }
            // The fades move by 0.05 a frame on the way down and 0.025 on the way up, so this
            // tolerance notices a fade that is one frame off.
            EXPECT_NEAR(music->getMuffleFactor(), factor, 0.011f) << "at " << at / 10.0f << " s";
        }
        // The timelines all run past the 3 s of the sound, so the next one starts with no muffle
        // left over.
        EXPECT_TRUE(music->getMuffles().empty());
        frame(100);
    }
}

TEST_F(SoundPlayerTest, AMuffleEndsWhenItsSoundIsStoppedAndTwoMufflesTakeTheLowerValue)
{
    load(u"[DEEP]\r\npath1 = Sound/long.wav\r\nmuffle_volume = 30\r\nmuffle_time = 0\r\nrestore_time = 0\r\n"
         u"[SHALLOW]\r\npath1 = Sound/long.wav\r\nmuffle_volume = 50\r\nmuffle_time = 0\r\nrestore_time = 0\r\n");
    music = std::make_unique<cMusicPlayer>();
    player->play(u"SHALLOW");
    frame();
    music->update();
    EXPECT_FLOAT_EQ(music->getMuffleFactor(), 0.5f);
    player->play(u"DEEP");
    frame();
    music->update();
    // The lower factor wins; multiplying the two would give 0.15.
    EXPECT_FLOAT_EQ(music->getMuffleFactor(), 0.3f);

    // Ends the deeper muffle alone. With a restore_time of 0 the factor goes straight back to the
    // 0.5 that SHALLOW still asks for.
    player->getSound(u"DEEP")->stopAll();
    frame();
    music->update();
    EXPECT_FLOAT_EQ(music->getMuffleFactor(), 0.5f);
    player->stopAll();
    frame();
    music->update();
    EXPECT_FLOAT_EQ(music->getMuffleFactor(), 1.0f);
    EXPECT_TRUE(music->getMuffles().empty());
}

TEST_F(SoundPlayerTest, AMissingStereoCurveIsLoggedOnceAndReadAsFullVolumeWithoutPan)
{
    // The set without "volume_x" and "pan_x"; two players read it.
    addCurves(u"Config/Audio/stereo_scheme.crv", {{"volume_y", {{0.0f, 100.0f}, {1.0f, 50.0f}}}});
    // Makes the resource manager read the replaced file, in place of a set it may have loaded
    // before.
    resources->reload(u"Config/Audio/stereo_scheme.crv");
    load(u"[WIDE]\r\npath1 = Sound/long.wav\r\n");
    // load() has already built one player on this scheme. The second one must not log the missing
    // curve again.
    player.reset();
    player = std::make_unique<cSoundPlayer>();
    player->load(u"Config/Audio/sounds.ini");
    // One full radius to the right: the fixture's usual curves would give volume 0 and pan 1 here,
    // so the values expected below can only come from the missing curves.
    player->play(u"WIDE", Vector2(300.0f, 100.0f));
    frame(20, Vector2(100.0f, 100.0f), 2.0f);
    EXPECT_FLOAT_EQ(only(u"WIDE")->getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(only(u"WIDE")->getPan(), 0.0f);
    int lines = 0;
    for (const auto& [level, text] : logs.log.lines)
        lines += text.find("\"volume_x\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
}
} // namespace
