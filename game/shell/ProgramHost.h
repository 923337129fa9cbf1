#pragma once

class cCursor;
class cGamePanel;
class cLoadVisualizer;

// What the screens, the level's panels and the audio ask of the program's
// top loop: whether the window is active or closing, the flags it carries
// between phases (cheats, continue, return to the map), the services it owns
// (the cursor, the loading screen) and its windows (options, credits, the
// quit confirmation). The top loop implements it and installs itself while
// it lives; until then the answers of no program stand: active, not closing,
// no cheats, no flags, no services or windows, and nothing shown or hidden.
class iGMProgramHost
{
public:
    virtual ~iGMProgramHost() = default;

    // ---- state
    // False while the game window is inactive (the audio falls silent).
    virtual bool isAppActive() const = 0;
    virtual bool isClosing() const = 0;
    virtual bool areCheatsEnabled() const = 0;
    // A half-played level was stored and is being resumed.
    virtual bool isContinueGame() const = 0;
    // The menu opens on the map; the menu loop clears it when it is built.
    virtual bool isReturnToMap() const = 0;
    virtual void setReturnToMap(bool value) = 0;

    // ---- services
    virtual cCursor* getCursor() const = 0;
    virtual cLoadVisualizer* getLoadingScreen() const = 0;

    // ---- windows
    virtual void showOptions() = 0;
    virtual void hideOptions() = 0;
    virtual void showQuitConfirm() = 0;
    // The quit confirmation's answer: true quits, false goes back.
    virtual void answerQuit(bool quit) = 0;
    // The options and credits windows the top loop owns.
    virtual cGamePanel* getOptionsWindow() const = 0;
    virtual cGamePanel* getCreditsWindow() const = 0;

    // The host everything asks; null restores the answers of no program.
    static void install(iGMProgramHost* host);
    static iGMProgramHost& current();
};
