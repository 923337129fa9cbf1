/*
 * Manages the players of the profile: one screen to choose, add and delete them, and a simpler one
 * that creates the first. The list mirrors the profile's users in order, so an entry's place is
 * the user's index. Marking an entry changes nothing by itself; selectPlayer makes it current.
 * Each change of player follows one order: save the current player's progress and trophies, change
 * currentUser, then load the new player's data. The question panels are children of the menu loop,
 * so a registry of live screens leads their buttons back to the right screen.
 */
#include "frontend/PlayerSetupScreen.h"

#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/StringUtils.h"
#include "hud/Decorations.h"
#include "frontend/MenuLoop.h"
#include "progression/LevelTaskManager.h"
#include "progression/TrophyManager.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/GameLog.h"
#include "shell/Prefs.h"
#include "shell/Switch.h"
#include "shell/UserData.h"
#include "shell/WindowManager.h"
#include "ui/Button.h"
#include "ui/EditBox.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <set>

namespace
{

// Switches both states together, so a button is either fully usable or neither enabled nor active.
void setUsable(UI::cControl* control, bool usable)
{
    if (usable) {
        control->enable();
        control->activate();
    } else {
        control->disable();
        control->deactivate();
    }
}

// A question panel of the screen: a game panel (child of the menu loop)
// whose controls are pinned to it; it starts hidden and disabled.
cGamePanel* makePanel(cComponent* parent, iUIni* ini, const char16_t* section)
{
    auto* panel = new cGamePanel(parent);
    panel->loadUIni(ini, section);
    panel->hide();
    panel->disable();
    return panel;
}

UI::iButton* makeButton(cGamePanel* panel, iUIni* ini, const char16_t* section)
{
    UI::iButton* button = UI::iButton::Create(ini, section, panel);
    panel->pinChild(button, true);
    Shell::switchOn(button);
    return button;
}

UI::cText* makeText(cGamePanel* panel, iUIni* ini, const char16_t* section)
{
    auto* text = new UI::cText(panel);
    text->loadUIni(ini, section);
    panel->pinChild(text, true);
    Shell::switchOn(text);
    return text;
}

void deleteUserFile(const WString& path)
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr || !files->fileExists(path))
        return;
    // A file written in an earlier run is not in the index yet.
    files->addToIndex(path);
    files->deleteFile(path);
}

// Trophy managers made here hang under the menu loop and not under the screen that makes them. The
// result is null when there is no menu loop.
cComponent* trophyParent()
{
    return cMenuLoop::getInstance();
}

// The screens alive, to find the one a question panel's button belongs to.
std::set<cPlayerSetupScreen*>& liveScreens()
{
    static std::set<cPlayerSetupScreen*> screens;
    return screens;
}
} // namespace

// ------------------------------------------------------------------- Player

cPlayerSetupScreen::Player::Player(const WString& name, cComponent* list) : UI::cPanel(list), m_name(name)
{
    // Both parts are made before loadUIni, which uses them unchecked. The name is already set, as
    // members are initialised before the constructor's body runs.
    m_text = new UI::cText(this);
    m_selection = new UI::cPicture(this);
    loadUIni(Shell::requireConfig(CONFIG, {u"PANEL_PLAYER"}), u"PANEL_PLAYER");
}

cPlayerSetupScreen::Player::~Player()
{
    hide();
    disable();
    deactivate();
}

void cPlayerSetupScreen::Player::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cPanel::loadUIni(ini, section);
    m_text->loadUIni(ini, u"TEXT_PLAYER");
    m_text->setTextIndirect(m_name);
    m_selection->loadUIni(ini, u"PIC_SELECT_PLAYER");
    pinChild(m_text, true);
    pinChild(m_selection, true);
    Shell::switchOn(m_text);
    m_selection->enable();
    m_selection->activate();
    // The mark stays enabled and active but hidden; select and deselect only show and hide it.
    m_selection->hide();
}

// Only marks the entry. The profile's current player stays the same until selectPlayer runs, so an
// entry can be marked for deletion while another player is still current.
void cPlayerSetupScreen::PlayerItem::select()
{
    m_selected = true;
    m_player->getSelection()->show();
}

void cPlayerSetupScreen::PlayerItem::deselect()
{
    m_selected = false;
    m_player->getSelection()->hide();
}

// ------------------------------------------------------- cPlayerSetupScreen

