#include "core/RealFile.h"
#include "shell/PersistStage.h"
#include "shell/Prefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The profile format written out by hand.
struct Image
{
    std::vector<uint8_t> bytes;
    Image& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Image& f32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    Image& str(const std::u16string& s)
    {
        u32(uint32_t(s.size()));
        for (char16_t c : s) {
            bytes.push_back(uint8_t(c));
            bytes.push_back(uint8_t(c >> 8));
        }
        return *this;
    }
    Image& raw(std::initializer_list<uint8_t> b)
    {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    // A user record's head: magic, name, the three volumes, chunk count.
    Image& record(const std::u16string& name, float music, float sound, float ambient, uint32_t chunks)
    {
        return u32(0x75646873).str(name).f32(music).f32(sound).f32(ambient).u32(chunks);
    }
};

class PrefsTest : public Fixtures::PersistStage
{
protected:
    void SetUp() override
    {
        PersistStage::SetUp();
        settings.set(u"Sound", u"sound_volume", u"50");
        settings.set(u"Sound", u"music_volume", u"loud");
        cPrefs::setRetries(2, 0);
    }
    void TearDown() override
    {
        prefs.reset();
        cPrefs::setRetries(11, 500);
        PersistStage::TearDown();
    }

    // A store reading the profile anew, as at a program start.
    cPrefs& restart()
    {
        prefs.reset();
        startFiles();
        logs.log.lines.clear();
        prefs = std::make_unique<cPrefs>(true);
        return *prefs;
    }

    // Two players with values of every kind.
    void fill(cPrefs& p)
    {
        p.set(u"global_key", u"in the global record");
        p.addUser(u"Ann");
        p.addUser(u"B\u00f6rk \U0001F34A");
        p.currentUser = 1;
        p.set(u"TASK_END_2", u"two", 0);
        p.set(u"TASK_END_10", u"ten", 0);
        const uint8_t blob[] = {0, 1, 2, 255};
        p.set(u"GUD_GAME_DATA", blob, 4);
        p.set(u"empty_binary", static_cast<const void*>(nullptr), 0);
        p.set(u"empty_text", u"");
        p.users[1]->musicVolume = 0.25f;
        p.globalRecord.ambientVolume = 0.75f;
    }

    std::vector<uint8_t> profileBytes() { return Fixtures::readBytes(userFile("data.ksgd")); }

