/*
 * Builds the level's status bar from its config and keeps it in step with the game. Each frame
 * process reads the balance, the current goal, the interaction mode and the tutorial's locks anew
 * and sets the texts, bars and buttons from them; a click asks the HUD host, the shop or the
 * terrain for a change, and the bar follows. The expert mark runs through states of its own until
 * resetForLevel starts it over. Window callbacks disable the bar when a window opens, then enable
 * it and settle the interaction mode on closing.
 */
#include "hud/StatusPanel.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/StringUtils.h"
#include "core/Timer.h"
#include "hud/ConfigFamilies.h"
#include "hud/HudHost.h"
#include "hud/LevelPanels.h"
#include "hud/NewMark.h"
#include "hud/RatingProgress.h"
#include "hud/ShopPanel.h"
#include "hud/ZoomButton.h"
#include "progression/LevelTaskManager.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialPointers.h"
#include "core/UIni.h"
#include "shell/AlignedPanel.h"
#include "shell/ConfigCheck.h"
#include "shell/CurveController.h"
#include "shell/Cursor.h"
#include "shell/ProgramHost.h"
#include "shell/ScreenBox.h"
#include "shell/UserData.h"
#include "shell/WindowManager.h"
#include "ui/Button.h"
#include "ui/CheckButton.h"
#include "ui/Picture.h"
#include "ui/ProgressBar.h"
#include "ui/Text.h"
#include "world/ObjectHost.h"
#include "world/Terrain.h"

#include <cmath>

namespace
{
// Null without a task manager; the callers then count with zeros. The pointer is fetched anew for
// each use rather than kept.
const cGMLevelTask* currentTask()
{
    const cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance();
    return tasks != nullptr ? &tasks->getCurrentGoal() : nullptr;
}

void completeStep(eTutorialStep step)
{
    if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance())
        tutorial->completeStep(step);
}

bool tutorialRuns()
{
    const cGMTutorialManager* tutorial = cGMTutorialManager::getInstance();
    return tutorial != nullptr && tutorial->isActive();
}

bool viewLocked()
{
    const cGMTutorialManager* tutorial = cGMTutorialManager::getInstance();
    return tutorial != nullptr && tutorial->isViewLocked();
}

// updateLocks calls this every frame, so enable() is held back for a control that is already
// enabled; disable() is passed on each time.
void setEnabled(UI::cControl* control, bool enabled)
{
    if (enabled && !control->isEnabled())
        control->enable();
    else if (!enabled)
        control->disable();
}

void showAll(UI::cControl* control)
{
    control->show();
    control->enable();
    control->activate();
}

// Closes an open shop without its sound.
void closeShop()
{
    cSHShopPanel* shop = sLevelPanels::current().shop;
    if (shop != nullptr && shop->isVisible())
        shop->disappear(false);
}
} // namespace

