#include "core/SingleInstance.h"
#include "core/ForceLog.h"
#include "platform/Files.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "platform/SystemInfo.h"
#include "platform/Window.h"
#include "support/FileFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

using Fixtures::TempFolder;

namespace
{
const char* const kSecondCopyProgram = "TK_SECOND_COPY_PROGRAM";
const char* const kSecondCopyUser = "TK_SECOND_COPY_UID";
const char* const kSecondCopyFolder = "TK_SECOND_COPY_FOLDER";
const char* const kSecondCopyLogs = "TK_SECOND_COPY_LOGS";

// When this test program is started as a second copy of the game, it runs
// the guard's check before any test and ends with its answer.
int secondCopyMain()
{
    const char* program = std::getenv(kSecondCopyProgram);
    if (program == nullptr)
        return 0;
    const char* user = std::getenv(kSecondCopyUser);
    const uid_t runAs = user != nullptr ? static_cast<uid_t>(std::strtoul(user, nullptr, 10)) : 0;
    if (runAs != 0 && ::setuid(runAs) != 0)
        ::_exit(9);
    if (const char* logs = std::getenv(kSecondCopyLogs))
        TK::prepareForceLogIn(logs);
    Platform::setMessageBoxesRecorded(true);
    Platform::setExecutablePathOverride(std::string(program));
    if (const char* folder = std::getenv(kSecondCopyFolder))
        cSingleInstance::setUserFolder(folder);
    cSingleInstance guard;
    const bool runs = guard.check(nullptr, true);
    const auto& boxes = Platform::recordedMessageBoxes();
    const bool otherUserBox = boxes.size() == 1 &&
                              boxes[0].text == "Sorry, but the game is already running under another user account" &&
                              boxes[0].caption == "Error" && boxes[0].kind == Platform::MessageBoxKind::Error;
    ::_exit(runs ? 0 : otherUserBox ? 2 : 1);
}
const int s_secondCopy = secondCopyMain();

// Stands a program file of its own in for the running one, so that the lock
// names of parallel test runs never meet.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_program = m_temp / ("Palmstead-Test-" + std::to_string(::getpid()));
        Fixtures::writeText(m_program, "");
        std::filesystem::create_directory(m_temp / "logs");
        Platform::setExecutablePathOverride(m_program);
        Platform::clearRecordedMessageBoxes();
    }

    void TearDown() override
    {
        cSingleInstance::setUserFolder(std::string());
        Platform::setExecutablePathOverride(std::nullopt);
        Platform::clearRecordedMessageBoxes();
        if (m_window != nullptr)
            Platform::destroyWindow(m_window);
    }

    // Runs a second copy's check in a fresh process (this test program,
    // started again: see secondCopyMain). Its exit code is 0 when it may run,
    // 1 when it ends, 2 when it ended with the other-user box.
    int secondCopy(uid_t runAs = 0, const std::string& program = std::string(), const std::string& folder = std::string())
    {
        char buffer[4096] = {};
        const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (length <= 0)
            return -1;
        std::string self(buffer, static_cast<size_t>(length));
        std::vector<std::string> env = {std::string(kSecondCopyProgram) + "=" + (program.empty() ? m_program : program),
                                        std::string(kSecondCopyUser) + "=" + std::to_string(runAs)};
        if (!folder.empty())
            env.push_back(std::string(kSecondCopyFolder) + "=" + folder);
        env.push_back(std::string(kSecondCopyLogs) + "=" + (m_temp / "logs"));
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {self.data(), nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempFolder m_temp;
    std::string m_program;
    Platform::WindowHandle m_window = nullptr;
};
} // namespace

TEST_F(SingleInstanceTest, ClassAndLockAreNamedAfterTheProgramFile)
{
    const std::string program = m_temp / "Game.EXE";
    Fixtures::writeText(program, "");
    Platform::setExecutablePathOverride(program);

    cSingleInstance guard;
    // Without the user check no lock is taken; nothing else runs, so it may run.
    EXPECT_TRUE(guard.check(nullptr, false));
    EXPECT_FALSE(cSingleInstance::holdsLock());
    EXPECT_EQ(cSingleInstance::getWindowClassName(), u"Zarivuve-game.exe");
    // One lock per user: the user id is part of its name.
    const std::string uid = std::to_string(::getuid());
    EXPECT_EQ(cSingleInstance::getLockName(), u"Local\\" + ANSI::fromUTF8(uid) + u"\\Zarivuve-game.exe");
}

// A second copy of the same user ends and asks the first to come to the
// front; the first acts on it once it has a window, also when the request
// came while it was still starting up. When the first ends, the lock goes.
TEST_F(SingleInstanceTest, SecondCopyEndsAndRaisesTheFirst)
{
    {
        cSingleInstance first;
        ASSERT_TRUE(first.check(nullptr, true));
        EXPECT_TRUE(cSingleInstance::holdsLock());

        // Still starting: no window yet, the request waits.
        EXPECT_EQ(secondCopy(), 1);
        cSingleInstance::serveRequests();

        Platform::WindowDesc desc;
        desc.width = 64;
        desc.height = 48;
        m_window = Platform::createWindow(desc);
        ASSERT_NE(m_window, nullptr);
        Platform::hideWindow(m_window);
        cSingleInstance::serveRequests();
        EXPECT_FALSE(Platform::isWindowHidden(m_window));

        // With the window up, a later copy raises it at the next pass.
        Platform::hideWindow(m_window);
        EXPECT_EQ(secondCopy(), 1);
        cSingleInstance::serveRequests();
        EXPECT_FALSE(Platform::isWindowHidden(m_window));
    }
    EXPECT_FALSE(cSingleInstance::holdsLock());
    EXPECT_EQ(Platform::findLockHolder(toUTF8(cSingleInstance::getLockName())).holder, Platform::LockHolder::None);
    EXPECT_EQ(secondCopy(), 0);

    // Handing over to the running copy is what a second start is for: its
    // start-up log says so, and reports no failure.
    int handedOver = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_temp / "logs")) {
        const std::string log = Fixtures::readText(entry.path());
        EXPECT_EQ(log.find("FAIL"), std::string::npos) << log;
        handedOver += log.find("OK: cSingleInstance::check: a copy already runs") != std::string::npos;
    }
    EXPECT_EQ(handedOver, 2);
}