    std::unique_ptr<cPrefs> prefs;
};

// A first run has no players; the first save writes the format byte for byte.
TEST_F(PrefsTest, FirstRunWritesTheFormat)
{
    cPrefs& p = restart();
    EXPECT_TRUE(p.users.empty());
    EXPECT_EQ(p.currentUser, -1);
    EXPECT_EQ(p.globalRecord.name, WString(u"Anonymus"));
    EXPECT_FLOAT_EQ(p.globalRecord.soundVolume, 0.5f);
    EXPECT_FLOAT_EQ(p.globalRecord.ambientVolume, 0.8f) << "missing setting";
    EXPECT_FLOAT_EQ(p.globalRecord.musicVolume, 0.8f) << "setting that is no number";
    EXPECT_FALSE(p.hasLoadFailed());

    // Without players every keyed operation works on the global record,
    // whatever user index a string is stored for.
    p.set(u"k", u"v", 5);
    EXPECT_EQ(p.get(u"k"), WString(u"v"));
    ASSERT_TRUE(p.save());
    EXPECT_EQ(profileBytes(), Image()
                                  .raw({'D', 'U', 'S', 'K'})
                                  .record(u"Anonymus", 0.8f, 0.5f, 0.8f, 1)
                                  .str(u"k")
                                  .u32(1)
                                  .str(u"v")
                                  .u32(0)
                                  .u32(0xFFFFFFFF)
                                  .bytes);
    EXPECT_FALSE(Platform::fileExists(userFile("temp_data.ksgd"))) << "the temporary file was renamed";

    // One player: chunks in ascending key order by code unit, binary then string.
    p.removeKey(u"k");
    p.addUser(u"Al");
    p.currentUser = 0;
    const uint8_t two[] = {1, 2};
    p.set(u"k", u"v");
    p.set(u"b", two, 2);
    ASSERT_TRUE(p.save());
    EXPECT_EQ(profileBytes(), Image()
                                  .raw({'D', 'U', 'S', 'K'})
                                  .record(u"Anonymus", 0.8f, 0.5f, 0.8f, 0)
                                  .u32(1)
                                  .u32(0)
                                  .record(u"Al", 0.8f, 0.5f, 0.8f, 2)
                                  .str(u"b")
                                  .u32(0)
                                  .u32(2)
                                  .raw({1, 2})
                                  .str(u"k")
                                  .u32(1)
                                  .str(u"v")
                                  .bytes);
}

TEST_F(PrefsTest, RoundTripKeepsPlayersValuesAndTheCurrentPlayer)
{
    fill(restart());
    ASSERT_TRUE(prefs->save());
    const std::vector<uint8_t> saved = profileBytes();

    cPrefs& p = restart();
    EXPECT_FALSE(p.hasLoadFailed());
    EXPECT_TRUE(logs.log.lines.empty());
    ASSERT_EQ(p.users.size(), 2u);
    EXPECT_EQ(p.users[0]->name, WString(u"Ann"));
    EXPECT_EQ(p.users[1]->name, WString(u"B\u00f6rk \U0001F34A"));
    EXPECT_EQ(p.currentUser, 1);
    EXPECT_EQ(p.globalRecord.name, WString(u"Palmstead")) << "the loaded global record takes the window title";
    EXPECT_FLOAT_EQ(p.globalRecord.ambientVolume, 0.75f);
    EXPECT_FLOAT_EQ(p.users[1]->musicVolume, 0.25f);
    EXPECT_EQ(p.globalRecord.chunks.at(u"global_key").text, WString(u"in the global record"));
    EXPECT_EQ(p.users[0]->chunks.at(u"TASK_END_10").text, WString(u"ten"));

    uint8_t blob[4] = {};
    EXPECT_EQ(p.getSize(u"GUD_GAME_DATA"), 4u);
    EXPECT_EQ(p.get(u"GUD_GAME_DATA", blob, 4), 4u);
    EXPECT_EQ(std::vector<uint8_t>(blob, blob + 4), (std::vector<uint8_t>{0, 1, 2, 255}));
    EXPECT_EQ(p.users[1]->chunks.at(u"empty_binary").type, cPrefs::cChunk::BINARY);
    EXPECT_EQ(p.get(u"empty_binary", blob, 4), 0u);
    EXPECT_EQ(p.users[1]->chunks.at(u"empty_text").type, cPrefs::cChunk::STRING);
    EXPECT_TRUE(logs.log.lines.empty()) << "an empty binary chunk reads without a message";

    // "TASK_END_10" is written before "TASK_END_2".
    const std::vector<uint8_t> ten = Image().str(u"TASK_END_10").bytes;
    const std::vector<uint8_t> two = Image().str(u"TASK_END_2").bytes;
    const auto at = [&](const std::vector<uint8_t>& what) {
        return std::search(saved.begin(), saved.end(), what.begin(), what.end()) - saved.begin();
    };
    EXPECT_LT(at(ten), at(two));

    // The name in the file is not trusted for the global record; the rest
    // saves back to the same bytes.
    p.globalRecord.name = u"Anonymus";
    ASSERT_TRUE(p.save());
    EXPECT_EQ(profileBytes(), saved);
}

TEST_F(PrefsTest, RemoveUserKeepsTheRightPlayerCurrent)
{
    struct Case
    {
        int current;
        int removed;
        int after;
    };
    const Case cases[] = {
        {2, 0, 1},  {2, 1, 1},   {2, 2, 1},  {2, 3, 2}, // before, before, the current one, after
        {0, 0, -1}, {-1, 0, -1}, {-1, 3, -1}, {3, 3, 2}, {1, 4, 1}, {1, -1, 1},
    };
    cPrefs& p = restart();
    for (const Case& c : cases) {
        p.users.clear();
        for (const char16_t* name : {u"A", u"B", u"C", u"D"})
            p.addUser(name);
        p.currentUser = c.current;
        const WString current = c.current >= 0 ? p.users[c.current]->name : WString();
        p.removeUser(c.removed);
        EXPECT_EQ(p.currentUser, c.after) << c.current << " removing " << c.removed;
        const bool valid = c.removed >= 0 && c.removed < 4;
        EXPECT_EQ(p.users.size(), valid ? 3u : 4u);
        if (c.current >= 0 && c.current != c.removed && c.after >= 0) {
            EXPECT_EQ(p.users[c.after]->name, current) << "the same player stays current";
        }
    }
}

TEST_F(PrefsTest, KeyedValuesAndTheirMessages)
{
    cPrefs& p = restart();
    p.addUser(u"A");
    p.addUser(u"B");
    p.currentUser = 0;

    const uint8_t three[] = {7, 8, 9};
    p.set(u"bin", three, 3);
    uint8_t out[3] = {};
    EXPECT_EQ(p.get(u"bin", out, 3), 3u) << "exactly as large";
    EXPECT_EQ(p.get(u"bin", out, 2), 0u);
    EXPECT_EQ(logged(LOG_WARNING).back(), "cPrefs::get - destination size incorrect");
    EXPECT_EQ(p.get(u"bin"), WString());
    EXPECT_EQ(logged(LOG_WARNING).back(), "cPrefs::cChunk::get() - getting string in binary chunk");

    p.set(u"text", u"hello");
    EXPECT_EQ(p.getSize(u"text"), 0u);
    EXPECT_EQ(p.get(u"text", out, 3), 0u);
    EXPECT_EQ(logged(LOG_WARNING).back(), "cPrefs::cChunk::get() - getting binary in string chunk");
    // A string turned binary keeps no text.
    p.set(u"text", three, 3);
    EXPECT_TRUE(p.users[0]->chunks.at(u"text").text.empty());
    EXPECT_EQ(p.getSize(u"text"), 3u);

    EXPECT_EQ(p.get(u"missing"), WString());
    EXPECT_EQ(logged(LOG_WARNING).back(), "cPrefs::get - key \"missing\" not found");
    EXPECT_EQ(p.getSize(u"missing"), 0u);
    EXPECT_FALSE(p.hasKey(u"missing"));
    p.removeKey(u"missing");

    // Strings by user index: -1 global, -2 current, else that player.
    p.set(u"s", u"global", -1);
    p.set(u"s", u"current", -2);
    p.set(u"s", u"second", 1);
    p.set(u"s", u"nobody", 7);
    EXPECT_EQ(p.globalRecord.chunks.at(u"s").text, WString(u"global"));
    EXPECT_EQ(p.users[0]->chunks.at(u"s").text, WString(u"current"));
    EXPECT_EQ(p.users[1]->chunks.at(u"s").text, WString(u"second"));

    // With players but none current, keyed operations fall back to the
    // global record and say so.
    p.currentUser = -1;
    EXPECT_EQ(p.get(u"s"), WString(u"global"));
    EXPECT_EQ(logged(LOG_WARNING).back(), "cPrefs - no current player -1; the global record is used");
    p.currentUser = 9;
    EXPECT_TRUE(p.hasKey(u"s"));
}

// A profile cut at any byte is refused: the damaged file is kept aside whole,
// the players read before the cut stay, and the next save writes a new file.
TEST_F(PrefsTest, TruncatedProfilesAreKeptAside)
{
    fill(restart());
    ASSERT_TRUE(prefs->save());
    const std::vector<uint8_t> good = profileBytes();

    for (size_t cut = 0; cut < good.size(); ++cut) {
        const std::vector<uint8_t> damaged(good.begin(), good.begin() + cut);
        Platform::removeTree(userFile("data.ksgd.bad-1"));
        Fixtures::writeBytes(userFile("data.ksgd"), damaged);
        cPrefs& p = restart();
        ASSERT_TRUE(p.hasLoadFailed()) << "cut at " << cut;
        EXPECT_FALSE(p.isSaveBlocked());
        EXPECT_EQ(Fixtures::readBytes(userFile("data.ksgd.bad-1")), damaged) << "cut at " << cut;
        EXPECT_EQ(toUTF8(p.getDamagedProfilePath()), userFile("data.ksgd.bad-1"));
        EXPECT_FALSE(Platform::fileExists(userFile("data.ksgd")));
        EXPECT_FALSE(logged(LOG_ERROR).empty());
        ASSERT_LE(p.users.size(), 2u);
        if (!p.users.empty()) {
            EXPECT_EQ(p.users[0]->name, WString(u"Ann"));
        }
        EXPECT_GE(p.currentUser, -1);
        EXPECT_LT(p.currentUser, int(p.users.size()));
        if (cut % 41 == 0) {
            ASSERT_TRUE(p.save()) << "cut at " << cut;
            EXPECT_EQ(Fixtures::readBytes(userFile("data.ksgd.bad-1")), damaged);
        }
        Platform::removeFile(userFile("data.ksgd"));
    }
}

// Every byte flipped in turn: each profile loads, or is refused and kept.
TEST_F(PrefsTest, FlippedBytesLoadOrAreRefusedCleanly)
{
    fill(restart());
    ASSERT_TRUE(prefs->save());
    const std::vector<uint8_t> good = profileBytes();

    int refused = 0;
    for (size_t at = 0; at < good.size(); ++at) {
        std::vector<uint8_t> damaged = good;
        damaged[at] ^= 0xFF;
        Platform::removeTree(userFile("data.ksgd.bad-1"));
        Fixtures::writeBytes(userFile("data.ksgd"), damaged);
        cPrefs& p = restart();
        if (p.hasLoadFailed()) {
            ++refused;
            EXPECT_EQ(Fixtures::readBytes(userFile("data.ksgd.bad-1")), damaged) << "byte " << at;
        } else {
            EXPECT_EQ(p.users.size(), 2u) << "byte " << at;
            EXPECT_FALSE(Platform::fileExists(userFile("data.ksgd.bad-1")));
        }
        for (const auto* record : {&p.globalRecord}) {
            EXPECT_GE(record->soundVolume, 0.0f);
            EXPECT_LE(record->soundVolume, 1.0f);
        }
        EXPECT_GE(p.currentUser, -1);
        EXPECT_LT(p.currentUser, int(p.users.size()));
    }
    EXPECT_GT(refused, 0);
}

TEST_F(PrefsTest, DamageIsReportedByWhatWasWrong)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
        size_t players;
    };
    const Image global = Image().raw({'D', 'U', 'S', 'K'}).record(u"g", 1, 1, 1, 0);
    Image wrongMagic = Image().raw({'K', 'S', 'U', 'D'}).record(u"g", 1, 1, 1, 0);
    Image wrongRecord = Image(global).u32(2).u32(1).record(u"first", 1, 1, 1, 0);
    wrongRecord.u32(0x12345678).str(u"second").f32(1).f32(1).f32(1).u32(0);
    Image badType = Image().raw({'D', 'U', 'S', 'K'}).record(u"g", 1, 1, 1, 1).str(u"k").u32(7);
    Image hugeCount = Image(global).u32(0x7FFFFFFF).u32(0);
    Image trailing = Image(global).u32(0).u32(0xFFFFFFFF).raw({1});

    const Case cases[] = {
        {"file magic", wrongMagic.bytes, "cPrefs::load - corrupted header loaded", 0},
        {"record magic", wrongRecord.bytes, "cPrefs::sUserData::load - corrupted header loaded", 1},
        {"chunk type", badType.bytes, "cPrefs::cChunk::load - corrupted type loaded", 0},
        {"player count", hugeCount.bytes, "cPrefs::load - damaged profile: player count 2147483647 does not fit at byte 34", 0},
        {"bytes after the end", trailing.bytes, "cPrefs::load - damaged profile: 1 bytes after the last player at byte 38", 0},
    };
    for (const Case& c : cases) {
        Platform::removeTree(userFile("data.ksgd.bad-1"));
        Fixtures::writeBytes(userFile("data.ksgd"), c.bytes);
        cPrefs& p = restart();
        EXPECT_TRUE(p.hasLoadFailed()) << c.name;
        EXPECT_TRUE(wasLogged(LOG_ERROR, c.error)) << c.name << ": " << (logged(LOG_ERROR).empty() ? "" : logged(LOG_ERROR)[0]);
        EXPECT_TRUE(wasLogged(LOG_ERROR, "cPrefs::load - the damaged profile is kept as " + userFile("data.ksgd.bad-1")))
            << c.name;
        EXPECT_EQ(p.users.size(), c.players) << c.name;
        EXPECT_EQ(p.currentUser, -1) << c.name;
    }
    // A wrong file magic leaves the global record as constructed.
    Fixtures::writeBytes(userFile("data.ksgd"), wrongMagic.bytes);
    EXPECT_EQ(restart().globalRecord.name, WString(u"Anonymus"));
    // Names of kept files are never reused.
    EXPECT_EQ(toUTF8(prefs->getDamagedProfilePath()), userFile("data.ksgd.bad-2"));
    EXPECT_EQ(toUTF8(prefs->getLoadFailureMessage()), "error_profile_damaged");
    strings.texts[u"error_profile_damaged"] = u"Kept as #name#.";
    EXPECT_EQ(toUTF8(prefs->getLoadFailureMessage()), "Kept as " + userFile("data.ksgd.bad-2") + ".");
}

