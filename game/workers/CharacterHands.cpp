/*
 * Keeps a load as one container kind plus a list of item kinds, and derives the picture and the
 * tablet list from the two. A caller asks canTake first and then calls addItem, which tests
 * neither the rules nor the capacity itself. Changes to the load end in refresh, which picks the
 * picture template; setDirection only changes the side of that picture. Seed portions have a
 * second list, m_bags, matched to the items by index, so that a dropped portion can return to its
 * bag. A saved record is checked against the same container kinds and capacities when it is
 * loaded.
 */
#include "workers/CharacterHands.h"

#include "core/Convert.h"
#include "core/StringUtils.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/ConfigCheck.h"
#include "shell/GameLog.h"
#include "shell/ItemKinds.h"
#include "shell/TypeNames.h"
#include "workers/ItemsDisplay.h"
#include "world/TerrainObject.h"
#include "world/UpgradeManager.h"
#include "world/FieldQueries.h"

#include <algorithm>
#include <list>

namespace
{
// The eleven capacity keys, by container kind.
const char16_t* const CAPACITY_KEYS[cGMCharacterHands::CONTAINER_COUNT] = {
    u"capacity_hands", u"capacity_crate",   u"capacity_bucket",  u"capacity_water",
    u"capacity_milk",  u"capacity_basket",  u"capacity_bags",    u"capacity_wood",
    u"capacity_peacock", u"capacity_chicken", u"capacity_tools",
};

// These three set the container and stay out of the item list, so canTake, addItem and load each
// test for them.
bool isContainerItem(int32_t item)
{
    return item == ITEM_CRATE || item == ITEM_BUCKET || item == ITEM_COOP;
}

// Facing sides of the hands' picture: suffix and mirroring.
struct sSide
{
    // Takes the place of the # in a picture template. Three suffixes and the mirroring cover the
    // eight facings.
    const char16_t* suffix;
    bool mirrored;
};
} // namespace

int32_t itemKindFromName(const WString& name)
{
    eItemType item = ITEM_NONE;
    cGMTypeNames::ms_item_types.findValue(name, item);
    return item;
}

// A holder and its contents share a kind: a crate and a fruit both give CONTAINER_CRATE, a coop
// and a chicken both give CONTAINER_CHICKEN. By that equality canTake and addItem see that a fruit
// goes into the held crate. Water and milk have kinds of their own, so filling a bucket counts as
// a change of container.
int32_t cGMCharacterHands::getContainerKind(int32_t item)
{
    if (item == ITEM_CRATE || ItemKinds::isFruit(item))
        return CONTAINER_CRATE;
    if (item == ITEM_BUCKET)
        return CONTAINER_BUCKET;
    if (item == ITEM_WATER)
        return CONTAINER_WATER;
    if (item == ITEM_MILK)
        return CONTAINER_MILK;
    if (ItemKinds::isBasketGoods(item))
        return CONTAINER_BASKET;
    if (ItemKinds::isBagContent(item))
        return CONTAINER_BAGS;
    if (item == ITEM_WOOD)
        return CONTAINER_WOOD;
    if (item == ITEM_PEACOCK)
        return CONTAINER_PEACOCK;
    if (item == ITEM_COOP || item == ITEM_CHICKEN)
        return CONTAINER_CHICKEN;
    if (item == ITEM_REPAIR)
        return CONTAINER_TOOLS;
    // An item that matches no rule ends here, and canTake then answers false for it whatever is
    // held.
    return CONTAINER_HANDS;
}

// Fruit, chickens, water and milk are refused because they need their crate, coop or bucket in the
// hands first.
bool cGMCharacterHands::canStartWith(int32_t item)
{
    const int32_t container = getContainerKind(item);
    return container == CONTAINER_BASKET || container == CONTAINER_BAGS || item == ITEM_CRATE ||
           item == ITEM_BUCKET || item == ITEM_COOP || item == ITEM_REPAIR || item == ITEM_PEACOCK ||
           item == ITEM_WOOD;
}

// ------------------------------------------------------------------ life

