#include "platform/Debugger.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
TEST(DebuggerTest, ThrowModeSwitches)
{
    const bool before = Platform::isThrowMode();
    Platform::setThrowMode(true);
    EXPECT_TRUE(Platform::isThrowMode());
    Platform::setThrowMode(false);
    EXPECT_EQ(Platform::isThrowMode(), Platform::isDebuggerAttached());
    Platform::setThrowMode(before);
}

// A child process attaches to this one as a tracer would; the check must see
// it, and must stop seeing it once the tracer is gone.
TEST(DebuggerTest, AnAttachedTracerIsDetected)
{
    if (Platform::isDebuggerAttached())
        GTEST_SKIP() << "already running under a debugger";
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t parent = getpid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // PTRACE_SEIZE attaches without stopping the traced process.
        const char status = ptrace(PTRACE_SEIZE, parent, nullptr, nullptr) == 0 ? 'y' : 'n';
        (void)!write(toParent[1], &status, 1);
        char done;
        (void)!read(toChild[0], &done, 1);
        _exit(0); // the tracer's exit detaches it
    }
    char status = 'n';
    ASSERT_EQ(read(toParent[0], &status, 1), 1);
    const bool attached = Platform::isDebuggerAttached();
    (void)!write(toChild[1], "x", 1);
    waitpid(child, nullptr, 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        close(fd);
    prctl(PR_SET_PTRACER, 0, 0, 0, 0);
    if (status != 'y')
        GTEST_SKIP() << "tracing is not permitted here";
    EXPECT_TRUE(attached);
    EXPECT_FALSE(Platform::isDebuggerAttached());
}
} // namespace
