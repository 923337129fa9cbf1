#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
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
        // Another name of the same file: appending copies it to a file of
        // its own first, so the other name never receives the bytes.
        {"a hard link", [this](const std::string& p) { ASSERT_EQ(::link((m_root + "/elsewhere.txt").c_str(), p.c_str()), 0); }, "elsewherenew"},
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

namespace
{
// Reading never waits and never tries again what cannot pass: each odd kind
// is refused at once with an errno that says it lasts, and the words for
// the log name what was found.
TEST_F(FilesTest, OddEntriesAreRefusedAtOnceAndNamedForTheLog)
{
    write(m_root + "/plain.txt", "plain");
    ASSERT_EQ(::mkfifo((m_root + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (m_root + "/zero").c_str()), 0);
    ASSERT_EQ(::symlink((m_root + "/gone").c_str(), (m_root + "/dangling").c_str()), 0);
    ASSERT_EQ(::symlink((m_root + "/loop").c_str(), (m_root + "/loop").c_str()), 0);
    ASSERT_TRUE(Platform::createDirectories(m_root + "/folder"));
    ASSERT_EQ(::truncate((m_root + "/plain.txt").c_str(), 0), 0);
    write(m_root + "/sparse", "x");
    ASSERT_EQ(::truncate((m_root + "/sparse").c_str(), off_t(1) << 40), 0); // 1 TiB, no blocks
    struct Case
    {
        const char* name;
        int error;
        const char* words;
        bool odd;
    };
    const Case cases[] = {
        {"pipe", Platform::NOT_REGULAR_FILE, "a named pipe", true},
        {"zero", Platform::NOT_REGULAR_FILE, "a link to a device", true},
        {"dangling", ENOENT, "a link to nothing", true},
        {"loop", ELOOP, "a link loop", true},
        {"folder", EISDIR, "a folder", true},
        {"sparse", EFBIG, "a regular file of 1099511627776 bytes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_root + "/" + c.name;
        std::vector<uint8_t> bytes;
        errno = 0;
        EXPECT_FALSE(Platform::readFile(path, bytes, 1u << 20));
        EXPECT_EQ(errno, c.error);
        EXPECT_FALSE(Platform::errorMayPass(errno));
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(Platform::describeEntry(path), c.words);
        EXPECT_EQ(Platform::isOddEntry(path), c.odd);
    }
    for (int lasting : {EROFS, ENXIO, ENODEV, EACCES, ENOSPC})
        EXPECT_FALSE(Platform::errorMayPass(lasting)) << lasting;
    for (int passing : {EBUSY, EAGAIN, EINTR, EMFILE})
        EXPECT_TRUE(Platform::errorMayPass(passing)) << passing;
    EXPECT_EQ(Platform::describeEntry(m_root + "/missing"), "nothing");
    EXPECT_FALSE(Platform::isOddEntry(m_root + "/missing"));
    ASSERT_EQ(::link((m_root + "/plain.txt").c_str(), (m_root + "/second").c_str()), 0);
    EXPECT_EQ(Platform::describeEntry(m_root + "/second"), "a regular file of 0 bytes with 2 names (a hard link)");
    EXPECT_FALSE(Platform::isOddEntry(m_root + "/second"));
}

// Setting aside renames whatever stands at the name, never opening it, to
// the first name no entry of any kind holds.
TEST_F(FilesTest, MoveAsideTakesTheFirstNameNothingHolds)
{
    ASSERT_EQ(::mkfifo((m_root + "/data").c_str(), 0600), 0);
    ASSERT_TRUE(Platform::createDirectories(m_root + "/data.bad-1"));
    ASSERT_EQ(::symlink("/nowhere", (m_root + "/data.bad-2").c_str()), 0);
    EXPECT_EQ(Platform::moveAside(m_root + "/data", ".bad-"), m_root + "/data.bad-3");
    EXPECT_EQ(Platform::describeEntry(m_root + "/data.bad-3"), "a named pipe");
    EXPECT_FALSE(Platform::pathExists(m_root + "/data"));
    EXPECT_TRUE(Platform::directoryExists(m_root + "/data.bad-1"));
    errno = 0;
    EXPECT_EQ(Platform::moveAside(m_root + "/data", ".bad-"), "");
    EXPECT_EQ(errno, ENOENT);
}

// In a folder that takes no new entry, a file can only be written in place:
// never one that has another name too, whose other file would change. The
// writer runs as a user without write permission on the folder (as root,
// a child process that has become "nobody").
TEST_F(FilesTest, AFileWithAnotherNameIsNeverWrittenInPlace)
{
    ASSERT_TRUE(Platform::createDirectories(m_root + "/locked"));
    write(m_root + "/other.ksgd", "another player's profile");
    write(m_root + "/locked/own.log", "own");
    ASSERT_EQ(::link((m_root + "/other.ksgd").c_str(), (m_root + "/locked/linked.log").c_str()), 0);
    for (const char* file : {"/other.ksgd", "/locked/own.log"})
        ASSERT_EQ(::chmod((m_root + file).c_str(), 0666), 0);
    ASSERT_EQ(::chmod((m_root + "/locked").c_str(), 0555), 0);
    ASSERT_EQ(::chmod(m_root.c_str(), 0755), 0);
    // What the writer found, one bit a fault.
    auto attempt = [this] {
        int faults = 0;
        errno = 0;
        if (Platform::createFreshFile(m_root + "/locked/linked.log") != -1 || errno != EMLINK)
            faults |= 1;
        if (Platform::openFileToAppend(m_root + "/locked/linked.log") != -1)
            faults |= 2;
        if (Platform::appendToFile(m_root + "/locked/linked.log", "log text", 8))
            faults |= 4;
        // The file of one name is still written where it stands.
        if (!Platform::appendToFile(m_root + "/locked/own.log", "+", 1))
            faults |= 8;
        return faults;
    };
    int faults = 0;
    if (::geteuid() != 0)
        faults = attempt();
    else {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? attempt() : 64);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        faults = WEXITSTATUS(status);
    }
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(read(m_root + "/other.ksgd"), "another player's profile");
    EXPECT_EQ(read(m_root + "/locked/own.log"), "own+");
    ::chmod((m_root + "/locked").c_str(), 0755);
}
} // namespace
