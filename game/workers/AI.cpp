/*
 * Picks jobs for one worker and turns them into a queue of waypoints. tick() buys what is owed,
 * rebuilds two supply tables (m_goal for items the goal needs, m_other for the rest) and runs its
 * searches by priority until one reports a job. Collected items stay in the hands, and
 * tryClearHands() stores or loads them in a later tick. Reserved cells, emptied bags and the
 * default permissions are shared between the AIs. Targets the farmer already has an order for are
 * generally left to him.
 */
#include "workers/AI.h"

#include "core/Convert.h"
#include "core/Delegate.h"
#include "core/LogManager.h"
#include "resources/ResourceManager.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/ConfigCheck.h"
#include "shell/ItemKinds.h"
#include "shell/TypeNames.h"
#include "workers/CharacterHands.h"
#include "workers/WaypointManager.h"
#include "workers/WorkTargets.h"
#include "workers/Worker.h"
#include "workers/WorkerHost.h"
#include "world/ObjectFactory.h"
#include "world/ObjectHost.h"
#include "world/ObjectManager.h"
#include "shell/ObjectTypes.h"
#include "world/ProgressHost.h"
#include "world/SoilNet.h"
#include "world/Terrain.h"
#include "workers/Tray.h"
#include "world/Feeder.h"
#include "world/FieldQueries.h"
#include "world/ItemSource.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

// KEYS[i] is the ini key for flags[i], so this order must match the flag constants; two swapped
// names would grant the wrong jobs.
const char16_t* const sAIPermissions::KEYS[FLAG_COUNT] = {
    u"can_store_items",  u"can_create_soils", u"can_create_plants", u"can_buy_bags",      u"can_watering",
    u"can_harvest",      u"can_fill_water",   u"can_take_products", u"can_cutting",       u"can_repair",
    u"can_load_items",   u"can_take_factory", u"can_load_forage",   u"can_load_stall",    u"can_load_wood",
    u"can_take_water",   u"can_take_location",
};

// The flags are cleared before the early returns, so a failed load leaves nothing allowed from an
// earlier file. The result tells whether a config was found, not whether it grants anything.
bool sAIPermissions::load(const WString& path)
{
    std::fill(std::begin(flags), std::end(flags), false);
    if (path.empty())
        return false;
    // A missing file forbids everything.
    iUIni* ini = iResourceManager::getInstance() != nullptr ? Shell::findConfig(path) : nullptr;
    if (ini == nullptr)
        return false;
    for (int32_t i = 0; i < FLAG_COUNT; ++i) {
        const WString text = ini->get(u"AI", KEYS[i]);
        int value = 0;
        if (!text.empty())
            Utils::fromWString(value, text);
        // Just the number 1 grants a flag: a missing key keeps value at 0, and a 2 forbids as a 0
        // does.
        flags[i] = value == 1;
    }
    return true;
}

namespace
{
using WaypointDelegate = MethodDelegate2<cGMAI, void, iGMActor*, iGMTerrainObject*>;

// The shared state of all AIs.
struct sShared
{
    // The AIs alive now. The set going from empty to filled loads the defaults, and becoming empty
    // again frees them.
    std::set<cGMAI*> live;
    std::unique_ptr<sAIPermissions> defaults;
    // Cells reserved for new beds; tryCreateSoils() works through them.
    std::set<sCellIndex> soilCells;
    // The fruit to be planted at each reserved cell; tryCreatePlants() looks up the matching seed.
    std::map<sCellIndex, int32_t> plantCells;
    // The object type of each used-up bag by its position, so rebuyBags() can put the same type
    // back in the same place.
    std::map<sPositionKey, int32_t> bags;
};

// A local static is built on the first call, so the state exists whenever the first AI or static
// method asks for it.
sShared& shared()
{
    static sShared state;
    return state;
}

// Stands in for a null permission pointer, so getPermissions() can return a reference that callers
// need not test.
const sAIPermissions& noPermissions()
{
    static const sAIPermissions none;
    return none;
}

// A plant in growth state 5 (removed), 6 (withering) or 7 (dead).
bool isGone(int32_t state)
{
    return state == iGMPlantGrowth::STATE_REMOVED || state == iGMPlantGrowth::STATE_WITHER ||
           state == iGMPlantGrowth::STATE_DEAD;
}

// A plain cast would turn 0x80000000 into a negative count; here it becomes 0x7FFFFFFF.
int32_t clampCount(uint32_t value)
{
    return value > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(value);
}

// The C library generator with 15 bits per call.
uint32_t random15()
{
    return static_cast<uint32_t>(std::rand()) & 0x7FFFu;
}

// Each element from the second on swaps with a random one from the first up
// to its own.
template <class T>
void shuffle(std::vector<T>& list)
{
    // For i = 3 the remainder of 4 gives an index from 0 to 3, so an element may also stay where
    // it is. Lists with fewer than two elements are left alone.
    for (size_t i = 1; i < list.size(); ++i)
        std::swap(list[i], list[random15() % (i + 1)]);
}

// Gives null for an object that is no factory and for a null pointer, since dynamic_cast passes
// null through.
iGMTray* productTrayOf(iGMTerrainObject* factory)
{
    auto* work = dynamic_cast<iGMWorkFactory*>(factory);
    return work != nullptr ? work->getOutputTray() : nullptr;
}

// ITEM_NONE means no factory or no output tray; fillConsumers() leaves such objects out.
int32_t productOf(iGMTerrainObject* factory)
{
    iGMTray* tray = productTrayOf(factory);
    return tray != nullptr ? tray->getItemType() : ITEM_NONE;
}

iGMFeeder* feederOf(iGMTerrainObject* factory, int32_t item)
{
    auto* work = dynamic_cast<iGMWorkFactory*>(factory);
    return work != nullptr ? work->getFeeder(item) : nullptr;
}

// The first pile (crates, buckets, coops, tools, wood) or well of the type
// that gives its items; an object that cannot give any is no pile.
iGMTerrainObject* pileOf(const cGMObjectManager* manager, int32_t type)
{
    iGMTerrainObject* pile = manager != nullptr ? manager->getObject(type, 1) : nullptr;
    return dynamic_cast<iGMItemSource*>(pile) != nullptr ? pile : nullptr;
}

iGMWorkPlant* plantIn(iGMTerrainObject* bed)
{
    auto* soil = dynamic_cast<iGMWorkBed*>(bed);
    return soil != nullptr ? soil->getWorkPlant() : nullptr;
}

// The subtraction is unsigned, so it is guarded: a feeder of capacity 5 holding 7 has room 0
// instead of a huge wrapped number.
uint32_t roomOf(const iGMFeeder* feeder)
{
    const uint32_t capacity = feeder->getCapacity();
    const uint32_t count = feeder->getCount();
    return capacity > count ? capacity - count : 0;
}
} // namespace

// ------------------------------------------------------------------ life

cGMAI::cGMAI(cGMCharacterHands& hands, iGMWorker& worker) : m_worker(worker), m_hands(hands)
{
    sShared& state = shared();
    // The first living AI loads the defaults for all of them. This has to come before
    // m_permissions takes the pointer below.
    if (state.live.empty()) {
        state.defaults = std::make_unique<sAIPermissions>();
        state.defaults->load(sAIPermissions::DEFAULT_FILE);
    }
    state.live.insert(this);
    m_permissions = state.defaults.get();
    listen();
}

cGMAI::~cGMAI()
{
    cGMWaypointManager* manager = waypoints();
    // The stored pointer is only compared, never followed: if the manager has been replaced or is
    // gone, m_listening may point to a dead object.
    if (m_listening != nullptr && m_listening == manager)
        manager->getWaypointEvent().remove(new WaypointDelegate(this, &cGMAI::onWaypointAdded));
    sShared& state = shared();
    state.live.erase(this);
    // The cells and bags deliberately outlast the last AI here; clearShared() is what empties all
    // three tables.
    if (state.live.empty())
        state.defaults.reset();
}

// Called by the constructor and by each tick, so an AI made before the manager still gets
// registered, and a new manager is picked up. The test for the same manager prevents a second
// registration.
void cGMAI::listen()
{
    cGMWaypointManager* manager = waypoints();
    if (manager == nullptr || manager == m_listening)
        return;
    manager->getWaypointEvent().add(new WaypointDelegate(this, &cGMAI::onWaypointAdded));
    m_listening = manager;
}

