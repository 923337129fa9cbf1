/*
 * Checks that playlists and layered curve sets start, fade, pause, mute, switch and end as their
 * ini text says, mostly by listening to the mixed sound. Each track has its own constant level, so
 * the level of the last mixed frame tells both which track plays and how loud its set is. A test
 * gives its ini text to load(), which builds a player with its sets, then selects a mode or plays
 * a set directly and runs frames. The last test leaves that controlled clock for a mixer with a
 * thread of its own.
 */
#include "shell/MusicPlayer.h"

#include "audio/Sound.h"
#include "core/Math.h"
#include "shell/MusicSetCurve.h"
#include "shell/MusicSetFiles.h"
#include "support/AudioStage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Global because the tests hand the callback a null pointer for its context. It must therefore be
// set back before each test.
int g_ended = 0;
void countEnd(void*)
{
    ++g_ended;
}

// Puts the tracks and fade curves in place and owns the player. A test has no player until it
// calls load().
class MusicPlayerTest : public Fixtures::AudioStage
{
protected:
    void SetUp() override
    {
        AudioStage::SetUp();
        g_ended = 0;
        // Three short tracks told apart by their level.
        putSound(u"Music/a.wav", 0.2f, 0.1f);
        putSound(u"Music/b.wav", 0.2f, 0.2f);
        putSound(u"Music/c.wav", 0.2f, 0.3f);
        // Three seconds outlast every fade test, the longest of which runs 2.4 s, so no track ends
        // and disturbs the level being measured.
        putSound(u"Music/menu.wav", 3.0f, 0.5f);
        putSound(u"Music/game.wav", 3.0f, 0.25f);
        // Fades in and out over one second, linear.
        addCurves(u"Config/Audio/music.crv", {{"smooth", {{0.0f, 0.0f}, {1.0f, 100.0f}}},
                                               {"start", {{0.0f, 0.0f}, {0.5f, 100.0f}}},
                                               {"stop", {{0.0f, 100.0f}, {0.5f, 0.0f}}},
                                               {"track_1", {{0.0f, 100.0f}, {1.0f, 100.0f}}},
                                               {"track_2", {{0.5f, 50.0f}, {1.0f, 50.0f}}}});
    }
    void TearDown() override
    {
        // The player goes before the stage takes down the sound it plays through.
        player.reset();
        AudioStage::TearDown();
    }

    // The ini text must be in place before the player reads it. All modes are loaded at once, so a
    // test can ask for any set straight away; a mode without a section simply has none.
    void load(const std::u16string& ini)
    {
        addIni(cMusicPlayer::CONFIG, ini);
        player = std::make_unique<cMusicPlayer>();
        for (int i = 0; i < cMusicPlayer::MODE_COUNT; ++i)
            player->loadSet(i);
    }
    // One frame: the player sets the volumes, then the mixer plays the
    // frame's span.
    void frame(uint32_t ms = 50)
    {
        player->update();
        advance(ms);
    }
    // Gives null when the mode has no set or has a curve set instead of a playlist.
    cMusicSetFiles* files(cMusicPlayer::eMusic mode)
    {
        return dynamic_cast<cMusicSetFiles*>(player->getSet(mode));
    }
    // The track playing now, told by the level of the last mixed frame.
    int heardTrack() const { return static_cast<int>(std::lround(lastLeft() * 10.0f)) - 1; }
    // The tracks heard over that many frames, each change noted once.
    std::vector<int> listen(int frames)
    {
        std::vector<int> heard;
        for (int i = 0; i < frames; ++i) {
            frame();
            // Levels of 0.1, 0.2 and 0.3 give tracks 0, 1 and 2, and silence gives -1, which is
            // not noted. This holds only at full volume: b.wav at half volume would be taken for
            // a.wav.
            const int track = heardTrack();
            if (track >= 0 && (heard.empty() || heard.back() != track))
                heard.push_back(track);
        }
        return heard;
    }

    std::unique_ptr<cMusicPlayer> player;
};

const std::u16string PLAYLIST = u"[MENU]\r\ntrack_1 = Music/a.wav\r\ntrack_2 = Music/b.wav\r\n"
                                u"track_3 = Music/c.wav\r\nsmooth_curve = Config/Audio/music.crv\r\n";

