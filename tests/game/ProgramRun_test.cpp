#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first "game.log" below the folder, if any.
fs::path findGameLog(const fs::path& folder)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        if (it->path().filename() == "game.log")
            return it->path();
    }
    return {};
}
} // namespace

// Runs the real program with a real (offscreen) window: it must start the
// engine on the bundled data, run its frame loop, and shut down cleanly when
// the window system asks it to close.
TEST(ProgramRun, OpensItsWindowRunsFramesAndClosesCleanly)
{
    const fs::path built = fs::path(TK_BUILD_DIR) / "Palmstead";
    ASSERT_TRUE(fs::exists(built)) << built;
    // A copy under its own name beside the original (same engine, same Data):
    // the one-copy-per-machine lock is named after the program file, so a
    // game already running on this machine cannot turn this run away.
    const fs::path program = fs::path(TK_BUILD_DIR) / ("Palmstead-run-" + std::to_string(::getpid()));
    fs::copy_file(built, program, fs::copy_options::overwrite_existing);
    struct RemoveCopy
    {
        fs::path path;
        ~RemoveCopy() { fs::remove(path); }
    } removeCopy{program};

    fs::path home = fs::temp_directory_path() / ("palmstead-run-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "data");
    fs::create_directories(home / "state");
    fs::create_directories(home / "tmp");

    std::string envData = "XDG_DATA_HOME=" + (home / "data").string();
    std::string envState = "XDG_STATE_HOME=" + (home / "state").string();
    std::string envTmp = "TMPDIR=" + (home / "tmp").string();
    std::string envHome = "HOME=" + home.string();
    std::vector<std::string> env = {envData, envState, envTmp, envHome, "SDL_VIDEODRIVER=offscreen",
                                    "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("XDG_", 0) == 0 || entry.rfind("TMPDIR=", 0) == 0 || entry.rfind("HOME=", 0) == 0 ||
            entry.rfind("SDL_", 0) == 0)
            continue;
        env.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, TK_BUILD_DIR);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Wait until start-up has finished and the loop runs.
    bool started = false;
    fs::path log;
    int status = 0;
    bool exitedEarly = false;
    for (int i = 0; i < 300 && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            exitedEarly = true;
            break;
        }
        if (log.empty())
            log = findGameLog(home / "data");
        if (!log.empty() && readAll(log).find("Initializing logic...") != std::string::npos)
            started = true;
    }
    if (!exitedEarly) {
        // Let it run frames for a moment, then close it the way the window
        // system does: SDL turns the termination signal into a quit event.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid, &status, WNOHANG) == pid)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (i == 199) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                FAIL() << "the program did not close";
            }
        }
    }
    ASSERT_TRUE(started) << "the program did not finish starting; exited early: " << exitedEarly;
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string text = readAll(log);
    EXPECT_NE(text.find("Initializing graphics..."), std::string::npos);
    EXPECT_NE(text.find("Release file manager..."), std::string::npos) << text;
    fs::remove_all(home);
}
