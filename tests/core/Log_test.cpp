#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/ForceLog.h"
#include "core/Log.h"
#include "core/LogManager.h"
#include "platform/Clock.h"
#include "platform/Debugger.h"
#include "support/FileFixtures.h"
#include "support/MemoryFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Fixtures::readText;

namespace
{
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

WString wide(const std::string& utf8)
{
    return ANSI::fromUTF8(utf8);
}

// A private folder per test, the force log inside it, and a local clock the
// test sets.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = m_temp.path();
        TK::prepareForceLogIn(m_dir.string());
        ASSERT_TRUE(TK::isForceLogOpen());
        m_forceLog = TK::forceLogPath();
        setTime(9, 5, 7);
        Platform::setThrowMode(true);
    }

    void TearDown() override
    {
        Platform::setLocalTimeSource({});
    }

    void setTime(int hour, int minute, int second)
    {
        Platform::LocalTime now{2008, 3, 3, hour, minute, second};
        Platform::setLocalTimeSource([now] { return now; });
    }

    WString folder() const { return wide(m_dir.string()); }
    std::string fileBytes(const std::string& name) const { return readText(m_dir / name); }
    std::string forceLogBytes() const { return readText(m_forceLog); }

    Fixtures::TempFolder m_temp;
    fs::path m_dir;
    std::string m_forceLog;
};

const std::string kHeader = "\n--- Log started at 3.3.2008, 9:5:7 ---\n\n";
} // namespace

TEST_F(LogTest, ChannelFileHasExactHeaderAndLineFormat)
{
    {
        cLogManager logs(folder());
        iLog* game = logs.getLog(u"game", true);
        ASSERT_NE(game, nullptr);
        game->write(LOG_NOTICE, u"abc");
        setTime(12, 0, 9);
        game->write(LOG_ERROR, u"broken");
        game->write(LOG_WARNING, u"odd");
        setTime(23, 59, 59);
        game->write(LOG_DEBUG, u"detail");
        game->write(LOG_NOTICE, u"  complete.\n");
    }
    EXPECT_EQ(fileBytes("game.log"), kHeader +
                                         "<9:5:7>\tNOTICE\tabc\n"
                                         "<12:0:9>\tERROR\tbroken\n"
                                         "<12:0:9>\tWARNING\todd\n"
                                         "<23:59:59>\tDEBUG\tdetail\n"
                                         "<23:59:59>\tNOTICE\t  complete.\n\n");
}

TEST_F(LogTest, EveryLineIsCopiedAsPlainTextIntoTheForceLog)
{
    TK::forceLog(u"Engine Creation...");
    {
        cLogManager logs(folder());
        logs.getLog(u"game", true)->write(LOG_NOTICE, u"abc");
        logs.getLog(u"ai")->write(LOG_DEBUG, u"think");
        logs.getLog(u"game")->write(LOG_NOTICE, u"  complete.\n");
    }
    EXPECT_EQ(forceLogBytes(), "Engine Creation...\n"
                               "cLogManager::getLog new log are game\n"
                               "abc\n"
                               "cLogManager::getLog new log are ai\n"
                               "think\n"
                               "  complete.\n\n");
}

TEST_F(LogTest, DebugLinesWaitForTheNextFlushOthersAreWrittenAtOnce)
{
    cLogManager logs(folder());
    iLog* log = logs.getLog(u"resources", true);
    log->write(LOG_DEBUG, u"first");
    EXPECT_EQ(fileBytes("resources.log"), kHeader);

    log->write(LOG_WARNING, u"second");
    EXPECT_EQ(fileBytes("resources.log"), kHeader + "<9:5:7>\tDEBUG\tfirst\n<9:5:7>\tWARNING\tsecond\n");

    log->write(LOG_DEBUG, u"third");
    logs.flushAll();
    EXPECT_EQ(fileBytes("resources.log"),
              kHeader + "<9:5:7>\tDEBUG\tfirst\n<9:5:7>\tWARNING\tsecond\n<9:5:7>\tDEBUG\tthird\n");
}

