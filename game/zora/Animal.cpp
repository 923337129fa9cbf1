/*
 * Runs one farm animal: it collects eaten and drunk portions until they make a product, then shows
 * a badge and waits to be collected. Each frame process() advances the current task; when a task
 * ends, onTaskFinished() books its result and settles the state, and createTask() turns the
 * pending flags and the state into the next task. Calls such as enterStall(), startProducing() and
 * takeProduct() therefore set the state or flag first and end the running task afterwards. The
 * bubbles over the animal follow the state, and placeBubbles() moves them off other figures.
 * loadUIni() has to supply the parameters before the random times and counts mean anything.
 */
#include "zora/Animal.h"

#include "world/LessonHost.h"
#include "core/Math.h"
#include "world/ProgressHost.h"
#include "world/TutorialStep.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/ConfigCheck.h"
#include "shell/CurveController.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "shell/ScreenBox.h"
#include "ui/Picture.h"
#include "zora/AnimalPlaces.h"
#include "zora/AnimalTasks.h"
#include "world/AnimationSet.h"
#include "workers/Character.h"
#include "workers/TaskMove.h"
#include "workers/TaskWait.h"
#include "world/ObjectHost.h"
#include "world/ObjectManager.h"
#include "shell/ObjectTypes.h"
#include "world/Overlay.h"
#include "world/Progress.h"
#include "world/NeedBubble.h"
#include "world/Terrain.h"
#include "world/UpgradeManager.h"
#include "zora/FarmHost.h"
#include "zora/FarmIni.h"
#include "shell/Switch.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace
{
// The animation entries: section and direction mode, by index (the phase,
// plus 5 while bare).
const struct
{
    // The mode decides which loader reads the section: the two run entries have eight directions,
    // the others four.
    const char16_t* section;
    int32_t mode;
} ANIMS[iGMAnimal::ANIMATION_COUNT] = {
    {u"STAND", cAnimationSet::MODE_FOUR_WAY},           {u"RUN", cAnimationSet::MODE_EIGHT_WAY},
    {u"EAT", cAnimationSet::MODE_FOUR_WAY},             {u"SLEEP", cAnimationSet::MODE_FOUR_WAY},
    {u"PRODUCTION", cAnimationSet::MODE_FOUR_WAY},      {u"BARE_STAND", cAnimationSet::MODE_FOUR_WAY},
    {u"BARE_RUN", cAnimationSet::MODE_EIGHT_WAY},       {u"BARE_EAT", cAnimationSet::MODE_FOUR_WAY},
    {u"BARE_SLEEP", cAnimationSet::MODE_FOUR_WAY},      {u"BARE_PRODUCTION", cAnimationSet::MODE_FOUR_WAY},
};

// Unlike the effect and icon sections, these two are read from the animal's own file without going
// through sectionSource().
const char16_t* const PARAMS = u"PARAMS";
const char16_t* const COMMON = u"COMMON";

// The file that holds the section: the animal's own, else the common one
// when it has the section, else the animal's (which then reads defaults).
iUIni* sectionSource(iUIni* ini, const char16_t* section)
{
    if (ini->hasSection(section))
        return ini;
    // The common file may itself be missing; the animal's own file is then returned, so callers
    // need no null check of their own.
    iUIni* common = Shell::findConfig(iGMAnimal::COMMON_FILE);
    return common != nullptr && common->hasSection(section) ? common : ini;
}

// A whole-number pair (two numbers, one separator); fractions are cut off.
Vector2 countPair(iUIni* ini, const WString& key, const Vector2& fallback)
{
    // A range such as 2.7 to 4.9 becomes 2 to 4, so that a random count is drawn between whole
    // bounds.
    const Vector2 pair = FarmIni::getPair(ini, PARAMS, key, fallback);
    return Vector2(std::trunc(pair.x), std::trunc(pair.y));
}
} // namespace

iGMAnimal::iGMAnimal(cComponent* parent) : iGMActor(parent)
{
    // The parent may be something other than a panel; the cast then yields null and that is what
    // gets passed on.
    pinToTerrain(dynamic_cast<UI::cPanel*>(parent));
    m_body = new cPictureHL(this);
    setMainPicture(m_body);
    m_shadow = new UI::cPicture(this);
    m_icon_drink = new UI::cPicture(this);
    m_icon_eat = new UI::cPicture(this);
    m_icon_ready = new UI::cPicture(this);
    m_icon_sleep = new UI::cPicture(this);
    m_progress = new cGMProgress(this);
    // The animation set works on the body picture, so the body must exist first and must outlive
    // the set; the destructor keeps the reverse order.
    m_animations = std::make_unique<cAnimationSet>(m_body);
    for (UI::cControl* child : std::initializer_list<UI::cControl*>{m_body, m_shadow, m_icon_drink, m_icon_eat,
                                                                    m_icon_ready, m_icon_sleep, m_progress})
        pinChild(child, true);
    m_body->show();
    m_shadow->show();
    for (UI::cPicture* icon : {m_icon_drink, m_icon_eat, m_icon_ready, m_icon_sleep})
        icon->hide();
    // The badge needs a maximum before any configuration is read; loadUIni() and applyUpgrade()
    // set it again whenever the needed portions change.
    m_progress->setMaxValue(static_cast<float>(m_portion_for_product));
    Shell::switchOn(this);
}

