#include "core/Exception.h"
#include "core/File.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "core/Settings.h"
#include "platform/Debugger.h"
#include "platform/Files.h"
#include "resources/UIni.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes fileOf(const std::u16string& text)
{
    return cUIni::encodeText(WString(text));
}

class MemoryFile : public iFile
{
public:
    explicit MemoryFile(Bytes bytes) : m_bytes(std::move(bytes)) {}
    uint32_t getSize() override { return static_cast<uint32_t>(m_bytes.size()); }
    uint32_t seek(int32_t distance, int origin) override
    {
        int64_t base = origin == 0 ? 0 : origin == 1 ? m_pos : static_cast<int64_t>(m_bytes.size());
        m_pos = static_cast<uint32_t>(std::max<int64_t>(0, base + distance));
        return m_pos;
    }
    uint32_t getPosition() override { return m_pos; }
    bool isEOF() override { return m_pos >= m_bytes.size(); }
    uint32_t readWString(WString&) override { return 0; }
    uint32_t readString(ANSI::String&) override { return 0; }
    uint32_t read(void* buffer, uint32_t count) override
    {
        uint32_t n = m_pos >= m_bytes.size() ? 0 : std::min<uint32_t>(count, m_bytes.size() - m_pos);
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    uint32_t writeWString(const WString&) override { return 0; }
    uint32_t writeString(const ANSI::String&) override { return 0; }
    uint32_t write(const void*, uint32_t) override { return 0; }
    bool flush() override { return false; }
    bool truncate() override { return false; }
    uint32_t getChecksum() override { return 0; }

private:
    Bytes m_bytes;
    uint32_t m_pos = 0;
};

// A file manager over a temporary folder: "$user$/" maps to <tmp>/user/,
// every other path to <tmp>/data/.
class FolderFileManager : public iFileManager
{
public:
    explicit FolderFileManager(const std::string& root)
        : m_data(ANSI::fromUTF8(root + "/data/")), m_user(ANSI::fromUTF8(root + "/user/"))
    {
    }

    std::vector<WString> indexed;

    void refreshIndex() override {}
    void addToIndex(const WString& path) override { indexed.push_back(path); }
    const WString& getRootPath() override { return m_data; }
    const WString& getCommonPath() override { return m_data; }
    const WString& getUserPath() override { return m_user; }
    const WString& getDocumentsPath() override { return m_data; }
    const WString& getPicturesPath() override { return m_data; }
    const WString& getDesktopPath() override { return m_data; }
    WString resolvePath(const WString& path) override
    {
        const WString prefix = u"$user$/";
        if (path.compare(0, prefix.size(), prefix) == 0)
            return m_user + WString(path.substr(prefix.size()));
        return m_data + path;
    }
    iFile* openFile(WString path) override
    {
        Bytes bytes;
        if (!Platform::readFile(toUTF8(resolvePath(path)), bytes))
            Debug::raiseText(u"not found: " + path);
        return new MemoryFile(bytes);
    }
    iFile* createFile(WString) override { return nullptr; }
    void deleteFile(WString) override {}
    void copyFile(WString, WString, bool) override {}
    bool fileExists(WString path) override { return Platform::fileExists(toUTF8(resolvePath(path))); }
    void listFiles(std::list<WString>&, const WString&, bool) override {}
    void createDirectory(const WString&) override {}

private:
    WString m_data;
    WString m_user;
};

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
        char folder[] = "/tmp/settings_testXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_root = folder;
        ASSERT_TRUE(Platform::createDirectories(m_root + "/data/config"));
        m_files = std::make_unique<FolderFileManager>(m_root);
    }
    void TearDown() override
    {
        m_files.reset();
        Platform::removeTree(m_root);
    }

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