TEST_F(LogTest, FreshFlagTruncatesOnlyWhenTheChannelIsCreated)
{
    {
        std::ofstream old(m_dir / "game.log", std::ios::binary);
        old << "old run\n";
    }
    {
        cLogManager logs(folder());
        iLog* first = logs.getLog(u"game", true);
        first->write(LOG_NOTICE, u"one");
        // Asked again with the flag: the same channel, no truncation, no header.
        EXPECT_EQ(logs.getLog(u"game", true), first);
        first->write(LOG_NOTICE, u"two");
    }
    const std::string firstRun = kHeader + "<9:5:7>\tNOTICE\tone\n<9:5:7>\tNOTICE\ttwo\n";
    EXPECT_EQ(fileBytes("game.log"), firstRun);

    // Without the flag a new channel appends, starting with its own header.
    setTime(10, 0, 0);
    {
        cLogManager logs(folder());
        logs.getLog(u"game")->write(LOG_NOTICE, u"three");
    }
    EXPECT_EQ(fileBytes("game.log"),
              firstRun + "\n--- Log started at 3.3.2008, 10:0:0 ---\n\n<10:0:0>\tNOTICE\tthree\n");

    // A channel file that does not exist yet is created by an appending channel.
    {
        cLogManager logs(folder());
        logs.getLog(u"ai")->write(LOG_ERROR, u"x");
    }
    EXPECT_EQ(fileBytes("ai.log"), "\n--- Log started at 3.3.2008, 10:0:0 ---\n\n<10:0:0>\tERROR\tx\n");
}

// A player who starts again after a problem still has the log of the run
// before: a fresh channel renames it to "<name>.previous.log" (over the one
// before that). A link in the log's place is not followed: what it points
// at is never renamed or written.
TEST_F(LogTest, AFreshChannelKeepsTheLogOfTheRunBefore)
{
    for (const char* run : {"first", "second", "third"}) {
        cLogManager logs(folder());
        logs.getLog(u"game", true)->write(LOG_NOTICE, wide(run));
    }
    EXPECT_EQ(fileBytes("game.log"), kHeader + "<9:5:7>\tNOTICE\tthird\n");
    EXPECT_EQ(fileBytes("game.previous.log"), kHeader + "<9:5:7>\tNOTICE\tsecond\n");
    // An appending channel leaves the run before where it is.
    {
        cLogManager logs(folder());
        logs.getLog(u"game")->write(LOG_NOTICE, u"fourth");
    }
    EXPECT_EQ(fileBytes("game.previous.log"), kHeader + "<9:5:7>\tNOTICE\tsecond\n");

    const fs::path other = m_dir / "other.ksgd";
    std::ofstream(other, std::ios::binary) << "another player's";
    fs::remove(m_dir / "game.log");
    fs::create_symlink(other, m_dir / "game.log");
    {
        cLogManager logs(folder());
        logs.getLog(u"game", true)->write(LOG_NOTICE, u"fifth");
    }
    EXPECT_EQ(readText(other), "another player's");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(m_dir / "game.log")));
    EXPECT_EQ(fileBytes("game.previous.log"), kHeader + "<9:5:7>\tNOTICE\tsecond\n");
}

// A channel file that is a named pipe would hold the start for good in the
// open (with no reader) or in the writes (with one that never reads): it is
// replaced by a new log file, fresh or appending. The test keeps a reader
// open so that a log writing into the pipe shows instead of hanging.
TEST_F(LogTest, ANamedPipeInPlaceOfTheFileIsReplaced)
{
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "fresh" : "appending");
        const std::string path = (m_dir / "game.log").string();
        std::filesystem::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        {
            cLogManager logs(folder());
            logs.getLog(u"game", fresh)->write(LOG_NOTICE, u"abc");
        }
        char buffer[16];
        EXPECT_EQ(::read(reader, buffer, sizeof buffer), 0) << "nothing went into the pipe";
        ::close(reader);
        struct stat st{};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(fileBytes("game.log"), kHeader + "<9:5:7>\tNOTICE\tabc\n");
    }
}

TEST(LogBytes, CharactersUpToFFAreSingleBytesOthersAreOneQuestionMark)
{
    struct Case
    {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"plain", "plain"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {u"caf\u00e9 \u00ff\u0080", "caf\xe9 \xff\x80"},
        {u"\u20ac5", "?5"},
        {u"x\U0001F600y", "x?y"},       // a surrogate pair is one character
        {u"\xd800z", "?z"},             // a lone high surrogate
        {u"\xdc00", "?"},               // a lone low surrogate
        {u"\u041f\u0440\u0438", "???"}, // Cyrillic
    };
    for (const Case& c : cases)
        EXPECT_EQ(TK::toLogBytes(WString(c.text)), c.bytes) << TK::toLogBytes(WString(c.text));
}

