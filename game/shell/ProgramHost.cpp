#include "shell/ProgramHost.h"

namespace
{
// No program (a screen or panel on its own): the window is active, no flag
// is set and there is no cursor, loading screen or window to show.
class cNoProgramHost final : public iGMProgramHost
{
public:
    bool isAppActive() const override { return true; }
    bool isClosing() const override { return false; }
    bool areCheatsEnabled() const override { return false; }
    bool isContinueGame() const override { return false; }
    bool isReturnToMap() const override { return false; }
    void setReturnToMap(bool) override {}
    cCursor* getCursor() const override { return nullptr; }
    cLoadVisualizer* getLoadingScreen() const override { return nullptr; }
    void showOptions() override {}
    void hideOptions() override {}
    void showQuitConfirm() override {}
    void answerQuit(bool) override {}
    cGamePanel* getOptionsWindow() const override { return nullptr; }
    cGamePanel* getCreditsWindow() const override { return nullptr; }
};

cNoProgramHost g_defaults;
iGMProgramHost* g_host = nullptr;
} // namespace

void iGMProgramHost::install(iGMProgramHost* host)
{
    g_host = host;
}

iGMProgramHost& iGMProgramHost::current()
{
    return g_host != nullptr ? *g_host : g_defaults;
}
