/*
 * Runs cSettings against real files in a temporary folder and checks three things: the values it
 * returns, the bytes it leaves on disk and the lines it logs. A test writes a shipped file and
 * perhaps a user file, builds a cSettings, which reads them at once, and lets the end of a block
 * destroy it, since the destructor does the last write. A LineRecorder is declared before the
 * store so that it still takes the lines of that write. The clock source and the message box
 * recording outlive a test, so a test that sets them puts them back.
 */
#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "core/Settings.h"
#include "platform/Debugger.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "core/UIni.h"
#include "support/FileFixtures.h"
#include "support/MemoryFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Gives the bytes of a settings file in the written form: the mark FF FE, then two bytes per
// UTF-16 unit, low byte first. "[G" becomes FF FE 5B 00 47 00.
Bytes fileOf(const std::u16string& text)
{
    return cUIni::encodeText(WString(text));
}

// Is the log manager and the log it hands out in one object, so lines for whatever log name is
// asked for end up in the same list. No test passes it to the store: constructing one is enough to
// catch the lines, and it has to outlive the cSettings it listens to.
class LineRecorder : public iLogManager, public iLog
{
public:
    iLog* getLog(const WString&, bool) override { return this; }
    void write(int level, const WString& text) override
    {
        lines.push_back(text);
        levels.push_back(level);
    }
    // The lines of one level, as UTF-8.
    std::vector<std::string> at(int level) const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < lines.size(); ++i)
            if (levels[i] == level)
                out.push_back(toUTF8(lines[i]));
        return out;
    }
    // Runs parallel to levels: write() appends to both, and at() pairs them by index, so the two
    // must stay the same length.
    std::vector<WString> lines;
    std::vector<int> levels;
};

// Gives each test its own shipped folder and a file manager on it. No user file exists until a
// test calls writeUser or a cSettings writes one.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests below expect Debug::Exception from the constructor and from save(), so throw mode
        // is on before a store is built.
        Platform::setThrowMode(true);
        m_root = m_temp.path();
        // The user folder is not made here. writeUser makes it where a test needs it, the first
        // run has to cope without it, and one test puts a plain file in its place.
        ASSERT_TRUE(Platform::createDirectories(m_root + "/data/config"));
        // "$user$/" lies in <folder>/user/, everything else in <folder>/data/.
        m_files = std::make_unique<FolderFileManager>(ANSI::fromUTF8(m_root + "/data/"),
                                                      ANSI::fromUTF8(m_root + "/user/"));
    }
    // The locals of the test body are gone by now, so their cSettings did the destructor write
    // while the file manager still existed.
    void TearDown() override { m_files.reset(); }

    std::string defaultsPath() const { return m_root + "/data/config/config.ini"; }
    std::string userPath() const { return m_root + "/user/config.ini"; }

    // ASSERT_TRUE returns from this helper only. A failed write marks the test as failed, but its
    // body goes on.
    void writeDefaults(const Bytes& bytes) { ASSERT_TRUE(Platform::writeFileAtomic(defaultsPath(), bytes.data(), bytes.size())); }
    void writeUser(const Bytes& bytes)
    {
        ASSERT_TRUE(Platform::createDirectories(m_root + "/user"));
        ASSERT_TRUE(Platform::writeFileAtomic(userPath(), bytes.data(), bytes.size()));
    }
    // The result of the read is dropped, so a missing file shows up only when the caller compares
    // the bytes.
    Bytes userFile() const
    {
        Bytes bytes;
        Platform::readFile(userPath(), bytes);
        return bytes;
    }

    // Declared first and therefore destroyed last, after the members that work with paths inside
    // it.
    Fixtures::TempFolder m_temp;
    std::string m_root;
    std::unique_ptr<FolderFileManager> m_files;
};

// Shipped defaults in the loose form people write by hand.
const std::u16string DEFAULTS = u"// shipped defaults\r\n"
                                u"[Sound]\r\n"
                                u"volume = 80 // percent\r\n"
                                u"[Graphics]\r\n"
                                u"width=\"1024\"\r\n"
                                u"fullscreen=\"0\"\r\n"
                                u"title = \"My Farm\"\r\n";

