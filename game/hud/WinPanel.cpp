#include "hud/WinPanel.h"

#include "core/Convert.h"
#include "core/StringUtils.h"
#include "core/UIni.h"
#include "hud/DialogHost.h"
#include "hud/EffectMath.h"
#include "progression/LevelTaskManager.h"
#include "shell/ConfigCheck.h"
#include "shell/UserData.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"

cGMWinPanel::cGMWinPanel(cComponent* parent) : cDialogWindow(parent)
{
    const bool freePlay = cUserData::isFreePlay();
    const WString config = freePlay ? CONFIG_FREEPLAY : CONFIG;
    iUIni* ini = Shell::requireConfig(config, {u"COMMON", u"BUTTON", u"BUTTON_RESTART"});
    m_button = UI::iButton::Create(ini, u"BUTTON", this);
    m_restart = UI::iButton::Create(ini, u"BUTTON_RESTART", this);
    m_day = new UI::cText(this);
    m_reward = new UI::cText(this);
    m_time = new UI::cText(this);
    m_played = new UI::cText(this);
    m_info = new UI::cText(this);
    m_expert = new UI::cPicture(this);
    m_camera = new UI::cPicture(this);
    loadUIni(ini, u"COMMON");
    pinShown({m_button, m_restart, m_day, m_reward, m_time, m_played, m_info, m_expert, m_camera});
    m_button->setOnClick(&cGMWinPanel::onButtonClick);
    m_restart->setOnClick(&cGMWinPanel::onButtonClick);
    hide();
    disable();
    deactivate();
}

cGMWinPanel::~cGMWinPanel()
{
    hide();
    disable();
    deactivate();
}

void cGMWinPanel::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr || !loadDialog(ini, section))
        return;
    m_expert->loadUIni(ini, u"PIC_EXPERT");
    m_camera->loadUIni(ini, u"PIC_CAMERA");
    m_day->loadUIni(ini, u"TEXT_DAY");
    m_day_template = m_day->getText();
    m_reward->loadUIni(ini, u"TEXT_REWARD");
    m_time->loadUIni(ini, u"TEXT_TIME");
    m_played->loadUIni(ini, u"TEXT_PLAYED");
    m_info->loadUIni(ini, u"TEXT_INFO");
}

void cGMWinPanel::appear(bool withSound)
{
    if (isVisible() || !isIdle())
        return;
    showResult();
    cDialogWindow::appear(withSound);
}

void cGMWinPanel::showResult()
{
    cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance();
    if (tasks == nullptr)
        return;
    const cGMLevelTask& task = tasks->getCurrentGoal();
    // The time taken is the day's clock, the one its limits and the expert
    // mark are measured in: a day whose clock ran after its lessons (the
    // fourth) headed with the longer time played read as over the expert
    // time beside the expert medal. A day whose lessons held the clock to
    // its end read 0:00 as if something had failed: there the headline is
    // what the player spent, and a small line says in words why the clock
    // shows nothing (its 0:00 there read as the same fault).
    const int used = static_cast<int>(task.time - task.timeLeft);
    const int played = static_cast<int>(task.played);
    const bool held = used == 0 && played > 0 && !m_played->getText().empty();
    m_time->setTextIndirect(Utils::formatTime(static_cast<float>(held ? played : used)));
    if (held)
        m_played->show();
    else
        m_played->hide();
    const bool expert = task.timeExpert - task.time + task.timeLeft > 0.0f;
    if (expert)
        m_expert->show();
    else
        m_expert->hide();
    m_reward->setTextIndirect(u"$ " + Utils::toWString(expert ? task.rewardExpert : task.reward));
    m_day->setTextIndirect(Utils::stringReplaceAll(m_day_template, u"{1}", Utils::toWString(task.level)));
    if (task.level + 1 > tasks->getLevelCount() || tasks->getComics(task.level + 1) == 0)
        m_camera->hide();
    else
        m_camera->show();
    if (iUIni* info = Shell::findConfig(INFO))
        for (const WString& section : {WString(u"DEFAULT_TEXT"), WString(u"TEXT_" + Utils::toWString(task.level))})
            if (info->hasSection(section))
                m_info->loadUIni(info, section);
}

void cGMWinPanel::onButtonClick(cComponent* button)
{
    auto* self = dynamic_cast<cGMWinPanel*>(button->getParent());
    if (self == nullptr)
        return;
    iGMDialogHost& host = iGMDialogHost::current();
    if (button == self->m_restart) {
        host.confirm(iGMDialogHost::QUESTION_REPLAY);
        return;
    }
    self->disappear(true);
    cUserData* progress = cUserData::getInstance();
    cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance();
    if (progress == nullptr || tasks == nullptr)
        return;
    // After the last level the final cutscene is due, whatever the level's
    // own column says (the level was not advanced, so that column is the
    // finished level's, which was played before it).
    int cutscene = 0;
    if (host.isLastLevel())
        cutscene = FINAL_CUTSCENE;
    else
        cutscene = static_cast<int>(tasks->getComics(cUserData::currentLevel()));
    if (cutscene == 0)
        return;
    progress->setCutscene(cutscene);
    host.leaveWithExitCode(EXIT_CUTSCENE);
}
