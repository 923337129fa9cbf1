#pragma once

#include "hud/DialogHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The level as the level dialogs and the effects see it, for tests: a call
// fails the test unless the test set its handler in `on` (see StrictCalls.h)
// or overrides the method.
class StrictDialogHost : public iGMDialogHost
{
public:
    struct sHandlers
    {
        std::function<cComponent*()> getLevelLoop;
        std::function<cGamePanel*(cComponent*)> makeTrophyRoom;
        std::function<bool()> isLastLevel;
        std::function<void(int)> leaveWithExitCode;
        std::function<void()> showEndPanel;
        std::function<void()> leaveLevel;
        std::function<void()> confirmMenu;
        std::function<void()> confirmMap;
        std::function<void()> confirmRestart;
        std::function<void()> confirmReplay;
        std::function<void(int)> setShopLevel;
        std::function<bool()> hasNewProducts;
        std::function<void(bool)> showNewMark;
        std::function<Vector2(eItemType)> getGoalItemPoint;
        std::function<void(eItemType)> collectProduct;
        std::function<Vector2()> getStatusAnchor;
        std::function<Vector2(bool)> getGoalBarPoint;
        std::function<Vector2()> getRatingFillPoint;
        std::function<bool(bool, Vector2&)> getWorkerPoint;
    } on;

    cComponent* getLevelLoop() override { return Strict::answer(on.getLevelLoop, "iGMDialogHost::getLevelLoop"); }
    cGamePanel* makeTrophyRoom(cComponent* parent) override
    {
        return Strict::answer(on.makeTrophyRoom, "iGMDialogHost::makeTrophyRoom", parent);
    }
    bool isLastLevel() const override { return Strict::answer(on.isLastLevel, "iGMDialogHost::isLastLevel"); }
    void leaveWithExitCode(int exitCode) override
    {
        Strict::answer(on.leaveWithExitCode, "iGMDialogHost::leaveWithExitCode", exitCode);
    }
    void showEndPanel() override { Strict::answer(on.showEndPanel, "iGMDialogHost::showEndPanel"); }
    void leaveLevel() override { Strict::answer(on.leaveLevel, "iGMDialogHost::leaveLevel"); }
    void confirmMenu() override { Strict::answer(on.confirmMenu, "iGMDialogHost::confirmMenu"); }
    void confirmMap() override { Strict::answer(on.confirmMap, "iGMDialogHost::confirmMap"); }
    void confirmRestart() override { Strict::answer(on.confirmRestart, "iGMDialogHost::confirmRestart"); }
    void confirmReplay() override { Strict::answer(on.confirmReplay, "iGMDialogHost::confirmReplay"); }
    void setShopLevel(int level) override { Strict::answer(on.setShopLevel, "iGMDialogHost::setShopLevel", level); }
    bool hasNewProducts() const override { return Strict::answer(on.hasNewProducts, "iGMDialogHost::hasNewProducts"); }
    void showNewMark(bool shown) override { Strict::answer(on.showNewMark, "iGMDialogHost::showNewMark", shown); }
    Vector2 getGoalItemPoint(eItemType item) override
    {
        return Strict::answer(on.getGoalItemPoint, "iGMDialogHost::getGoalItemPoint", item);
    }
    void collectProduct(eItemType item) override
    {
        Strict::answer(on.collectProduct, "iGMDialogHost::collectProduct", item);
    }
    Vector2 getStatusAnchor() override { return Strict::answer(on.getStatusAnchor, "iGMDialogHost::getStatusAnchor"); }
    Vector2 getGoalBarPoint(bool atFill) override
    {
        return Strict::answer(on.getGoalBarPoint, "iGMDialogHost::getGoalBarPoint", atFill);
    }
    Vector2 getRatingFillPoint() override
    {
        return Strict::answer(on.getRatingFillPoint, "iGMDialogHost::getRatingFillPoint");
    }
    bool getWorkerPoint(bool helper, Vector2& out) override
    {
        return Strict::answer(on.getWorkerPoint, "iGMDialogHost::getWorkerPoint", helper, out);
    }
};
