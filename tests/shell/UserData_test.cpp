#include "support/TestPaths.h"
#include "shell/ByteStream.h"
#include "shell/LevelSnapshot.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"
#include "support/ProfileChunks.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace
{
class UserDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefs.addUser(u"Ann");
        prefs.addUser(u"Bo");
        prefs.currentUser = 0;
    }

    void storeChunk(std::initializer_list<int32_t> values)
    {
        sByteStream s;
        for (int32_t v : values)
            s.writeValue(v);
        prefs.set(cUserData::CHUNK_KEY, s.data(), s.size());
    }
    std::vector<int> values() const
    {
        const cUserData::sColumn& a = data.getColumn(0);
        const cUserData::sColumn& b = data.getColumn(1);
        return {a.cutscene, a.level, a.bestLevel, b.cutscene, b.level, b.bestLevel};
    }
    // Both modes at the same cutscene and level.
    void setBoth(int cutscene, int level)
    {
        for (int m = 0; m < 2; ++m) {
            data.setMode(m);
            data.setCutscene(cutscene);
            data.setLevel(level);
        }
        data.setMode(0);
    }
    std::vector<std::string> errors() const
    {
        std::vector<std::string> out;
        for (const auto& [level, text] : logs.log.lines)
            if (level == LOG_ERROR)
                out.push_back(text);
        return out;
    }

    MemorySettings settings;
    Fixtures::RecordingLogs logs;
    cPrefs prefs{false};
    cUserData data;
};

