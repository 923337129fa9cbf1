/*
 * Runs the tutorial as one current step, either a lesson in a chain of consecutive step numbers or
 * a single hint. onEvent picks a step, startStep finds its targets, puts up its pointers and loads
 * its clock, and completeStep goes on to the next number or ends the chain. process drives this
 * per frame: it runs the clock, delivers an event a window held back and checks the timed hint
 * rules. The lock and permission queries answer from currentStep, m_resumed_step and the target
 * table. Targets are borrowed pointers, so onObjectRemoved has to hear of an object that goes.
 * Hints already shown live in shownHints and in the save, dismissed ones in the preferences too.
 */
#include "progression/TutorialManager.h"

#include "core/Convert.h"
#include "core/LogManager.h"
#include "core/UIni.h"
#include "progression/LevelTaskManager.h"
#include "progression/TerrainObjectHL.h"
#include "progression/TutorialPointers.h"
#include "shell/ByteStream.h"
#include "shell/ConfigCheck.h"
#include "shell/GameLog.h"
#include "shell/Prefs.h"
#include "shell/ProgramHost.h"
#include "shell/TypeNames.h"
#include "shell/UserData.h"
#include "shell/WindowManager.h"
#include "world/FieldHost.h"
#include "world/Net.h"
#include "world/ObjectHost.h"
#include "shell/ObjectTypes.h"
#include "world/ProgressHost.h"
#include "world/ShopPort.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"
#include "zora/Animal.h"
#include "zora/CoconutPalm.h"

#include <algorithm>
#include <cctype>

using namespace TutorialSteps;

