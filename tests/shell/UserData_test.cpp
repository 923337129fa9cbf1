#include "shell/ByteStream.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "support/MemorySettings.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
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
        return {data.cutscene[0], data.level[0], data.bestLevel[0], data.cutscene[1], data.level[1], data.bestLevel[1]};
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
    EXPECT_EQ(data.mode, 0);
    EXPECT_EQ(data.money[0], 200);
    data.money[0] = 512;
    data.cutscene[1] = 4;
    data.level[0] = 9;
    data.load();
    EXPECT_EQ(values(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(data.money[0], 512);
    EXPECT_TRUE(logs.log.lines.empty()) << "a missing chunk is a new player, nothing to report";
}

TEST_F(UserDataTest, SaveAndLoadRestoreProgressPerPlayer)
{
    data.cutscene[0] = 3;
    data.level[0] = 7;
    data.bestLevel[0] = 8;
    data.cutscene[1] = 2;
    data.level[1] = 12;
    data.bestLevel[1] = 12;
    data.money[0] = 999;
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
    data.money[0] = 5;
    prefs.currentUser = 0;
    data.load();
    EXPECT_EQ(values(), (std::vector<int>{3, 7, 8, 2, 12, 12}));
    EXPECT_EQ(data.money[0], 5) << "money is not part of the chunk";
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
        for (int m = 0; m < 2; ++m)
            data.cutscene[m] = data.level[m] = data.bestLevel[m] = 5;
        logs.log.lines.clear();
        prefs.set(cUserData::CHUNK_KEY, c.bytes.data(), unsigned(c.bytes.size()));
        data.load();
        EXPECT_EQ(values(), c.values) << c.name;
        EXPECT_EQ(errors(), c.errors) << c.name;
    }
}

TEST_F(UserDataTest, SetLevelRaisesTheBestLevelOfTheCurrentMode)
{
    data.mode = 1;
    data.setLevel(4);
    EXPECT_EQ(data.level[1], 4);
    EXPECT_EQ(data.bestLevel[1], 4);
    data.setLevel(2);
    EXPECT_EQ(data.level[1], 2);
    EXPECT_EQ(data.bestLevel[1], 4);
    EXPECT_EQ(data.level[0], 1);
    EXPECT_EQ(data.bestLevel[0], 1);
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
            EXPECT_EQ(data.level[0], c.wantLevel);
            EXPECT_EQ(data.bestLevel[0], c.wantBest);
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
    data.level[0] = 40;
    data.setLevelCounts(12, 50);
    EXPECT_EQ(data.level[0], 40);
}
} // namespace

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
