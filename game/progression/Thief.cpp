/*
 * Runs a thief's visit as a chain of states. appear places the thief and starts the chain,
 * createTask supplies the task that fits the current state, onTaskFinished moves from stealing to
 * carrying and from a finished walk to disappearing, and entering idle returns the thief to its
 * manager. findTarget draws a kind of theft and searches the field for it, canSteal tests a target
 * against its present condition, and steal carries the theft out. testHover and the end of thief
 * time cut stealing short through scare. m_state links these parts, as it also sets the walking
 * speed.
 */
#include "progression/Thief.h"

#include "core/Convert.h"
#include "shell/GameLog.h"
#include "shell/ItemKinds.h"
#include "core/Math.h"
#include "ui/Scavenger.h"
#include "progression/ThiefManager.h"
#include "progression/TrophyManager.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/PictureHL.h"
#include "shell/SoundPlayer.h"
#include "world/ObjectFactory.h"
#include "world/ObjectHost.h"
#include "world/ObjectManager.h"
#include "world/Overlay.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"
#include "world/Task.h"
#include "workers/TaskMove.h"
#include "workers/TaskWait.h"
#include "progression/ThiefTasks.h"
#include "workers/WorkTargets.h"
#include "zora/Animal.h"
#include "world/Feeder.h"
#include "world/FieldQueries.h"
#include "world/ItemSource.h"
#include "shell/Switch.h"

#include <algorithm>
#include <vector>

namespace
{
// A wait that only a change of state ends.
constexpr float LONG_WAIT = 100000000.0f;

template <class T>
void readValue(iUIni* ini, const char16_t* section, const WString& key, T& value)
{
    Shell::readKey(ini, section, key.c_str(), value);
}

// A (min, max) range in either order.
float drawRange(const Vector2& range)
{
    return Math::random(range.x, range.y);
}

bool isPlantStateExcluded(const iGMTerrainObject* plant)
{
    // A plant that does not report its growth state counts as stealable.
    const auto* growth = dynamic_cast<const iGMPlantGrowth*>(plant);
    if (growth == nullptr)
        return false;
    const int32_t state = growth->getState();
    // Removed, withering or dead plants have nothing left to steal.
    return state >= 5 && state <= 7;
}

// Shuffles from the back, swapping each place with a random one at or before it. For 4 elements
// the indices come from 0..3, 0..2 and 0..1; both bounds belong to the range. Lists of 0 or 1
// elements stay as they are.
template <class T>
void shuffle(std::vector<T>& list)
{
    for (size_t k = list.size(); k > 1; --k)
        std::swap(list[k - 1], list[static_cast<size_t>(Math::randomInt(0, static_cast<int>(k) - 1))]);
}

template <class T>
T* pickRandom(const std::vector<T*>& list)
{
    if (list.empty())
        return nullptr;
    return list[static_cast<size_t>(Math::randomInt(0, static_cast<int>(list.size()) - 1))];
}

bool bowlHasWater(const iGMTerrainObject* bowl)
{
    const auto* water = dynamic_cast<const iGMWaterHolder*>(bowl);
    return water != nullptr && water->hasWater();
}
} // namespace

iThief::iThief(UI::cPanel* parent, int32_t type) : iGMActor(parent), m_type(type)
{
    pinToTerrain(parent);
    m_body = new cPictureHL(this);
    m_shadow = new UI::cPicture(this);
    m_animation = std::make_unique<cAnimationSet>(m_body);
    setMainPicture(m_body);
    pinChild(m_body, true);
    pinChild(m_shadow, true);
    m_body->setDeep(0.01f);
    m_shadow->setDeep(0.001f);
    m_body->show();
    m_shadow->show();
    // Waiting in the pool until the manager sends it out.
    Shell::switchOff(this);
}

iThief::~iThief()
{
    // The steal task releases its target while the thief is whole.
    finishTask();
    unpinFromTerrain();
    // The animation set was built on m_body, so it goes before the picture does.
    m_animation.reset();
    delete m_body;
    m_body = nullptr;
    delete m_shadow;
    m_shadow = nullptr;
}

