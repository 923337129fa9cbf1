#include "hud/StartPanel.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/StringUtils.h"
#include "core/Timer.h"
#include "core/WindowMessages.h"
#include "hud/Decorations.h"
#include "hud/DialogHost.h"
#include "hud/EffectMath.h"
#include "hud/Header.h"
#include "hud/LevelPanels.h"
#include "hud/ShopPanel.h"
#include "shell/GIPicture.h"
#include "shell/ProgramHost.h"
#include "hud/TaskPanel.h"
#include "progression/LevelTaskManager.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/SoundPlayer.h"
#include "shell/UserData.h"
#include "ui/IncludedPass.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "shell/Switch.h"

namespace
{
const char16_t* const TEXT_SECTIONS[] = {u"TEXT_DAY", u"TIME_NORMAL", u"TIME_EXPERT", u"REWARD_NORMAL",
                                         u"REWARD_EXPERT"};

// The control loads the default section, then the level's over it when
// there is one; in free play "position_freeplay" of either places it.
void loadLevelInfo(iUIni* info, UI::cControl* control, const WString& defaults, const WString& levelSection,
                   bool freePlay)
{
    if (info == nullptr)
        return;
    for (const WString& section : {defaults, levelSection})
        if (info->hasSection(section))
            control->loadUIni(info, section);
    if (!freePlay)
        return;
    Vector2 position = control->getPosition();
    for (const WString& section : {defaults, levelSection})
        Effects::readKey(info, section, u"position_freeplay", position);
    control->setPosition(position);
}
} // namespace

// ------------------------------------------------------------------- cDayPanel

cGMStartPanel::cDayPanel::cDayPanel(cComponent* parent) : cGamePanel(parent)
{
}

void cGMStartPanel::cDayPanel::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    // An included pass applies the section pulled in (its numbered parts
    // come from the including file only).
    cGamePanel::loadUIni(ini, cIncludedPass::isRunning(this) ? section : WString(u"DAY_PANEL"));
    Decorations::loadFamily(ini, u"DAY_PANEL_PICTURE_", Decorations::PICTURE, this, true);
    Decorations::loadFamily(ini, u"DAY_PANEL_TEXT_", Decorations::TEXT, this, false);
}

// --------------------------------------------------------------- cGMStartPanel

cGMStartPanel::cGMStartPanel(cComponent* parent) : cDialogWindow(parent)
{
    m_config = cUserData::isFreePlay() ? CONFIG_FREEPLAY : CONFIG;
    iUIni* ini = Shell::requireConfig(m_config, {u"COMMON", u"BUTTON_START"});
    m_goal_list = new cGMTaskPanel(this);
    m_day = new cDayPanel(this);
    for (int i = 0; i < TEXT_COUNT; ++i)
        m_texts[i] = new UI::cText(this);
    m_level_picture = new cGIPicture(this);
    m_level_text = new UI::cText(this);
    m_start = UI::iButton::Create(ini, u"BUTTON_START", this);
    m_start->setOnClick(&cGMStartPanel::onStartClick);
    loadUIni(ini, u"COMMON");
    pinShown({m_start, m_level_picture, m_level_text});
    for (UI::cText* text : m_texts)
        pinShown({text});
    addFramePart(m_day);
    addFramePart(m_goal_list);
    Shell::switchOff(this);
}

cGMStartPanel::~cGMStartPanel()
{
    Shell::switchOff(this);
}

void cGMStartPanel::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr || !loadDialog(ini, section))
        return;
    m_day->loadUIni(ini, u"DAY_PANEL");
    for (int i = 0; i < TEXT_COUNT; ++i)
        m_texts[i]->loadUIni(ini, TEXT_SECTIONS[i]);
    m_reward_template = m_texts[REWARD_NORMAL]->getText();
}

