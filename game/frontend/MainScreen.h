#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/GamePanel.h"

#include <vector>

class cCurveButton;
class cFreeplayButton;
class cGIPicture;

namespace UI
{
class cPanel;
class cPicture;
class cText;
} // namespace UI

// The first window of the menu: the logo, the farm family, lamps, a
// greeting with the current player's name and the menu buttons (play, free
// play, options, exit, trophy room, player setup, and help when configured).
// The buttons fly in a moment after the screen first comes on top of the
// menu's window stack, fly out whenever another window covers it and in
// again when it is on top once more.
//
// "Config/Menu/screen_main.ini": "COMMON" (the window; "buttons_start_delay",
// 0.5 s), "PANEL_BUTTONS" and "PANEL_LOGO" ("position" and
// "position_widescreen", for screens wider than 4:3), "BUTTON_PLAY",
// "BUTTON_FREEPLAY", "BUTTON_OPTIONS", "BUTTON_EXIT", "BUTTON_TROPHY",
// "BUTTON_PLAYER_SETUP", "BUTTON_HELP" (optional), "FREEPLAY_HINT",
// "TEXT_PLAYER_NAME" (its text holds "#NAME#"), "LOGO", "HUMANS",
// "LAMP_1", "LAMP_2", ...
class cMainScreen : public cGamePanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Menu/screen_main.ini";

    // Built hidden, disabled and inactive; the menu loop opens it.
    explicit cMainScreen(cComponent* parent);
    ~cMainScreen() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    void realign() override;

    // Flies the buttons in (true) or out; ignored before the first fly-in.
    void showButtons(bool show);
    // The free-play button's look, and its click only once unlocked.
    void updateFreeplayButton();
    static void onButtonClick(cComponent* button);
    // The menu's window stack changed: buttons in when this screen is on top.
    static void onStackChanged(void* screen);

    // True when the screen is wider than 4:3.
    static bool isWidescreen();

    const std::vector<cCurveButton*>& getButtons() const { return m_buttons; }
    cCurveButton* getPlayButton() const { return m_play; }
    cFreeplayButton* getFreeplayButton() const { return m_freeplay; }
    cCurveButton* getOptionsButton() const { return m_options; }
    cCurveButton* getExitButton() const { return m_exit; }
    cCurveButton* getTrophyButton() const { return m_trophy; }
    cCurveButton* getPlayerSetupButton() const { return m_player_setup; }
    cCurveButton* getHelpButton() const { return m_help; }
    UI::cText* getPlayerNameText() const { return m_player_name; }
    const WString& getGreetingTemplate() const { return m_greeting; }
    UI::cPanel* getButtonPanel() const { return m_button_panel; }
    UI::cPanel* getLampPanel() const { return m_lamp_panel; }
    UI::cPanel* getLogoPanel() const { return m_logo_panel; }
    cGIPicture* getLogo() const { return m_logo; }
    bool isStartDelayPending() const { return m_start_delay_pending; }

private:
    UI::cPanel* m_button_panel = nullptr;
    UI::cPanel* m_lamp_panel = nullptr;
    UI::cPanel* m_logo_panel = nullptr;
    cCurveButton* m_play = nullptr;
    cFreeplayButton* m_freeplay = nullptr;
    cCurveButton* m_options = nullptr;
    cCurveButton* m_exit = nullptr;
    cCurveButton* m_trophy = nullptr;
    cCurveButton* m_player_setup = nullptr;
    cCurveButton* m_help = nullptr;
    UI::cText* m_player_name = nullptr;
    WString m_greeting;
    cGIPicture* m_logo = nullptr;
    UI::cPicture* m_humans = nullptr;
    Vector2 m_buttons_position{0.0f, 0.0f};
    Vector2 m_buttons_position_wide{0.0f, 0.0f};
    Vector2 m_logo_position{0.0f, 0.0f};
    Vector2 m_logo_position_wide{0.0f, 0.0f};
    bool m_start_delay_pending = true;
    float m_start_delay = 0.5f;
    // Fly-in and fly-out order.
    std::vector<cCurveButton*> m_buttons;
};