iGMAnimal::~iGMAnimal()
{
    // Pairs with the switchOn() that ends the constructor. It comes first, before any part of the
    // animal is taken apart.
    Shell::switchOff(this);
    // The task gives back what it holds (a stall place, a hen-house place)
    // while the animal is whole; nothing reacts to its end.
    dropTask();
    // The manager keeps a bare pointer to each listener, so a registered animal has to take itself
    // off the list. The instance is asked for again because it can already be gone by now.
    if (m_listening)
        if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance())
            upgrades->removeListener(UPGRADE_ANIMAL, this);
    unpinFromTerrain();
    // The controller is a child of the ready icon and goes with it.
    m_ready_controller = nullptr;
    // Goes before the pictures because it was built on the body picture, which is deleted just
    // below.
    m_animations.reset();
    for (UI::cControl* child : std::initializer_list<UI::cControl*>{m_progress, m_icon_sleep, m_icon_ready,
                                                                    m_icon_eat, m_icon_drink, m_shadow, m_body})
        delete child;
    m_body = nullptr;
    m_shadow = nullptr;
    m_icon_drink = m_icon_eat = m_icon_ready = m_icon_sleep = nullptr;
    m_progress = nullptr;
    // The base class was given the body in the constructor and must not keep the pointer to the
    // deleted picture.
    setMainPicture(nullptr);
}

// ------------------------------------------------------------ configuration

void iGMAnimal::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    // Without a file nothing changes: the animal keeps its defaults, does not register for the
    // upgrade and gets no ready controller.
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, COMMON);
    m_body_offset = FarmIni::getPair(ini, COMMON, u"offset_body", m_body_offset);
    m_bare_body_offset = FarmIni::getPair(ini, COMMON, u"offset_body_bare", m_bare_body_offset);
    m_shadow_offset = FarmIni::getPair(ini, COMMON, u"offset_shadow", m_shadow_offset);
    // Every animal can bring its own effect or icon sections; those it leaves out come from the
    // common file, section by section and not key by key.
    iUIni* effect = sectionSource(ini, u"EFFECT_READY");
    m_ready_curve = FarmIni::getText(effect, u"EFFECT_READY", u"curve");
    m_ready_folder = FarmIni::getText(effect, u"EFFECT_READY", u"folder");
    m_ready_period = FarmIni::getFloat(effect, u"EFFECT_READY", u"period", m_ready_period);
    // A full period is set here, but setState(STATE_READY) and showReadyIcon() zero it, so the
    // first hop starts without delay.
    m_ready_effect_left = m_ready_period;

    m_body->loadUIni(ini, u"DEFAULT");
    m_shadow->loadUIni(sectionSource(ini, u"SHADOW"), u"SHADOW");
    m_body->setPosition(m_body_offset);
    m_shadow->setPosition(m_shadow_offset);
    m_body->setDeep(BODY_DEPTH);
    m_shadow->setDeep(SHADOW_DEPTH);
    m_icon_drink->loadUIni(sectionSource(ini, u"ICON_DRINK"), u"ICON_DRINK");
    m_icon_eat->loadUIni(sectionSource(ini, u"ICON_EAT"), u"ICON_EAT");
    m_icon_ready->loadUIni(sectionSource(ini, u"ICON_READY"), u"ICON_READY");
    m_icon_sleep->loadUIni(sectionSource(ini, u"ICON_SLEEP"), u"ICON_SLEEP");
    m_icon_ready->hide();
    // Remembered as the resting places that placeBubbles() returns to each frame. The order ready,
    // eat, drink, sleep must match the array of bubbles there, since both are walked with one
    // index.
    m_bubble_homes = {m_icon_ready->getPosition(), m_icon_eat->getPosition(), m_icon_drink->getPosition(),
                      m_icon_sleep->getPosition()};

    // Entry i takes section i of ANIMS, the same numbering updateAnimation() uses to pick an
    // entry. Reordering the table would show the wrong animation.
    for (uint32_t i = 0; i < ANIMATION_COUNT; ++i) {
        cAnimationSet::sEntry& entry = m_animations->entryAt(i);
        entry.mode = ANIMS[i].mode;
        if (ANIMS[i].mode == cAnimationSet::MODE_EIGHT_WAY)
            cAnimationSet::loadEightWay(entry, ini, ANIMS[i].section);
        else
            cAnimationSet::loadFourWay(entry, ini, ANIMS[i].section);
    }

    // Has to come before the thirst, the needed portions and setState() below, which all draw on
    // the parameters read here.
    loadParams(ini);
    m_thirst = getRandomWantToDrinkTime();

    m_animations->setBaseOffset(m_body_offset);
    // Kept equal to what the animation set was given, so that updateAnimation() touches the set
    // only when the animal changes between bare and covered.
    m_applied_offset = m_body_offset;
    m_progress->setEndOffset(FarmIni::getPair(ini, COMMON, u"progress_offset", Vector2(0.0f, 0.0f)));
    m_portion_for_product = m_params.portionForProduct;
    m_progress->setState(getProductItem());
    m_progress->setMaxValue(static_cast<float>(m_portion_for_product));
    // Portions already eaten survive the load, so the badge is brought up to them under the new
    // maximum.
    m_progress->setValue(static_cast<float>(m_eaten));

    // Registers once, however often the configuration is read. It has to follow the assignment of
    // the plain portion count: if the upgrade is already bought, addListener() applies it inside
    // the call, and a later assignment would undo it.
    if (!m_listening)
        if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance()) {
            m_listening = true;
            upgrades->addListener(this, UPGRADE_ANIMAL);
        }

    // Also draws the number of strolls, which is why it waits for the parameters.
    setState(STATE_IDLE);

    // Created on the first load and reused by later ones. The member is a plain pointer; the ready
    // icon owns the controller.
    if (m_ready_controller == nullptr)
        m_ready_controller = new cCurveController(m_icon_ready, nullptr, true, false, u"animal_ready", false);
}