// A save stopped after any step, as if the program died there, leaves the
// old profile whole; the next save replaces it.
TEST_F(PrefsTest, SaveStoppedAtAnyStepLeavesTheOldProfile)
{
    fill(restart());
    ASSERT_TRUE(prefs->save());
    const std::vector<uint8_t> old = profileBytes();

    for (cPrefs::eSaveStep step : {cPrefs::SAVE_CREATED, cPrefs::SAVE_WRITTEN, cPrefs::SAVE_SYNCED,
                                   cPrefs::SAVE_CLOSED}) {
        cPrefs& p = restart();
        p.addUser(u"Newcomer");
        std::vector<cPrefs::eSaveStep> seen;
        p.setSaveHook([&](cPrefs::eSaveStep s) {
            seen.push_back(s);
            return s != step;
        });
        EXPECT_FALSE(p.save()) << step;
        EXPECT_EQ(seen.back(), step);
        EXPECT_EQ(profileBytes(), old) << step;

        cPrefs& again = restart();
        EXPECT_FALSE(again.hasLoadFailed()) << step;
        EXPECT_EQ(again.users.size(), 2u) << step;
    }
    // A complete save runs every step and leaves no temporary file.
    cPrefs& p = restart();
    p.addUser(u"Newcomer");
    std::vector<cPrefs::eSaveStep> seen;
    p.setSaveHook([&](cPrefs::eSaveStep s) {
        seen.push_back(s);
        return true;
    });
    ASSERT_TRUE(p.save());
    EXPECT_EQ(seen, (std::vector<cPrefs::eSaveStep>{cPrefs::SAVE_CREATED, cPrefs::SAVE_WRITTEN, cPrefs::SAVE_SYNCED,
                                                    cPrefs::SAVE_CLOSED}));
    EXPECT_FALSE(Platform::fileExists(userFile("temp_data.ksgd")));
    EXPECT_EQ(restart().users.size(), 3u);
}

