/*
 * Shows a fill that glides to its target, with a button, a time text and a hint for each skill.
 * refreshSkillBar() sets the target and brings buttons and times up to date; process() moves only
 * the fill, so the skills' display is as recent as the last refresh. A click and the space key
 * both end in the skill manager's activate(). One index links a skill with its button, text and
 * hint.
 */
#include "hud/RatingProgress.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/UIni.h"
#include "hud/PopupHint.h"
#include "hud/TimeFormat.h"
#include "progression/SkillManager.h"
#include "shell/ConfigCheck.h"
#include "shell/ScreenBox.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/ProgressBar.h"
#include "ui/Text.h"

#include <algorithm>

namespace
{
// The key code of the space bar.
constexpr uint8_t KEY_SPACE = 57;

// Sections are numbered from 1: index 0 with "BUTTON_" gives "BUTTON_1".
WString numbered(const char16_t* prefix, int i)
{
    return prefix + Utils::toWString(i + 1);
}
} // namespace

cGMRatingProgress::cGMRatingProgress(cComponent* parent) : cGamePanel(parent)
{
    m_bar = new UI::cProgressBar(this);
    m_panel = new UI::cPicture(this);
    for (UI::cText*& text : m_texts)
        text = new UI::cText(this);
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"PROGRESS_BAR"});
    // Needs the bar, picture and texts made above, which it loads without null tests. It also has
    // to precede the loop, which shifts each loaded text by its button: a text at (0, 30) with its
    // button at (100, 10) ends at (100, 40).
    loadUIni(ini, u"COMMON");
    for (int i = 0; i < SKILL_COUNT; ++i) {
        const WString section = numbered(u"BUTTON_", i);
        m_buttons[i] = UI::iButton::Create(ini, section, this);
        m_buttons[i]->setOnClick(&cGMRatingProgress::onSkillClick);
        pinChild(m_buttons[i], true);
        m_buttons[i]->show();
        m_buttons[i]->enable();
        m_buttons[i]->activate();
        // A time text sits relative to its button.
        m_texts[i]->setPosition(m_texts[i]->getPosition() + m_buttons[i]->getPosition());
        m_hints[i] = new cPopupHint(this);
        m_hints[i]->loadUIni(ini, numbered(u"HINT_", i));
        pinChild(m_hints[i], true);
    }
    for (UI::cControl* child : {static_cast<UI::cControl*>(m_bar), static_cast<UI::cControl*>(m_panel)}) {
        pinChild(child, true);
        child->show();
        child->enable();
        child->activate();
    }
    // The times start hidden; updateSkills() shows those that have something to count.
    for (UI::cText* text : m_texts) {
        pinChild(text, true);
        text->hide();
        text->activate();
    }
}

cGMRatingProgress::~cGMRatingProgress()
{
    hide();
    // Called while this class's onDisable() still applies, so that the space key is unbound before
    // the panel is gone.
    disable();
    deactivate();
}

void cGMRatingProgress::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, section);
    m_bar->loadUIni(ini, u"PROGRESS_BAR");
    Utils::fromWString(m_speed, ini->get(u"PROGRESS_BAR", u"speed"));
    m_panel->loadUIni(ini, u"PANEL_PROGRESS");
    for (int i = 0; i < SKILL_COUNT; ++i)
        m_texts[i]->loadUIni(ini, numbered(u"TEXT_", i));
}

void cGMRatingProgress::process()
{
    // Done before the children are processed, so that they run with this frame's fill.
    updateFill();
    UI::cPanel::process();
}

void cGMRatingProgress::addCoveredBoxes(std::vector<Box>& boxes)
{
    addBox(boxes, getScreenBounds());
    // A running skill's time stands under its button, below the outline:
    // what keeps clear of the bar keeps clear of it while it shows.
    if (!isVisible())
        return;
    // A visible text adds one box per letter, a hidden one adds none.
    for (UI::cText* text : m_texts)
        if (text->isVisible())
            for (unsigned long i = 0; i < text->getLetterCount(); ++i)
                addBox(boxes, Shell::screenBox(text->getLetter(i)));
}