// The pointer is kept, not copied, so the permissions must live as long as this AI uses them. Null
// goes back to the shared defaults.
void cGMAI::setPermissions(const sAIPermissions* permissions)
{
    m_permissions = permissions != nullptr ? permissions : shared().defaults.get();
}

const sAIPermissions& cGMAI::getPermissions() const
{
    return m_permissions != nullptr ? *m_permissions : noPermissions();
}

// Null while no AI is alive, since the defaults are freed with the last one.
const sAIPermissions* cGMAI::getDefaultPermissions()
{
    return shared().defaults.get();
}

size_t cGMAI::countLiveAIs()
{
    return shared().live.size();
}

cGMObjectManager* cGMAI::objects()
{
    return cGMObjectManager::getInstance();
}

cGMWaypointManager* cGMAI::waypoints()
{
    return cGMWaypointManager::getInstance();
}

void cGMAI::log(const WString& text) const
{
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* channel = logs->getLog(u"ai", false))
            channel->write(LOG_WARNING, text);
}

// Acts when the farmer receives an order for an object this worker also has an order for. If this
// worker is the farmer himself, nothing happens; otherwise his own orders would empty his queue.
void cGMAI::onWaypointAdded(iGMActor* worker, iGMTerrainObject* object)
{
    iGMTerrainObject* farmer = iGMWorkerHost::current().getFarmer();
    if (object == nullptr || farmer == nullptr || worker != farmer || &m_worker == farmer)
        return;
    if (cGMWaypointManager::countWorkerWaypointsTo(&m_worker, object) == 0)
        return;
    // The storehouse and the kinds from crates to well are exempt: farmer and helper may both be
    // on their way to one of these without the helper giving up its queue.
    const int32_t kind = object->getKind();
    if (kind == OBJECT_KIND_STOREHOUSE || (kind >= OBJECT_KIND_CRATES && kind <= OBJECT_KIND_WELL))
        return;
    // The helper gives way to the player: the job in hand ends with its
    // order, then the rest of the queue goes.
    m_worker.finishTask();
    if (cGMWaypointManager* manager = waypoints())
        manager->clearWaypoints(&m_worker);
}

// ------------------------------------------------------------------ the tick

void cGMAI::countDown(float dt)
{
    // The value may end below zero: 0.1 left and a dt of 0.25 give -0.15. The reader therefore
    // tests for "<= 0" and not for equality.
    if (m_cutting_delay > 0.0f)
        m_cutting_delay -= dt;
}

// The tables are rebuilt before the searches because they hold plain object pointers and depend on
// the farmer's present orders. Entries from an earlier tick could name objects that no longer
// exist.
void cGMAI::tick()
{
    listen();
    m_no_job = false;
    buyPoults();
    if (can(sAIPermissions::CAN_BUY_BAGS))
        rebuyBags();
    rebuildTables();
    // leadToCutHouse() only sets the flag. The full delay is set here, on the following tick, so
    // the wait is counted from then and not from the moment the animal was ordered.
    if (m_restart_delay) {
        m_restart_delay = false;
        m_cutting_delay = m_delay_length;
    }
    using Search = bool (cGMAI::*)();
    // The order is the priority: the first search that returns true ends the tick. Clearing the
    // hands leads because many later searches need empty hands or a fitting container.
    static const Search SEARCHES[] = {
        &cGMAI::tryClearHands,      &cGMAI::tryRepair,          &cGMAI::tryWatering,
        &cGMAI::tryFillWater,       &cGMAI::tryLoadForage,      &cGMAI::tryLoadStall,
        &cGMAI::tryCreateSoils,     &cGMAI::tryCreatePlants,    &cGMAI::tryLoadWood,
        &cGMAI::tryShearingProducts, &cGMAI::tryWaterForFactories, &cGMAI::tryFactoryProducts,
        &cGMAI::tryLocationItems,   &cGMAI::tryAnimalProducts,  &cGMAI::tryHarvest,
    };
    for (Search search : SEARCHES)
        if ((this->*search)())
            return;
    // No search found its job, even when the soil plan queued digging on
    // the way: the helper then shows the bag it misses while it digs.
    m_no_job = true;
}

// Buys through the same carried slot the player uses: create the object, make it the carried one,
// place it, then buy it. A refused purchase has to be cancelled, or the object could stay carried
// and block the next call at the getCarried() test.
bool cGMAI::buy(int32_t type, const Vector2& position)
{
    cGMObjectManager* manager = objects();
    cGMTerrain* terrain = cGMTerrain::getInstance();
    // The player's purchase at the cursor is never replaced.
    if (manager == nullptr || terrain == nullptr || manager->getCarried() != nullptr)
        return false;
    iGMTerrainObject* object = cGMObjectCreator::create(terrain, type);
    if (object == nullptr)
        return false;
    manager->beginPlacing(object);
    object->setPosition(position);
    if (manager->buyCarriedObject())
        return true;
    manager->cancelPlacing();
    return false;
}

// Replaces the chickens that takeChickens() sent to be fetched. The counter drops only after a
// successful purchase, so with 3 owed and place for 1, the other 2 wait for a later tick.
void cGMAI::buyPoults()
{
    cGMObjectManager* manager = objects();
    while (m_poults_to_buy > 0 && manager != nullptr) {
        if (manager->findHenHouseWithPlace() == nullptr)
            return;
        if (!buy(OBJECT_TYPE_ANIMAL_POULT, m_worker.getPosition()))
            return;
        --m_poults_to_buy;
    }
}

void cGMAI::rebuyBags()
{
    auto& bags = shared().bags;
    while (!bags.empty()) {
        // Position and type are copied out before erase() destroys the map entry. A failed
        // purchase ends the loop, and the remaining bags wait for the next tick.
        const auto first = bags.begin();
        const Vector2 position(first->first.x, first->first.y);
        const int32_t type = first->second;
        bags.erase(first);
        if (!buy(type, position))
            return;
    }
}

// ------------------------------------------------------------------ supply tables

bool cGMAI::isFreeOfFarmer(const iGMTerrainObject* object) const
{
    // Free means that the farmer has no waypoint to exactly this object. A tray or feeder is an
    // object of its own beside its factory, which is why some callers test both. Without a farmer,
    // or when this worker is the farmer, nothing is held back.
    iGMTerrainObject* farmer = iGMWorkerHost::current().getFarmer();
    if (farmer == nullptr || farmer == &m_worker)
        return true;
    auto* actor = dynamic_cast<iGMActor*>(farmer);
    return actor == nullptr || cGMWaypointManager::countWorkerWaypointsTo(actor, object) == 0;
}

bool cGMAI::hasOwnOrder(const iGMTerrainObject* object) const
{
    return cGMWaypointManager::countWorkerWaypointsTo(&m_worker, object) > 0;
}

// A negative answer counts as no need, so the result can serve directly as a limit.
int32_t cGMAI::goalNeed(int32_t item) const
{
    return std::max(0, iGMProgressGoal::current().getGoalNeeded(static_cast<eItemType>(item)));
}

bool cGMAI::goalDemands(int32_t item) const
{
    return goalNeed(item) != 0;
}

uint32_t cGMAI::capacity(int32_t container) const
{
    return m_hands.getCapacity(container);
}

int32_t cGMAI::containerOf(int32_t item) const
{
    return cGMCharacterHands::getContainerKind(item);
}

// Lists the factories that could take this item now, grouped by what they make. The product is the
// key because the chain search asks whether the product is wanted, not the factory. The manager is
// not tested here: rebuildTables() returns before filing anything when there is none.
void cGMAI::fillConsumers(sSupply& entry) const
{
    cGMObjectManager* manager = objects();
    for (iGMTerrainObject* object : manager->getObjects()) {
        if (object->getKind() != OBJECT_KIND_FACTORY)
            continue;
        iGMFeeder* feeder = feederOf(object, entry.item);
        if (feeder == nullptr || !feeder->canLoad() || !isFreeOfFarmer(feeder) || !isFreeOfFarmer(object))
            continue;
        const int32_t product = productOf(object);
        if (product != ITEM_NONE)
            entry.consumers[product].push_back(object);
    }
}