WString iThief::configPath(int32_t type)
{
    return u"Config/Game/thief_" + cGMTypeNames::ms_thief_types.getName(static_cast<eThiefType>(type)) + u".ini";
}

// Two files feed a thief: one for its own type, and a common one with the limits on what must be
// left to the player. They are looked up separately, so a missing type file does not prevent the
// limits from being read.
void iThief::loadConfig()
{
    const WString path = configPath(m_type);
    if (iUIni* ini = Shell::findConfig(path))
        loadUIni(ini, u"COMMON");
    else
        GameLog::write(LOG_WARNING, u"iThief: " + path + u" is not loaded; the thief keeps its defaults");
    if (iUIni* common = Shell::findConfig(COMMON_FILE))
        loadLimits(common);
}

void iThief::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    // The section argument is ignored: the keys come from fixed sections, beginning with "COMMON".
    iGMTerrainObject::loadUIni(ini, u"COMMON");
    readValue(ini, u"COMMON", u"offset_body", m_offset_body);
    readValue(ini, u"COMMON", u"offset_shadow", m_offset_shadow);
    readValue(ini, u"COMMON", u"speed", m_speed);
    readValue(ini, u"COMMON", u"speed_carry", m_speed_carry);
    readValue(ini, u"COMMON", u"speed_runout", m_speed_runout);
    readValue(ini, u"COMMON", u"hit_radius", m_hit_radius);
    readValue(ini, u"COMMON", u"stand_time", m_stand_time);
    readValue(ini, u"COMMON", u"work_time", m_work_time);
    readValue(ini, u"COMMON", u"walk_radius", m_walk_radius);
    // Starts from the current counts, so that a missing key leaves them as they are. The pair may
    // come in either order: x = 5 and y = 2 give 2..5, while -1 and 3 give 0..3.
    Vector2 walkPoints(static_cast<float>(m_walk_points[0]), static_cast<float>(m_walk_points[1]));
    readValue(ini, u"COMMON", u"walk_points", walkPoints);
    // Hop counts are whole and never negative.
    m_walk_points[0] = std::max(0, static_cast<int32_t>(std::min(walkPoints.x, walkPoints.y)));
    m_walk_points[1] = std::max(0, static_cast<int32_t>(std::max(walkPoints.x, walkPoints.y)));
    readValue(ini, u"COMMON", u"sound_scared", m_sound_scared);
    readValue(ini, u"COMMON", u"sound_steal", m_sound_steal);

    m_body->loadUIni(ini, u"DEFAULT");
    m_shadow->loadUIni(ini, u"SHADOW");
    // Offsets, depths and visibility are set after both pictures have read their sections, so
    // these values win over anything the sections say about them.
    m_body->setPosition(m_offset_body);
    m_shadow->setPosition(m_offset_shadow);
    m_body->setDeep(0.01f);
    m_shadow->setDeep(0.001f);
    m_body->show();
    m_shadow->show();

    const struct
    {
        uint32_t index;
        const char16_t* section;
    } eightWay[] = {{ANIM_STAND, u"STAND"}, {ANIM_RUN, u"RUN"}, {ANIM_CARRY, u"CARRY"}};
    for (const auto& anim : eightWay) {
        cAnimationSet::sEntry& entry = m_animation->entryAt(anim.index);
        entry.mode = cAnimationSet::MODE_EIGHT_WAY;
        cAnimationSet::loadEightWay(entry, ini, anim.section);
    }
    m_animation->loadAnimation(ini, ANIM_WORK, cAnimationSet::MODE_SINGLE, u"WORK");
    m_animation->setBaseOffset(m_offset_body);
    // Makes the next updateAnimation see a changed phase and select its animation again from the
    // newly loaded entries.
    m_anim_index = -1;

    for (int32_t kind = 0; kind < STEAL_KIND_COUNT; ++kind) {
        // The present weight is the default for a missing key, and the result goes through
        // setStealWeight so that configured values pass the same filter as the others.
        float weight = m_steal_weights[kind];
        readValue(ini, u"STEAL", cGMTypeNames::ms_thief_actions.getName(static_cast<eThiefAction>(kind)), weight);
        setStealWeight(kind, weight);
    }
}