cPlayerSetupScreen::cPlayerSetupScreen(cComponent* parent) : cDialogWindow(parent)
{
    iUIni* ini = Shell::requireConfig(
        CONFIG, {u"COMMON", u"LISTBOX", u"PANEL_PLAYER", u"BUTTON_OK", u"BUTTON_NEW", u"BUTTON_DELETE",
                 u"PANEL_DELETE", u"BUTTON_DELETE_YES", u"BUTTON_DELETE_NO", u"PANEL_NEW", u"EDITBOX_NEW",
                 u"BUTTON_NEW_OK", u"BUTTON_NEW_CANCEL", u"PANEL_EXIST", u"BUTTON_EXIST_OK"});
    m_list = new UI::cListBox(this);
    m_ok = UI::iButton::Create(ini, u"BUTTON_OK", this);
    m_new = UI::iButton::Create(ini, u"BUTTON_NEW", this);
    m_delete = UI::iButton::Create(ini, u"BUTTON_DELETE", this);

    // The panels get the screen's own parent and are therefore its siblings. Climbing from one of
    // their buttons never reaches the screen, which is why ownerOf compares panels too.
    m_delete_panel = makePanel(parent, ini, u"PANEL_DELETE");
    m_delete_yes = makeButton(m_delete_panel, ini, u"BUTTON_DELETE_YES");
    m_delete_no = makeButton(m_delete_panel, ini, u"BUTTON_DELETE_NO");
    m_delete_top = makeText(m_delete_panel, ini, u"TEXT_DELETE_TOP");
    m_delete_name = makeText(m_delete_panel, ini, u"TEXT_DELETE_NAME");
    m_delete_bottom = makeText(m_delete_panel, ini, u"TEXT_DELETE_BOTTOM");

    m_new_panel = makePanel(parent, ini, u"PANEL_NEW");
    m_edit = new UI::cEditBox(m_new_panel);
    m_edit->loadUIni(ini, u"EDITBOX_NEW");
    m_new_panel->pinChild(m_edit, true);
    Shell::switchOn(m_edit);
    m_edit->setOnEnter(&cPlayerSetupScreen::onNameEnter);
    m_new_ok = makeButton(m_new_panel, ini, u"BUTTON_NEW_OK");
    m_new_cancel = makeButton(m_new_panel, ini, u"BUTTON_NEW_CANCEL");
    m_new_text = makeText(m_new_panel, ini, u"TEXT_NEW");

    m_exist_panel = makePanel(parent, ini, u"PANEL_EXIST");
    m_exist_ok = makeButton(m_exist_panel, ini, u"BUTTON_EXIST_OK");
    m_exist_text = makeText(m_exist_panel, ini, u"TEXT_EXIST");

    // One handler serves the screen and its panels, telling the buttons apart by pointer, so all
    // eight must have been created by now.
    for (UI::iButton* button : {m_ok, m_new, m_delete, m_delete_yes, m_delete_no, m_new_ok, m_new_cancel, m_exist_ok})
        button->setOnClick(&cPlayerSetupScreen::onButtonClick);

    loadUIni(ini, u"COMMON");
    for (UI::cControl* control : {static_cast<UI::cControl*>(m_list), static_cast<UI::cControl*>(m_ok),
                                  static_cast<UI::cControl*>(m_new), static_cast<UI::cControl*>(m_delete)}) {
        pinChild(control, true);
        Shell::switchOn(control);
    }
    hide();
    disable();
    deactivate();
    // Set only after loading and hiding are done. Until then onShow leaves the list alone and
    // changes no player.
    m_built = true;
    liveScreens().insert(this);
}

cPlayerSetupScreen::~cPlayerSetupScreen()
{
    // Leaves the registry first, so that ownerOf cannot hand out a screen that is being destroyed.
    liveScreens().erase(this);
    hide();
    disable();
    deactivate();
    delete m_list;
    m_list = nullptr;
    // The question panels hang under the parent and not under this screen, so the screen deletes
    // them itself.
    delete m_delete_panel;
    delete m_new_panel;
    delete m_exist_panel;
    m_delete_panel = m_new_panel = m_exist_panel = nullptr;
}

void cPlayerSetupScreen::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, section);
    loadFrame(ini);
    Utils::fromWString(m_users_limit, ini->get(section, u"users_limit"));
    m_list->loadUIni(ini, u"LISTBOX");
    // A single marked entry is what getSelectedItem and everything built on it count on.
    m_list->setMaxSelected(1);
    m_list->setClickProcessing(true);
    m_list->setToggle(false);
    Decorations::loadDialogFamilies(ini, this);
}