// The need decides the table, so an item filed here is in m_goal or in m_other, not in both. With
// keepEmpty an entry without sources is filed too, so its consumers can still be found.
void cGMAI::file(sSupply&& entry, bool keepEmpty)
{
    if (!keepEmpty && entry.sources.empty())
        return;
    fillConsumers(entry);
    Table& table = entry.need != 0 ? m_goal : m_other;
    // The key is read before the entry is moved from.
    const int32_t item = entry.item;
    table[item] = std::move(entry);
}

// What counts as a source depends on the item: the plant for fruit, the egg tray for eggs, the
// animal for milk, chicken, wool and feathers, the factory for its product. Whether a source is
// ready is not tested here; the collecting methods do that, so a source in the table may have
// nothing to give yet.
void cGMAI::rebuildTables()
{
    m_goal.clear();
    m_other.clear();
    cGMObjectManager* manager = objects();
    if (manager == nullptr)
        return;
    const std::vector<iGMTerrainObject*>& list = manager->getObjects();
    auto entryFor = [this](int32_t item) {
        sSupply entry;
        entry.item = item;
        entry.need = goalNeed(item);
        return entry;
    };
    // Objects of a type id, free of the farmer.
    auto ofType = [&](sSupply& entry, int32_t type) {
        for (iGMTerrainObject* object : list)
            if (object->getClid() == type && isFreeOfFarmer(object))
                entry.sources.push_back(object);
    };
    auto ofKind = [&](sSupply& entry, int32_t kind) {
        for (iGMTerrainObject* object : list)
            if (object->getKind() == kind && isFreeOfFarmer(object))
                entry.sources.push_back(object);
    };
    const bool buckets = pileOf(manager, OBJECT_TYPE_BUCKETS) != nullptr;

    // Fruits are filed even when no plant of the kind grows, so tryLoadItems() can still find the
    // factories for fruit already in the hands.
    if (can(sAIPermissions::CAN_HARVEST) && pileOf(manager, OBJECT_TYPE_CRATES) != nullptr) {
        for (int32_t fruit : ItemKinds::FRUITS) {
            sSupply entry = entryFor(fruit);
            for (iGMTerrainObject* object : manager->getPlants()) {
                auto* plant = dynamic_cast<iGMWorkPlant*>(object);
                if (plant == nullptr || plant->getCropKind() != fruit || isGone(plant->getState()))
                    continue;
                // The farmer's orders are checked on the bed because harvest orders go to the bed,
                // not to the plant.
                if (plant->getBedObject() != nullptr && isFreeOfFarmer(plant->getBedObject()))
                    entry.sources.push_back(object);
            }
            file(std::move(entry), true);
        }
    }
    // Water has no source list, since takeWaterSupplies() finds the pile and the well by itself.
    // The entry carries just the need and the consumers.
    if (can(sAIPermissions::CAN_TAKE_WATER) && buckets && pileOf(manager, OBJECT_TYPE_WELL) != nullptr)
        file(entryFor(ITEM_WATER), true);
    if (can(sAIPermissions::CAN_TAKE_PRODUCTS) && buckets) {
        sSupply entry = entryFor(ITEM_MILK);
        ofType(entry, OBJECT_TYPE_ANIMAL_GOAT);
        file(std::move(entry), false);
    }
    if (can(sAIPermissions::CAN_TAKE_PRODUCTS)) {
        sSupply entry = entryFor(ITEM_EGG);
        for (iGMTerrainObject* object : list) {
            if (object->getClid() != OBJECT_TYPE_HEN_HOUSE)
                continue;
            auto* house = dynamic_cast<iGMWorkHenHouse*>(object);
            iGMTray* tray = house != nullptr ? house->getEggTray() : nullptr;
            if (tray != nullptr && isFreeOfFarmer(tray))
                entry.sources.push_back(tray);
        }
        file(std::move(entry), false);
    }
    if (can(sAIPermissions::CAN_TAKE_PRODUCTS) && pileOf(manager, OBJECT_TYPE_COOPS) != nullptr) {
        sSupply entry = entryFor(ITEM_CHICKEN);
        ofType(entry, OBJECT_TYPE_ANIMAL_CHICKEN);
        file(std::move(entry), false);
    }
    if (can(sAIPermissions::CAN_CUTTING) && manager->findCutHouseWithFreeQueue() != nullptr) {
        sSupply wool = entryFor(ITEM_WOOL);
        ofType(wool, OBJECT_TYPE_ANIMAL_SHEEP);
        file(std::move(wool), false);
        sSupply feathers = entryFor(ITEM_FEATHERS);
        ofType(feathers, OBJECT_TYPE_ANIMAL_PEACOCK);
        file(std::move(feathers), false);
    }
    if (can(sAIPermissions::CAN_TAKE_LOCATION)) {
        sSupply coconuts = entryFor(ITEM_COCONUT);
        ofKind(coconuts, OBJECT_KIND_COCONUT_PLACE);
        file(std::move(coconuts), false);
        sSupply shells = entryFor(ITEM_SHELL);
        ofKind(shells, OBJECT_KIND_SHELL);
        file(std::move(shells), false);
    }
    if (can(sAIPermissions::CAN_LOAD_WOOD) && pileOf(manager, OBJECT_TYPE_WOOD) != nullptr)
        file(entryFor(ITEM_WOOD), true);
    // The factory is filed as the source, and collectFromSources() looks up its tray again. An
    // empty tray does not keep it out, so a chain that runs through this product is not broken
    // while the factory has nothing finished.
    if (can(sAIPermissions::CAN_TAKE_FACTORY)) {
        for (int32_t product : ItemKinds::FACTORY_PRODUCTS) {
            sSupply entry = entryFor(product);
            for (iGMTerrainObject* object : list) {
                if (object->getKind() != OBJECT_KIND_FACTORY)
                    continue;
                iGMTray* tray = productTrayOf(object);
                if (tray != nullptr && tray->getItemType() == product && isFreeOfFarmer(tray))
                    entry.sources.push_back(object);
            }
            file(std::move(entry), false);
        }
    }
}

bool cGMAI::isWantedByChain(int32_t item) const
{
    std::set<int32_t> visited;
    return isWantedByChain(item, visited);
}

// Follows the item through factories until a product the goal demands turns up. If an item feeds a
// factory making X, and X feeds one making Y, the item is wanted when the goal needs Y, provided X
// has an entry in m_other.
bool cGMAI::isWantedByChain(int32_t item, std::set<int32_t>& visited) const
{
    // An item the goal needs itself is not a chain item; forKinds() serves it in its first pass.
    if (m_goal.count(item) > 0)
        return false;
    const auto it = m_other.find(item);
    if (it == m_other.end())
        return false;
    // A kind already on the way: a circle of factories ends here.
    if (!visited.insert(item).second)
        return false;
    // Kinds stay marked as visited after a failed branch. That loses nothing: a kind explored
    // without success would fail again when reached by another way.
    for (const auto& consumer : it->second.consumers)
        if (goalDemands(consumer.first) || isWantedByChain(consumer.first, visited))
            return true;
    return false;
}

// For an item outside the goal, the need is the free room in the feeders of those factories whose
// product is wanted directly or through the chain.
int32_t cGMAI::countChainNeed(int32_t item) const
{
    if (goalDemands(item))
        return goalNeed(item);
    const auto it = m_other.find(item);
    if (it == m_other.end())
        return 0;
    int32_t sum = 0;
    for (const auto& consumer : it->second.consumers) {
        if (!goalDemands(consumer.first) && !isWantedByChain(consumer.first))
            continue;
        for (iGMTerrainObject* factory : consumer.second) {
            iGMFeeder* feeder = feederOf(factory, item);
            if (feeder == nullptr || !feeder->canLoad())
                continue;
            sum += clampCount(roomOf(feeder));
            // Stops adding once the sum passes 9: rooms of 4, 3 and 5 give 4, 7 and 12, and 12 is
            // returned without looking at further factories. The result is a limit for one trip,
            // not an exact total.
            if (sum > 9)
                return sum;
        }
    }
    return sum;
}

// ------------------------------------------------------------------ orders and containers

void cGMAI::order(iGMTerrainObject* target)
{
    // Waypoints form a queue, so callers must order the container or material before the target
    // that needs it.
    if (cGMWaypointManager* manager = waypoints())
        manager->addWaypoint(&m_worker, target);
}