namespace
{
// A level without a farmer or a shop: nothing is carried, no shop is
// open and the level's actions do nothing.
class cNoLevelTutorialHost final : public iGMTutorialHost
{
public:
    void clearWaypoints() override {}
    void clearHands() override {}
    bool farmerHolds(int32_t item) override
    {
        (void)item;
        return false;
    }
    void resetNightClock() override {}
    bool isCarryingOrMoving() override { return false; }
    // The caller gives the delegate away with this call, so the host that asks no question still
    // has to delete it or it would leak.
    void confirmSkipTutorial(iDelegate0<void>* onYes) override { delete onYes; }
    void consumeClick() override {}
    cComponent* getScreenLayer() override { return nullptr; }
    bool isShopShown() override { return false; }
    void showShop() override {}
};

// Holds no state, so every manager without a host of its own can share this one object.
cNoLevelTutorialHost g_default_host;

// "a,b": two integers separated by one character. Anything else keeps cell.
void readCell(iUIni* ini, const WString& section, const WString& key, cGMTutorialManager::sCell& cell)
{
    const std::string text = toUTF8(ini->get(section, key));
    size_t pos = 0;
    // Reads an optional sign and digits from pos and leaves pos on the character behind them, so
    // the second call goes on where the first stopped. For "12,-3" the first call gives 12 and
    // stops on the comma, the second gives -3. Blanks are not skipped: "12, 3" fails on the space
    // and the cell stays as it was.
    auto readInt = [&](int32_t& out) {
        size_t start = pos;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
            ++pos;
        const size_t digits = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
            ++pos;
        if (pos == digits || pos - start > 10)
            return false;
        out = std::stoi(text.substr(start, pos - start));
        return true;
    };
    int32_t column = 0;
    int32_t row = 0;
    if (!readInt(column) || pos >= text.size())
        return;
    // The separator is skipped without a look at what it is, so in "12-3" the dash is the
    // separator and the row is 3.
    ++pos;
    if (!readInt(row))
        return;
    // Written only after both numbers were read, so half a pair never reaches the cell. Text
    // behind the second number is ignored.
    cell = {column, row};
}

bool isOneOf(int32_t step, std::initializer_list<int32_t> steps)
{
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

// The hint rules that run on their "appear_delay": a delay of 0 keeps them
// from ever firing.
constexpr int32_t RULE_STEPS[] = {
    STEP_C_NEED_MORE_COWS,        STEP_C_NEED_CARAMBOLA,       STEP_C_NEED_FRUIT_MIXER,
    STEP_C_NEED_NIGHT_STALL,      STEP_C_ZOOM,                 STEP_L2_HARVEST_CORN,
    STEP_L2_HARVEST_STRAWBERRY,   STEP_C_NEED_HEN_HOUSE_AND_HEN, STEP_C_NEED_HEN,
    STEP_C_NEED_WATERMELON_SEEDS, STEP_C_NEED_ICE_MAKER,       STEP_C_NEED_PINEAPPLE_SEEDS,
    STEP_C_NEED_CARAMBOLA_JUICE_STATION, STEP_C_FILL_DONKEY,   STEP_C_NEED_DOG,
    STEP_C_COCONUT,               STEP_C_SHELLS,               STEP_C_NEED_CUT_HOUSE,
    STEP_C_NEED_PEACOCK,          STEP_C_NEED_COFFEE_SEEDS,    STEP_C_NEED_ICE_MAKER_AND_ICECREAM_FRUIT_STATION,
    STEP_C_NEED_ICECREAM_FRUIT_STATION,
};
} // namespace

// The highlights are made first because loadConfig loads them through these pointers without a
// null test. Their parent is the terrain, not this manager, so the terrain may delete them before
// the manager goes; releaseHighlights deals with that.
cGMTutorialManager::cGMTutorialManager(cComponent* parent) : cComponent(parent)
{
    cComponent* terrain = cGMTerrain::getInstance();
    for (cGMTerrainObjectHL*& highlight : m_soil_hl)
        highlight = new SoilHL(terrain);
    m_bowl_hl = new cGMTerrainObjectHL(terrain);
    m_bag_hl = new cGMTerrainObjectHL(terrain);
    loadConfig(Shell::requireConfig(CONFIG_FILE, {u"COMMON"}));
    // The record of gone places is reached through static calls and belongs to no single manager.
    // It is emptied here and in the destructor, so one level's places do not carry over to the
    // next.
    cGMTutorialHint::forgetGonePlaces();
    // Hints the player has dismissed count as shown from the start, even when no save is loaded
    // after the constructor.
    recallDismissed();
    show();
    enable();
    activate();
}

cGMTutorialManager::~cGMTutorialManager()
{
    cGMTutorialHint::forgetGonePlaces();
    releaseHighlights();
}

void cGMTutorialManager::releaseHighlights()
{
    // The terrain deletes its children: a highlight it took with it is gone.
    auto release = [](cGMTerrainObjectHL*& highlight) {
        if (highlight != nullptr && cGMTerrainObjectHL::isAlive(highlight))
            delete highlight;
        // The pointer is cleared in both cases, so a second release finds nothing to delete.
        highlight = nullptr;
    };
    for (cGMTerrainObjectHL*& highlight : m_soil_hl)
        release(highlight);
    release(m_bowl_hl);
    release(m_bag_hl);
}

iGMTutorialHost& cGMTutorialManager::host() const
{
    // Callers use the result without a null test, and a level that has set no host gets the
    // do-nothing answers.
    return m_host != nullptr ? *m_host : g_default_host;
}

// Each step has its own section in the ini, named after the step; createPointers hands the same
// name to the arrow, circle and hint. The rule timers go back to zero as well, which checkHintRule
// reads as not started yet.
void cGMTutorialManager::loadConfig(iUIni* ini)
{
    for (int32_t step = 0; step < STEP_NONE; ++step) {
        const WString& name = names().getName(static_cast<eTutorialStep>(step));
        // Zero is the fallback for a value the conversion does not write. A step with a clock but
        // a time of 0 completes at the next update of its clock that no window holds up, and a
        // rule with a delay of 0 never fires.
        m_step_time[step] = 0.0f;
        m_appear_delay[step] = 0.0f;
        m_rule_timer[step] = 0.0f;
        Utils::fromWString(m_step_time[step], ini->get(name, u"time"));
        Utils::fromWString(m_appear_delay[step], ini->get(name, u"appear_delay"));
    }
    for (int32_t step : RULE_STEPS)
        if (!(m_appear_delay[step] > 0.0f))
            GameLog::write(LOG_WARNING, u"cGMTutorialManager::loadConfig - the hint rule of " +
                                            names().getName(static_cast<eTutorialStep>(step)) +
                                            u" has no positive appear_delay and never shows");

    m_bowl_hl->loadUIni(ini, u"DRINKING_BOWL_HL");
    m_bag_hl->loadUIni(ini, u"BAG_STRAWBERRY_HL");
    for (cGMTerrainObjectHL* highlight : m_soil_hl)
        highlight->loadUIni(ini, u"SOIL_PIC_HL");
    readCell(ini, u"DRINKING_BOWL_HL", u"object_index", m_bowl_cell);
    readCell(ini, u"BAG_STRAWBERRY_HL", u"object_index", m_bag_cell);
    // The keys count from 1 and the array from 0, so soil_index1 fills the first cell.
    for (size_t i = 0; i < m_soil_cells.size(); ++i)
        readCell(ini, u"SOIL_PIC_HL", u"soil_index" + Utils::toWString(int(i + 1)), m_soil_cells[i]);
    for (size_t i = 0; i < m_green_soil_cells.size(); ++i)
        readCell(ini, u"SOIL_PIC_HL", u"soil_index_green" + Utils::toWString(int(i + 1)), m_green_soil_cells[i]);

    bool noTutorial = false;
    Utils::fromWString(noTutorial, ini->get(u"COMMON", u"no_tutorial"));
    cPrefs* prefs = cPrefs::getInstance();
    const bool skipped = prefs != nullptr && prefs->hasKey(KEY_SKIPPED);
    // For the skip it is enough that the key is there; its value is not read. The ini switch and
    // the player's earlier choice each turn the tutorial off on their own.
    m_enabled = !noTutorial && !skipped;
    Utils::fromWString(cowPos, ini->get(u"COMMON", u"cow_pos"));
    Utils::fromWString(cowWaitPos, ini->get(u"COMMON", u"cow_wait_pos"));
}

// ------------------------------------------------------------------ queries

bool cGMTutorialManager::isActive() const
{
    const int32_t level = cUserData::currentLevel();
    return m_enabled && !cUserData::isFreePlay() && level >= 1 && level <= 4;
}

namespace
{
// The free part of the last lesson day, or a hint that interrupts it (the
// step it comes back to): the farm's buttons and the view are the
// player's as on any day.
bool inFreePart(int32_t step, int32_t resumed)
{
    return step == STEP_L4_HARVEST_ALL || resumed == STEP_L4_HARVEST_ALL;
}
} // namespace

// The first three days stand still for as long as the tutorial is active. On the fourth the timer
// runs only in STEP_L4_HARVEST_ALL itself: unlike the locks below, this does not look at
// m_resumed_step, so a hint that interrupts the free part stops the timer until it ends.
bool cGMTutorialManager::isLevelTimerStopped() const
{
    if (!isActive())
        return false;
    return cUserData::currentLevel() < 4 || currentStep != STEP_L4_HARVEST_ALL;
}

bool cGMTutorialManager::isViewLocked() const
{
    return isActive() && !inFreePart(currentStep, m_resumed_step);
}

bool cGMTutorialManager::isMoveModeLocked() const
{
    return isActive() && !inFreePart(currentStep, m_resumed_step) &&
           !isOneOf(currentStep, {STEP_L3_TURN_ON_MOVE_MODE, STEP_L3_TURN_OFF_MOVE_MODE});
}

bool cGMTutorialManager::isSellModeLocked() const
{
    return isActive() && !inFreePart(currentStep, m_resumed_step);
}

bool cGMTutorialManager::isShopFree() const
{
    // From the fourth day's "fill the rest of the order" on, whose hint
    // sends the player to buy a hen house, the shop is his as on any day.
    return !isActive() || inFreePart(currentStep, m_resumed_step) ||
           isOneOf(currentStep, {STEP_L4_COMPLETE_ORDER, STEP_L4_TIMER, STEP_NONE});
}

bool cGMTutorialManager::isShopButtonLocked() const
{
    // A hint that interrupts the free part ("a seed bag is empty... buy a
    // new one in the shop") leaves the shop button as the free part has
    // it: held back, the click on it did nothing under a hint that sends
    // the player there.
    return isActive() && !inFreePart(currentStep, m_resumed_step) &&
           !isOneOf(currentStep, {STEP_L2_OPEN_SHOP, STEP_L4_OPEN_SHOP_1, STEP_L4_OPEN_SHOP_2, STEP_L4_COMPLETE_ORDER,
                                  STEP_L4_TIMER});
}

sShopLocks cGMTutorialManager::getShopLocks() const
{
    if (!isActive())
        return {};
    // A part is locked unless the current step is in its list or the shop is free. During
    // STEP_L4_BUY_SOIL, for example, the seeds tab is open while the buildings tab, the paging and
    // the other tabs stay locked.
    auto lockedBut = [this](std::initializer_list<int32_t> steps) { return !isOneOf(currentStep, steps) && !isShopFree(); };
    sShopLocks locks;
    locks.highlight = lockedBut({STEP_L4_TAKE_BAG_SOIL, STEP_L4_MAKE_SOILS, STEP_L4_PLANT_CORN});
    locks.paging = locks.highlight;
    locks.seedsTab = lockedBut({STEP_L4_BUY_SOIL});
    locks.buildingsTab = lockedBut({STEP_L4_BUY_POPCORN_MACHINE});
    locks.otherTabs = lockedBut({});
    return locks;
}

bool cGMTutorialManager::isShopItemEnabled(const WString& product) const
{
    if (isShopFree())
        return true;
    // Outside the free shop a buying lesson enables just the product it teaches, and in the other
    // steps nothing can be bought.
    return (product == u"BAG_YAVAN_APPLE" && currentStep == STEP_L2_BUY_STRAWBERRY_SEEDS) ||
           (product == u"FACTORY_TANGERINE_JAM" && currentStep == STEP_L4_BUY_POPCORN_MACHINE) ||
           (product == u"BAG_SOIL" && currentStep == STEP_L4_BUY_SOIL);
}

bool cGMTutorialManager::isAnimalLesson() const
{
    // A range test over step numbers, so it depends on the order of the steps: one inserted
    // between these two becomes part of the animal lesson.
    return isActive() && currentStep >= STEP_L2_COW_WISH_EAT && currentStep <= STEP_L2_KICK_GOAT;
}

bool cGMTutorialManager::isHarvestLesson() const
{
    return m_enabled && !cUserData::isFreePlay() && currentStep == STEP_L1_HARVEST_CORN;
}

bool cGMTutorialManager::isRepairLessonDue() const
{
    // Due once the watermelon hint has been shown and the repair hint has not, as long as the goal
    // manager unlocks TOOLS today or on a later day.
    if (!m_enabled || cUserData::isFreePlay() || wasShown(EVENT_C_NEED_REPAIR_KIT) ||
        !wasShown(EVENT_C_NEED_WATERMELON_SEEDS))
        return false;
    const cGMLevelTaskManager* goals = cGMLevelTaskManager::getInstance();
    return goals != nullptr && int64_t(goals->getUnlockLevel(u"TOOLS")) >= cUserData::currentLevel();
}

bool cGMTutorialManager::isStep(int32_t step) const
{
    return m_enabled && currentStep == step;
}

bool cGMTutorialManager::isBeforeStep(int32_t step) const
{
    // Also a comparison of step numbers. STEP_NONE lies behind the real steps, so with no step
    // running the answer is false for each of them.
    return m_enabled && currentStep < step;
}

bool cGMTutorialManager::getGoatPlace(bool waiting, Vector2& out) const
{
    out = waiting ? cowWaitPos : cowPos;
    return true;
}

bool cGMTutorialManager::isObjectAllowed(const iGMTerrainObject* object) const
{
    if (!isActive())
        return true;
    // currentStep can be STEP_NONE here, between two chains of an active day, so the step table
    // needs a row for that value too.
    return allows(get(currentStep).allowed, object);
}

// The groups are bits, and one that matches is enough. A null object passes only with
// ALLOW_ANYTHING. Most groups name one remembered target; the ones tested at the end accept any
// object of a kind, wherever it stands.
bool cGMTutorialManager::allows(uint32_t groups, const iGMTerrainObject* object) const
{
    if (groups & ALLOW_ANYTHING)
        return true;
    if (object == nullptr)
        return false;
    // The plant query takes a non-const pointer; the cast is for that call only and nothing here
    // changes the object.
    auto* target = const_cast<iGMTerrainObject*>(object);
    auto is = [&](eTutorialTarget t) { return m_targets[t] != nullptr && m_targets[t] == object; };
    // The plant is looked up at the moment of the question, so a bed that was replanted answers
    // with its new plant.
    auto isBedOrPlant = [&](eTutorialTarget bed) {
        return is(bed) || (m_targets[bed] != nullptr && TutorialObjects::getPlant(m_targets[bed]) == object);
    };
    // A click may land on the crop or on the bed under it, so both kinds count when they carry the
    // wanted item.
    auto growsOnField = [&](int32_t item) {
        const int32_t kind = object->getKind();
        return (kind == OBJECT_KIND_PLANT || kind == OBJECT_KIND_SOIL) && TutorialObjects::getPlantItem(target) == item;
    };
    const std::pair<uint32_t, bool> tests[] = {
        {ALLOW_FRUIT_BAG, is(TARGET_FRUIT_BAG)},
        {ALLOW_BED_A, is(TARGET_BED_A)},
        {ALLOW_BED_B, is(TARGET_BED_B)},
        {ALLOW_BEDS_AB_PLANTS, isBedOrPlant(TARGET_BED_A) || isBedOrPlant(TARGET_BED_B)},
        {ALLOW_BEDS_AD, is(TARGET_BED_A) || is(TARGET_BED_B) || is(TARGET_BED_C) || is(TARGET_BED_D)},
        {ALLOW_CRATE, is(TARGET_CRATE)},
        {ALLOW_STOREHOUSE, is(TARGET_STOREHOUSE)},
        {ALLOW_BUCKET, is(TARGET_BUCKET)},
        {ALLOW_GOAT, is(TARGET_GOAT)},
        {ALLOW_YAVAN_BAG, is(TARGET_YAVAN_BAG)},
        {ALLOW_GRASS_BAG, is(TARGET_GRASS_BAG)},
        {ALLOW_WELL, is(TARGET_WELL)},
        {ALLOW_DRINKING_BOWL, is(TARGET_DRINKING_BOWL)},
        {ALLOW_SOIL_BAG, is(TARGET_SOIL_BAG)},
        {ALLOW_POPCORN_MACHINE, is(TARGET_POPCORN_MACHINE)},
        {ALLOW_POPCORN_TRAY, is(TARGET_POPCORN_TRAY)},
        {ALLOW_FRUIT_FEEDER, is(TARGET_FRUIT_FEEDER)},
        {ALLOW_WOOD_FEEDER, is(TARGET_WOOD_FEEDER)},
    };
    for (const auto& [group, hit] : tests)
        if ((groups & group) && hit)
            return true;
    if ((groups & ALLOW_PLANTS_TANGERINE) && growsOnField(ITEM_TANGERINE))
        return true;
    if ((groups & ALLOW_PLANTS_YAVAN_APPLE) && growsOnField(ITEM_YAVAN_APPLE))
        return true;
    if ((groups & ALLOW_EVERY_WOOD) && object->getKind() == OBJECT_KIND_WOOD)
        return true;
    if (groups & ALLOW_EVERY_SHEEP) {
        const auto* animal = dynamic_cast<const iGMAnimal*>(object);
        if (animal != nullptr && animal->getAnimalType() == ANIMAL_SHEEP)
            return true;
    }
    return false;
}

bool cGMTutorialManager::isPlaceAllowed(const Vector2& terrainPoint) const
{
    if (!isActive())
        return true;
    // Without a terrain or net, or for a point on no cell, the question is asked for {-1, -1}. The
    // two steps that want one exact cell compare against that, while the steps that allow building
    // anywhere still say yes.
    sCell cell{-1, -1};
    const cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain != nullptr && terrain->getNet() != nullptr)
        if (const cGMCell* at = terrain->getNet()->getCell(terrainPoint))
            cell = {at->getColumn(), at->getRow()};
    return isCellAllowed(cell);
}

