/*
 * Runs the menu's first window: it builds the panels, logo, greeting and curve buttons from CONFIG
 * and sends clicks on to the menu loop or the program host. The constructor fills m_buttons before
 * loadUIni(), which hooks up and hides the buttons in that list. From then on process() counts
 * down the start delay while the screen is on top and triggers the first fly-in. Later changes
 * arrive through onStackChanged(), registered with the window manager and removed again in the
 * destructor.
 */
#include "frontend/MainScreen.h"

#include "core/Convert.h"
#include "core/StringUtils.h"
#include "frontend/CurveButton.h"
#include "frontend/HelpScreen.h"
#include "frontend/MapScreen.h"
#include "frontend/MenuLoop.h"
#include "frontend/PlayerSetupScreen.h"
#include "frontend/TrophyScreen.h"
#include "hud/Decorations.h"
#include "hud/GIPalm.h"
#include "hud/PopupHint.h"
#include "render/Graphics.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/ProgramHost.h"
#include "shell/Prefs.h"
#include "shell/Switch.h"
#include "shell/UserData.h"
#include "shell/WindowManager.h"
#include "ui/Panel.h"
#include "ui/Picture.h"
#include "ui/Text.h"

namespace
{

// Gives null when there is no menu loop, so callers test the result before using it.
cWindowManager* menuWindows()
{
    cMenuLoop* menu = cMenuLoop::getInstance();
    return menu != nullptr ? menu->getWindowManager() : nullptr;
}

void openWindow(cGamePanel* window)
{
    if (cWindowManager* windows = menuWindows())
        windows->showWindow(window, true);
}

// Play and free play: the mode, then the map when its first level was
// finished before, else straight into the game.
void startMode(int mode, const char16_t* firstLevelEnd)
{
    // The mode is set before the map opens, because the map's levels, progress and profile keys
    // depend on it.
    if (cUserData* progress = cUserData::getInstance())
        progress->setMode(mode);
    cMenuLoop* menu = cMenuLoop::getInstance();
    if (menu == nullptr)
        return;
    // Without a profile the key counts as missing and the game starts directly.
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs != nullptr && prefs->hasKey(firstLevelEnd))
        openWindow(menu->getMapScreen());
    else
        menu->startGame(false);
}
} // namespace

cMainScreen::cMainScreen(cComponent* parent) : cGamePanel(parent)
{
    iUIni* ini = Shell::requireConfig(
        CONFIG, {u"COMMON", u"PANEL_BUTTONS", u"PANEL_LOGO", u"BUTTON_PLAY", u"BUTTON_FREEPLAY", u"BUTTON_OPTIONS",
                 u"BUTTON_EXIT", u"BUTTON_TROPHY", u"BUTTON_PLAYER_SETUP", u"FREEPLAY_HINT", u"TEXT_PLAYER_NAME"});
    m_button_panel = new UI::cPanel(this);
    m_lamp_panel = new UI::cPanel(this);
    m_logo_panel = new UI::cPanel(this);
    // Creates the button inside the given panel, loads its section and pins it there. The player
    // setup button passes the screen itself as the panel, so it does not move with the button
    // panel.
    auto makeButton = [&](UI::cPanel* panel, const char16_t* section) {
        auto* button = new cCurveButton(panel);
        button->loadUIni(ini, section);
        panel->pinChild(button, true);
        return button;
    };
    m_play = makeButton(m_button_panel, u"BUTTON_PLAY");
    m_options = makeButton(m_button_panel, u"BUTTON_OPTIONS");
    m_exit = makeButton(m_button_panel, u"BUTTON_EXIT");
    m_trophy = makeButton(m_button_panel, u"BUTTON_TROPHY");
    m_player_setup = makeButton(this, u"BUTTON_PLAYER_SETUP");
    // The help screen has no other way in.
    if (ini->hasSection(u"BUTTON_HELP"))
        m_help = makeButton(m_button_panel, u"BUTTON_HELP");

    // The name is a child of the player setup button, not of the screen, and is pinned to it
    // below.
    m_player_name = new UI::cText(m_player_setup);
    m_logo = new cGIPicture(m_logo_panel);
    m_humans = new UI::cPicture(this);

    m_freeplay = new cFreeplayButton(m_button_panel);
    m_freeplay->loadUIni(ini, u"BUTTON_FREEPLAY");
    m_button_panel->pinChild(m_freeplay, true);

    // Filled before loadUIni(), which walks this list to set the click handlers and hide the
    // buttons; a button missing here would also never fly in or out.
    m_buttons = {m_play, m_freeplay, m_options, m_exit, m_trophy, m_player_setup};
    if (m_help != nullptr)
        m_buttons.push_back(m_help);

    loadUIni(ini, u"COMMON");

    m_player_setup->pinChild(m_player_name, true);
    m_logo_panel->pinChild(m_logo, true);
    for (UI::cControl* control :
         {static_cast<UI::cControl*>(m_button_panel), static_cast<UI::cControl*>(m_lamp_panel),
          static_cast<UI::cControl*>(m_logo_panel), static_cast<UI::cControl*>(m_player_setup),
          static_cast<UI::cControl*>(m_humans)})
        pinChild(control, true);
    for (UI::cControl* control :
         {static_cast<UI::cControl*>(m_button_panel), static_cast<UI::cControl*>(m_logo_panel),
          static_cast<UI::cControl*>(m_player_name), static_cast<UI::cControl*>(m_logo),
          static_cast<UI::cControl*>(m_humans)})
        Shell::switchOn(control);
    // The lamps are made usable but not shown: they appear together with the buttons in
    // showButtons().
    m_lamp_panel->enable();
    m_lamp_panel->activate();

    // The raw pointer to this screen is what onStackChanged() gets back, so the destructor has to
    // remove the same pair before the object is gone.
    if (cWindowManager* windows = menuWindows())
        windows->addChangeCallback(&cMainScreen::onStackChanged, this);
    hide();
    disable();
    deactivate();
}