void cPlayerSetupScreen::onShow()
{
    if (!m_built) {
        UI::cControl::onShow();
        return;
    }
    // The list is rebuilt on each showing, so it follows changes made to the profile elsewhere.
    // The entry of the current player comes back marked, and selectPlayer then saves and reloads
    // that player.
    rebuildList();
    selectPlayer();
    realign();
    UI::cControl::onShow();
}

void cPlayerSetupScreen::rebuildList()
{
    m_list->clear();
    m_count = 0;
    if (cPrefs* prefs = cPrefs::getInstance()) {
        // Entries are added in the profile's order, with none skipped, because profileIndexOf
        // turns a place in the list back into an index. When currentUser is -1 no entry is marked.
        for (size_t i = 0; i < prefs->users.size(); ++i) {
            auto* item = new PlayerItem(new Player(prefs->users[i]->name, m_list));
            if (static_cast<int>(i) == prefs->currentUser)
                item->select();
            m_list->add(item);
            ++m_count;
        }
    }
    updateButtons();
}

void cPlayerSetupScreen::updateButtons()
{
    // The last player cannot be deleted: with one player the button is off, with two it is on.
    setUsable(m_delete, m_count >= 2);
    // users_limit is the most players there can be.
    setUsable(m_new, m_count < m_users_limit);
}

cPlayerSetupScreen::PlayerItem* cPlayerSetupScreen::getSelectedItem() const
{
    // The cast holds because rebuildList and createPlayer add only PlayerItem entries.
    for (UI::cListBox::cItem* item : m_list->getItems())
        if (item->isSelected())
            return static_cast<PlayerItem*>(item);
    return nullptr;
}

int cPlayerSetupScreen::profileIndexOf(const PlayerItem* item) const
{
    // The list shows the profile's players in their order, so an entry's
    // place names its player; names need not be unique (an older or edited
    // profile may hold twins).
    const cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr || item == nullptr)
        return -1;
    // Counts the entries before this one. For the third entry place ends as 2; for an entry not in
    // the list it ends as the list's length.
    int place = 0;
    for (UI::cListBox::cItem* entry : m_list->getItems()) {
        if (entry == item)
            break;
        ++place;
    }
    // The name check catches a list that no longer matches the profile. The range check must come
    // first, as it guards the index into users.
    if (place >= static_cast<int>(prefs->users.size()) || prefs->users[place]->name != item->getPlayer()->getName())
        return -1;
    return place;
}

void cPlayerSetupScreen::leaveCurrentPlayer()
{
    cPrefs* prefs = cPrefs::getInstance();
    // With no valid current player there is no record to save into. deletePlayer sets currentUser
    // to -1 so that the next call stops here.
    if (prefs == nullptr || prefs->currentUser < 0 || prefs->currentUser >= static_cast<int>(prefs->users.size()))
        return;
    if (cUserData* progress = cUserData::getInstance())
        progress->save();
    // Deleting the trophy manager writes the player's trophies.
    delete cGMTrophyManager::getInstance();
}

// Expects currentUser to be set already. The task manager's getCurrentTask is called for its
// effect and its result is dropped. A trophy manager is made only if none is left, so the old one
// must have been deleted first.
void cPlayerSetupScreen::enterCurrentPlayer()
{
    if (cUserData* progress = cUserData::getInstance())
        progress->load();
    if (cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance())
        tasks->getCurrentTask();
    if (cGMTrophyManager::getInstance() == nullptr)
        new cGMTrophyManager(trophyParent());
}

void cPlayerSetupScreen::selectPlayer()
{
    cPrefs* prefs = cPrefs::getInstance();
    PlayerItem* selected = getSelectedItem();
    if (prefs == nullptr || selected == nullptr)
        return;
    // Must run before currentUser changes, or the old player's progress would be saved under the
    // new player. Choosing the player who is already current simply saves and reloads.
    leaveCurrentPlayer();
    const int chosen = profileIndexOf(selected);
    // If the entry does not match the profile, currentUser keeps its value and that player is
    // loaded again.
    if (chosen >= 0)
        prefs->currentUser = chosen;
    enterCurrentPlayer();
}

