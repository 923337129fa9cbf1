#pragma once

#include "hud/DialogWindow.h"

class cGIPicture;
class cGMTaskPanel;

namespace UI
{
class iButton;
class cText;
} // namespace UI

// The dialog that opens when a level begins: the day, the time limits and
// rewards of a normal and an expert finish, the goal list, a picture and a
// text chosen for the level, and decorations; the game stays paused while
// it is shown, and its start button closes it (then the level machine lets
// play begin). Escape asks whether to go back to the menu: the pause panel,
// the way out of a level, opens only once the day has begun.
//
// "Config/Game/Interface/gi_panel_start.ini" ("gi_panel_start_freeplay.ini"
// in free play, chosen when built): "BUTTON_START", "COMMON", "HEADER" and
// "FADE", "DAY_PANEL" (with "DAY_PANEL_PICTURE_<n>", "DAY_PANEL_TEXT_<n>"),
// "TEXT_DAY", "TIME_NORMAL", "TIME_EXPERT", "REWARD_NORMAL" ("string": the
// reward template with "{1}"), "REWARD_EXPERT" and the dialog decorations.
// "Config/Game/Interface/start_info.ini", read whenever it is shown:
// "DEFAULT_PIC" and "DEFAULT_TEXT", over them "PIC_<level>" and
// "TEXT_<level>"; in free play "position_freeplay" of those sections places
// the picture and the text. A day continued from its save says so:
// "RESUMED_TITLE" ("string": the title, not in free play) and
// "RESUMED_TEXT" over the level's text.
class cGMStartPanel : public cDialogWindow
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/gi_panel_start.ini";
    static constexpr const char16_t* CONFIG_FREEPLAY = u"Config/Game/Interface/gi_panel_start_freeplay.ini";
    static constexpr const char16_t* INFO = u"Config/Game/Interface/start_info.ini";

    // The day badge: "DAY_PANEL" and its numbered pictures (at a random
    // phase) and texts, whatever section it is given.
    class cDayPanel : public cGamePanel
    {
    public:
        explicit cDayPanel(cComponent* parent);
        void loadUIni(iUIni* ini, const WString& section) override;
    };

    // Built hidden, disabled and inactive.
    explicit cGMStartPanel(cComponent* parent);
    ~cGMStartPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // Keeps the game timer paused while shown.
    void process() override;
    // Stops the sounds, gives the shop the level, sets the new-products
    // mark, fills the texts and the goal list from the current goal and
    // appears.
    void appear(bool withSound) override;

    // The texts, the level picture and the level text from the current goal.
    void showLevelInfo();

    UI::iButton* getStartButton() const { return m_start; }
    cGMTaskPanel* getGoalList() const { return m_goal_list; }
    UI::cText* getText(int index) const { return m_texts[index]; }
    cGIPicture* getLevelPicture() const { return m_level_picture; }
    UI::cText* getLevelText() const { return m_level_text; }
    cDayPanel* getDayPanel() const { return m_day; }
    const WString& getConfig() const { return m_config; }

    enum eText
    {
        TEXT_DAY = 0,
        TIME_NORMAL,
        TIME_EXPERT,
        REWARD_NORMAL,
        REWARD_EXPERT,
        TEXT_COUNT,
    };

protected:
    void onHide() override;
    void onEnable() override;
    void onDisable() override;

private:
    static void onStartClick(cComponent* button);
    static void onEscapeKey(cComponent* panel);
    void tellHud();

    WString m_config;
    // The header's title as its file names it, before a resumed day's
    // title stood in for it.
    WString m_title_id;
    UI::iButton* m_start = nullptr;
    cGMTaskPanel* m_goal_list = nullptr;
    cDayPanel* m_day = nullptr;
    UI::cText* m_texts[TEXT_COUNT] = {};
    cGIPicture* m_level_picture = nullptr;
    UI::cText* m_level_text = nullptr;
    WString m_reward_template;
};