TEST_F(LogTest, WideCharactersReachChannelAndForceLogAsSingleBytes)
{
    {
        cLogManager logs(folder());
        logs.getLog(u"game", true)->write(LOG_NOTICE, u"\u00c4rger \u20ac");
    }
    EXPECT_EQ(fileBytes("game.log"), kHeader + "<9:5:7>\tNOTICE\t\xc4rger ?\n");
    EXPECT_EQ(forceLogBytes(), "cLogManager::getLog new log are game\n\xc4rger ?\n");
}

TEST_F(LogTest, UnopenableChannelStillFeedsTheForceLog)
{
    cLogManager logs(wide((m_dir / "missing" / "folder").string()));
    iLog* log = logs.getLog(u"game", true);
    ASSERT_NE(log, nullptr);
    log->write(LOG_ERROR, u"still here");
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
    // The force log says why the channel has no file of its own.
    EXPECT_EQ(forceLogBytes(), "cLogManager::getLog new log are game\nWARNING: the log " +
                                   (m_dir / "missing" / "folder" / "game.log").string() +
                                   " cannot be written (No such file or directory; nothing stands there): its "
                                   "lines go here only\nstill here\n");
}

TEST_F(LogTest, SecondManagerIsRefused)
{
    cLogManager logs(folder());
    EXPECT_EQ(iLogManager::getInstance(), &logs);
    try
    {
        cLogManager second(folder());
        ADD_FAILURE() << "a second log manager was created";
    }
    catch (const Debug::Exception& error)
    {
        EXPECT_EQ(error.getMessage(), WString(u"Object already exists."));
    }
    EXPECT_EQ(iLogManager::getInstance(), &logs);
}

TEST_F(LogTest, ChannelsLiveInTheFileManagersUserFolder)
{
    // Only the user folder matters to a channel.
    FolderFileManager files(folder() + u"/data/", folder() + u"/");
    {
        cLogManager logs;
        logs.getLog(u"unused_resources", true)->write(LOG_NOTICE, u"n");
        EXPECT_EQ(dynamic_cast<cLog*>(logs.getLog(u"unused_resources"))->getPath(),
                  folder() + u"/unused_resources.log");
    }
    EXPECT_EQ(fileBytes("unused_resources.log"), kHeader + "<9:5:7>\tNOTICE\tn\n");
}

TEST_F(LogTest, ConcurrentWritersNeverTearALine)
{
    const int perThread = 3000;
    const std::string textA(150, 'a');
    const std::string textB(170, 'b');
    {
        cLogManager logs(folder());
        iLog* log = logs.getLog(u"game", true);
        std::atomic<bool> go{false};
        auto writer = [&](const std::string& text, int level) {
            WString line = wide(text);
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < perThread; ++i)
                log->write(level, line);
        };
        std::thread a(writer, textA, LOG_NOTICE);
        std::thread b(writer, textB, LOG_DEBUG);
        go = true;
        a.join();
        b.join();
    }

    const std::string lineA = "<9:5:7>\tNOTICE\t" + textA;
    const std::string lineB = "<9:5:7>\tDEBUG\t" + textB;
    std::map<std::string, int> seen;
    for (const std::string& line : splitLines(fileBytes("game.log").substr(kHeader.size())))
        ++seen[line == lineA || line == lineB ? line : "torn: " + line];
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[lineA], perThread);
    EXPECT_EQ(seen[lineB], perThread);

    std::map<std::string, int> forced;
    for (const std::string& line : splitLines(forceLogBytes()))
        ++forced[line];
    EXPECT_EQ(forced.size(), 3u); // the new-channel line and the two texts
    EXPECT_EQ(forced[textA], perThread);
    EXPECT_EQ(forced[textB], perThread);
}