cGMCharacterHands::cGMCharacterHands(cComponent* parent, iGMItemsDisplay* tablet)
    : UI::cPicture(parent), m_tablet(tablet)
{
    iUIni* ini = Shell::findConfig(CONFIG);
    if (ini == nullptr)
        GameLog::write(LOG_WARNING, u"cGMCharacterHands: " + WString(CONFIG) +
                                        u" is not loaded; the hands carry nothing");
    else
        loadConfig(ini);
    // Registration comes after loadConfig because an upgrade bought earlier is applied at once:
    // applyUpgrade copies figures that must have been read by then, and a later loadConfig would
    // put the basic capacities back.
    if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance())
        upgrades->addListener(this, UPGRADE_BUCKET);
    show();
    enable();
    activate();
    // The hands start empty, so this hides the picture that show() has just turned on and gives
    // the tablet its first list.
    refresh();
}

cGMCharacterHands::~cGMCharacterHands()
{
    hide();
    disable();
    deactivate();
    // The manager is looked up afresh and may be absent; while it exists, the hands must leave its
    // listeners before they are gone.
    if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance())
        upgrades->removeListener(UPGRADE_BUCKET, this);
}

// Each key of COMMON is an item name and its value the picture template for that kind. An unknown
// name costs only its own entry.
void cGMCharacterHands::loadConfig(iUIni* ini)
{
    std::list<WString> keys;
    ini->getKeys(u"COMMON", keys);
    for (const WString& key : keys) {
        eItemType item = ITEM_NONE;
        if (!cGMTypeNames::ms_item_types.findValue(key, item)) {
            GameLog::write(LOG_WARNING, u"cGMCharacterHands: \"" + key + u"\" in " + WString(CONFIG) +
                                            u" names no item kind; ignored");
            continue;
        }
        m_templates[item] = ini->get(u"COMMON", key);
    }
    m_mixed_crate = ini->get(u"SPECIAL_ITEMS", u"mixed_crate");
    m_mixed_basket = ini->get(u"SPECIAL_ITEMS", u"mixed_basket");
    m_empty_bucket = ini->get(u"SPECIAL_ITEMS", u"empty_bucket");
    m_empty_crate = ini->get(u"SPECIAL_ITEMS", u"empty_crate");
    m_empty_coop = ini->get(u"SPECIAL_ITEMS", u"empty_coop");
    // A capacity the file does not give is 0: nothing of that kind fits.
    for (int32_t container = 0; container < CONTAINER_COUNT; ++container)
        Utils::fromWString(m_capacity[container], ini->get(u"CAPACITY", CAPACITY_KEYS[container]));
    // The upgraded figures are only stored here; applyUpgrade later copies them over the basic
    // ones.
    Utils::fromWString(m_water_upgraded, ini->get(u"CAPACITY", u"capacity_water_upg"));
    Utils::fromWString(m_milk_upgraded, ini->get(u"CAPACITY", u"capacity_milk_upg"));
}

uint32_t cGMCharacterHands::getCapacity(int32_t container) const
{
    return container >= 0 && container < CONTAINER_COUNT ? m_capacity[container] : 0;
}

// Sets the capacities instead of adding to them, so a repeated call raises nothing further. The
// refresh is needed because the tablet pads its list up to the capacity.
void cGMCharacterHands::applyUpgrade(int32_t kind)
{
    if (kind != UPGRADE_BUCKET)
        return;
    m_capacity[CONTAINER_WATER] = m_water_upgraded;
    m_capacity[CONTAINER_MILK] = m_milk_upgraded;
    m_upgraded = true;
    refresh();
}

// ------------------------------------------------------------------ rules

bool cGMCharacterHands::canTake(int32_t item) const
{
    const int32_t held = m_container;
    const int32_t container = getContainerKind(item);
    const size_t count = m_items.size();
    if (held == CONTAINER_HANDS)
        return canStartWith(item);
    // The item belongs to another container, so what is held would have to go. A crate or coop may
    // go only while empty, and milk or a basket is never given up. An empty bucket also accepts
    // water or milk, which turns it into that container.
    if (container != held) {
        switch (held) {
        case CONTAINER_CRATE:
        case CONTAINER_CHICKEN:
            return count == 0 && canStartWith(item);
        case CONTAINER_BUCKET:
            return item == ITEM_WATER || item == ITEM_MILK || canStartWith(item);
        case CONTAINER_WATER:
        case CONTAINER_BAGS:
        case CONTAINER_WOOD:
        case CONTAINER_PEACOCK:
        case CONTAINER_TOOLS:
            return canStartWith(item);
        default:
            return false;
        }
    }
    // A second crate, bucket or coop would be pushed into the item list by addItem, where
    // container items must not be.
    if (isContainerItem(item))
        return false;
    // Another kind of bag content replaces the whole load in addItem, so a full load does not
    // stand in its way.
    if (held == CONTAINER_BAGS && count > 0 && item != m_items.front())
        return true;
    return count < getCapacity(held);
}