// Each read passes the present value as the fallback, so a key missing from the file leaves the
// default or the earlier value in place.
void iGMAnimal::loadParams(iUIni* ini)
{
    sParams& p = m_params;
    p.speed = FarmIni::getFloat(ini, PARAMS, u"speed", p.speed);
    p.kickSpeedMult = FarmIni::getFloat(ini, PARAMS, u"kick_speed_mult", p.kickSpeedMult);
    p.timeEat = FarmIni::getPair(ini, PARAMS, u"time_eat", p.timeEat);
    p.timeNightWork = FarmIni::getPair(ini, PARAMS, u"time_night_work", p.timeNightWork);
    p.timeDrink = FarmIni::getPair(ini, PARAMS, u"time_drink", p.timeDrink);
    p.timeWantToDrink = FarmIni::getPair(ini, PARAMS, u"time_want_to_drink", p.timeWantToDrink);
    p.timeStandInPoint = FarmIni::getPair(ini, PARAMS, u"time_stand_in_point", p.timeStandInPoint);
    p.timeWakeUp = FarmIni::getPair(ini, PARAMS, u"time_wake_up", p.timeWakeUp);
    p.strollPoints = countPair(ini, u"stroll_points", p.strollPoints);
    p.strollRadius = FarmIni::getPair(ini, PARAMS, u"stroll_radius", p.strollRadius);
    p.readyKickRadius = FarmIni::getPair(ini, PARAMS, u"ready_kick_radius", p.readyKickRadius);
    p.seekRadius = FarmIni::getFloat(ini, PARAMS, u"seek_radius", p.seekRadius);
    p.safeRadius = FarmIni::getFloat(ini, PARAMS, u"animal_safe_radius", p.safeRadius);
    p.portionEat = FarmIni::getInt(ini, PARAMS, u"portion_eat", p.portionEat);
    p.portionDrink = FarmIni::getInt(ini, PARAMS, u"portion_drink", p.portionDrink);
    p.portionForProduct = FarmIni::getInt(ini, PARAMS, u"portion_for_product", p.portionForProduct);
    p.portionForProductUpg = FarmIni::getInt(ini, PARAMS, u"portion_for_product_upg", p.portionForProductUpg);
    // A product needs at least one portion: with 0 an animal would be ready
    // without eating and the progress badge would divide by nothing.
    p.portionForProduct = std::max(p.portionForProduct, 1);
    // The upgraded count needs the same floor, because applyUpgrade() makes it both the badge's
    // maximum and the threshold of isReady().
    p.portionForProductUpg = std::max(p.portionForProductUpg, 1);
}

// Changes the need and not what was eaten. If the need drops from 5 to 3, an animal with 3
// portions satisfies isReady() at once, but takes the ready state only when its current task ends.
void iGMAnimal::applyUpgrade(int32_t kind)
{
    if (kind != UPGRADE_ANIMAL)
        return;
    m_portion_for_product = m_params.portionForProductUpg;
    m_progress->setMaxValue(static_cast<float>(m_portion_for_product));
    m_upgraded = true;
}

// ------------------------------------------------------------ the frame

bool iGMAnimal::isNight()
{
    // A level without an overlay counts as day.
    const cGMOverlay* overlay = cGMOverlay::getInstance();
    return overlay != nullptr && overlay->isNight();
}

// Gets a stuck animal moving again. onTaskFinished() counts tasks that ended with nothing; if a
// period collects WATCHDOG_REJECTIONS of them, the task is ended and the actors are pushed to free
// cells.
void iGMAnimal::watchdog(float dt)
{
    m_watchdog -= dt;
    if (m_watchdog > 0.0f)
        return;
    m_watchdog = WATCHDOG_PERIOD;
    if (m_rejections >= WATCHDOG_REJECTIONS) {
        GameLog::write(LOG_NOTICE, u"animal rejection...");
        finishTask();
        if (cGMObjectManager* objects = cGMObjectManager::getInstance())
            objects->pushActorsToFreeCells();
    }
    // Cleared after finishTask(), since ending the task can count one more rejection. A period
    // with too few also starts over, so only a dense run of failures triggers the push.
    m_rejections = 0;
}

void iGMAnimal::process()
{
    const float dt = getTickTimeGame();
    watchdog(dt);
    iGMTerrainObject::process();
    // Outside normal mode tasks, thirst and the ready effect stand still, while the animation and
    // the bubbles below go on.
    if (iGMObjectHost::current().isNormalMode()) {
        updateTask();
        // Thirst runs down only in the idle state; an animal that sleeps, is held, is ready or is
        // already asking gets no thirstier.
        if (m_state == STATE_IDLE)
            m_thirst -= dt;
        updateReadyEffect(dt);
        const iGMTask* task = getTask();
        if (task != nullptr && task->getType() == TASK_TYPE_NIGHT_WORK && !isNight()) {
            // Morning ends the night work. Idle is set before the finish because onTaskFinished()
            // may move a fed animal on to ready; set afterwards, idle would overwrite that.
            setState(STATE_IDLE);
            finishTask();
        }
    }
    updateAnimation(dt);
    placeBubbles();
}