// The children must exist before loadUIni, which loads into them and sets their click handlers.
// The curve controller needs the expert mark, and resetForLevel needs the loaded timer bar and
// offset, so both come after. Without a window manager no window callbacks are set.
cGMStatusPanel::cGMStatusPanel(cComponent* parent) : cGamePanel(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"BUTTON_MENU", u"BUTTON_SHOP", u"BUTTON_ZOOM"});
    m_new_mark = new cSHNewMark(this);
    m_sell = new UI::cCheckButton(this);
    m_move = new UI::cCheckButton(this);
    m_shop = UI::iButton::Create(ini, u"BUTTON_SHOP", this);
    m_menu = UI::iButton::Create(ini, u"BUTTON_MENU", this);
    m_zoom = new cZoomButton(this);
    m_zoom->loadUIni(ini, u"BUTTON_ZOOM");
    m_timer_bar = new UI::cProgressBar(this);
    m_task_bar = new UI::cProgressBar(this);
    m_task_text = new UI::cText(this);
    m_back = new UI::cPicture(this);
    m_clock = new UI::cPicture(this);
    m_paused_text = new UI::cText(this);
    m_paused_back = new UI::cPicture(this);
    m_expert_mark = new UI::cPicture(this);
    m_rating = new cGMRatingProgress(this);
    m_cash_text = new UI::cText(this);
    m_day_text = new UI::cText(this);
    loadUIni(ini, u"COMMON");
    m_expert_controller = new cCurveController(m_expert_mark, nullptr, true, false, WString(), false);

    for (UI::cControl* control : {static_cast<UI::cControl*>(m_new_mark), static_cast<UI::cControl*>(m_expert_mark),
                                  static_cast<UI::cControl*>(m_task_text), static_cast<UI::cControl*>(m_timer_bar),
                                  static_cast<UI::cControl*>(m_task_bar), static_cast<UI::cControl*>(m_paused_text),
                                  static_cast<UI::cControl*>(m_paused_back)})
        pinChild(control, true);
    for (UI::cControl* control : {static_cast<UI::cControl*>(m_expert_mark), static_cast<UI::cControl*>(m_task_text),
                                  static_cast<UI::cControl*>(m_task_bar)})
        showAll(control);
    m_new_mark->activate();
    m_new_mark->hide();
    m_rating->show();
    m_rating->enable();
    m_rating->activate();
    updateCash();
    resetForLevel();
    if (cWindowManager* windows = sLevelPanels::current().windows) {
        windows->addOpenCallback(&cGMStatusPanel::onWindowOpened, this);
        windows->addCloseCallback(&cGMStatusPanel::onWindowsClosed, this);
    }
    show();
    enable();
    activate();
}

// The callbacks are removed with the same function and user pointer they were added with; one left
// behind would be called with a deleted panel.
cGMStatusPanel::~cGMStatusPanel()
{
    hide();
    disable();
    deactivate();
    if (cWindowManager* windows = sLevelPanels::current().windows) {
        windows->removeOpenCallback(&cGMStatusPanel::onWindowOpened, this);
        windows->removeCloseCallback(&cGMStatusPanel::onWindowsClosed, this);
    }
}

