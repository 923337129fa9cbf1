#include "hud/FailPanel.h"

#include "hud/Decorations.h"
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
    for (UI::iButton* button : {m_button, m_map}) {
        pinChild(button, true);
        button->show();
        button->enable();
        button->activate();
        button->setOnClick(&cGMFailPanel::onButtonClick);
    }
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
    (void)section;
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, u"COMMON");
    loadFrame(ini);
    Decorations::loadDialogFamilies(ini, this);
}

void cGMFailPanel::onButtonClick(cComponent* button)
{
    auto* self = dynamic_cast<cGMFailPanel*>(button->getParent());
    if (self == nullptr)
        return;
    iGMDialogHost& host = iGMDialogHost::current();
    if (button == self->m_map) {
        host.confirmMap();
        return;
    }
    self->disappear(true);
    if (cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance())
        tasks->getCurrentTask();
    host.leaveLevel();
}
