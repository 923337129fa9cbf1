#include "shell/AmbientPlayer.h"
#include "level/LevelStage.h"
#include "world/Overlay.h"

namespace
{
class NightAmbienceTest : public Fixtures::LevelStage
{
protected:
    static cAmbientPlayer& ambient() { return *cAmbientPlayer::getInstance(); }
};

// The crickets of the night ambience sing from nightfall to dawn on a level
// with nights, and never outside the farm's own sounds.
TEST_F(NightAmbienceTest, TheCricketsSingFromNightfallToDawn)
{
    startWithPlayer();
    enterLevel(7);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    cGMOverlay* overlay = game()->getOverlay();
    ASSERT_FALSE(overlay->isNight());
    frame();
    EXPECT_TRUE(ambient().isActive(u"NATURE"));
    EXPECT_FALSE(ambient().isActive(u"NIGHT"));

    overlay->toggleNight();
    frame();
    EXPECT_TRUE(ambient().isActive(u"NIGHT"));
    // Its first delay passes and it plays.
    EXPECT_TRUE(frameUntil(300, [&] { return ambient().getSound(u"NIGHT")->getPlayingCount() > 0; }));

    overlay->toggleNight();
    frame();
    EXPECT_FALSE(ambient().isActive(u"NIGHT"));
    EXPECT_EQ(ambient().getSound(u"NIGHT")->getPlayingCount(), 0u);

    // A night still running when the farm falls silent (the level's end)
    // takes its crickets along.
    overlay->toggleNight();
    frame();
    ASSERT_TRUE(ambient().isActive(u"NIGHT"));
    ambient().stopAll();
    frame();
    EXPECT_FALSE(ambient().isActive(u"NIGHT"));
}
} // namespace