// The section argument is ignored; the panel and its children read fixed sections.
void cGMStatusPanel::loadUIni(iUIni* ini, const WString&)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, u"COMMON");
    m_shop->loadUIni(ini, u"BUTTON_SHOP");
    m_menu->loadUIni(ini, u"BUTTON_MENU");
    m_move->loadUIni(ini, u"BUTTON_MOVE");
    m_sell->loadUIni(ini, u"BUTTON_SELL");
    m_move->setChecked(false);
    m_sell->setChecked(false);
    m_task_text->loadUIni(ini, u"TEXT_TASK_PROGRESS");
    // Kept because updateTaskProgress overwrites the text: each new value is put into this copy in
    // place of "{1}".
    m_task_template = m_task_text->getText();
    m_timer_bar->loadUIni(ini, u"TIMER_PROGRESS_BAR");
    m_task_bar->loadUIni(ini, u"TASK_PROGRESS_BAR");
    m_new_mark->loadUIni(ini, u"NEW_MARK");
    m_expert_mark->loadUIni(ini, u"EXPERT_MARK");
    m_expert_curve = ini->get(u"EXPERT_MARK", u"curve");
    m_warning_folder = ini->get(u"EXPERT_MARK", u"warning_folder");
    m_hiding_folder = ini->get(u"EXPERT_MARK", u"hiding_folder");
    Utils::fromWString(m_expert_offset, ini->get(u"EXPERT_MARK", u"offset"));
    m_paused_text->loadUIni(ini, u"TEXT_PAUSED");
    m_paused_back->loadUIni(ini, u"PAUSED_BACK");
    m_paused_back->enable();
    m_paused_back->activate();
    showPaused(false);
    m_back->loadUIni(ini, u"BACK");
    m_clock->loadUIni(ini, u"CLOCK");
    m_cash_text->loadUIni(ini, u"TEXT_CASH");
    m_cash_template = m_cash_text->getText();
    m_day_text->loadUIni(ini, u"TEXT_DAY");

    HudConfig::forEachNumbered(ini, u"PICTURE_",
                               [&](const WString& section) { HudConfig::addPinned<UI::cPicture>(this, ini, section); });
    HudConfig::forEachNumbered(ini, u"TEXT_",
                               [&](const WString& section) { HudConfig::addPinned<UI::cText>(this, ini, section); });
    // Side pictures stand on their own anchors, not pinned to the bar.
    HudConfig::forEachNumbered(ini, u"SIDE_PIC_", [&](const WString& section) {
        auto* side = new cAlignedPanel(this);
        side->loadUIni(ini, section);
        showAll(side);
    });
    if (ini->hasSection(u"TASKS_PANEL")) {
        auto* tasks = new cAlignedPanel(this);
        tasks->loadUIni(ini, u"TASKS_PANEL");
        auto* text = new UI::cText(tasks);
        text->loadUIni(ini, u"TASKS_TEXT");
        tasks->pinChild(text, true);
        showAll(text);
        showAll(tasks);
    }

    m_menu->setOnClick(&cGMStatusPanel::onMenuClick);
    m_shop->setOnClick(&cGMStatusPanel::onButtonClick);
    m_move->setOnClick(&cGMStatusPanel::onButtonClick);
    m_sell->setOnClick(&cGMStatusPanel::onSellClick);
    m_zoom->setOnClick(&cGMStatusPanel::onZoomClick);
    for (UI::cControl* control :
         {static_cast<UI::cControl*>(m_menu), static_cast<UI::cControl*>(m_sell), static_cast<UI::cControl*>(m_zoom),
          static_cast<UI::cControl*>(m_shop), static_cast<UI::cControl*>(m_move), static_cast<UI::cControl*>(m_cash_text),
          static_cast<UI::cControl*>(m_day_text), static_cast<UI::cControl*>(m_back),
          static_cast<UI::cControl*>(m_clock)}) {
        pinChild(control, true);
        showAll(control);
    }
    showAll(m_timer_bar);
    // The free play changes must follow the showAll calls above, which would bring the clock and
    // the timer bar back. An empty picture_freeplay leaves the picture from BACK.
    if (cUserData::isFreePlay()) {
        const WString freeplay = ini->get(u"BACK", u"picture_freeplay");
        if (!freeplay.empty())
            m_back->setTextureName(freeplay, 0);
        m_clock->hide();
        m_timer_bar->hide();
    }
}

void cGMStatusPanel::resetForLevel()
{
    m_day_text->setTextIndirect(Utils::toWString(cUserData::currentLevel()));
    // A curve still running is finished before the alpha and scale are set back to 1. The
    // controller is made late in the constructor, hence the check.
    if (m_expert_controller != nullptr)
        m_expert_controller->finish();
    showAll(m_expert_mark);
    m_expert_mark->setAlpha(1.0f);
    m_expert_mark->setScale(1.0f);
    m_expert_state = EXPERT_SHOWN;
    placeExpertMark();
    const cGMLevelTask* task = currentTask();
    // A level continued late may already be past the expert time: with time 200, timeExpert 120
    // and timeLeft 60, 1 - 60 / 200 = 0.7 is above 120 / 200 = 0.6, so the mark goes straight to
    // hidden, without the warning.
    if (task != nullptr && task->time > 0.0f && 1.0f - task->timeLeft / task->time > expertFill()) {
        m_expert_mark->hide();
        m_expert_state = EXPERT_HIDDEN;
    }
}

// The expert limit as a fraction of the timer bar, for instance 120 / 200 = 0.6. It is 0 without a
// goal or a time limit, which also avoids a division by zero.
float cGMStatusPanel::expertFill() const
{
    const cGMLevelTask* task = currentTask();
    return task != nullptr && task->time > 0.0f ? task->timeExpert / task->time : 0.0f;
}

