#pragma once

#include "hud/DialogWindow.h"

#include <list>

namespace UI
{
class iButton;
class cPicture;
class cText;
} // namespace UI

// The trophies earned during a level, shown one after another before the
// win or fail panel: each trophy's picture, name and description; "next"
// shows the next one (after the last it closes and the level machine shows
// the end panel), and the trophy room can be visited. With cheats on, the
// arrow keys browse every trophy.
//
// "Config/Game/Interface/gi_panel_trophy.ini": "BUTTON", "BUTTON_ROOM",
// "COMMON", "HEADER", "FADE", "TROPHY_PICTURE" (also "<trophy>_scale"),
// "TEXT_NAME", "TEXT_DESCRIPTION" and the dialog decorations; the pictures
// are "<trophy>_earned" of "Config/Game/trophies.ini", section "PICTURES"
// (lower-case trophy names).
class cGMTrophyPanel : public cDialogWindow
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/gi_panel_trophy.ini";
    static constexpr const char16_t* TROPHY_CONFIG = u"Config/Game/trophies.ini";

    // Built hidden, disabled and inactive.
    explicit cGMTrophyPanel(cComponent* parent);
    ~cGMTrophyPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // Shows the first trophy, then appears.
    void appear(bool withSound) override;

    // The level's new trophies become the list (unless a cheat filled it).
    void takeNewTrophies();
    size_t getTrophyCount() const { return m_trophies.size(); }
    const std::list<int>& getTrophies() const { return m_trophies; }
    // The next trophy of the list; with none left the panel closes and the
    // level machine goes on to the end panel.
    void showTrophy();
    // The cheat key: the trophy at the browse index joins the list.
    void showDebugTrophy();
    void debugNextTrophy();
    void debugPreviousTrophy();

    static void onButtonClick(cComponent* button);

    UI::iButton* getButton() const { return m_button; }
    UI::iButton* getRoomButton() const { return m_room_button; }
    UI::cPicture* getTrophyPicture() const { return m_picture; }
    UI::cText* getNameText() const { return m_name; }
    UI::cText* getDescriptionText() const { return m_description; }
    cGamePanel* getTrophyRoom() const { return m_room; }
    static int getBrowseIndex() { return ms_browse_index; }

protected:
    void onHide() override;
    void onEnable() override;
    void onDisable() override;

private:
    static void onNextKey(cComponent* panel);
    static void onPreviousKey(cComponent* panel);

    UI::iButton* m_button = nullptr;
    UI::iButton* m_room_button = nullptr;
    UI::cPicture* m_picture = nullptr;
    UI::cText* m_name = nullptr;
    UI::cText* m_description = nullptr;
    iUIni* m_ini = nullptr;
    std::list<int> m_trophies;
    bool m_preset = false;
    bool m_keys_bound = false;
    cGamePanel* m_room = nullptr;

    static int ms_browse_index;
};
