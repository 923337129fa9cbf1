#include "core/FileManager.h"
#include "core/Settings.h"
#include "frontend/MainScreen.h"
#include "frontend/MenuLoop.h"
#include "frontend/NoticeScreen.h"
#include "frontend/PlayerSetupScreen.h"
#include "progression/TrophyManager.h"
#include "progression/TutorialManager.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "shell/WindowManager.h"
#include "support/ProfileChunks.h"
#include "support/ProgramStage.h"
#include "core/ForceLog.h"
#include "core/PackKey.h"
#include "level/LevelStage.h"
#include "shell/Statistics.h"
#include "ui/Text.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The files of the user folder the start reads, and the two records of a
// player's profile that are files of their own in all but name.
enum class eFile
{
    CONFIG,   // config.ini: the settings
    VERSION,  // version.ini: the data version of the folder
    PROFILE,  // data.ksgd: every player
    PROGRESS, // Ann's "GUD_GAME_DATA" inside data.ksgd
    TROPHIES, // Ann's "TOPHY_MGR" inside data.ksgd
    LANGUAGE, // lang.xml: the string table the settings name
};

// What stands where the file should be.
enum class eOdd
{
    EMPTY,
    TRUNCATED,    // the last 7 bytes cut off
    GARBAGE,      // 4 KB of random bytes
    HUGE,         // over the file's cap
    FOLDER,       // a folder (with a file in it)
    DEVICE_LINK,  // a link to /dev/zero, endless
    DANGLING,     // a link to nothing
    FIFO,         // a named pipe, no writer
    NUL_INSIDE,   // one NUL character in the middle
    CRLF,         // CR LF line ends, as an editor of the other family writes
    BOM,          // UTF-8 with its signature
    UTF8,         // UTF-8 with LF line ends, as a terminal editor saves it
    REPEATED,     // the first section once more at the end
};

// Where the player's original is after the start.
enum class eKept
{
    IN_PLACE,     // still there, as it was
    ASIDE,        // beside it under the same name and an ending ("data.ksgd.bad-1")
    IN_BACKUP,    // in the backup folder the version check moves the folder into
    OTHERS_SAVED, // Bob's records in the profile are as they were (a record of Ann's was damaged)
    READ,         // read: the values the player set apply (the file may be rewritten)
};

enum class eAnn
{
    GONE,   // not among the players (her profile is aside or in the backup)
    LISTED, // among the players, not on her level: none is current, or her progress was not read
    PLAYS,  // the current player, on her level
};

struct sRow
{
    eFile file;
    eOdd odd;
    // A line the log holds; nullptr when the rule asks for none.
    const char* logged;
    eKept kept;
    // What the start makes of Ann, the first player and the current one.
    eAnn ann;
};

// The language file the players' settings name: the shipped table copied
// into the user folder.
const char16_t* const USER_LANGUAGE = u"$user$/lang.xml";
constexpr int ANN_LEVEL = 3;

const char* const CFG_UNREADABLE = "the shipped defaults apply";
const char* const CFG_UTF8 = "its values are read over the shipped defaults";
const char* const CFG_KEPT = "the old settings file is kept as";
const char* const VER_CLEANUP = "perform cleanup";
const char* const VER_OK = "local storage is up-to-date";
const char* const PROFILE_ASIDE = "the damaged profile is kept as";
const char* const LANG_SHIPPED = "language_file=\"$user$/lang.xml\" cannot be used";