void cGMStatusPanel::placeExpertMark()
{
    // The mark and the bar are both pinned to this panel, so the bar's point is used as it is;
    // getTaskBarPoint adds the panel's position to its result.
    m_expert_mark->setPosition(m_timer_bar->getEndPos(expertFill()) + m_expert_offset);
}

void cGMStatusPanel::process()
{
    cGamePanel::process();
    updateCash();
    updateTaskProgress();
    updateExpertMark();
    updateModes();
    updateLocks();
}

// Runs every frame, so the text is built again only when the balance differs from the one last
// shown.
void cGMStatusPanel::updateCash()
{
    const int money = cUserData::currentBalance();
    if (money == m_last_money)
        return;
    m_cash_text->setTextIndirect(Utils::stringReplaceAll(m_cash_template, u"{1}", Utils::toWString(money)));
    m_last_money = money;
}

void cGMStatusPanel::updateTaskProgress()
{
    const cGMLevelTask* task = currentTask();
    const float progress = task != nullptr ? task->getProgress() : 0.0f;
    // Rounded down, so a progress of 0.996 shows 99, and 100 appears only once progress reaches 1.
    m_task_text->setTextIndirect(
        Utils::stringReplaceAll(m_task_template, u"{1}", Utils::toWString(std::floor(progress * 100.0f))));
    // The bar fills with the time spent: time 200 and timeLeft 150 give 1 - 0.75 = 0.25.
    const float elapsed = task != nullptr && task->time > 0.0f ? 1.0f - task->timeLeft / task->time : 0.0f;
    m_timer_bar->fill(elapsed);
    m_task_bar->fill(progress);
}

// Goes from SHOWN through WARNING and HIDING to HIDDEN, at most one step a frame and never back;
// resetForLevel is what returns it to SHOWN.
void cGMStatusPanel::updateExpertMark()
{
    const cGMLevelTask* task = currentTask();
    const float t = task != nullptr ? task->time : 0.0f;
    const float e = task != nullptr ? task->timeExpert : 0.0f;
    const float l = task != nullptr ? task->timeLeft : 0.0f;
    switch (m_expert_state) {
    case EXPERT_SHOWN:
        // The time spent is t - l, so this asks whether less than 10 is left of the expert time.
        // With t = 200 and e = 120, l = 90 gives 0 and waits, while l = 89 gives -1 and starts the
        // warning.
        if (task != nullptr && e - t + l - 10.0f < 0.0f) {
            m_expert_controller->loadCurves(m_expert_curve, m_warning_folder);
            m_expert_state = EXPERT_WARNING;
        }
        break;
    case EXPERT_WARNING:
        // The warning curve has been played to its end; the same controller then takes the hiding
        // curve.
        if (m_expert_controller->getEndTime() <= m_expert_controller->getTime()) {
            m_expert_controller->loadCurves(m_expert_curve, m_hiding_folder);
            m_expert_state = EXPERT_HIDING;
        }
        break;
    case EXPERT_HIDING:
        if (m_expert_controller->isFinished()) {
            m_expert_mark->hide();
            m_expert_state = EXPERT_HIDDEN;
        }
        break;
    case EXPERT_HIDDEN:
        break;
    }
    placeExpertMark();
}