void iThief::loadLimits(iUIni* ini)
{
    readValue(ini, u"LIMITS", u"bag", m_bag_limit);
    for (int32_t type = 0; type < ANIMAL_TYPE_COUNT; ++type)
        readValue(ini, u"LIMITS", cGMTypeNames::ms_animal_types.getName(static_cast<eAnimalType>(type)),
                  m_animal_limits[type]);
    for (int32_t item = 0; item < ITEM_TYPE_COUNT; ++item) {
        const WString& name = cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(item));
        // Item numbers without a name have no key to look up and keep their limit.
        if (!name.empty())
            readValue(ini, u"LIMITS", name, m_item_limits[item]);
    }
}

// ---------------------------------------------------------------- ranges

float iThief::randomStandTime() const
{
    // A range reaching below 0 is allowed in the configuration, but a drawn negative time counts
    // as 0. The work time and the walk radius follow the same rule.
    return std::max(0.0f, drawRange(m_stand_time));
}

float iThief::randomWorkTime() const
{
    return std::max(0.0f, drawRange(m_work_time));
}

float iThief::randomWalkRadius() const
{
    return std::max(0.0f, drawRange(m_walk_radius));
}

int32_t iThief::randomWalkPoints() const
{
    return Math::randomInt(m_walk_points[0], m_walk_points[1]);
}

float iThief::getStealWeight(int32_t kind) const
{
    return kind >= 0 && kind < STEAL_KIND_COUNT ? m_steal_weights[kind] : 0.0f;
}

void iThief::setStealWeight(int32_t kind, float weight)
{
    // A negative or non-numeric weight would break the draw; it counts as 0.
    if (kind >= 0 && kind < STEAL_KIND_COUNT)
        m_steal_weights[kind] = weight > 0.0f ? weight : 0.0f;
}

int32_t iThief::getAnimalLimit(int32_t animalType) const
{
    // An unknown type reads as 0, which means that none of it is spared.
    return animalType >= 0 && animalType < ANIMAL_TYPE_COUNT ? m_animal_limits[animalType] : 0;
}

int32_t iThief::getItemLimit(int32_t item) const
{
    return item >= 0 && item < ITEM_TYPE_COUNT ? m_item_limits[item] : 0;
}

void iThief::setItemLimit(int32_t item, int32_t limit)
{
    if (item >= 0 && item < ITEM_TYPE_COUNT)
        m_item_limits[item] = limit;
}

void iThief::setAnimalLimit(int32_t animalType, int32_t limit)
{
    if (animalType >= 0 && animalType < ANIMAL_TYPE_COUNT)
        m_animal_limits[animalType] = limit;
}

// ---------------------------------------------------------------- actor

float iThief::getMoveSpeed(int32_t phase)
{
    (void)phase;
    // The speed follows the state, not the phase: fleeing uses the run-out speed, walking off with
    // loot the carrying speed, and other states the normal one.
    if (m_state == STATE_SCARED)
        return m_speed_runout;
    if (m_state == STATE_CARRYING)
        return m_speed_carry;
    return m_speed;
}

void iThief::setDirection(const Vector2& direction)
{
    m_animation->setDirection(direction);
    iGMActor::setDirection(direction);
}

Vector2 iThief::exitPoint() const
{
    // The thief leaves where it came in. The path finder may shift the point to the nearest free
    // place, in case the spawn point itself is blocked; without a terrain or a path finder the
    // spawn point is used unchanged.
    Vector2 point = m_spawn_position;
    cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain != nullptr && terrain->getPathFinder() != nullptr)
        terrain->getPathFinder()->findNearestFree(point, m_spawn_position, Vector2(-1.0f, -1.0f));
    return point;
}

iGMTask* iThief::createTask()
{
    // Called with the state already set, so a state change has to come before the old task ends.
    // Appearing and disappearing have no walk of their own here and fall to the long wait; a
    // subclass that animates them handles these states first, as the monkey does.
    switch (m_state) {
    case STATE_STEALING:
        return new cGMTaskSteal(this, static_cast<uint32_t>(std::max(0, randomWalkPoints())));
    case STATE_SCARED:
        return new cGMTaskMove(this, 2, exitPoint(), 0.0f);
    case STATE_CARRYING:
        return new cGMTaskMove(this, 3, exitPoint(), 0.0f);
    default:
        return new cGMTaskWait(this, 0, LONG_WAIT);
    }
}

