#pragma once

// STAND-IN for the menu loop and its main screen, until the front end is
// built (the menu loop, main screen and screens of the front end replace this
// file, "Config/Menu/menu_stand_in.ini" and "Menu/StandIn/").
//
// The interface is the one the top loop uses: built with the top loop as
// parent, it reads and clears the top loop's returnToMap flag, fades in, and
// ends through iLoop with the exit codes 1 start, 2 continue, 3 new game,
// 4 cutscene, 5 quit, 6 restart after a configuration reload. The stand-in
// shows one screen with one button, Quit, which (like Escape) opens the quit
// confirmation.

#include "core/WString.h"
#include "shell/GamePanel.h"
#include "shell/PhaseStandIn.h"

#include <list>

namespace UI
{
class iButton;
}

class cMainScreen : public cGamePanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Menu/menu_stand_in.ini";

    explicit cMainScreen(cComponent* parent);
    // Shows (true) or hides the screen's buttons.
    void showButtons(bool show);
    UI::iButton* getQuitButton() const { return m_quit; }

private:
    static void onQuit(cComponent* button);

    UI::iButton* m_quit = nullptr;
};

class cMenuLoop : public cPhaseStandIn
{
public:
    explicit cMenuLoop(cComponent* parent);
    ~cMenuLoop() override;

    // Every file under "Menu", "Album", "Trophy" and "Map".
    static void collectResourceGroups(std::list<WString>& out);
    // Ends the menu with exit code 6 (the real one reloads the configuration first).
    void reloadConfigs();
    cMainScreen* getMainScreen() const { return m_main_screen; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    static void onEscape(cComponent* loop);

    cMainScreen* m_main_screen = nullptr;
};
