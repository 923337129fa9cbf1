#include "hud/DialogHost.h"

namespace
{
// No level: screen effects are roots, there is no trophy room, nothing is
// asked or left, and no worker stands on the field.
class cNoLevelDialogHost final : public iGMDialogHost
{
public:
    cComponent* getLevelLoop() override { return nullptr; }
    cGamePanel* makeTrophyRoom(cComponent*) override { return nullptr; }
    bool isLastLevel() const override { return false; }
    void leaveWithExitCode(int) override {}
    void showEndPanel() override {}
    void leaveLevel() override {}
    void confirm(eQuestion) override {}
    bool getWorkerPoint(bool, Vector2&) override { return false; }
};

cNoLevelDialogHost g_defaults;
iGMDialogHost* g_host = nullptr;
} // namespace

void iGMDialogHost::install(iGMDialogHost* host)
{
    g_host = host;
}

iGMDialogHost& iGMDialogHost::current()
{
    return g_host != nullptr ? *g_host : g_defaults;
}