void iGMAnimal::placeBubbles()
{
    // Each bubble back at home, the ready badge's hop kept (its curve moves
    // it from the controller's base).
    Vector2 hop(0.0f, 0.0f);
    // The base still holds last frame's sidestep, so the difference leaves the curve's own offset.
    // With home 10, sidestep 4 and a hop of 2 the icon stands at 16 and the base at 14, giving 2.
    // Measured from home it would give 6, and the sidestep would pile up frame by frame.
    if (m_ready_controller != nullptr)
        hop = m_icon_ready->getPosition() - m_ready_controller->getBase().position;
    const std::array<UI::cPicture*, 4> bubbles{m_icon_ready, m_icon_eat, m_icon_drink, m_icon_sleep};
    const cGMObjectManager* field = cGMObjectManager::getInstance();
    const UI::cPicture* need = getNeedBubble();
    const Vector2 scale = getAbsoluteScale();
    for (size_t i = 0; i < bubbles.size(); ++i) {
        UI::cPicture* bubble = bubbles[i];
        // Starts from home every frame, so a sidestep lasts only while something is in the way.
        // The box below is measured after this move.
        bubble->setPosition(m_bubble_homes[i] + (i == 0 ? hop : Vector2(0.0f, 0.0f)));
        Vector2 step(0.0f, 0.0f);
        std::array<float, 4> box = Shell::screenBox(bubble);
        // The scale is a divisor further down, so it must be above zero; hidden bubbles and empty
        // boxes are left at home.
        const bool placeable = bubble->isVisible() && scale.x > 0.0f && box[2] > box[0];
        // Only the bubble getNeedBubble() reports steps aside for plants. The sleep icon is never
        // that one, though it still gives way to figures below.
        if (placeable && bubble == need && field != nullptr && !Shell::outOfSight(box)) {
            // Off a thirsty plant's bubble it covers.
            std::vector<std::array<float, 4>> plants;
            bool covers = false;
            for (iGMTerrainObject* plant : field->getPlants()) {
                const auto* asking = dynamic_cast<const iGMNeedBubble*>(plant);
                UI::cPicture* other = asking != nullptr && plant->isVisible() ? asking->getNeedBubble() : nullptr;
                if (other == nullptr)
                    continue;
                // The bubbles of all visible asking plants are collected, not just the covered
                // ones, so that clearStep() knows the neighbours too.
                plants.push_back(Shell::screenBox(other));
                covers = covers || Shell::overlaps(plants.back(), box);
            }
            if (covers) {
                step = Shell::clearStep(box, scale, {}, plants);
                // Steps are in the animal's own units and boxes in screen units, hence the scale.
                // The box is moved along so that the figure test sees the new place.
                box = {box[0] + step.x * scale.x, box[1] + step.y * scale.y, box[2] + step.x * scale.x,
                       box[3] + step.y * scale.y};
            }
        }
        if (placeable) {
            // Off each figure across, to the side the bubble's middle already
            // leans to; a second farmer met there pushes it on the same way.
            for (const std::array<float, 4>& figure : cGMCharacter::figureBoxes()) {
                if (!Shell::overlaps(box, figure))
                    continue;
                // Twice the middles are compared, which avoids halving. A bubble from 10 to 30
                // against a figure from 20 to 40 gives 40 against 60, so it goes left by 20 - 30 =
                // -10 and ends at 0 to 20, just touching. At scale 0.5 that is a step of -20.
                const bool right = box[0] + box[2] >= figure[0] + figure[2];
                const float shift = right ? figure[2] - box[0] : figure[0] - box[2];
                box[0] += shift;
                box[2] += shift;
                step.x += shift / scale.x;
            }
        }
        bubble->setPosition(bubble->getPosition() + step);
        // The curve has to hop around the shifted place; with the old base the controller would
        // pull the badge back over what it just avoided.
        if (i == 0 && m_ready_controller != nullptr)
            m_ready_controller->setBasePosition(m_bubble_homes[0] + step);
    }
}

void iGMAnimal::updateReadyEffect(float dt)
{
    // The countdown rests while the badge is hidden.
    if (!m_icon_ready->isVisible())
        return;
    m_ready_effect_left -= dt;
    if (m_ready_effect_left > 0.0f)
        return;
    // Restarted even when no curve is configured; the animal then simply shows a still badge.
    m_ready_effect_left = m_ready_period;
    if (!m_ready_curve.empty() && m_ready_controller != nullptr)
        m_ready_controller->loadCurves(m_ready_curve, m_ready_folder);
}

void iGMAnimal::updateAnimation(float dt)
{
    const iGMTask* task = getTask();
    // Between tasks there is no phase to ask for, so the animal stands.
    int32_t phase = task != nullptr ? task->getPhase() : PHASE_STAND;
    // Phases of other actors (a worker's walk) show the standing entry.
    if (phase < PHASE_STAND || phase >= BARE_OFFSET)
        phase = PHASE_STAND;
    const bool bare = isBare();
    // Running is entry 1 and bare running 1 + 5 = 6. The range check above keeps the index inside
    // the table.
    const uint32_t index = static_cast<uint32_t>(phase + (bare ? BARE_OFFSET : 0));
    const Vector2& offset = bare ? m_bare_body_offset : m_body_offset;
    if (offset.x != m_applied_offset.x || offset.y != m_applied_offset.y) {
        m_applied_offset = offset;
        m_animations->setBaseOffset(offset);
    }
    // The flag forces the first choice, when the stored index could happen to equal the wanted
    // one. After that the set is told only about changes, not every frame.
    if (!m_animation_chosen || index != m_animation_index) {
        m_animation_chosen = true;
        m_animation_index = index;
        m_animations->setAnimationIndex(index);
    }
    float step = getSpeedFactor() * dt;
    // A kicked animal covers ground faster by the same factor in getMoveSpeed(), so its run
    // animation is sped up to match.
    if ((index == PHASE_RUN || index == PHASE_RUN + BARE_OFFSET) && m_kicked)
        step *= m_params.kickSpeedMult;
    if (m_animations->needsSelection())
        m_animations->selectAnimation();
    m_animations->process(step);
    // The shadow rolls by the same step as the body, so the two stay in time.
    m_shadow->rollAnimation(step, 0);
    const bool highlight = isHover() && iGMLessonHost::current().isObjectAllowed(this);
    m_body->setHighLight(highlight);
    m_progress->update(highlight);
}

