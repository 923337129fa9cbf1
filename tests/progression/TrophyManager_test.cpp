// The trophies: the earn rules of the game's events as a table, step and
// earned notices only while a level runs, the texts, the state in the
// profile (whole and damaged), and the debug browse of the notices.

#include "progression/ProgressionStage.h"
#include "progression/TrophyManager.h"
#include "shell/ByteStream.h"
#include "shell/ObjectTypes.h"
#include "support/StrictFieldHost.h"
#include "support/StrictObjectHost.h"
#include "support/StrictTrophyHost.h"
#include "world/UpgradeManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
using namespace Progression;

// A few trophies with goals and steps; CANDY, WEAVER and the others have no
// section and are not present.
const std::string TROPHIES_INI = R"(
[COMMON]
[TROPHY_NOVICE]
value = 2
step_1 = 1
[TROPHY_APPRENTICE]
value = 4
[TROPHY_HAMSTER]
value = 50
step_1 = 10
step_2 = 25
step_4 = 40
[TROPHY_RUNNING_FARMER]
value = 5
[TROPHY_HUNTER]
value = 1
[TROPHY_NIGHT_HUNTER]
value = 3
step_1 = 2
[TROPHY_SILENT_HUNTER]
value = 6
[TROPHY_CHAIN_MAKER]
value = 3
[TROPHY_NIGHT_HARVESTER]
value = 2
[TROPHY_SILVER_BUCKET]
value = 2
[TROPHY_SILVER_BAG]
value = 2
[TROPHY_COLLECTOR_SHELLS]
value = 1
[TROPHY_EXCELLENT_SELLER]
value = 2
[TROPHY_BEAUTIFUL_HERBARIUM]
value = 1
[TROPHY_JOLLY_SHEPHERD]
value = 1
[TROPHY_MONEY_SAVER]
value = 1000
[TROPHY_INVALUABLE_EXPERIENCE]
value = 1
[TROPHY_FASTER_THAN_THE_WIND]
value = 2
)";

// The level around the manager: whether the day plays, the notices queued
// and the objects on the field.
class RecordingHost : public StrictTrophyHost, public StrictFieldHost, public StrictObjectHost
{
public:
    // The queue takes this answer into account: the manager announces nothing while it is false,
    // yet still records what was earned.
    bool isPlaying() const override { return running; }
    void queueNotice(const sTrophyNotice& notice) override { notices.push_back(notice); }
    void dismissNotice() override { ++dismissed; }
    // A type that a case did not put into the map counts as 0, so each case names just the objects
    // it cares about.
    uint32_t countObjects(int32_t type) const override
    {
        const auto it = objects.find(type);
        return it != objects.end() ? it->second : 0u;
    }

    // A level runs by default, so a case that expects no notices while this is true shows a rule
    // of the manager and not a closed level.
    bool running = true;
    std::vector<sTrophyNotice> notices;
    int dismissed = 0;
    std::map<int32_t, uint32_t> objects;
};