// A file manager whose operations can be made to fail.
class FailingFiles : public cFileManager
{
public:
    using cFileManager::cFileManager;
    bool failOpen = false;
    bool failCreate = false;
    bool failWrite = false;
    bool failFlush = false;
    bool failMove = false;
    int creates = 0;

    iFile* tryOpenFile(WString path) override { return failOpen ? nullptr : cFileManager::tryOpenFile(path); }
    iFile* tryCreateFile(WString path) override
    {
        ++creates;
        if (failCreate)
            return nullptr;
        iFile* file = cFileManager::tryCreateFile(path);
        if (file != nullptr && (failWrite || failFlush))
            return new Broken(file, failWrite, failFlush);
        return file;
    }
    bool moveFile(WString from, WString to) override { return !failMove && cFileManager::moveFile(from, to); }
    // The failures made here stand for a file held for a moment.
    bool failureMayPass() override { return failOpen || failCreate || cFileManager::failureMayPass(); }
    WString moveAside(WString path, const WString& infix) override
    {
        return failMove ? WString() : cFileManager::moveAside(path, infix);
    }

private:
    // Writes half of what it is given, or refuses to flush.
    class Broken : public cRealFile
    {
    public:
        Broken(iFile* real, bool shortWrite, bool noFlush) : m_real(real), m_short(shortWrite), m_noFlush(noFlush) {}
        uint32_t write(const void* b, uint32_t n) override { return m_real->write(b, m_short ? n / 2 : n); }
        bool flush() override { return !m_noFlush && m_real->flush(); }

