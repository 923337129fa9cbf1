/*
 * Steps an ambient sound player through simulated time and checks when its named sounds start,
 * pause, repeat and stop, and how loud they are. The configuration gives two names the same
 * one-second sound: NATURE with a start delay and a random pause, OCEAN with neither but at half
 * volume. A test starts names and then calls frame(), which moves the audio clock first and
 * updates the player second; starts, restarts and volume changes take effect in that update.
 */
#include "shell/AmbientPlayer.h"

#include "audio/SoundInstance.h"
#include "core/Math.h"
#include "shell/ExtendedSound.h"
#include "support/AudioStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class AmbientPlayerTest : public Fixtures::AudioStage
{
protected:
    void SetUp() override
    {
        AudioStage::SetUp();
        putFlatStereoScheme();
        putSound(u"Sound/birds.wav", 1.0f, 0.5f);
        addIni(cAmbientPlayer::CONFIG,
               u"[NATURE]\r\npath1 = Sound/birds.wav\r\nstart = 2, 2\r\npause = 5, 10\r\n"
               u"[OCEAN]\r\npath1 = Sound/birds.wav\r\nvolume = 50\r\n");
        player = std::make_unique<cAmbientPlayer>();
        player->load(cAmbientPlayer::CONFIG);
    }
    // The player goes first, while the stage it plays through still exists.
    void TearDown() override
    {
        player.reset();
        AudioStage::TearDown();
    }
    // One frame of a level: a quarter second (exact in binary, so the
    // timers reach 0 exactly), then the player's update.
    void frame(float scale = 1.0f)
    {
        advance(250);
        player->update(Vector2(0.0f, 0.0f), scale);
    }
    // Only for names the configuration defines, as the sound found is used without a check.
    size_t playing(const WString& name) { return player->getSound(name)->getPlayingCount(); }

    std::unique_ptr<cAmbientPlayer> player;
};

TEST_F(AmbientPlayerTest, TheFirstPlayComesWhenTheStartDelayHasPassed)
{
    player->update(Vector2(0.0f, 0.0f), 1.0f);
    player->start(u"NATURE");
    EXPECT_TRUE(player->isActive(u"NATURE"));
    EXPECT_FLOAT_EQ(player->getTimer(u"NATURE"), 2.0f);
    // Seven frames make 1.75 seconds and stay silent; the eighth completes the 2 seconds. The
    // range 2, 2 leaves nothing to chance.
    for (int i = 1; i < 8; ++i) {
        frame();
        EXPECT_EQ(playing(u"NATURE"), 0u) << i * 0.25f << " s";
    }
    frame();
    EXPECT_EQ(playing(u"NATURE"), 1u);
}

TEST_F(AmbientPlayerTest, ThePauseCountsFromTheEndOfThePreviousPlay)
{
    // The pause is drawn at random, so fixed seeds keep each run repeatable.
    for (uint32_t seed : {3u, 11u, 29u}) {
        Math::srand(seed);
        player->stopAll();
        player->start(u"NATURE");
        std::vector<float> starts, ends;
        float t = 0.0f;
        size_t before = 0;
        // The third start comes after at most 2 + 1 + 10 + 1 + 10 = 24 seconds; the limit of 60
        // only ends the loop if a play never comes.
        while (starts.size() < 3 && t < 60.0f) {
            frame();
            t += 0.25f;
            const size_t now = playing(u"NATURE");
            // Starts and ends are seen as changes of the count between frames, so each is known to
            // a quarter second. The tolerance of 0.26 below is that step plus a little for
            // rounding.
            if (now > before)
                starts.push_back(t);
            if (now < before)
                ends.push_back(t);
            before = now;
        }
        ASSERT_EQ(starts.size(), 3u) << "seed " << seed;
        for (size_t i = 1; i < starts.size(); ++i) {
            // The sound lasts one second; the pause begins when it ends.
            EXPECT_NEAR(ends[i - 1] - starts[i - 1], 1.0f, 0.26f);
            const float pause = starts[i] - ends[i - 1];
            EXPECT_GE(pause, 5.0f - 0.26f) << "seed " << seed;
            EXPECT_LE(pause, 10.0f + 0.26f) << "seed " << seed;
        }
    }
}

