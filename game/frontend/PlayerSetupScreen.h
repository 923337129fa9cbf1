#pragma once

#include "hud/DialogWindow.h"
#include "ui/ListBox.h"
#include "ui/Panel.h"

namespace UI
{
class iButton;
class cEditBox;
class cPicture;
class cText;
} // namespace UI

// The players of this installation: a list to choose the current player
// from, new players (a name; one that exists already is refused with a
// notice) and deleting a player after a question, together with the
// level-end snapshot pictures kept for them. Choosing a player saves the
// progress of the one before and loads the new one's progress, level
// results and trophies. Deleting a player never touches another player's
// progress, and deletes only snapshot files whose names are plain (letters,
// digits, "_" and "-"), in the user folder's "snap" and "small" folders.
//
// "Config/Menu/screen_player_setup.ini": "COMMON" (the window;
// "users_limit", 5: the most players there can be), "LISTBOX",
// "PANEL_PLAYER" with "TEXT_PLAYER" and "PIC_SELECT_PLAYER" (one list
// entry), "BUTTON_OK", "BUTTON_NEW", "BUTTON_DELETE", "HEADER", "FADE",
// "PANEL_DELETE" ("BUTTON_DELETE_YES", "BUTTON_DELETE_NO",
// "TEXT_DELETE_TOP", "TEXT_DELETE_NAME", "TEXT_DELETE_BOTTOM"),
// "PANEL_NEW" ("EDITBOX_NEW", "BUTTON_NEW_OK", "BUTTON_NEW_CANCEL",
// "TEXT_NEW"), "PANEL_EXIST" ("BUTTON_EXIST_OK", "TEXT_EXIST") and the
// decorations.
class cPlayerSetupScreen : public cDialogWindow
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Menu/screen_player_setup.ini";

    // One entry of the list: a player's name and the mark of the chosen one.
    class Player : public UI::cPanel
    {
    public:
        Player(const WString& name, cComponent* list);
        ~Player() override;
        void loadUIni(iUIni* ini, const WString& section) override;

        const WString& getName() const { return m_name; }
        UI::cText* getText() const { return m_text; }
        UI::cPicture* getSelection() const { return m_selection; }

    private:
        WString m_name;
        UI::cText* m_text = nullptr;
        UI::cPicture* m_selection = nullptr;
    };

    class PlayerItem : public UI::cListBox::cItem
    {
    public:
        explicit PlayerItem(Player* player) : cItem(player, true), m_player(player) {}
        void select() override;
        void deselect() override;
        bool isSelected() override { return m_selected; }
        Player* getPlayer() const { return m_player; }

    private:
        Player* m_player;
        bool m_selected = false;
    };

    // Built hidden, disabled and inactive; its question panels are
    // children of the parent (the menu loop).
    explicit cPlayerSetupScreen(cComponent* parent);
    ~cPlayerSetupScreen() override;

    void loadUIni(iUIni* ini, const WString& section) override;

    void rebuildList();
    // Makes the chosen list entry the current player.
    void selectPlayer();
    // A player named by the new panel's edit box.
    void createPlayer();
    // Deletes the chosen player and their snapshots.
    void deletePlayer();
    void updateButtons();

    // Whether a snapshot name from a profile may become a file name.
    static bool isSafeSnapshotName(const WString& name);

    static void onButtonClick(cComponent* button);

    UI::cListBox* getList() const { return m_list; }
    int getPlayerCount() const { return m_count; }
    int getUsersLimit() const { return m_users_limit; }
    PlayerItem* getSelectedItem() const;
    UI::iButton* getOkButton() const { return m_ok; }
    UI::iButton* getNewButton() const { return m_new; }
    UI::iButton* getDeleteButton() const { return m_delete; }
    cGamePanel* getDeletePanel() const { return m_delete_panel; }
    cGamePanel* getNewPanel() const { return m_new_panel; }
    cGamePanel* getExistPanel() const { return m_exist_panel; }
    UI::cEditBox* getNameEdit() const { return m_edit; }
    UI::iButton* getDeleteYes() const { return m_delete_yes; }
    UI::iButton* getDeleteNo() const { return m_delete_no; }
    UI::iButton* getNewOk() const { return m_new_ok; }
    UI::iButton* getNewCancel() const { return m_new_cancel; }
    UI::iButton* getExistOk() const { return m_exist_ok; }
    UI::cText* getDeleteName() const { return m_delete_name; }

protected:
    void onShow() override;

private:
    // The screen a control (its own or one of its question panels') is of.
    static cPlayerSetupScreen* ownerOf(cComponent* control);
    static void onNameEnter(cComponent* box);
    void openWindow(cGamePanel* window);
    // The profile's index of the player a list entry shows; -1 when the
    // entry is not in the list or the profile no longer matches it.
    int profileIndexOf(const PlayerItem* item) const;
    // Saves the current player's progress and trophies (before another
    // player becomes current).
    void leaveCurrentPlayer();
    // Loads the current player's progress, level results and trophies.
    void enterCurrentPlayer();
    void deleteSnapshots();

    UI::cListBox* m_list = nullptr;
    UI::iButton* m_ok = nullptr;
    UI::iButton* m_new = nullptr;
    UI::iButton* m_delete = nullptr;
    cGamePanel* m_delete_panel = nullptr;
    UI::iButton* m_delete_yes = nullptr;
    UI::iButton* m_delete_no = nullptr;
    UI::cText* m_delete_top = nullptr;
    UI::cText* m_delete_name = nullptr;
    UI::cText* m_delete_bottom = nullptr;
    cGamePanel* m_new_panel = nullptr;
    UI::cEditBox* m_edit = nullptr;
    UI::iButton* m_new_ok = nullptr;
    UI::iButton* m_new_cancel = nullptr;
    UI::cText* m_new_text = nullptr;
    cGamePanel* m_exist_panel = nullptr;
    UI::iButton* m_exist_ok = nullptr;
    UI::cText* m_exist_text = nullptr;
    int m_count = 0;
    int m_users_limit = 5;
    // Loading shows the screen before its parts exist.
    bool m_built = false;
};

// The first start: no player exists yet, so the first one types a name
// (OK or Enter; an empty name does nothing).
//
// "Config/Menu/screen_player_setup_start.ini": "COMMON", "TEXT", "EDITBOX",
// "BUTTON_OK" and the decorations "PICTURE_1", ...
class cPlayerSetupStartScreen : public cGamePanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Menu/screen_player_setup_start.ini";

    explicit cPlayerSetupStartScreen(cComponent* parent);
    ~cPlayerSetupStartScreen() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // Creates the player named in the edit box and closes.
    void confirm();

    UI::cEditBox* getNameEdit() const { return m_edit; }
    UI::iButton* getOkButton() const { return m_ok; }

private:
    static void onConfirm(cComponent* control);

    UI::cText* m_text = nullptr;
    UI::cEditBox* m_edit = nullptr;
    UI::iButton* m_ok = nullptr;
};