// clang-format off
const sRow ROWS[] = {
    {eFile::CONFIG, eOdd::EMPTY, CFG_UNREADABLE, eKept::ASIDE, eAnn::PLAYS},
    {eFile::CONFIG, eOdd::TRUNCATED, CFG_UNREADABLE, eKept::ASIDE, eAnn::PLAYS},
    {eFile::CONFIG, eOdd::GARBAGE, CFG_UNREADABLE, eKept::ASIDE, eAnn::PLAYS},
    {eFile::CONFIG, eOdd::HUGE, "larger than 4 MB", eKept::ASIDE, eAnn::PLAYS},
    {eFile::CONFIG, eOdd::FOLDER, CFG_KEPT, eKept::ASIDE, eAnn::PLAYS},
    {eFile::CONFIG, eOdd::DEVICE_LINK, CFG_KEPT, eKept::ASIDE, eAnn::PLAYS},
    {eFile::CONFIG, eOdd::DANGLING, CFG_KEPT, eKept::ASIDE, eAnn::PLAYS},
    {eFile::CONFIG, eOdd::FIFO, CFG_KEPT, eKept::ASIDE, eAnn::PLAYS},
    {eFile::CONFIG, eOdd::NUL_INSIDE, nullptr, eKept::READ, eAnn::PLAYS},
    {eFile::CONFIG, eOdd::CRLF, CFG_UTF8, eKept::READ, eAnn::PLAYS},
    {eFile::CONFIG, eOdd::BOM, CFG_UTF8, eKept::READ, eAnn::PLAYS},
    {eFile::CONFIG, eOdd::UTF8, CFG_UTF8, eKept::READ, eAnn::PLAYS},
    {eFile::CONFIG, eOdd::REPEATED, "repeats [", eKept::READ, eAnn::PLAYS},

    {eFile::VERSION, eOdd::EMPTY, VER_CLEANUP, eKept::IN_BACKUP, eAnn::GONE},
    {eFile::VERSION, eOdd::TRUNCATED, VER_CLEANUP, eKept::IN_BACKUP, eAnn::GONE},
    {eFile::VERSION, eOdd::GARBAGE, VER_CLEANUP, eKept::IN_BACKUP, eAnn::GONE},
    {eFile::VERSION, eOdd::HUGE, VER_CLEANUP, eKept::IN_BACKUP, eAnn::GONE},
    {eFile::VERSION, eOdd::FOLDER, VER_CLEANUP, eKept::IN_BACKUP, eAnn::GONE},
    {eFile::VERSION, eOdd::DEVICE_LINK, VER_CLEANUP, eKept::IN_BACKUP, eAnn::GONE},
    {eFile::VERSION, eOdd::DANGLING, VER_CLEANUP, eKept::IN_BACKUP, eAnn::GONE},
    {eFile::VERSION, eOdd::FIFO, VER_CLEANUP, eKept::IN_BACKUP, eAnn::GONE},
    {eFile::VERSION, eOdd::NUL_INSIDE, VER_OK, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::VERSION, eOdd::CRLF, VER_OK, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::VERSION, eOdd::BOM, VER_OK, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::VERSION, eOdd::UTF8, VER_OK, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::VERSION, eOdd::REPEATED, VER_OK, eKept::IN_PLACE, eAnn::PLAYS},

    {eFile::PROFILE, eOdd::EMPTY, PROFILE_ASIDE, eKept::ASIDE, eAnn::GONE},
    // Cut inside Bob's record, the last: Ann's before it still reads, but
    // who was current is not trusted.
    {eFile::PROFILE, eOdd::TRUNCATED, PROFILE_ASIDE, eKept::ASIDE, eAnn::LISTED},
    {eFile::PROFILE, eOdd::GARBAGE, PROFILE_ASIDE, eKept::ASIDE, eAnn::GONE},
    {eFile::PROFILE, eOdd::HUGE, PROFILE_ASIDE, eKept::ASIDE, eAnn::GONE},
    {eFile::PROFILE, eOdd::FOLDER, PROFILE_ASIDE, eKept::ASIDE, eAnn::GONE},
    {eFile::PROFILE, eOdd::DEVICE_LINK, PROFILE_ASIDE, eKept::ASIDE, eAnn::GONE},
    {eFile::PROFILE, eOdd::DANGLING, PROFILE_ASIDE, eKept::ASIDE, eAnn::GONE},
    {eFile::PROFILE, eOdd::FIFO, PROFILE_ASIDE, eKept::ASIDE, eAnn::GONE},
    {eFile::PROFILE, eOdd::NUL_INSIDE, PROFILE_ASIDE, eKept::ASIDE, eAnn::GONE},
    {eFile::PROFILE, eOdd::BOM, PROFILE_ASIDE, eKept::ASIDE, eAnn::GONE},

    // A damaged record of Ann's follows its own rule; Bob's stay as they were.
    {eFile::PROGRESS, eOdd::EMPTY, "GUD data : header error", eKept::OTHERS_SAVED, eAnn::LISTED},
    {eFile::PROGRESS, eOdd::TRUNCATED, "GUD data : end data error", eKept::OTHERS_SAVED, eAnn::PLAYS},
    {eFile::PROGRESS, eOdd::GARBAGE, "GUD data : header error", eKept::OTHERS_SAVED, eAnn::LISTED},
    // Bytes after the end mark are not read.
    {eFile::PROGRESS, eOdd::HUGE, nullptr, eKept::OTHERS_SAVED, eAnn::PLAYS},
    {eFile::TROPHIES, eOdd::EMPTY, nullptr, eKept::OTHERS_SAVED, eAnn::PLAYS},
    {eFile::TROPHIES, eOdd::TRUNCATED, nullptr, eKept::OTHERS_SAVED, eAnn::PLAYS},
    {eFile::TROPHIES, eOdd::GARBAGE, nullptr, eKept::OTHERS_SAVED, eAnn::PLAYS},
    {eFile::TROPHIES, eOdd::HUGE, nullptr, eKept::OTHERS_SAVED, eAnn::PLAYS},

    {eFile::LANGUAGE, eOdd::EMPTY, LANG_SHIPPED, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::LANGUAGE, eOdd::TRUNCATED, LANG_SHIPPED, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::LANGUAGE, eOdd::GARBAGE, LANG_SHIPPED, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::LANGUAGE, eOdd::HUGE, LANG_SHIPPED, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::LANGUAGE, eOdd::FOLDER, LANG_SHIPPED, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::LANGUAGE, eOdd::DEVICE_LINK, LANG_SHIPPED, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::LANGUAGE, eOdd::DANGLING, LANG_SHIPPED, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::LANGUAGE, eOdd::FIFO, LANG_SHIPPED, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::LANGUAGE, eOdd::NUL_INSIDE, LANG_SHIPPED, eKept::IN_PLACE, eAnn::PLAYS},
    {eFile::LANGUAGE, eOdd::CRLF, nullptr, eKept::READ, eAnn::PLAYS},
    {eFile::LANGUAGE, eOdd::BOM, nullptr, eKept::READ, eAnn::PLAYS},
};
// clang-format on