cMainScreen::~cMainScreen()
{
    if (cWindowManager* windows = menuWindows())
        windows->removeChangeCallback(&cMainScreen::onStackChanged, this);
    hide();
    disable();
    deactivate();
    m_greeting.clear();
}

void cMainScreen::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    // Both variants are kept, so that realign() can switch between them without the config.
    Utils::fromWString(m_buttons_position, ini->get(u"PANEL_BUTTONS", u"position"));
    Utils::fromWString(m_buttons_position_wide, ini->get(u"PANEL_BUTTONS", u"position_widescreen"));
    Utils::fromWString(m_logo_position, ini->get(u"PANEL_LOGO", u"position"));
    Utils::fromWString(m_logo_position_wide, ini->get(u"PANEL_LOGO", u"position_widescreen"));
    m_button_panel->loadUIni(ini, u"PANEL_BUTTONS");
    m_lamp_panel->loadUIni(ini, u"PANEL_BUTTONS");
    m_logo_panel->loadUIni(ini, u"PANEL_LOGO");
    cGamePanel::loadUIni(ini, section);
    Utils::fromWString(m_start_delay, ini->get(section, u"buttons_start_delay"));
    for (cCurveButton* button : m_buttons)
        button->setOnClick(&cMainScreen::onButtonClick);

    // The text as loaded still holds the placeholder. It is saved now, because process()
    // overwrites the control's text with the finished greeting.
    m_player_name->loadUIni(ini, u"TEXT_PLAYER_NAME");
    m_greeting = m_player_name->getText();
    for (cCurveButton* button : m_buttons)
        button->hide();
    m_logo->loadUIni(ini, u"LOGO");
    m_humans->loadUIni(ini, u"HUMANS");
    Decorations::loadFamily(ini, u"LAMP_", Decorations::PICTURE, m_lamp_panel, true);
    // Comes after the loop that gave each button the handler, since it takes the handler away
    // again from a locked free-play button.
    updateFreeplayButton();
    m_lamp_panel->hide();
}

void cMainScreen::updateFreeplayButton()
{
    // Look and handler are set together, so a locked button has no handler to call.
    m_freeplay->applyLocking();
    m_freeplay->setOnClick(cFreeplayButton::isUnlocked() ? &cMainScreen::onButtonClick : nullptr);
}

