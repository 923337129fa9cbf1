#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tk_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override { Platform::removeTree(m_root); }

    void write(const std::string& path, const std::string& text)
    {
        ASSERT_TRUE(Platform::writeFileAtomic(path, text.data(), text.size())) << path;
    }
    std::string read(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(Platform::readFile(path, bytes)) << path;
        return std::string(bytes.begin(), bytes.end());
    }
    std::vector<std::string> names(const std::string& folder)
    {
        std::vector<Platform::DirEntry> entries;
        EXPECT_TRUE(Platform::listDirectory(folder, entries));
        std::vector<std::string> out;
        for (const auto& e : entries)
            out.push_back(e.name);
        return out;
    }

    std::string m_root;
};

TEST_F(FilesTest, CreateListAndQueryFolders)
{
    ASSERT_TRUE(Platform::createDirectories(m_root + "/a/b/c/"));
    EXPECT_TRUE(Platform::createDirectories(m_root + "/a/b")); // already there
    EXPECT_TRUE(Platform::directoryExists(m_root + "/a/b/c"));
    write(m_root + "/a/zeta.txt", "12345");
    write(m_root + "/a/Alpha.txt", "");

    std::vector<Platform::DirEntry> entries;
    ASSERT_TRUE(Platform::listDirectory(m_root + "/a", entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Alpha.txt"); // sorted, case kept
    EXPECT_EQ(entries[1].name, "b");
    EXPECT_TRUE(entries[1].isDirectory);
    EXPECT_EQ(entries[2].name, "zeta.txt");
    EXPECT_EQ(entries[2].size, 5u);

    EXPECT_TRUE(Platform::fileExists(m_root + "/a/zeta.txt"));
    EXPECT_FALSE(Platform::fileExists(m_root + "/a/b"));
    EXPECT_FALSE(Platform::directoryExists(m_root + "/a/zeta.txt"));
    EXPECT_FALSE(Platform::listDirectory(m_root + "/missing", entries));
    // A file in the way of a folder to create.
    EXPECT_FALSE(Platform::createDirectories(m_root + "/a/zeta.txt/sub"));

    struct stat st{};
    ASSERT_EQ(stat((m_root + "/a/b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWOTH, 0u);
}

TEST_F(FilesTest, RemoveTreeRemovesLinksButNeverWhatTheyPointAt)
{
    const std::string outside = m_root + "/outside";
    ASSERT_TRUE(Platform::createDirectories(outside + "/keep"));
    write(outside + "/precious.txt", "do not delete");
    const std::string tree = m_root + "/tree";
    ASSERT_TRUE(Platform::createDirectories(tree + "/sub/deeper"));
    write(tree + "/sub/deeper/file.txt", "x");
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/sub/link_to_folder").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/precious.txt").c_str(), (tree + "/link_to_file").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent", (tree + "/dangling").c_str()), 0);

    EXPECT_TRUE(Platform::removeTree(tree));
    EXPECT_FALSE(Platform::directoryExists(tree));
    EXPECT_EQ(read(outside + "/precious.txt"), "do not delete");
    EXPECT_TRUE(Platform::directoryExists(outside + "/keep"));

    // The tree root itself a link: only the link goes.
    const std::string rootLink = m_root + "/root_link";
    ASSERT_EQ(symlink(outside.c_str(), rootLink.c_str()), 0);
    EXPECT_TRUE(Platform::removeTree(rootLink));
    EXPECT_TRUE(Platform::fileExists(outside + "/precious.txt"));
    struct stat st{};
    EXPECT_NE(lstat(rootLink.c_str(), &st), 0);

    EXPECT_FALSE(Platform::removeTree(m_root + "/missing"));
    EXPECT_TRUE(Platform::removeFile(outside + "/precious.txt"));
    EXPECT_FALSE(Platform::removeFile(outside + "/keep")); // a folder is not a file
}

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile)
{
    const std::string path = m_root + "/config.ini";
    write(path, "first version, rather long");
    write(path, "second");
    EXPECT_EQ(read(path), "second");
    EXPECT_EQ(names(m_root), (std::vector<std::string>{"config.ini"}));

    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // An existing file keeps its permissions, without world write.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    write(path, "third");
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);

    // Writing into a missing folder fails and leaves nothing behind.
    const char text[] = "x";
    EXPECT_FALSE(Platform::writeFileAtomic(m_root + "/missing/file", text, 1));
    // A folder in the way is not replaced.
    ASSERT_TRUE(Platform::createDirectories(m_root + "/folder"));
    EXPECT_FALSE(Platform::writeFileAtomic(m_root + "/folder", text, 1));
    EXPECT_EQ(names(m_root), (std::vector<std::string>{"config.ini", "folder"}));

    // Empty content gives an empty file.
    write(path, "");
    EXPECT_EQ(read(path), "");
}

TEST_F(FilesTest, CopyOverwritesTheTargetAndReadFailsOnMissingFiles)
{
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    write(m_root + "/from.bin", big);
    write(m_root + "/to.bin", "old");
    EXPECT_TRUE(Platform::copyFile(m_root + "/from.bin", m_root + "/to.bin"));
    EXPECT_EQ(read(m_root + "/to.bin"), big);
    EXPECT_FALSE(Platform::copyFile(m_root + "/none", m_root + "/to2.bin"));
    EXPECT_EQ(names(m_root), (std::vector<std::string>{"from.bin", "to.bin"}));

    std::vector<uint8_t> bytes{1, 2};
    EXPECT_FALSE(Platform::readFile(m_root + "/none", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(Platform::readFile(m_root, bytes)); // a folder
}

// Only regular files are opened. A named pipe without a writer would make
// the open wait for good; it, a device and a folder are refused at once with
// errno saying what they are.
TEST_F(FilesTest, OnlyRegularFilesAreOpenedAndNothingWaitsOnAPipe)
{
    write(m_root + "/plain.txt", "plain");
    ASSERT_EQ(::mkfifo((m_root + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink((m_root + "/pipe").c_str(), (m_root + "/link-to-pipe").c_str()), 0);
    struct Case
    {
        std::string path;
        int error; // 0: opens
    };
    const Case cases[] = {
        {m_root + "/plain.txt", 0},
        {m_root + "/pipe", Platform::NOT_REGULAR_FILE},
        {m_root + "/link-to-pipe", Platform::NOT_REGULAR_FILE},
        {"/dev/null", Platform::NOT_REGULAR_FILE},
        {m_root, EISDIR},
        {m_root + "/missing", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errno = 0;
        const int fd = Platform::openRegularFile(c.path);
        const int error = errno;
        if (c.error == 0) {
            ASSERT_GE(fd, 0);
            char buffer[8] = {};
            // Reads block again as reads of a regular file do.
            EXPECT_EQ(::read(fd, buffer, sizeof buffer), 5);
            ::close(fd);
            continue;
        }
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(error, c.error);
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(Platform::readFile(c.path, bytes));
        EXPECT_EQ(errno, c.error);
        EXPECT_FALSE(Platform::copyFile(c.path, m_root + "/copy"));
    }
    EXPECT_EQ(Platform::errorText(Platform::NOT_REGULAR_FILE), "Not a regular file");
    EXPECT_EQ(Platform::errorText(EISDIR), "Is a directory");
}
} // namespace

namespace
{
TEST_F(FilesTest, RenameReplacesTheTargetAndAppendAddsToTheEnd)
{
    write(m_root + "/new.tmp", "new content");
    write(m_root + "/data.bin", "old");
    EXPECT_TRUE(Platform::renameFile(m_root + "/new.tmp", m_root + "/data.bin"));
    EXPECT_EQ(read(m_root + "/data.bin"), "new content");
    EXPECT_EQ(names(m_root), (std::vector<std::string>{"data.bin"}));
    // A missing source changes nothing.
    EXPECT_FALSE(Platform::renameFile(m_root + "/gone.tmp", m_root + "/data.bin"));
    EXPECT_EQ(read(m_root + "/data.bin"), "new content");

    const std::string log = m_root + "/report.txt";
    umask(0);
    ASSERT_TRUE(Platform::appendToFile(log, "ab", 2));
    umask(022);
    ASSERT_TRUE(Platform::appendToFile(log, "cd\n", 3));
    EXPECT_EQ(read(log), "abcd\n");
    // Created without world write even under an empty umask.
    struct stat st{};
    ASSERT_EQ(stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0002, 0u);
    EXPECT_FALSE(Platform::appendToFile(m_root + "/missing/report.txt", "x", 1));
    EXPECT_FALSE(Platform::appendToFile(m_root, "x", 1)); // a folder
}
} // namespace

namespace
{
// What the program writes is never written through what stands at the path:
// a named pipe (which would hold the open or the write for good), a link (to
// a file elsewhere or a device) or a file of the player's is replaced by a
// new file; appending keeps a regular file's content. A folder is refused.
TEST_F(FilesTest, FilesAreWrittenFreshNeverThroughWhatStandsThere)
{
    write(m_root + "/elsewhere.txt", "elsewhere");
    struct Case
    {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* appended; // what appending "new" leaves
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, "new"},
        {"a regular file", [this](const std::string& p) { write(p, "old "); }, "old new"},
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "new"},
        {"a link to a file", [this](const std::string& p) { ASSERT_EQ(::symlink((m_root + "/elsewhere.txt").c_str(), p.c_str()), 0); }, "new"},
        {"a link to a device", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0); }, "new"},
        {"a dangling link", [this](const std::string& p) { ASSERT_EQ(::symlink((m_root + "/gone").c_str(), p.c_str()), 0); }, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_root + "/out.dat";
        for (bool append : {false, true}) {
            Platform::removeFile(path);
            c.make(path);
            const int fd = append ? Platform::openFileToAppend(path) : Platform::createFreshFile(path);
            ASSERT_GE(fd, 0) << Platform::errorText(errno);
            EXPECT_TRUE(Platform::writeAll(fd, "new", 3));
            ::close(fd);
            struct stat st{};
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0002, 0u);
            EXPECT_EQ(read(path), append ? c.appended : "new");
        }
        EXPECT_EQ(read(m_root + "/elsewhere.txt"), "elsewhere");
    }
    errno = 0;
    EXPECT_EQ(Platform::createFreshFile(m_root), -1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(Platform::openFileToAppend(m_root), -1);
    EXPECT_EQ(errno, EISDIR);
}
} // namespace
