#include "platform/DialogSignals.h"
#include "platform/ReportDialog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace
{
volatile sig_atomic_t g_swallowed = 0;

// Stands in for a handler that turns the signal into a quit request for a
// main loop that does not run while a dialog is open.
void swallow(int)
{
    g_swallowed = 1;
}

void installSwallower(int signal)
{
    struct sigaction action{};
    action.sa_handler = swallow;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(signal, &action, nullptr), 0);
}

sighandler_t currentHandler(int signal)
{
    struct sigaction action{};
    ::sigaction(signal, nullptr, &action);
    return action.sa_handler;
}
} // namespace

// A signal that arrives while the error dialog waits for a button ends the
// process instead of vanishing into a quit request nobody reads.
TEST(DialogSignalsDeathTest, TerminationWhileTheErrorDialogIsOpenEndsTheProcess)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(
            {
                installSwallower(signal);
                Platform::setReportDialogsRecorded(true);
                Platform::setReportDialogScript({Platform::ReportButton::SaveReport, Platform::ReportButton::Close});
                Platform::runReportDialog(Platform::ReportDialogTexts(), "An error", "", [signal] { ::raise(signal); });
                std::_Exit(g_swallowed ? 3 : 4);
            },
            ::testing::KilledBySignal(signal), "");
    }
}

TEST(DialogSignals, HandlersComeBackAfterTheDialogAndIgnoredSignalsStayIgnored)
{
    struct sigaction savedInt{}, savedTerm{};
    ::sigaction(SIGINT, nullptr, &savedInt);
    ::sigaction(SIGTERM, nullptr, &savedTerm);

    installSwallower(SIGINT);
    ::signal(SIGTERM, SIG_IGN);
    {
        Platform::DialogSignalScope outer;
        EXPECT_EQ(currentHandler(SIGINT), SIG_DFL);
        EXPECT_EQ(currentHandler(SIGTERM), SIG_IGN) << "a program started in the background keeps ignoring it";
        {
            Platform::DialogSignalScope inner;
            EXPECT_EQ(currentHandler(SIGINT), SIG_DFL);
        }
        EXPECT_EQ(currentHandler(SIGINT), SIG_DFL);
    }
    EXPECT_EQ(currentHandler(SIGINT), &swallow);
    EXPECT_EQ(currentHandler(SIGTERM), SIG_IGN);

    ::sigaction(SIGINT, &savedInt, nullptr);
    ::sigaction(SIGTERM, &savedTerm, nullptr);
}