// ------------------------------------------------------------ tasks

iGMTask* iGMAnimal::createTask()
{
    // The order of the checks is the priority: stall, bell, flight, then the state. The stall
    // comes first because the state can still be sleeping at night and would otherwise give a
    // sleep task.
    if (m_in_stall) {
        m_icon_sleep->hide();
        return new cGMTaskNightWork(this, m_stall);
    }
    if (m_bell_target != nullptr) {
        cGMBell* bell = m_bell_target;
        // Cleared before the task is made, so one ring is answered once. Where createBellTask()
        // gives no task, the choice falls through to the state below.
        m_bell_target = nullptr;
        m_run_away = false;
        m_kicked = true;
        if (iGMTask* task = createBellTask(bell))
            return task;
    }
    if (m_run_away) {
        m_run_away = false;
        m_kicked = true;
        const float radius = Math::random(getRandomReadyKickRadius());
        // Without a terrain or path finder the target stays the animal's own position, so the run
        // is still a valid task.
        Vector2 target = getPosition();
        if (cGMTerrain* terrain = cGMTerrain::getInstance(); terrain != nullptr && terrain->getPathFinder() != nullptr)
            target = terrain->getRandomReachablePoint(getPosition(), radius);
        return new cGMTaskMove(this, PHASE_RUN, target, 0.0f);
    }
    switch (m_state) {
    case STATE_IDLE: {
        // During the animal lesson an idle animal does nothing but wait for the kick; thirst and
        // hunger are not looked at.
        if (iGMLessonHost::current().isAnimalLesson())
            return new cGMTaskWaitKick(this);
        // Thirst is asked before hunger, so an animal with both drinks first; a stroll is what
        // remains when it has neither.
        if (isThirsty())
            return new cGMTaskDrink(this, getPortionDrink(), getRandomDrinkTime());
        if (isHungry())
            return new cGMTaskEat(this, getPortionEat(), getRandomEatTime(), getSeekRadius());
        const float radius = getRandomStrollRadius();
        return new cGMTaskStroll(this, radius, getRandomStandTime());
    }
    case STATE_SLEEPING: {
        const float radius = getRandomStrollRadius();
        return new cGMTaskSleep(this, radius, getRandomWakeUpTime());
    }
    case STATE_HELD:
        // A held animal gets one short wait after another until someone changes its state.
        return new cGMTaskWait(this, PHASE_STAND, HELD_WAIT);
    case STATE_READY: {
        // Sounds with each new ready task, so an animal whose ready task ends and is replaced
        // calls again.
        playSound(readySound());
        const float radius = getRandomStrollRadius();
        return new cGMTaskReady(this, radius, m_params.safeRadius);
    }
    default:
        // The two wanting states end up here: the animal stands and waits in rounds of WANT_WAIT.
        return new cGMTaskWait(this, PHASE_STAND, WANT_WAIT);
    }
}

void iGMAnimal::onTaskFinished(int32_t taskType, int32_t result)
{
    switch (taskType) {
    case TASK_TYPE_STROLL:
        // setState(STATE_IDLE) and a finished meal draw a new number of strolls.
        --m_strolls_left;
        break;
    case TASK_TYPE_EAT:
        // A held animal's task ends from outside without a result: that is
        // no want (the worker or thief that holds it is on the way).
        if (result == iGMTask::RESULT_NOTHING && m_state != STATE_HELD) {
            setState(STATE_WANTS_FOOD);
        } else if (result == iGMTask::RESULT_DONE) {
            // Both food and drink count towards the product. The sum may pass the need, for
            // instance 4 + 2 = 6 with a need of 5; isReady() allows for that.
            setEatenPortions(m_eaten + m_params.portionEat);
            m_strolls_left = getRandomStrollPoints();
        }
        break;
    case TASK_TYPE_DRINK:
        if (result == iGMTask::RESULT_NOTHING && m_state != STATE_HELD) {
            setState(STATE_WANTS_WATER);
        } else if (result == iGMTask::RESULT_DONE) {
            setEatenPortions(m_eaten + m_params.portionDrink);
            m_thirst = getRandomWantToDrinkTime();
        }
        break;
    case TASK_TYPE_SLEEP:
        // The check below sends the animal back to sleep if it is still night.
        if (m_state != STATE_HELD)
            setState(STATE_IDLE);
        break;
    default:
        break;
    }
    if (result == iGMTask::RESULT_NOTHING)
        addRejection();
    // Night is asked before readiness, so a fed animal sleeps first and becomes ready when a task
    // ends by day. This also replaces a want set above. A held animal is left to whoever holds it.
    if (m_state != STATE_HELD) {
        if (isNight())
            setState(STATE_SLEEPING);
        else if (isReady())
            setState(STATE_READY);
    }
    // A kick lasts for one task. Callers that want the next task hurried must set the flag after
    // finishTask().
    m_kicked = false;
}

