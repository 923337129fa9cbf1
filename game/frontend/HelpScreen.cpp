/*
 * Shows a series of help pictures one at a time, with forward, backward and OK buttons. The
 * constructor creates the controls and then calls loadUIni(), which reads the page names and ends
 * in showPage(0). Clicks come back through the static onButtonClick() to showPage(), which moves
 * m_current and lets updateButtons() decide which arrows are usable.
 */
#include "frontend/HelpScreen.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/Switch.h"
#include "ui/Button.h"
#include "ui/Picture.h"

cHelpScreen::cHelpScreen(cComponent* parent) : cGamePanel(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"BUTTON_OK", u"BUTTON_FORWARD", u"BUTTON_BACKWARD"});
    m_title = new UI::cPicture(this);
    m_picture = new UI::cPicture(this);
    m_ok = UI::iButton::Create(ini, u"BUTTON_OK", this);
    m_forward = UI::iButton::Create(ini, u"BUTTON_FORWARD", this);
    m_backward = UI::iButton::Create(ini, u"BUTTON_BACKWARD", this);
    // The two arrows are left out here: updateButtons() switches them according to the page.
    for (UI::cControl* control : {static_cast<UI::cControl*>(m_title), static_cast<UI::cControl*>(m_picture),
                                  static_cast<UI::cControl*>(m_ok)}) {
        control->show();
        control->enable();
        control->activate();
    }
    // Must follow the creation of the five controls, since loadUIni() uses their pointers
    // unchecked.
    loadUIni(ini, u"COMMON");
    for (UI::cControl* control :
         {static_cast<UI::cControl*>(m_title), static_cast<UI::cControl*>(m_picture), static_cast<UI::cControl*>(m_ok),
          static_cast<UI::cControl*>(m_forward), static_cast<UI::cControl*>(m_backward)})
        pinChild(control, true);
    hide();
    disable();
    deactivate();
}

cHelpScreen::~cHelpScreen()
{
    hide();
    disable();
    deactivate();
}

void cHelpScreen::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, section);
    m_title->loadUIni(ini, u"TITLE");
    m_picture->loadUIni(ini, u"PICTURE");
    for (UI::iButton* button : {m_ok, m_forward, m_backward})
        button->setOnClick(&cHelpScreen::onButtonClick);
    // Emptied first, so that loading again replaces the pages instead of appending to them.
    m_pages.clear();
    for (int n = 1;; ++n) {
        const WString page = ini->get(u"PICTURE", u"picture_" + Utils::toWString(n));
        if (page.empty())
            break;
        m_pages.push_back(page);
    }
    showPage(0);
}

void cHelpScreen::showPage(unsigned page)
{
    if (page < m_pages.size()) {
        m_current = page;
        m_picture->setTextureName(m_pages[page], 0);
    }
    updateButtons();
}

void cHelpScreen::updateButtons()
{
    const size_t count = m_pages.size();
    // The count is unsigned, so the test for 0 comes first: 0 - 1 would wrap and switch the arrow
    // on. With 3 pages it is usable on pages 0 and 1 and off on page 2.
    Shell::setShownAndUsable(m_forward, count > 0 && m_current < count - 1);
    Shell::setShownAndUsable(m_backward, m_current != 0);
}

void cHelpScreen::onButtonClick(cComponent* button)
{
    // A static handler gets just the button; the screen is its parent, as set in the constructor.
    auto* self = dynamic_cast<cHelpScreen*>(button->getParent());
    if (self == nullptr)
        return;
    if (button == self->m_ok)
        self->disappear(true);
    else if (button == self->m_forward)
        self->showPage(self->m_current + 1);
    else if (button == self->m_backward)
        self->showPage(self->m_current - 1);
}
