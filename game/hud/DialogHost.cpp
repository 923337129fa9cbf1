#include "hud/DialogHost.h"

namespace
{
// No level: screen effects are roots, there is no trophy room, nothing is
// confirmed or left, and every point of the interface is the origin.
class cNoLevelDialogHost final : public iGMDialogHost
{
public:
    cComponent* getLevelLoop() override { return nullptr; }
    cGamePanel* makeTrophyRoom(cComponent*) override { return nullptr; }
    bool isLastLevel() const override { return false; }
    void leaveWithExitCode(int) override {}
    void showEndPanel() override {}
    void leaveLevel() override {}
    void confirmMenu() override {}
    void confirmMap() override {}
    void confirmRestart() override {}
    void confirmReplay() override {}
    void setShopLevel(int) override {}
    bool hasNewProducts() const override { return false; }
    void showNewMark(bool) override {}
    Vector2 getGoalItemPoint(eItemType) override { return Vector2(); }
    void collectProduct(eItemType) override {}
    Vector2 getStatusAnchor() override { return Vector2(); }
    Vector2 getGoalBarPoint(bool) override { return Vector2(); }
    Vector2 getRatingFillPoint() override { return Vector2(); }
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