void cGMRatingProgress::updateFill()
{
    // The speed is fill per second of menu time. At speed 0.5 a tick of 0.1 s moves 0.05; from
    // 0.48 towards 0.5 the clamp stops at 0.5, where a full step would overshoot and swing back
    // and forth.
    const float step = getTickTimeMenu() * m_speed;
    if (m_shown < m_target)
        m_shown = std::min(m_shown + step, m_target);
    else if (m_shown > m_target)
        m_shown = std::max(m_shown - step, m_target);
    m_bar->fill(m_shown);
}

void cGMRatingProgress::updateSkills()
{
    // Without a skill manager every button is turned off and every time hidden.
    const cSkillManager* skills = cSkillManager::getInstance();
    for (int i = 0; i < SKILL_COUNT; ++i) {
        if (skills != nullptr && skills->isReady(i)) {
            m_buttons[i]->enable();
            m_buttons[i]->activate();
        } else {
            m_buttons[i]->disable();
            m_buttons[i]->deactivate();
        }
        const float remaining = skills != nullptr ? skills->skillTime[i] : 0.0f;
        // Just an exact 0 hides the text. Other times are cut to whole seconds, 12.9 to 12, and a
        // negative one shows as 0.
        if (remaining == 0.0f) {
            m_texts[i]->hide();
        } else {
            // Whole seconds within what an int holds (no number reads as the
            // most): a time from outside must not overflow the conversion.
            constexpr float MOST = 2147483520.0f; // the largest float below 2^31
            const int seconds = remaining < MOST ? static_cast<int>(std::max(remaining, 0.0f)) : static_cast<int>(MOST);
            m_texts[i]->setTextIndirect(Utils::formatTime(seconds, true));
            m_texts[i]->show();
        }
    }
}

void cGMRatingProgress::refreshSkillBar(float fill)
{
    // The fill only gets its goal here and moves in process(), while the skills change at once.
    m_target = fill;
    updateSkills();
}

Vector2 cGMRatingProgress::getBarPoint(float fill)
{
    // Gives the place for the fill asked about, not the one now shown; adding the panel's position
    // moves it from the panel's space to that of its parent.
    return m_bar->getEndPos(fill) + getPosition();
}

void cGMRatingProgress::onSkillClick(cComponent* button)
{
    // The handler is static and gets only the button: its parent is the bar, and comparing
    // pointers finds the skill's index.
    auto* bar = dynamic_cast<cGMRatingProgress*>(button->getParent());
    cSkillManager* skills = cSkillManager::getInstance();
    if (bar == nullptr || skills == nullptr)
        return;
    for (int i = 0; i < SKILL_COUNT; ++i)
        if (bar->m_buttons[i] == button)
            skills->activate(i);
}

void cGMRatingProgress::onSpaceKey()
{
    cSkillManager* skills = cSkillManager::getInstance();
    // The button's state dates from the last refresh, so the manager is also asked whether the
    // skill is ready now.
    if (skills == nullptr || !m_buttons[0]->isActive() || !m_buttons[0]->isEnabled() || !skills->isReady(0))
        return;
    // The same start as a click on the first skill's button.
    skills->activate(0);
}

void cGMRatingProgress::spaceKey(cComponent* user)
{
    if (auto* bar = dynamic_cast<cGMRatingProgress*>(user))
        bar->onSpaceKey();
}

void cGMRatingProgress::onEnable()
{
    cGamePanel::onEnable();
    // Bound only while the panel is enabled; onDisable() passes the same key, function and user to
    // remove this binding.
    bind(keyPressed(KEY_SPACE), &cGMRatingProgress::spaceKey, this);
}

void cGMRatingProgress::onDisable()
{
    unbind(keyPressed(KEY_SPACE), &cGMRatingProgress::spaceKey, this);
    cGamePanel::onDisable();
}