void cGMStartPanel::showLevelInfo()
{
    cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance();
    if (tasks == nullptr)
        return;
    const cGMLevelTask& task = tasks->getCurrentGoal();
    m_texts[TEXT_DAY]->setTextIndirect(Utils::toWString(task.level));
    m_texts[TIME_NORMAL]->setTextIndirect(Utils::formatTime(task.time));
    m_texts[TIME_EXPERT]->setTextIndirect(Utils::formatTime(task.timeExpert));
    m_texts[REWARD_NORMAL]->setTextIndirect(
        Utils::stringReplaceAll(m_reward_template, u"{1}", Utils::toWString(task.reward)));
    m_texts[REWARD_EXPERT]->setTextIndirect(
        Utils::stringReplaceAll(m_reward_template, u"{1}", Utils::toWString(task.rewardExpert)));
    iUIni* info = Shell::findConfig(INFO);
    const WString level = Utils::toWString(task.level);
    const bool freePlay = cUserData::isFreePlay();
    loadLevelInfo(info, m_level_picture, u"DEFAULT_PIC", u"PIC_" + level, freePlay);
    // A day continued from its save is no new day: its clock already shows
    // the time the player spent.
    const bool resumed = iGMProgramHost::current().isContinueGame();
    loadLevelInfo(info, m_level_text, u"DEFAULT_TEXT", resumed ? WString(u"RESUMED_TEXT") : u"TEXT_" + level,
                  freePlay);
    for (cComponent* child : getHeader()->getOwned()) {
        auto* title = dynamic_cast<UI::cText*>(child);
        if (title == nullptr)
            continue;
        if (m_title_id.empty())
            m_title_id = title->getTextID();
        const WString resumedTitle = info != nullptr ? info->get(u"RESUMED_TITLE", u"string") : WString();
        title->setTextID(resumed && !freePlay && !resumedTitle.empty() ? resumedTitle : m_title_id);
        break;
    }
}

void cGMStartPanel::onHide()
{
    // The list leaves with the panel; a leave still running when the panel
    // is gone would keep it busy, and it would never appear for the next day.
    m_goal_list->finishTransition();
    Shell::switchOff(m_goal_list);
    cDialogWindow::onHide();
}

void cGMStartPanel::process()
{
    UI::cPanel::process();
    if (isVisible())
        if (iTimer* timer = getTimer())
            timer->setPaused(true);
}

void cGMStartPanel::tellHud()
{
    const sLevelPanels& panels = sLevelPanels::current();
    if (cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance(); tasks != nullptr && panels.shop != nullptr)
        panels.shop->setLevel(tasks->getCurrentGoal().level);
    panels.updateNewMark();
}

void cGMStartPanel::appear(bool withSound)
{
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->stopAll();
    tellHud();
    // The texts go with the goal: a panel asked to appear again while it
    // stands (a jump to another day) shows the new day whole.
    showLevelInfo();
    m_goal_list->fillItems();
    cDialogWindow::appear(withSound);
}

void cGMStartPanel::onEnable()
{
    cDialogWindow::onEnable();
    bind(keyPressed(DIK_ESCAPE), &cGMStartPanel::onEscapeKey, this);
}

void cGMStartPanel::onDisable()
{
    unbind(keyPressed(DIK_ESCAPE), &cGMStartPanel::onEscapeKey, this);
    cDialogWindow::onDisable();
}

void cGMStartPanel::onEscapeKey(cComponent* panel)
{
    auto* self = static_cast<cGMStartPanel*>(panel);
    // Only the panel at rest on top asks: the question opens over it, and
    // "No" comes back to it.
    if (self->isVisible() && self->isReady() && self->isEnabled())
        iGMDialogHost::current().confirm(iGMDialogHost::QUESTION_MENU);
}

void cGMStartPanel::onStartClick(cComponent* button)
{
    auto* self = dynamic_cast<cGMStartPanel*>(button->getParent());
    if (self == nullptr || button != self->m_start)
        return;
    self->tellHud();
    self->disappear(true);
}