// Builds a manager over the ini, a ten-level campaign and an eight-level free play, with one
// recording host behind all three interfaces. The manager writes its state when it is destroyed
// and reads it when it is made, so the tests save with reset() and load with make().
class TrophyManagerTest : public ProgressionStage
{
protected:
    void SetUp() override
    {
        ProgressionStage::SetUp();
        // The ini has to be in place before make(), because the goals and steps are expected to be
        // there as soon as make() returns.
        addIni(cGMTrophyManager::CONFIG_FILE, TROPHIES_INI);
        // Ten levels: level 9 has thieves, level 3 none; every level's day is
        // 100 s. Free play has the first eight.
        Sheet tasks = {tasksHeader({"egg"})};
        Sheet unlock = {UNLOCK_HEADER};
        for (int level = 1; level <= 10; ++level) {
            tasks.push_back({std::to_string(level), "10", "20", "100", "50", "1"});
            // The third column holds the thieves: 2 on level 9 and 0 elsewhere. The night cases
            // pick levels 9 and 3 for that difference.
            unlock.push_back({std::to_string(level), "1", level == 9 ? "2" : "0", "0", "0"});
        }
        // Row 0 is the header, so nine rows are the header and levels 1 to 8. The campaign ends at
        // 10 and free play at 8, which lets a case tell the two last levels apart.
        const Sheet freeTasks(tasks.begin(), tasks.begin() + 9);
        const Sheet freeUnlock(unlock.begin(), unlock.begin() + 9);
        makeGoals(workbook({{"Tasks", tasks}, {"Unlock", unlock}}),
                  workbook({{"Tasks", freeTasks}, {"Unlock", freeUnlock}}));
        make();
    }
    void TearDown() override
    {
        // The installed pointers lead to a member of this fixture and would dangle once the test
        // object is gone.
        iGMObjectHost::install(nullptr);
        iGMFieldHost::install(nullptr);
        // Destroying the manager saves to the profile, so it has to go before the base class takes
        // the stage down.
        trophies.reset();
        ProgressionStage::TearDown();
    }
    void make()
    {
        // The old manager must be gone before the new one is built. A plain assignment would
        // construct the new one first, and the old one's save would then come too late to be read.
        trophies.reset();
        trophies = std::make_unique<cGMTrophyManager>(nullptr);
        trophies->setHost(&host);
        iGMFieldHost::install(&host);
        iGMObjectHost::install(&host);
    }
    // Gathers the flags into a set, so cases compare what was earned without regard to order. The
    // order is checked through the notices.
    std::set<int> earnedSet() const
    {
        std::set<int> out;
        for (int t = 0; t < TROPHY_TYPE_COUNT; ++t)
            if (trophies->earned[t])
                out.insert(t);
        return out;
    }
    // The notices as (trophy, earned notice).
    std::vector<std::pair<int, bool>> noticeList() const
    {
        std::vector<std::pair<int, bool>> out;
        for (const sTrophyNotice& n : host.notices)
            out.emplace_back(n.trophy, n.earned);
        return out;
    }

    // Declared before the manager, so it is destroyed after it. The manager holds a bare pointer
    // to it.
    RecordingHost host;
    std::unique_ptr<cGMTrophyManager> trophies;
};