const char* fileName(eFile file)
{
    switch (file) {
    case eFile::CONFIG: return "config.ini";
    case eFile::VERSION: return "version.ini";
    case eFile::PROFILE: return "data.ksgd";
    case eFile::PROGRESS: return "data.ksgd GUD_GAME_DATA";
    case eFile::TROPHIES: return "data.ksgd TOPHY_MGR";
    case eFile::LANGUAGE: return "lang.xml";
    }
    return "?";
}

const char* oddName(eOdd odd)
{
    const char* const names[] = {"empty", "truncated", "garbage", "huge", "folder", "device link",
                                 "dangling link", "fifo", "NUL inside", "CRLF", "BOM", "UTF-8",
                                 "repeated section"};
    return names[int(odd)];
}

bool isWide(const std::string& bytes)
{
    return bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE;
}

// The file's text as UTF-8: the game's own settings file is UTF-16.
std::string asUtf8(const std::string& bytes)
{
    if (!isWide(bytes))
        return bytes;
    std::u16string wide((bytes.size() - 2) / 2, u'\0');
    std::memcpy(wide.data(), bytes.data() + 2, wide.size() * 2);
    return toUTF8(WString(wide));
}

std::string withCrlf(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string garbage(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t state = 0x2545F491u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state >> 24);
    }
    return bytes;
}

// The odd bytes made from the good ones (the kinds that are bytes).
std::string oddBytes(eOdd odd, const std::string& good, size_t cap, bool text = true)
{
    switch (odd) {
    case eOdd::EMPTY:
        return {};
    case eOdd::TRUNCATED:
        return good.substr(0, good.size() > 7 ? good.size() - 7 : 0);
    case eOdd::GARBAGE:
        return garbage(4096);
    case eOdd::HUGE: {
        // A record grows by random bytes; a text file by comments, so that
        // only its size is wrong.
        if (!text)
            return good + garbage(cap + 1);
        const std::string pad = good.find("<?xml") != std::string::npos ? "<!-- padding -->\n" : "; padding\n";
        std::string big = good;
        while (big.size() <= cap)
            for (char c : pad) {
                big += c;
                if (isWide(good))
                    big += '\0';
            }
        return big;
    }
    case eOdd::NUL_INSIDE: {
        std::string bytes = good;
        const size_t middle = (bytes.size() / 2) & ~size_t(1);
        bytes.insert(middle, isWide(good) ? std::string(2, '\0') : std::string(1, '\0'));
        return bytes;
    }
    case eOdd::CRLF:
        // An editor of the other family saves the text as UTF-8 with CR LF.
        return withCrlf(asUtf8(good));
    case eOdd::BOM:
        return "\xEF\xBB\xBF" + asUtf8(good);
    case eOdd::UTF8: {
        std::string text = asUtf8(good);
        std::erase(text, '\r');
        return text;
    }
    case eOdd::REPEATED: {
        const std::string text = asUtf8(good);
        const size_t first = text.find("\n[") == std::string::npos ? 0 : text.find("\n[") + 1;
        size_t next = text.find("\n[", first + 1);
        std::string section = text.substr(first, next == std::string::npos ? std::string::npos : next + 1 - first);
        return text + (text.empty() || text.back() == '\n' ? "" : "\n") + section;
    }
    default:
        return good;
    }
}

// What stands at a path: its kind, and its bytes or the link's target.
struct sEntry
{
    fs::file_type type = fs::file_type::not_found;
    std::string content;
    bool operator==(const sEntry&) const = default;
};

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

