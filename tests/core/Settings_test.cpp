#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "core/Settings.h"
#include "platform/Debugger.h"
#include "platform/Files.h"
#include "resources/UIni.h"
#include "support/FileFixtures.h"
#include "support/MemoryFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes fileOf(const std::u16string& text)
{
    return cUIni::encodeText(WString(text));
}

class LineRecorder : public iLogManager, public iLog
{
public:
    iLog* getLog(const WString&, bool) override { return this; }
    void write(int, const WString& text) override { lines.push_back(text); }
    std::vector<WString> lines;
};

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::setThrowMode(true);
        m_root = m_temp.path();
        ASSERT_TRUE(Platform::createDirectories(m_root + "/data/config"));
        // "$user$/" lies in <folder>/user/, everything else in <folder>/data/.
        m_files = std::make_unique<FolderFileManager>(ANSI::fromUTF8(m_root + "/data/"),
                                                      ANSI::fromUTF8(m_root + "/user/"));
    }
    void TearDown() override { m_files.reset(); }

    std::string defaultsPath() const { return m_root + "/data/config/config.ini"; }
    std::string userPath() const { return m_root + "/user/config.ini"; }

    void writeDefaults(const Bytes& bytes) { ASSERT_TRUE(Platform::writeFileAtomic(defaultsPath(), bytes.data(), bytes.size())); }
    void writeUser(const Bytes& bytes)
    {
        ASSERT_TRUE(Platform::createDirectories(m_root + "/user"));
        ASSERT_TRUE(Platform::writeFileAtomic(userPath(), bytes.data(), bytes.size()));
    }
    Bytes userFile() const
    {
        Bytes bytes;
        Platform::readFile(userPath(), bytes);
        return bytes;
    }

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
        EXPECT_EQ(logs.lines, std::vector<WString>{u"  open settings file"});

        Bytes written = userFile();
        ASSERT_GE(written.size(), 6u);
        EXPECT_EQ(Bytes(written.begin(), written.begin() + 6), (Bytes{0xFF, 0xFE, '[', 0, 'G', 0}));
        EXPECT_EQ(written, fileOf(DEFAULTS_WRITTEN));
        EXPECT_EQ(m_files->indexed, std::vector<WString>{u"$user$/config.ini"});
        EXPECT_EQ(settings.get(u"Graphics", u"title"), u"My Farm");
    }
    EXPECT_EQ(logs.lines.back(), u"  store setting to file");
    EXPECT_EQ(iSettings::getInstance(), nullptr);
    EXPECT_EQ(userFile(), fileOf(DEFAULTS_WRITTEN)) << "unchanged settings are written back the same";
}

TEST_F(SettingsTest, LaterRunsReadTheUserFile)
{
    writeDefaults(fileOf(DEFAULTS));
    writeUser(fileOf(u"[Graphics]\r\nwidth=\"800\"\r\n"));
    cSettings settings;
    EXPECT_EQ(settings.get(u"Graphics", u"width"), u"800");
    EXPECT_EQ(settings.get(u"Sound", u"volume"), u"") << "the defaults are not merged in";
}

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
    EXPECT_EQ(again.get(u"audio", u"Empty"), u"");
    EXPECT_EQ(again.get(u"audio", u"missing"), u"");
    EXPECT_EQ(again.get(u"nowhere", u"Empty"), u"");
}

TEST_F(SettingsTest, ValuesReadBackUnchanged)
{
    struct Case
    {
        const char16_t* key;
        std::u16string value;
        std::u16string written; // the value as it stands in the file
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
    cUIni(u"check", bytes.data(), bytes.size()).getSections(sections);
    EXPECT_EQ(sections, std::list<WString>{u"V"}) << "no value broke out of its line";
}

TEST_F(SettingsTest, DefaultsWithoutSectionsWriteNothingUntilSomethingIsSet)
{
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

TEST_F(SettingsTest, UserFileWithoutMarkIsReadEmptyAndOverwritten)
{
    writeDefaults(fileOf(DEFAULTS));
    writeUser(Bytes{'[', 0, 'A', 0, ']', 0});
    {
        cSettings settings;
        EXPECT_EQ(settings.get(u"Graphics", u"width"), u"");
        settings.set(u"Graphics", u"width", u"640");
    }
    EXPECT_EQ(userFile(), fileOf(u"[Graphics]\r\nwidth=\"640\"\r\n\r\n\r\n"));
}

TEST_F(SettingsTest, NoSettingsFileAtAllFails)
{
    EXPECT_THROW(cSettings(), Debug::Exception);
    EXPECT_EQ(iSettings::getInstance(), nullptr) << "the failed store left no registration behind";
    EXPECT_FALSE(Platform::fileExists(userPath()));
}

TEST_F(SettingsTest, UnwritableUserFileIsAnError)
{
    writeDefaults(fileOf(DEFAULTS));
    // A file where the user folder should be: nothing can be created in it.
    Bytes blocker = {'x'};
    ASSERT_TRUE(Platform::writeFileAtomic(m_root + "/user", blocker.data(), blocker.size()));
    EXPECT_THROW(cSettings(), Debug::Exception);

    Platform::removeFile(m_root + "/user");
    auto settings = std::make_unique<cSettings>();
    ASSERT_TRUE(Platform::removeTree(m_root + "/user"));
    ASSERT_TRUE(Platform::writeFileAtomic(m_root + "/user", blocker.data(), blocker.size()));
    settings->set(u"A", u"k", u"v");
    EXPECT_THROW(settings->save(), Debug::Exception);
    EXPECT_NO_THROW(settings.reset()) << "the shutdown write reports and goes on";
}
} // namespace
