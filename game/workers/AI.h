#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/TypeNames.h"
#include "workers/Event.h"

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

class cGMCharacterHands;
class cGMObjectManager;
class cGMWaypointManager;
class iGMActor;
class iGMFeeder;
class iGMTerrainObject;
class iGMWorker;
struct sByteStream;

// What one worker's job planning may do: seventeen switches read from the
// section "AI" of an ini file, each key a number (1 allows, anything else or
// a missing key forbids). An empty path or a missing file forbids all.
struct sAIPermissions
{
    enum eFlag : int32_t
    {
        CAN_STORE_ITEMS = 0,
        CAN_CREATE_SOILS,
        CAN_CREATE_PLANTS,
        CAN_BUY_BAGS,
        CAN_WATERING,
        CAN_HARVEST,
        CAN_FILL_WATER,
        CAN_TAKE_PRODUCTS,
        CAN_CUTTING,
        CAN_REPAIR,
        CAN_LOAD_ITEMS,
        CAN_TAKE_FACTORY,
        CAN_LOAD_FORAGE,
        CAN_LOAD_STALL,
        CAN_LOAD_WOOD,
        CAN_TAKE_WATER,
        CAN_TAKE_LOCATION,
        FLAG_COUNT,
    };
    static constexpr const char16_t* DEFAULT_FILE = u"Config/Game/AI/default.ini";
    static constexpr const char16_t* REPAIRER_FILE = u"Config/Game/AI/repairer.ini";
    static constexpr const char16_t* GARDENER_FILE = u"Config/Game/AI/gardener.ini";
    static constexpr const char16_t* HARVESTER_FILE = u"Config/Game/AI/harvester.ini";
    // The key of each switch, by index.
    static const char16_t* const KEYS[FLAG_COUNT];

    bool flags[FLAG_COUNT] = {};

    bool can(int32_t flag) const { return flag >= 0 && flag < FLAG_COUNT && flags[flag]; }
    // Every switch off, then the file's section "AI" (through the resource
    // manager); false when the file could not be read.
    bool load(const WString& path);
};

// A cell of the soil net, ordered by column, then row.
struct sCellIndex
{
    int32_t column = 0;
    int32_t row = 0;
    bool operator<(const sCellIndex& other) const
    {
        return column != other.column ? column < other.column : row < other.row;
    }
    bool operator==(const sCellIndex& other) const { return column == other.column && row == other.row; }
};

// A terrain position ordered by x, then y (the emptied bags' places).
struct sPositionKey
{
    float x = 0.0f;
    float y = 0.0f;
    bool operator<(const sPositionKey& other) const { return x != other.x ? x < other.x : y < other.y; }
};

// The job dispatcher of one worker. Every worker owns one; it is off until
// the helper starts work (or a debug key switches the farmer's on). While it
// is on and its worker is idle, every frame it buys the poults it owes and
// re-buys emptied bags, rebuilds its supply tables from the field, and runs
// fifteen job searches in a fixed order; the first that finds a job queues
// waypoint orders for its worker, which then carries them out like the
// player's orders. It gives way to the player: an order of the farmer on an
// object this worker has orders on (other than the storehouse and the piles)
// clears this worker's queue.
//
// The AIs share the default permission set ("Config/Game/AI/default.ini")
// and three reservation tables that outlive them: soil cells to dig again
// (a bed that wore out), plant cells to replant with their fruit (a crop that
// died), and bags that were used up with their places. The level clears the
// tables when it starts and ends; the helper saves and loads the two cell
// tables with its record.
//
// Log lines on channel "ai": "clear hands on next", "clear hands".
class cGMAI
{
public:
    // One item kind the AI could fetch: how many the goal still needs,
    // where it can be fetched (object-list order), and per product the
    // factories that make it and can take this kind now.
    struct sSupply
    {
        int32_t item = 0;
        int32_t need = 0;
        std::vector<iGMTerrainObject*> sources;
        std::map<int32_t, std::vector<iGMTerrainObject*>> consumers;
    };
    using Table = std::map<int32_t, sSupply>;

    static constexpr float DELAY_LENGTH = 2.0f;

    cGMAI(cGMCharacterHands& hands, iGMWorker& worker);
    cGMAI(const cGMAI&) = delete;
    cGMAI& operator=(const cGMAI&) = delete;
    ~cGMAI();

    // One decision of an idle worker (see the class comment).
    void tick();
    // The worker was busy or the AI off: a pending hand-clearing is forgotten.
    void clearPending() { m_clear_pending = false; }
    // The idle worker's frame: a positive cutting delay runs down by dt.
    void countDown(float dt);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Null points back at the shared default set. The set is not owned.
    void setPermissions(const sAIPermissions* permissions);
    const sAIPermissions& getPermissions() const;
    bool hasNoJob() const { return m_no_job; }
    bool isClearPending() const { return m_clear_pending; }
    int32_t getPoultsToBuy() const { return m_poults_to_buy; }
    float getCuttingDelay() const { return m_cutting_delay; }
    void setCuttingDelay(float delay) { m_cutting_delay = delay; }
    const Table& getGoalTable() const { return m_goal; }
    const Table& getOtherTable() const { return m_other; }
    iGMWorker& getWorker() const { return m_worker; }