TEST_F(UserDataTest, NewPlayerStartsBothModesAtOneAndKeepsTheMoney)
{
    EXPECT_EQ(data.getMode(), 0);
    EXPECT_EQ(data.getBalance(), 200);
    data.restoreBalance(512);
    setBoth(4, 9);
    data.load();
    EXPECT_EQ(values(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(data.getBalance(), 512);
    EXPECT_TRUE(logs.log.lines.empty()) << "a missing chunk is a new player, nothing to report";
}

TEST_F(UserDataTest, SaveAndLoadRestoreProgressPerPlayer)
{
    data.setCutscene(3);
    data.setLevel(8);
    data.setLevel(7);
    data.setMode(1);
    data.setCutscene(2);
    data.setLevel(12);
    data.setMode(0);
    data.restoreBalance(999);
    data.save();

    uint8_t chunk[64] = {};
    ASSERT_EQ(prefs.get(cUserData::CHUNK_KEY, chunk, sizeof chunk), 32u);
    sByteStream expected;
    for (int32_t v : {int32_t(0x47554448), 3, 7, 8, 2, 12, 12, 0})
        expected.writeValue(v);
    EXPECT_EQ(std::vector<uint8_t>(chunk, chunk + 32), expected.bytes);
    EXPECT_EQ(chunk[0], 0x48) << "magic bytes 48 44 55 47";

    // The other player has no progress yet; switching back restores it.
    prefs.currentUser = 1;
    data.load();
    EXPECT_EQ(values(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    data.restoreBalance(5);
    prefs.currentUser = 0;
    data.load();
    EXPECT_EQ(values(), (std::vector<int>{3, 7, 8, 2, 12, 12}));
    EXPECT_EQ(data.getBalance(), 5) << "money is not part of the chunk";
    EXPECT_TRUE(errors().empty());
}

TEST_F(UserDataTest, DamagedChunksAreReported)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<int> values;
        std::vector<std::string> errors;
    };
    auto bytes = [](std::initializer_list<int32_t> v, size_t cut = SIZE_MAX) {
        sByteStream s;
        for (int32_t x : v)
            s.writeValue(x);
        s.bytes.resize(std::min(cut, s.bytes.size()));
        return s.bytes;
    };
    const std::vector<int> untouched{5, 5, 5, 5, 5, 5};
    const Case cases[] = {
        {"magic and one value", bytes({0x47554448, 6}), {6, 1, 1, 1, 1, 1}, {"GUD data : end data error"}},
        // The two bytes left replace the low bytes of the 1 the level held;
        // a level past the best one is repaired to it.
        {"value cut short", bytes({0x47554448, 6, 0x0302}, 10), {6, 1, 1, 1, 1, 1}, {"GUD data : end data error"}},
        {"wrong magic", bytes({0x47554449, 2, 2, 2, 2, 2, 2, 0}), untouched, {"GUD data : header error"}},
        {"shorter than the magic", bytes({0x47554448}, 3), untouched, {"GUD data : header error"}},
        {"empty chunk", {}, untouched, {"GUD data : header error"}},
        {"end marker not 0", bytes({0x47554448, 2, 3, 4, 5, 6, 7, 1}), {2, 3, 4, 5, 6, 7}, {"GUD data : end data error"}},
        {"longer than needed", bytes({0x47554448, 2, 3, 4, 5, 6, 7, 0, 9}), {2, 3, 4, 5, 6, 7}, {}},
    };
    for (const Case& c : cases) {
        setBoth(5, 5);
        logs.log.lines.clear();
        prefs.set(cUserData::CHUNK_KEY, c.bytes.data(), unsigned(c.bytes.size()));
        data.load();
        EXPECT_EQ(values(), c.values) << c.name;
        EXPECT_EQ(errors(), c.errors) << c.name;
    }
}

TEST_F(UserDataTest, SetLevelRaisesTheBestLevelOfTheCurrentMode)
{
    data.setMode(1);
    data.setLevel(4);
    data.setLevel(2);
    EXPECT_EQ(values(), (std::vector<int>{1, 1, 1, 1, 2, 4}));
}
// One flipped bit in a record must not send the game through a billion
// levels: the levels are kept within the mode's table when the record is
// read, or as soon as the table is known, and the repair is logged.
TEST_F(UserDataTest, LevelsOutsideTheTableAreRepairedWhenRead)
{
    struct Case
    {
        const char* name;
        int32_t level, best;
        int wantLevel, wantBest;
    };
    const Case cases[] = {
        {"bit 30 of a new player's level", 1 + (1 << 30), 1, 1, 1},
        {"largest level", INT32_MAX, INT32_MAX, 12, 12},
        {"smallest level", INT32_MIN, 5, 1, 5},
        {"best level past the table", 3, 60, 3, 12},
        {"zero", 0, 0, 1, 1},
        {"last level", 12, 12, 12, 12},
    };
    auto warnings = [&] {
        size_t n = 0;
        for (const auto& [level, text] : logs.log.lines)
            n += level == LOG_WARNING && text.find("repaired") != std::string::npos;
        return n;
    };
    for (bool tablesFirst : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (tablesFirst ? ", tables known" : ", tables read later"));
            data.setLevelCounts(0, 0); // not known yet
            logs.log.lines.clear();
            // The same damage in both modes; free play has 20 levels here.
            storeChunk({0x47554448, 1, c.level, c.best, 1, c.level, c.best, 0});
            if (tablesFirst)
                data.setLevelCounts(12, 20);
            data.load();
            data.setLevelCounts(12, 20);
            EXPECT_EQ(data.getColumn(0).level, c.wantLevel);
            EXPECT_EQ(data.getColumn(0).bestLevel, c.wantBest);
            const bool fine = c.level == c.wantLevel && c.best == c.wantBest;
            EXPECT_EQ(warnings() != 0, !fine);
            EXPECT_TRUE(errors().empty());
        }
    }
}

// Free play grows on its own table: a level fine there is kept.
TEST_F(UserDataTest, EachModeIsCheckedAgainstItsOwnTable)
{
    storeChunk({0x47554448, 1, 15, 15, 1, 15, 15, 0});
    data.load();
    data.setLevelCounts(12, 50);
    EXPECT_EQ(values(), (std::vector<int>{1, 12, 12, 1, 15, 15}));
    // Levels set in play afterwards are the game's own, not checked again.
    data.setLevel(40);
    data.setLevelCounts(12, 50);
    EXPECT_EQ(data.getColumn(0).level, 40);
}

