#include "support/TestPaths.h"
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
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

struct sRun
{
    bool started = false;
    bool exitedEarly = false;
    bool closed = true;
    int status = 0;
    std::string log;     // the game's own log
    std::string errors;  // what the program wrote on its standard error
};

// LeakSanitizer stops every thread with ptrace to look for leaks at exit;
// its tracer sometimes crashes on a busy machine while a driver thread is
// ending. That is a fault of the checker, not a finding about the program:
// the run is made again, and a real leak or crash still fails it.
bool checkerCrashed(const sRun& run)
{
    return run.errors.find("Tracer caught signal") != std::string::npos &&
           run.errors.find("LeakSanitizer has encountered a fatal error") != std::string::npos;
}

// The program started on a home of its own (its XDG folders and TMPDIR
// inside it), headless, its standard error into home/stderr.txt; 0 when it
// could not be started.
pid_t spawnProgram(const fs::path& program, const fs::path& home)
{
    fs::remove_all(home);
    fs::create_directories(home / "data");
    fs::create_directories(home / "state");
    fs::create_directories(home / "tmp");
    const fs::path errorsFile = home / "stderr.txt";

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
    posix_spawn_file_actions_addchdir_np(&actions, Fixtures::buildDir());
    posix_spawn_file_actions_addopen(&actions, 2, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

sRun runProgram(const fs::path& program, const fs::path& home)
{
    sRun run;
    const fs::path errorsFile = home / "stderr.txt";
    const pid_t pid = spawnProgram(program, home);
    if (pid == 0) {
        run.errors = "posix_spawn failed";
        run.exitedEarly = true;
        return run;
    }

    // Wait until start-up has finished and the loop runs.
    fs::path log;
    for (int i = 0; i < 300 && !run.started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (::waitpid(pid, &run.status, WNOHANG) == pid) {
            run.exitedEarly = true;
            break;
        }
        if (log.empty())
            log = findGameLog(home / "data");
        if (!log.empty() && readAll(log).find("Initializing logic...") != std::string::npos)
            run.started = true;
    }
    if (!run.exitedEarly) {
        // Let it run frames for a moment, then close it the way the window
        // system does: SDL turns the termination signal into a quit event.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, SIGTERM);
        run.closed = false;
        for (int i = 0; i < 200 && !run.closed; ++i) {
            if (::waitpid(pid, &run.status, WNOHANG) == pid)
                run.closed = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!run.closed) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &run.status, 0);
        }
    }
    if (log.empty())
        log = findGameLog(home / "data");
    if (!log.empty())
        run.log = readAll(log);
    run.errors = readAll(errorsFile);
    return run;
}
} // namespace

// Runs the real program with a real (offscreen) window: it must start the
// engine on the bundled data, run its frame loop, and shut down cleanly when
// the window system asks it to close.
TEST(ProgramRun, OpensItsWindowRunsFramesAndClosesCleanly)
{
    const fs::path built = fs::path(Fixtures::buildDir()) / "Palmstead";
    ASSERT_TRUE(fs::exists(built)) << built;
    // A copy under its own name beside the original (same engine, same Data):
    // the one-copy-per-machine lock is named after the program file, so a
    // game already running on this machine cannot turn this run away.
    const fs::path program = fs::path(Fixtures::buildDir()) / ("Palmstead-run-" + std::to_string(::getpid()));
    fs::copy_file(built, program, fs::copy_options::overwrite_existing);
    struct RemoveCopy
    {
        fs::path path;
        ~RemoveCopy() { fs::remove(path); }
    } removeCopy{program};
    const fs::path home = fs::temp_directory_path() / ("palmstead-run-" + std::to_string(::getpid()));

    sRun run = runProgram(program, home);
    for (int again = 0; again < 2 && checkerCrashed(run); ++again)
        run = runProgram(program, home);

    ASSERT_TRUE(run.closed) << "the program did not close\n" << run.errors;
    ASSERT_TRUE(run.started) << "the program did not finish starting; exited early: " << run.exitedEarly << "\n"
                             << run.errors;
    ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status << "\n" << run.errors;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.errors;
    EXPECT_NE(run.log.find("Initializing graphics..."), std::string::npos);
    EXPECT_NE(run.log.find("Release file manager..."), std::string::npos) << run.log;
    fs::remove_all(home);
}

// A program beside a data folder that holds nothing (the pack was not
// installed or was deleted) names the pack it misses, not the first file
// it looked for in it, and ends.
TEST(ProgramRun, AMissingDataPackIsNamed)
{
    const fs::path home = fs::temp_directory_path() / ("palmstead-nopack-" + std::to_string(::getpid()));
    const fs::path folder = fs::temp_directory_path() / ("palmstead-nopack-program-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Data");
    fs::copy_file(fs::path(Fixtures::buildDir()) / "Palmstead", folder / "Palmstead");
    fs::create_symlink(fs::path(Fixtures::buildDir()) / "libTallowKiln.so", folder / "libTallowKiln.so");
    const pid_t pid = spawnProgram(folder / "Palmstead", home);
    ASSERT_NE(pid, 0);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    const std::string errors = readAll(home / "stderr.txt");
    EXPECT_TRUE(ended) << "the program did not end\n" << errors;
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors;
    EXPECT_NE(errors.find("The data pack " + (folder / "Data" / "data.arf").string() + " is missing"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("config/config.ini"), std::string::npos) << errors;
    fs::remove_all(folder);
    fs::remove_all(home);
}