// What DEFAULTS becomes once stored: comments are gone, each value is quoted, sections and keys
// are sorted, and two blank lines end each section. The line "volume = 80 // percent" turns into
// volume="80", and [Graphics] now stands before [Sound].
const std::u16string DEFAULTS_WRITTEN = u"[Graphics]\r\n"
                                        u"fullscreen=\"0\"\r\n"
                                        u"title=\"My Farm\"\r\n"
                                        u"width=\"1024\"\r\n"
                                        u"\r\n\r\n"
                                        u"[Sound]\r\n"
                                        u"volume=\"80\"\r\n"
                                        u"\r\n\r\n";

TEST_F(SettingsTest, FirstRunWritesTheDefaultsAsTheUserFile)
{
    writeDefaults(fileOf(DEFAULTS));
    LineRecorder logs;
    {
        cSettings settings;
        EXPECT_EQ(iSettings::getInstance(), &settings);
        // The user file has been created by now, yet only the opening is logged. The "store" line
        // belongs to the write in the destructor and is checked after the block.
        EXPECT_EQ(logs.lines, std::vector<WString>{u"  open settings file"});

        Bytes written = userFile();
        ASSERT_GE(written.size(), 6u);
        EXPECT_EQ(Bytes(written.begin(), written.begin() + 6), (Bytes{0xFF, 0xFE, '[', 0, 'G', 0}));
        EXPECT_EQ(written, fileOf(DEFAULTS_WRITTEN));
        // The file manager has to learn of the new file, once and under its "$user$" name.
        EXPECT_EQ(m_files->indexed, std::vector<WString>{u"$user$/config.ini"});
        EXPECT_EQ(settings.get(u"Graphics", u"title"), u"My Farm");
    }
    EXPECT_EQ(logs.lines.back(), u"  store setting to file");
    EXPECT_EQ(iSettings::getInstance(), nullptr);
    EXPECT_EQ(userFile(), fileOf(DEFAULTS_WRITTEN)) << "unchanged settings are written back the same";
}

// An existing user file stands alone: a key it lacks reads as empty, even where the shipped file
// has a value. Here volume gives "" and not 80.
TEST_F(SettingsTest, LaterRunsReadTheUserFile)
{
    writeDefaults(fileOf(DEFAULTS));
    writeUser(fileOf(u"[Graphics]\r\nwidth=\"800\"\r\n"));
    cSettings settings;
    EXPECT_EQ(settings.get(u"Graphics", u"width"), u"800");
    EXPECT_EQ(settings.get(u"Sound", u"volume"), u"") << "the defaults are not merged in";
}

// A value the engine cannot run with falls back to the shipped value of its
// key, with a WARNING naming the key; the player's other values stay, and
// the mended file is what the shutdown writes.
TEST_F(SettingsTest, UnusableValuesFallBackToTheShippedOnesAlone)
{
    // DEFAULTS ends inside [Graphics], so the appended height line belongs to that section. Text
    // added after it must open a section of its own, as [Sleep] does.
    writeDefaults(fileOf(DEFAULTS + u"height=\"768\"\r\n[Sleep]\r\nmax_fps_inactive=\"30\"\r\n"));
    // Three values are unusable (width -1, volume "loud", max_fps_inactive 5000) and three are
    // fine. The fine ones differ from the shipped values where there is one, so a fallback of the
    // whole file would show.
    writeUser(fileOf(u"[Graphics]\r\nwidth=\"-1\"\r\nheight=\"600\"\r\nfullscreen=\"1\"\r\ntitle=\"Mine\"\r\n"
                     u"[Sound]\r\nvolume=\"loud\"\r\n[Sleep]\r\nmax_fps_inactive=\"5000\"\r\n"));
    LineRecorder logs;
    {
        cSettings settings;
        EXPECT_EQ(settings.get(u"Graphics", u"width"), u"1024");
        EXPECT_EQ(settings.get(u"Sound", u"volume"), u"80");
        EXPECT_EQ(settings.get(u"Sleep", u"max_fps_inactive"), u"30");
        EXPECT_EQ(settings.get(u"Graphics", u"height"), u"600");
        EXPECT_EQ(settings.get(u"Graphics", u"fullscreen"), u"1");
        EXPECT_EQ(settings.get(u"Graphics", u"title"), u"Mine");
        EXPECT_EQ(settings.getShipped(u"Graphics", u"width"), u"1024");
    }
    // The warnings come in sorted section order, Graphics, Sleep, Sound, although the file has
    // [Sound] before [Sleep].
    EXPECT_EQ(logs.at(LOG_WARNING),
              (std::vector<std::string>{
                  "  the setting [Graphics] width=\"-1\" cannot be used (not a whole number of 0 or more): the "
                  "shipped value \"1024\" applies",
                  "  the setting [Sleep] max_fps_inactive=\"5000\" cannot be used (not within 0..1000): the shipped "
                  "value \"30\" applies",
                  "  the setting [Sound] volume=\"loud\" cannot be used (not a whole number of 0 or more): the "
                  "shipped value \"80\" applies"}));
    // Reads the file the first store wrote when its block ended, so the shipped width must have
    // reached the disk along with the player's title.
    cSettings again;
    EXPECT_EQ(again.get(u"Graphics", u"width"), u"1024");
    EXPECT_EQ(again.get(u"Graphics", u"title"), u"Mine");
}

