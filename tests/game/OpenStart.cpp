// open_start <start file> <data folder>
//
// Writes a real player's profile from a day's start recorded from play
// (tests/game/starts/day-NN.txt) into the data folder, as the game keeps it
// under XDG_DATA_HOME: the program runs headless on the built data set with
// that folder as its player's, a new player takes the file's chunks, her
// progress stands on the day, and the menu writes the profile as the
// program ends. build/Palmstead started with XDG_DATA_HOME set to the
// folder greets her, Play opens the map on the day, and the map's Play
// begins it. scripts/open_start.sh makes a private folder and does both.
//
// The folder must be new or empty: a player's own profile is never touched.

#include "game/CampaignPlayer.h"
#include "game/PlayedStarts.h"

#include "platform/Files.h"
#include "support/HeadlessProgram.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::string g_file;
std::string g_folder;

class OpenStart : public Fixtures::CampaignPlayer
{
};

TEST_F(OpenStart, WritesThePlayersProfile)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Platform::readFile(g_file, bytes, 64u << 20)) << g_file << ": " << Platform::errorText(errno);
    Fixtures::PlayedStarts::sStart start;
    std::string error;
    ASSERT_TRUE(Fixtures::PlayedStarts::read(std::string(bytes.begin(), bytes.end()), start, error))
        << g_file << ", " << error;
    std::vector<Platform::DirEntry> entries;
    if (Platform::pathExists(g_folder)) {
        ASSERT_TRUE(Platform::listDirectory(g_folder, entries)) << g_folder << " is no folder that can be read";
        ASSERT_TRUE(entries.empty()) << g_folder << " is not empty: give a new or empty folder";
    }
    ASSERT_TRUE(Platform::createDirectories(g_folder)) << g_folder << ": " << Platform::errorText(errno);
    // The stage's private home, but the player's files in the folder.
    ::setenv("XDG_DATA_HOME", g_folder.c_str(), 1);
    startWithPlayer(false);
    ASSERT_NO_FATAL_FAILURE(writeStartProfile(start));
    std::printf("wrote the profile of day %d (purse %s) into %s\n", start.day, start.fact("purse").c_str(),
                g_folder.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: open_start <start file> <data folder>\n");
        return 2;
    }
    g_file = argv[1];
    g_folder = argv[2];
    Fixtures::prepareHeadlessProgram();
    return RUN_ALL_TESTS();
}