// The two placing lessons accept just the cell from the ini, the same one showPlaceHighlights
// marks. A step missing from the list refuses every cell, so a new step in which the player puts
// something down must be added here.
bool cGMTutorialManager::isCellAllowed(const sCell& cell) const
{
    if (!isActive())
        return true;
    switch (currentStep) {
    case STEP_L2_PLACE_STRAWBERRY_SEEDS:
        return cell == m_bag_cell;
    case STEP_L3_PUT_DOWN_DRINKING_BOWL:
        return cell == m_bowl_cell;
    case STEP_L3_HARVEST_ALL:
    case STEP_L4_PLACE_POPCORN_MACHINE:
    case STEP_L4_PLACE_BAG_SOIL:
    case STEP_L4_MAKE_SOILS:
    case STEP_L4_PLANT_CORN:
    case STEP_L4_MAKE_POPCORN:
    case STEP_L4_COMPLETE_ORDER:
    case STEP_L4_TIMER:
    case STEP_L4_HARVEST_ALL:
    case STEP_NONE:
        return true;
    default:
        return false;
    }
}

void cGMTutorialManager::blockScroll(Vector2& scroll) const
{
    if (isViewLocked())
        scroll = Vector2(0.0f, 0.0f);
}

// ---------------------------------------------------------------- targets

iGMTerrainObject* cGMTutorialManager::getTarget(eTutorialTarget target) const
{
    // The two highlights answer to target numbers as well, so a step's pointer can aim at an empty
    // cell where an object is still to be placed. They come from their own fields, not from the
    // table.
    switch (target) {
    case TARGET_BAG_HIGHLIGHT:
        return m_bag_hl;
    case TARGET_BOWL_HIGHLIGHT:
        return m_bowl_hl;
    default:
        return target >= 0 && target < TARGET_COUNT ? m_targets[target] : nullptr;
    }
}

void cGMTutorialManager::setTarget(eTutorialTarget target, iGMTerrainObject* object)
{
    if (target >= 0 && target < TARGET_COUNT)
        m_targets[target] = object;
}

void cGMTutorialManager::clearTargets()
{
    m_targets.fill(nullptr);
}

// The table does not own its objects, and a pointer left behind would be used by the next
// permission test or growth change. The waiting event goes with the object it was about. The null
// test matters there: an event waiting without an object has a null m_waiting_object, and a call
// with null must not cancel it.
void cGMTutorialManager::onObjectRemoved(const iGMTerrainObject* object)
{
    for (iGMTerrainObject*& target : m_targets)
        if (target == object)
            target = nullptr;
    if (m_waiting_object == object && object != nullptr) {
        m_waiting_event = EVENT_NONE;
        m_waiting_object = nullptr;
    }
}

iGMTerrainObject* cGMTutorialManager::firstOf(int32_t type) const
{
    return iGMFieldHost::current().getObject(type, 1);
}

bool cGMTutorialManager::aPalmCanBeShaken() const
{
    // The field numbers its objects of a type from 1, and the first null marks the end of the
    // list.
    for (int32_t n = 1;; ++n) {
        iGMTerrainObject* object = iGMFieldHost::current().getObject(OBJECT_TYPE_COCONUT_PALM, n);
        if (object == nullptr)
            return false;
        if (const auto* palm = dynamic_cast<const cGMCoconutPalm*>(object); palm != nullptr && palm->canShake())
            return true;
    }
}