// A section the player's file repeats keeps the keys of all its blocks (a
// later value over an earlier one), in the written form and in UTF-8 text,
// with one WARNING naming the sections.
TEST_F(SettingsTest, RepeatedSectionsAreMergedKeyByKey)
{
    writeDefaults(fileOf(DEFAULTS + u"height=\"768\"\r\n"));
    // Height stands only in the first [Graphics] block, title only in the third, and width in two,
    // where 900 must win over 800. The second [Sound] block is empty and must not wipe out the
    // volume of 50.
    const std::u16string text = u"[Graphics]\r\nheight=\"700\"\r\nwidth=\"800\"\r\n[Sound]\r\nvolume=\"50\"\r\n"
                                u"[Graphics]\r\nwidth=\"900\"\r\n[Sound]\r\n[Graphics]\r\ntitle=\"Mine\"\r\n";
    const std::string utf8 = toUTF8(WString(text));
    // The same text goes through both ways of reading. The first byte tells the passes apart: 0xFF
    // from the mark, or '[' in UTF-8.
    for (const Bytes& file : {fileOf(text), Bytes(utf8.begin(), utf8.end())}) {
        SCOPED_TRACE(file[0] == 0xFF ? "written form" : "UTF-8 text");
        writeUser(file);
        LineRecorder logs;
        cSettings settings;
        EXPECT_EQ(settings.get(u"Graphics", u"height"), u"700");
        EXPECT_EQ(settings.get(u"Graphics", u"width"), u"900");
        EXPECT_EQ(settings.get(u"Graphics", u"title"), u"Mine");
        EXPECT_EQ(settings.get(u"Sound", u"volume"), u"50");
        const std::vector<std::string> warnings = logs.at(LOG_WARNING);
        // Counts this one line instead of comparing the whole list, because reading UTF-8 text
        // brings warnings of its own about the recovery.
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                             "  the settings file $user$/config.ini repeats [Graphics], [Sound]: the keys of every "
                             "block are kept, a later value over an earlier one"),
                  1)
            << ::testing::PrintToString(warnings);
    }
}

// checkValue is static and needs neither files nor a store. It returns the reason a value is
// refused, and an empty text means the value is usable.
TEST(SettingsValues, WhatTheEngineCanRunWith)
{
    // The shipped value is part of the input because it can decide the rule: "-1" is refused for a
    // key shipped as a number, but passes for language, which is shipped as "en".
    struct Case
    {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
        const char16_t* shipped;
        bool usable;
    };
    const Case cases[] = {
        {u"Graphics", u"width", u"800", u"1024", true},
        {u"Graphics", u"width", u" 800 ", u"1024", true},
        {u"Graphics", u"width", u"-1", u"1024", false},
        {u"Graphics", u"width", u"0", u"1024", false},
        {u"Graphics", u"width", u"16385", u"1024", false},
        {u"Graphics", u"width", u"800x600", u"1024", false},
        {u"Graphics", u"base_height", u"0", u"", false}, // ranges hold without a shipped value
        {u"Graphics", u"reserve_sprite_count", u"4000000000", u"1024", false},
        {u"Sleep", u"max_fps_minimized", u"0", u"10", true},
        // A key shipped as a whole number takes one.
        {u"Game", u"show_logo", u"no", u"1", false},
        {u"Game", u"show_logo", u"99999999999", u"1", false},
        {u"Game", u"show_logo", u"0", u"1", true},
        // Switches are 0 or 1, volumes percentages, also where the shipped
        // file leaves the key out.
        {u"Graphics", u"fullscreen", u"7", u"0", false},
        {u"Graphics", u"fullscreen", u"1", u"0", true},
        {u"Statistics", u"use", u"2", u"", false},
        {u"Sound", u"music_volume", u"101", u"60", false},
        {u"Sound", u"music_volume", u"100", u"60", true},
        // Empty reads as missing; text keys are their readers' business.
        {u"Graphics", u"width", u"", u"1024", true},
        {u"Game", u"language", u"-1", u"en", true},
        {u"Mods", u"extra", u"-1", u"", true},
    };
    for (const Case& c : cases) {
        const WString why = cSettings::checkValue(c.section, c.key, c.value, c.shipped);
        EXPECT_EQ(why.empty(), c.usable) << toUTF8(WString(c.key)) << "=" << toUTF8(WString(c.value)) << ": "
                                         << toUTF8(why);
    }
}