void cPlayerSetupScreen::createPlayer()
{
    WString name = m_edit->getEditString();
    // Cleared on every path, so the panel opens empty next time even after a refused name.
    m_edit->setEditString(WString());
    name.trimSpaces();
    // Compares the trimmed name with every entry. A name already in use opens the notice and
    // leaves the profile and the marked entry as they were.
    for (UI::cListBox::cItem* item : m_list->getItems()) {
        if (static_cast<PlayerItem*>(item)->getPlayer()->getName() == name) {
            openWindow(m_exist_panel);
            return;
        }
    }
    cPrefs* prefs = cPrefs::getInstance();
    // The limit is tested here as well as on the button. An empty name adds nobody and falls
    // through to selectPlayer, which reloads the marked player.
    if (!name.empty() && prefs != nullptr && m_count < m_users_limit) {
        auto* item = new PlayerItem(new Player(name, m_list));
        m_list->deselectAll();
        m_list->add(item);
        item->select();
        // The old player is saved while currentUser still points at them; only then does the new
        // index replace it.
        leaveCurrentPlayer();
        prefs->currentUser = prefs->addUser(name);
        enterCurrentPlayer();
        prefs->save();
        ++m_count;
        updateButtons();
    }
    selectPlayer();
}

bool cPlayerSetupScreen::isSafeSnapshotName(const WString& name)
{
    // Accepts 1 to 64 ASCII letters, digits, "_" and "-". "level_3-a" passes; "../x" fails on its
    // first character, so a name can hold neither a dot nor a folder separator.
    if (name.empty() || name.size() > 64)
        return false;
    for (char16_t c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'-';
        if (!plain)
            return false;
    }
    return true;
}

// Reads the keys of the player currentUser points at, so deletePlayer sets that index first and
// removes the user only afterwards.
void cPlayerSetupScreen::deleteSnapshots()
{
    cPrefs* prefs = cPrefs::getInstance();
    iFileManager* files = iFileManager::getInstance();
    if (prefs == nullptr)
        return;
    const WString userFolder = files != nullptr ? files->resolvePath(u"$user$/") : WString();
    for (int i = 1;; ++i) {
        const WString key = u"END_SNAPSHOT_" + Utils::toWString(i);
        // Keys are numbered from 1 without gaps, and the first missing number ends the search. A
        // refused name is only skipped, and the numbers after it are still read.
        if (!prefs->hasKey(key))
            break;
        const WString name = prefs->get(key);
        // A profile is outside input: only a plain name may become a path.
        if (!isSafeSnapshotName(name)) {
            GameLog::write(LOG_WARNING, u"cPlayerSetupScreen: snapshot name \"" + name + u"\" of " + key +
                                            u" is not a plain file name; nothing is deleted for it");
            continue;
        }
        // The name "end1" leads to "end1.jpg" in both folders. Each path is resolved and must
        // still begin with the resolved user folder before the file is deleted.
        for (const char16_t* folder : {u"$user$/snap/", u"$user$/small/"}) {
            const WString path = folder + name + u".jpg";
            if (files != nullptr && !Utils::stringStartsWith(files->resolvePath(path), userFolder))
                continue;
            deleteUserFile(path);
        }
    }
}

void cPlayerSetupScreen::deletePlayer()
{
    cPrefs* prefs = cPrefs::getInstance();
    PlayerItem* selected = getSelectedItem();
    if (prefs == nullptr || selected == nullptr)
        return;
    // The index has to be found before the erase, because afterwards the entry has no place in the
    // list.
    const int h = profileIndexOf(selected);
    m_list->erase(selected);
    if (h < 0)
        return;

    // The current player's progress and trophies go to their own record
    // first: after the removal no index names them any more.
    leaveCurrentPlayer();
    // Points at the deleted player just long enough for deleteSnapshots to read their keys. With
    // players A, B and C, A current and B marked, h is 1: A is saved, B's pictures and record go,
    // and the index becomes -1.
    prefs->currentUser = h;
    deleteSnapshots();
    prefs->removeUser(h);
    // Nobody is current until the next choice loads a player, so nothing is
    // saved into whoever moved into the freed place.
    prefs->currentUser = -1;
    prefs->save();

    // The first remaining entry is marked and selectPlayer makes it current. Nothing is saved on
    // the way, since currentUser is -1.
    if (!m_list->getItems().empty())
        m_list->getItems().front()->select();
    --m_count;
    selectPlayer();
    updateButtons();
}

void cPlayerSetupScreen::openWindow(cGamePanel* window)
{
    if (cMenuLoop* menu = cMenuLoop::getInstance())
        menu->getWindowManager()->showWindow(window, true);
}