void cGMAI::order(const Vector2& position)
{
    if (cGMWaypointManager* manager = waypoints())
        manager->addWaypoint(&m_worker, position);
}

namespace
{
// Whether hands holding a container kind may switch to another container:
// never, always, only without items, or only while below that container's
// capacity (for the same container).
enum eSwitch : uint8_t
{
    NEVER,
    ALWAYS,
    EMPTY,
    ROOM,
};
using SwitchRule = eSwitch[cGMCharacterHands::CONTAINER_COUNT];
// Indexed by the container held: hands, crate, bucket, water, milk, basket,
// bags, wood, peacock, chicken coop, tools. Milk and baskets never switch.
constexpr SwitchRule TO_BUCKET = {ALWAYS, EMPTY, NEVER, ALWAYS, NEVER, NEVER, ALWAYS, ALWAYS, ALWAYS, EMPTY, ALWAYS};
// A crate in the hands is never exchanged for another crate, and a chicken coop only when it is
// empty. The position in the row is the held container, so a new container kind needs a value at
// the same place in all five rows.
constexpr SwitchRule TO_CRATE = {ALWAYS, NEVER, ALWAYS, ALWAYS, NEVER, NEVER, ALWAYS, ALWAYS, ALWAYS, EMPTY, ALWAYS};
constexpr SwitchRule TO_COOP = {ALWAYS, EMPTY, ALWAYS, ALWAYS, NEVER, NEVER, ALWAYS, ALWAYS, ALWAYS, NEVER, ALWAYS};
// ROOM at the wood position lets a worker who already carries wood fetch more until the capacity
// is reached.
constexpr SwitchRule TO_WOOD = {ALWAYS, EMPTY, ALWAYS, ALWAYS, NEVER, NEVER, ALWAYS, ROOM, ALWAYS, EMPTY, ALWAYS};
// Tools follow the same pattern: ROOM stands at their own position.
constexpr SwitchRule TO_TOOLS = {ALWAYS, EMPTY, ALWAYS, ALWAYS, NEVER, NEVER, ALWAYS, ALWAYS, ALWAYS, EMPTY, ROOM};

bool maySwitch(const cGMCharacterHands& hands, const SwitchRule& rule)
{
    const int32_t held = hands.getContainer();
    // The number is used as an index below, so a container outside the table refuses the switch.
    if (held < 0 || held >= cGMCharacterHands::CONTAINER_COUNT)
        return false;
    switch (rule[held]) {
    case ALWAYS:
        return true;
    case EMPTY:
        return hands.getItems().empty();
    case ROOM:
        // With a capacity of 3, two items allow another trip and three do not.
        return hands.getItems().size() < hands.getCapacity(held);
    default:
        return false;
    }
}
} // namespace

bool cGMAI::holdsEmptyBucket() const
{
    return m_hands.getContainer() == cGMCharacterHands::CONTAINER_BUCKET && m_hands.getItems().empty();
}

bool cGMAI::takeBucket()
{
    // An empty bucket in the hands is the bucket the job needs: the pile
    // would refuse a second one.
    if (holdsEmptyBucket())
        return true;
    cGMObjectManager* manager = objects();
    iGMTerrainObject* pile = pileOf(manager, OBJECT_TYPE_BUCKETS);
    if (pile == nullptr || !maySwitch(m_hands, TO_BUCKET))
        return false;
    order(pile);
    return true;
}

// With an empty bucket in the hands the well alone is ordered; otherwise the bucket pile comes
// first and the well second. The well is looked up before anything is queued, so no bucket is
// fetched without a place to fill it.
bool cGMAI::takeWaterSupplies()
{
    cGMObjectManager* manager = objects();
    if (!can(sAIPermissions::CAN_TAKE_WATER) || manager == nullptr)
        return false;
    iGMTerrainObject* pile = pileOf(manager, OBJECT_TYPE_BUCKETS);
    iGMTerrainObject* well = pileOf(manager, OBJECT_TYPE_WELL);
    if (well != nullptr && holdsEmptyBucket()) {
        order(well);
        return true;
    }
    if (pile == nullptr || well == nullptr || !maySwitch(m_hands, TO_BUCKET))
        return false;
    order(pile);
    order(well);
    return true;
}

// A true result means the pile has been ordered, so the caller must queue its beds after this
// call.
bool cGMAI::takeCrate()
{
    cGMObjectManager* manager = objects();
    if (!can(sAIPermissions::CAN_HARVEST) || manager == nullptr)
        return false;
    iGMTerrainObject* pile = pileOf(manager, OBJECT_TYPE_CRATES);
    if (pile == nullptr || !maySwitch(m_hands, TO_CRATE))
        return false;
    order(pile);
    return true;
}

bool cGMAI::takeCoop()
{
    cGMObjectManager* manager = objects();
    if (!can(sAIPermissions::CAN_TAKE_PRODUCTS) || manager == nullptr)
        return false;
    iGMTerrainObject* pile = pileOf(manager, OBJECT_TYPE_COOPS);
    if (pile == nullptr || !maySwitch(m_hands, TO_COOP))
        return false;
    order(pile);
    return true;
}

bool cGMAI::takeWood()
{
    cGMObjectManager* manager = objects();
    if (!can(sAIPermissions::CAN_LOAD_WOOD) || manager == nullptr)
        return false;
    iGMTerrainObject* pile = pileOf(manager, OBJECT_TYPE_WOOD);
    if (pile == nullptr || !maySwitch(m_hands, TO_WOOD))
        return false;
    // The pile is queued twice, so two visits come before whatever target the caller adds.
    order(pile);
    order(pile);
    return true;
}

// ------------------------------------------------------------------ collectors

bool cGMAI::collectFromSources(const sSupply& entry, int32_t limit)
{
    // Both values are widened to 64 bits, as the limit is signed and the capacity unsigned. A
    // limit of 0 or less gives no targets.
    const int32_t most = std::min<int64_t>(limit, capacity(containerOf(entry.item)));
    std::vector<iGMTerrainObject*> targets;
    for (iGMTerrainObject* object : entry.sources) {
        if (static_cast<int32_t>(targets.size()) >= most)
            break;
        // Entries for factory products hold the factory, while the items lie in its output tray,
        // so the order must go to the tray.
        iGMTerrainObject* source = ItemKinds::isFactoryProduct(entry.item) ? productTrayOf(object) : object;
        auto* items = dynamic_cast<iGMItemSource*>(source);
        if (items == nullptr || !items->hasItem() || !isFreeOfFarmer(source) || !m_hands.canTake(items->getItemType()))
            continue;
        auto* tray = dynamic_cast<iGMTray*>(source);
        const uint32_t count = tray != nullptr ? tray->getCount() : 1;
        // One order is queued per item. With a limit of 4, a capacity of 6 and trays holding 3 and
        // 5, the first tray is ordered three times and the second once.
        for (uint32_t i = 0; i < count && static_cast<int32_t>(targets.size()) < most; ++i)
            targets.push_back(source);
    }
    for (iGMTerrainObject* target : targets)
        order(target);
    return !targets.empty();
}

// The entry's sources are the animals waiting to be shorn, so they are of no use here. The
// finished goods are found by going through the cut houses and asking each for its tray of this
// item.
bool cGMAI::collectFromCutHouses(const sSupply& entry, int32_t limit)
{
    cGMObjectManager* manager = objects();
    if (manager == nullptr)
        return false;
    const int32_t most = std::min<int64_t>(limit, capacity(containerOf(entry.item)));
    std::vector<iGMTerrainObject*> targets;
    for (iGMTerrainObject* object : manager->getObjects()) {
        if (static_cast<int32_t>(targets.size()) >= most)
            break;
        auto* house = object->getKind() == OBJECT_KIND_CUT_HOUSE ? dynamic_cast<iGMQueueHouse*>(object) : nullptr;
        iGMTray* tray = house != nullptr ? house->getProductTray(entry.item) : nullptr;
        if (tray == nullptr || !tray->hasItem() || !isFreeOfFarmer(tray))
            continue;
        for (uint32_t i = 0; i < tray->getCount() && static_cast<int32_t>(targets.size()) < most; ++i)
            targets.push_back(tray);
    }
    for (iGMTerrainObject* target : targets)
        order(target);
    return !targets.empty();
}

