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
        std::function<void(eQuestion)> confirm;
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
    void confirm(eQuestion question) override { Strict::answer(on.confirm, "iGMDialogHost::confirm", question); }
    bool getWorkerPoint(bool helper, Vector2& out) override
    {
        return Strict::answer(on.getWorkerPoint, "iGMDialogHost::getWorkerPoint", helper, out);
    }
};