void cGMCharacterHands::addItem(int32_t item)
{
    const int32_t container = getContainerKind(item);
    if (container != m_container) {
        // The bags are settled while m_container still names the old load, because returnBags does
        // nothing for any container but bags.
        returnBags();
        m_items.clear();
        m_container = CONTAINER_HANDS;
        refresh();
        m_container = container;
        if (!isContainerItem(item))
            m_items.push_back(item);
    } else {
        // Bags hold one kind of content at a time. clear also resets the container, so it is set
        // again before the push. The new portion's bag must be passed to addBag after this call;
        // recorded earlier, it would be returned along with the old ones.
        if (container == CONTAINER_BAGS && !m_items.empty() && m_items.front() != item) {
            clear();
            m_container = CONTAINER_BAGS;
        }
        m_items.push_back(item);
    }
    // Shown by the refresh, unless the owner hides the hands.
    refresh();
}

void cGMCharacterHands::removeItem(int32_t item)
{
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return;
    // Computed before the erase, which invalidates the iterator. The same index finds the
    // portion's entry in m_bags.
    const size_t index = static_cast<size_t>(it - m_items.begin());
    m_items.erase(it);
    // That portion is used up: its bag gets nothing back.
    if (m_container == CONTAINER_BAGS && index < m_bags.size())
        m_bags.erase(m_bags.begin() + static_cast<std::ptrdiff_t>(index));
    // The container goes with its last item: using up the last water leaves bare hands, not an
    // empty bucket.
    if (m_items.empty())
        clear();
    refresh();
}

uint32_t cGMCharacterHands::countItems(int32_t item) const
{
    return static_cast<uint32_t>(std::count(m_items.begin(), m_items.end(), item));
}

bool cGMCharacterHands::holdsSeeds() const
{
    return !m_items.empty() && ItemKinds::isBagContent(m_items.front());
}

// An empty list gives false without front() ever being read, since the lambda runs only for
// existing items.
bool cGMCharacterHands::isMixed() const
{
    return std::any_of(m_items.begin(), m_items.end(), [this](int32_t item) { return item != m_items.front(); });
}

void cGMCharacterHands::clear()
{
    // Must precede the reset of m_container, which returnBags reads.
    returnBags();
    m_items.clear();
    m_container = CONTAINER_HANDS;
    refresh();
}

void cGMCharacterHands::returnBags()
{
    if (m_container != CONTAINER_BAGS)
        return;
    // One entry stands for one portion, so a bag listed twice gets two back. Entries nulled by
    // forgetObject fail the cast and are skipped.
    for (iGMTerrainObject* bag : m_bags)
        if (auto* seeds = dynamic_cast<iGMSeedBag*>(bag))
            seeds->returnPortion();
    m_bags.clear();
}

// Nulls the entries instead of erasing them, because removeItem pairs bags and items by index:
// with bags A, B, A and A forgotten, the second item still finds B. It has to run before the
// object is deleted, or returnBags would cast a dangling pointer.
void cGMCharacterHands::forgetObject(iGMTerrainObject* object)
{
    std::replace(m_bags.begin(), m_bags.end(), object, static_cast<iGMTerrainObject*>(nullptr));
}

bool cGMCharacterHands::isDroppable() const
{
    switch (m_container) {
    case CONTAINER_HANDS:
    case CONTAINER_BUCKET:
    case CONTAINER_WATER:
    case CONTAINER_BAGS:
    case CONTAINER_WOOD:
    case CONTAINER_TOOLS:
        return true;
    case CONTAINER_CRATE:
    case CONTAINER_CHICKEN:
        return m_items.empty();
    default:
        return false;
    }
}