void cGMStatusPanel::updateModes()
{
    const int32_t mode = iGMObjectHost::current().getInteractionMode();
    bool paused = false;
    if (mode == iGMObjectHost::MODE_MOVE || mode == iGMObjectHost::MODE_SELL) {
        // The check marks follow the mode in force, not the click: if the host did not take the
        // mode up, the button is unchecked again on the next frame.
        m_move->setChecked(mode == iGMObjectHost::MODE_MOVE);
        m_sell->setChecked(mode == iGMObjectHost::MODE_SELL);
        paused = true;
    } else {
        const iTimer* timer = getTimer();
        m_move->setChecked(false);
        m_sell->setChecked(false);
        // Outside move and sell mode the label needs the normal mode and a timer that is paused
        // while the level is being played.
        paused = mode == iGMObjectHost::MODE_NORMAL && timer != nullptr && timer->isPaused() &&
                 iGMObjectHost::current().isPlaying();
    }
    // A window over the level (the pause panel with its own "Pause" ribbon,
    // a question) says why the day stands still: the label would peek out
    // above its ribbon.
    // So does a lesson's hint, which holds the clock while it stands and
    // would cover the label all but its top.
    const cWindowManager* windows = sLevelPanels::current().windows;
    if (cUserData::isFreePlay() || (windows != nullptr && !windows->isEmpty()) || cGMTutorialHint::isShowing())
        paused = false;
    showPaused(paused);
}

void cGMStatusPanel::showPaused(bool shown)
{
    for (UI::cControl* control : {static_cast<UI::cControl*>(m_paused_text), static_cast<UI::cControl*>(m_paused_back)})
        if (shown)
            control->show();
        else
            control->hide();
}

// Asked every frame, so a lock set or lifted by a lesson takes effect at the next process. Without
// a tutorial manager nothing is locked.
void cGMStatusPanel::updateLocks()
{
    const cGMTutorialManager* tutorial = cGMTutorialManager::getInstance();
    setEnabled(m_move, tutorial == nullptr || !tutorial->isMoveModeLocked());
    setEnabled(m_sell, tutorial == nullptr || !tutorial->isSellModeLocked());
    setEnabled(m_shop, tutorial == nullptr || !tutorial->isShopButtonLocked());
    setEnabled(m_zoom, !viewLocked());
}

bool cGMStatusPanel::isPointInside(const Vector2& point)
{
    // The rating is asked on its own, so a point on it counts as the panel's even where the base
    // test says no.
    return m_rating->isPointInside(point) || cGamePanel::isPointInside(point);
}

void cGMStatusPanel::addCoveredBoxes(std::vector<Box>& boxes)
{
    addBox(boxes, getScreenBounds());
    if (m_paused_back->isVisible())
        addBox(boxes, Shell::screenBox(m_paused_back));
}

void cGMStatusPanel::showNewMark(bool show)
{
    if (show)
        m_new_mark->show();
    else
        m_new_mark->hide();
}

Vector2 cGMStatusPanel::getRatingFillPoint()
{
    return m_rating->getBarPoint(m_rating->getBar()->getProgress());
}

Vector2 cGMStatusPanel::getTaskBarPoint(float fill)
{
    return m_task_bar->getEndPos(fill) + getPosition();
}

Vector2 cGMStatusPanel::getGoalBarPoint(bool atFill)
{
    // False gives the point at fill 0, true the end of the bar's present fill.
    return getTaskBarPoint(atFill ? m_task_bar->getProgress() : 0.0f);
}

void cGMStatusPanel::onMenuClick(cComponent*)
{
    iGMHudHost::current().toggleEscPanel();
}

void cGMStatusPanel::onButtonClick(cComponent* button)
{
    auto* panel = dynamic_cast<cGMStatusPanel*>(button->getParent());
    if (panel == nullptr)
        return;
    iGMHudHost& host = iGMHudHost::current();
    if (button == panel->m_shop) {
        // Set before the shop is looked at, so the click asks for normal mode even when the shop
        // is missing or not ready.
        host.setInteractionMode(iGMObjectHost::MODE_NORMAL);
        cSHShopPanel* shop = sLevelPanels::current().shop;
        if (shop == nullptr || !shop->isReady())
            return;
        if (shop->isVisible()) {
            shop->disappear(false);
        } else {
            // The click does not check which lesson is running, so it reports each of the steps
            // that ask for an open shop; closing the shop reports none.
            completeStep(STEP_L2_OPEN_SHOP);
            completeStep(STEP_L4_OPEN_SHOP_1);
            completeStep(STEP_L4_OPEN_SHOP_2);
            shop->appear(false);
        }
    } else if (button == panel->m_move) {
        // The shop is closed before move mode begins, just as the shop branch sets the normal mode
        // before it opens the shop.
        closeShop();
        host.setInteractionMode(iGMObjectHost::MODE_MOVE);
        completeStep(STEP_L3_TURN_ON_MOVE_MODE);
    }
}