// The purse takes what is earned, gives only what it holds, and books every
// movement under its reason, so that what moved adds up to the balance.
TEST_F(UserDataTest, ThePurseMovesOnlyForItsReasons)
{
    struct Row
    {
        const char* name;
        bool spend;
        int64_t amount;
        eMoneyReason reason;
        bool done;
        int balance;
        bool logged;
    };
    const Row rows[] = {
        {"a sale", false, 30, eMoneyReason::SALE, true, 230, false},
        {"a purchase within the purse", true, 200, eMoneyReason::PURCHASE, true, 30, false},
        {"a purchase one past the purse", true, 31, eMoneyReason::PURCHASE, false, 30, false},
        {"a purchase of all of it", true, 30, eMoneyReason::PURCHASE, true, 0, false},
        {"a purchase of nothing on an empty purse", true, 0, eMoneyReason::PURCHASE, true, 0, false},
        {"a reward", false, 150, eMoneyReason::REWARD, true, 150, false},
        {"a cheat", false, 10000, eMoneyReason::CHEAT, true, 10150, false},
        {"a negative sale", false, -50, eMoneyReason::SALE, false, 10150, true},
        {"a negative purchase", true, -50, eMoneyReason::PURCHASE, false, 10150, true},
        {"earning under a purchase", false, 5, eMoneyReason::PURCHASE, false, 10150, true},
        {"spending under a sale", true, 5, eMoneyReason::SALE, false, 10150, true},
        {"spending under a restore", true, 5, eMoneyReason::RESTORE, false, 10150, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        logs.log.lines.clear();
        const int before = data.getBalance();
        bool done = true;
        if (r.spend)
            done = data.spend(r.amount, r.reason);
        else
            data.earn(r.amount, r.reason);
        if (r.spend)
            EXPECT_EQ(done, r.done);
        else
            EXPECT_EQ(int(data.getBalance()) != before, r.done && r.amount != 0);
        EXPECT_EQ(data.getBalance(), r.balance);
        EXPECT_EQ(errors().size(), r.logged ? 1u : 0u);
    }
    EXPECT_EQ(data.getMoved(eMoneyReason::SALE), 30);
    EXPECT_EQ(data.getMoved(eMoneyReason::PURCHASE), -230);
    EXPECT_EQ(data.getMoved(eMoneyReason::REWARD), 150);
    EXPECT_EQ(data.getMoved(eMoneyReason::CHEAT), 10000);
    data.restoreBalance(400);
    EXPECT_EQ(data.getMoved(eMoneyReason::RESTORE), 400 - 10150);
    int64_t moved = 200;
    for (int reason = 0; reason < int(eMoneyReason::COUNT); ++reason)
        moved += data.getMoved(eMoneyReason(reason));
    EXPECT_EQ(moved, int64_t(data.getBalance()));

    // A reward on a balance at the top stays at the top.
    data.restoreBalance(std::numeric_limits<int>::max() - 5);
    data.earn(100, eMoneyReason::REWARD);
    EXPECT_EQ(data.getBalance(), std::numeric_limits<int>::max());
}

// Each mode keeps its own level and purse; a mode that is neither is the
// campaign's.
TEST_F(UserDataTest, EachModeHasItsOwnLevelAndPurse)
{
    data.setLevel(6);
    ASSERT_TRUE(data.spend(50, eMoneyReason::PURCHASE));
    data.setMode(cUserData::MODE_FREE_PLAY);
    EXPECT_TRUE(cUserData::isFreePlay());
    EXPECT_EQ(cUserData::currentLevel(), 1);
    EXPECT_EQ(cUserData::currentBalance(), 200);
    data.earn(25, eMoneyReason::SALE);
    data.setLevel(3);
    for (int odd : {2, -1, 7}) {
        data.setMode(odd);
        EXPECT_EQ(cUserData::currentMode(), cUserData::MODE_CAMPAIGN) << odd;
        EXPECT_EQ(cUserData::currentLevel(), 6) << odd;
        EXPECT_EQ(cUserData::currentBalance(), 150) << odd;
    }
    data.setMode(cUserData::MODE_FREE_PLAY);
    EXPECT_EQ(cUserData::currentLevel(), 3);
    EXPECT_EQ(cUserData::currentBalance(), 225);
}

// The snapshot keeps the purse as the balance's four bytes; a restore puts
// back the balance of the mode being played.
TEST_F(UserDataTest, ASnapshotPutsThePurseBack)
{
    data.earn(34, eMoneyReason::SALE);
    sByteStream kept;
    data.saveBalance(kept);
    EXPECT_EQ(kept.bytes, (std::vector<uint8_t>{234, 0, 0, 0}));
    ASSERT_TRUE(data.spend(200, eMoneyReason::PURCHASE));
    data.restoreBalance(kept);
    EXPECT_EQ(data.getBalance(), 234);
    EXPECT_EQ(data.getMoved(eMoneyReason::RESTORE), 200);
}
} // namespace