void iGMAnimal::onObjectRemoved(iGMTerrainObject* object)
{
    if (object == this) {
        // Off the field: what the task holds goes back now, not when the
        // deferred deletion comes.
        dropTask();
        return;
    }
    iGMActor::onObjectRemoved(object);
    if (object == nullptr)
        return;
    // The bell or the stall the animal remembers may be the object that goes; forgetting it here
    // keeps createTask() from using a dead pointer.
    if (m_bell_target != nullptr && AnimalPlaces::bellObject(m_bell_target) == object)
        m_bell_target = nullptr;
    if (m_stall != nullptr && AnimalPlaces::stallObject(m_stall) == object) {
        // Flag and pointer are cleared together, as createTask() makes night work from the flag
        // alone and hands the pointer on.
        m_in_stall = false;
        m_stall = nullptr;
    }
}

// ------------------------------------------------------------ states

UI::cPicture* iGMAnimal::getNeedBubble() const
{
    // The order decides when several show: the ready badge outlasts many state changes, so it can
    // be visible beside another icon and is then the one reported.
    for (UI::cPicture* icon : {m_icon_ready, m_icon_eat, m_icon_drink})
        if (icon != nullptr && icon->isVisible())
            return icon;
    return nullptr;
}

void iGMAnimal::setIconShown(UI::cPicture* icon, bool shown)
{
    if (shown)
        icon->show();
    else
        icon->hide();
}

// Switches the icons, the sounds and the trophies along with the state, but leaves the running
// task alone; callers end it themselves. No state hides the ready badge: takeProduct() does that
// when the product is gone.
void iGMAnimal::setState(int32_t state)
{
    switch (state) {
    case STATE_IDLE:
        setIconShown(m_icon_sleep, false);
        setIconShown(m_icon_eat, false);
        setIconShown(m_icon_drink, false);
        // A new round of strolls begins with every entry into idle, even from idle.
        m_strolls_left = getRandomStrollPoints();
        break;
    case STATE_SLEEPING:
        setIconShown(m_icon_sleep, true);
        setIconShown(m_icon_eat, false);
        setIconShown(m_icon_drink, false);
        break;
    case STATE_HELD:
        setIconShown(m_icon_eat, false);
        setIconShown(m_icon_drink, false);
        setIconShown(m_icon_sleep, false);
        break;
    case STATE_READY:
        setIconShown(m_icon_ready, true);
        setIconShown(m_icon_eat, false);
        setIconShown(m_icon_drink, false);
        setIconShown(m_icon_sleep, false);
        // Zero makes updateReadyEffect() start the hop on its next call instead of after a full
        // period.
        m_ready_effect_left = 0.0f;
        break;
    case STATE_WANTS_FOOD:
        setIconShown(m_icon_eat, true);
        setIconShown(m_icon_drink, false);
        setIconShown(m_icon_sleep, false);
        // Letting an animal go hungry costs this trophy, thirst the other one below. Both happen
        // on entering the state, not after some grace time.
        iGMProgressTrophies::current().spoilTrophy(TROPHY_CAREFUL_CATTLEMAN);
        playSound(stateSound(state));
        break;
    case STATE_WANTS_WATER:
        setIconShown(m_icon_drink, true);
        setIconShown(m_icon_eat, false);
        setIconShown(m_icon_sleep, false);
        iGMProgressTrophies::current().spoilTrophy(TROPHY_FASTEST_FILLER);
        playSound(stateSound(state));
        break;
    default:
        break;
    }
    m_state = state;
}

// Changes only the icon, not the state: a hungry animal shows the drink icon while water is
// lacking, and a later call with false brings the food icon back. In other states it does nothing.
void iGMAnimal::showWhatHoldsItBack(bool waterLacks)
{
    if (m_state != STATE_WANTS_FOOD && m_state != STATE_WANTS_WATER)
        return;
    const bool water = m_state == STATE_WANTS_WATER || waterLacks;
    setIconShown(m_icon_drink, water);
    setIconShown(m_icon_eat, !water);
}

// An empty name means silence, which playSound() accepts. The sound names do not follow the type
// names for poultry: the chicken type uses the HEN sound and the poult type the CHICKEN one, and
// neither has a sound for water.
WString iGMAnimal::stateSound(int32_t state) const
{
    const bool food = state == STATE_WANTS_FOOD;
    if (!food && state != STATE_WANTS_WATER)
        return WString();
    switch (getClid()) {
    case OBJECT_TYPE_ANIMAL_GOAT:
        return food ? u"GOAT_WANT_EAT" : u"GOAT_WANT_DRINK";
    case OBJECT_TYPE_ANIMAL_SHEEP:
        return food ? u"SHEEP_WANT_EAT" : u"SHEEP_WANT_DRINK";
    case OBJECT_TYPE_ANIMAL_PEACOCK:
        return food ? u"PEACOCK_WANT_EAT" : u"PEACOCK_WANT_DRINK";
    case OBJECT_TYPE_ANIMAL_CHICKEN:
        return food ? u"HEN_WANT_EAT" : WString();
    case OBJECT_TYPE_ANIMAL_POULT:
        return food ? u"CHICKEN_WANT_EAT" : WString();
    default:
        return WString();
    }
}

// Types without a sound of their own, poultry among them, become ready silently.
WString iGMAnimal::readySound() const
{
    switch (getClid()) {
    case OBJECT_TYPE_ANIMAL_GOAT:
        return u"GOAT_MILK_READY";
    case OBJECT_TYPE_ANIMAL_SHEEP:
        return u"SHEEP_FLEECE_ERADY";
    case OBJECT_TYPE_ANIMAL_PEACOCK:
        return u"PEACOCK_READY";
    default:
        return WString();
    }
}