void cGMStatusPanel::onSellClick(cComponent*)
{
    closeShop();
    iGMHudHost::current().setInteractionMode(iGMObjectHost::MODE_SELL);
}

// Steps on and wraps: with 3 zoom steps the index goes 0, 1, 2, 0. The tutorial step is reported
// even when there is no terrain.
void cGMStatusPanel::onZoomClick(cComponent*)
{
    if (cGMTerrain* terrain = cGMTerrain::getInstance()) {
        const size_t steps = terrain->getZoomSteps().size();
        uint32_t index = terrain->getZoomIndex() + 1;
        if (index >= steps)
            index = 0;
        terrain->setZoomIndex(index);
    }
    completeStep(STEP_C_ZOOM);
}

void cGMStatusPanel::onInputEvent(eControl control, int32_t value, cComponent*)
{
    if (control != CONTROL_MOUSE_WHEEL || value == 0 || viewLocked() || !iGMObjectHost::current().isPlaying())
        return;
    completeStep(STEP_C_ZOOM);
    cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain == nullptr)
        return;
    // A negative value takes the next zoom step, a positive one the step before; the way back
    // stops at index 0 and does not wrap as the button does.
    if (value < 0)
        terrain->nextZoom();
    else if (terrain->getZoomIndex() > 0)
        terrain->setZoomIndex(terrain->getZoomIndex() - 1);
}

// The wheel is bound only while the panel is enabled, so an opened window, which disables it, also
// stops the zoom.
void cGMStatusPanel::onEnable()
{
    cGamePanel::onEnable();
    bind(&cGMStatusPanel::onInputEvent, this);
}

void cGMStatusPanel::onDisable()
{
    unbind(&cGMStatusPanel::onInputEvent, this);
    cGamePanel::onDisable();
}

void cGMStatusPanel::onWindowOpened(void* user)
{
    auto* panel = static_cast<cGMStatusPanel*>(user);
    if (cCursor* cursor = iGMProgramHost::current().getCursor(); cursor != nullptr && cursor->getKind() != cCursor::NORMAL) {
        // The state is read first and put back, so that it outlasts the change of kind.
        const int state = cursor->getState();
        cursor->setKind(cCursor::NORMAL);
        cursor->setState(state);
    }
    if (panel != nullptr)
        panel->disable();
}

void cGMStatusPanel::onWindowsClosed(void* user)
{
    auto* panel = static_cast<cGMStatusPanel*>(user);
    if (panel != nullptr)
        panel->enable();
    iGMHudHost& host = iGMHudHost::current();
    const int32_t mode = iGMObjectHost::current().getInteractionMode();
    // Move and sell mode end with the window. While the tutorial is active the same mode is set
    // again; going through MODE_NORMAL starts it afresh, after onWindowOpened gave the cursor its
    // normal kind.
    if (mode == iGMObjectHost::MODE_MOVE) {
        host.setInteractionMode(iGMObjectHost::MODE_NORMAL);
        if (tutorialRuns())
            host.setInteractionMode(iGMObjectHost::MODE_MOVE);
    } else if (mode == iGMObjectHost::MODE_SELL) {
        host.setInteractionMode(iGMObjectHost::MODE_NORMAL);
        if (tutorialRuns())
            host.setInteractionMode(iGMObjectHost::MODE_SELL);
    }
}
