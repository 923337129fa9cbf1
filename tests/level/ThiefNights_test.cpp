// The thieves of a night on the shipped levels, played by the real level
// loop on the test's clock with nobody chasing them: how often they come is
// the shipped delay's alone, also on the level that lets the most out at
// once, and how many may be out is the level's; on the last night monkeys
// follow once the human thieves are all out.

#include "level/LevelStage.h"
#include "progression/Thief.h"
#include "progression/ThiefManager.h"
#include "world/Overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class ThiefNightsTest : public Fixtures::LevelStage
{
protected:
    // The night level that lets the most thieves out at once (the first of
    // them), from the table the menu holds.
    static int busiestNight()
    {
        const cGMLevelTaskManager* table = cGMLevelTaskManager::getInstance();
        if (table == nullptr)
            return 0;
        int busiest = 0;
        for (int level = 1; level <= table->getLevelCount(); ++level)
            if (table->getNight(level) != 0 && (busiest == 0 || table->getThiefs(level) > table->getThiefs(busiest)))
                busiest = level;
        return busiest;
    }
    float dayClock() const { return goal().time - goal().timeLeft; }
    // The day's clock when the first night fell and when each thief or
    // monkey came, up to the end of its thief time; the night's thief time;
    // the most that were out at once before a coming; per coming, whether
    // it was a monkey and how many human thieves were out before it.
    struct sNight
    {
        float fell = -1.0f;
        float thiefTime = 0.0f;
        std::vector<float> comings;
        size_t mostOutBefore = 0;
        std::vector<bool> monkeys;
        std::vector<size_t> humansOutBefore;
    };
    sNight playFirstThiefTime()
    {
        sNight night;
        const cGMOverlay* overlay = game()->getOverlay();
        std::vector<const iThief*> out;
        // The longest step the game takes in one frame, so the day goes by
        // in few frames; a day of at most 20 minutes.
        const uint32_t step = std::max(16u, uint32_t(1000.0f / iTime::getInstance()->getMinFPS()));
        for (int frames = 0; frames < 30000 && game()->getState() == cGMGameLoop::STATE_PLAY; ++frames) {
            m_now += step - 16u;
            frame();
            const cThiefManager* thieves = cThiefManager::getInstance();
            if (thieves == nullptr)
                continue;
            for (const iThief* thief : thieves->getActive())
                if (std::find(out.begin(), out.end(), thief) == out.end()) {
                    night.comings.push_back(dayClock());
                    night.mostOutBefore = std::max(night.mostOutBefore, out.size());
                    night.monkeys.push_back(thief->isMonkey());
                    night.humansOutBefore.push_back(size_t(
                        std::count_if(out.begin(), out.end(), [](const iThief* o) { return !o->isMonkey(); })));
                }
            out.assign(thieves->getActive().begin(), thieves->getActive().end());
            if (overlay->isNight() && night.fell < 0.0f) {
                night.fell = dayClock() - overlay->getTime();
                night.thiefTime = overlay->getPhaseLength() * overlay->getThiefCoeff();
            }
            if (night.fell >= 0.0f && (!overlay->isNight() || overlay->getTime() > night.thiefTime + 1.0f))
                break;
        }
        return night;
    }
};
} // namespace

// On the busiest night of the campaign the thieves come one shipped delay
// apart, the first one delay into the night; the level only says how many
// may be out at once.
TEST_F(ThiefNightsTest, OnTheBusiestNightTheThievesComeOneSpawnDelayApart)
{
    startWithPlayer();
    const int level = busiestNight();
    ASSERT_GT(level, 0) << "no night level";
    enterLevel(level);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    const cThiefManager* thieves = cThiefManager::getInstance();
    ASSERT_NE(thieves, nullptr);
    ASSERT_EQ(thieves->allowance, game()->getLevelTaskManager()->getThiefs(level));
    const float delay = thieves->getSpawnDelay();
    ASSERT_GT(delay, 1.0f) << "the shipped spawn delay";
    const sNight night = playFirstThiefTime();
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_GE(night.fell, 0.0f) << "no night fell";
    ASSERT_GE(night.comings.size(), 2u) << "fewer than two came in the first thief time";
    EXPECT_LT(night.mostOutBefore, thieves->allowance) << "the allowance held one back: the pace is not seen alone";
    // Frames of up to 50 ms: each coming within two frames of its time.
    const float frameSlack = 0.1f;
    EXPECT_NEAR(night.comings.front() - night.fell, delay, frameSlack);
    for (size_t i = 1; i < night.comings.size(); ++i)
        EXPECT_NEAR(night.comings[i] - night.comings[i - 1], delay, frameSlack) << "coming " << i;
}

// The campaign's last night, nobody meeting its thieves: the three human
// thieves come first (one may be back from its visit and come again), and
// once all three are out the next to come is a monkey, within the night's
// first thief time.
TEST_F(ThiefNightsTest, OnTheLastNightAMonkeyFollowsTheThreeHumanThieves)
{
    startWithPlayer();
    const cGMLevelTaskManager* table = cGMLevelTaskManager::getInstance();
    ASSERT_NE(table, nullptr);
    const int level = table->getCampaignLevelCount();
    enterLevel(level);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    const cThiefManager* thieves = cThiefManager::getInstance();
    ASSERT_NE(thieves, nullptr);
    const size_t humans = thieves->getIdleThieves().size();
    ASSERT_GT(humans, 0u);
    const sNight night = playFirstThiefTime();
    ASSERT_GE(night.fell, 0.0f) << "no night fell";
    const size_t first = size_t(std::find(night.monkeys.begin(), night.monkeys.end(), true) - night.monkeys.begin());
    ASSERT_LT(first, night.monkeys.size()) << night.comings.size() << " came and none was a monkey";
    EXPECT_GE(first, humans) << "the human thieves come first";
    EXPECT_EQ(night.humansOutBefore[first], humans) << "a monkey came while a human thief waited";
}