// set() creates missing sections and changes memory only; the disk sees it when the store ends.
// Names are case-sensitive and sorted by character code, so [Audio] and [audio] are two sections,
// with [Sound] between them.
TEST_F(SettingsTest, SetIsWrittenSortedAtShutdown)
{
    writeDefaults(fileOf(DEFAULTS));
    {
        cSettings settings;
        settings.set(u"Graphics", u"width", u"800");
        settings.set(u"Audio", u"music", u"on");
        settings.set(u"audio", u"Empty", u"");
        EXPECT_EQ(settings.get(u"Audio", u"music"), u"on");
        EXPECT_EQ(userFile(), fileOf(DEFAULTS_WRITTEN)) << "nothing reaches the disk before shutdown";
    }
    EXPECT_EQ(userFile(), fileOf(u"[Audio]\r\nmusic=\"on\"\r\n\r\n\r\n"
                                 u"[Graphics]\r\nfullscreen=\"0\"\r\ntitle=\"My Farm\"\r\nwidth=\"800\"\r\n\r\n\r\n"
                                 u"[Sound]\r\nvolume=\"80\"\r\n\r\n\r\n"
                                 u"[audio]\r\nEmpty=\"\"\r\n\r\n\r\n"));

    cSettings again;
    EXPECT_EQ(again.get(u"Graphics", u"width"), u"800");
    // An empty value is kept in the file as Empty="", but get() answers the same for it as for a
    // missing key or a missing section.
    EXPECT_EQ(again.get(u"audio", u"Empty"), u"");
    EXPECT_EQ(again.get(u"audio", u"missing"), u"");
    EXPECT_EQ(again.get(u"nowhere", u"Empty"), u"");
}

// Values that could break the line format are stored by one run and read by the next. Line breaks
// are the one thing lost; the other values come back as they were set.
TEST_F(SettingsTest, ValuesReadBackUnchanged)
{
    struct Case
    {
        const char16_t* key;
        std::u16string value;
        std::u16string written; // the value as it stands in the file
        // Only quotes are escaped; a backslash is not doubled. So a\"b is written as "a\\"b", and
        // reading turns the \" back into a quote and leaves the first backslash alone. A value
        // ending in a backslash gets a tab after it, since the backslash would otherwise escape
        // the closing quote; reading drops the tab again.
        std::u16string read;    // what the next run reads
    } cases[] = {
        {u"spaces", u" a  b ", u"\" a  b \"", u" a  b "},
        {u"quotes", u"say \"hi\"", u"\"say \\\"hi\\\"\"", u"say \"hi\""},
        {u"slash_quote", u"a\\\"b", u"\"a\\\\\"b\"", u"a\\\"b"},
        {u"trailing_backslash", u"C:\\dir\\", u"\"C:\\dir\\\t\"", u"C:\\dir\\"},
        {u"comment_like", u"http://x // y", u"\"http://x // y\"", u"http://x // y"},
        {u"line_break", u"one\r\n[x]\r\ntwo=2", u"\"one[x]two=2\"", u"one[x]two=2"},
        {u"wide", u"gr\u00FC\u00DF \U0001F33E", u"\"gr\u00FC\u00DF \U0001F33E\"", u"gr\u00FC\u00DF \U0001F33E"},
    };
    // A shipped file has to exist, as the constructor throws without one, but it holds no section,
    // so only [V] is written.
    writeDefaults(fileOf(u""));
    {
        cSettings settings;
        for (const Case& c : cases)
            settings.set(u"V", c.key, c.value);
    }
    std::u16string expected = u"[V]\r\n";
    std::vector<const Case*> sorted;
    for (const Case& c : cases)
        sorted.push_back(&c);
    // The file lists keys in sorted order, not in the order they were set. The std::u16string
    // makes this compare the texts; two bare pointers would compare addresses.
    std::sort(sorted.begin(), sorted.end(), [](const Case* a, const Case* b) { return std::u16string(a->key) < b->key; });
    for (const Case* c : sorted)
        expected += std::u16string(c->key) + u"=" + c->written + u"\r\n";
    expected += u"\r\n\r\n";
    EXPECT_EQ(userFile(), fileOf(expected));

    cSettings again;
    for (const Case& c : cases)
        EXPECT_EQ(again.get(u"V", c.key), WString(c.read)) << toUTF8(WString(c.key));
    std::list<WString> sections;
    Bytes bytes = userFile();
    // Parses the raw file apart from cSettings. Had the line break in "one\r\n[x]\r\ntwo=2" been
    // written out, a section x would appear here.
    cUIni(u"check", bytes.data(), bytes.size()).getSections(sections);
    EXPECT_EQ(sections, std::list<WString>{u"V"}) << "no value broke out of its line";
}