    private:
        std::unique_ptr<iFile> m_real;
        bool m_short;
        bool m_noFlush;
    };
};

TEST_F(PrefsTest, FailedSaveStepsAreReportedAndKeepTheOldProfile)
{
    fill(restart());
    ASSERT_TRUE(prefs->save());
    const std::vector<uint8_t> old = profileBytes();
    prefs.reset();

    struct Case
    {
        bool FailingFiles::*fail;
        const char* error;
    };
    const Case cases[] = {
        {&FailingFiles::failCreate, "cPrefs::save - can't open data file for saving"},
        {&FailingFiles::failWrite, "cPrefs::save - can't write the temporary file"},
        {&FailingFiles::failFlush, "cPrefs::save - can't flush the temporary file to the disk"},
        {&FailingFiles::failMove, "cPrefs::save - can't replace the data file"},
    };
    for (const Case& c : cases) {
        files.reset();
        FailingFiles failing(u"arf", u"Data", ANSI::fromUTF8(temp / "prog"));
        cPrefs p(true);
        p.addUser(u"Newcomer");
        logs.log.lines.clear();
        failing.*c.fail = true;
        EXPECT_FALSE(p.save()) << c.error;
        EXPECT_EQ(logged(LOG_ERROR), std::vector<std::string>{c.error});
        EXPECT_EQ(profileBytes(), old) << c.error;
        EXPECT_FALSE(Platform::fileExists(userFile("temp_data.ksgd"))) << c.error;
        EXPECT_EQ(failing.creates, c.fail == &FailingFiles::failCreate ? 2 : 1) << "creating is retried";
    }
}

