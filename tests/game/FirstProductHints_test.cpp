// The hints about a farm's first eggs, its first grown peacock and its first
// feathers, played by the automatic player on the shipped data: each shows
// when the moment comes, points at what the player must click (the house
// whose tray holds the product, the peacock to carry), stands whole on the
// screen, and lets the day go on when it ends.

#include "game/CampaignPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace
{
class FirstProductHintsTest : public Fixtures::CampaignPlayer
{
protected:
    // What a hint showed, seen frame by frame.
    struct sSeen
    {
        // The step that ran before the hint, and the one after it.
        int32_t before = STEP_NONE;
        int32_t after = -1;
        iGMTerrainObject* target = nullptr;
        bool arrowOnTarget = false;
        // The arrow's picture on the screen once it stands; empty before.
        std::array<float, 4> arrowBox{0.0f, 0.0f, 0.0f, 0.0f};
        bool dayHeld = true;
        // A lesson held the view while the hint showed.
        bool viewHeld = false;
        // The level clock ran again once the hint was gone.
        bool clockRunsAfter = false;
    };
    std::map<int32_t, sSeen> m_seen;
    int32_t m_last_step = STEP_NONE;

    void SetUp() override
    {
        CampaignPlayer::SetUp();
        // A new player, who does not skip the lessons.
        startWithPlayer(false);
        watchFrames = [this] { watch(); };
    }
    static bool isWatched(int32_t step)
    {
        return step == STEP_C_FIRST_EGGS || step == STEP_C_GOOSE_TO_CUTHOUSE || step == STEP_C_FIRST_PLUMAGE;
    }
    void watch()
    {
        if (lesson() == nullptr)
            return;
        const int32_t now = step();
        if (isWatched(now)) {
            sSeen& seen = m_seen[now];
            if (now != m_last_step) {
                seen.before = m_last_step;
                seen.target = target(TARGET_EVENT);
            }
            seen.dayHeld = seen.dayHeld && iTime::getInstance()->getTimer(u"game_timer")->isPaused();
            seen.viewHeld = seen.viewHeld || lesson()->isViewLocked();
            for (cGMTutorialArrow* arrow : cGMTutorialArrow::getLive())
                if (!arrow->isDismissed() && arrow->getParent() == static_cast<cComponent*>(seen.target)) {
                    seen.arrowOnTarget = true;
                    if (arrow->isVisible() && arrow->isReady())
                        seen.arrowBox = arrow->getScreenBox();
                }
        } else if (isWatched(m_last_step)) {
            sSeen& seen = m_seen[m_last_step];
            seen.after = now;
        }
        if (m_last_step != now)
            for (auto& [hint, seen] : m_seen)
                if (seen.after >= 0 && !seen.clockRunsAfter && !isWatched(now))
                    seen.clockRunsAfter = !lesson()->isLevelTimerStopped();
        m_last_step = now;
    }
    // The hint showed, held the day, pointed at the object with a whole
    // arrow, and ended.
    template <class IsObject>
    void expectShownAt(int32_t hint, IsObject isObject)
    {
        SCOPED_TRACE(toUTF8(TutorialSteps::names().getName(eTutorialStep(hint))));
        ASSERT_EQ(m_seen.count(hint), 1u) << "the hint never showed";
        const sSeen& seen = m_seen[hint];
        EXPECT_TRUE(seen.target != nullptr && isObject(seen.target)) << "the hint points elsewhere";
        EXPECT_TRUE(seen.arrowOnTarget) << "no arrow on the object";
        EXPECT_TRUE(seen.dayHeld) << "a hint holds the day while it shows";
        const std::array<float, 4>& box = seen.arrowBox;
        ASSERT_LT(box[0], box[2]) << "the arrow never stood on the screen";
        EXPECT_GE(box[0], 0.0f);
        EXPECT_GE(box[1], 0.0f);
        EXPECT_LE(box[2], 1024.0f);
        EXPECT_LE(box[3], 768.0f);
        EXPECT_NE(seen.after, -1) << "the hint never ended";
        EXPECT_TRUE(lesson()->wasShown(TutorialSteps::shownCodeOf(hint))) << "it would show again";
    }
};

// Day 4 asks for eggs while its last lesson step lets the player farm as he
// likes: the first eggs of the hens he buys then are shown to him, the view
// left free to scroll, and the free step comes back when the hint ends, the
// day's clock running again.
TEST_F(FirstProductHintsTest, DayFoursFirstEggsAreShownAndTheFreePlayGoesOn)
{
    // The lesson days before it played as a new player plays them, so that
    // day 4 starts from the farm they leave.
    enterLevel(1, 0, 3);
    for (int day = 1; day < 4; ++day) {
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
        ASSERT_TRUE(playLevel(int64_t(goal().time * 62.5f) * 3).won) << "day " << day << ": " << describe();
    }
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    ASSERT_EQ(progress()->getColumn(0).level, 4);
    ASSERT_GT(needed(ITEM_EGG), 0) << "the day asks for no eggs";

    const sLevelRun run = playLevel(int64_t(goal().time * 62.5f) * 3);
    auto* house = dynamic_cast<cGMHenHouse*>(objectOfType(OBJECT_TYPE_HEN_HOUSE));
    ASSERT_NE(house, nullptr) << "the player bought no hen house";
    expectShownAt(STEP_C_FIRST_EGGS, [house](const iGMTerrainObject* at) { return at == house; });
    const sSeen& eggs = m_seen[STEP_C_FIRST_EGGS];
    EXPECT_EQ(eggs.before, STEP_L4_HARVEST_ALL);
    EXPECT_EQ(eggs.after, STEP_L4_HARVEST_ALL) << "the free play did not come back";
    EXPECT_TRUE(eggs.clockRunsAfter) << "the day's clock stood after the hint";
    EXPECT_FALSE(eggs.viewHeld) << "the hint locked the view of the free play";
    EXPECT_TRUE(run.won) << describe();
}

// The peacock's day: each of the three firsts is shown once, on what the
// player must click.
TEST_F(FirstProductHintsTest, ThePeacocksDayShowsEachFirstOnItsObject)
{
    // The first day that sells peacocks.
    const int peacockDay = 19;
    enterLevel(peacockDay, 0, 3, true);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    ASSERT_EQ(game()->getLevelTaskManager()->getUnlockLevel(u"ANIMAL_PEACOCK"), unsigned(peacockDay));
    ASSERT_GT(needed(ITEM_FEATHERS), 0) << "the day asks for no feathers";
    ASSERT_GT(needed(ITEM_EGG), 0) << "the day asks for no eggs";

    // The three come in the order the farm brings them (the hens may lay
    // after the peacock's first plumes): play until each has ended.
    playUntil(400000, [this] {
        return m_seen.size() == 3 &&
               std::all_of(m_seen.begin(), m_seen.end(), [](const auto& seen) { return seen.second.after != -1; });
    });
    auto* house = dynamic_cast<cGMHenHouse*>(objectOfType(OBJECT_TYPE_HEN_HOUSE));
    auto* cutHouse = dynamic_cast<cGMCutHouse*>(objectOfType(OBJECT_TYPE_CUT_HOUSE));
    ASSERT_NE(house, nullptr) << describe();
    ASSERT_NE(cutHouse, nullptr) << describe();
    const struct
    {
        int32_t hint;
        std::function<bool(const iGMTerrainObject*)> isObject;
    } cases[] = {
        {STEP_C_FIRST_EGGS, [house](const iGMTerrainObject* at) { return at == house; }},
        {STEP_C_GOOSE_TO_CUTHOUSE,
         [](const iGMTerrainObject* at) { return dynamic_cast<const cGMPeacock*>(at) != nullptr; }},
        {STEP_C_FIRST_PLUMAGE, [cutHouse](const iGMTerrainObject* at) { return at == cutHouse; }},
    };
    for (const auto& c : cases)
        expectShownAt(c.hint, c.isObject);
}
} // namespace