TEST_F(SettingsTest, DefaultsWithoutSectionsWriteNothingUntilSomethingIsSet)
{
    // The text "[A]" and a line end in UTF-16 without the leading mark: a section with no key in
    // it. The constructor must accept a shipped file like this.
    Bytes no_mark = {'[', 0, 'A', 0, ']', 0, '\r', 0, '\n', 0};
    writeDefaults(no_mark);
    {
        cSettings settings;
        EXPECT_EQ(settings.get(u"A", u"k"), u"");
    }
    EXPECT_FALSE(Platform::fileExists(userPath())) << "an empty store writes nothing";

    {
        cSettings settings;
        settings.set(u"Game", u"language", u"en");
    }
    EXPECT_EQ(userFile(), fileOf(u"[Game]\r\nlanguage=\"en\"\r\n\r\n\r\n"));
}

// A user's file that an editor or a broken disk left in another form: the
// shipped defaults apply as on a first run (UTF-8 text is read over them),
// the old file is kept aside byte for byte under a dated name, the log says
// where, and the next start reads what this run wrote.
TEST_F(SettingsTest, HandEditedAndUnreadableUserFilesStartFromTheDefaultsAndAreKeptAside)
{
    // Freezes the clock so that the name of the kept file can be predicted: the parts are padded
    // with zeros and give the suffix .20240301-090507. The source is reset at the end, as it would
    // otherwise stay in force for later tests.
    Platform::setLocalTimeSource([] { return Platform::LocalTime{2024, 3, 1, 9, 5, 7}; });
    const std::string edited = "[Graphics]\nwidth = \"1280\"\ntitle=\"Mein Hof \xC3\xBC\"\n[Mine]\nnote=\"kept\"\n";
    Bytes utf16 = fileOf(DEFAULTS_WRITTEN);
    // 41 bytes are the mark, 19 whole characters and one byte of the next, so the text stops in
    // the middle of a character.
    Bytes cut(utf16.begin(), utf16.begin() + 41);
    Bytes noMark(utf16.begin() + 2, utf16.end());
    Bytes random;
    // A fixed seed gives the same 300 bytes on each run, so a failure can be repeated. The first
    // byte is 12345 >> 16 = 0, so the data does not begin with a mark.
    for (uint32_t i = 0, x = 12345; i < 300; ++i, x = x * 1103515245u + 12345u)
        random.push_back(uint8_t(x >> 16));
    // utf8 tells whether the values of the edited text are expected on top of the shipped ones. It
    // is false for the UTF-8 case without a section, which has nothing to take over.
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"UTF-8 without signature", Bytes(edited.begin(), edited.end()), true},
        {"UTF-8 with signature", [&] {
             Bytes b = {0xEF, 0xBB, 0xBF};
             b.insert(b.end(), edited.begin(), edited.end());
             return b;
         }(), true},
        {"empty", Bytes{}, false},
        {"random bytes", random, false},
        {"UTF-16 cut inside a character", cut, false},
        {"UTF-16 without its mark", noMark, false},
        {"only the mark", Bytes{0xFF, 0xFE}, false},
        {"UTF-8 without any section", Bytes{'w', '=', '1', '\n'}, false},
    };
    writeDefaults(fileOf(DEFAULTS));
    const std::string kept = userPath() + ".20240301-090507";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees the dated name that the case before used. Under the frozen clock the next old file
        // would otherwise be kept as "-2".
        Platform::removeFile(kept);
        writeUser(c.bytes);
        // Held by pointer so that it can outlive the store in the block and still be dropped
        // before the next recorder is made.
        auto logs = std::make_unique<LineRecorder>();
        {
            cSettings settings;
            EXPECT_EQ(settings.get(u"Sound", u"volume"), u"80") << "the shipped defaults apply";
            EXPECT_EQ(settings.get(u"Graphics", u"fullscreen"), u"0");
            EXPECT_EQ(settings.get(u"Graphics", u"width"), c.utf8 ? u"1280" : u"1024");
            EXPECT_EQ(settings.get(u"Graphics", u"title"), c.utf8 ? u"Mein Hof \u00FC" : u"My Farm");
            EXPECT_EQ(settings.get(u"Mine", u"note"), c.utf8 ? u"kept" : u"");
            // Written at once in the written form, as on a first run.
            Bytes now = userFile();
            ASSERT_GE(now.size(), 2u);
            EXPECT_EQ(now[0], 0xFF);
            EXPECT_EQ(now[1], 0xFE);
            // 640 is neither the shipped 1024 nor the edited 1280, so the next start can only have
            // it from the file this run wrote.
            settings.set(u"Graphics", u"width", u"640");
        }
        EXPECT_EQ(Fixtures::readBytes(kept), c.bytes) << "the old file is kept as it was";
        const std::vector<std::string> warnings = logs->at(LOG_WARNING);
        // The first warning gives the reason, the second the place of the kept file, named by its
        // real path and not by "$user$".
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_EQ(warnings[1], "  the old settings file is kept as " + kept);
        EXPECT_TRUE(logs->at(LOG_ERROR).empty());
        logs.reset();

        LineRecorder later;
        cSettings next;
        EXPECT_EQ(next.get(u"Graphics", u"width"), u"640");
        EXPECT_EQ(next.get(u"Sound", u"volume"), u"80");
        EXPECT_TRUE(later.at(LOG_WARNING).empty()) << "the written file reads without recovery";
    }
    Platform::setLocalTimeSource({});
}