void iThief::onTaskFinished(int32_t taskType, int32_t result)
{
    // A move counts just in the two leaving states. A steal task that ends with another result
    // than RESULT_DONE changes nothing here, so a thief that found no loot stays in the stealing
    // state.
    if (taskType == cGMTaskMove::TYPE && (m_state == STATE_SCARED || m_state == STATE_CARRYING))
        setState(STATE_DISAPPEARING);
    else if (taskType == cGMTaskSteal::TYPE && result == iGMTask::RESULT_DONE)
        setState(STATE_CARRYING);
}

void iThief::setState(int32_t state)
{
    // Idle is the one state with side effects: the thief is switched off before the manager takes
    // it back, so it is already inactive when it can be handed out again.
    m_state = state;
    if (state != STATE_IDLE)
        return;
    Shell::switchOff(this);
    if (cThiefManager* manager = cThiefManager::getInstance())
        manager->releaseThief(this);
}

void iThief::appear(const WString& curve, const WString& folder, const Vector2& position)
{
    // A task of an earlier visit ends before the new visit begins.
    finishTask();
    m_curve = curve;
    m_folder = folder;
    m_spawn_position = position;
    // Each visit draws its kind of theft afresh instead of continuing with the last one.
    m_steal_kind = STEAL_KIND_NONE;
    setPosition(position);
    show();
    activate();
    enable();
    // The state comes last, once the spawn data and the position are in place, because the task
    // for the appearing state may need them.
    setState(STATE_APPEARING);
}

void iThief::scare(bool giveStar)
{
    if (!isStealing())
        return;
    // The state is set before the task ends, so that code reacting to the end finds a scared
    // thief, and the next task created is the flight to the exit. The early return above keeps a
    // thief that is not stealing from being scared, or paid for, again.
    m_state = STATE_SCARED;
    finishTask();
    if (giveStar)
        dropStar();
    if (!m_sound_scared.empty()) {
        if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
            sounds->play(m_sound_scared, getPosition());
    }
}

void iThief::dropStar()
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain == nullptr)
        return;
    iGMTerrainObject* star = cGMObjectCreator::create(terrain, OBJECT_TYPE_STAR);
    if (star == nullptr)
        return;
    star->setPosition(getPosition());
    // The object manager takes the star over. Without one nothing would own it, so it is deleted
    // at once.
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->addObject(star);
    else
        delete star;
}

bool iThief::testHover(const Vector2& cursor)
{
    // The result is false on every path: hovering scares the thief as a side effect and never
    // claims the cursor.
    if (!iGMObjectHost::current().isNormalMode() || !isStealing())
        return false;
    const Vector2 position = getPosition();
    // The cursor is tested before the workers because it alone earns a star. With a hit radius of
    // 40, a distance of exactly 40 still counts.
    if ((cursor - position).length() <= m_hit_radius) {
        scare(true);
        return false;
    }
    // The farmer first, else a helper; a field without one skips it.
    if (const cGMObjectManager* objects = cGMObjectManager::getInstance()) {
        for (const iGMTerrainObject* worker : {objects->getCharacter(), objects->getHelper()}) {
            if (worker != nullptr && (worker->getPosition() - position).length() <= m_hit_radius) {
                scare(false);
                break;
            }
        }
    }
    return false;
}

void iThief::process()
{
    processCommon();
}

void iThief::processCommon()
{
    if (iGMObjectHost::current().isNormalMode()) {
        // The task runs before the time check, so a thief that finishes stealing in this step is
        // judged by its new state. A missing overlay counts as the end of thief time. Outside
        // normal mode both are skipped, while the animation and the base processing below go on.
        updateTask();
        const cGMOverlay* overlay = cGMOverlay::getInstance();
        if (isStealing() && (overlay == nullptr || !overlay->isThiefTime()))
            scare(false);
    }
    updateAnimation();
    iGMTerrainObject::process();
}

