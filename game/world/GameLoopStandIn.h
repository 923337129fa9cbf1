#pragma once

// STAND-IN for the level loop, until the level loop is built (it replaces
// this file). It has the interface the top loop uses: built with the top
// loop as parent, it fades in; Escape fades out and ends it with exit code 2
// (back to the menu); it lists the level's resource set and takes the top
// loop's "ignore the next terrain click" flag.

#include "core/WString.h"
#include "shell/Loop.h"
#include "ui/Component.h"

#include <list>

class cGMGameLoop : public cComponent, public iLoop
{
public:
    explicit cGMGameLoop(cComponent* parent);
    ~cGMGameLoop() override;

    void process() override;

    // Every file under "Game" and "Trophy", and "Menu/Surfaces/dummy.png".
    static void getResourceList(std::list<WString>& out);
    // Hands the view to the sound and ambient players (nothing to hand yet).
    void updateSoundListeners() {}
    // The next terrain click is ignored (the click that closed a window).
    void setIgnoreNextClick(bool ignore) { m_ignore_next_click = ignore; }
    bool isIgnoreNextClick() const { return m_ignore_next_click; }
    // Fades out, then reports finished with the code (ignored while ending).
    void finishWith(int exitCode);
    bool isEnding() const { return m_step == FADE_OUT || m_step == ENDED; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    enum eStep
    {
        FADE_IN,
        RUNNING,
        FADE_OUT,
        ENDED,
    };
    static void onEscape(cComponent* loop);

    eStep m_step = FADE_IN;
    int m_pending_exit = 0;
    bool m_ignore_next_click = false;
};