void cMainScreen::process()
{
    UI::cPanel::process();

    // The index is checked at both ends before it is used: with 2 players, -1 and 2 both leave the
    // text as it was. The name is put into the saved template rather than the text on show, so a
    // change of player still finds the placeholder.
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs != nullptr && !prefs->users.empty() && prefs->currentUser >= 0 &&
        prefs->currentUser < static_cast<int>(prefs->users.size()))
        m_player_name->setTextIndirect(
            Utils::stringReplaceAll(m_greeting, u"#NAME#", prefs->users[prefs->currentUser]->name));

    // Repeated each tick, so an unlock shows up without reloading the screen.
    updateFreeplayButton();

    // Switched off first and on again below, so the logo is active just while this screen is the
    // top window.
    m_logo->deactivate();
    cWindowManager* windows = menuWindows();
    if (windows != nullptr && windows->isTopWindow(this)) {
        m_logo->activate();
        if (m_start_delay_pending) {
            // Time counts only while the screen is on top. A delay of 0.5 with ticks of 0.2 goes
            // to 0.3, 0.1 and then below 0, so the third tick starts the fly-in.
            m_start_delay -= getTickTimeMenu();
            if (m_start_delay <= 0.0f) {
                // Cleared before the call, because showButtons() returns at once while the delay
                // is pending.
                m_start_delay_pending = false;
                showButtons(true);
            }
        }
    }
}

void cMainScreen::showButtons(bool show)
{
    // Stack changes during the delay end here, so opening the screen does not cut the wait short.
    if (m_start_delay_pending)
        return;
    if (show) {
        m_lamp_panel->show();
        for (cCurveButton* button : m_buttons)
            button->flyIn();
    } else {
        m_lamp_panel->hide();
        for (cCurveButton* button : m_buttons)
            button->flyOut();
    }
}

void cMainScreen::onStackChanged(void* screen)
{
    auto* self = static_cast<cMainScreen*>(screen);
    // Without a window manager the screen counts as covered and the buttons fly out.
    cWindowManager* windows = menuWindows();
    self->showButtons(windows != nullptr && windows->isTopWindow(self));
}

bool cMainScreen::isWidescreen()
{
    iGraphics* graphics = iGraphics::getInstance();
    if (graphics == nullptr)
        return false;
    // Compares a third of the height with a quarter of the width. 1024x768 gives 256 against 256
    // and is not wide; 1920x1080 gives 360 against 480 and is.
    return static_cast<float>(graphics->getHeight()) / 3.0f < static_cast<float>(graphics->getWidth()) * 0.25f;
}

void cMainScreen::realign()
{
    cGamePanel::realign();
    const bool wide = isWidescreen();
    // Lamps and buttons share one position, so that they stay lined up in both layouts.
    m_button_panel->setPosition(wide ? m_buttons_position_wide : m_buttons_position);
    m_lamp_panel->setPosition(wide ? m_buttons_position_wide : m_buttons_position);
    m_logo_panel->setPosition(wide ? m_logo_position_wide : m_logo_position);
}

void cMainScreen::onButtonClick(cComponent* button)
{
    cMenuLoop* menu = cMenuLoop::getInstance();
    if (menu == nullptr)
        return;
    // The screen is taken from the menu loop and not from the button's parent, because for most
    // buttons the parent is the button panel.
    cMainScreen* self = menu->getMainScreen();
    if (self == nullptr)
        return;
    if (button == self->m_play) {
        startMode(cUserData::MODE_CAMPAIGN, u"TASK_END_1");
    } else if (button == self->m_freeplay) {
        startMode(cUserData::MODE_FREE_PLAY, u"TASK_END_F_1");
    } else if (button == self->m_options) {
        iGMProgramHost::current().showOptions();
    } else if (button == self->m_exit) {
        iGMProgramHost::current().showQuitConfirm();
    } else if (button == self->m_player_setup) {
        openWindow(menu->getPlayerSetupScreen());
    } else if (button == self->m_trophy) {
        // Without its config section m_help is null, which no clicked button equals.
        openWindow(menu->getTrophyScreen());
    } else if (button == self->m_help) {
        openWindow(menu->getHelpScreen());
    }
}