int32_t iThief::getAnimationPhase() const
{
    // The task's phase number serves directly as the animation index, so the phases given to tasks
    // and the loaded animation entries must agree.
    const iGMTask* task = getTask();
    return task != nullptr ? task->getPhase() : 0;
}

void iThief::updateAnimation()
{
    const int32_t phase = getAnimationPhase();
    if (phase != m_anim_index) {
        m_anim_index = phase;
        m_animation->setAnimationIndex(static_cast<uint32_t>(std::max(0, phase)));
    }
    float dt = getTickTimeGame();
    // Running frames keep pace with the ground covered: with a normal speed of 80 and a run-out
    // speed of 120 the animation plays 1.5 times as fast. The test on m_speed avoids a division by
    // zero. The shadow rolls by the same time step and so stays in line with the body.
    if (phase == 2 && m_speed > 0.0f)
        dt *= getMoveSpeed(2) / m_speed;
    m_animation->update(dt);
    m_shadow->rollAnimation(dt, 0);
}

// ---------------------------------------------------------------- stealing

int32_t iThief::chooseStealKind() const
{
    float sum = 0.0f;
    for (float weight : m_steal_weights)
        sum += weight;
    // Weighted draw: the weights are subtracted in turn until the drawn number is used up. With
    // weights 2, 0 and 3 the sum is 5; a draw of 2.5 leaves 0.5, then 0.5, then -2.5, so kind 2 is
    // chosen.
    float remainder = sum > 0.0f ? Math::random(sum) : 0.0f;
    // The draw may reach the sum itself; the last kind with weight takes it.
    for (int32_t kind = 0; kind < STEAL_KIND_COUNT; ++kind) {
        remainder -= m_steal_weights[kind];
        if (remainder <= 0.0f)
            return kind;
    }
    return STEAL_KIND_NONE;
}

iGMTerrainObject* iThief::findTarget()
{
    // A drawn kind is kept while searches for it succeed. A failed search clears it below, so the
    // next call draws again and can turn to something else.
    if (m_steal_kind == STEAL_KIND_NONE)
        m_steal_kind = chooseStealKind();
    iGMTerrainObject* target = nullptr;
    switch (m_steal_kind) {
    case THIEF_ACTION_STEAL_PLANT: target = findPlant(false); break;
    case THIEF_ACTION_STEAL_ANIMAL: target = findAnimal(); break;
    case THIEF_ACTION_STEAL_BAG: target = findBag(); break;
    case THIEF_ACTION_STEAL_TRAY: target = findTray(); break;
    case THIEF_ACTION_STEAL_FEEDER: target = findFeeder(); break;
    case THIEF_ACTION_HARVEST_PLANT: target = findPlant(true); break;
    case THIEF_ACTION_DRINK_WATER: target = findBowl(); break;
    default: break;
    }
    if (target == nullptr)
        m_steal_kind = STEAL_KIND_NONE;
    return target;
}

iGMTerrainObject* iThief::findPlant(bool harvest)
{
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    if (objects == nullptr)
        return nullptr;
    // Works on a copy, since shuffling must not reorder the manager's own list. The random order
    // decides which plants are spared and which one is taken.
    std::vector<iGMTerrainObject*> plants = objects->getPlants();
    shuffle(plants);
    int32_t limits[ITEM_TYPE_COUNT];
    // A scratch copy that the loop counts down; the configured limits stay untouched for the next
    // search.
    std::copy(std::begin(m_item_limits), std::end(m_item_limits), std::begin(limits));
    for (iGMTerrainObject* plant : plants) {
        iGMTerrainObject* bed = plant->getOwner();
        // The target handed out is the bed, not the plant, so both are checked for a claim by a
        // thief. canSteal and steal look the plant up again from the bed.
        if (bed == nullptr || bed->isThiefTarget() || plant->isThiefTarget())
            continue;
        const int32_t item = cGMObjectManager::getPlantItemType(plant);
        if (item == ITEM_GRASS || isPlantStateExcluded(plant))
            continue;
        // Harvesting takes the first plant with a ready item and ignores the limits, as the plant
        // itself stays.
        if (harvest) {
            auto* source = dynamic_cast<iGMItemSource*>(plant);
            if (source != nullptr && source->hasItem())
                return bed;
            continue;
        }
        if (item < 0 || item >= ITEM_TYPE_COUNT)
            continue;
        // The first limit-many plants of each crop are spared.
        if (--limits[item] < 0)
            return bed;
    }
    return nullptr;
}

