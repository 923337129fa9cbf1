// The days' starts as a whole run of the automatic player began them: a
// road put on a later day begins it with the recorded purse, farm,
// upgrades, helper and trophies, not with the first day's farm; and the
// files read back as written, a damaged one refused with its line.

#include "game/CampaignPlayer.h"
#include "game/PlayedStarts.h"

#include "frontend/MainScreen.h"
#include "frontend/MapScreen.h"
#include "shell/WindowManager.h"
#include "frontend/CurveButton.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Fixtures::PlayedStarts::read;
using Fixtures::PlayedStarts::sStart;
using Fixtures::PlayedStarts::write;

class PlayedStartTest : public Fixtures::CampaignPlayer
{
protected:
    // enterPlayedStart checks every fact of the file against the game; the
    // first day's farm with the plain rewards' money fails it on the purse
    // and the farm alike.
    void beginsAsRecorded(int day)
    {
        startWithPlayer(false);
        ASSERT_NO_FATAL_FAILURE(enterPlayedStart(day));
        sStart start;
        std::string error;
        ASSERT_TRUE(Fixtures::PlayedStarts::load(day, start, error)) << error;
        EXPECT_EQ(progress()->getColumn(0).level, day);
        EXPECT_EQ(std::to_string(int(progress()->getBalance())), start.fact("purse"));
    }
};

// The profile scripts/open_start.sh writes from a start: the game, started
// again on it, greets the player on the menu, Play opens the map on the day,
// and the map's Play begins the day with the file's purse, farm, upgrades,
// helper and trophies.
TEST_F(PlayedStartTest, AProfileWrittenFromAStartOpensTheDayFromTheMap)
{
    for (int day : {6, 41}) {
        SCOPED_TRACE("day " + std::to_string(day));
        sStart start;
        std::string error;
        ASSERT_TRUE(Fixtures::PlayedStarts::load(day, start, error)) << error;
        startWithPlayer(false);
        ASSERT_NO_FATAL_FAILURE(writeStartProfile(start));

        startEngine();
        startLoop();
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
        ASSERT_EQ(prefs()->users.size(), 1u);
        cMainScreen* main = m_loop->getMenuLoop()->getMainScreen();
        ASSERT_TRUE(frameUntil(600, [&] {
            return main->getPlayButton()->isIdle() && main->getPlayButton()->isVisible() &&
                   main->getPlayButton()->isEnabled();
        }));
        click(main->getPlayButton());
        cMapScreen* map = m_loop->getMenuLoop()->getMapScreen();
        // Without the first day finished, Play leaves the menu for the
        // story's first cutscene.
        ASSERT_TRUE(frameUntil(300, [&] {
            cMenuLoop* menu = m_loop->getMenuLoop();
            return menu != nullptr && menu->getWindowManager()->isTopWindow(map) && map->isEnabled() &&
                   !menu->isTransitionRunning();
        })) << "Play opens no map on the day";
        EXPECT_EQ(progress()->getColumn(0).level, day);
        EXPECT_EQ(progress()->getColumn(0).bestLevel, day);
        click(map->getPlayButton());
        ASSERT_TRUE(settleIn(cGeneralLoop::GAME, 800));
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
        EXPECT_EQ(progress()->getColumn(0).level, day);
        for (const auto& [name, words] : dayFacts())
            EXPECT_EQ(words, start.fact(name)) << "the day begins with another " << name << " than its start";
        // The next day on a home of its own.
        stop();
        m_home.reset();
        m_home = std::make_unique<Fixtures::TempHome>("palmstead-open-start-" + std::to_string(day));
    }
}

// A day of each band, and the first and the last of the late band.
TEST_F(PlayedStartTest, DayTwoBeginsWithTheRecordedFarmAndPurse) { beginsAsRecorded(2); }
TEST_F(PlayedStartTest, DayNineBeginsWithTheRecordedFarmAndPurse) { beginsAsRecorded(9); }
TEST_F(PlayedStartTest, DayTwentySixBeginsWithTheRecordedFarmAndPurse) { beginsAsRecorded(26); }
TEST_F(PlayedStartTest, DayThirtyFiveBeginsWithTheRecordedFarmAndPurse) { beginsAsRecorded(35); }
TEST_F(PlayedStartTest, DayFortyOneBeginsWithTheRecordedFarmAndPurse) { beginsAsRecorded(41); }
TEST_F(PlayedStartTest, DayFiftyBeginsWithTheRecordedFarmAndPurse) { beginsAsRecorded(50); }

TEST(PlayedStartFileTest, ReadsBackWhatItWrites)
{
    sStart start;
    start.day = 7;
    start.facts = {{"purse", "1234"}, {"objects", "SOIL=3 WELL=1"}};
    cPrefs::cChunk text, bytes;
    text.setString(u"a \\ b\nc\u00e9");
    std::vector<uint8_t> blob(100);
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = uint8_t(i * 37);
    bytes.setBinary(blob.data(), uint32_t(blob.size()));
    start.chunks = {{u"TASK_START_7", bytes}, {u"seen hint", text}};
    sStart again;
    std::string error;
    ASSERT_TRUE(read(write(start, "a heading\nof two lines"), again, error)) << error;
    EXPECT_EQ(again.day, 7);
    EXPECT_EQ(again.facts, start.facts);
    ASSERT_EQ(again.chunks.size(), 2u);
    EXPECT_EQ(again.chunks[0].first, u"TASK_START_7");
    EXPECT_EQ(again.chunks[0].second.type, cPrefs::cChunk::BINARY);
    EXPECT_EQ(again.chunks[0].second.bytes, blob);
    EXPECT_EQ(again.chunks[1].first, u"seen hint");
    EXPECT_EQ(again.chunks[1].second.type, cPrefs::cChunk::STRING);
    EXPECT_EQ(again.chunks[1].second.text, WString(u"a \\ b\nc\u00e9"));
}

TEST(PlayedStartFileTest, ADamagedFileIsRefusedWithItsLine)
{
    struct sCase
    {
        const char* text;
        const char* error;
    };
    const sCase cases[] = {
        {"purse 5\n", "no day line"},
        {"day x\n", "line 1: no day number"},
        {"day 3\n 00ff\n", "line 2: bytes outside a binary chunk"},
        {"day 3\nchunk K binary 2\n 0\n", "line 3: an odd count of hexadecimal digits"},
        {"day 3\nchunk K binary 2\n zz00\n", "line 3: not a hexadecimal byte"},
        {"day 3\nchunk K binary 1\n 0001\n", "line 3: more bytes than the chunk says"},
        {"day 3\nchunk K binary 2\n 00\npurse 1\n", "line 4: the chunk before holds fewer bytes than it says"},
        {"day 3\nchunk K binary 2\n", "the last chunk holds fewer bytes than it says"},
        {"day 3\nchunk K binary -1\n", "line 2: no size of the binary chunk"},
        {"day 3\nchunk K text \\q\n", "line 2: a text that does not read"},
        {"day 3\nchunk K list 1\n", "line 2: a chunk of no known type"},
        {"day 3\nchunk\n", "line 2: no chunk key"},
    };
    for (const sCase& c : cases) {
        sStart start;
        std::string error;
        EXPECT_FALSE(read(c.text, start, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}
} // namespace
