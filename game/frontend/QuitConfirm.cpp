/*
 * Builds the quit question from its config file and turns a click or a key into a call of the
 * program host's answerQuit, true for Yes and false for No. The constructor creates the controls,
 * loads their settings, hooks up the buttons and leaves the window switched off. Enabling binds
 * the two keys and disabling unbinds them. The key handlers go through the buttons' own click
 * callbacks, so mouse and keyboard share one path.
 */
#include "frontend/QuitConfirm.h"

#include "core/Input.h"
#include "core/WindowMessages.h"
#include "shell/ConfigCheck.h"
#include "shell/ProgramHost.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"

cQuitConfirm::cQuitConfirm(cComponent* parent) : cGamePanel(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"BUTTON_YES", u"BUTTON_NO"});
    m_yes = UI::iButton::Create(ini, u"BUTTON_YES", this);
    m_no = UI::iButton::Create(ini, u"BUTTON_NO", this);
    m_text = new UI::cText(this);
    m_fade = new UI::cPicture(this);
    // loadUIni uses m_text and m_fade without a null check, so both must exist by now.
    loadUIni(ini, u"COMMON");
    for (UI::cControl* control : {static_cast<UI::cControl*>(m_yes), static_cast<UI::cControl*>(m_no),
                                  static_cast<UI::cControl*>(m_text), static_cast<UI::cControl*>(m_fade)}) {
        pinChild(control, true);
        control->show();
        control->enable();
        control->activate();
    }
    m_yes->setOnClick([](cComponent*) { iGMProgramHost::current().answerQuit(true); });
    m_no->setOnClick([](cComponent*) { iGMProgramHost::current().answerQuit(false); });
    hide();
    disable();
    deactivate();
}

cQuitConfirm::~cQuitConfirm()
{
    hide();
    disable();
    deactivate();
}

void cQuitConfirm::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, section);
    m_text->loadUIni(ini, u"TEXT");
    m_fade->loadUIni(ini, u"FADE");
}

void cQuitConfirm::onEnable()
{
    cGamePanel::onEnable();
    bind(keyReleased(DIK_RETURN), &cQuitConfirm::onEnterKey, this);
    bind(keyReleased(DIK_ESCAPE), &cQuitConfirm::onEscapeKey, this);
}

void cQuitConfirm::onDisable()
{
    // Each unbind names the same key event, handler and object as its bind in onEnable; change
    // them in pairs.
    unbind(keyReleased(DIK_RETURN), &cQuitConfirm::onEnterKey, this);
    unbind(keyReleased(DIK_ESCAPE), &cQuitConfirm::onEscapeKey, this);
    cGamePanel::onDisable();
}

void cQuitConfirm::onEnterKey(cComponent* window)
{
    auto* self = static_cast<cQuitConfirm*>(window);
    // A button without a callback makes the key do nothing.
    if (UI::iButton::Callback click = self->m_yes->getOnClick())
        click(self->m_yes);
}

void cQuitConfirm::onEscapeKey(cComponent* window)
{
    auto* self = static_cast<cQuitConfirm*>(window);
    if (UI::iButton::Callback click = self->m_no->getOnClick())
        click(self->m_no);
}