iGMTerrainObject* iThief::findAnimal()
{
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    if (objects == nullptr)
        return nullptr;
    std::vector<iGMTerrainObject*> animals = objects->getAnimals();
    shuffle(animals);
    int32_t limits[ANIMAL_TYPE_COUNT];
    std::copy(std::begin(m_animal_limits), std::end(m_animal_limits), std::begin(limits));
    for (iGMTerrainObject* object : animals) {
        auto* animal = dynamic_cast<iGMAnimal*>(object);
        if (animal == nullptr || animal->isThiefTarget())
            continue;
        const int32_t type = animal->getAnimalType();
        if (type < 0 || type >= ANIMAL_TYPE_COUNT)
            continue;
        // Counts down per species as findPlant does per crop: with a limit of 1, the second animal
        // met of that species is returned.
        if (--limits[type] < 0)
            return animal;
    }
    return nullptr;
}

iGMTerrainObject* iThief::findBag()
{
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    if (objects == nullptr)
        return nullptr;
    // Unlike the other searches this one is not random: the first unclaimed bag in the manager's
    // order that holds enough portions is taken.
    for (iGMTerrainObject* object : objects->getObjects()) {
        if (object->getKind() != OBJECT_KIND_BAG || object->isThiefTarget())
            continue;
        if (canSteal(object))
            return object;
    }
    return nullptr;
}

namespace
{
// The parts of a kind (tray, feeder) linked to the field's factories that
// no thief has chosen and that pass the test.
template <class Test>
std::vector<iGMTerrainObject*> factoryParts(int32_t kind, Test test)
{
    std::vector<iGMTerrainObject*> parts;
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    if (objects == nullptr)
        return parts;
    for (iGMTerrainObject* factory : objects->getObjects()) {
        if (factory->getKind() != OBJECT_KIND_FACTORY)
            continue;
        for (int32_t i = 0; i < factory->getLinkedCount(); ++i) {
            iGMTerrainObject* part = factory->getLinked(i);
            if (part != nullptr && part->getKind() == kind && !part->isThiefTarget() && test(part))
                parts.push_back(part);
        }
    }
    return parts;
}
} // namespace

iGMTerrainObject* iThief::findTray()
{
    // canSteal doubles as the test, so a tray without an item never enters the draw. An empty list
    // gives null.
    return pickRandom(factoryParts(OBJECT_KIND_TRAY, [this](iGMTerrainObject* tray) { return canSteal(tray); }));
}

iGMTerrainObject* iThief::findFeeder()
{
    return pickRandom(factoryParts(OBJECT_KIND_FEEDER_ITEM, [](iGMTerrainObject* part) {
        auto* feeder = dynamic_cast<iGMFeeder*>(part);
        // Products only: never wood, never forage.
        const int32_t item = feeder != nullptr ? feeder->getItemType() : ITEM_NONE;
        return ItemKinds::isItem(item) && item != ITEM_WOOD && feeder->hasItems(1);
    }));
}

iGMTerrainObject* iThief::findBowl()
{
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    if (objects == nullptr)
        return nullptr;
    std::vector<iGMTerrainObject*> bowls;
    // Bowls come from two places, the manager's list and the hen houses. The search through the
    // vector below keeps a bowl known to both from entering twice and being drawn with double
    // chance.
    for (iGMTerrainObject* bowl : objects->getDrinkingBowls())
        if (!bowl->isThiefTarget() && bowlHasWater(bowl))
            bowls.push_back(bowl);
    for (iGMTerrainObject* object : objects->getObjects()) {
        auto* house = dynamic_cast<iGMWorkHenHouse*>(object);
        if (house == nullptr)
            continue;
        iGMTerrainObject* bowl = house->getDrinkingBowl();
        if (bowl != nullptr && !bowl->isThiefTarget() && bowlHasWater(bowl) &&
            std::find(bowls.begin(), bowls.end(), bowl) == bowls.end())
            bowls.push_back(bowl);
    }
    return pickRandom(bowls);
}