iGMTerrainObject* cGMTutorialManager::firstCoconut() const
{
    iGMTerrainObject* first = firstOf(OBJECT_TYPE_COCONUT);
    // A first coconut left of x = 700 is passed over for the second, which may be null: at x = 650
    // the second is returned, at x = 700 the first.
    if (first != nullptr && first->getPosition().x < 700.0f)
        return iGMFieldHost::current().getObject(OBJECT_TYPE_COCONUT, 2);
    return first;
}

// Only what the lessons expect from the start of the day. Beds, the goat, the other bags and the
// machine are looked up in runStartActions when their step begins, because they may be made or
// bought in between.
void cGMTutorialManager::findTargets()
{
    m_targets[TARGET_STOREHOUSE] = firstOf(OBJECT_TYPE_STOREHOUSE);
    m_targets[TARGET_SOIL_BAG] = firstOf(OBJECT_TYPE_BAG_SOIL);
    m_targets[TARGET_FRUIT_BAG] = firstOf(OBJECT_TYPE_BAG_TANGERINE);
    m_targets[TARGET_CRATE] = firstOf(OBJECT_TYPE_CRATES);
    m_targets[TARGET_BUCKET] = firstOf(OBJECT_TYPE_BUCKETS);
    m_targets[TARGET_WELL] = firstOf(OBJECT_TYPE_WELL);
    m_targets[TARGET_DRINKING_BOWL] = firstOf(OBJECT_TYPE_DRINKING_BOWL);
}

float cGMTutorialManager::getStepTime(int32_t step) const
{
    return step >= 0 && step < TUTORIAL_STEP_COUNT ? m_step_time[step] : 0.0f;
}

float cGMTutorialManager::getAppearDelay(int32_t step) const
{
    return step >= 0 && step < TUTORIAL_STEP_COUNT ? m_appear_delay[step] : 0.0f;
}

float cGMTutorialManager::getRuleTimer(int32_t step) const
{
    return step >= 0 && step < TUTORIAL_STEP_COUNT ? m_rule_timer[step] : 0.0f;
}

// -------------------------------------------------------------- the steps

bool cGMTutorialManager::interruptsFreePlay(int32_t event) const
{
    // Only the free part can be interrupted, and by then currentStep is the hint, so interruptions
    // do not nest and the single m_resumed_step is enough. The hint must be new, have a negative
    // code and have a clock of its own.
    if (currentStep != STEP_L4_HARVEST_ALL || wasShown(event))
        return false;
    const sEvent* row = findEvent(event);
    return event < 0 && row != nullptr && isContextHint(row->step) && get(row->step).clock != CLOCK_NONE;
}

// False means the event was not taken: the tutorial is off, a window is open, another step is
// running, or a lesson day started in free play. Such an event is not recorded as shown, so it may
// be sent again. True does not promise a hint; an event without a row, or one already shown while
// no step runs, returns it too.
bool cGMTutorialManager::onEvent(int32_t event, iGMTerrainObject* object)
{
    if (!m_enabled)
        return false;
    // Behind a window (the day's start panel, the pause) a hint would stand
    // unseen, or be read over the window: it waits for the window to go.
    if (event < 0 && !wasShown(event) && isModalWindowOpen()) {
        const sEvent* row = findEvent(event);
        if (row != nullptr && isContextHint(row->step)) {
            // There is one waiting place and the first event keeps it; others that arrive behind
            // the same window are dropped, unrecorded.
            if (m_waiting_event == EVENT_NONE) {
                m_waiting_event = event;
                m_waiting_object = object;
            }
            return false;
        }
    }
    if (currentStep != STEP_NONE) {
        if (isLessonLevelStart(event) && !cUserData::isFreePlay() && isContextHint(currentStep)) {
            // The day's lessons come first: a hint that an object asked for
            // while the day opened (eggs on a tray, a hungry goat) gives way,
            // or the day would run idle with its clock held. It is not
            // recorded, so it comes again when the lessons let it.
            hideAllPointers();
            currentStep = STEP_NONE;
            m_resumed_step = STEP_NONE;
            resumeGame();
        } else if (!interruptsFreePlay(event)) {
            // The end of a bag happens once, unlike conditions that can be checked again, so it is
            // noted for later instead of being lost.
            holdBackSpentBag(event, object);
            return false;
        } else {
            hideAllPointers();
            // completeStep swaps this step back in when the hint ends. startStep is not run for it
            // again, so its start actions and pointers are not repeated.
            m_resumed_step = currentStep;
            currentStep = STEP_NONE;
        }
    }
    if (isLessonLevelStart(event)) {
        if (cUserData::isFreePlay())
            return false;
        // Pointers from the day before must be gone before the first step starts, because start
        // actions and pointers read the table at once.
        clearTargets();
        findTargets();
    }
    m_targets[TARGET_EVENT] = nullptr;

    const sEvent* row = findEvent(event);
    if (row == nullptr)
        return true;
    if (event == EVENT_LEVEL_1_START) {
        host().resetNightClock();
        // The welcome step already runs while the question is open, so a player who declines
        // simply goes on. The question comes only where an earlier run reached the end and left
        // KEY_COMPLETED.
        startStep(STEP_L1_WELCOME);
        cPrefs* prefs = cPrefs::getInstance();
        if (prefs != nullptr && prefs->hasKey(KEY_COMPLETED))
            host().confirmSkipTutorial(
                new MethodDelegate0<cGMTutorialManager, void>(this, &cGMTutorialManager::onSkipTutorial));
    } else if (isLesson(row->step) || event == EVENT_C_HELPER) {
        // Lessons and the helper event start even if their code is already in shownHints; the
        // other hints start once.
        startStep(row->step);
    } else if (!wasShown(event)) {
        // The rule in checkContextHints sends this event without an object, so the factory to
        // point at is looked up here.
        if (event == EVENT_C_FILL_DONKEY)
            m_targets[TARGET_EVENT] = firstOf(OBJECT_TYPE_FACTORY_CARAMBOLA_JUICE);
        else if (row->takesObject)
            m_targets[TARGET_EVENT] = object;
        startStep(row->step);
    }
    return true;
}

// A call for a step that is not the current one is ignored, so game code may report an action
// whenever it happens. While waitsBeforeCompleting says true the step simply stays, and the next
// report or clock update tries again. In a chain the next step is step + 1, so the order of the
// step numbers is the order of the lessons.
void cGMTutorialManager::completeStep(int32_t step)
{
    if (step != currentStep || !m_enabled || step == STEP_NONE)
        return;
    if (waitsBeforeCompleting(step))
        return;
    hideAllPointers();
    // The last timed step of day four counts as having finished the tutorial; from then on a new
    // first day offers to skip it.
    if (step == STEP_L4_TIMER)
        setProfileKey(KEY_COMPLETED);
    if (endsChain(step) || isContextHint(step)) {
        endStep(step);
        currentStep = STEP_NONE;
        // currentStep is STEP_NONE at this point, so the swap both brings back the interrupted
        // step and empties m_resumed_step. If nothing was interrupted, both are STEP_NONE and stay
        // so.
        if (isContextHint(step))
            std::swap(currentStep, m_resumed_step);
    } else {
        startStep(step + 1);
    }
}

// True keeps the step running. These checks also act: the harvest and planting ones hide arrows
// and set growth speeds on each call, and the crate and bucket steps drop the farmer's remaining
// waypoints and then complete at once.
bool cGMTutorialManager::waitsBeforeCompleting(int32_t step)
{
    switch (step) {
    case STEP_L1_HARVEST_CORN:
        return harvestWait();
    case STEP_L2_PLANT_STRAWBERRY_SEEDS:
        return plantingWait(10.01f);
    case STEP_L4_PLANT_CORN:
        return plantingWait(0.0f);
    case STEP_L2_HARVEST_CORN:
    case STEP_L2_HARVEST_STRAWBERRY:
        return waitsForGoods(step);
    case STEP_L1_TAKE_CRATE:
    case STEP_L1_TAKE_BUCKET:
    case STEP_L3_TAKE_BUCKET:
        host().clearWaypoints();
        return false;
    default:
        return false;
    }
}