// A user's file larger than any settings file is refused as damaged without
// being read or copied: the shipped defaults apply and the file itself is
// renamed aside.
TEST_F(SettingsTest, AHugeUserFileIsMovedAsideUnread)
{
    Platform::setLocalTimeSource([] { return Platform::LocalTime{2024, 3, 1, 9, 5, 7}; });
    writeDefaults(fileOf(DEFAULTS));
    // A valid file in the written form, with a comment line past the limit.
    writeUser(fileOf(u"[Graphics]\r\nwidth=\"800\"\r\n//" +
                     std::u16string(size_t(iSettings::MAX_USER_FILE_BYTES / 2), u'x') + u"\r\n"));
    struct stat before{};
    ASSERT_EQ(::stat(userPath().c_str(), &before), 0);
    LineRecorder logs;
    {
        cSettings settings;
        EXPECT_EQ(settings.get(u"Graphics", u"width"), u"1024");
    }
    const std::string kept = userPath() + ".20240301-090507";
    struct stat after{};
    ASSERT_EQ(::stat(kept.c_str(), &after), 0);
    // A rename keeps the inode number, while a copy would be a new file with another one.
    EXPECT_EQ(after.st_ino, before.st_ino) << "renamed, not copied";
    EXPECT_EQ(userFile(), fileOf(DEFAULTS_WRITTEN));
    EXPECT_EQ(logs.at(LOG_WARNING),
              (std::vector<std::string>{"  the settings file $user$/config.ini cannot be read (the file is larger "
                                        "than 4 MB): the shipped defaults apply",
                                        "  the old settings file is kept as " + kept}));
    Platform::setLocalTimeSource({});
}