// A crate with three fruits swapped with a bare storage moves there and leaves the hands bare,
// while an empty crate stays in the hands. A droppable load is cleared before the exchange, so it
// never reaches the other side. Capacities are not exchanged.
void cGMCharacterHands::swapWith(cGMCharacterHands& other)
{
    if (&other == this)
        return;
    const bool droppable = isDroppable();
    if (other.m_items.empty() && droppable)
        return;
    if (droppable)
        clear();
    std::swap(m_container, other.m_container);
    std::swap(m_items, other.m_items);
    refresh();
    other.refresh();
}

// ------------------------------------------------------------------ picture

void cGMCharacterHands::setHidden(bool hidden)
{
    m_hidden = hidden;
    refresh();
}

// Searches with find, so a kind without a template yields the shared empty string and adds no
// entry to the map.
const WString& cGMCharacterHands::itemTemplate(int32_t item) const
{
    const auto it = m_templates.find(item);
    return it != m_templates.end() ? it->second : WString::EMPTY;
}

// While hidden, m_current is left as it was, and setHidden(false) brings it up to date through
// this method. The tablet is updated in both cases.
void cGMCharacterHands::refresh()
{
    if (m_hidden) {
        hide();
    } else {
        show();
        const int32_t first = m_items.empty() ? ITEM_NONE : m_items.front();
        switch (m_container) {
        case CONTAINER_HANDS:
            hide();
            break;
        case CONTAINER_CRATE:
            m_current = m_items.empty() ? m_empty_crate : isMixed() ? m_mixed_crate : itemTemplate(first);
            break;
        case CONTAINER_BUCKET:
            m_current = m_empty_bucket;
            break;
        case CONTAINER_BASKET:
            m_current = isMixed() ? m_mixed_basket : itemTemplate(first);
            break;
        case CONTAINER_CHICKEN:
            m_current = m_items.empty() ? m_empty_coop : itemTemplate(first);
            break;
        // The remaining kinds have no empty or mixed picture of their own, so the first item
        // decides.
        default:
            m_current = itemTemplate(first);
            break;
        }
        applyPicture();
    }
    updateTablet();
}

void cGMCharacterHands::updateTablet()
{
    if (m_tablet == nullptr)
        return;
    // Works on a copy, so that the placeholders never become carried items.
    std::vector<int32_t> shown = m_items;
    int32_t placeholder = ITEM_NONE;
    uint32_t room = 0;
    bool pad = true;
    switch (m_container) {
    case CONTAINER_CRATE:
        placeholder = ITEM_EMPTY_CRATE;
        room = m_capacity[CONTAINER_CRATE];
        break;
    // An empty bucket has no items, so its whole list is padding, as long as the milk capacity.
    case CONTAINER_BUCKET:
    case CONTAINER_MILK:
        placeholder = ITEM_BUCKET;
        room = m_capacity[CONTAINER_MILK];
        break;
    case CONTAINER_WATER:
        placeholder = ITEM_EMPTY_WATER;
        room = m_capacity[CONTAINER_WATER];
        break;
    case CONTAINER_BASKET:
        placeholder = ITEM_EMPTY_BASKET;
        room = m_capacity[CONTAINER_BASKET];
        break;
    case CONTAINER_CHICKEN:
        placeholder = ITEM_EMPTY_COOP;
        room = m_capacity[CONTAINER_CHICKEN];
        break;
    default:
        // Wood and seeds have no picture of the room left: only what is
        // carried shows (a slot without a picture is a blank square).
        pad = false;
        break;
    }
    // With room for 4 and two fruits held, two placeholders follow them. A list that already fills
    // the room is left as it is.
    while (pad && shown.size() < room)
        shown.push_back(placeholder);
    iGMItemsDisplay::eBackground background = iGMItemsDisplay::BACK_COMMON;
    if (m_container == CONTAINER_CRATE)
        background = iGMItemsDisplay::BACK_CRATES;
    else if (m_container == CONTAINER_BASKET)
        background = iGMItemsDisplay::BACK_BASKET;
    else if (m_container == CONTAINER_BAGS)
        background = iGMItemsDisplay::BACK_BAG;
    m_tablet->setBackground(background);
    m_tablet->showItems(shown);
}

