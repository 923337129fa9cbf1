/*
 * Queues the level's newly earned trophies and shows them one at a time before the end panel.
 * takeNewTrophies fills m_trophies first, then appear calls showTrophy, which removes the front
 * entry and fills the texts and picture; the button repeats this until the list is empty and the
 * end panel is requested. The debug methods push entries into the same list, and m_preset keeps
 * takeNewTrophies from replacing the one showDebugTrophy added.
 */
#include "hud/TrophyPanel.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/UIni.h"
#include "core/WindowMessages.h"
#include "hud/DialogHost.h"
#include "hud/LevelPanels.h"
#include "progression/TrophyManager.h"
#include "shell/ConfigCheck.h"
#include "shell/ProgramHost.h"
#include "shell/TypeNames.h"
#include "shell/WindowManager.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"

// Shared by all instances, so browsing goes on from the same trophy in a newly built panel.
int cGMTrophyPanel::ms_browse_index = 0;

namespace
{
bool cheatsEnabled()
{
    return iGMProgramHost::current().areCheatsEnabled();
}
} // namespace

cGMTrophyPanel::cGMTrophyPanel(cComponent* parent) : cDialogWindow(parent)
{
    // Kept because showTrophy reads each trophy's scale from it. The children must exist before
    // loadUIni, which loads into them.
    m_ini = Shell::requireConfig(CONFIG, {u"COMMON", u"BUTTON", u"BUTTON_ROOM"});
    m_button = UI::iButton::Create(m_ini, u"BUTTON", this);
    m_room_button = UI::iButton::Create(m_ini, u"BUTTON_ROOM", this);
    m_picture = new UI::cPicture(this);
    m_name = new UI::cText(this);
    m_description = new UI::cText(this);
    loadUIni(m_ini, u"COMMON");
    pinShown({m_button, m_room_button, m_picture, m_name, m_description});
    m_button->setOnClick(&cGMTrophyPanel::onButtonClick);
    m_room_button->setOnClick(&cGMTrophyPanel::onButtonClick);
    hide();
    disable();
    deactivate();
}

cGMTrophyPanel::~cGMTrophyPanel()
{
    hide();
    disable();
    deactivate();
}

void cGMTrophyPanel::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr || !loadDialog(ini, section))
        return;
    m_picture->loadUIni(ini, u"TROPHY_PICTURE");
    m_name->loadUIni(ini, u"TEXT_NAME");
    m_description->loadUIni(ini, u"TEXT_DESCRIPTION");
}

void cGMTrophyPanel::takeNewTrophies()
{
    if (m_preset)
        return;
    // Copies the entries, so clicking through them leaves the manager's newlyEarned untouched.
    // Without a manager the list stays empty and appear goes straight to the end panel.
    m_trophies.clear();
    if (const cGMTrophyManager* manager = cGMTrophyManager::getInstance())
        for (eTrophyType trophy : manager->newlyEarned)
            m_trophies.push_back(trophy);
}

void cGMTrophyPanel::appear(bool withSound)
{
    if (isVisible() || !isIdle())
        return;
    // Nothing to show: straight on to the end panel.
    if (m_trophies.empty()) {
        iGMDialogHost::current().showEndPanel();
        return;
    }
    showTrophy();
    cDialogWindow::appear(withSound);
}

