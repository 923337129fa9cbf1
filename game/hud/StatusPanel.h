#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/GamePanel.h"
#include "shell/ScreenCover.h"

#include <cstdint>

class cCurveController;
class cGMRatingProgress;
class cSHNewMark;
class cZoomButton;

namespace UI
{
class cCheckButton;
class cPicture;
class cProgressBar;
class cText;
class iButton;
} // namespace UI

// The HUD bar of a level: the money, the day (level) number, the day's
// timer bar with the expert mark, the goal's progress bar and percentage,
// the skill bar, and the buttons of the shop (with its "new" tag), the
// pause menu, the zoom, the move mode and the sell mode. It is disabled
// while a modal window is open. "Config/Game/Interface/gi_panel_status.ini"
// (COMMON; BUTTON_MENU, BUTTON_SHOP, BUTTON_ZOOM, BUTTON_MOVE, BUTTON_SELL;
// TEXT_TASK_PROGRESS and TEXT_CASH, whose texts are templates with "{1}";
// TIMER_PROGRESS_BAR, TASK_PROGRESS_BAR; NEW_MARK; EXPERT_MARK with "curve",
// "warning_folder", "hiding_folder", "offset"; TEXT_PAUSED; BACK with
// "picture_freeplay"; CLOCK; TEXT_DAY; the families PICTURE_n, TEXT_n,
// SIDE_PIC_n; TASKS_PANEL with TASKS_TEXT).
class cGMStatusPanel : public cGamePanel, public cScreenCover
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/gi_panel_status.ini";

    enum eExpertMarkState : int32_t
    {
        EXPERT_SHOWN = 0,
        EXPERT_WARNING = 1,
        EXPERT_HIDING = 2,
        EXPERT_HIDDEN = 3,
    };

    explicit cGMStatusPanel(cComponent* parent);
    ~cGMStatusPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    bool isPointInside(const Vector2& point) override;
    // The bar, and the "Paused" tag under it while it shows.
    void addCoveredBoxes(std::vector<Box>& boxes) override;

    // A level's start panel opens: the day number and the expert mark.
    void resetForLevel();
    void updateCash();
    void updateTaskProgress();
    void updateExpertMark();
    // The shop's "new" tag.
    void showNewMark(bool show);

    // Where the skill effect flies: the skill bar's current fill end.
    Vector2 getRatingFillPoint();
    // The goal bar's end for a fill, in the panel's parent's space.
    Vector2 getTaskBarPoint(float fill);
    // The goal bar's end at the empty start, or at its current fill (where
    // the goal-part effects fly).
    Vector2 getGoalBarPoint(bool atFill);

    UI::iButton* getMenuButton() const { return m_menu; }
    UI::iButton* getShopButton() const { return m_shop; }
    UI::cCheckButton* getMoveButton() const { return m_move; }
    UI::cCheckButton* getSellButton() const { return m_sell; }
    cZoomButton* getZoomButton() const { return m_zoom; }
    UI::cProgressBar* getTimerBar() const { return m_timer_bar; }
    UI::cProgressBar* getTaskBar() const { return m_task_bar; }
    UI::cText* getTaskText() const { return m_task_text; }
    UI::cText* getPausedText() const { return m_paused_text; }
    UI::cPicture* getPausedBack() const { return m_paused_back; }
    UI::cText* getCashText() const { return m_cash_text; }
    UI::cText* getDayText() const { return m_day_text; }
    UI::cPicture* getBack() const { return m_back; }
    UI::cPicture* getClock() const { return m_clock; }
    UI::cPicture* getExpertMark() const { return m_expert_mark; }
    eExpertMarkState getExpertState() const { return m_expert_state; }
    cSHNewMark* getNewMark() const { return m_new_mark; }
    cGMRatingProgress* getRating() const { return m_rating; }

    static void onMenuClick(cComponent* button);
    static void onButtonClick(cComponent* button);
    static void onSellClick(cComponent* button);
    static void onZoomClick(cComponent* button);
    static void onInputEvent(eControl control, int32_t value, cComponent* user);
    static void onWindowOpened(void* panel);
    static void onWindowsClosed(void* panel);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void updateModes();
    // The "Paused" label with the tag it stands on.
    void showPaused(bool shown);
    void updateLocks();
    // The expert mark at the timer bar's point of the expert limit.
    void placeExpertMark();
    float expertFill() const;

    UI::iButton* m_menu = nullptr;
    UI::iButton* m_shop = nullptr;
    UI::cCheckButton* m_move = nullptr;
    UI::cCheckButton* m_sell = nullptr;
    cZoomButton* m_zoom = nullptr;
    UI::cProgressBar* m_timer_bar = nullptr;
    UI::cProgressBar* m_task_bar = nullptr;
    UI::cText* m_task_text = nullptr;
    UI::cText* m_paused_text = nullptr;
    UI::cPicture* m_paused_back = nullptr;
    UI::cText* m_cash_text = nullptr;
    UI::cText* m_day_text = nullptr;
    UI::cPicture* m_back = nullptr;
    UI::cPicture* m_clock = nullptr;
    UI::cPicture* m_expert_mark = nullptr;
    cSHNewMark* m_new_mark = nullptr;
    cGMRatingProgress* m_rating = nullptr;
    WString m_task_template;
    WString m_cash_template;
    int m_last_money = -1;
    WString m_expert_curve;
    WString m_warning_folder;
    WString m_hiding_folder;
    Vector2 m_expert_offset{0.0f, 0.0f};
    eExpertMarkState m_expert_state = EXPERT_SHOWN;
    cCurveController* m_expert_controller = nullptr;
};
