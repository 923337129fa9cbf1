/*
 * Offers a retry or the level map after a lost level. Both buttons share one static handler, which
 * finds its panel through the button's parent. The map choice is put to the host as a question and
 * the handler leaves the panel up, while retry closes the panel and then has the host leave the
 * level without asking.
 */
#include "hud/FailPanel.h"

#include "hud/DialogHost.h"
#include "progression/LevelTaskManager.h"
#include "shell/ConfigCheck.h"
#include "ui/Button.h"

cGMFailPanel::cGMFailPanel(cComponent* parent) : cDialogWindow(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"BUTTON", u"BUTTON_MAP"});
    m_button = UI::iButton::Create(ini, u"BUTTON", this);
    m_map = UI::iButton::Create(ini, u"BUTTON_MAP", this);
    loadUIni(ini, u"COMMON");
    pinShown({m_button, m_map});
    m_button->setOnClick(&cGMFailPanel::onButtonClick);
    m_map->setOnClick(&cGMFailPanel::onButtonClick);
    // pinShown has just switched the buttons on; these three calls are made on the panel itself.
    hide();
    disable();
    deactivate();
}

cGMFailPanel::~cGMFailPanel()
{
    hide();
    disable();
    deactivate();
}

void cGMFailPanel::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadDialog(ini, section);
}

void cGMFailPanel::onButtonClick(cComponent* button)
{
    auto* self = dynamic_cast<cGMFailPanel*>(button->getParent());
    if (self == nullptr)
        return;
    iGMDialogHost& host = iGMDialogHost::current();
    if (button == self->m_map) {
        host.confirm(iGMDialogHost::QUESTION_MAP);
        return;
    }
    self->disappear(true);
    if (cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance())
        tasks->getCurrentTask();
    host.leaveLevel();
}