// Depends on the present condition of the target, so the answer can change between choosing it and
// reaching it. For a soil bed it also depends on m_steal_kind, which must still be the kind that
// the bed was chosen for.
bool iThief::canSteal(iGMTerrainObject* target) const
{
    if (target == nullptr)
        return false;
    switch (target->getKind()) {
    case OBJECT_KIND_ANIMAL:
        return target->isVisible() && target->isEnabled();
    case OBJECT_KIND_FEEDER_ITEM: {
        auto* feeder = dynamic_cast<iGMFeeder*>(target);
        return feeder != nullptr && feeder->hasItems(1);
    }
    case OBJECT_KIND_TRAY: {
        auto* source = dynamic_cast<iGMItemSource*>(target);
        return source != nullptr && source->hasItem();
    }
    case OBJECT_KIND_BAG: {
        auto* source = dynamic_cast<iGMItemSource*>(target);
        if (source == nullptr || !source->hasItem())
            return false;
        const auto* bag = dynamic_cast<const iGMSeedBag*>(target);
        // A bag that does not count portions stands for one, so it passes a limit of 1 but not a
        // limit of 2.
        const int64_t portions = bag != nullptr ? bag->getPortions() : 1;
        return portions >= static_cast<int64_t>(m_bag_limit);
    }
    case OBJECT_KIND_DRINKING_BOWL:
        return bowlHasWater(target);
    case OBJECT_KIND_SOIL: {
        iGMTerrainObject* plant = cGMObjectManager::getPlantOf(target);
        // Stealing takes the whole plant, so its presence is enough; harvesting needs an item
        // ready on it.
        if (m_steal_kind == THIEF_ACTION_STEAL_PLANT)
            return plant != nullptr;
        auto* source = dynamic_cast<iGMItemSource*>(plant);
        return source != nullptr && source->hasItem();
    }
    default:
        return false;
    }
}

void iThief::steal(iGMTerrainObject* target)
{
    if (target == nullptr)
        return;
    switch (target->getKind()) {
    case OBJECT_KIND_ANIMAL:
        // The condition is tested again at the moment of the theft. The animal is stopped, hidden
        // and taken out of the object list before it goes to the scavenger, so the manager does
        // not go on listing a discarded object.
        if (target->isVisible() && target->isEnabled()) {
            target->deactivate();
            target->hide();
            if (cGMObjectManager* objects = cGMObjectManager::getInstance())
                objects->removeObject(target, false);
            cScavenger::discard(target);
        }
        break;
    case OBJECT_KIND_FEEDER_ITEM:
        if (auto* feeder = dynamic_cast<iGMFeeder*>(target); feeder != nullptr && feeder->hasItems(1))
            feeder->takeItems(1);
        break;
    case OBJECT_KIND_TRAY:
    case OBJECT_KIND_BAG:
        if (canSteal(target)) {
            if (auto* source = dynamic_cast<iGMItemSource*>(target))
                source->takeItem();
        }
        break;
    case OBJECT_KIND_DRINKING_BOWL:
        if (auto* water = dynamic_cast<iGMWaterHolder*>(target); water != nullptr && water->hasWater())
            water->empty();
        break;
    case OBJECT_KIND_SOIL: {
        iGMTerrainObject* plant = cGMObjectManager::getPlantOf(target);
        if (m_steal_kind == THIEF_ACTION_STEAL_PLANT) {
            if (auto* growth = dynamic_cast<iGMPlantGrowth*>(plant)) {
                const bool grass = cGMObjectManager::getPlantItemType(plant) == ITEM_GRASS;
                // Both values lie in the range 5 to 7 that isPlantStateExcluded rejects, so a
                // stolen plant is not chosen a second time.
                growth->setState(grass ? 7 : 6);
            }
        } else if (auto* source = dynamic_cast<iGMItemSource*>(plant); source != nullptr && source->hasItem()) {
            source->takeItem();
        }
        break;
    }
    default:
        break;
    }
    if (cGMTrophyManager* trophies = cGMTrophyManager::getInstance())
        trophies->theftFlag = true;
}
