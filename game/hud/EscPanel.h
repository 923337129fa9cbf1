#pragma once

#include "hud/DialogWindow.h"

namespace UI
{
class iButton;
}

// The pause panel over a running level (Esc or the status panel's menu
// button): while it is up the game timer and every sound stand still. It
// offers resume, the options, and three ways out that the level loop
// confirms first: the main menu, the level map and a restart.
//
// "Config/Game/Interface/gi_panel_esc.ini": "BUTTON_RESUME",
// "BUTTON_OPTIONS", "BUTTON_MENU", "BUTTON_MAP", "BUTTON_RESTART", "COMMON",
// "HEADER" (with "HEADER_PICTURE_<n>", "HEADER_TEXT_<n>"), "FADE" and the
// dialog decorations.
class cGMEscPanel : public cDialogWindow
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/gi_panel_esc.ini";

    // Built hidden, disabled and inactive.
    explicit cGMEscPanel(cComponent* parent);
    ~cGMEscPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // Pauses the game timer and the sounds, then appears.
    void appear(bool withSound) override;

    // The handler of the five buttons.
    static void onButtonClick(cComponent* button);

    UI::iButton* getButton(int index) const { return m_buttons[index]; }
    enum eButton
    {
        RESUME = 0,
        OPTIONS,
        MENU,
        MAP,
        RESTART,
        BUTTON_COUNT,
    };

protected:
    // Resumes the game timer (unless a bought object is being placed, which
    // keeps the game paused) and the sounds.
    void onHide() override;

private:
    UI::iButton* m_buttons[BUTTON_COUNT] = {};
};
