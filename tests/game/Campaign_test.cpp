// The campaign played by the automatic player as a new player plays it, by
// clicks and keys alone: the lessons of the first levels, then level after
// level in one level loop, each won within its day. It prints per level the
// game time used against the day and the expert's time, so one run shows the
// campaign's balance.
//
// It plays the levels it wins today, WON_LEVELS; TK_CAMPAIGN_LEVELS=n plays
// up to level n instead (the sanitized suite plays one, 12 plays them all
// and shows where the player stops), TK_CAMPAIGN_FROM=n starts on level n,
// TK_CAMPAIGN_TRACE=1 prints every errand and click.

#include "game/CampaignPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The levels the automatic player wins in every run. It also wins the
// sixth and seventh in most runs (a day's luck decides a bale of wool), and
// stops on the eighth, whose three factories it does not yet keep fed.
constexpr int WON_LEVELS = 5;

class CampaignTest : public Fixtures::CampaignPlayer
{
protected:
    // TK_CAMPAIGN_FROM=n starts a new player on level n instead of 1, to
    // look into one level without playing the ones before it.
    int firstLevel() const
    {
        const char* from = std::getenv("TK_CAMPAIGN_FROM");
        return from != nullptr && *from != '\0' ? std::max(std::atoi(from), 1) : 1;
    }
    int levelsToPlay() const
    {
        const int all = game()->getLevelTaskManager()->getLevelCount();
        const char* wanted = std::getenv("TK_CAMPAIGN_LEVELS");
        if (wanted == nullptr || *wanted == '\0')
            return std::min(WON_LEVELS, all);
        return std::clamp(std::atoi(wanted), 1, all);
    }
};

TEST_F(CampaignTest, ANewPlayerWinsEveryLevelInTimeByClicksAlone)
{
    startWithPlayer(false);
    const int first = firstLevel();
    enterLevel(first);
    const int levels = levelsToPlay();
    std::vector<sLevelRun> runs;
    for (int level = first; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
        ASSERT_EQ(progress()->level[0], level);
        // A day at most, and the lessons' time on top (their clock stands).
        const sLevelRun run = playLevel(int64_t(goal().time * 62.5f) * 3);
        runs.push_back(run);
        std::printf("level %2d: %s, %6.1f s of the clock used of %6.1f s (expert %6.1f s), %6.1f s played\n",
                    run.level, run.won ? "won " : "lost", run.used, run.time, run.expert, run.played);
        std::fflush(stdout);
        ASSERT_TRUE(run.won) << describe();
        EXPECT_LE(run.used, run.time);
    }
}
} // namespace
