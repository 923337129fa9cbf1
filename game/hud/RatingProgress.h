#pragma once

#include "progression/SkillManager.h"
#include "shell/GamePanel.h"
#include "shell/ScreenCover.h"

class cPopupHint;

namespace UI
{
class cPicture;
class cProgressBar;
class cText;
class iButton;
} // namespace UI

// The skill bar of the status panel: the player's skill points as a bar
// that eases towards its target fill, and the four skills as buttons, each
// with the remaining time of its run and a popup hint. The skill manager
// drives it through iSkillHost, which it implements; a click on a ready
// skill, or Space for the first one, starts it. "Config/Game/Interface/
// gi_rating_progress.ini": COMMON (the panel), PROGRESS_BAR (with "speed",
// fill units per second, 0.5), PANEL_PROGRESS, TEXT_1..4 (placed relative to
// their buttons), BUTTON_1..4, HINT_1..4.
class cGMRatingProgress : public cGamePanel, public cScreenCover, public iSkillHost
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/gi_rating_progress.ini";
    static constexpr int SKILL_COUNT = 4;

    explicit cGMRatingProgress(cComponent* parent);
    ~cGMRatingProgress() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    // Its outline: the bar with the skills' buttons.
    void addCoveredBoxes(std::vector<Box>& boxes) override;

    // The fill the bar moves to (points / capacity, 0..1).
    void setTargetFill(float fill) { m_target = fill; }
    float getTargetFill() const { return m_target; }
    float getShownFill() const { return m_shown; }
    // Buttons enabled for the ready skills; the texts show the remaining
    // time of the running ones.
    void updateSkills();

    // iSkillHost: the bar moves to the skill manager's fill and its buttons
    // follow the skills; where the fill of 0..1 ends on the screen.
    void refreshSkillBar(float fill) override;
    Vector2 getBarPoint(float fill) override;

    UI::cProgressBar* getBar() const { return m_bar; }
    UI::iButton* getButton(int skill) const { return m_buttons[skill]; }
    UI::cText* getText(int skill) const { return m_texts[skill]; }
    cPopupHint* getHint(int skill) const { return m_hints[skill]; }
    float getSpeed() const { return m_speed; }

    // Space: the first skill starts when its button can be clicked.
    void onSpaceKey();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void updateFill();
    static void onSkillClick(cComponent* button);
    static void spaceKey(cComponent* user);

    UI::cPicture* m_panel = nullptr;
    UI::cProgressBar* m_bar = nullptr;
    UI::iButton* m_buttons[SKILL_COUNT] = {};
    UI::cText* m_texts[SKILL_COUNT] = {};
    cPopupHint* m_hints[SKILL_COUNT] = {};
    float m_target = 0.0f;
    float m_shown = 0.0f;
    float m_speed = 0.5f;
};
