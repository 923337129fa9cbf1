// The seeds of the fuzz targets of the game's own files, made by the game
// itself: a new player, the same player in the middle of the campaign with
// level saves, and then with every trophy. The test makes them on the
// headless program and checks that the game reads each of them back; with
// TK_FUZZ_SEEDS_OUT naming the source's seed folder it also writes them
// there (the made seeds are named "game-*"):
//
//   TK_FUZZ_SEEDS_OUT=$PWD/tests/fuzz/seeds build/test_fuzz_GameSeeds_test

#include "level/LevelStage.h"

#include "core/FileManager.h"
#include "frontend/MenuLoop.h"
#include "progression/TrophyManager.h"
#include "shell/LevelSnapshot.h"
#include "support/FileFixtures.h"
#include "support/ProfileChunks.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace
{
class GameSeedsTest : public Fixtures::LevelStage
{
protected:    // The player's records as the records target takes them: the progress
    // record's length as one byte, the progress record, the trophy record.
    void keepRecords(const std::string& name)
    {
        progress()->save();
        cGMTrophyManager* trophies = cGMTrophyManager::getInstance();
        ASSERT_NE(trophies, nullptr);
        trophies->save();
        const std::vector<uint8_t> gud = Fixtures::chunkBytes(*prefs(), cUserData::CHUNK_KEY);
        const std::vector<uint8_t> trophyRecord = Fixtures::chunkBytes(*prefs(), cGMTrophyManager::PROFILE_KEY);
        ASSERT_LT(gud.size(), 256u);
        std::vector<uint8_t> bytes{static_cast<uint8_t>(gud.size())};
        bytes.insert(bytes.end(), gud.begin(), gud.end());
        bytes.insert(bytes.end(), trophyRecord.begin(), trophyRecord.end());
        seeds["records/game-" + name] = bytes;
    }
    void keepProfile(const std::string& name)
    {
        progress()->save();
        cGMTrophyManager::getInstance()->save();
        seeds["profile/game-" + name + ".ksgd"] = prefs()->buildFile();
    }
    // The payload of the stored snapshot, as the snapshot target takes it.
    void keepSnapshot(const WString& key, const std::string& name)
    {
        sByteStream payload;
        ASSERT_TRUE(LevelSnapshot::unwrap(Fixtures::chunkBytes(*prefs(), key), payload)) << name;
        seeds["snapshot/game-" + name] = payload.bytes;
    }

    // Relative path under the seed folder, and the bytes.
    std::map<std::string, std::vector<uint8_t>> seeds;
};

TEST_F(GameSeedsTest, TheGameMakesTheSeedsAndReadsThemBack)
{
    startWithPlayer();
    keepProfile("new-player");
    keepRecords("new-player");

    // The first day begun, won, and the second begun and left half-way.
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    keepSnapshot(cGMGameLoop::startKey(1), "start-1");
    game()->cheatCompleteTask();
    ASSERT_TRUE(inState(cGMGameLoop::STATE_RESULT, 300));
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 600));
    ASSERT_EQ(progress()->getColumn(0).level, 2);
    keepSnapshot(cGMGameLoop::endKey(1), "end-1");
    for (int i = 0; i < 300; ++i)
        frame();
    game()->confirmMenu();
    answer(true);
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    keepSnapshot(cGMGameLoop::currentKey(), "current-2");
    keepProfile("mid-campaign");
    keepRecords("mid-campaign");

    m_loop->getMenuLoop()->cheatEarnAllTrophies();
    keepProfile("every-trophy");
    keepRecords("every-trophy");

    for (const auto& [name, bytes] : seeds)
        EXPECT_LT(bytes.size(), 100u * 1024u) << name << " is small";

    // Each profile, put in place of the player's, is read whole with its
    // player, progress, trophies and day to continue.
    const fs::path user = fs::path(toUTF8(iFileManager::getInstance()->getUserPath()));
    for (const char* name : {"new-player", "mid-campaign", "every-trophy"}) {
        const std::string seed = std::string("profile/game-") + name + ".ksgd";
        stop();
        Fixtures::writeBytes((user / "data.ksgd").string(), seeds[seed]);
        start();
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500)) << name;
        EXPECT_FALSE(prefs()->hasLoadFailed()) << name;
        ASSERT_EQ(prefs()->users.size(), 1u) << name;
        EXPECT_EQ(prefs()->users[0]->name, WString(u"Ann"));
        const bool later = std::string(name) != "new-player";
        EXPECT_EQ(progress()->getColumn(0).level, later ? 2 : 1) << name;
        EXPECT_EQ(snapshotLevel(cGMGameLoop::currentKey()), later ? 2 : -1) << name;
        const cGMTrophyManager* trophies = cGMTrophyManager::getInstance();
        ASSERT_NE(trophies, nullptr);
        int earned = 0;
        for (int t = 0; t < TROPHY_TYPE_COUNT; ++t)
            earned += trophies->earned[t] ? 1 : 0;
        if (std::string(name) == "every-trophy") {
            EXPECT_EQ(earned, TROPHY_TYPE_COUNT);
        } else if (std::string(name) == "new-player") {
            EXPECT_EQ(earned, 0);
        }
    }

    if (const char* out = std::getenv("TK_FUZZ_SEEDS_OUT"); out != nullptr && *out != 0)
        for (const auto& [name, bytes] : seeds) {
            fs::create_directories((fs::path(out) / name).parent_path());
            Fixtures::writeBytes((fs::path(out) / name).string(), bytes);
        }
}
} // namespace