void cGMTrophyPanel::showTrophy()
{
    if (m_trophies.empty()) {
        disappear(true);
        iGMDialogHost::current().showEndPanel();
        return;
    }
    const int trophy = m_trophies.front();
    m_trophies.pop_front();
    // The index is checked before it reaches the manager's array; when the check fails, the
    // previous texts stay.
    if (const cGMTrophyManager* manager = cGMTrophyManager::getInstance();
        manager != nullptr && trophy >= 0 && trophy < TROPHY_TYPE_COUNT) {
        const cGMTrophyManager::sTrophy& record = manager->trophies[trophy];
        WString name;
        WString description;
        manager->getTexts(trophy, record.value, record.current, record.best, true, name, description);
        m_name->setTextIndirect(name);
        m_description->setTextIndirect(description);
    }
    const WString key = cGMTypeNames::ms_trophy_types.getName(static_cast<eTrophyType>(trophy)).lower();
    Vector2 scale(1.0f, 1.0f);
    Utils::fromWString(scale, m_ini->get(u"TROPHY_PICTURE", key + u"_scale"));
    m_picture->setScale(scale);
    if (iUIni* trophies = Shell::findConfig(TROPHY_CONFIG))
        m_picture->setTextureName(trophies->get(u"PICTURES", key + u"_earned"), 0);
}

void cGMTrophyPanel::onButtonClick(cComponent* button)
{
    // Both buttons share this handler, which finds the panel as the button's direct parent;
    // whatever is not m_button counts as the room button.
    auto* self = dynamic_cast<cGMTrophyPanel*>(button->getParent());
    if (self == nullptr)
        return;
    if (button == self->m_button) {
        self->showTrophy();
        return;
    }
    iGMDialogHost& level = iGMDialogHost::current();
    cWindowManager* windows = sLevelPanels::current().windows;
    if (windows == nullptr)
        return;
    // The room is built on its first visit and kept for the level.
    if (self->m_room == nullptr)
        self->m_room = level.makeTrophyRoom(self->getParent());
    if (self->m_room != nullptr)
        windows->showWindow(self->m_room, true);
}

void cGMTrophyPanel::onHide()
{
    cDialogWindow::onHide();
    // The preset lasts for one showing; the next takeNewTrophies reads the manager again.
    m_preset = false;
}

void cGMTrophyPanel::onEnable()
{
    cDialogWindow::onEnable();
    // Browsing every trophy is a cheat.
    if (!cheatsEnabled() || m_keys_bound)
        return;
    bind(keyPressed(DIK_RIGHT), &cGMTrophyPanel::onNextKey, this);
    bind(keyPressed(DIK_LEFT), &cGMTrophyPanel::onPreviousKey, this);
    m_keys_bound = true;
}

void cGMTrophyPanel::onDisable()
{
    // Tests the flag rather than the cheat setting, so the keys are released even if cheats were
    // switched off meanwhile.
    if (m_keys_bound) {
        unbind(keyPressed(DIK_RIGHT), &cGMTrophyPanel::onNextKey, this);
        unbind(keyPressed(DIK_LEFT), &cGMTrophyPanel::onPreviousKey, this);
        m_keys_bound = false;
    }
    cDialogWindow::onDisable();
}

void cGMTrophyPanel::showDebugTrophy()
{
    m_trophies.push_back(ms_browse_index);
    m_preset = true;
}

void cGMTrophyPanel::debugNextTrophy()
{
    // Wraps at the end: with 10 trophy types, 9 is followed by 0 and, in debugPreviousTrophy, 0 by
    // 9.
    ms_browse_index = ms_browse_index >= TROPHY_TYPE_COUNT - 1 ? 0 : ms_browse_index + 1;
    m_trophies.push_back(ms_browse_index);
    showTrophy();
}

void cGMTrophyPanel::debugPreviousTrophy()
{
    ms_browse_index = ms_browse_index <= 0 ? TROPHY_TYPE_COUNT - 1 : ms_browse_index - 1;
    m_trophies.push_back(ms_browse_index);
    showTrophy();
}

void cGMTrophyPanel::onNextKey(cComponent* panel)
{
    // The cast relies on onEnable binding the handler with this panel as its argument.
    static_cast<cGMTrophyPanel*>(panel)->debugNextTrophy();
}

void cGMTrophyPanel::onPreviousKey(cComponent* panel)
{
    static_cast<cGMTrophyPanel*>(panel)->debugPreviousTrophy();
}