bool cGMTutorialManager::waitsForGoods(int32_t step) const
{
    switch (step) {
    case STEP_L2_HARVEST_CORN:
        // The step lasts until the day's order needs no more of the crop, however often its clock
        // or the player tries to end it.
        return iGMProgressGoal::current().getGoalNeeded(ITEM_TANGERINE) > 0;
    case STEP_L2_HARVEST_STRAWBERRY:
        return iGMProgressGoal::current().getGoalNeeded(ITEM_YAVAN_APPLE) > 0;
    default:
        return false;
    }
}

bool cGMTutorialManager::outlastsItsHint(int32_t step) const
{
    return step == STEP_L4_HARVEST_ALL || waitsForGoods(step);
}

// With bed A harvested and B still ripe, A loses its arrows, a new plant on A grows at 0.01 and
// the step waits. Once neither is ripe, both go back to speed 1, which also ends the tenfold speed
// set when the step began. A missing bed is not waited for.
bool cGMTutorialManager::harvestWait()
{
    bool ripeLeft = false;
    for (eTutorialTarget bed : {TARGET_BED_A, TARGET_BED_B}) {
        iGMTerrainObject* object = m_targets[bed];
        if (object == nullptr)
            continue;
        if (TutorialObjects::isPlantRipe(object)) {
            ripeLeft = true;
        } else {
            // Harvested: its arrows go, and its plant waits for the other.
            cGMTutorialArrow::hideForObject(object);
            setBedGrowth(object, 0.01f);
        }
    }
    if (ripeLeft)
        return true;
    setBedGrowth(m_targets[TARGET_BED_A], 1.0f);
    setBedGrowth(m_targets[TARGET_BED_B], 1.0f);
    return false;
}

// True while one of the remembered beds is empty. A planted bed loses its arrow, and its crop gets
// plantedGrowth as its speed; 0 leaves the speed alone, as the fourth day's lesson wants.
bool cGMTutorialManager::plantingWait(float plantedGrowth)
{
    // A farm with fewer than four empty beds: the beds the step found are
    // the ones to plant; waiting for a missing one would never end.
    bool allPlanted = true;
    for (eTutorialTarget bed : {TARGET_BED_A, TARGET_BED_B, TARGET_BED_C, TARGET_BED_D}) {
        iGMTerrainObject* object = m_targets[bed];
        if (object == nullptr)
            continue;
        if (TutorialObjects::getPlant(object) != nullptr) {
            cGMTutorialArrow::hideForObject(object);
            if (plantedGrowth > 0.0f)
                setBedGrowth(object, plantedGrowth);
        } else {
            allPlanted = false;
        }
    }
    return !allPlanted;
}

void cGMTutorialManager::findNewBeds()
{
    // The field keeps its beds in the order they were made, so the newest
    // empty ones are the last of them.
    const iGMFieldHost& field = iGMFieldHost::current();
    int32_t empty = 0;
    while (field.getSoilWithPlant(ITEM_NONE, empty + 1) != nullptr)
        ++empty;
    // Takes up to four beds from the end. With 6 empty beds first is 3 and the targets are beds 3
    // to 6; with 2 it is max(1, -1) = 1, so beds 1 and 2 are taken and the last two targets are
    // null. The loop relies on the four bed targets having consecutive numbers.
    const int32_t first = std::max(1, empty - 3);
    for (int32_t n = 0; n < 4; ++n)
        m_targets[TARGET_BED_A + n] = first + n <= empty ? field.getSoilWithPlant(ITEM_NONE, first + n) : nullptr;
}

void cGMTutorialManager::provideSeeds()
{
    // The farm a player brings to this lesson may have spent the bag's
    // seeds on other beds, or the bag altogether: the lesson would wait
    // for plantings nobody can make.
    int32_t empty = 0;
    for (eTutorialTarget bed : {TARGET_BED_A, TARGET_BED_B, TARGET_BED_C, TARGET_BED_D})
        if (m_targets[bed] != nullptr && TutorialObjects::getPlant(m_targets[bed]) == nullptr)
            ++empty;
    if (empty == 0)
        return;
    // A reference into the target table, so a bag placed here is at once the one pointAtSeedBag
    // points at. findNewBeds and the search for the bag must have run before, or the count and
    // this entry would be old.
    iGMTerrainObject*& bag = m_targets[TARGET_FRUIT_BAG];
    if (bag == nullptr)
        bag = iGMFieldHost::current().placeAtStartPlace(OBJECT_TYPE_BAG_TANGERINE);
    if (bag != nullptr)
        TutorialObjects::fillBagTo(bag, empty);
}

void cGMTutorialManager::pointAtSeedBag()
{
    // The beds' arrows alone send a player without seeds to a bed, which
    // only tells him that he needs seeds; the bag is where they are.
    if (currentStep != STEP_L4_PLANT_CORN)
        return;
    iGMTerrainObject* bag = m_targets[TARGET_FRUIT_BAG];
    if (bag == nullptr)
        return;
    const bool wanted = !host().farmerHolds(ITEM_TANGERINE_SEED);
    // Called every frame, so it acts only when the arrow's state differs from the wanted one;
    // otherwise arrows would pile up on the bag.
    if (wanted == cGMTutorialArrow::pointsAt(bag))
        return;
    if (wanted)
        cGMTutorialArrow::createFromConfig(names().getName(STEP_L4_PLANT_CORN), bag);
    else
        cGMTutorialArrow::hideForObject(bag);
}

void cGMTutorialManager::setBedGrowth(iGMTerrainObject* bed, float speed)
{
    if (iGMTerrainObject* plant = TutorialObjects::getPlant(bed))
        TutorialObjects::setGrowthSpeed(plant, speed);
}

void cGMTutorialManager::setGrowthOfFirstBeds(int32_t item, int32_t count, float speed)
{
    for (int32_t n = 1; n <= count; ++n)
        setBedGrowth(iGMFieldHost::current().getSoilWithPlant(item, n), speed);
}

void cGMTutorialManager::endStep(int32_t step)
{
    if (const eTutorialEvent code = shownCodeOf(step); code != EVENT_NONE)
        shownHints.insert(code);
    resumeGame();
}

void cGMTutorialManager::resumeGame()
{
    // With the shop shown or the field in another mode than the normal one, the timer is left as
    // it is, so the end of a hint does not set the day going behind them.
    if (!host().isShopShown() && iGMObjectHost::current().getInteractionMode() == iGMObjectHost::MODE_NORMAL)
        TutorialObjects::setGamePaused(false);
}

// Sends the player back to the step rewindTarget names, STEP_NONE meaning there is no way back.
// The step left is not recorded as shown, since it was not completed.
void cGMTutorialManager::rewindStep(int32_t step)
{
    if (step != currentStep || !m_enabled)
        return;
    const int32_t target = rewindTarget(step);
    if (target == STEP_NONE)
        return;
    cGMTutorialHint::hideAll();
    cGMTutorialArrow::hideAll();
    startStep(target);
}

// The order matters. runStartActions fills the targets that createPointers then points at, and
// currentStep changes last, so the view lock asked during the start actions still judges by the
// step before. The two context markers bound the range of hints and are not steps; a refused
// number leaves the current step as it was.
void cGMTutorialManager::startStep(int32_t step)
{
    if (step < 0 || step >= STEP_NONE || step == STEP_CONTEXT_BEGIN || step == STEP_CONTEXT_END)
        return;
    runStartActions(step);
    showPlaceHighlights(step);
    createPointers(step);
    currentStep = step;
    stepTimer = m_step_time[step];
}

