// A worker's combo on the shipped effect file: the emitter shares the combo
// points out among at most max_particle particles (the last takes what is
// left), each particle jumps, flies to the skill bar and runs into it, and
// its points reach the skill manager when it goes, even at the level's end.

#include "hud/FxCombo.h"
#include "hud/DialogStage.h"
#include "progression/SkillManager.h"
#include "core/UIni.h"
#include "support/StrictSkillHost.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// The skill bar along the bottom of the screen, and the fills it showed.
class Bar : public StrictSkillHost
{
public:
    Vector2 getBarPoint(float fill) override { return Vector2(100.0f + 300.0f * fill, 700.0f); }
    void refreshSkillBar(float fill) override { fills.push_back(fill); }
    std::vector<float> fills;
};

class ComboEffectsTest : public Hud::DialogStage
{
protected:
    iUIni* comboIni() { return resources->getUIni(cFxCombo::CONFIG); }

    // The shares of the particles in the order they were thrown.
    std::vector<int> throwAll(unsigned combo)
    {
        new cFxCombo(Vector2(300, 300), combo, TASK_TYPE_PLANTING);
        std::vector<int> shares;
        for (int frame = 0; frame < 200 && !cFxCombo::isNoneLive(); ++frame)
            for (cFxComboJump* jump : playAndTakeNewJumps())
                shares.push_back(jump->getValue());
        return shares;
    }

    // One frame; the jumps it made.
    std::vector<cFxComboJump*> playAndTakeNewJumps()
    {
        const std::set<cFxComboJump*> before = cFxComboJump::getLive();
        play(0.05f, 0.0f);
        std::vector<cFxComboJump*> made;
        for (cFxComboJump* jump : cFxComboJump::getLive())
            if (before.count(jump) == 0)
                made.push_back(jump);
        return made;
    }
};
} // namespace

TEST_F(ComboEffectsTest, ThePointsAreSharedOutAmongAtMostMaxParticle)
{
    struct Case
    {
        unsigned combo;
        const char16_t* maxParticle;
        std::vector<int> shares;
    };
    for (const Case& c : {Case{7, u"3", {2, 2, 3}}, Case{2, u"5", {1, 1}}, Case{5, u"1", {5}},
                          // No particles at all would share nothing out: at least one.
                          Case{4, u"0", {1, 1, 1, 1}}}) {
        comboIni()->set(u"EMITTER", u"max_particle", c.maxParticle);
        EXPECT_EQ(throwAll(c.combo), c.shares) << c.combo << " / " << toUTF8(c.maxParticle);
        LevelEffects::destroyAll();
    }
}

TEST_F(ComboEffectsTest, WithPeriodZeroAParticleLeavesEveryFrameOnceTheEmitterHasAnimated)
{
    comboIni()->set(u"EMITTER", u"period", u"0");
    comboIni()->set(u"EMITTER", u"max_particle", u"4");
    auto* combo = new cFxCombo(Vector2(300, 300), 4, TASK_TYPE_WATERING);
    // Its own animation first: nothing is thrown meanwhile.
    play(0.05f, 0.0f);
    EXPECT_EQ(combo->getRemaining(), 4);
    int frames = 0;
    while (!cFxCombo::isNoneLive() && combo->getRemaining() == 4 && frames < 100) {
        play(0.05f, 0.0f);
        ++frames;
    }
    ASSERT_GT(frames, 1);
    for (int left = 3; left > 0; --left) {
        EXPECT_EQ(combo->getRemaining(), left);
        play(0.05f, 0.0f);
    }
    EXPECT_EQ(cFxComboJump::countLive(), 4u);
}

TEST_F(ComboEffectsTest, AParticleWithoutJumpPointJumpsOnTheSpot)
{
    comboIni()->set(u"EMITTER", u"jump_points", u"-40, -30");
    comboIni()->set(u"EMITTER", u"max_particle", u"2");
    auto* combo = new cFxCombo(Vector2(300, 300), 2, TASK_TYPE_PLANTING);
    EXPECT_EQ(combo->getJumpPoints().size(), 1u);
    // Particles start where the emitter stands when they leave.
    std::vector<Vector2> offsets;
    for (int frame = 0; frame < 100 && offsets.size() < 2; ++frame) {
        const Vector2 at = combo->getPosition();
        for (cFxComboJump* jump : playAndTakeNewJumps())
            offsets.push_back(jump->getEnd() - at);
    }
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0], Vector2(-40, -30));
    EXPECT_EQ(offsets[1], Vector2(0, 0));
}

TEST_F(ComboEffectsTest, AJumpWithoutCurvesFliesInItsFirstFrame)
{
    comboIni()->set(u"JUMP", u"folder", u"no_such_folder");
    new cFxComboJump(Vector2(300, 300), Vector2(0, -40), 0.0f, TASK_TYPE_PLANTING, 3);
    play(0.05f, 0.0f);
    ASSERT_EQ(cFxComboFly::countLive(), 1u);
    EXPECT_EQ((*cFxComboFly::getLive().begin())->getValue(), 3);
}

TEST_F(ComboEffectsTest, PointsReachTheSkillManagerWhenTheAddPictureGoesEvenAtTheLevelsEnd)
{
    cSkillManager skills;
    Bar bar;
    skills.setHost(&bar);
    ASSERT_GT(skills.maxPoints, 10.0f);
    // One add picture runs all the way into the bar...
    new cFxComboAdd(3);
    EXPECT_FLOAT_EQ(skills.points, 0.0f);
    EXPECT_TRUE(playUntil(0.05f, 400, [] { return cFxComboAdd::isNoneLive(); }));
    play(0.05f, 0.05f);
    EXPECT_FLOAT_EQ(skills.points, 3.0f);
    ASSERT_FALSE(bar.fills.empty());
    EXPECT_FLOAT_EQ(bar.fills.back(), 3.0f / skills.maxPoints) << "the bar shows the points";
    // ...and those still on their way when the level ends credit theirs as
    // they are deleted.
    new cFxCombo(Vector2(300, 300), 4, TASK_TYPE_HARVESTING);
    ASSERT_TRUE(playUntil(0.05f, 400, [] { return !cFxComboAdd::isNoneLive(); }));
    int running = 0;
    for (cFxComboAdd* add : cFxComboAdd::getLive())
        running += add->getValue();
    ASSERT_GT(running, 0);
    const float before = skills.points;
    LevelEffects::destroyAll();
    EXPECT_FLOAT_EQ(skills.points, before + float(running));
}
