#pragma once

#include "hud/DialogWindow.h"

namespace UI
{
class iButton;
class cPicture;
class cText;
} // namespace UI

// The dialog of a completed level: the day, the time taken on the day's
// clock (when the lessons held the clock all day, the time played and a
// line that says the clock stood still), the reward (the
// expert medal when the expert limit was met), a camera when a cutscene
// follows, and a text chosen for the level. Its button goes on (through
// the cutscene that is due, the final one after the last level) or, without
// a cutscene, only closes and lets the level machine go on; the replay
// button asks first.
//
// "Config/Game/Interface/gi_panel_complete.ini" ("..._freeplay.ini" in free
// play): "BUTTON", "BUTTON_RESTART", "COMMON", "HEADER", "FADE",
// "PIC_EXPERT", "PIC_CAMERA", the dialog decorations, "TEXT_DAY" ("string":
// the day template with "{1}"), "TEXT_REWARD", "TEXT_TIME", "TEXT_PLAYED"
// ("string": the line under a time played while the clock stood),
// "TEXT_INFO";
// "Config/Game/Interface/end_info.ini": "DEFAULT_TEXT" and "TEXT_<level>".
class cGMWinPanel : public cDialogWindow
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/gi_panel_complete.ini";
    static constexpr const char16_t* CONFIG_FREEPLAY = u"Config/Game/Interface/gi_panel_complete_freeplay.ini";
    static constexpr const char16_t* INFO = u"Config/Game/Interface/end_info.ini";
    // The cutscene after the last level.
    static constexpr int FINAL_CUTSCENE = 5;
    // The level loop's exit code that plays the cutscene due.
    static constexpr int EXIT_CUTSCENE = 3;

    // Built hidden, disabled and inactive.
    explicit cGMWinPanel(cComponent* parent);
    ~cGMWinPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // Fills in the result of the current goal, then appears.
    void appear(bool withSound) override;
    void showResult();

    static void onButtonClick(cComponent* button);

    UI::iButton* getButton() const { return m_button; }
    UI::iButton* getRestartButton() const { return m_restart; }
    UI::cPicture* getExpertPicture() const { return m_expert; }
    UI::cPicture* getCameraPicture() const { return m_camera; }
    UI::cText* getDayText() const { return m_day; }
    UI::cText* getRewardText() const { return m_reward; }
    UI::cText* getTimeText() const { return m_time; }
    UI::cText* getPlayedText() const { return m_played; }
    UI::cText* getInfoText() const { return m_info; }

private:
    UI::iButton* m_button = nullptr;
    UI::iButton* m_restart = nullptr;
    UI::cText* m_day = nullptr;
    UI::cText* m_reward = nullptr;
    UI::cText* m_time = nullptr;
    UI::cText* m_played = nullptr;
    UI::cText* m_info = nullptr;
    UI::cPicture* m_expert = nullptr;
    UI::cPicture* m_camera = nullptr;
    WString m_day_template;
};