void cGMTutorialManager::runStartActions(int32_t step)
{
    auto& targets = m_targets;
    auto soil = [this](int32_t item, int32_t n) { return iGMFieldHost::current().getSoilWithPlant(item, n); };
    switch (step) {
    case STEP_L1_TAKE_CORN_SEED:
        host().resetNightClock();
        // The first two empty beds become A and B and keep those places through planting and
        // harvest; later steps of the day use the table without searching again.
        targets[TARGET_BED_A] = soil(ITEM_NONE, 1);
        targets[TARGET_BED_B] = soil(ITEM_NONE, 2);
        targets[TARGET_GOAT] = firstOf(OBJECT_TYPE_ANIMAL_GOAT);
        break;
    case STEP_L1_HARVEST_CORN:
        // Ten times the speed keeps the wait for the first crop short; harvestWait sets it back to
        // 1 after the harvest.
        setBedGrowth(targets[TARGET_BED_A], 10.0f);
        setBedGrowth(targets[TARGET_BED_B], 10.0f);
        break;
    case STEP_L1_TAKE_BUCKET:
        targets[TARGET_GOAT] = firstOf(OBJECT_TYPE_ANIMAL_GOAT);
        if (targets[TARGET_GOAT] != nullptr)
            TutorialObjects::fillPortions(targets[TARGET_GOAT]);
        break;
    case STEP_L2_PLACE_STRAWBERRY_SEEDS:
    case STEP_L2_PLANT_GRASS_SEED:
        targets[TARGET_GOAT] = firstOf(OBJECT_TYPE_ANIMAL_GOAT);
        break;
    case STEP_L2_TAKE_STRAWBERRY_SEEDS:
        targets[TARGET_YAVAN_BAG] = firstOf(OBJECT_TYPE_BAG_YAVAN_APPLE);
        break;
    case STEP_L2_PLANT_STRAWBERRY_SEEDS:
    case STEP_L4_PLANT_CORN:
        findNewBeds();
        if (step == STEP_L4_PLANT_CORN) {
            targets[TARGET_FRUIT_BAG] = firstOf(OBJECT_TYPE_BAG_TANGERINE);
            provideSeeds();
        }
        break;
    case STEP_L2_COW_WISH_EAT:
        targets[TARGET_BED_A] = soil(ITEM_GRASS, 1);
        if (iGMTerrainObject* grass = TutorialObjects::getPlant(targets[TARGET_BED_A]))
            TutorialObjects::killPlant(grass);
        targets[TARGET_GOAT] = firstOf(OBJECT_TYPE_ANIMAL_GOAT);
        break;
    case STEP_L2_TAKE_GRASS_SEED:
        targets[TARGET_GRASS_BAG] = firstOf(OBJECT_TYPE_BAG_GRASS);
        break;
    case STEP_L2_KICK_GOAT:
        // Ends the faster growth that plantingWait gave these beds in the planting lesson.
        setGrowthOfFirstBeds(ITEM_YAVAN_APPLE, 4, 1.0f);
        break;
    case STEP_L2_HARVEST_CORN:
        targets[TARGET_BED_A] = soil(ITEM_TANGERINE, 1);
        targets[TARGET_BED_B] = soil(ITEM_TANGERINE, 2);
        break;
    case STEP_L2_HARVEST_STRAWBERRY:
        for (int32_t n = 1; n <= 4; ++n)
            targets[TARGET_BED_A + n - 1] = soil(ITEM_YAVAN_APPLE, n);
        break;
    case STEP_L3_COW_WISH_DRINK:
        targets[TARGET_GOAT] = firstOf(OBJECT_TYPE_ANIMAL_GOAT);
        if (targets[TARGET_DRINKING_BOWL] != nullptr)
            TutorialObjects::emptyDrinkingBowl(targets[TARGET_DRINKING_BOWL]);
        break;
    case STEP_L4_OPEN_SHOP_1:
        iGMShop::current().switchShopTab(u"TAB_FACTORIES");
        break;
    case STEP_L4_OPEN_SHOP_2:
        iGMShop::current().switchShopTab(u"TAB_SEEDS");
        break;
    case STEP_L4_TAKE_BAG_SOIL:
        targets[TARGET_SOIL_BAG] = firstOf(OBJECT_TYPE_BAG_SOIL);
        break;
    case STEP_L4_MAKE_POPCORN: {
        // The machine, its tray and its feeders are remembered together, since the following steps
        // and their permissions use them. Without a machine all four are null and match no object.
        iGMTerrainObject* machine = firstOf(OBJECT_TYPE_FACTORY_TANGERINE_JAM);
        targets[TARGET_POPCORN_MACHINE] = machine;
        targets[TARGET_POPCORN_TRAY] = machine != nullptr ? TutorialObjects::getTray(machine) : nullptr;
        targets[TARGET_FRUIT_FEEDER] = machine != nullptr ? TutorialObjects::getFeeder(machine, ITEM_TANGERINE) : nullptr;
        targets[TARGET_WOOD_FEEDER] = machine != nullptr ? TutorialObjects::getFeeder(machine, ITEM_WOOD) : nullptr;
        setGrowthOfFirstBeds(ITEM_TANGERINE, 6, 10.0f);
        break;
    }
    case STEP_L4_TAKE_WOOD:
        targets[TARGET_EVENT] = firstOf(OBJECT_TYPE_WOOD);
        host().clearWaypoints();
        host().clearHands();
        // Undoes the tenfold growth set by STEP_L4_MAKE_POPCORN for the same six beds.
        setGrowthOfFirstBeds(ITEM_TANGERINE, 6, 1.0f);
        break;
    case STEP_L4_PUT_WOOD:
    case STEP_L4_POPCORN_TO_STOREHOUSE:
        // The machine runs at four times its pace once the wood lesson starts, and at its own pace
        // again from the step that brings the popcorn to the storehouse.
        if (targets[TARGET_POPCORN_MACHINE] != nullptr)
            TutorialObjects::setProductionSpeed(targets[TARGET_POPCORN_MACHINE], step == STEP_L4_PUT_WOOD ? 4.0f : 1.0f);
        break;
    case STEP_C_COCONUT:
        targets[TARGET_EVENT] = firstCoconut();
        break;
    case STEP_C_SHELLS:
        targets[TARGET_EVENT] = TutorialObjects::findTutorialShell();
        break;
    default:
        break;
    }
    // Where the player cannot scroll (a lesson holds the view), a hint moving
    // the view would leave it there for the rest of the day. In the free part
    // of the last lesson day the player may have scrolled away from what the
    // hint shows, and scrolls back himself. One that comes while the player
    // holds something to put down leaves the view in his hands.
    if (get(step).scroll && !isViewLocked() && !host().isCarryingOrMoving())
        if (iGMTerrainObject* object = getTarget(get(step).pointer))
            if (cGMTerrain* terrain = cGMTerrain::getInstance())
                terrain->bringIntoView(*object);
}

// extraArrows has one bit per bed target, at the position of the target's number. Beds a small
// farm does not have are left out.
void cGMTutorialManager::createPointers(int32_t step)
{
    const sStep& row = get(step);
    const WString& name = names().getName(static_cast<eTutorialStep>(step));
    iGMTerrainObject* target = getTarget(row.pointer);
    cGMTutorialArrow::createFromConfig(name, target);
    for (int bed = TARGET_BED_A; bed <= TARGET_BED_D; ++bed)
        if ((row.extraArrows & (1u << bed)) && m_targets[bed] != nullptr)
            cGMTutorialArrow::createFromConfig(name, m_targets[bed]);
    cGMTutorialCircle::createFromConfig(name, target);
    cGMTutorialHint::createFromConfig(target, name);
}

void cGMTutorialManager::hideAllPointers()
{
    // A scroll the hint asked for and the player's hand held back shows
    // nothing once the hint has gone.
    if (cGMTerrain* terrain = cGMTerrain::getInstance())
        terrain->dropPendingScroll();
    cGMTutorialHint::hideAll();
    cGMTutorialArrow::hideAll();
    cGMTutorialCircle::hideAll();
}