// Anything in the user file's place that is no file (a pipe, a device, a
// folder, a link to nothing or a loop) is renamed aside as it stands, never
// opened, and a fresh file of the defaults takes the place: the next start
// has real settings again.
TEST_F(SettingsTest, WhatIsNoFileIsMovedAsideAndAFreshFileWritten)
{
    Platform::setLocalTimeSource([] { return Platform::LocalTime{2024, 3, 1, 9, 5, 7}; });
    writeDefaults(fileOf(DEFAULTS));
    const std::string path = userPath();
    const std::string kept = path + ".20240301-090507";
    // words serves twice: as the description in the logged warning and as what describeEntry says
    // of the entry once it is moved. Opening some of these would hang the run, as a pipe without a
    // writer blocks and /dev/zero has no end.
    const struct
    {
        const char* words;
        std::function<void()> make;
    } cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to a device", [&] { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
        {"a folder", [&] { ASSERT_TRUE(Platform::createDirectories(path + "/inside")); }},
        {"a link to nothing", [&] { ASSERT_EQ(::symlink((path + "-gone").c_str(), path.c_str()), 0); }},
        {"a link loop", [&] { ASSERT_EQ(::symlink(path.c_str(), path.c_str()), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // Clears the user file and the entry kept by the case before, so that each case finds the
        // dated name free.
        Platform::removeTree(m_root + "/user");
        ASSERT_TRUE(Platform::createDirectories(m_root + "/user"));
        c.make();
        LineRecorder logs;
        {
            cSettings settings;
            EXPECT_EQ(settings.get(u"Graphics", u"width"), u"1024");
            EXPECT_TRUE(settings.storeAtShutdown());
        }
        // A loop moved aside points at the fresh file: its link is what it was.
        if (std::string(c.words) == "a link loop") {
            EXPECT_EQ(std::filesystem::read_symlink(kept).string(), path);
        } else {
            EXPECT_EQ(Platform::describeEntry(kept), c.words);
        }
        EXPECT_EQ(userFile(), fileOf(DEFAULTS_WRITTEN));
        EXPECT_EQ(logs.at(LOG_WARNING),
                  (std::vector<std::string>{"  the settings file $user$/config.ini cannot be read (" +
                                                std::string(c.words) + " stands there): the shipped defaults apply",
                                            "  the old settings file is kept as " + kept}));
    }
    Platform::setLocalTimeSource({});
}

// Three runs within the same frozen second need three names: the plain stamp, then "-2", then
// "-3". None of the texts has a section, so each run puts its file aside, and the next writeUser
// overwrites the fresh one.
TEST_F(SettingsTest, KeptFilesNeverReplaceEarlierOnes)
{
    Platform::setLocalTimeSource([] { return Platform::LocalTime{2024, 3, 1, 9, 5, 7}; });
    writeDefaults(fileOf(DEFAULTS));
    const std::string stamp = userPath() + ".20240301-090507";
    for (const char* text : {"first", "second", "third"}) {
        writeUser(Bytes(text, text + std::strlen(text)));
        LineRecorder logs;
        cSettings settings;
    }
    EXPECT_EQ(Fixtures::readText(stamp), "first");
    EXPECT_EQ(Fixtures::readText(stamp + "-2"), "second");
    EXPECT_EQ(Fixtures::readText(stamp + "-3"), "third");
    Platform::setLocalTimeSource({});
}

TEST_F(SettingsTest, WhatCannotBeKeptAsideIsNotReplaced)
{
    writeDefaults(fileOf(DEFAULTS));
    writeUser(Bytes{'x'});
    // Every dated name is taken by a folder: no copy can be made.
    Platform::setLocalTimeSource([] { return Platform::LocalTime{2024, 3, 1, 9, 5, 7}; });
    ASSERT_TRUE(Platform::createDirectories(userPath() + ".20240301-090507"));
    // With the plain name this takes up 99 names, the last one ending in "-99", after which the
    // store gives up on keeping the file.
    for (int i = 2; i < 100; ++i)
        ASSERT_TRUE(Platform::createDirectories(userPath() + ".20240301-090507-" + std::to_string(i)));
    LineRecorder logs;
    {
        cSettings settings;
        EXPECT_EQ(settings.get(u"Sound", u"volume"), u"80");
        EXPECT_FALSE(settings.storeAtShutdown());
    }
    // Read after the block, so the destructor's write has to leave the file alone too, not just
    // storeAtShutdown.
    EXPECT_EQ(userFile(), Bytes{'x'});
    Platform::setLocalTimeSource({});
}

TEST_F(SettingsTest, NoSettingsFileAtAllFails)
{
    EXPECT_THROW(cSettings(), Debug::Exception);
    // The destructor of a class does not run when its constructor throws, so the registration has
    // to be undone on that path as well.
    EXPECT_EQ(iSettings::getInstance(), nullptr) << "the failed store left no registration behind";
    EXPECT_FALSE(Platform::fileExists(userPath()));
}

// A user's file the system refuses to read cannot be kept aside, so it is
// not replaced either: the run goes on with the defaults and says why.
TEST_F(SettingsTest, FileThatCannotBeReadIsNeitherReadNorReplaced)
{
    writeDefaults(fileOf(DEFAULTS));
    writeUser(Bytes{'m', 'i', 'n', 'e'});
    // Root reads any file: the run that must be refused is an ordinary user's.
    const bool root = ::geteuid() == 0;
    // The other user must be able to enter the root folder and write in the user folder, so that
    // the mode of the file itself is the only thing that refuses.
    ASSERT_EQ(::chmod(m_root.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((m_root + "/user").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(userPath().c_str(), 0), 0);
    // The check runs in a child because giving up root cannot be taken back. Test failures
    // recorded there would not reach the parent, so the exit code carries the answer: 3 for wrong
    // values, 4 for a missing warning, 5 when the user could not be changed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: after setuid the process no longer has the right to change it.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            std::_Exit(5);
        int code = 0;
        {
            LineRecorder logs;
            cSettings settings;
            if (settings.get(u"Sound", u"volume") != u"80")
                code = 3;
            const std::vector<std::string> warnings = logs.at(LOG_WARNING);
            if (warnings.empty() || warnings[0].find(userPath() + ": Permission denied") == std::string::npos)
                code = 4;
        }
        // The inner block has ended, so the destructor's write was tried as well. _Exit then skips
        // the cleanup of the fixture, whose temporary folder the parent still uses.
        std::_Exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // Makes the file readable again for a parent that is not root.
    ASSERT_EQ(::chmod(userPath().c_str(), 0644), 0);
    EXPECT_EQ(userFile(), (Bytes{'m', 'i', 'n', 'e'}));
}

// A folder that takes no file: the run goes on, the failure is logged with
// its text and the cause, and the shutdown write shows it to the player.
TEST_F(SettingsTest, UnwritableUserFileIsReportedAndTheRunGoesOn)
{
    // Boxes are recorded instead of shown, which lets the test count them and read their text.
    Platform::setMessageBoxesRecorded(true);
    Platform::clearRecordedMessageBoxes();
    writeDefaults(fileOf(DEFAULTS));
    // A file where the user folder should be: nothing can be created in it.
    Bytes blocker = {'x'};
    ASSERT_TRUE(Platform::writeFileAtomic(m_root + "/user", blocker.data(), blocker.size()));
    const std::string expected = "Cannot create the file $user$/config.ini (" + userPath() + ": Not a directory)";
    {
        LineRecorder logs;
        // Held by pointer so that the destructor can be run by reset() inside EXPECT_NO_THROW,
        // while the recorder is still there.
        std::unique_ptr<cSettings> settings;
        ASSERT_NO_THROW(settings = std::make_unique<cSettings>()) << "the first run goes on without its file";
        EXPECT_EQ(settings->get(u"Graphics", u"width"), u"1024");
        EXPECT_EQ(logs.at(LOG_ERROR), std::vector<std::string>{expected});

        settings->set(u"A", u"k", u"v");
        EXPECT_THROW(settings->save(), Debug::Exception);
        EXPECT_FALSE(settings->storeAtShutdown());
        // Only storeAtShutdown shows a box. The constructor just logs its failure, and save()
        // throws.
        ASSERT_EQ(Platform::recordedMessageBoxes().size(), 1u);
        EXPECT_EQ(Platform::recordedMessageBoxes()[0].text, expected);
        EXPECT_EQ(Platform::recordedMessageBoxes()[0].kind, Platform::MessageBoxKind::Error);
        EXPECT_NO_THROW(settings.reset()) << "the destructor's write logs and goes on";
        // One error from each failed write: the constructor, save(), storeAtShutdown() and the
        // destructor.
        EXPECT_EQ(logs.at(LOG_ERROR).size(), 4u);
    }
    Platform::clearRecordedMessageBoxes();
    Platform::setMessageBoxesRecorded(false);
}

// What the shutdown write stored is not written again by the destructor.
TEST_F(SettingsTest, ShutdownWriteIsNotRepeated)
{
    writeDefaults(fileOf(DEFAULTS));
    {
        cSettings settings;
        settings.set(u"Graphics", u"width", u"800");
        // This write leaves nothing unsaved, and the get() after it changes nothing. If the
        // destructor wrote again, the file would say 800 and the edit to 1600 would be lost.
        EXPECT_TRUE(settings.storeAtShutdown());
        EXPECT_EQ(settings.get(u"Graphics", u"width"), u"800");
        // Someone else's edit after the last write survives the destructor.
        writeUser(fileOf(u"[Graphics]\r\nwidth=\"1600\"\r\n"));
    }
    cSettings again;
    EXPECT_EQ(again.get(u"Graphics", u"width"), u"1600");
}
} // namespace