sEntry describe(const fs::path& path)
{
    sEntry entry;
    std::error_code error;
    entry.type = fs::symlink_status(path, error).type();
    if (entry.type == fs::file_type::symlink)
        entry.content = fs::read_symlink(path).string();
    else if (entry.type == fs::file_type::regular && fs::file_size(path) > (64u << 20))
        entry.content = "a sparse file of " + std::to_string(fs::file_size(path)) + " bytes"; // never read whole
    else if (entry.type == fs::file_type::regular)
        entry.content = readAll(path);
    else if (entry.type == fs::file_type::directory)
        for (const auto& inside : fs::directory_iterator(path))
            entry.content += inside.path().filename().string() + "\n";
    return entry;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The whole program started on a user folder holding one odd file at a
// time: every start reaches the menu (with Ann on it or asking for a name),
// says what it did on the log, and leaves the player's files where the rule
// puts them: untouched, kept aside, moved into the version check's backup,
// or read.
class OddUserFilesTest : public Fixtures::LevelStage
{
protected:
    void SetUp() override
    {
        ProgramStage::SetUp();
        cPrefs::setRetries(1, 0);
    }
    // Starts the program, logos off, and expects it on the first menu.
    void startToTheMenu()
    {
        cMenuLoop::setFirstMenu(true);
        startEngine();
        set(u"Game", u"show_logo", u"0");
        // Reports on: a level played writes its line.
        set(u"Statistics", u"use", u"1");
        startLoop();
        EXPECT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
        EXPECT_TRUE(onMenu());
    }
    void TearDown() override
    {
        ProgramStage::TearDown();
        cPrefs::setRetries(11, 500);
    }

    // One run with Ann (current, on level 3, lessons skipped) and Bob after
    // her, and
    // the language file of the user's own; the folder it leaves is every
    // row's start. The profiles with one of Ann's records damaged are built
    // while the profile store runs.
    void makeTemplate()
    {
        startEngine();
        set(u"Game", u"show_logo", u"0");
        set(u"Game", u"language_file", USER_LANGUAGE);
        startLoop();
        m_user = fs::path(toUTF8(iFileManager::getInstance()->getUserPath()));
        cPrefs& store = *prefs();
        store.currentUser = store.addUser(u"Bob");
        store.set(cGMTutorialManager::KEY_SKIPPED, WString(u"1"));
        store.set(u"bob_note", WString(u"Bob's own"));
        store.users.insert(store.users.begin(), std::make_unique<cPrefs::sUserData>(u"Ann"));
        store.currentUser = 0;
        store.set(cGMTutorialManager::KEY_SKIPPED, WString(u"1"));
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
        cUserData& progress = *m_loop->getUserData();
        progress.setLevel(ANN_LEVEL);
        progress.save();
        cGMTrophyManager::getInstance()->save();
        // Bob holds records of his own too.
        const std::vector<uint8_t> gud = Fixtures::chunkBytes(store, cUserData::CHUNK_KEY);
        const std::vector<uint8_t> trophies = Fixtures::chunkBytes(store, cGMTrophyManager::PROFILE_KEY);
        ASSERT_FALSE(gud.empty());
        ASSERT_FALSE(trophies.empty());
        store.currentUser = 1;
        store.set(cUserData::CHUNK_KEY, gud.data(), unsigned(gud.size()));
        store.set(cGMTrophyManager::PROFILE_KEY, trophies.data(), unsigned(trophies.size()));
        store.currentUser = 0;
        // Ann's damaged records, each in a profile of its own.
        for (eFile file : {eFile::PROGRESS, eFile::TROPHIES}) {
            const WString key = file == eFile::PROGRESS ? cUserData::CHUNK_KEY : cGMTrophyManager::PROFILE_KEY;
            const std::vector<uint8_t> good = Fixtures::chunkBytes(store, key);
            for (eOdd odd : {eOdd::EMPTY, eOdd::TRUNCATED, eOdd::GARBAGE, eOdd::HUGE}) {
                const std::string bad = oddBytes(odd, std::string(good.begin(), good.end()), 4u << 20, false);
                store.set(key, bad.data(), unsigned(bad.size()));
                const std::vector<uint8_t> image = store.buildFile();
                m_damaged[{file, odd}] = std::string(image.begin(), image.end());
            }
            store.set(key, good.data(), unsigned(good.size()));
        }
        stop();
        fs::copy_file(m_data / "config" / "strings.xml", m_user / "lang.xml");
        m_template = m_home->path() / "template";
        fs::copy(m_user, m_template, fs::copy_options::recursive);
        fs::remove(m_template / "game.log");
    }

    // The user folder as the template left it, with the row's odd file.
    void plant(const sRow& row)
    {
        fs::remove_all(m_user);
        fs::copy(m_template, m_user, fs::copy_options::recursive);
        const fs::path path = m_user / (row.file == eFile::PROGRESS || row.file == eFile::TROPHIES
                                             ? "data.ksgd"
                                             : fileName(row.file));
        const std::string good = readAll(path);
        if (row.file == eFile::PROGRESS || row.file == eFile::TROPHIES) {
            writeFile(path, m_damaged.at({row.file, row.odd}));
            return;
        }
        fs::remove(path);
        switch (row.odd) {
        case eOdd::FOLDER:
            fs::create_directory(path);
            writeFile(path / "inside", "the player's");
            break;
        case eOdd::DEVICE_LINK:
            fs::create_symlink("/dev/zero", path);
            break;
        case eOdd::DANGLING:
            fs::create_symlink(m_user / "nothing-here", path);
            break;
        case eOdd::FIFO:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case eOdd::HUGE:
            if (row.file == eFile::PROFILE) {
                // A sparse file over the profile's cap.
                writeFile(path, good);
                fs::resize_file(path, uint64_t(cPrefs::MAX_FILE_BYTES) + 1);
                break;
            }
            writeFile(path, oddBytes(row.odd, good, iSettings::MAX_USER_FILE_BYTES));
            break;
        case eOdd::TRUNCATED:
        default:
            writeFile(path, oddBytes(row.odd, good, iSettings::MAX_USER_FILE_BYTES));
            break;
        }
    }

    bool onMenu()
    {
        cMenuLoop* menu = m_loop->getMenuLoop();
        return frameUntil(600, [&] {
            cWindowManager* windows = menu->getWindowManager();
            return windows->isTopWindow(menu->getMainScreen()) || windows->isTopWindow(menu->getStartScreen()) ||
                   windows->isTopWindow(menu->getNoticeScreen());
        });
    }

    // Whether the original stands where the row's rule puts it.
    bool kept(const sRow& row, const fs::path& path, const sEntry& original) const
    {
        switch (row.kept) {
        case eKept::IN_PLACE:
            return describe(path) == original;
        case eKept::ASIDE:
            for (const auto& entry : fs::directory_iterator(m_user)) {
                const std::string name = entry.path().filename().string();
                if (name != path.filename().string() && name.rfind(path.filename().string() + ".", 0) == 0 &&
                    describe(entry.path()) == original)
                    return true;
            }
            return false;
        case eKept::IN_BACKUP:
            for (const auto& entry : fs::directory_iterator(m_user))
                if (entry.path().filename().string().rfind("backup-", 0) == 0 &&
                    describe(entry.path() / path.filename()) == original &&
                    readAll(entry.path() / "data.ksgd") == readAll(m_template / "data.ksgd"))
                    return true;
            return false;
        case eKept::OTHERS_SAVED:
        case eKept::READ:
            return true;
        }
        return false;
    }

    fs::path m_user;
    fs::path m_template;
    std::map<std::pair<eFile, eOdd>, std::string> m_damaged;
};

TEST_F(OddUserFilesTest, EveryStartReachesTheMenuSaysWhatItDidAndKeepsThePlayersFiles)
{
    ASSERT_NO_FATAL_FAILURE(makeTemplate());
    for (const sRow& row : ROWS) {
        SCOPED_TRACE(std::string(fileName(row.file)) + ", " + oddName(row.odd));
        ASSERT_NO_FATAL_FAILURE(plant(row));
        const bool record = row.file == eFile::PROGRESS || row.file == eFile::TROPHIES;
        const fs::path path = m_user / (record ? "data.ksgd" : fileName(row.file));
        const sEntry original = describe(path);

        startToTheMenu();
        if (row.kept == eKept::IN_BACKUP) {
            // The player is told where the farm went.
            cNoticeScreen* notice = m_loop->getMenuLoop()->getNoticeScreen();
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(m_loop->getMenuLoop()->getWindowManager()->isTopWindow(notice));
            const std::string told = toUTF8(notice->getText()->getText());
            EXPECT_NE(told.find(" backup-"), std::string::npos) << told;
        }
        const std::string log = gameLog();
        if (row.logged != nullptr) {
            EXPECT_NE(log.find(row.logged), std::string::npos) << log;
        }
        cPrefs& store = *prefs();
        const bool listed = !store.users.empty() && store.users[0]->name == WString(u"Ann");
        const bool plays = listed && store.currentUser == 0 && m_loop->getUserData()->getColumn(0).level == ANN_LEVEL;
        EXPECT_EQ(plays ? eAnn::PLAYS : listed ? eAnn::LISTED : eAnn::GONE, row.ann);
        if (row.kept == eKept::READ && row.file == eFile::CONFIG) {
            EXPECT_EQ(iSettings::getInstance()->get(u"Game", u"language_file"), WString(USER_LANGUAGE));
        }
        stop();

        EXPECT_TRUE(kept(row, path, original));
        if (row.kept == eKept::OTHERS_SAVED) {
            // Bob's record, the last, is as the template wrote it.
            const std::string name("B\0o\0b\0", 6);
            const std::string saved = readAll(path);
            const std::string before = readAll(m_template / "data.ksgd");
            ASSERT_NE(before.find(name), std::string::npos);
            ASSERT_NE(saved.find(name), std::string::npos);
            EXPECT_EQ(saved.substr(saved.find(name)), before.substr(before.find(name)));
        }
    }
}

// ---- Every file the game opens, with every odd kind in its place.

// The files of the start, wherever they lie.
enum class eSpot
{
    CONFIG,       // config.ini
    VERSION,      // version.ini
    PROFILE,      // data.ksgd
    TEMP,         // temp_data.ksgd, where each save is written first
    ASIDE,        // data.ksgd.bad-1, where a damaged profile would be kept
    LANGUAGE,     // lang.xml, the string table the settings name
    LOG,          // game.log
    PREVIOUS_LOG, // game.previous.log, where the start keeps the run before's log
    FORCE_LOG,    // TallowKiln_<seconds>.log in TMPDIR, the start-up log
    REPORT,       // 001.txt in the player's folder of statistics reports
    USER_DIRS,    // the desktop's user-dirs.dirs (the documents folder)
    PACK_KEY,     // pack.key beside the program
};

enum class eKind
{
    FIFO,        // a named pipe without a writer
    DEVICE_LINK, // a link to /dev/zero
    FOLDER,      // a folder with a file of the player's in it
    DANGLING,    // a link to nothing
    LOOP,        // a link to itself
    HARD_LINK,   // another name of another player's profile
    SPARSE,      // 64 GiB without a block on disk
    EMPTY,
    UNREADABLE,  // no read permission
};

const char* spotName(eSpot spot)
{
    const char* const names[] = {"config.ini", "version.ini",       "data.ksgd",        "temp_data.ksgd",
                                 "data.ksgd.bad-1", "lang.xml",     "game.log",         "game.previous.log",
                                 "the start-up log", "a statistics report", "user-dirs.dirs", "pack.key"};
    return names[int(spot)];
}

const char* kindName(eKind kind)
{
    const char* const names[] = {"named pipe", "link to /dev/zero", "folder", "dangling link", "link loop",
                                 "hard link to another player's profile", "huge sparse file", "empty",
                                 "unreadable"};
    return names[int(kind)];
}

// Root reads past a file's permissions through two capabilities of its
// effective set. While this lives the calling thread, and every thread it
// starts, is without them: a file without read permission cannot be read,
// by root as by anyone. They stay permitted, so the end gives them back.
class WithoutReadOverride
{
public:
    WithoutReadOverride()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, m_saved, sizeof lowered);
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[capability / 32].effective &= ~(1u << (capability % 32));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutReadOverride()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutReadOverride(const WithoutReadOverride&) = delete;
    WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

bool unreadable(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    return fd < 0 && errno == EACCES;
}

class OddFileKindsTest : public OddUserFilesTest
{
protected:
    void SetUp() override
    {
        OddUserFilesTest::SetUp();
        // Every try the profile store makes again would cost a second: a
        // start that tried again would be plain in its time as in its log.
        cPrefs::setRetries(11, 1000);
        // The start-up log goes where the program puts it: in TMPDIR.
        const char* tmp = std::getenv("TMPDIR");
        m_tmpdir = tmp != nullptr ? std::optional<std::string>(tmp) : std::nullopt;
        ::setenv("TMPDIR", m_home->tmp().c_str(), 1);
    }
    void TearDown() override
    {
        if (!m_other.empty())
            fs::remove(m_other);
        OddUserFilesTest::TearDown();
        if (m_tmpdir)
            ::setenv("TMPDIR", m_tmpdir->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    // The start-up log's name for a second of the clock.
    fs::path forceLogAt(int64_t seconds) const
    {
        return m_home->tmp() / ("TallowKiln_" + std::to_string(seconds) + ".log");
    }

    fs::path where(eSpot spot) const
    {
        switch (spot) {
        case eSpot::USER_DIRS:
            return m_home->path() / "config" / "user-dirs.dirs";
        case eSpot::PACK_KEY:
            return programFolder() / "pack.key";
        case eSpot::FORCE_LOG:
            return forceLogAt(m_forceSeconds);
        case eSpot::REPORT:
            return m_reports / "001.txt";
        default:
            return m_user / spotName(spot);
        }
    }

    // The odd kind at the path; good: the bytes of a file that is no odd
    // kind but for its size or permissions.
    void make(const fs::path& path, eKind kind, const std::string& good)
    {
        switch (kind) {
        case eKind::FIFO:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case eKind::DEVICE_LINK:
            fs::create_symlink("/dev/zero", path);
            break;
        case eKind::FOLDER:
            fs::create_directory(path);
            writeFile(path / "inside", "the player's");
            break;
        case eKind::DANGLING:
            fs::create_symlink(m_home->path() / "nothing-here", path);
            break;
        case eKind::LOOP:
            fs::create_symlink(path, path);
            break;
        case eKind::HARD_LINK:
            fs::create_hard_link(m_other, path);
            break;
        case eKind::SPARSE:
            writeFile(path, good);
            fs::resize_file(path, uint64_t(1) << 36);
            break;
        case eKind::EMPTY:
            writeFile(path, "");
            break;
        case eKind::UNREADABLE:
            writeFile(path, good);
            fs::permissions(path, fs::perms::none);
            break;
        }
    }

    // The start's folder as the template left it, with the odd kind at the
    // spot; a damaged profile with it when the spot is where one is kept.
    // A report is planted once the program runs (its folder is the
    // program's to name).
    void plantKind(eSpot spot, eKind kind)
    {
        fs::remove_all(m_user);
        fs::copy(m_template, m_user, fs::copy_options::recursive);
        fs::remove(where(eSpot::USER_DIRS));
        fs::remove_all(programFolder());
        fs::create_directories(programFolder());
        for (const auto& entry : fs::directory_iterator(m_home->tmp()))
            fs::remove_all(entry.path());
        m_forceSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        if (spot == eSpot::ASIDE)
            writeFile(m_user / "data.ksgd", garbage(4096));
        if (spot == eSpot::PREVIOUS_LOG)
            writeFile(m_user / "game.log", "the run before's log\n");
        // Another player's profile, on the same disk as the spot.
        m_other = m_home->path() / ("other-player-" + std::to_string(::getpid()) + ".ksgd");
        m_otherBytes = readAll(m_template / "data.ksgd");
        writeFile(m_other, m_otherBytes);
        if (spot == eSpot::REPORT)
            return;
        const fs::path path = where(spot);
        const std::string good = fs::is_regular_file(path) ? readAll(path) : readAll(m_template / "data.ksgd");
        fs::remove_all(path);
        // The start-up log's name moves with the clock: the next seconds'
        // names hold the kind too.
        if (spot == eSpot::FORCE_LOG) {
            for (int64_t later = 1; later <= 3; ++later) {
                ASSERT_NO_FATAL_FAILURE(make(forceLogAt(m_forceSeconds + later), kind, good));
            }
        }
        ASSERT_NO_FATAL_FAILURE(make(path, kind, good));
    }

    // Whether the entry that stood at the spot is still there (moved by the
    // rule or not) as it was, after the end.
    bool stillThere(eSpot spot, eKind kind, const sEntry& original) const
    {
        const fs::path path = where(spot);
        switch (spot) {
        case eSpot::CONFIG:
            // A file the system refuses to read is left as it is, and not
            // written over: it cannot be copied aside first.
            if (kind == eKind::UNREADABLE)
                return describe(path) == original;
            return kept({eFile::CONFIG, eOdd::EMPTY, nullptr, eKept::ASIDE, eAnn::PLAYS}, path, original);
        case eSpot::PROFILE:
            // Another player's profile was read as Ann's own and written
            // back under its own name.
            return kind == eKind::HARD_LINK ||
                   kept({eFile::PROFILE, eOdd::EMPTY, nullptr, eKept::ASIDE, eAnn::GONE}, path, original);
        case eSpot::VERSION:
            return kept({eFile::VERSION, eOdd::EMPTY, nullptr, eKept::IN_BACKUP, eAnn::GONE}, path, original);
        case eSpot::TEMP:
        case eSpot::LOG:
        case eSpot::PREVIOUS_LOG:
            // The game's own names: anything but a folder there is replaced.
            return kind != eKind::FOLDER || describe(path.string() + ".bad-1") == original;
        case eSpot::REPORT:
            // A regular file is a report and takes the line (one that is
            // another name of another file gets a file of its own first);
            // whatever else stands there is left alone, as is a report
            // that refuses the line.
            return kind == eKind::HARD_LINK || kind == eKind::EMPTY || kind == eKind::SPARSE ||
                   describe(path) == original;
        case eSpot::ASIDE:
        case eSpot::LANGUAGE:
        case eSpot::FORCE_LOG:
        case eSpot::USER_DIRS:
        case eSpot::PACK_KEY:
            // Never written: as it was.
            return describe(path) == original;
        }
        return false;
    }

    // Into Ann's level from the menu and out again by the pause panel: the
    // level's line goes to her report. The odd kind is planted first in
    // the report's place.
    void playAndLeaveWithReportAs(eKind kind, sEntry& original)
    {
        cStatistics* statistics = cStatistics::getInstance();
        ASSERT_NE(statistics, nullptr);
        ASSERT_TRUE(statistics->isOn());
        m_reports = toUTF8(iFileManager::getInstance()->resolvePath(statistics->getReportFolder()));
        // No report of an earlier row: the kind is the current report.
        fs::remove_all(m_reports);
        fs::create_directories(m_reports);
        const std::string good = cStatistics::headerLine() + "1\tan old line\n";
        ASSERT_NO_FATAL_FAILURE(make(where(eSpot::REPORT), kind, good));
        // An unreadable file is so to the test too.
        original = kind == eKind::UNREADABLE ? sEntry{fs::file_type::regular, good} : describe(where(eSpot::REPORT));
        ASSERT_NO_FATAL_FAILURE(openLevel(ANN_LEVEL, 0, 2));
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        ASSERT_NO_FATAL_FAILURE(leaveLevelByPausePanel());
    }

    // Whether a report of the folder, a file of its own, ends in the line
    // of a level left (only the end is read: a report may be sparse and
    // huge).
    bool reportWritten() const
    {
        for (const auto& entry : fs::directory_iterator(m_reports)) {
            struct stat st{};
            if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            in.seekg(std::max<std::streamoff>(0, std::streamoff(st.st_size) - 4096));
            const std::string end(std::istreambuf_iterator<char>(in), {});
            if (end.find("\tExit\t") != std::string::npos)
                return true;
        }
        return false;
    }

    // One start on the spot holding the kind, checked from start to end.
    void run(eSpot spot, eKind kind)
    {
        SCOPED_TRACE(std::string(spotName(spot)) + " as a " + kindName(kind));
        ASSERT_NO_FATAL_FAILURE(plantKind(spot, kind));
        sEntry original = spot == eSpot::REPORT ? sEntry{} : describe(where(spot));
        std::optional<WithoutReadOverride> asAnyone;
        if (kind == eKind::UNREADABLE) {
            asAnyone.emplace();
            if (spot != eSpot::REPORT) {
                ASSERT_TRUE(unreadable(where(spot))) << "the test cannot make a file unreadable";
            }
        }

        const auto began = std::chrono::steady_clock::now();
        // As the program starts: the start-up log first, then the pack key.
        TK::prepareForceLog();
        startToTheMenu();
        // No try was made again: the old retries cost 10 s or more here.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        EXPECT_LT(seconds, 8.0);
        const std::string log = gameLog();
        EXPECT_EQ(log.find("trying again"), std::string::npos) << log;

        cPrefs& store = *prefs();
        const bool listed = !store.users.empty() && store.users[0]->name == WString(u"Ann");
        const bool plays = listed && store.currentUser == 0 && m_loop->getUserData()->getColumn(0).level == ANN_LEVEL;
        const bool ownProfile = spot == eSpot::PROFILE && kind != eKind::HARD_LINK;
        const bool gone = ownProfile || spot == eSpot::ASIDE || spot == eSpot::VERSION;
        EXPECT_EQ(plays, !gone);
        if (ownProfile) {
            EXPECT_NE(log.find(PROFILE_ASIDE), std::string::npos) << log;
        }
        if (spot == eSpot::REPORT) {
            ASSERT_NO_FATAL_FAILURE(playAndLeaveWithReportAs(kind, original));
            if (kind == eKind::UNREADABLE) {
                EXPECT_TRUE(unreadable(where(spot)));
            }
        }
        const std::string forceLog = TK::forceLogPath();
        stop();
        asAnyone.reset();

        const std::string after = readAll(m_user / "game.log");
        // The saves at the end went through, into a profile of its own.
        EXPECT_EQ(after.find("cPrefs::save - can"), std::string::npos) << after;
        EXPECT_EQ(after.find("not saving"), std::string::npos) << after;
        struct stat profile{};
        ASSERT_EQ(::lstat((m_user / "data.ksgd").c_str(), &profile), 0);
        EXPECT_TRUE(S_ISREG(profile.st_mode));
        EXPECT_EQ(profile.st_nlink, 1u);
        if (!gone) {
            const std::string saved = readAll(m_user / "data.ksgd");
            EXPECT_NE(saved.find(std::string("A\0n\0n\0", 6)), std::string::npos);
            EXPECT_NE(saved.find(std::string("B\0o\0b\0", 6)), std::string::npos);
        }
        if (spot == eSpot::CONFIG) {
            // The settings are a file again: the next start has real settings.
            struct stat settings{};
            EXPECT_EQ(::lstat((m_user / "config.ini").c_str(), &settings), 0);
            EXPECT_TRUE(S_ISREG(settings.st_mode));
            EXPECT_EQ(settings.st_nlink, 1u);
        }
        // The start-up log is a file of its own, under another name than
        // what stood in its way, and has the start's lines.
        struct stat startLog{};
        ASSERT_EQ(::lstat(forceLog.c_str(), &startLog), 0) << forceLog;
        EXPECT_TRUE(S_ISREG(startLog.st_mode));
        EXPECT_EQ(startLog.st_nlink, 1u);
        EXPECT_NE(readAll(forceLog).find("cFileManager::cFileManager"), std::string::npos);
        if (spot == eSpot::FORCE_LOG) {
            for (int64_t later = 0; later <= 3; ++later)
                EXPECT_NE(fs::path(forceLog), forceLogAt(m_forceSeconds + later));
        }
        if (spot == eSpot::PREVIOUS_LOG) {
            // The run before's log is kept, as a file of its own.
            struct stat previous{};
            ASSERT_EQ(::lstat(where(spot).c_str(), &previous), 0);
            EXPECT_TRUE(S_ISREG(previous.st_mode));
            EXPECT_EQ(previous.st_nlink, 1u);
            EXPECT_EQ(readAll(where(spot)), "the run before's log\n");
        }
        if (spot == eSpot::REPORT) {
            EXPECT_TRUE(reportWritten());
            EXPECT_EQ(after.find("is dropped"), std::string::npos) << after;
        }
        if (spot == eSpot::PACK_KEY) {
            // What stands there is no key: the program's own applies, and
            // the start-up log says what was found. Another name of a
            // small file is that file, read (never written): its first
            // line is the key.
            const std::string key =
                kind == eKind::HARD_LINK ? m_otherBytes.substr(0, m_otherBytes.find('\n')) : cPackKey::builtInKey();
            ASSERT_LT(m_otherBytes.size(), 4096u);
            uint8_t expected[cPackKey::TABLE_SIZE];
            cPackKey::buildTable(key.c_str(), expected);
            EXPECT_EQ(std::memcmp(cPackKey::getTable(), expected, sizeof expected), 0);
            EXPECT_EQ(readAll(forceLog).find("pack.key") != std::string::npos, kind != eKind::HARD_LINK);
        }
        // Another player's profile never changes, whatever was linked to it.
        EXPECT_EQ(readAll(m_other), m_otherBytes);
        EXPECT_TRUE(stillThere(spot, kind, original));
        fs::remove_all(where(spot));
    }

    // Each odd kind but the unreadable file at each of the spots in turn.
    void runEveryKindAt(std::initializer_list<eSpot> spots)
    {
        ASSERT_NO_FATAL_FAILURE(makeTemplate());
        for (eSpot spot : spots)
            for (eKind kind : {eKind::FIFO, eKind::DEVICE_LINK, eKind::FOLDER, eKind::DANGLING, eKind::LOOP,
                               eKind::HARD_LINK, eKind::SPARSE, eKind::EMPTY})
                ASSERT_NO_FATAL_FAILURE(run(spot, kind));
    }

    fs::path m_other;
    std::string m_otherBytes;
    fs::path m_reports;
    int64_t m_forceSeconds = 0;
    std::optional<std::string> m_tmpdir;
};

const eSpot ALL_SPOTS[] = {eSpot::CONFIG,       eSpot::VERSION,   eSpot::PROFILE,   eSpot::TEMP,
                           eSpot::ASIDE,        eSpot::LANGUAGE,  eSpot::LOG,       eSpot::PREVIOUS_LOG,
                           eSpot::FORCE_LOG,    eSpot::REPORT,    eSpot::USER_DIRS, eSpot::PACK_KEY};

// Every file the program opens, with each odd kind in its place in turn:
// the start reaches the menu without trying anything again, the player's
// progress is whole (or the damaged profile kept aside), the saves go
// through, and nothing else on disk changes.
TEST_F(OddFileKindsTest, TheUserFolderInEveryOddKindStartsAtOnceAndChangesNothingElse)
{
    runEveryKindAt({eSpot::CONFIG, eSpot::VERSION, eSpot::PROFILE, eSpot::TEMP, eSpot::ASIDE, eSpot::LANGUAGE});
}

TEST_F(OddFileKindsTest, TheLogsAndReportsInEveryOddKindStartAtOnceAndChangeNothingElse)
{
    runEveryKindAt({eSpot::LOG, eSpot::PREVIOUS_LOG, eSpot::FORCE_LOG, eSpot::REPORT});
}

TEST_F(OddFileKindsTest, FilesOutsideTheUserFolderInEveryOddKindStartAtOnceAndChangeNothingElse)
{
    runEveryKindAt({eSpot::USER_DIRS, eSpot::PACK_KEY});
}

// Also run as root: the rows read without the capabilities that let root
// past a file's permissions.
TEST_F(OddFileKindsTest, UnreadableFilesStartAtOnceAndChangeNothingElse)
{
    ASSERT_NO_FATAL_FAILURE(makeTemplate());
    for (eSpot spot : ALL_SPOTS)
        ASSERT_NO_FATAL_FAILURE(run(spot, eKind::UNREADABLE));
}
} // namespace