void cGMTutorialManager::showPlaceHighlights(int32_t step)
{
    // Everything is hidden first, so leaving a placing lesson by whatever way takes its marker
    // off, and at most one marker is visible.
    for (cGMTerrainObjectHL* highlight : m_soil_hl)
        highlight->hide();
    m_bowl_hl->hide();
    m_bag_hl->hide();

    cGMTerrainObjectHL* shown = nullptr;
    const sCell* cell = nullptr;
    if (step == STEP_L2_PLACE_STRAWBERRY_SEEDS) {
        shown = m_bag_hl;
        cell = &m_bag_cell;
    } else if (step == STEP_L3_PUT_DOWN_DRINKING_BOWL) {
        shown = m_bowl_hl;
        cell = &m_bowl_cell;
    } else {
        return;
    }
    const cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain != nullptr && terrain->getNet() != nullptr)
        shown->setPosition(terrain->getNet()->getCellPos(cell->first, cell->second));
    shown->show();
}

// Runs when the player says yes to the skip question. Clearing m_enabled opens the locks and stops
// the hints at once, and the key keeps later managers disabled from loadConfig on.
void cGMTutorialManager::onSkipTutorial()
{
    currentStep = STEP_NONE;
    m_resumed_step = STEP_NONE;
    hideAllPointers();
    m_enabled = false;
    setProfileKey(KEY_SKIPPED);
}

void cGMTutorialManager::setProfileKey(const char16_t* key)
{
    if (cPrefs* prefs = cPrefs::getInstance())
        prefs->set(WString(key), WString());
}

// --------------------------------------------------------------- per frame

void cGMTutorialManager::process()
{
    cGMTutorialHint::ageGonePlaces(getTickTimeMenu());
    if (m_enabled) {
        updateStepTimer();
        // The slot is emptied before onEvent runs, so the event is delivered once. If a step is
        // running that it may not interrupt, it is dropped without being recorded.
        if (m_waiting_event != EVENT_NONE && !isModalWindowOpen())
            onEvent(std::exchange(m_waiting_event, int32_t(EVENT_NONE)), std::exchange(m_waiting_object, nullptr));
        offerSpentBagHint();
        pointAtSeedBag();
        // Repeated each frame while a hint stands, so a resume from elsewhere does not let the day
        // run on under it.
        if (isContextHint(currentStep))
            TutorialObjects::setGamePaused(true);
        checkContextHints();
    }
    cComponent::process();
}

void cGMTutorialManager::updateStepTimer()
{
    if (currentStep == STEP_NONE || isModalWindowOpen())
        return;
    const eClock clock = get(currentStep).clock;
    // A step without a clock ends only through completeStep from outside, by what the player does.
    if (clock == CLOCK_NONE)
        return;
    // A hint does not go from under the player reading it or reaching for
    // its buttons: its time waits while the cursor is over it (a button
    // that ended the time ends the step all the same).
    if (stepTimer > 0.0f && cGMTutorialHint::isReadUnderCursor())
        return;
    // Nor does one that asks for an answer (Got it, or the shop): a hand
    // reaching for its button would land on the field behind it. It ends
    // with his answer, or with an order he gives on the field.
    if (stepTimer > 0.0f && cGMTutorialHint::isAwaitingAnswer())
        return;
    // With the program's window inactive no time passes, but a timer already at or below zero
    // still completes the step. A step that has to wait keeps such a timer and is tried again
    // every frame.
    float dt = 0.0f;
    if (iGMProgramHost::current().isAppActive())
        dt = clock == CLOCK_GAME ? getTickTimeGame() : getTickTimeMenu();
    stepTimer -= dt;
    if (stepTimer <= 0.0f)
        completeStep(currentStep);
}

void cGMTutorialManager::holdBackSpentBag(int32_t event, const iGMTerrainObject* bag)
{
    if (event != EVENT_C_BAG_DIE || bag == nullptr || wasShown(event))
        return;
    // The fourth day's lesson has the player take its soil bag's four
    // portions: that bag's end is the lesson's own, no news to tell.
    if (bag->getClid() == OBJECT_TYPE_BAG_SOIL &&
        isOneOf(currentStep, {STEP_L4_TAKE_BAG_SOIL, STEP_L4_MAKE_SOILS, STEP_L4_PLANT_CORN}))
        return;
    // The kind is kept and not the pointer, because the bag itself will be gone by the time the
    // hint can be offered.
    m_spent_bags.insert(bag->getClid());
}

void cGMTutorialManager::offerSpentBagHint()
{
    if (m_spent_bags.empty())
        return;
    const int32_t event = EVENT_C_BAG_DIE;
    if (!wasShown(event)) {
        // The notes are kept while a step runs, a window is open or the player carries something.
        // At the first free moment they are settled together: one kind with nothing left on the
        // field is enough for the hint, and the list is emptied whether or not it came up.
        const bool free = currentStep == STEP_NONE || interruptsFreePlay(event);
        if (!free || isModalWindowOpen() || host().isCarryingOrMoving())
            return;
        // Seeds of the kind on the field again (bought, or put out by a
        // lesson): nothing to tell, and the hint waits for the next bag.
        const iGMFieldHost& field = iGMFieldHost::current();
        if (std::any_of(m_spent_bags.begin(), m_spent_bags.end(),
                        [&field](int32_t type) { return field.countObjects(type) == 0; }))
            onEvent(event, nullptr);
    }
    m_spent_bags.clear();
}

void cGMTutorialManager::checkContextHints()
{
    // The delays stand still while the player carries or moves something, so no hint breaks in on
    // placing it.
    if (host().isCarryingOrMoving())
        return;
    const iGMFieldHost& field = iGMFieldHost::current();
    auto none = [&field](int32_t type) { return field.countObjects(type) == 0; };

    const iGMProgressGoal& goal = iGMProgressGoal::current();

    checkHintRule(STEP_C_NEED_MORE_COWS, field.countObjects(OBJECT_TYPE_ANIMAL_GOAT) < 2);
    // "This order needs ...": only while the day's order does (a player
    // without the bag or the machine on another day needs neither).
    checkHintRule(STEP_C_NEED_CARAMBOLA, none(OBJECT_TYPE_BAG_CARAMBOLA) && goal.getGoalNeeded(ITEM_CARAMBOLA) > 0);
    checkHintRule(STEP_C_NEED_FRUIT_MIXER,
                  none(OBJECT_TYPE_FACTORY_FRUIT_MILK) && goal.getGoalNeeded(ITEM_FRUIT_MILK) > 0);
    // The outer test holds back the delay as well: it starts to count only after the earlier hint
    // has been shown.
    if (wasShown(EVENT_C_GOAT_SLEEP))
        checkHintRule(STEP_C_NEED_NIGHT_STALL, none(OBJECT_TYPE_STALL));
    if (wasShown(EVENT_C_NEED_HEN))
        checkHintRule(STEP_C_ZOOM, true);
    // checkHintRule returns true when the first rule has nothing left to do today, so the second
    // crop's delay starts after the first one is settled. The pairs further down work the same
    // way.
    if (!cUserData::isFreePlay() && checkHintRule(STEP_L2_HARVEST_CORN, goal.getGoalNeeded(ITEM_TANGERINE) > 0))
        checkHintRule(STEP_L2_HARVEST_STRAWBERRY, goal.getGoalNeeded(ITEM_YAVAN_APPLE) > 0);
    if (checkHintRule(STEP_C_NEED_HEN_HOUSE_AND_HEN, none(OBJECT_TYPE_HEN_HOUSE)))
        checkHintRule(STEP_C_NEED_HEN, none(OBJECT_TYPE_ANIMAL_POULT));
    checkHintRule(STEP_C_NEED_WATERMELON_SEEDS, none(OBJECT_TYPE_BAG_WATERMELON));
    checkHintRule(STEP_C_NEED_ICE_MAKER, none(OBJECT_TYPE_FACTORY_ICE));
    checkHintRule(STEP_C_NEED_PINEAPPLE_SEEDS, none(OBJECT_TYPE_BAG_PINEAPPLE));
    checkHintRule(STEP_C_NEED_CARAMBOLA_JUICE_STATION, none(OBJECT_TYPE_FACTORY_CARAMBOLA_JUICE));
    if (wasShown(EVENT_C_NEED_CARAMBOLA_JUICE_STATION)) {
        iGMTerrainObject* factory = firstOf(OBJECT_TYPE_FACTORY_CARAMBOLA_JUICE);
        iGMTerrainObject* fruit = factory != nullptr ? TutorialObjects::getFeeder(factory, ITEM_CARAMBOLA) : nullptr;
        iGMTerrainObject* forage = factory != nullptr ? TutorialObjects::getFeeder(factory, ITEM_NONE) : nullptr;
        // The delay counts only while the fruit feeder holds at least a full portion. If the
        // forage feeder is not empty when it runs out, the player has managed without help and the
        // hint is put away for good.
        if (fruit != nullptr && TutorialObjects::getCount(fruit) >= TutorialObjects::getPortion(fruit))
            checkHintRule(STEP_C_FILL_DONKEY, forage != nullptr && TutorialObjects::getCount(forage) == 0);
    }
    checkHintRule(STEP_C_NEED_DOG, none(OBJECT_TYPE_DOG_HOUSE));
    // The coconut hint holds the day until a palm is shaken: it shows only
    // while a palm has a ripe coconut to let go (the coconuts do not grow
    // while the day stands).
    iGMTerrainObject* coconut = firstCoconut();
    checkHintRule(STEP_C_COCONUT, coconut != nullptr && TutorialObjects::getCount(coconut) == 0 && aPalmCanBeShaken());
    checkHintRule(STEP_C_SHELLS, true);
    checkHintRule(STEP_C_NEED_CUT_HOUSE, none(OBJECT_TYPE_CUT_HOUSE));
    // The first days that ask for feathers, coffee and fruit ice cream,
    // which are also the days the shop brings what makes them.
    checkHintRule(STEP_C_NEED_PEACOCK, none(OBJECT_TYPE_ANIMAL_PEACOCK));
    checkHintRule(STEP_C_NEED_COFFEE_SEEDS, none(OBJECT_TYPE_BAG_COFFEE));
    // Both machines missing, or only the stand: one hint names what is
    // missing, as for the hen house and its hens.
    if (checkHintRule(STEP_C_NEED_ICE_MAKER_AND_ICECREAM_FRUIT_STATION,
                      none(OBJECT_TYPE_FACTORY_ICE) && none(OBJECT_TYPE_FACTORY_FRUIT_ICECREAM)))
        checkHintRule(STEP_C_NEED_ICECREAM_FRUIT_STATION, none(OBJECT_TYPE_FACTORY_FRUIT_ICECREAM));
}