void iGMAnimal::playSound(const WString& name)
{
    if (!name.empty())
        iGMFarmHost::current().playSound(name, getPosition());
}

void iGMAnimal::startProducing()
{
    // Held is set before the finish, so onTaskFinished() neither reads the broken-off meal as a
    // want nor moves the animal to sleep or ready.
    setState(STATE_HELD);
    finishTask();
}

void iGMAnimal::resetState()
{
    // Idle is only the starting point: ending the task can turn it into sleeping at night or ready
    // when enough was eaten.
    setState(STATE_IDLE);
    finishTask();
}

// Works from the animal type, not the class id the sounds use. Types without a product yield
// ITEM_NONE.
int32_t iGMAnimal::getProductItem() const
{
    switch (getAnimalType()) {
    case ANIMAL_GOAT:
        return ITEM_MILK;
    case ANIMAL_SHEEP:
        return ITEM_WOOL;
    case ANIMAL_PEACOCK:
        return ITEM_FEATHERS;
    case ANIMAL_CHICKEN:
        return ITEM_EGG;
    default:
        return ITEM_NONE;
    }
}

bool iGMAnimal::isReady() const
{
    return m_eaten >= m_portion_for_product;
}

// The portions go to zero before the task ends; otherwise onTaskFinished() would find the animal
// ready again and show the badge once more.
void iGMAnimal::takeProduct()
{
    m_icon_ready->hide();
    setEatenPortions(0);
    setState(STATE_IDLE);
    finishTask();
}

// The single place that writes the count, so the badge never shows a different number.
void iGMAnimal::setEatenPortions(int32_t portions)
{
    m_eaten = portions;
    m_progress->setValue(static_cast<float>(m_eaten));
}

// Adds one meal without ending the task, so a count that reaches the need shows as ready only at
// the next task end.
void iGMAnimal::eat()
{
    setEatenPortions(m_eaten + m_params.portionEat);
}

void iGMAnimal::fillPortions()
{
    // A full animal is left in peace; ending its task again would only disturb it.
    if (m_eaten == m_portion_for_product)
        return;
    setEatenPortions(m_portion_for_product);
    // The finish lets onTaskFinished() see the full count and settle the state, which is ready by
    // day and sleeping by night.
    finishTask();
}

// Shows the badge without the ready state, for an animal whose state is still something else, such
// as one coming out of the stall.
void iGMAnimal::showReadyIcon()
{
    if (!isReady())
        return;
    m_icon_ready->show();
    m_ready_effect_left = 0.0f;
}

bool iGMAnimal::isWaitingForCollect()
{
    const iGMTask* task = getTask();
    // An animal called by a bell is about to leave, so it does not count as waiting.
    if (!isReady() || task == nullptr || m_bell_target != nullptr)
        return false;
    // Sleep counts as well, because at night onTaskFinished() puts a ready animal to sleep rather
    // than into the ready state.
    return task->getType() == TASK_TYPE_READY || task->getType() == TASK_TYPE_SLEEP;
}

bool iGMAnimal::isFree()
{
    const iGMTask* task = getTask();
    // A kicked animal is not free until its hurried task ends, nor is one between tasks.
    if (task == nullptr || m_kicked)
        return false;
    const int32_t type = task->getType();
    if (m_state == STATE_IDLE || m_state == STATE_SLEEPING) {
        switch (type) {
        case TASK_TYPE_STROLL:
        case TASK_TYPE_EAT:
        case TASK_TYPE_DRINK:
        case TASK_TYPE_SLEEP:
        case TASK_TYPE_NIGHT_WORK:
        case TASK_TYPE_WAIT_KICK:
            return true;
        default:
            break;
        }
    }
    // Idle or sleeping animals with another task, as well as held and ready ones, come this far
    // but fail at the end; only the two wanting states can still pass, and only while standing or
    // running.
    const int32_t phase = task->getPhase();
    if (phase != PHASE_STAND && phase != PHASE_RUN)
        return false;
    if (m_state == STATE_WANTS_FOOD)
        return type == TASK_TYPE_PEACOCK_WANT || type == TASK_TYPE_CHICKEN_WANT_DRINK || type == TASK_TYPE_STROLL;
    return m_state == STATE_WANTS_WATER;
}

// Ends the current task where a kick may interrupt it, and hurries whatever runs next. Eating,
// drinking and night work are not broken off unless the animal is wanting water.
void iGMAnimal::onKick()
{
    // The lesson asks for a kick at the goat, whatever the goat does: one
    // that got ready to milk (or hungry) before the lesson came to the kick
    // never waits for it and must not hold the lesson. The step is done only
    // while it is the current one.
    const iGMTask* task = getTask();
    if (getAnimalType() == ANIMAL_GOAT || (task != nullptr && task->getType() == TASK_TYPE_WAIT_KICK))
        iGMLessonHost::current().completeStep(STEP_L2_KICK_GOAT);
    if (task != nullptr) {
        const int32_t type = task->getType();
        const bool wanting = m_state == STATE_WANTS_WATER ||
                             (m_state == STATE_WANTS_FOOD &&
                              (type == TASK_TYPE_PEACOCK_WANT || type == TASK_TYPE_CHICKEN_WANT_DRINK));
        if (type == TASK_TYPE_STROLL) {
            // A ready animal runs off. Otherwise the count is set to 1 so that onTaskFinished()
            // brings it to 0: the kick uses up the remaining strolls.
            if (m_state == STATE_READY)
                m_run_away = true;
            else
                m_strolls_left = 1;
            finishTask();
        } else if (type == TASK_TYPE_WAIT_KICK) {
            finishTask();
        } else if (type == TASK_TYPE_READY || type == TASK_TYPE_BELL || type == TASK_TYPE_SLEEP || wanting) {
            // Must be set before the finish, as createTask() reads it to make the flight.
            m_run_away = true;
            finishTask();
        }
    }
    // Set after the finish, which clears it: the next task runs hurried.
    m_kicked = true;
}

