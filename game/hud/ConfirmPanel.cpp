/*
 * Builds the question panel and turns its button clicks into one of two events. The constructor
 * creates the children from the configuration and leaves the panel hidden; loadStrings then fills
 * in the texts of a particular question. A click reaches the static handler, which finds the panel
 * through the button's parent, fires the matching event and closes the panel.
 */
#include "hud/ConfirmPanel.h"

#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "ui/Button.h"
#include "ui/Text.h"

cGMConfirmPanel::cGMConfirmPanel(cComponent* parent) : cGamePanel(parent)
{
    m_ini = Shell::requireConfig(CONFIG, {u"COMMON", u"TITLE", u"MESSAGE", u"BUTTON_YES", u"BUTTON_NO", u"BUTTON_OK"});
    m_title = new UI::cText(this);
    m_message = new UI::cText(this);
    m_yes = UI::iButton::Create(m_ini, u"BUTTON_YES", this);
    m_no = UI::iButton::Create(m_ini, u"BUTTON_NO", this);
    m_ok = UI::iButton::Create(m_ini, u"BUTTON_OK", this);
    // Has to follow the creation of the title and message, since loadUIni uses both without a null
    // check.
    loadUIni(m_ini, u"COMMON");
    for (UI::cControl* control : {static_cast<UI::cControl*>(m_title), static_cast<UI::cControl*>(m_message),
                                  static_cast<UI::cControl*>(m_yes), static_cast<UI::cControl*>(m_no),
                                  static_cast<UI::cControl*>(m_ok)}) {
        pinChild(control, true);
        control->show();
        control->enable();
        control->activate();
    }
    for (UI::iButton* button : {m_yes, m_no, m_ok})
        button->setOnClick(&cGMConfirmPanel::onButtonClick);
    hide();
    disable();
    deactivate();
}

cGMConfirmPanel::~cGMConfirmPanel()
{
    hide();
    disable();
    deactivate();
}

void cGMConfirmPanel::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    // The section passed in is ignored; the panel's layout is read from COMMON whatever the caller
    // names.
    cGamePanel::loadUIni(ini, u"COMMON");
    m_title->loadUIni(ini, u"TITLE");
    m_message->loadUIni(ini, u"MESSAGE");
}

void cGMConfirmPanel::loadStrings(const WString& section)
{
    // Each text falls back on its own, so a question that sets only "title" still gets its message
    // and button texts from the default sections.
    auto pick = [this, &section](const char16_t* key, const char16_t* fallbackSection, const char16_t* fallbackKey) {
        const WString value = m_ini->get(section, key);
        return value.empty() ? m_ini->get(fallbackSection, fallbackKey) : value;
    };
    m_title->setTextID(pick(u"title", u"TITLE", u"string"));
    m_message->setTextID(pick(u"message", u"MESSAGE", u"string"));
    m_yes->setTextID(pick(u"button_yes", u"BUTTON_YES", u"text"));
    m_no->setTextID(pick(u"button_no", u"BUTTON_NO", u"text"));
    m_ok->setTextID(pick(u"button_ok", u"BUTTON_OK", u"text"));
}

void cGMConfirmPanel::onButtonClick(cComponent* button)
{
    auto* self = dynamic_cast<cGMConfirmPanel*>(button->getParent());
    if (self == nullptr)
        return;
    // Yes and Ok share the else branch. The event fires before disappear, so its delegates run
    // while the panel has not yet been told to close.
    if (button == self->m_no)
        self->m_no_event.fire();
    else
        self->m_yes_event.fire();
    self->disappear(true);
}