void cGMTutorialManager::dismissHint(int32_t step)
{
    const TutorialSteps::sHintRule* rule = TutorialSteps::findHintRule(step);
    const int32_t event = rule != nullptr ? int32_t(rule->event) : int32_t(shownCodeOf(step));
    // Context hints have negative codes. A lesson's code or an unknown one is refused, so a lesson
    // cannot be dismissed.
    if (event >= 0 || findEvent(event) == nullptr)
        return;
    // Kept in two places: the set stops the hint in this game, the preferences stop it in others.
    shownHints.insert(event);
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr)
        return;
    WString list = prefs->get(WString(KEY_DISMISSED));
    const WString code = Utils::toWString(event);
    // Commas on both ends make the search match whole codes: -1 is not found in "-12,-3", because
    // ",-12,-3," does not contain ",-1,".
    const WString padded = WString(u",") + list + u",";
    if (padded.find(u"," + code + u",") != WString::npos)
        return;
    prefs->set(WString(KEY_DISMISSED), list.empty() ? code : WString(list + u"," + code));
}

void cGMTutorialManager::recallDismissed()
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr || !prefs->hasKey(WString(KEY_DISMISSED)))
        return;
    // The added comma closes the last entry, which the loop would otherwise read but not store.
    const WString list = prefs->get(WString(KEY_DISMISSED)) + u",";
    int64_t value = 0;
    bool negative = false, digits = false, sound = true;
    for (char16_t c : list) {
        if (c == u',') {
            // Only context hints' codes, which are negative.
            if (digits && sound && negative && findEvent(int32_t(-value)) != nullptr)
                shownHints.insert(int32_t(-value));
            value = 0;
            negative = digits = false;
            sound = true;
        } else if (c == u'-' && !digits && !negative) {
            negative = true;
        } else if (c >= u'0' && c <= u'9' && value < 1000000) {
            value = value * 10 + (c - u'0');
            digits = true;
        } else {
            sound = false;
        }
    }
}

void cGMTutorialManager::onFieldOrder()
{
    if (!m_enabled || currentStep == STEP_NONE || !cGMTutorialHint::isAwaitingAnswerAWhile())
        return;
    // As Got it would: a step that outlasts its hint only puts it away, a
    // timed one ends as when its time runs out.
    if (outlastsItsHint(currentStep))
        cGMTutorialHint::hideAll();
    else if (isContextHint(currentStep) || get(currentStep).clock != CLOCK_NONE)
        completeStep(currentStep);
}

// True means the rule has nothing to do: it does not exist, its hint was shown or stands now, or
// it belongs to another day. False means it is still counting or has just been decided; callers
// use this to chain rules.
bool cGMTutorialManager::checkHintRule(int32_t step, bool condition)
{
    const TutorialSteps::sHintRule* rule = TutorialSteps::findHintRule(step);
    if (rule == nullptr)
        return true;
    const int32_t event = rule->event;
    if (wasShown(event) || currentStep == step || cUserData::currentLevel() != rule->level)
        return true;
    float& timer = m_rule_timer[step];
    // Zero means not started. With a delay of 2 the first call sets 2, later calls take off game
    // time, and the rule is decided when the timer drops below zero. A delay of 0 leaves it at
    // zero, so that never happens.
    if (timer == 0.0f)
        timer = m_appear_delay[step];
    else if (timer > 0.0f)
        timer -= getTickTimeGame();
    if (!(timer < 0.0f))
        return false;
    if (condition) {
        onEvent(event, nullptr);
        // Starts the delay afresh: if onEvent refused the hint because another step was running,
        // the rule comes back after another full delay.
        timer = 0.0f;
    } else {
        // The player already had what the hint would ask for when its time came, so it counts as
        // shown and will not come up later.
        shownHints.insert(event);
    }
    return false;
}

// -------------------------------------------------------------------- save

void cGMTutorialManager::save(sByteStream& out) const
{
    // The count first, then one four-byte code per hint; load depends on this layout.
    out.writeValue(static_cast<int32_t>(shownHints.size()));
    for (int32_t code : shownHints)
        out.writeValue(code);
}

void cGMTutorialManager::load(sByteStream& in)
{
    int32_t count = 0;
    in.readValue(count);
    shownHints.clear();
    // The number of codes the remaining bytes can hold, taken after the count was read. A claim of
    // 5 with 12 bytes left reads 3, and a negative count reads none.
    const int32_t fits = int32_t(std::min<size_t>(in.left() / 4, INT32_MAX));
    if (count < 0 || count > fits)
        GameLog::write(LOG_WARNING, u"cGMTutorialManager::load - the block claims " + Utils::toWString(count) +
                                        u" shown hints and holds " + Utils::toWString(fits));
    for (int32_t i = 0; i < std::clamp(count, 0, fits); ++i) {
        int32_t code = 0;
        in.readWhole(code);
        // A code the event table does not know is read past and dropped, so those behind it still
        // load.
        if (findEvent(code) != nullptr)
            shownHints.insert(code);
    }
    // The set was cleared above, so the dismissed hints from the preferences have to be added
    // again, whatever the save says.
    recallDismissed();
}

bool cGMTutorialManager::isModalWindowOpen() const
{
    // A day still ahead counts as an open window even when the stack is empty: step clocks stand
    // and new hints wait. Without a window stack only that flag decides.
    return m_day_ahead || (m_windows != nullptr && !m_windows->isEmpty());
}
