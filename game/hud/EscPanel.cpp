/*
 * Stops a running level while the pause menu is up and starts it again when the menu goes. appear
 * pauses the timer and the sounds ahead of the window's transition and onHide releases them, so a
 * change to one needs its counterpart in the other. The click handler is static: it finds its
 * panel through the button's parent and passes each choice but resume to a host.
 */
#include "hud/EscPanel.h"

#include "core/Timer.h"
#include "hud/DialogHost.h"
#include "hud/HudHost.h"
#include "shell/ConfigCheck.h"
#include "shell/ProgramHost.h"
#include "shell/SoundPlayer.h"
#include "ui/Button.h"

namespace
{
// In the order of eButton: a section's index here becomes the button's index in m_buttons, which
// the handler compares against.
const char16_t* const BUTTON_SECTIONS[] = {u"BUTTON_RESUME", u"BUTTON_OPTIONS", u"BUTTON_MENU", u"BUTTON_MAP",
                                           u"BUTTON_RESTART"};
} // namespace

cGMEscPanel::cGMEscPanel(cComponent* parent) : cDialogWindow(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"BUTTON_RESUME", u"BUTTON_OPTIONS", u"BUTTON_MENU",
                                               u"BUTTON_MAP", u"BUTTON_RESTART"});
    for (int i = 0; i < BUTTON_COUNT; ++i)
        m_buttons[i] = UI::iButton::Create(ini, BUTTON_SECTIONS[i], this);
    loadUIni(ini, u"COMMON");
    for (UI::iButton* button : m_buttons) {
        pinShown({button});
        button->setOnClick(&cGMEscPanel::onButtonClick);
    }
    // Cut short, its transitions jump to their end.
    setSnapToEnd(true);
    hide();
    disable();
    deactivate();
}

cGMEscPanel::~cGMEscPanel()
{
    // Once the base destructor runs, virtual calls no longer reach this class's onHide, so the
    // panel is hidden here while they still do.
    hide();
    disable();
    deactivate();
}

void cGMEscPanel::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadDialog(ini, section);
}

void cGMEscPanel::appear(bool withSound)
{
    if (iTimer* timer = getTimer())
        timer->setPaused(true);
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->pauseAll();
    cDialogWindow::appear(withSound);
}

void cGMEscPanel::onHide()
{
    // Only the timer waits for the carried object; the sounds resume either way.
    if (iTimer* timer = getTimer(); timer != nullptr && !iGMHudHost::current().isCarrying())
        timer->setPaused(false);
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->resumeAll();
    cDialogWindow::onHide();
}

void cGMEscPanel::onButtonClick(cComponent* button)
{
    auto* self = dynamic_cast<cGMEscPanel*>(button->getParent());
    if (self == nullptr)
        return;
    iGMDialogHost& host = iGMDialogHost::current();
    if (button == self->m_buttons[MENU]) {
        host.confirm(iGMDialogHost::QUESTION_MENU);
    } else if (button == self->m_buttons[MAP]) {
        host.confirm(iGMDialogHost::QUESTION_MAP);
    } else if (button == self->m_buttons[OPTIONS]) {
        iGMProgramHost::current().showOptions();
    } else if (button == self->m_buttons[RESTART]) {
        host.confirm(iGMDialogHost::QUESTION_RESTART);
    } else {
        // RESUME ends up here, being the one button not tested above. This is the only branch in
        // which the handler itself closes the panel.
        self->disappear(true);
    }
}