// Without a player (nothing chosen yet, or a bare field in a tool) every
// reader sees a new player's first day of the campaign with nothing to spend.
TEST(UserDataWithoutAPlayer, ReadsAsTheCampaignsFirstDay)
{
    ASSERT_EQ(cUserData::getInstance(), nullptr);
    EXPECT_EQ(cUserData::currentLevel(), 1);
    EXPECT_EQ(cUserData::currentMode(), cUserData::MODE_CAMPAIGN);
    EXPECT_FALSE(cUserData::isFreePlay());
    EXPECT_EQ(cUserData::currentBalance(), 0);
}

namespace
{
// Files in memory that open as the profile is opened (without raising).
class ProfileFiles : public MemoryFileManager
{
public:
    iFile* tryOpenFile(WString path) override { return fileExists(path) ? openFile(path) : nullptr; }
};
} // namespace

// A profile the game saved before the progress had its owner loads and saves
// to the same bytes: its progress records and the purse in its snapshots.
TEST(UserDataProfile, ASavedProfileLoadsAndSavesTheSameBytes)
{
    std::ifstream in(std::string(Fixtures::fixturesDir()) + "/profile/mid-campaign.ksgd", std::ios::binary);
    const std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(saved.empty());
    MemorySettings settings;
    Fixtures::RecordingLogs logs;
    ProfileFiles files;
    files.read_chunk = 0;
    files.put(cPrefs::PROFILE_PATH, saved);
    cPrefs prefs(true);
    ASSERT_FALSE(prefs.hasLoadFailed());
    ASSERT_FALSE(prefs.users.empty());
    cUserData data;
    data.setLevelCounts(50, 50);
    int snapshots = 0;
    for (int user = 0; user < int(prefs.users.size()); ++user) {
        prefs.currentUser = user;
        const std::vector<uint8_t> chunk = Fixtures::chunkBytes(prefs, cUserData::CHUNK_KEY);
        data.load();
        data.save();
        EXPECT_EQ(Fixtures::chunkBytes(prefs, cUserData::CHUNK_KEY), chunk) << user;
        for (const auto& entry : prefs.getSelectedRecord().chunks) {
            const WString& key = entry.first;
            // The level, then the balance, lead every snapshot's payload.
            sByteStream whole;
            if (!LevelSnapshot::unwrap(Fixtures::chunkBytes(prefs, key), whole))
                continue;
            ASSERT_GE(whole.size(), 8u);
            sByteStream payload(whole.data(), 8);
            int32_t level = 0;
            payload.readValue(level);
            data.restoreBalance(payload);
            sByteStream again;
            again.writeValue(level);
            data.saveBalance(again);
            EXPECT_EQ(again.bytes, payload.bytes);
            ++snapshots;
        }
    }
    EXPECT_GT(snapshots, 0) << "the fixture holds level snapshots";
    EXPECT_EQ(prefs.buildFile(), saved);
}

namespace
{
// Money sums and differences saturate at the ends of the int range instead
// of wrapping round (a reward on an edited balance, a sale on top of it).
TEST(MoneyTest, ArithmeticSaturates)
{
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    struct sRow
    {
        int start;
        int64_t add;
        int expected;
    };
    const sRow rows[] = {
        {200, 150, 350},
        {200, -250, -50},
        {most, 1, most},
        {most - 5, 100, most},
        {least, -1, least},
        {0, int64_t(1) << 62, most},
        {0, -(int64_t(1) << 62), least},
        {most, -most, 0},
    };
    for (const sRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.start) + " + " + std::to_string(r.add));
        sMoney sum(r.start);
        sum += r.add;
        EXPECT_EQ(int(sum), r.expected);
        sMoney difference(r.start);
        difference -= -r.add;
        EXPECT_EQ(int(difference), r.expected);
    }
}
} // namespace
