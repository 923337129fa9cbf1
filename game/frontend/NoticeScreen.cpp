/*
 * Shows a message with an OK button that closes it. The screen is built hidden, disabled and
 * inactive; its user sets the message and then hands it to the window manager.
 */
#include "frontend/NoticeScreen.h"

#include "shell/ConfigCheck.h"
#include "ui/Button.h"
#include "ui/Text.h"

cNoticeScreen::cNoticeScreen(cComponent* parent) : cGamePanel(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"TEXT", u"BUTTON_OK"});
    m_text = new UI::cText(this);
    m_ok = UI::iButton::Create(ini, u"BUTTON_OK", this);
    // The text must exist by now, because loadUIni() fills it from its own section.
    loadUIni(ini, u"COMMON");
    for (UI::cControl* control : {static_cast<UI::cControl*>(m_text), static_cast<UI::cControl*>(m_ok)}) {
        pinChild(control, true);
        control->show();
        control->enable();
        control->activate();
    }
    m_ok->setOnClick(&cNoticeScreen::onOk);
    hide();
    disable();
    deactivate();
}

cNoticeScreen::~cNoticeScreen()
{
    hide();
    disable();
    deactivate();
}

void cNoticeScreen::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, section);
    m_text->loadUIni(ini, u"TEXT");
}

void cNoticeScreen::setMessage(const WString& text)
{
    m_text->setTextIndirect(text);
}

void cNoticeScreen::onOk(cComponent* button)
{
    // The handler is static and finds the screen as the button's parent, so the button must stay a
    // direct child.
    if (auto* self = dynamic_cast<cNoticeScreen*>(button->getParent()))
        self->disappear(true);
}