TEST_F(MusicPlayerTest, APlaylistStartsAtARandomTrackAndGoesOnInOrderWrappingAround)
{
    std::vector<int> firsts;
    // The first track comes from the shared random numbers, so fixed seeds make the choice differ
    // between rounds yet stay the same from run to run.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Math::srand(seed);
        load(PLAYLIST);
        cMusicSetFiles* set = files(cMusicPlayer::MENU);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->getTrackCount(), 3u);
        // No track is chosen until the set is played.
        EXPECT_EQ(set->getCurrentTrack(), -1);
        set->play(false);
        const std::vector<int> heard = listen(32); // 1.6 s: eight tracks of 0.2 s
        // One fewer than the eight that fit, which leaves room for a track that is cut off at the
        // end of the listening.
        ASSERT_GE(heard.size(), 7u);
        for (size_t i = 1; i < heard.size(); ++i)
            EXPECT_EQ(heard[i], (heard[i - 1] + 1) % 3);
        firsts.push_back(heard.front());
        // Without this, load() would build the next player while the old one is still alive, since
        // the assignment drops the old one last.
        player.reset();
    }
    // Not always the same first track.
    EXPECT_NE(std::count(firsts.begin(), firsts.end(), firsts.front()), static_cast<long>(firsts.size()));
}

TEST_F(MusicPlayerTest, AnUnloopedPlaylistEndsAfterItsLastTrackAndAStartAgainGoesOnAfterTheFirst)
{
    load(PLAYLIST + u"looped = 0\r\n");
    cMusicSetFiles* set = files(cMusicPlayer::MENU);
    set->setCallback(&countEnd, nullptr);
    set->play(false);
    // Two seconds are ample: even starting at the first track, the three last only 0.6 s together.
    std::vector<int> heard = listen(40);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), 2);
    // There is no wrapping here: from whichever track it began, the list climbs to the last one
    // and stops.
    for (size_t i = 1; i < heard.size(); ++i)
        EXPECT_EQ(heard[i], heard[i - 1] + 1);
    EXPECT_EQ(set->getState(), cMusicSetFiles::STOPPED);
    EXPECT_EQ(g_ended, 1);
    // The end leaves the position at the first track, though nothing plays.
    EXPECT_EQ(set->getCurrentTrack(), 0);
    EXPECT_EQ(lastLeft(), 0.0f);

    set->play(false);
    heard = listen(40);
    // Playing again first moves on from that position, 0 to 1, so the first track is not heard
    // this time.
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(g_ended, 2);
}

TEST_F(MusicPlayerTest, SwitchingFadesTheOldSetOutWhileTheNewOneFadesIn)
{
    load(u"[MENU]\r\ntrack_1 = Music/menu.wav\r\nsmooth_curve = Config/Audio/music.crv\r\n"
         u"[GAME]\r\ntrack_1 = Music/game.wav\r\nsmooth_curve = Config/Audio/music.crv\r\n");
    player->setMusic(cMusicPlayer::MENU);
    // 24 frames of 50 ms are 1.2 s, enough to get past the one-second fade-in.
    for (int i = 0; i < 24; ++i)
        frame();
    EXPECT_EQ(files(cMusicPlayer::MENU)->getState(), cMusicSetFiles::PLAYING);
    EXPECT_NEAR(lastLeft(), 0.5f, 1e-3f);

    player->setMusic(cMusicPlayer::GAME);
    // Both sets change state inside setMusic itself, before a frame has run.
    EXPECT_EQ(files(cMusicPlayer::MENU)->getState(), cMusicSetFiles::FADING_TO_STOP);
    EXPECT_EQ(files(cMusicPlayer::GAME)->getState(), cMusicSetFiles::FADING_IN);
    for (int step = 1; step <= 4; ++step) {
        for (int i = 0; i < 5; ++i)
            frame();
        const float t = step * 0.25f;
        SCOPED_TRACE(testing::Message() << t << " s into the switch");
        // The curve is linear over one second, so after 0.25 s the old set is at 0.75 and the new
        // one at 0.25, and the two always add up to 1.
        EXPECT_NEAR(files(cMusicPlayer::MENU)->getAppliedVolume(), 1.0f - t, 1e-3f);
        EXPECT_NEAR(files(cMusicPlayer::GAME)->getAppliedVolume(), t, 1e-3f);
    }
    // At the one-second mark the volumes have arrived, but the states are only relied on a frame
    // later.
    frame();
    EXPECT_EQ(files(cMusicPlayer::MENU)->getState(), cMusicSetFiles::STOPPED);
    EXPECT_EQ(files(cMusicPlayer::GAME)->getState(), cMusicSetFiles::PLAYING);
    EXPECT_NEAR(lastLeft(), 0.25f, 1e-3f);
}