// The lock is the user folder's, not the program file's: a renamed copy on
// the same folder (also reached through a link) ends and raises the first;
// a copy with a user folder of its own runs beside it.
TEST_F(SingleInstanceTest, CopiesOnOneUserFolderShareTheLockWhateverTheirName)
{
    const std::string folder = m_temp / "share/Palmstead";
    const std::string own = m_temp / "elsewhere/Palmstead";
    ASSERT_TRUE(Platform::createDirectories(folder));
    ASSERT_TRUE(Platform::createDirectories(own));
    ASSERT_EQ(::symlink((m_temp / "share").c_str(), (m_temp / "alias").c_str()), 0);
    const std::string renamed = m_temp / "Palmstead-Copy";
    Fixtures::writeText(renamed, "");

    cSingleInstance::setUserFolder(folder);
    {
        cSingleInstance first;
        ASSERT_TRUE(first.check(nullptr, true));
        const std::string lock = toUTF8(cSingleInstance::getLockName());
        EXPECT_EQ(lock.find("Palmstead-Test"), std::string::npos) << "no program file in " << lock;
        Platform::InstanceLock::Result result;
        EXPECT_EQ(Platform::InstanceLock::acquire(lock, result), nullptr);

        EXPECT_EQ(secondCopy(0, renamed, folder), 1);
        EXPECT_EQ(secondCopy(0, renamed, m_temp / "alias/Palmstead/"), 1);
        EXPECT_EQ(secondCopy(0, m_program, own), 0);
    }
    EXPECT_EQ(secondCopy(0, renamed, folder), 0);
}

// Without the user check a copy takes no lock but still finds the running
// one, and asks it to come to the front.
TEST_F(SingleInstanceTest, WithoutUserCheckOnlyTheRunningCopyIsLookedFor)
{
    cSingleInstance probe;
    ASSERT_TRUE(probe.check(nullptr, false)); // sets the names
    Platform::InstanceLock::Result result;
    auto running = Platform::InstanceLock::acquire(toUTF8(cSingleInstance::getLockName()), result);
    ASSERT_EQ(result, Platform::InstanceLock::Result::Acquired);

    cSingleInstance guard;
    EXPECT_FALSE(guard.check(nullptr, false));
    EXPECT_FALSE(cSingleInstance::holdsLock());
    EXPECT_EQ(running->pollRaiseRequests(), 1);
}

// Another user's running copy does not keep this user's from starting;
// only a process of another account sitting on this user's lock name gets
// the other-user message.
TEST_F(SingleInstanceTest, CopiesOfOtherUsersRunSideBySide)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs to run a copy as another user";
    // The other user must be able to see the program file to name its lock.
    ASSERT_EQ(::chmod(m_temp.path().c_str(), 0755), 0);
    const uid_t other = 65534;
    {
        cSingleInstance first;
        ASSERT_TRUE(first.check(nullptr, true));
        EXPECT_EQ(secondCopy(other), 0);
    }

    const std::string theirs = "Local\\" + std::to_string(other) + "\\" +
                               toUTF8(cSingleInstance::getWindowClassName());
    Platform::InstanceLock::Result result;
    auto squatter = Platform::InstanceLock::acquire(theirs, result);
    ASSERT_EQ(result, Platform::InstanceLock::Result::Acquired);
    EXPECT_EQ(secondCopy(other), 2);
}

// The lock itself: one holder per name, which others can reach and tell
// apart from a mere look.
TEST(InstanceLock, OneHolderPerNameAnsweringRaiseRequests)
{
    const std::string name = "tk-test-lock-" + std::to_string(::getpid());
    Platform::InstanceLock::Result result;
    auto holder = Platform::InstanceLock::acquire(name, result);
    ASSERT_EQ(result, Platform::InstanceLock::Result::Acquired);
    ASSERT_NE(holder, nullptr);

    EXPECT_EQ(Platform::InstanceLock::acquire(name, result), nullptr);
    EXPECT_EQ(result, Platform::InstanceLock::Result::InUse);

    const Platform::LockHolderInfo info = Platform::findLockHolder(name);
    EXPECT_EQ(info.holder, Platform::LockHolder::SameUser);
    EXPECT_EQ(info.pid, ::getpid());
    EXPECT_EQ(holder->pollRaiseRequests(), 0); // a look is no request

    EXPECT_TRUE(Platform::sendRaiseRequest(name));
    EXPECT_TRUE(Platform::sendRaiseRequest(name));
    EXPECT_EQ(holder->pollRaiseRequests(), 2);
    EXPECT_EQ(holder->pollRaiseRequests(), 0);

    holder.reset();
    EXPECT_EQ(Platform::findLockHolder(name).holder, Platform::LockHolder::None);
    EXPECT_FALSE(Platform::sendRaiseRequest(name));
    EXPECT_NE(Platform::InstanceLock::acquire(name, result), nullptr);
}