cPlayerSetupScreen* cPlayerSetupScreen::ownerOf(cComponent* control)
{
    for (cComponent* c = control; c != nullptr; c = c->getParent()) {
        // Matches the screen itself or one of its three panels at each step up. A click on
        // m_delete_yes is found one step up, at m_delete_panel.
        for (cPlayerSetupScreen* screen : liveScreens())
            if (c == screen || c == screen->m_delete_panel || c == screen->m_new_panel || c == screen->m_exist_panel)
                return screen;
    }
    return nullptr;
}

void cPlayerSetupScreen::onNameEnter(cComponent* box)
{
    cPlayerSetupScreen* self = ownerOf(box);
    // Enter in the name box takes the same path as the OK button, but only while the new-player
    // panel is enabled.
    if (self != nullptr && box == self->m_edit && self->m_new_panel->isEnabled())
        onButtonClick(self->m_new_ok);
}

void cPlayerSetupScreen::onButtonClick(cComponent* button)
{
    cPlayerSetupScreen* self = ownerOf(button);
    if (self == nullptr)
        return;
    if (button == self->m_ok) {
        self->selectPlayer();
        self->disappear(true);
    } else if (button == self->m_new) {
        self->openWindow(self->m_new_panel);
    } else if (button == self->m_delete) {
        // The question shows the name of the marked entry, the one deletePlayer will remove.
        if (PlayerItem* item = self->getSelectedItem())
            self->m_delete_name->setTextIndirect(item->getPlayer()->getName());
        self->openWindow(self->m_delete_panel);
    } else if (button == self->m_new_cancel) {
        self->m_new_panel->disappear(true);
        self->m_edit->setEditString(WString());
    } else if (button == self->m_new_ok) {
        // The panel closes before createPlayer runs, because that may open the notice about an
        // existing name.
        self->m_new_panel->disappear(true);
        self->createPlayer();
    } else if (button == self->m_exist_ok) {
        self->m_exist_panel->disappear(true);
    } else if (button == self->m_delete_yes) {
        self->m_delete_panel->disappear(true);
        self->deletePlayer();
    } else if (button == self->m_delete_no) {
        self->m_delete_panel->disappear(true);
    }
}

// -------------------------------------------------- cPlayerSetupStartScreen

cPlayerSetupStartScreen::cPlayerSetupStartScreen(cComponent* parent) : cGamePanel(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"TEXT", u"EDITBOX", u"BUTTON_OK"});
    m_text = new UI::cText(this);
    m_edit = new UI::cEditBox(this);
    m_ok = UI::iButton::Create(ini, u"BUTTON_OK", this);
    loadUIni(ini, u"COMMON");
    for (UI::cControl* control : {static_cast<UI::cControl*>(m_text), static_cast<UI::cControl*>(m_edit),
                                  static_cast<UI::cControl*>(m_ok)}) {
        pinChild(control, true);
        Shell::switchOn(control);
    }
    m_ok->setOnClick(&cPlayerSetupStartScreen::onConfirm);
    m_edit->setOnEnter(&cPlayerSetupStartScreen::onConfirm);
    hide();
    disable();
    deactivate();
}

cPlayerSetupStartScreen::~cPlayerSetupStartScreen()
{
    hide();
    disable();
    deactivate();
}

void cPlayerSetupStartScreen::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, section);
    m_text->loadUIni(ini, u"TEXT");
    m_edit->loadUIni(ini, u"EDITBOX");
    Decorations::loadFamily(ini, u"PICTURE_", Decorations::PICTURE, this, true);
}

void cPlayerSetupStartScreen::confirm()
{
    WString name = m_edit->getEditString();
    name.trimSpaces();
    cPrefs* prefs = cPrefs::getInstance();
    // Spaces alone count as an empty name. A screen that is not enabled ignores both OK and Enter,
    // so they cannot add a player then.
    if (name.empty() || prefs == nullptr || !isEnabled())
        return;
    // The trophies read before any player existed belong to nobody.
    delete cGMTrophyManager::getInstance();
    prefs->currentUser = prefs->addUser(name);
    if (cUserData* progress = cUserData::getInstance())
        progress->load();
    if (cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance())
        tasks->getCurrentTask();
    // Needs no check for an existing manager, as the old one was deleted above.
    new cGMTrophyManager(trophyParent());
    prefs->save();
    disappear(true);
}

void cPlayerSetupStartScreen::onConfirm(cComponent* control)
{
    // The text box and the button are children of the screen itself, so climbing the parents is
    // enough here and no registry is needed.
    for (cComponent* c = control; c != nullptr; c = c->getParent()) {
        if (auto* self = dynamic_cast<cPlayerSetupStartScreen*>(c)) {
            self->confirm();
            return;
        }
    }
}