TEST_F(MusicPlayerTest, SwitchingBackDuringAFadeOutTurnsTheFadeRound)
{
    load(u"[MENU]\r\ntrack_1 = Music/menu.wav\r\nsmooth_curve = Config/Audio/music.crv\r\n"
         u"[GAME]\r\ntrack_1 = Music/game.wav\r\nsmooth_curve = Config/Audio/music.crv\r\n");
    player->setMusic(cMusicPlayer::MENU);
    for (int i = 0; i < 24; ++i)
        frame();
    player->setMusic(cMusicPlayer::GAME);
    for (int i = 0; i < 6; ++i)
        frame();
    cMusicSetFiles* menu = files(cMusicPlayer::MENU);
    // Six frames are 0.3 s of fading out, which leaves 1 - 0.3 = 0.7.
    EXPECT_NEAR(menu->getAppliedVolume(), 0.7f, 1e-3f);
    player->setMusic(cMusicPlayer::MENU);
    float previous = menu->getAppliedVolume();
    // The way back from 0.7 takes 0.3 s, and eight frames give 0.4 s.
    for (int i = 0; i < 8; ++i) {
        frame();
        // The small margin allows the volume to stand still once it is full, but a fade that
        // started over from zero would fail at the first frame.
        EXPECT_GT(menu->getAppliedVolume(), previous - 1e-6f);
        previous = menu->getAppliedVolume();
    }
    EXPECT_EQ(menu->getState(), cMusicSetFiles::PLAYING);
    EXPECT_NEAR(lastLeft(), 0.5f, 1e-3f);
}

TEST_F(MusicPlayerTest, TheSameModeAgainChangesNothingAndASwitchDropsTheMuffles)
{
    load(u"[MENU]\r\ntrack_1 = Music/menu.wav\r\nsmooth_curve = Config/Audio/music.crv\r\n");
    player->setMusic(cMusicPlayer::MENU);
    for (int i = 0; i < 24; ++i)
        frame();
    player->addMuffle(0.0f, 0.0f, 0.0f, 0.5f);
    frame();
    // The muffle halves the menu's level: 0.5 x 0.5 = 0.25.
    EXPECT_NEAR(lastLeft(), 0.25f, 1e-3f);
    player->setMusic(cMusicPlayer::MENU);
    // Selecting the mode that already plays must return early: it neither clears the muffles nor
    // restarts the fade.
    EXPECT_EQ(player->getMuffles().size(), 1u);
    EXPECT_EQ(files(cMusicPlayer::MENU)->getState(), cMusicSetFiles::PLAYING);

    // A mode without a set: the menu fades out, nothing fades in.
    player->setMusic(cMusicPlayer::TROPHY_ROOM);
    EXPECT_TRUE(player->getMuffles().empty());
    // 22 frames are 1.1 s, just past the end of the fade-out.
    for (int i = 0; i < 22; ++i)
        frame();
    EXPECT_EQ(files(cMusicPlayer::MENU)->getState(), cMusicSetFiles::STOPPED);
    EXPECT_EQ(lastLeft(), 0.0f);
}

TEST_F(MusicPlayerTest, PauseFadesDownAndHoldsResumeFadesBackIn)
{
    load(u"[MENU]\r\ntrack_1 = Music/menu.wav\r\nsmooth_curve = Config/Audio/music.crv\r\n");
    player->setMusic(cMusicPlayer::MENU);
    for (int i = 0; i < 24; ++i)
        frame();
    cMusicSetFiles* menu = files(cMusicPlayer::MENU);
    player->pause(true);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(menu->getState(), cMusicSetFiles::FADING_TO_PAUSE);
    // Half of the one-second fade has passed, so the level is 0.5 x 0.5.
    EXPECT_NEAR(lastLeft(), 0.25f, 1e-3f);
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_EQ(menu->getState(), cMusicSetFiles::PAUSED);
    EXPECT_EQ(lastLeft(), 0.0f);
    // Passing false brings the set back without a fade: full level is expected after 0.1 s, where
    // a fade would still be near a tenth of it.
    player->resume(false);
    frame();
    frame();
    EXPECT_EQ(menu->getState(), cMusicSetFiles::PLAYING);
    EXPECT_NEAR(lastLeft(), 0.5f, 1e-3f);
}