// A user folder that takes no files (here the data home is a file) fails
// every save at once, without the retries that would hold a frame for
// seconds, and the log says so once.
TEST_F(PrefsTest, AnUnwritableUserFolderIsToldOnceAndNotRetried)
{
    Fixtures::writeText(temp / "not-a-folder", "a file");
    setenv("XDG_DATA_HOME", (temp / "not-a-folder").c_str(), 1);
    files.reset();
    FailingFiles failing(u"arf", u"Data", ANSI::fromUTF8(temp / "prog"));
    cPrefs p(true);
    p.addUser(u"Newcomer");
    logs.log.lines.clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(p.save());
    EXPECT_EQ(failing.creates, 0) << "no attempt, no retry";
    const std::vector<std::string> errors = logged(LOG_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot be written: the profiles are not saved"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(temp / "not-a-folder"), std::string::npos) << errors[0];
}

// A profile that cannot be opened is kept aside like a damaged one; one that
// cannot even be kept aside is never saved over.
TEST_F(PrefsTest, UnreadableProfilesAreNeverSavedOver)
{
    fill(restart());
    ASSERT_TRUE(prefs->save());
    const std::vector<uint8_t> old = profileBytes();
    prefs.reset();
    files.reset();
    {
        FailingFiles failing(u"arf", u"Data", ANSI::fromUTF8(temp / "prog"));
        failing.failOpen = true;
        cPrefs p(true);
        EXPECT_TRUE(p.hasLoadFailed());
        EXPECT_FALSE(p.isSaveBlocked());
        EXPECT_TRUE(wasLogged(LOG_ERROR, "cPrefs::load - can't open data file"));
        EXPECT_EQ(Fixtures::readBytes(userFile("data.ksgd.bad-1")), old);
        EXPECT_TRUE(p.users.empty());
    }
    ASSERT_TRUE(Platform::renameFile(userFile("data.ksgd.bad-1"), userFile("data.ksgd")));
    {
        FailingFiles failing(u"arf", u"Data", ANSI::fromUTF8(temp / "prog"));
        failing.failOpen = true;
        failing.failMove = true;
        cPrefs p(true);
        EXPECT_TRUE(p.hasLoadFailed());
        EXPECT_TRUE(p.isSaveBlocked());
        EXPECT_TRUE(p.getDamagedProfilePath().empty());
        EXPECT_TRUE(wasLogged(LOG_ERROR,
                              "cPrefs::load - the damaged profile could not be kept aside; the game will not save over it"));
        EXPECT_EQ(toUTF8(p.getLoadFailureMessage()), "error_profile_not_kept");
        p.addUser(u"Newcomer");
        EXPECT_FALSE(p.save());
        EXPECT_TRUE(wasLogged(LOG_ERROR, "cPrefs::save - the damaged profile was not kept aside; not saving over it"));
        EXPECT_EQ(failing.creates, 0);
    }
    EXPECT_EQ(profileBytes(), old);
}

// Profile files are made with the user's umask and never world-writable.
TEST_F(PrefsTest, ProfilesAreNeverWorldWritable)
{
    fill(restart());
    const mode_t previous = umask(0);
    const bool saved = prefs->save();
    umask(previous);
    ASSERT_TRUE(saved);
    struct stat st{};
    ASSERT_EQ(stat(userFile("data.ksgd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0002, 0u);
    ASSERT_EQ(stat((temp / "share/TestApp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0002, 0u);
}

// The temporary file of a save is made fresh: a named pipe left in its
// place (which would take the profile and hold the save for good) or a link
// to a file elsewhere is replaced, never written through.
TEST_F(PrefsTest, WhatStandsInPlaceOfTheTemporaryFileIsReplaced)
{
    const std::string outside = temp / "outside.txt";
    Fixtures::writeText(outside, "someone else's");
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a file elsewhere", [&](const std::string& p) { ASSERT_EQ(::symlink(outside.c_str(), p.c_str()), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill(restart());
        const std::string tempFile = userFile("temp_data.ksgd");
        c.make(tempFile);
        // A reader on the pipe keeps a write into it from waiting.
        struct stat made{};
        ASSERT_EQ(::lstat(tempFile.c_str(), &made), 0);
        const int reader = S_ISFIFO(made.st_mode) ? ::open(tempFile.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        ASSERT_TRUE(prefs->save());
        if (reader >= 0) {
            char buffer[16];
            EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "nothing went into the pipe";
            ::close(reader);
        }
        struct stat st{};
        ASSERT_EQ(::lstat(userFile("data.ksgd").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_NE(::lstat(tempFile.c_str(), &st), 0);
        EXPECT_EQ(Fixtures::readText(outside), "someone else's");
        EXPECT_EQ(restart().users.size(), 2u);
        std::filesystem::remove(userFile("data.ksgd"));
    }
}

// What stands where the save's own files go never stops the saves, nor is
// tried again for seconds: a folder where the temporary file goes is kept
// aside and the save goes through; a folder or a link on the first name a
// damaged profile would be kept under is skipped for the next free one; a
// profile that is a pipe, a device link, a link to nothing or a loop is set
// aside at the first try (the tries here are a minute apart: one more would
// be plain).
TEST_F(PrefsTest, OddEntriesAtTheSavesOwnNamesCostNoSaveAndNoWait)
{
    cPrefs::setRetries(3, 60000);
    fill(restart());
    const std::string tempFile = userFile("temp_data.ksgd");
    ASSERT_TRUE(Platform::createDirectories(tempFile + "/inside"));
    ASSERT_TRUE(prefs->save());
    EXPECT_TRUE(wasLogged(LOG_ERROR, "cPrefs::save - a folder stands where the temporary file goes; it is kept as " +
                                         userFile("temp_data.ksgd.bad-1")));
    EXPECT_TRUE(Platform::directoryExists(userFile("temp_data.ksgd.bad-1/inside")));
    EXPECT_FALSE(Platform::pathExists(tempFile));
    EXPECT_EQ(restart().users.size(), 2u);
    ASSERT_TRUE(prefs->save());

    const std::string profile = userFile("data.ksgd");
    const std::string outside = temp / "outside.txt";
    Fixtures::writeText(outside, "someone else's");
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a device", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
        {"a link to nothing", [&](const std::string& p) { ASSERT_EQ(::symlink((p + "-gone").c_str(), p.c_str()), 0); }},
        {"a link loop", [](const std::string& p) { ASSERT_EQ(::symlink(p.c_str(), p.c_str()), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.reset();
        std::filesystem::remove_all(temp / "share/TestApp");
        ASSERT_TRUE(Platform::createDirectories(userFile("data.ksgd.bad-1")));
        ASSERT_EQ(::symlink(outside.c_str(), userFile("data.ksgd.bad-2").c_str()), 0);
        c.make(profile);
        const std::string words = Platform::describeEntry(profile);
        cPrefs& p = restart();
        EXPECT_TRUE(p.hasLoadFailed());
        EXPECT_FALSE(p.isSaveBlocked());
        EXPECT_FALSE(wasLogged(LOG_WARNING, "cPrefs - the profile's file is busy; trying again"));
        // A loop moved aside points at the new profile: its link is what it was.
        if (words == "a link loop") {
            EXPECT_EQ(std::filesystem::read_symlink(userFile("data.ksgd.bad-3")).string(), profile);
        } else {
            EXPECT_EQ(Platform::describeEntry(userFile("data.ksgd.bad-3")), words);
        }
        EXPECT_TRUE(Platform::directoryExists(userFile("data.ksgd.bad-1")));
        p.addUser(u"Newcomer");
        EXPECT_TRUE(p.save());
        EXPECT_EQ(Fixtures::readText(outside), "someone else's");
        EXPECT_EQ(restart().users.size(), 1u);
    }
}

// A folder that comes where the profile is while the game runs (after the
// load) is kept aside at the next save, as the start keeps one, and the
// save goes through; the saves after it too.
TEST_F(PrefsTest, AFolderAppearingAtTheProfileIsKeptAsideAndTheSaveGoesThrough)
{
    fill(restart());
    ASSERT_TRUE(prefs->save());
    const std::string profile = userFile("data.ksgd");
    ASSERT_TRUE(Platform::removeFile(profile));
    ASSERT_TRUE(Platform::createDirectories(profile + "/inside"));
    // A name already taken is skipped for the next free one.
    ASSERT_TRUE(Platform::createDirectories(userFile("data.ksgd.bad-1")));
    prefs->addUser(u"Cy");
    ASSERT_TRUE(prefs->save());
    EXPECT_TRUE(wasLogged(LOG_ERROR, "cPrefs::save - a folder stands where the profile goes; it is kept as " +
                                         userFile("data.ksgd.bad-2")));
    EXPECT_TRUE(Platform::directoryExists(userFile("data.ksgd.bad-2/inside")));
    EXPECT_TRUE(Platform::isPlainFile(profile));
    EXPECT_FALSE(Platform::pathExists(userFile("temp_data.ksgd")));
    ASSERT_TRUE(prefs->save());
    cPrefs& again = restart();
    EXPECT_FALSE(again.hasLoadFailed());
    ASSERT_EQ(again.users.size(), 3u);
    EXPECT_EQ(again.users[2]->name, WString(u"Cy"));
}

// A store that is not persistent neither reads nor writes.
TEST_F(PrefsTest, NotPersistentLeavesTheDiskAlone)
{
    fill(restart());
    ASSERT_TRUE(prefs->save());
    const std::vector<uint8_t> old = profileBytes();
    prefs.reset();
    cPrefs p(false);
    EXPECT_TRUE(p.users.empty());
    p.addUser(u"Test");
    EXPECT_TRUE(p.save());
    EXPECT_EQ(profileBytes(), old);
}
} // namespace
