/*
 * Checks how the per-user folders are worked out from environment variables, the desktop's
 * user-dirs.dirs file and fixed fallbacks. Each test gets a fresh temporary directory as HOME,
 * with the variables that could override the defaults removed, so results don't depend on the
 * machine's own settings. Tests then set variables or write a user-dirs.dirs file and compare the
 * returned paths. The environment belongs to the whole process, so every change goes through a
 * guard that undoes it when its scope ends.
 */
#include "platform/Files.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{
// Sets environment variables for one test and restores them afterwards.
class EnvironmentGuard
{
public:
    ~EnvironmentGuard()
    {
        // Undone newest first, so a variable set twice ends with its oldest saved value:
        // XDG_CONFIG_HOME, removed in SetUp and set again in a test, is first removed, then given
        // what it held before the test.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    // A null value removes the variable, which is not the same as setting it to an empty string.
    void set(const std::string& name, const char* value)
    {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // nullopt records that the variable was not set at all.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

class FoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/tk_folders_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_env.set("HOME", m_root.c_str());
        for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "TMPDIR", "TMP"})
            m_env.set(name, nullptr);
    }
    void TearDown() override { Platform::removeTree(m_root); }

    void writeUserDirs(const std::string& folder, const std::string& text)
    {
        ASSERT_TRUE(Platform::createDirectories(folder));
        const std::string path = folder + "/user-dirs.dirs";
        ASSERT_TRUE(Platform::writeFileAtomic(path, text.data(), text.size()));
    }

    std::string m_root;
    // Outlives TearDown, so HOME still names the test's folder while the tree is removed.
    EnvironmentGuard m_env;
};

TEST_F(FoldersTest, DefaultsLiveUnderHome)
{
    EXPECT_EQ(Platform::applicationDataFolder(), m_root + "/.local/share");
    EXPECT_EQ(Platform::commonDataFolder(), m_root + "/.local/state");
    EXPECT_EQ(Platform::documentsFolder(), m_root); // no user-dirs.dirs
    EXPECT_EQ(Platform::picturesFolder(), m_root);
    EXPECT_EQ(Platform::desktopFolder(), m_root);
    EXPECT_EQ(Platform::temporaryFolder(), "/tmp");
}

TEST_F(FoldersTest, EnvironmentVariablesMapToTheFolders)
{
    struct Case
    {
        const char* variable;
        const char* value;
        std::string (*folder)();
        std::string expected;
    };
    // A trailing slash is dropped from the result; a relative or empty value counts as not set and
    // gives the default.
    const Case cases[] = {
        {"XDG_DATA_HOME", "/srv/data/", &Platform::applicationDataFolder, "/srv/data"},
        {"XDG_DATA_HOME", "relative/ignored", &Platform::applicationDataFolder, m_root + "/.local/share"},
        {"XDG_DATA_HOME", "", &Platform::applicationDataFolder, m_root + "/.local/share"},
        {"XDG_STATE_HOME", "/srv/state", &Platform::commonDataFolder, "/srv/state"},
        {"TMPDIR", "/var/tmp/", &Platform::temporaryFolder, "/var/tmp"},
        {"TMPDIR", "tmp", &Platform::temporaryFolder, "/tmp"},
        {"TMP", "/var/cache/tmp", &Platform::temporaryFolder, "/var/cache/tmp"},
        {"TMP", "relative", &Platform::temporaryFolder, "/tmp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        // One guard per case: a TMPDIR left over from an earlier row would win over the TMP rows.
        EnvironmentGuard guard;
        guard.set(c.variable, c.value);
        EXPECT_EQ(c.folder(), c.expected);
    }
    // With both set, TMPDIR wins.
    EnvironmentGuard guard;
    guard.set("TMPDIR", "/var/tmp");
    guard.set("TMP", "/var/cache/tmp");
    EXPECT_EQ(Platform::temporaryFolder(), "/var/tmp");
}

TEST_F(FoldersTest, UserDirsFileGivesDocumentsPicturesAndDesktop)
{
    // After the C++ escapes, the documents line in the file reads "/data/My \"Docs\"/"; the reader
    // must also undo the backslashes and drop the last slash.
    writeUserDirs(m_root + "/.config", "# written by the desktop\n"
                                       "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                                       "XDG_DOCUMENTS_DIR=\"/data/My \\\"Docs\\\"/\"\n"
                                       "XDG_PICTURES_DIR=\"relative/not/allowed\"\n");
    EXPECT_EQ(Platform::desktopFolder(), m_root + "/Bureau");
    EXPECT_EQ(Platform::documentsFolder(), "/data/My \"Docs\"");
    EXPECT_EQ(Platform::picturesFolder(), m_root); // unusable entry: fallback

    // XDG_CONFIG_HOME moves the file.
    const std::string other = m_root + "/cfg";
    writeUserDirs(other, "XDG_PICTURES_DIR=\"$HOME/Pics\"\n");
    m_env.set("XDG_CONFIG_HOME", other.c_str());
    EXPECT_EQ(Platform::picturesFolder(), m_root + "/Pics");
    // The new file has no desktop entry, and Bureau from the old one no longer counts.
    EXPECT_EQ(Platform::desktopFolder(), m_root);
}

// The desktop's file is read at every start, before the window: a pipe
// without a writer, an endless device or a huge file in its place gives the
// home folder at once instead of holding the start.
TEST_F(FoldersTest, AnOddUserDirsFileGivesTheHomeAtOnce)
{
    const std::string folder = m_root + "/.config";
    const std::string path = folder + "/user-dirs.dirs";
    ASSERT_TRUE(Platform::createDirectories(folder));
    const std::pair<const char*, std::function<void()>> kinds[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
        {"a link to /dev/urandom", [&] { ASSERT_EQ(::symlink("/dev/urandom", path.c_str()), 0); }},
        {"a huge sparse file", [&] {
             // The entry at the start is valid, so getting the home folder rather than Docs shows
             // that the file was refused for its size, 64 GiB after the truncate.
             writeUserDirs(folder, "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
             ASSERT_EQ(::truncate(path.c_str(), off_t(1) << 36), 0);
         }},
        {"a folder", [&] { ASSERT_TRUE(Platform::createDirectories(path)); }},
    };
    for (const auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        // Clears what the previous kind left, be it pipe, link, file or folder; the first time
        // there is nothing to remove, so the result is not checked.
        Platform::removeTree(path);
        make();
        EXPECT_EQ(Platform::documentsFolder(), m_root);
    }
}

TEST_F(FoldersTest, ExecutableFolderHoldsTheRunningProgram)
{
    const std::string folder = Platform::executableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder[0], '/');
    // The program's own name as it was started (a batch of test files under
    // TK_UNITY, this file's own program otherwise).
    EXPECT_TRUE(Platform::fileExists(folder + "/" + program_invocation_short_name));
}
} // namespace