bool cGMAI::collectFromLocations(const sSupply& entry, int32_t limit)
{
    const int32_t most = std::min<int64_t>(limit, capacity(containerOf(entry.item)));
    std::vector<iGMTerrainObject*> targets;
    for (iGMTerrainObject* object : entry.sources) {
        if (static_cast<int32_t>(targets.size()) >= most)
            break;
        auto* items = dynamic_cast<iGMItemSource*>(object);
        if (items == nullptr || !items->hasItem() || !isFreeOfFarmer(object))
            continue;
        auto* place = dynamic_cast<iGMTray*>(object);
        // A coconut place can be ordered once per coconut it holds, while a shell counts as a
        // single item.
        const uint32_t count = entry.item == ITEM_COCONUT && place != nullptr ? place->getCount() : 1;
        for (uint32_t i = 0; i < count && static_cast<int32_t>(targets.size()) < most; ++i)
            targets.push_back(object);
    }
    for (iGMTerrainObject* target : targets)
        order(target);
    return !targets.empty();
}

// Beds are gathered before the crate is ordered, so no trip to the crate pile is queued when
// nothing is ripe. Once takeCrate() succeeds, its order stands ahead of the beds.
bool cGMAI::harvestFromEntry(const sSupply& entry, int32_t limit)
{
    const int32_t most = std::min<int64_t>(limit, capacity(containerOf(entry.item)));
    std::vector<iGMTerrainObject*> beds;
    for (iGMTerrainObject* object : entry.sources) {
        if (static_cast<int32_t>(beds.size()) >= most)
            break;
        auto* plant = dynamic_cast<iGMWorkPlant*>(object);
        iGMTerrainObject* bed = plant != nullptr ? plant->getBedObject() : nullptr;
        if (bed == nullptr || !plant->hasItem() || !isFreeOfFarmer(bed))
            continue;
        beds.push_back(bed);
    }
    if (beds.empty() || !takeCrate())
        return false;
    for (iGMTerrainObject* bed : beds)
        order(bed);
    return true;
}

// Queues up to n beds as animal feed or stall goods, starting from a shuffled plant list so that
// the same beds are not always used first. Finding fewer than n still counts as success; only none
// at all returns false.
bool cGMAI::harvestForForage(int32_t n, bool crateFirst)
{
    cGMObjectManager* manager = objects();
    if (manager == nullptr || n <= 0)
        return false;
    std::vector<iGMTerrainObject*> plants = manager->getPlants();
    shuffle(plants);
    int32_t queued = 0;
    // Each pass gives up more: the first takes fruit that neither the goal nor a chain wants, the
    // second allows chain fruit, the third goal fruit too. With n = 3 and one plant of each sort,
    // each pass supplies one.
    for (int pass = 1; pass <= 3 && queued < n; ++pass) {
        for (iGMTerrainObject* object : plants) {
            if (queued >= n)
                break;
            auto* plant = dynamic_cast<iGMWorkPlant*>(object);
            if (plant == nullptr || plant->isGrass() || isGone(plant->getState()) || !plant->hasItem())
                continue;
            iGMTerrainObject* bed = plant->getBedObject();
            // Beds ordered in an earlier pass are recognised by this worker's own waypoint;
            // without that test the next pass would order and count them again.
            if (bed == nullptr || hasOwnOrder(bed) || !isFreeOfFarmer(bed))
                continue;
            const int32_t fruit = plant->getCropKind();
            if (pass == 1 && (goalDemands(fruit) || isWantedByChain(fruit)))
                continue;
            if (pass == 2 && goalDemands(fruit))
                continue;
            // The crate goes ahead of the first bed. Once it is ordered, the flag is cleared so
            // that it is not fetched again for the following beds.
            if (crateFirst && takeCrate())
                crateFirst = false;
            order(bed);
            ++queued;
        }
    }
    return queued > 0;
}

// ------------------------------------------------------------------ searches

bool cGMAI::tryStoreItems()
{
    if (!can(sAIPermissions::CAN_STORE_ITEMS))
        return false;
    // One item the goal demands is enough to send the worker to the storehouse, and a single order
    // is queued however many items are held.
    for (int32_t item : m_hands.getItems()) {
        if (!ItemKinds::isStorable(item) || !goalDemands(item))
            continue;
        cGMObjectManager* manager = objects();
        iGMTerrainObject* storehouse = manager != nullptr ? manager->getObject(OBJECT_TYPE_STOREHOUSE, 1) : nullptr;
        if (storehouse == nullptr)
            return false;
        order(storehouse);
        return true;
    }
    return false;
}

// Spreads the carried items of one kind over the factories by planning alone; the hands do not
// change here. Returns true when at least one item found room.
bool cGMAI::loadItemInto(int32_t item, const std::vector<iGMTerrainObject*>& factories)
{
    if (!can(sAIPermissions::CAN_LOAD_ITEMS))
        return false;
    const uint32_t carried = m_hands.countItems(item);
    uint32_t n = carried;
    for (iGMTerrainObject* factory : factories) {
        if (n == 0)
            break;
        iGMFeeder* feeder = feederOf(factory, item);
        if (feeder == nullptr || !feeder->canLoad())
            continue;
        // Carrying 5 with rooms of 3 and 4, the first factory leaves n = 2 and the second takes
        // those 2, so two orders are queued and the loop stops.
        n -= std::min(roomOf(feeder), n);
        order(factory);
    }
    return n != carried;
}

bool cGMAI::tryLoadItems()
{
    if (!can(sAIPermissions::CAN_LOAD_ITEMS))
        return false;
    // Each kind is tried once, in the order it first appears in the hands, however many pieces are
    // held.
    std::vector<int32_t> kinds;
    for (int32_t item : m_hands.getItems())
        if (std::find(kinds.begin(), kinds.end(), item) == kinds.end())
            kinds.push_back(item);
    for (int32_t item : kinds) {
        const auto it = m_other.find(item);
        if (it == m_other.end())
            continue;
        for (const auto& consumer : it->second.consumers) {
            // A factory whose product the goal demands is tried first; a product wanted only
            // further down the chain is the second choice. Items the goal needs themselves are not
            // in m_other, so they are not loaded here.
            bool queued = goalDemands(consumer.first) && loadItemInto(item, consumer.second);
            if (!queued && isWantedByChain(consumer.first))
                queued = loadItemInto(item, consumer.second);
            if (queued)
                return true;
        }
    }
    return false;
}

// Finds a use for what is held, in order: the storehouse, then planting or digging for seeds and
// soil, then watering and filling bowls, then factories. Empty hands return false at once, so the
// tick moves on to other jobs.
bool cGMAI::tryClearHands()
{
    if (m_hands.getItems().empty())
        return false;
    if (tryStoreItems())
        return true;
    if (m_hands.holdsSeeds()) {
        if (tryCreatePlants())
            return true;
        if (m_hands.countItems(ITEM_SOIL) > 0 && tryCreateSoils())
            return true;
        // Seeds or soil without a place to go are dropped at once, without the delay other items
        // get. Returning false lets the remaining searches run with empty hands in the same tick.
        m_hands.clear();
        return false;
    }
    if (m_hands.countItems(ITEM_WATER) > 0 && (tryWatering() || tryFillWater()))
        return true;
    if (tryLoadItems())
        return true;
    // Other items get one more chance: the first failure only sets the flag, and a failure in a
    // later tick empties the hands.
    if (!m_clear_pending) {
        log(u"clear hands on next");
        m_clear_pending = true;
    } else {
        log(u"clear hands");
        m_hands.clear();
        m_clear_pending = false;
    }
    return false;
}

// Takes the first broken factory the farmer is not heading for. Tools are ordered before the
// factory, and nothing is queued unless both exist and the hands may switch.
bool cGMAI::tryRepair()
{
    cGMObjectManager* manager = objects();
    if (!can(sAIPermissions::CAN_REPAIR) || manager == nullptr)
        return false;
    iGMTerrainObject* broken = nullptr;
    for (iGMTerrainObject* object : manager->getObjects()) {
        if (object->getKind() != OBJECT_KIND_FACTORY)
            continue;
        auto* factory = dynamic_cast<iGMWorkFactory*>(object);
        if (factory != nullptr && factory->isBroken() && isFreeOfFarmer(object)) {
            broken = object;
            break;
        }
    }
    iGMTerrainObject* tools = pileOf(manager, OBJECT_TYPE_TOOLS);
    if (broken == nullptr || tools == nullptr || !maySwitch(m_hands, TO_TOOLS))
        return false;
    order(tools);
    order(broken);
    return true;
}