// Each case sets the scene, runs the game's events and expects the trophies
// earned and the notices queued, in order.
TEST_F(TrophyManagerTest, EarnRules)
{
    using Notices = std::vector<std::pair<int, bool>>;
    // One row of the table. The play function gets everything as references because the loop
    // rebuilds the manager for each row, and a captured one would be stale.
    struct sCase
    {
        const char* name;
        std::function<void(cGMTrophyManager&, RecordingHost&, cUserData&, cGMLevelTaskManager&)> play;
        std::set<int> earned;
        Notices notices;
    };
    const std::vector<sCase> cases = {
        {"a counter jumping over steps: a notice per step, then the trophy",
         [](cGMTrophyManager& t, RecordingHost&, cUserData&, cGMLevelTaskManager&) {
             // 30 passes the steps 10 and 25 in one jump, which gives two step notices. Adding 25
             // makes 55, past the goal of 50. The ini's step_4 = 40 gives no notice, because the
             // steps end at the missing step_3.
             t.addCounter(TROPHY_HAMSTER, 30);
             t.checkProgress();
             t.addCounter(TROPHY_HAMSTER, 25);
             t.checkProgress();
         },
         {TROPHY_HAMSTER},
         {{TROPHY_HAMSTER, false}, {TROPHY_HAMSTER, false}, {TROPHY_HAMSTER, true}}},
        {"wins in a row: settled at the level's end, no notices",
         [](cGMTrophyManager& t, RecordingHost&, cUserData& p, cGMLevelTaskManager& g) {
             // Two wins meet the goal of 2 for NOVICE but not the 4 of APPRENTICE. Neither the
             // trophy nor its step at 1 is announced, although the host says a level is running.
             p.setLevel(2);
             g.getCurrentTask();
             t.onLevelWon();
             t.onLevelWon();
         },
         {TROPHY_NOVICE},
         {}},
        {"the savers count the most money held at a won day's end, spending takes nothing back",
         [](cGMTrophyManager& t, RecordingHost&, cUserData& p, cGMLevelTaskManager& g) {
             p.setLevel(2);
             g.getCurrentTask();
             // 999 is one short of the goal. The win with 300 leaves the counter at 999, and the
             // win with 1000 reaches the goal exactly. These three wins also bring NOVICE, without
             // a notice.
             p.restoreBalance(999);
             t.onLevelWon();
             EXPECT_FALSE(t.earned[TROPHY_MONEY_SAVER]);
             p.restoreBalance(300);
             t.onLevelWon();
             EXPECT_EQ(t.trophies[TROPHY_MONEY_SAVER].current, 999);
             p.restoreBalance(1000);
             t.onLevelWon();
         },
         {TROPHY_NOVICE, TROPHY_MONEY_SAVER},
         {{TROPHY_MONEY_SAVER, true}}},
        {"a failed level ends the run",
         [](cGMTrophyManager& t, RecordingHost&, cUserData& p, cGMLevelTaskManager& g) {
             p.setLevel(2);
             g.getCurrentTask();
             // The run goes 1, back to 0, then 1 again, so the goal of 2 for NOVICE is not met
             // although two levels were won.
             t.onLevelWon();
             t.onLevelFailed();
             t.onLevelWon();
         },
         {},
         {}},
        {"winning level 9 with no hungry or thirsty animal",
         [](cGMTrophyManager& t, RecordingHost&, cUserData& p, cGMLevelTaskManager& g) {
             // Neither trophy has a section in the ini: they hang on the two spoiled flags, which
             // are still clear here, and not on a counted goal.
             p.setLevel(9);
             g.getCurrentTask();
             t.onLevelWon();
         },
         {TROPHY_FASTEST_FILLER, TROPHY_CAREFUL_CATTLEMAN},
         {}},
        {"failing level 9 alike",
         [](cGMTrophyManager& t, RecordingHost&, cUserData& p, cGMLevelTaskManager&) {
             p.setLevel(9);
             t.onLevelFailed();
         },
         {TROPHY_FASTEST_FILLER, TROPHY_CAREFUL_CATTLEMAN},
         {}},
        {"spoiled flags on level 9, and level 8 is too early",
         [](cGMTrophyManager& t, RecordingHost&, cUserData& p, cGMLevelTaskManager& g) {
             p.setLevel(9);
             // With this flag set, the failure on level 9 brings FASTEST_FILLER alone. The later
             // win on level 8 adds nothing and takes nothing away.
             t.cattlemanSpoiled = true;
             t.onLevelFailed();
             t.fillerSpoiled = true;
             p.setLevel(8);
             g.getCurrentTask();
             t.onLevelWon();
         },
         {TROPHY_FASTEST_FILLER},
         {}},
        {"running farmer: time left equal to its value",
         [](cGMTrophyManager& t, RecordingHost&, cUserData& p, cGMLevelTaskManager& g) {
             p.setLevel(2);
             // The day lasts 100 s, so 94.5 leaves 5.5 s at the first win, and a further 0.5
             // leaves exactly 5, the value in the ini. Both amounts are exact in binary floating
             // point, so no rounding blurs the equality. The second win also completes NOVICE.
             g.getCurrentTask()->update(94.5f);
             t.onLevelWon();
             g.runningGoal().update(0.5f);
             t.onLevelWon();
         },
         {TROPHY_RUNNING_FARMER, TROPHY_NOVICE},
         {}},
        {"the last level of a short table",
         [](cGMTrophyManager& t, RecordingHost&, cUserData& p, cGMLevelTaskManager& g) {
             p.setLevel(10);
             g.getCurrentTask();
             // Both flags are set to keep the two level 9 trophies out of the result, leaving only
             // the one for the final level.
             t.fillerSpoiled = t.cattlemanSpoiled = true;
             t.onLevelWon();
         },
         {TROPHY_PURPOSEFUL_FARMER},
         {}},
        {"the last level of free play's shorter table is not the final one",
         [](cGMTrophyManager& t, RecordingHost&, cUserData& p, cGMLevelTaskManager& g) {
             p.setMode(cUserData::MODE_FREE_PLAY);
             p.setLevel(8);
             // A failed ASSERT leaves only this lambda, which must return void for it to compile.
             // The checks in the loop below still run.
             ASSERT_EQ(g.getLevelCount(), 8);
             g.getCurrentTask();
             t.fillerSpoiled = t.cattlemanSpoiled = true;
             t.onLevelWon();
         },
         {},
         {}},
        {"nights on a level with thieves: without theft the hunters rise, with theft they fall",
         [](cGMTrophyManager& t, RecordingHost&, cUserData& p, cGMLevelTaskManager&) {
             p.setLevel(9);
             // HUNTER has a goal of 1 and is earned on the first night. NIGHT_HUNTER goes 1, falls
             // to 0 with the theft, then 1 and 2, which is its step and not yet its goal of 3.
             // Without the fall it would reach 3 and be earned.
             for (bool theft : {false, true, false, false}) {
                 t.onNightStarted();
                 // Set between start and end, because onNightEnded() is what judges the night by
                 // it.
                 t.theftFlag = theft;
                 t.onNightEnded();
             }
         },
         {TROPHY_HUNTER},
         {{TROPHY_HUNTER, true}, {TROPHY_NIGHT_HUNTER, false}}},
        {"nights on a level without thieves change nothing",
         [](cGMTrophyManager& t, RecordingHost&, cUserData& p, cGMLevelTaskManager&) {
             // A quiet night on a level with thieves would earn HUNTER at once, so the empty
             // result shows that the level's thieves are looked at.
             p.setLevel(3);
             t.onNightStarted();
             t.onNightEnded();
         },
         {},
         {}},
        {"chains, and the night's harvest",
         [](cGMTrophyManager& t, RecordingHost&, cUserData&, cGMLevelTaskManager&) {
             // CHAIN_MAKER counts this daytime chain and the two at night, 3 in all, while
             // NIGHT_HARVESTER counts just the two at night. Both reach their goals on the last
             // call, and CHAIN_MAKER is announced first.
             t.countChainTask();
             t.onNightStarted();
             t.countChainTask();
             t.countChainTask();
         },
         {TROPHY_CHAIN_MAKER, TROPHY_NIGHT_HARVESTER},
         {{TROPHY_CHAIN_MAKER, true}, {TROPHY_NIGHT_HARVESTER, true}}},
        {"a broken run starts again",
         [](cGMTrophyManager& t, RecordingHost&, cUserData&, cGMLevelTaskManager&) {
             t.countBucketTask();
             // The true argument breaks the run, so the buckets count 1, 0, 1 and miss the goal of
             // 2. The bags, unbroken, reach it.
             t.countBucketTask(true);
             t.countBucketTask();
             t.countBagTask();
             t.countBagTask();
         },
         {TROPHY_SILVER_BAG},
         {{TROPHY_SILVER_BAG, true}}},
        {"collected items",
         [](cGMTrophyManager& t, RecordingHost&, cUserData&, cGMLevelTaskManager&) {
             // The three trophies with a goal of 1 are announced first. EXCELLENT_SELLER needs two
             // counting items and comes last. No checkProgress() follows here, unlike after
             // addCounter(), since countCollected() settles the counters itself.
             for (eItemType item : {ITEM_SHELL, ITEM_YARN, ITEM_TANGERINE, ITEM_MILK, ITEM_CHICKEN, ITEM_VEER})
                 t.countCollected(item);
         },
         {TROPHY_COLLECTOR_SHELLS, TROPHY_BEAUTIFUL_HERBARIUM, TROPHY_JOLLY_SHEPHERD, TROPHY_EXCELLENT_SELLER},
         {{TROPHY_COLLECTOR_SHELLS, true},
          {TROPHY_BEAUTIFUL_HERBARIUM, true},
          {TROPHY_JOLLY_SHEPHERD, true},
          {TROPHY_EXCELLENT_SELLER, true}}},
        {"the field and the upgrades",
         [](cGMTrophyManager& t, RecordingHost& h, cUserData&, cGMLevelTaskManager&) {
             h.objects = {{OBJECT_TYPE_ANIMAL_GOAT, 1}, {OBJECT_TYPE_ANIMAL_SHEEP, 2}, {OBJECT_TYPE_ANIMAL_PEACOCK, 1}};
             // There is no poult on the field yet, and the host reports it as 0. The second check
             // finds all four kinds of animal.
             t.checkMadFarmer();
             h.objects[OBJECT_TYPE_ANIMAL_POULT] = 1;
             t.checkMadFarmer();
             // Every factory but the last: no tycoon yet.
             for (int type = OBJECT_TYPE_FIRST_FACTORY; type < OBJECT_TYPE_LAST_FACTORY; ++type)
                 h.objects[type] = 1;
             t.checkFactoryTycoon();
             cGMUpgradeManager upgrades;
             // Kinds 0 to 5 are bought before the first check and kind 6 before the second, and a
             // single notice is expected from the two checks.
             for (int kind = 0; kind < 6; ++kind)
                 upgrades.buyUpgrade(kind);
             t.checkUpgradeMaster();
             upgrades.buyUpgrade(6);
             t.checkUpgradeMaster();
         },
         {TROPHY_MAD_FARMER, TROPHY_UPGRADE_MASTER},
         {{TROPHY_MAD_FARMER, true}, {TROPHY_UPGRADE_MASTER, true}}},
        {"skills and the money cheat",
         [](cGMTrophyManager& t, RecordingHost&, cUserData&, cGMLevelTaskManager&) {
             t.countSkillUse(true);
             t.countSkillUse(false);
             // Brings MONEY_SAVER in the middle of a level, though its counter otherwise moves at
             // a won day's end.
             t.addCheatMoney();
         },
         {TROPHY_INVALUABLE_EXPERIENCE, TROPHY_MONEY_SAVER},
         {{TROPHY_INVALUABLE_EXPERIENCE, true}, {TROPHY_MONEY_SAVER, true}}},
        {"outside a level: earned, listed, not announced",
         [](cGMTrophyManager& t, RecordingHost& h, cUserData&, cGMLevelTaskManager&) {
             h.running = false;
             // 60 passes both steps and the goal at once, so neither kind of notice gets out while
             // no level runs.
             t.addCounter(TROPHY_HAMSTER, 60);
             t.checkProgress();
         },
         {TROPHY_HAMSTER},
         {}},
        {"a trophy without a section is never earned by its counter",
         [](cGMTrophyManager& t, RecordingHost&, cUserData&, cGMLevelTaskManager&) {
             // Ice cream still counts for EXCELLENT_SELLER, whose goal of 2 is met on the second
             // round. The remaining three rounds bring no further notice.
             for (int n = 0; n < 5; ++n)
                 t.countCollected(ITEM_FRUIT_ICECREAM);
         },
         {TROPHY_EXCELLENT_SELLER},
         {{TROPHY_EXCELLENT_SELLER, true}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        trophies.reset(); // saves its state; the next one starts afresh
        // The key can only be removed after the old manager is gone, or its save would put the
        // last case's trophies back.
        prefs->removeKey(cGMTrophyManager::PROFILE_KEY);
        progress->setMode(cUserData::MODE_CAMPAIGN);
        progress->setLevel(1);
        progress->restoreBalance(200);
        // Assigning over the member clears the notices, counts and objects but keeps the address
        // that make() hands out.
        host = RecordingHost();
        make();
        c.play(*trophies, host, *progress, *goals);
        EXPECT_EQ(earnedSet(), c.earned);
        EXPECT_EQ(noticeList(), c.notices);
        std::set<int> listed(trophies->newlyEarned.begin(), trophies->newlyEarned.end());
        EXPECT_EQ(listed, c.earned);
        // The set above hides duplicates, so the size is compared too: a trophy listed twice would
        // fail here.
        EXPECT_EQ(trophies->newlyEarned.size(), c.earned.size());
        EXPECT_EQ(trophies->newTrophies, !c.earned.empty());
    }
}

// Earning twice changes nothing; counters keep running and keep their best.
TEST_F(TrophyManagerTest, EarnedOnce)
{
    trophies->earn(TROPHY_HAMSTER);
    trophies->earn(TROPHY_HAMSTER);
    // The two ids just outside the valid range must be ignored, without a list entry or a notice.
    trophies->earn(-1);
    trophies->earn(TROPHY_TYPE_COUNT);
    EXPECT_EQ(trophies->newlyEarned, std::vector<eTrophyType>{TROPHY_HAMSTER});
    EXPECT_EQ(host.notices.size(), 1u);
    // 70 is past the goal of 50, but the trophy is already earned, so it is not listed again.
    // Lowering the counter to 3 afterwards leaves the best at 70.
    trophies->addCounter(TROPHY_HAMSTER, 70);
    trophies->checkProgress();
    trophies->setCounter(TROPHY_HAMSTER, 3);
    EXPECT_EQ(trophies->trophies[TROPHY_HAMSTER].best, 70);
    EXPECT_EQ(trophies->newlyEarned.size(), 1u);
    // The list of newly earned trophies belongs to one level and is emptied when the next one
    // starts.
    trophies->onLevelStarted();
    EXPECT_TRUE(trophies->newlyEarned.empty());
}

TEST_F(TrophyManagerTest, Texts)
{
    strings.texts[u"trophy_hamster_name"] = u"Hamster Friend";
    // {cur} stands here twice to prove that each occurrence is replaced, not just the first.
    strings.texts[u"trophy_hamster_not_earned"] = u"{cur} of {value} (best {max}, {cur})";
    strings.texts[u"trophy_hamster_earned"] = u"Ate {value}";
    WString name, text;
    // The numbers are the goal, the current count and the best. They differ, so a mixed-up
    // placeholder would show in the text.
    trophies->getTexts(TROPHY_HAMSTER, 50, 7, 12, false, name, text);
    EXPECT_EQ(toUTF8(name), "Hamster Friend");
    EXPECT_EQ(toUTF8(text), "7 of 50 (best 12, 7)");
    trophies->getTexts(TROPHY_HAMSTER, 50, 7, 12, true, name, text);
    EXPECT_EQ(toUTF8(text), "Ate 50");
    trophies->earned[TROPHY_HAMSTER] = true;
    trophies->getTexts(TROPHY_HAMSTER, 50, 7, 12, false, name, text);
    EXPECT_EQ(toUTF8(text), "Ate 50") << "an earned trophy always shows its earned text";

    // Cleared again, since a trophy already earned would show its earned text instead of the
    // step's progress.
    trophies->earned[TROPHY_HAMSTER] = false;
    // 11 passes the step at 10: the notice names the step reached as {cur}, while {max} keeps the
    // real best of 11.
    trophies->addCounter(TROPHY_HAMSTER, 11);
    trophies->checkProgress();
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(toUTF8(host.notices[0].description), "10 of 50 (best 11, 10)") << "a step shows the step as {cur}";
}

// The state in the profile: 38 records of 13 bytes and a flag, read back
// field by field; a short chunk keeps what it does not hold.
TEST_F(TrophyManagerTest, StateInTheProfile)
{
    // CANDY has no section, so this shows that being earned is stored and restored whether or not
    // the trophy is present in the ini.
    trophies->earn(TROPHY_CANDY);
    trophies->setCounter(TROPHY_HAMSTER, 7);
    trophies->checkProgress();
    // Lowered after the check so that the stored current value, 2, differs from the previous and
    // best values, both 7.
    trophies->setCounter(TROPHY_HAMSTER, 2);
    trophies.reset(); // saves
    // 38 records of 13 bytes are 494, and the flag makes 495.
    ASSERT_EQ(prefs->getSize(cGMTrophyManager::PROFILE_KEY), cGMTrophyManager::RECORD_SIZE);
    std::vector<uint8_t> chunk(cGMTrophyManager::RECORD_SIZE);
    prefs->get(cGMTrophyManager::PROFILE_KEY, chunk.data(), unsigned(chunk.size()));
    sByteStream record(chunk.data(), uint32_t(chunk.size()));
    // A record is one earned byte followed by current, previous and best at four bytes each, so
    // trophy t starts at 13 * t. Changing this layout would misread existing profiles.
    record.position = 13 * TROPHY_CANDY;
    uint8_t earned = 0;
    int32_t current = -1, previous = -1, best = -1;
    record.readValue(earned);
    EXPECT_EQ(earned, 1);
    record.position = 13 * TROPHY_HAMSTER;
    record.readValue(earned);
    record.readValue(current);
    record.readValue(previous);
    record.readValue(best);
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(current, 2);
    EXPECT_EQ(previous, 7);
    EXPECT_EQ(best, 7);
    EXPECT_EQ(chunk.back(), 1) << "the new-trophies flag";

    make();
    EXPECT_TRUE(trophies->earned[TROPHY_CANDY]);
    EXPECT_EQ(trophies->trophies[TROPHY_HAMSTER].best, 7);
    EXPECT_TRUE(trophies->newTrophies);
    EXPECT_TRUE(trophies->trophies[TROPHY_HAMSTER].present);
    EXPECT_EQ(trophies->trophies[TROPHY_HAMSTER].steps, (std::vector<int32_t>{10, 25})) << "steps stop at the gap";
    EXPECT_FALSE(trophies->trophies[TROPHY_CANDY].present);

    // A chunk of 20 bytes: the first record and part of the second.
    trophies.reset();
    // 13 bytes fill the first record. The other 7 hold the second one's earned byte, its current
    // value and half of its previous value.
    const std::vector<uint8_t> shortChunk(20, 1);
    // Written only after the reset above, because the manager's own save would otherwise overwrite
    // this chunk.
    prefs->set(cGMTrophyManager::PROFILE_KEY, shortChunk.data(), unsigned(shortChunk.size()));
    make();
    EXPECT_TRUE(trophies->earned[0]);
    // Four bytes of 1 read as one integer, the same in either byte order.
    EXPECT_EQ(trophies->trophies[0].best, 0x01010101);
    EXPECT_TRUE(trophies->earned[1]);
    EXPECT_FALSE(trophies->earned[TROPHY_CANDY]);
    // The flag lies at offset 494, far beyond the 20 bytes, so it keeps its starting value.
    EXPECT_FALSE(trophies->newTrophies);

    // A longer chunk is read up to the record.
    trophies.reset();
    std::vector<uint8_t> longChunk(cGMTrophyManager::RECORD_SIZE + 40, 0);
    // Trophy 37 starts at byte 481, so this sets its earned byte and leaves its counters at 0. The
    // 40 bytes past the record must not disturb the load.
    longChunk[13 * TROPHY_HAMSTER] = 1;
    prefs->set(cGMTrophyManager::PROFILE_KEY, longChunk.data(), unsigned(longChunk.size()));
    make();
    EXPECT_TRUE(trophies->earned[TROPHY_HAMSTER]);
}

// The debug browse walks the trophies and their steps, only while a level
// runs, and makes a shown notice give way.
TEST_F(TrophyManagerTest, DebugBrowse)
{
    host.running = false;
    trophies->debugShowNextTrophy();
    trophies->debugShowNextStep();
    EXPECT_TRUE(host.notices.empty());
    host.running = true;

    // Going back wraps to the end of the list: the three calls show trophies 37, 36 and 37.
    trophies->debugShowPrevTrophy();
    trophies->debugShowPrevTrophy();
    trophies->debugShowNextTrophy();
    ASSERT_EQ(host.notices.size(), 3u);
    EXPECT_EQ(host.notices[1].trophy, TROPHY_TYPE_COUNT - 2);
    EXPECT_EQ(host.notices[2].trophy, TROPHY_TYPE_COUNT - 1);
    EXPECT_TRUE(host.notices[2].earned);
    // One dismissal for each notice shown. The two calls made while no level ran added none.
    EXPECT_EQ(host.dismissed, 3);

    // From HAMSTER (37) the steps run 10, 25, then wrap to NOVICE (4) and
    // NIGHT_HUNTER (11); backwards they come back.
    host.notices.clear();
    // Trophy and step browsing share one position, so the steps begin at HAMSTER, where the calls
    // above stopped. The four calls show 10 and 25 of HAMSTER, 1 of NOVICE and 2 of NIGHT_HUNTER,
    // passing over trophies without steps.
    for (int n = 0; n < 4; ++n)
        trophies->debugShowNextStep();
    trophies->debugShowPrevStep();
    ASSERT_EQ(host.notices.size(), 5u);
    EXPECT_EQ(host.notices[0].trophy, TROPHY_HAMSTER);
    EXPECT_EQ(host.notices[1].trophy, TROPHY_HAMSTER);
    EXPECT_EQ(host.notices[2].trophy, TROPHY_NOVICE);
    EXPECT_EQ(host.notices[3].trophy, TROPHY_NIGHT_HUNTER);
    EXPECT_EQ(host.notices[4].trophy, TROPHY_NOVICE);
    for (const sTrophyNotice& notice : host.notices)
        EXPECT_FALSE(notice.earned);
}
} // namespace