TEST_F(MusicPlayerTest, MuteSilencesEverySetAndTheVolumeFollowsTheProfile)
{
    load(u"[MENU]\r\ntrack_1 = Music/menu.wav\r\nsmooth_curve = Config/Audio/music.crv\r\n");
    player->setMusic(cMusicPlayer::MENU);
    for (int i = 0; i < 24; ++i)
        frame();
    // Changed directly in the profile with no call to the player, so update() has to pick it up by
    // itself: 0.4 x 0.5 = 0.2. The mute setting below works the same way.
    prefs->globalRecord.musicVolume = 0.4f;
    frame();
    frame();
    EXPECT_NEAR(lastLeft(), 0.2f, 1e-3f);
    settings.set(u"Sound", u"mute", u"1");
    frame();
    frame();
    EXPECT_EQ(files(cMusicPlayer::MENU)->getAppliedVolume(), 0.0f);
    EXPECT_EQ(lastLeft(), 0.0f);
}

TEST_F(MusicPlayerTest, AMissingFadeCurveIsLoggedAndTheSetSwitchesWithoutAFade)
{
    load(u"[MENU]\r\ntrack_1 = Music/menu.wav\r\nsmooth_curve = Config/Audio/nowhere.crv\r\n");
    player->setMusic(cMusicPlayer::MENU);
    frame();
    frame();
    EXPECT_EQ(files(cMusicPlayer::MENU)->getState(), cMusicSetFiles::PLAYING);
    // Full level after two frames proves that there was no fade; a one-second fade would be at
    // about a tenth by now.
    EXPECT_NEAR(lastLeft(), 0.5f, 1e-3f);
    bool logged = false;
    // Looks only for the file's name, so the wording of the message is free to change.
    for (const auto& [level, text] : logs.log.lines)
        logged = logged || text.find("nowhere.crv") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Each track key is also the name of that track's volume curve in the play_curve file. The start
// and stop fades name their own half-second curves instead of the one-second "smooth".
const std::u16string LAYERS = u"[CUTSCENES]\r\nplay_curve = Config/Audio/music.crv\r\n"
                              u"smooth_curve = Config/Audio/music.crv\r\nstart_smooth = start\r\n"
                              u"stop_smooth = stop\r\ntrack_1 = Music/menu.wav\r\ntrack_2 = Music/game.wav\r\n";

TEST_F(MusicPlayerTest, ACurveSetLayersItsTracksByTheirCurvesAndFades)
{
    load(LAYERS);
    auto* set = dynamic_cast<cMusicSetCurve*>(player->getSet(cMusicPlayer::CUTSCENES));
    ASSERT_NE(set, nullptr);
    // In milliseconds: the track curves run to 1.0 s.
    EXPECT_FLOAT_EQ(set->getCycleLength(), 1000.0f);
    player->setMusic(cMusicPlayer::CUTSCENES);
    frame(100);
    // Only the first track so far, fading in over half a second.
    EXPECT_EQ(set->getInstances().size(), 1u);
    for (int i = 0; i < 5; ++i)
        frame(100);
    // Both tracks at 0.6 s: 0.5 x 1 + 0.25 x 0.5, faded in.
    EXPECT_EQ(set->getInstances().size(), 2u);
    frame(100);
    EXPECT_NEAR(lastLeft(), 0.625f, 1e-3f);
    // The cycle wraps and goes on.
    for (int i = 0; i < 6; ++i)
        frame(100);
    EXPECT_FALSE(set->isStopped());

    // The menu has no set in this ini text, so what is heard from here on is the curve set alone,
    // fading out.
    player->setMusic(cMusicPlayer::MENU);
    EXPECT_TRUE(set->isStopping());
    // 0.7 s covers the half-second stop fade, after which the set must also have let go of its
    // tracks.
    for (int i = 0; i < 7; ++i)
        frame(100);
    EXPECT_TRUE(set->isStopped());
    EXPECT_TRUE(set->getInstances().empty());
    frame(100);
    EXPECT_EQ(lastLeft(), 0.0f);
}

TEST_F(MusicPlayerTest, ACurveSetThatEndedByItselfPlaysCleanlyWhenSelectedAgain)
{
    load(LAYERS + u"looped = 0\r\n");
    // Set on the player this time, not on the set, and still called when the set ends.
    player->setCallback(&countEnd, nullptr);
    auto* set = dynamic_cast<cMusicSetCurve*>(player->getSet(cMusicPlayer::CUTSCENES));
    player->setMusic(cMusicPlayer::CUTSCENES);
    // 1.2 s run past the single cycle of one second, so the set stops with no one asking it to.
    for (int i = 0; i < 12; ++i)
        frame(100);
    EXPECT_TRUE(set->isStopped());
    EXPECT_EQ(g_ended, 1);

    // Switching away from a set that already stopped leaves it stopped...
    player->setMusic(cMusicPlayer::MENU);
    // A stop left pending here would cut short the next play.
    EXPECT_FALSE(set->isStopping());
    // ...so selecting it again plays a whole new cycle, fading in.
    player->setMusic(cMusicPlayer::CUTSCENES);
    frame(100);
    float previous = 0.0f;
    for (int i = 0; i < 4; ++i) {
        frame(100);
        EXPECT_FALSE(set->isStopped()) << "frame " << i;
        // The start fade lasts half a second, so the level must climb in every one of these
        // frames. A set that came back without its fade would stay level and fail.
        EXPECT_GT(lastLeft(), previous);
        previous = lastLeft();
    }
}

TEST_F(MusicPlayerTest, ACurveSetPausesWithoutMovingItsCycle)
{
    load(LAYERS);
    auto* set = dynamic_cast<cMusicSetCurve*>(player->getSet(cMusicPlayer::CUTSCENES));
    player->setMusic(cMusicPlayer::CUTSCENES);
    for (int i = 0; i < 3; ++i)
        frame(100);
    player->pause(true);
    // The cycle stands at 0.3 s when the pause begins. Had it gone on during the fade-down, it
    // would have passed 0.5 s and started the second track, which the count below rules out.
    for (int i = 0; i < 7; ++i)
        frame(100);
    EXPECT_TRUE(set->isPaused());
    EXPECT_EQ(lastLeft(), 0.0f);
    // Paused for a long while: the second track (due at 0.5 s) has not come.
    for (int i = 0; i < 30; ++i)
        frame(100);
    EXPECT_EQ(set->getInstances().size(), 1u);
    player->resume(true);
    frame(100);
    frame(100);
    EXPECT_FALSE(set->isPaused());
    EXPECT_GT(lastLeft(), 0.0f);
}
// With a real mixer thread asking for tracks while the main thread starts,
// stops and switches the sets: no deadlock, no crash, and the playlist goes on.
TEST_F(MusicPlayerTest, PlaylistsSurviveSwitchingWhileTheMixerThreadAsksForTracks)
{
    // The stage's own manager has to go first, and the backend must be chosen before the new
    // manager is made.
    soundManager.reset();
    Platform::selectAudioBackend(Platform::AudioBackend::Null);
    soundManager = std::make_unique<cSoundManager>(nullptr);
    putSound(u"Music/tiny_a.wav", 0.01f, 0.1f);
    putSound(u"Music/tiny_b.wav", 0.01f, 0.2f);
    load(u"[MENU]\r\ntrack_1 = Music/tiny_a.wav\r\ntrack_2 = Music/tiny_b.wav\r\n"
         u"[GAME]\r\ntrack_1 = Music/tiny_b.wav\r\ntrack_2 = Music/tiny_a.wav\r\nlooped = 0\r\n");
    std::set<int> tracks;
    // The time limit turns a deadlock into a failed test instead of a run that never ends.
    AudioFixtures::withinSeconds(20, [&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
            // The order is GAME, MENU, MENU, so the rounds cover real switches as well as
            // selecting the same mode again.
            player->setMusic(i % 3 == 0 ? cMusicPlayer::GAME : cMusicPlayer::MENU);
            for (int k = 0; k < 4; ++k) {
                time.tickMenu = 0.05f;
                player->update();
                soundManager->update();
                tracks.insert(files(cMusicPlayer::MENU)->getCurrentTrack());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        // Inside the time limit on purpose: taking the player down while the mixer may still ask
        // for a track can hang as well.
        player.reset();
    });
    // Each tiny track lasts 10 ms, so the playlist has many chances to move on between switches,
    // and both numbers must have turned up.
    EXPECT_TRUE(tracks.count(0) && tracks.count(1)) << "the mixer thread moved the playlist on";
}
} // namespace