// Water already in the hands goes straight to the target. With no items held, bucket and well are
// queued first. Hands holding something else refuse the job, so a load is not lost for it.
bool cGMAI::planWaterFor(iGMTerrainObject* target)
{
    if (m_hands.countItems(ITEM_WATER) > 0 || (m_hands.getItems().empty() && takeWaterSupplies())) {
        order(target);
        return true;
    }
    return false;
}

bool cGMAI::tryWatering()
{
    cGMObjectManager* manager = objects();
    if (!can(sAIPermissions::CAN_WATERING) || manager == nullptr)
        return false;
    for (iGMTerrainObject* object : manager->getPlants()) {
        auto* plant = dynamic_cast<iGMWorkPlant*>(object);
        iGMTerrainObject* bed = plant != nullptr ? plant->getBedObject() : nullptr;
        if (bed == nullptr || plant->getState() != iGMPlantGrowth::STATE_NEED_WATER)
            continue;
        if (!isFreeOfFarmer(object) || !isFreeOfFarmer(bed))
            continue;
        // The first thirsty plant is the only candidate.
        return planWaterFor(bed);
    }
    return false;
}

// Covers free-standing drinking bowls and the bowls inside hen houses. For a hen house, the farmer
// must have an order neither for the house nor for its bowl.
bool cGMAI::tryFillWater()
{
    cGMObjectManager* manager = objects();
    if (!can(sAIPermissions::CAN_FILL_WATER) || manager == nullptr)
        return false;
    for (iGMTerrainObject* object : manager->getObjects()) {
        iGMTerrainObject* bowl = nullptr;
        if (object->getKind() == OBJECT_KIND_DRINKING_BOWL) {
            bowl = object;
        } else if (object->getKind() == OBJECT_KIND_HEN_HOUSE) {
            auto* house = dynamic_cast<iGMWorkHenHouse*>(object);
            bowl = house != nullptr ? house->getDrinkingBowl() : nullptr;
        }
        // A bowl that cannot tell its water is never a job.
        auto* water = dynamic_cast<iGMWaterHolder*>(bowl);
        if (water == nullptr || water->hasWater() || !isFreeOfFarmer(object) || !isFreeOfFarmer(bowl))
            continue;
        // The hen house's order fills its own bowl.
        return planWaterFor(object);
    }
    return false;
}

// Feeds the first working animal whose feeder is completely empty: enough crops for the feeder's
// capacity are harvested, then the feeder is visited. A feeder that still holds something is
// passed over.
bool cGMAI::tryLoadForage()
{
    cGMObjectManager* manager = objects();
    if (!can(sAIPermissions::CAN_LOAD_FORAGE) || manager == nullptr || !m_hands.getItems().empty())
        return false;
    iGMFeeder* chosen = nullptr;
    for (iGMTerrainObject* object : manager->getObjects()) {
        if (object->getKind() != OBJECT_KIND_FACTORY)
            continue;
        iGMFeeder* feeder = feederOf(object, ITEM_NONE);
        // A feeder without its working animal has nobody to feed.
        auto* animal = feeder != nullptr ? dynamic_cast<iGMWorkSlave*>(feeder->getSlave()) : nullptr;
        if (animal == nullptr)
            continue;
        // Waking is a side effect of the scan: sleeping animals met on the way are woken even if
        // their feeder is not the one chosen. Those behind the chosen feeder are not reached.
        if (animal->isSleeping())
            animal->wakeUp();
        if (feeder->getCount() == 0) {
            chosen = feeder;
            break;
        }
    }
    if (chosen == nullptr)
        return false;
    const int32_t n = clampCount(chosen->getCapacity());
    if (n > 0 && !harvestForForage(n, true))
        return false;
    order(chosen);
    return true;
}

bool cGMAI::tryLoadStall()
{
    cGMObjectManager* manager = objects();
    if (!can(sAIPermissions::CAN_LOAD_STALL) || manager == nullptr || !m_hands.getItems().empty())
        return false;
    for (iGMTerrainObject* object : manager->getObjects()) {
        auto* stall = object->getKind() == OBJECT_KIND_STALL ? dynamic_cast<iGMWorkStall*>(object) : nullptr;
        // Skipping a portion of 0 also protects the division below.
        if (stall == nullptr || stall->getLoadPortion() == 0)
            continue;
        const uint32_t load = stall->getLoad();
        const uint32_t room = stall->getCapacity() > load ? stall->getCapacity() - load : 0;
        // Division rounds down, so the stall is not overfilled: with capacity 20, load 7 and
        // portion 5 the room is 13, which asks for 2 crops.
        const uint32_t missing = room / stall->getLoadPortion();
        if (missing == 0)
            continue;
        // Limited to one crate, as harvest and delivery are planned as a single trip.
        const int32_t n = clampCount(std::min(missing, capacity(cGMCharacterHands::CONTAINER_CRATE)));
        if (!harvestForForage(n, true))
            return false;
        order(object);
        return true;
    }
    return false;
}

// Works in two stages. With soil in the hands it orders the cells to dig and returns true; with no
// items held it plans visits to a soil bag followed by the cells, and returns false even though
// orders are queued.
bool cGMAI::tryCreateSoils()
{
    const std::set<sCellIndex>& cells = shared().soilCells;
    cGMTerrain* terrain = cGMTerrain::getInstance();
    cGMSoilNet* net = terrain != nullptr ? terrain->getSoilNet() : nullptr;
    if (!can(sAIPermissions::CAN_CREATE_SOILS) || cells.empty() || net == nullptr)
        return false;
    const uint32_t soil = m_hands.countItems(ITEM_SOIL);
    if (soil > 0) {
        // A reserved cell that no longer takes a bed (something was put on
        // it) is given up: ordered again it would fail again for ever. When
        // none is left, the search fails and the soil is dropped.
        uint32_t n = soil;
        // The cells to give up are gathered first and released after the loop, because "cells"
        // refers to the shared set itself and erasing during the walk would invalidate the
        // iterator.
        std::vector<sCellIndex> chosen, lost;
        for (const sCellIndex& cell : cells) {
            if (n == 0)
                break;
            if (!WorkerField::canDigAt(net->getCellPos(cell.column, cell.row))) {
                lost.push_back(cell);
                continue;
            }
            chosen.push_back(cell);
            --n;
        }
        for (const sCellIndex& cell : lost)
            releaseSoilCell(cell);
        for (const sCellIndex& cell : chosen)
            order(net->getCellPos(cell.column, cell.row));
        return !chosen.empty();
    }
    if (!m_hands.getItems().empty())
        return false;
    std::vector<sCellIndex> picked;
    for (const sCellIndex& cell : cells) {
        if (picked.size() >= capacity(cGMCharacterHands::CONTAINER_BAGS))
            break;
        picked.push_back(cell);
    }
    // Milk and basket containers are kept even when empty, in line with the switch tables, where
    // they never change.
    const int32_t container = m_hands.getContainer();
    if (container == cGMCharacterHands::CONTAINER_MILK || container == cGMCharacterHands::CONTAINER_BASKET)
        return false;
    iGMTerrainObject* bag = findBag(ITEM_SOIL);
    if (bag == nullptr)
        return false;
    auto* portions = dynamic_cast<iGMSeedBag*>(bag);
    // A negative portion count is raised to 0 before the cast, which would otherwise make it
    // enormous.
    const size_t left = portions != nullptr ? static_cast<size_t>(std::max(portions->getPortions(), 0)) : 1;
    // The scarcest of three things decides: with 3 portions left, room for 4 bags and 4 picked
    // cells, m is 3 and the fourth cell stays reserved.
    const size_t m = std::min({left, static_cast<size_t>(capacity(cGMCharacterHands::CONTAINER_BAGS)), picked.size()});
    for (size_t i = 0; i < m; ++i)
        order(bag);
    for (size_t i = 0; i < m; ++i) {
        order(net->getCellPos(picked[i].column, picked[i].row));
        // Released as soon as it is ordered, so the next tick does not plan the same cell again.
        // The loop runs over a copy, so erasing from the shared set is harmless to it.
        releaseSoilCell(picked[i]);
    }
    // The tick goes on: later searches may queue more behind these orders.
    return false;
}