// With the suffix dr, a template load_# becomes load_dr. m_current keeps its #, so the next turn
// can start from it again.
void cGMCharacterHands::applyPicture()
{
    setTextureName(Utils::stringReplaceAll(m_current, u"#", m_suffix), 0);
    setTransformFlag(TF_MIRROR_Y, m_mirrored);
}

void cGMCharacterHands::setDirection(const Vector2& facing)
{
    // Seen from behind, the load of a worker walking up-right is drawn as the
    // down-left view.
    static const sSide UP{u"d", false}, UP_RIGHT{u"dr", true}, RIGHT{u"r", false}, DOWN_RIGHT{u"dr", false},
        DOWN{u"d", false}, DOWN_LEFT{u"dr", true}, LEFT{u"r", true}, UP_LEFT{u"dr", false};
    // Negative y is up. The limits are the sines of 67.5 and 22.5 degrees, which cut the circle
    // into eight equal sectors. A facing of (3, -3) becomes about (0.707, -0.707), falls between
    // the two upper limits with x positive, and picks UP_RIGHT: dr, mirrored.
    Vector2 direction = facing;
    direction.safeNormalize();
    const bool left = direction.x < 0.0f;
    const sSide* side = nullptr;
    if (direction.y < -0.923879f)
        side = &UP;
    else if (direction.y < -0.382683f)
        side = left ? &UP_LEFT : &UP_RIGHT;
    else if (direction.y < 0.382683f)
        side = left ? &LEFT : &RIGHT;
    else if (direction.y < 0.923879f)
        side = left ? &DOWN_LEFT : &DOWN_RIGHT;
    else
        side = &DOWN;
    m_suffix = side->suffix;
    m_mirrored = side->mirrored;
    applyPicture();
}

// ------------------------------------------------------------------ saving

void cGMCharacterHands::save(sByteStream& out) const
{
    // The bags are not part of the record, so seed portions loaded from it have no bag to return
    // to.
    out.writeValue(m_container);
    out.writeValue(static_cast<int32_t>(m_items.size()));
    for (int32_t item : m_items)
        out.writeValue(item);
}

void cGMCharacterHands::load(sByteStream& in)
{
    int32_t container = CONTAINER_HANDS;
    int32_t count = 0;
    in.readValue(container);
    in.readValue(count);
    const bool known = container >= 0 && container < CONTAINER_COUNT;
    if (!known)
        GameLog::write(LOG_WARNING, u"cGMCharacterHands::load: unknown container " + Utils::toWString(container));
    m_container = known ? container : CONTAINER_HANDS;
    // Every item of the record is read, so that what follows it in the
    // owner's record stays in place; what cannot be carried is dropped.
    const uint32_t stored = count > 0 ? std::min(static_cast<uint32_t>(count), in.left() / 4) : 0;
    bool dropped = false;
    // The stored count is capped by the bytes left, four to an item: a count of 1000 with 20 bytes
    // left reads 5, and a negative count reads none.
    for (uint32_t i = 0; i < stored; ++i) {
        int32_t item = ITEM_NONE;
        in.readValue(item);
        // A peacock is skipped without setting the warning flag. A peacock record is thus left
        // without items, and the check after the loop turns it into bare hands.
        if (item == ITEM_PEACOCK)
            continue;
        // The capacity is the one in force now, so the bucket upgrade must be applied before
        // loading, or portions above the basic capacity are dropped.
        const bool fits = known && m_container != CONTAINER_HANDS && !isContainerItem(item) &&
                          getContainerKind(item) == m_container && m_items.size() < getCapacity(m_container);
        if (fits)
            m_items.push_back(item);
        else
            dropped = true;
    }
    if (dropped)
        GameLog::write(LOG_WARNING, u"cGMCharacterHands::load: items that do not fit the container are dropped");
    // Containers that show their first item cannot stand empty.
    if (m_items.empty() && m_container != CONTAINER_HANDS && m_container != CONTAINER_CRATE &&
        m_container != CONTAINER_BUCKET && m_container != CONTAINER_CHICKEN)
        m_container = CONTAINER_HANDS;
    refresh();
}