// The temporary folder is shared: a name that is already taken (a start in
// the same second, a planted file or link) is never opened or truncated.
TEST_F(LogTest, ForceLogIsCreatedPrivatelyAndNeverReusesAName)
{
    fs::path shared = m_dir / "shared";
    fs::create_directory(shared);
    fs::path victim = m_dir / "victim";
    {
        std::ofstream(victim) << "precious";
    }
    const int64_t now = Platform::epochSeconds();
    for (int64_t s = now; s <= now + 2; ++s)
    {
        std::string name = "TallowKiln_" + std::to_string(s) + ".log";
        if (s % 2 == 0)
            fs::create_symlink(victim, shared / name);
        else
            std::ofstream(shared / name) << "earlier start";
    }

    TK::prepareForceLogIn(shared.string());
    ASSERT_TRUE(TK::isForceLogOpen());
    std::string path = TK::forceLogPath();
    TK::forceLog(u"mine");

    EXPECT_EQ(fs::path(path).parent_path(), shared);
    std::string name = fs::path(path).filename().string();
    EXPECT_EQ(name.rfind("TallowKiln_", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".log");
    // Its first line names what held its usual name (a link or a file).
    const std::string text = readText(path);
    const std::string first = text.substr(0, text.find('\n') + 1);
    EXPECT_EQ(text.substr(first.size()), "mine\n");
    EXPECT_EQ(first.rfind((shared / "TallowKiln_").string(), 0), 0u) << first;
    EXPECT_NE(first.find(".log is taken by a "), std::string::npos) << first;
    EXPECT_NE(first.find("; this log has another name\n"), std::string::npos) << first;
    EXPECT_EQ(readText(victim), "precious");
    for (int64_t s = now; s <= now + 2; ++s)
    {
        fs::path planted = shared / ("TallowKiln_" + std::to_string(s) + ".log");
        EXPECT_NE(planted.string(), path);
        if (s % 2 != 0)
        {
            EXPECT_EQ(readText(planted), "earlier start");
        }
    }
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A free name is the plain one: start time in decimal seconds.
    fs::path fresh = m_dir / "fresh";
    fs::create_directory(fresh);
    const int64_t before = Platform::epochSeconds();
    TK::prepareForceLogIn(fresh.string());
    const int64_t after = Platform::epochSeconds();
    std::string plain = fs::path(TK::forceLogPath()).filename().string();
    bool matches = false;
    for (int64_t s = before; s <= after; ++s)
        matches = matches || plain == "TallowKiln_" + std::to_string(s) + ".log";
    EXPECT_TRUE(matches) << plain;
}

// Every start writes a start-up log into the shared temporary folder, a
// second start that only hands over to the running copy too: the oldest of
// this user's beyond the last few go, and nothing else there is touched.
TEST_F(LogTest, ForceLogsBeyondTheLastFewOfThisUserAreRemoved)
{
    const fs::path shared = m_dir / "shared";
    fs::create_directory(shared);
    const int earlier = TK::KEPT_FORCE_LOGS + 3;
    std::vector<fs::path> starts;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = 0; i < earlier; ++i) {
        // Named out of their order: the time they were written decides.
        starts.push_back(shared / ("TallowKiln_" + std::to_string(1000 + (i * 7) % earlier) +
                                   (i % 2 == 0 ? ".log" : "_a1B2c3.log")));
        std::ofstream(starts.back()) << "start " << i;
        fs::last_write_time(starts.back(), old + std::chrono::minutes(i));
    }
    const std::vector<std::string> others = {"TallowKiln_notes.log", "TallowKiln_12.txt", "Other_12.log",
                                             "TallowKiln_7.log.bak"};
    for (const std::string& name : others) {
        std::ofstream(shared / name) << "not a start-up log";
        fs::last_write_time(shared / name, old - std::chrono::hours(1));
    }
    const fs::path victim = m_dir / "victim";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, shared / "TallowKiln_1.log");
    fs::last_write_time(victim, old - std::chrono::hours(2));

    TK::prepareForceLogIn(shared.string());
    ASSERT_TRUE(TK::isForceLogOpen());
    EXPECT_TRUE(fs::exists(TK::forceLogPath()));
    // The new one and the newest earlier ones stay.
    for (int i = 0; i < earlier; ++i) {
        SCOPED_TRACE(starts[size_t(i)].filename().string());
        EXPECT_EQ(fs::exists(starts[size_t(i)]), i > earlier - TK::KEPT_FORCE_LOGS);
    }
    for (const std::string& name : others)
        EXPECT_TRUE(fs::exists(shared / name)) << name;
    EXPECT_TRUE(fs::is_symlink(shared / "TallowKiln_1.log"));
    EXPECT_EQ(readText(victim), "precious");
}

TEST_F(LogTest, ForceLogInAMissingFolderWritesNothing)
{
    TK::prepareForceLogIn((m_dir / "no" / "such").string());
    EXPECT_FALSE(TK::isForceLogOpen());
    EXPECT_EQ(TK::forceLogPath(), "");
    TK::forceLog(u"dropped"); // must not fail
    cLogManager logs(folder());
    logs.getLog(u"game", true)->write(LOG_NOTICE, u"line");
    EXPECT_EQ(fileBytes("game.log"), kHeader + "<9:5:7>\tNOTICE\tline\n");
}