// Returns the first bag in the object list that gives this item, still has some and is free of the
// farmer; distance plays no part.
iGMTerrainObject* cGMAI::findBag(int32_t item) const
{
    cGMObjectManager* manager = objects();
    if (manager == nullptr)
        return nullptr;
    for (iGMTerrainObject* object : manager->getObjects()) {
        if (object->getKind() != OBJECT_KIND_BAG)
            continue;
        auto* bag = dynamic_cast<iGMItemSource*>(object);
        if (bag != nullptr && bag->getItemType() == item && bag->hasItem() && isFreeOfFarmer(object))
            return object;
    }
    return nullptr;
}

// Looks for a bed by comparing the cell under its control position with the one asked for. Null
// also covers a bed the farmer is heading for, so callers treat it as not available.
iGMTerrainObject* cGMAI::findBedAtCell(const sCellIndex& cell) const
{
    cGMObjectManager* manager = objects();
    cGMTerrain* terrain = cGMTerrain::getInstance();
    cGMSoilNet* net = terrain != nullptr ? terrain->getSoilNet() : nullptr;
    if (manager == nullptr || net == nullptr)
        return nullptr;
    for (iGMTerrainObject* object : manager->getSoils()) {
        auto* bed = dynamic_cast<iGMWorkBed*>(object);
        const cGMCell* at = bed != nullptr ? net->getCell(object->getControlPos()) : nullptr;
        if (at == nullptr || at->getColumn() != cell.column || at->getRow() != cell.row)
            continue;
        const iGMWorkPlant* plant = bed->getWorkPlant();
        const bool growing = plant != nullptr && plant->getState() != iGMPlantGrowth::STATE_REMOVED &&
                             plant->getState() != iGMPlantGrowth::STATE_DEAD;
        // A bed without cycles left still counts as long as a plant is growing in it.
        const bool alive = bed->hasLifeCycles() || growing;
        if (alive && isFreeOfFarmer(object))
            return object;
    }
    return nullptr;
}

// Seeds in the hands are planted first. If no bed fits them, or no items are held, the second half
// plans a new trip: bag visits, then beds. Soil or other items in the hands end the search.
bool cGMAI::tryCreatePlants()
{
    const std::map<sCellIndex, int32_t>& cells = shared().plantCells;
    if (!can(sAIPermissions::CAN_CREATE_PLANTS) || cells.empty())
        return false;
    const bool seeds = m_hands.holdsSeeds();
    const bool soil = m_hands.countItems(ITEM_SOIL) > 0;
    if (seeds && !soil) {
        // No more beds are ordered than there are items in the hands.
        size_t budget = m_hands.getItems().size();
        std::vector<iGMTerrainObject*> beds;
        for (const auto& [cell, fruit] : cells) {
            if (beds.size() >= budget)
                break;
            if (m_hands.countItems(iGMWorkPlant::seedOf(fruit)) == 0)
                continue;
            iGMTerrainObject* bed = findBedAtCell(cell);
            if (bed != nullptr && plantIn(bed) == nullptr)
                beds.push_back(bed);
        }
        for (iGMTerrainObject* bed : beds)
            order(bed);
        if (!beds.empty())
            return true;
    } else if (!m_hands.getItems().empty()) {
        return false;
    }
    iGMTerrainObject* bag = nullptr;
    int32_t bagItem = ITEM_NONE;
    size_t n = 0;
    std::vector<iGMTerrainObject*> remembered;
    for (const auto& [cell, fruit] : cells) {
        const int32_t seed = iGMWorkPlant::seedOf(fruit);
        // The first cell whose seed has a bag settles the kind for the whole trip, and cells for
        // other fruit wait. With 3 portions left and room for 2 seeds, n is 2.
        if (bag == nullptr) {
            bag = findBag(seed);
            if (bag == nullptr)
                continue;
            bagItem = seed;
            auto* portions = dynamic_cast<iGMSeedBag*>(bag);
            const size_t left = portions != nullptr ? static_cast<size_t>(std::max(portions->getPortions(), 0)) : 1;
            n = std::min(left, static_cast<size_t>(capacity(containerOf(seed))));
        }
        if (remembered.size() >= n)
            break;
        if (seed != bagItem)
            continue;
        iGMTerrainObject* bed = findBedAtCell(cell);
        if (bed == nullptr || plantIn(bed) != nullptr)
            continue;
        // The bag is ordered only after a free bed is confirmed, so bag visits and beds match in
        // number. The beds are kept back until the loop ends, so that all seeds are collected
        // before the first planting.
        order(bag);
        remembered.push_back(bed);
    }
    if (remembered.empty())
        return false;
    for (iGMTerrainObject* bed : remembered)
        order(bed);
    return true;
}

// Serves the first factory whose wood feeder lacks a full portion. Wood is looked up in m_other
// alone, so nothing is loaded while the goal itself asks for wood.
bool cGMAI::tryLoadWood()
{
    if (!can(sAIPermissions::CAN_LOAD_WOOD))
        return false;
    const auto it = m_other.find(ITEM_WOOD);
    if (it == m_other.end())
        return false;
    for (const auto& consumer : it->second.consumers) {
        for (iGMTerrainObject* factory : consumer.second) {
            iGMFeeder* feeder = feederOf(factory, ITEM_WOOD);
            if (feeder == nullptr || feeder->hasItems(feeder->getPortion()) || !isFreeOfFarmer(feeder) ||
                !isFreeOfFarmer(factory))
                continue;
            // The wood pile has to be queued before the feeder. If the hands may not switch to
            // wood, other factories would fail for the same reason, so the search ends.
            if (!takeWood())
                return false;
            order(feeder);
            return true;
        }
    }
    return false;
}

// Offers the entries of these kinds to visit, in the order given, until it returns true. The
// goal's own items come first with the goal's need as limit; with "others" set, chain items follow
// with the room in their factories as limit. A kind later in the list but in the goal thus beats
// an earlier one wanted only by a chain.
template <class Visit>
bool cGMAI::forKinds(std::span<const eItemType> kinds, bool others, Visit visit)
{
    for (int32_t item : kinds) {
        const auto it = m_goal.find(item);
        if (it != m_goal.end() && visit(it->second, it->second.need))
            return true;
    }
    if (!others)
        return false;
    for (int32_t item : kinds) {
        const auto it = m_other.find(item);
        if (it != m_other.end() && isWantedByChain(item) && visit(it->second, countChainNeed(item)))
            return true;
    }
    return false;
}

// Picks up goods already lying in cut houses. Bringing animals there is left to
// tryAnimalProducts().
bool cGMAI::tryShearingProducts()
{
    if (!can(sAIPermissions::CAN_HARVEST))
        return false;
    return forKinds(ItemKinds::CUT_HOUSE_PRODUCTS, true, [this](const sSupply& entry, int32_t limit) {
        return m_hands.canTake(entry.item) && collectFromCutHouses(entry, limit);
    });
}

// Only the water is fetched here, with no factory ordered. Once it is in the hands, a later tick
// delivers it through tryClearHands() and tryLoadItems().
bool cGMAI::tryWaterForFactories()
{
    if (!can(sAIPermissions::CAN_TAKE_WATER) || !can(sAIPermissions::CAN_LOAD_ITEMS))
        return false;
    return m_other.count(ITEM_WATER) > 0 && isWantedByChain(ITEM_WATER) && takeWaterSupplies();
}

bool cGMAI::tryFactoryProducts()
{
    if (!can(sAIPermissions::CAN_HARVEST))
        return false;
    return forKinds(ItemKinds::FACTORY_PRODUCTS, true, [this](const sSupply& entry, int32_t limit) {
        return m_hands.canTake(entry.item) && collectFromSources(entry, limit);
    });
}