TEST_F(AmbientPlayerTest, WithoutRangesASoundPlaysAtOnceAndAgainRightAfterItEnds)
{
    player->start(u"OCEAN");
    frame();
    EXPECT_EQ(playing(u"OCEAN"), 1u);
    // Four seconds of a one-second sound: never a silent frame between plays.
    for (int i = 0; i < 16; ++i) {
        frame();
        EXPECT_EQ(playing(u"OCEAN"), 1u);
        EXPECT_GT(lastLeft(), 0.0f) << i * 0.25f << " s";
    }
}

TEST_F(AmbientPlayerTest, TheVolumeGrowsWithTheZoom)
{
    prefs->globalRecord.ambientVolume = 0.4f;
    player->start(u"OCEAN");
    frame(1.0f);
    // The pointer is used for three more frames, 0.75 seconds, so the one-second sound is still
    // playing at the last check.
    iSoundInstance* instance = *player->getSound(u"OCEAN")->getPlaying().begin();
    EXPECT_FLOAT_EQ(instance->getVolume(), 0.5f * 0.4f);
    frame(2.0f);
    // The volume is the configured 50 percent times the ambient setting times the scale: 0.5 * 0.4
    // * 2.
    EXPECT_FLOAT_EQ(instance->getVolume(), 0.5f * 0.8f);
    // The clock moves before the update, so the louder volume is heard only from this frame on.
    frame(2.0f);
    EXPECT_NEAR(lastLeft(), 0.5f * 0.5f * 0.8f, 1e-3f);
    settings.set(u"Sound", u"mute", u"1");
    frame(2.0f);
    EXPECT_EQ(instance->getVolume(), 0.0f);
}

TEST_F(AmbientPlayerTest, StopAllEndsEveryNameUntilItIsStartedAgain)
{
    player->start(u"OCEAN");
    player->start(u"NO_SUCH_NAME");
    EXPECT_FALSE(player->isActive(u"NO_SUCH_NAME"));
    frame();
    EXPECT_EQ(playing(u"OCEAN"), 1u);
    player->stopAll();
    EXPECT_FALSE(player->isActive(u"OCEAN"));
    // Three seconds is enough to show a restart, since OCEAN has no pause to wait for.
    for (int i = 0; i < 12; ++i) {
        frame();
        EXPECT_EQ(playing(u"OCEAN"), 0u);
    }
    player->start(u"OCEAN");
    frame();
    EXPECT_EQ(playing(u"OCEAN"), 1u);
}

TEST_F(AmbientPlayerTest, StopEndsOneNameAndLeavesTheOthersPlaying)
{
    player->start(u"OCEAN");
    player->start(u"NATURE");
    frame(); // OCEAN plays at once, NATURE waits its two seconds
    player->stop(u"OCEAN");
    player->stop(u"NO_SUCH_NAME");
    EXPECT_FALSE(player->isActive(u"OCEAN"));
    EXPECT_EQ(playing(u"OCEAN"), 0u);
    EXPECT_EQ(player->getTimer(u"OCEAN"), -1.0f);
    // With the frame above this makes 2.25 seconds: NATURE started at 2.0 and is still within its
    // one second.
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_EQ(playing(u"OCEAN"), 0u);
    EXPECT_EQ(playing(u"NATURE"), 1u);
}

TEST_F(AmbientPlayerTest, AStartAfterAQuietTimeCountsItsDelayFromNow)
{
    // The level ended a while ago; the player was not updated since.
    player->update(Vector2(0.0f, 0.0f), 1.0f);
    advance(30000);
    player->start(u"NATURE");
    frame();
    EXPECT_EQ(playing(u"NATURE"), 0u);
    // Only the one frame is taken off, 2.0 - 0.25. Had the 30 quiet seconds counted, the sound
    // would have played at once.
    EXPECT_FLOAT_EQ(player->getTimer(u"NATURE"), 1.75f);
}
} // namespace
