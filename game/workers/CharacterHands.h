#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/Picture.h"
#include "world/Upgrade.h"

#include <cstdint>
#include <map>
#include <vector>

class iGMItemsDisplay;
class iGMTerrainObject;
class iUIni;
struct sByteStream;

// What a worker (or a storage) carries: a container (crate, bucket, basket,
// bags, coop...) and the items in it, the rules of what may be picked up
// next, the picture of the load turned with the worker, and the list on the
// owner's items tablet. The container items crate, bucket and coop are never
// in the item list: they only set the container. The bucket upgrade raises
// the water and milk capacities.
class cGMCharacterHands : public UI::cPicture, public iUpgrade
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/character_hands.ini";

    // What the hands hold as a whole; also the index of its capacity.
    enum eContainer : int32_t
    {
        CONTAINER_HANDS = 0,
        CONTAINER_CRATE = 1,
        CONTAINER_BUCKET = 2,
        CONTAINER_WATER = 3,
        CONTAINER_MILK = 4,
        CONTAINER_BASKET = 5,
        CONTAINER_BAGS = 6,
        CONTAINER_WOOD = 7,
        CONTAINER_PEACOCK = 8,
        CONTAINER_CHICKEN = 9,
        CONTAINER_TOOLS = 10,
        CONTAINER_COUNT = 11,
    };

    // Reads the configuration, registers for the bucket upgrade (applied at
    // once when it was bought earlier); shown, enabled and running. The
    // tablet (none for hands without one) is the owner's.
    cGMCharacterHands(cComponent* parent, iGMItemsDisplay* tablet);
    cGMCharacterHands(const cGMCharacterHands&) = delete;
    cGMCharacterHands& operator=(const cGMCharacterHands&) = delete;
    ~cGMCharacterHands() override;

    // One more item of the kind may be picked up (startable items drop what
    // is held when that may be dropped).
    bool canTake(int32_t item) const;
    // Picks the item up; a new container drops the old load first (seed
    // portions go back to their bags).
    void addItem(int32_t item);
    // Removes the first item of the kind; the last one takes the container
    // with it. Nothing for a kind not carried.
    void removeItem(int32_t item);
    uint32_t countItems(int32_t item) const;
    void getItems(std::vector<int32_t>& out) const { out = m_items; }
    const std::vector<int32_t>& getItems() const { return m_items; }
    // The first item is a seed, soil or grass seed.
    bool holdsSeeds() const;
    // Empty hands; carried seed portions go back to their bags.
    void clear();
    // Every seed portion taken from a bag that is still on the field goes
    // back to it (bags only); the bag list is emptied.
    void returnBags();
    // The bag left the field: its entries stay, empty.
    void forgetObject(iGMTerrainObject* object);
    // A seed portion was taken from the bag (one entry per portion, beside
    // the items).
    void addBag(iGMTerrainObject* bag) { m_bags.push_back(bag); }
    const std::vector<iGMTerrainObject*>& getBags() const { return m_bags; }
    // Exchanges loads with a storage's hands; a load not worth storing is
    // dropped first, and nothing happens when neither side has anything.
    void swapWith(cGMCharacterHands& other);
    // The side the picture shows for the worker's facing.
    void setDirection(const Vector2& facing);
    // Picture and tablet from the contents.
    void refresh();
    // The current template on the picture for the current side.
    void applyPicture();
    bool isMixed() const;
    // The owner hides the hands while the worker must not show them.
    void setHidden(bool hidden);
    bool isHidden() const { return m_hidden; }

    // The record: i32 container, i32 count, the item kinds (i32 each).
    void save(sByteStream& out) const;
    // Reads the record onto fresh hands. A record from a damaged save loads
    // as far as it makes sense: an unknown container empties the hands,
    // items that do not belong to the container or exceed its capacity are
    // dropped, a container that shows its first item but has none left
    // empties the hands; the whole record is consumed all the same.
    void load(sByteStream& in);

    // The bucket upgrade (kind 6): the upgraded water and milk capacities.
    void applyUpgrade(int32_t kind) override;

    int32_t getContainer() const { return m_container; }
    uint32_t getCapacity(int32_t container) const;
    const WString& getCurrentTemplate() const { return m_current; }
    const WString& getDirectionSuffix() const { return m_suffix; }
    bool isMirrored() const { return m_mirrored; }

    // The container kind an item belongs to, and whether empty hands (or
    // hands that may drop their load) can begin with it.
    static int32_t getContainerKind(int32_t item);
    static bool canStartWith(int32_t item);

private:
    void loadConfig(iUIni* ini);
    const WString& itemTemplate(int32_t item) const;
    void updateTablet();
    // Worth nothing in a storage: empty hands, a bucket, water, bags, wood,
    // repair kits, or a crate or coop without items.
    bool isDroppable() const;

    std::vector<int32_t> m_items;
    int32_t m_container = CONTAINER_HANDS;
    uint32_t m_capacity[CONTAINER_COUNT] = {};
    std::map<int32_t, WString> m_templates;
    WString m_mixed_crate;
    WString m_mixed_basket;
    WString m_empty_bucket;
    WString m_empty_coop;
    WString m_empty_crate;
    WString m_current;
    WString m_suffix = u"d";
    bool m_mirrored = false;
    std::vector<iGMTerrainObject*> m_bags;
    iGMItemsDisplay* m_tablet = nullptr;
    bool m_hidden = false;
    uint32_t m_water_upgraded = 0;
    uint32_t m_milk_upgraded = 0;
};

// What has hands (a worker, a storage): the waypoint manager reads the
// farmer's load through it.
class iGMCarrier
{
public:
    virtual ~iGMCarrier() = default;

    virtual cGMCharacterHands* getHands() const = 0;
};

// The item kind whose name in the item-kind name table is the text; none (0)
// for a text that names no item kind.
int32_t itemKindFromName(const WString& name);
