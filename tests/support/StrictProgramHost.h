/*
 * Lets a test play the program's top loop: state questions, window getters and commands each go to
 * their own handler. Commands leave no trace in the host, so showing the options does not alter
 * what a getter returns. A getter without a handler records a failure and returns null, and a
 * state question returns false.
 */
#pragma once

#include "shell/ProgramHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The program's top loop as the screens, the level and the audio see it, for
// tests: a call fails the test unless the test set its handler in `on` (see
// StrictCalls.h) or overrides the method.
class StrictProgramHost : public iGMProgramHost
{
public:
    // Handlers can be replaced while the test runs, for example to let isClosing answer false for
    // the first frames and true later.
    struct sHandlers
    {
        std::function<bool()> isAppActive;
        std::function<bool()> isClosing;
        std::function<bool()> areCheatsEnabled;
        std::function<bool()> isContinueGame;
        // The getter and setter below are not joined. For a round trip, have setReturnToMap store
        // its argument in a captured bool and isReturnToMap return that bool: after storing true,
        // the getter answers true.
        std::function<bool()> isReturnToMap;
        std::function<void(bool)> setReturnToMap;
        // The host only passes the pointer through and does not own it; the test must keep the
        // object alive for as long as the tested code uses it.
        std::function<cCursor*()> getCursor;
        std::function<cLoadVisualizer*()> getLoadingScreen;
        std::function<void()> showOptions;
        std::function<void()> hideOptions;
        std::function<void()> showQuitConfirm;
        std::function<void(bool)> answerQuit;
        std::function<cGamePanel*()> getOptionsWindow;
        std::function<cGamePanel*()> getCreditsWindow;
    } on;

    bool isAppActive() const override { return Strict::answer(on.isAppActive, "iGMProgramHost::isAppActive"); }
    bool isClosing() const override { return Strict::answer(on.isClosing, "iGMProgramHost::isClosing"); }
    bool areCheatsEnabled() const override
    {
        return Strict::answer(on.areCheatsEnabled, "iGMProgramHost::areCheatsEnabled");
    }
    bool isContinueGame() const override { return Strict::answer(on.isContinueGame, "iGMProgramHost::isContinueGame"); }
    bool isReturnToMap() const override { return Strict::answer(on.isReturnToMap, "iGMProgramHost::isReturnToMap"); }
    void setReturnToMap(bool value) override
    {
        // The call goes through Strict::answer even though there is no result, since that is where
        // a missing handler is noticed.
        Strict::answer(on.setReturnToMap, "iGMProgramHost::setReturnToMap", value);
    }
    cCursor* getCursor() const override { return Strict::answer(on.getCursor, "iGMProgramHost::getCursor"); }
    cLoadVisualizer* getLoadingScreen() const override
    {
        return Strict::answer(on.getLoadingScreen, "iGMProgramHost::getLoadingScreen");
    }
    void showOptions() override { Strict::answer(on.showOptions, "iGMProgramHost::showOptions"); }
    void hideOptions() override { Strict::answer(on.hideOptions, "iGMProgramHost::hideOptions"); }
    void showQuitConfirm() override { Strict::answer(on.showQuitConfirm, "iGMProgramHost::showQuitConfirm"); }
    void answerQuit(bool quit) override { Strict::answer(on.answerQuit, "iGMProgramHost::answerQuit", quit); }
    cGamePanel* getOptionsWindow() const override
    {
        return Strict::answer(on.getOptionsWindow, "iGMProgramHost::getOptionsWindow");
    }
    cGamePanel* getCreditsWindow() const override
    {
        return Strict::answer(on.getCreditsWindow, "iGMProgramHost::getCreditsWindow");
    }
};