    // ---- the tick's parts (public for the level's debug keys and tests)
    void buyPoults();
    void rebuyBags();
    void rebuildTables();
    // An item the goal does not demand is still worth fetching because a
    // factory turns it into something the goal demands (directly or through
    // further factories). Ends on factory circles.
    bool isWantedByChain(int32_t item) const;
    // How many of the item to fetch for the goal (its need) or for the
    // factories that feed the goal's chains (their free feeder room).
    int32_t countChainNeed(int32_t item) const;

    // The fifteen searches, in the tick's order.
    bool tryClearHands();
    bool tryRepair();
    bool tryWatering();
    bool tryFillWater();
    bool tryLoadForage();
    bool tryLoadStall();
    bool tryCreateSoils();
    bool tryCreatePlants();
    bool tryLoadWood();
    bool tryShearingProducts();
    bool tryWaterForFactories();
    bool tryFactoryProducts();
    bool tryLocationItems();
    bool tryAnimalProducts();
    bool tryHarvest();

    // ---- the reservation tables shared by all AIs
    static void rememberSoilCell(const sCellIndex& cell);
    static void releaseSoilCell(const sCellIndex& cell);
    static void rememberPlantCell(const sCellIndex& cell, int32_t fruit);
    static void releasePlantCell(const sCellIndex& cell);
    static void rememberEmptiedBag(const Vector2& position, int32_t objectType);
    // All three emptied (a level starts or ends).
    static void clearShared();
    static const std::set<sCellIndex>& getSoilCells();
    static const std::map<sCellIndex, int32_t>& getPlantCells();
    static const std::map<sPositionKey, int32_t>& getEmptiedBags();
    // i32 P, P x (column, row, fruit), i32 S, S x (column, row).
    static void saveShared(sByteStream& out);
    // Both cell tables replaced by the stream's. Counts that the bytes left
    // cannot hold are cut to what is there; a negative count ends the
    // reading; cells with a negative column or row are skipped.
    static void loadShared(sByteStream& in);
    // The shared default set (null while no AI lives).
    static const sAIPermissions* getDefaultPermissions();
    static size_t countLiveAIs();

private:
    // Orders.
    void order(iGMTerrainObject* target);
    void order(const Vector2& position);
    bool isFreeOfFarmer(const iGMTerrainObject* object) const;
    bool hasOwnOrder(const iGMTerrainObject* object) const;
    bool can(int32_t flag) const { return getPermissions().can(flag); }
    bool goalDemands(int32_t item) const;
    int32_t goalNeed(int32_t item) const;
    uint32_t capacity(int32_t container) const;
    int32_t containerOf(int32_t item) const;

    // Containers.
    bool holdsEmptyBucket() const;
    bool takeBucket();
    bool takeWaterSupplies();
    bool takeCrate();
    bool takeCoop();
    bool takeWood();

    // Collectors.
    bool collectFromSources(const sSupply& entry, int32_t limit);
    bool collectFromCutHouses(const sSupply& entry, int32_t limit);
    bool collectFromLocations(const sSupply& entry, int32_t limit);
    bool harvestFromEntry(const sSupply& entry, int32_t limit);
    bool harvestForForage(int32_t n, bool crateFirst);
    bool tryStoreItems();
    bool tryLoadItems();
    bool loadItemInto(int32_t item, const std::vector<iGMTerrainObject*>& factories);
    bool milkGoat(const sSupply& entry);
    bool takeChickens(const sSupply& entry, int32_t limit);
    bool leadToCutHouse(const sSupply& entry, int32_t limit);
    // The first bag of the item kind with portions left, free of the farmer.
    iGMTerrainObject* findBag(int32_t item) const;
    // The living bed on the cell, free of the farmer.
    iGMTerrainObject* findBedAtCell(const sCellIndex& cell) const;
    bool planWaterFor(iGMTerrainObject* target);
    // The goal's kind first (limit = its need), then other-table kinds that
    // a chain wants (limit = their chain need).
    template <class Visit>
    bool forKinds(std::span<const eItemType> kinds, bool others, Visit visit);

    bool isWantedByChain(int32_t item, std::set<int32_t>& visited) const;
    void fillConsumers(sSupply& entry) const;
    void file(sSupply&& entry, bool keepEmpty);
    bool buy(int32_t type, const Vector2& position);
    void log(const WString& text) const;
    void onWaypointAdded(iGMActor* worker, iGMTerrainObject* object);
    void listen();

    static cGMObjectManager* objects();
    static cGMWaypointManager* waypoints();

    const sAIPermissions* m_permissions = nullptr;
    iGMWorker& m_worker;
    cGMCharacterHands& m_hands;
    bool m_enabled = false;
    bool m_clear_pending = false;
    int32_t m_poults_to_buy = 0;
    bool m_no_job = false;
    bool m_restart_delay = false;
    float m_cutting_delay = 0.0f;
    float m_delay_length = DELAY_LENGTH;
    Table m_goal;
    Table m_other;
    // The waypoint manager this AI listens to (the level's).
    cGMWaypointManager* m_listening = nullptr;
};