// ------------------------------------------------------------ the stall

bool iGMAnimal::canEnterStall()
{
    // A ready animal stays out so that its product can be collected, and a held one belongs to
    // somebody else.
    return !m_in_stall && isNight() && !isReady() && m_state != STATE_HELD;
}

void iGMAnimal::enterStall(cGMStall* stall)
{
    if (stall == nullptr || !canEnterStall())
        return;
    // Both are set before the finish, so that the next task is the night work in this stall.
    m_in_stall = true;
    m_stall = stall;
    finishTask();
}

void iGMAnimal::leaveStall()
{
    if (!m_in_stall)
        return;
    m_in_stall = false;
    m_stall = nullptr;
    // No state change here, so a badge earned overnight appears at once instead of waiting for the
    // next task end.
    showReadyIcon();
}

// ------------------------------------------------------------ random values

float iGMAnimal::getRandomNightWorkTime()
{
    return FarmIni::randomIn(m_params.timeNightWork);
}

float iGMAnimal::getRandomEatTime()
{
    return FarmIni::randomIn(m_params.timeEat);
}

float iGMAnimal::getRandomDrinkTime()
{
    return FarmIni::randomIn(m_params.timeDrink);
}

float iGMAnimal::getRandomWantToDrinkTime()
{
    return FarmIni::randomIn(m_params.timeWantToDrink);
}

float iGMAnimal::getRandomStandTime()
{
    return FarmIni::randomIn(m_params.timeStandInPoint);
}

float iGMAnimal::getRandomWakeUpTime()
{
    return FarmIni::randomIn(m_params.timeWakeUp);
}

int32_t iGMAnimal::getRandomStrollPoints()
{
    // Uses the count version, since strolls are counted down one by one; the other draws give
    // fractional values.
    return FarmIni::randomCount(m_params.strollPoints);
}

float iGMAnimal::getRandomStrollRadius()
{
    return FarmIni::randomIn(m_params.strollRadius);
}

float iGMAnimal::getRandomReadyKickRadius()
{
    return FarmIni::randomIn(m_params.readyKickRadius);
}

// ------------------------------------------------------------ movement and display

float iGMAnimal::getWorkSpeed(int32_t phase)
{
    (void)phase;
    return getSpeedFactor();
}

float iGMAnimal::getMoveSpeed(int32_t phase)
{
    (void)phase;
    // The kick factor applies in every phase, not just the run. With speed 40, factor 2 and a
    // speed factor of 1 a kicked animal moves at 80.
    return getSpeedFactor() * m_params.speed * (m_kicked ? m_params.kickSpeedMult : 1.0f);
}

void iGMAnimal::setDirection(const Vector2& direction)
{
    iGMActor::setDirection(direction);
    // The base class keeps the direction for the actor, the animation set needs it to pick the
    // picture.
    m_animations->setDirection(direction);
}

bool iGMAnimal::testHover(const Vector2& terrainPoint)
{
    const Vector2& offset = isBare() ? m_bare_body_offset : m_body_offset;
    // The click area is relative to the body's offset, so it has to follow the change between bare
    // and covered.
    const Vector2 point = terrainPoint - getPosition() - offset;
    const Poly& area = getClickArea();
    // Fewer than three points enclose nothing, so an animal without an area cannot be hovered.
    const bool hovered = area.getPointCount() >= 3 && Math::pointInPolygon(point, area);
    setHover(hovered, false);
    return hovered;
}

void iGMAnimal::setFlying(bool flying)
{
    // Only taking off ends the task; landing leaves the task alone. The finish comes first, while
    // the animal still stands on the ground.
    if (flying)
        finishTask();
    iGMTerrainObject::setFlying(flying);
}

// ------------------------------------------------------------ saving

void iGMAnimal::save(sSerializationRecord& record)
{
    // Position, thirst and portions, in the order load() reads them. State and task are not
    // written; a fed animal finds its way back to ready when a task ends.
    record.data.writeValue(getPosition());
    record.data.writeValue(m_thirst);
    record.data.writeValue(m_eaten);
}

void iGMAnimal::load(sSerializationRecord& record)
{
    Vector2 position = getPosition();
    // The read comes first in the condition, so the stream moves on even when the value is
    // refused. A position with an infinite or undefined coordinate is dropped as a whole.
    const bool hasPosition = record.data.readWhole(position) && std::isfinite(position.x) && std::isfinite(position.y);
    float thirst = 0.0f;
    if (record.data.readWhole(thirst) && std::isfinite(thirst))
        m_thirst = thirst;
    int32_t eaten = 0;
    // A negative count keeps what the animal has; more than a product needs
    // is a ready animal.
    if (record.data.readWhole(eaten) && eaten >= 0)
        setEatenPortions(std::min(eaten, std::max(m_params.portionForProduct, m_portion_for_product)));
    if (hasPosition)
        setPosition(position);
}