// Without permission to load factories, chain items would have nowhere to go, so the second pass
// is switched off and just the goal's items are gathered.
bool cGMAI::tryLocationItems()
{
    if (!can(sAIPermissions::CAN_TAKE_LOCATION))
        return false;
    return forKinds(ItemKinds::LOCATION_ITEMS, can(sAIPermissions::CAN_LOAD_ITEMS),
                    [this](const sSupply& entry, int32_t limit) {
                        return m_hands.canTake(entry.item) && collectFromLocations(entry, limit);
                    });
}

// The bucket must be ready or ordered before the goat is ordered. The limit plays no part, as one
// goat is milked per job.
bool cGMAI::milkGoat(const sSupply& entry)
{
    for (iGMTerrainObject* object : entry.sources) {
        auto* goat = dynamic_cast<iGMFieldAnimal*>(object);
        if (goat == nullptr || !goat->isReady() || !isFreeOfFarmer(object))
            continue;
        // The first ready goat is the only candidate.
        if (!takeBucket())
            return false;
        order(object);
        return true;
    }
    return false;
}

// Queues a single coop and then the chickens. With a limit of 5 and a coop for 2, two are ordered.
// The coop is ordered only when the first free chicken is found, so no empty trip is made.
bool cGMAI::takeChickens(const sSupply& entry, int32_t limit)
{
    if (!can(sAIPermissions::CAN_TAKE_PRODUCTS))
        return false;
    int64_t n = std::min<int64_t>(capacity(cGMCharacterHands::CONTAINER_CHICKEN), limit);
    bool first = true;
    for (iGMTerrainObject* chicken : entry.sources) {
        if (n <= 0)
            break;
        if (!isFreeOfFarmer(chicken))
            continue;
        if (first) {
            if (!takeCoop())
                return false;
            first = false;
        }
        order(chicken);
        // Each chicken ordered adds a poult that buyPoults() buys in a later tick, which keeps the
        // stock up.
        ++m_poults_to_buy;
        --n;
    }
    return !first;
}

// Sends one ready animal per call: first the order for the animal, then the one for the house with
// a free place in its queue. The house is also asked whether it takes this very animal.
bool cGMAI::leadToCutHouse(const sSupply& entry, int32_t limit)
{
    cGMObjectManager* manager = objects();
    if (!can(sAIPermissions::CAN_CUTTING) || limit <= 0 || manager == nullptr)
        return false;
    iGMTerrainObject* house = manager->findCutHouseWithFreeQueue();
    auto* queue = dynamic_cast<iGMQueueHouse*>(house);
    if (queue == nullptr)
        return false;
    for (iGMTerrainObject* object : entry.sources) {
        auto* animal = dynamic_cast<iGMFieldAnimal*>(object);
        if (animal == nullptr || !animal->isReady() || !isFreeOfFarmer(object) || !queue->canPutAnimal(object))
            continue;
        order(object);
        order(house);
        m_restart_delay = true;
        return true;
    }
    return false;
}

bool cGMAI::tryAnimalProducts()
{
    // Milk first, then eggs and chickens, then the cut house's products.
    static constexpr eItemType ANIMAL_PRODUCTS[] = {ITEM_MILK, ITEM_EGG, ITEM_CHICKEN, ITEM_WOOL, ITEM_FEATHERS};
    return forKinds(ANIMAL_PRODUCTS, true,
                    [this](const sSupply& entry, int32_t limit) {
                        switch (entry.item) {
                        case ITEM_MILK:
                            return milkGoat(entry);
                        case ITEM_EGG:
                            return collectFromSources(entry, limit);
                        case ITEM_CHICKEN:
                            return takeChickens(entry, limit);
                        default:
                            // Wool and feathers have to wait until the delay from the last animal
                            // led to the cut house has run out; the other products do not depend
                            // on it.
                            return m_cutting_delay <= 0.0f && leadToCutHouse(entry, limit);
                        }
                    });
}

bool cGMAI::tryHarvest()
{
    cGMObjectManager* manager = objects();
    if (!can(sAIPermissions::CAN_HARVEST) || manager == nullptr ||
        pileOf(manager, OBJECT_TYPE_CRATES) == nullptr)
        return false;
    // Fruit wanted only by factories is harvested just when the worker may load them; fruit for
    // the goal does not need that permission.
    return forKinds(ItemKinds::FRUITS, can(sAIPermissions::CAN_LOAD_ITEMS),
                    [this](const sSupply& entry, int32_t limit) { return harvestFromEntry(entry, limit); });
}

// ------------------------------------------------------------------ shared tables

void cGMAI::rememberSoilCell(const sCellIndex& cell)
{
    // Negative indexes are ignored, the same rule loadShared() applies to saved cells. Remembering
    // a cell twice has no effect, as the table is a set.
    if (cell.column >= 0 && cell.row >= 0)
        shared().soilCells.insert(cell);
}

void cGMAI::releaseSoilCell(const sCellIndex& cell)
{
    shared().soilCells.erase(cell);
}

// A cell has one fruit: remembering it again with another fruit replaces the earlier choice.
void cGMAI::rememberPlantCell(const sCellIndex& cell, int32_t fruit)
{
    if (cell.column >= 0 && cell.row >= 0)
        shared().plantCells[cell] = fruit;
}

void cGMAI::releasePlantCell(const sCellIndex& cell)
{
    shared().plantCells.erase(cell);
}

// The position is the key, so a second bag emptied at the same place replaces the first and only
// one is bought again.
void cGMAI::rememberEmptiedBag(const Vector2& position, int32_t objectType)
{
    shared().bags[sPositionKey{position.x, position.y}] = objectType;
}

void cGMAI::clearShared()
{
    shared().soilCells.clear();
    shared().plantCells.clear();
    shared().bags.clear();
}

const std::set<sCellIndex>& cGMAI::getSoilCells()
{
    return shared().soilCells;
}

const std::map<sCellIndex, int32_t>& cGMAI::getPlantCells()
{
    return shared().plantCells;
}

const std::map<sPositionKey, int32_t>& cGMAI::getEmptiedBags()
{
    return shared().bags;
}

// Writes the number of plant cells and 12 bytes for each (column, row, fruit), then the number of
// soil cells and 8 bytes for each. loadShared() relies on this order and these sizes. The emptied
// bags are not part of the block.
void cGMAI::saveShared(sByteStream& out)
{
    const sShared& state = shared();
    out.writeValue(static_cast<int32_t>(state.plantCells.size()));
    for (const auto& [cell, fruit] : state.plantCells) {
        out.writeValue(cell.column);
        out.writeValue(cell.row);
        out.writeValue(fruit);
    }
    out.writeValue(static_cast<int32_t>(state.soilCells.size()));
    for (const sCellIndex& cell : state.soilCells) {
        out.writeValue(cell.column);
        out.writeValue(cell.row);
    }
}

void cGMAI::loadShared(sByteStream& in)
{
    sShared& state = shared();
    // Both tables are emptied before anything is read, so a damaged block leaves no cells from the
    // game played before.
    state.plantCells.clear();
    state.soilCells.clear();
    // A count beyond what the bytes left can hold is cut to the records
    // that are there; a negative one is a damaged block: nothing more is read.
    int32_t plants = 0;
    if (!in.readWhole(plants) || plants < 0)
        return;
    // If the count says 1000 but 30 bytes are left, 30 / 12 allows 2 records, so a wrong count
    // cannot keep the loop running past the data.
    const int64_t plantCount = std::clamp<int64_t>(plants, 0, in.left() / 12);
    for (int64_t i = 0; i < plantCount; ++i) {
        sCellIndex cell;
        int32_t fruit = 0;
        in.readWhole(cell.column);
        in.readWhole(cell.row);
        in.readWhole(fruit);
        // Negative cells are dropped, but their bytes have been read, so the next record still
        // starts at the right place. If a cell occurs twice, emplace() keeps the first fruit.
        if (cell.column >= 0 && cell.row >= 0)
            state.plantCells.emplace(cell, fruit);
    }
    int32_t soils = 0;
    if (!in.readWhole(soils) || soils < 0)
        return;
    const int64_t soilCount = std::clamp<int64_t>(soils, 0, in.left() / 8);
    for (int64_t i = 0; i < soilCount; ++i) {
        sCellIndex cell;
        in.readWhole(cell.column);
        in.readWhole(cell.row);
        if (cell.column >= 0 && cell.row >= 0)
            state.soilCells.insert(cell);
    }
}
