/*
 * Turns the item kinds a worker hands over into goal deliveries, refused goods, sounds, effects
 * and trophy counts. storeItems() sorts the load in one pass and then reports the result.
 * process() runs every frame to carry on the bell swing that storeItems() started and to decide
 * whether the building may be sold. The two meet in the bell's animation position: at the end it
 * rests, before that it swings.
 */
#include "zora/Storehouse.h"

#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/ItemKinds.h"
#include "shell/PictureHL.h"
#include "shell/Switch.h"
#include "world/FieldHost.h"
#include "shell/ObjectTypes.h"
#include "world/ProgressHost.h"
#include "world/SellIcon.h"
#include "world/Terrain.h"
#include "zora/FarmHost.h"
#include "zora/HamsterPile.h"
#include "world/Effects.h"

#include <cmath>

cGMStorehouse::cGMStorehouse(UI::cPanel* parent) : iGMTerrainObject(parent)
{
    pinToTerrain(parent);
    m_base = new cPictureHL(this);
    m_bell = new cPictureHL(this);
    pinChild(m_base, true);
    pinChild(m_bell, true);
    setMainPicture(m_base);
    m_pile = new cGMHamsterPile(Shell::findConfig(cGMHamsterPile::CONFIG));
    Shell::switchOn(this);
}

cGMStorehouse::~cGMStorehouse()
{
    Shell::switchOff(this);
    for (cPictureHL*& picture : {std::ref(m_base), std::ref(m_bell)}) {
        unpinChild(picture, true);
        delete picture;
        picture = nullptr;
    }
    setMainPicture(nullptr);
    // The products on the pile go with it; those still flying, and the
    // hamster, go with the storehouse's children and leave the pile alone.
    delete m_pile;
    m_pile = nullptr;
    unpinFromTerrain();
}

void cGMStorehouse::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, u"COMMON");
    m_base->loadUIni(ini, u"PICTURE_BASE");
    m_bell->loadUIni(ini, u"BELL");
    // Puts the bell at its end straight away. Left at the start it would count as swinging, and
    // process() would play it after loading.
    m_bell->setAnimPosition(m_bell->getAnimLength(0), 0);
}

bool cGMStorehouse::isBellResting()
{
    // An exact comparison is enough because loadUIni() and process() set the position to this very
    // length, not to a value near it.
    return m_bell->getAnimPosition(0) == m_bell->getAnimLength(0);
}

void cGMStorehouse::process()
{
    iGMTerrainObject::process();
    // The bell swings once and comes to rest on its last frame.
    if (!isBellResting()) {
        m_bell->rollAnimation(getTickTimeGame(), 0);
        // If a frame carries the animation past its end, the position is brought back to the
        // length itself, since isBellResting() tests for equality.
        if (m_bell->getAnimPosition(0) >= m_bell->getAnimLength(0))
            m_bell->setAnimPosition(m_bell->getAnimLength(0), 0);
    }
    const bool highlight = isHighlighted();
    m_bell->setHighLight(highlight);
    m_base->setHighLight(highlight);
    // Only a second storehouse makes either of them sellable.
    getSellIcon()->setNoSale(iGMFieldHost::current().getObject(OBJECT_TYPE_STOREHOUSE, 2) == nullptr);
}

bool cGMStorehouse::isProduct(int32_t item)
{
    return ItemKinds::isStorable(item);
}

void cGMStorehouse::play(const char16_t* sound)
{
    iGMFarmHost::current().playSound(sound, getPosition());
}

bool cGMStorehouse::storeItems(const std::vector<int32_t>& items)
{
    iGMProgressGoal& goal = iGMProgressGoal::current();
    std::vector<int32_t> accepted, refused;
    int32_t fruits = 0, factoryProducts = 0;
    bool anyProduct = false;
    for (int32_t item : items) {
        if (!isProduct(item))
            continue;
        if (ItemKinds::isFruit(item))
            ++fruits;
        else if (ItemKinds::isFactoryProduct(item))
            ++factoryProducts;
        const eItemType kind = static_cast<eItemType>(item);
        // The need is asked afresh for each item, as the delivery just made may have changed it.
        // With a need of 2 and three eggs carried, two are accepted and, once the need reads 0,
        // the third is refused.
        if (goal.getGoalNeeded(kind) != 0) {
            accepted.push_back(item);
            goal.deliverToGoal(kind);
            // The bell starts only from rest, so two demands completed by one load give one swing
            // and one sound.
            if (goal.getGoalNeeded(kind) == 0 && isBellResting()) {
                m_bell->setAnimPosition(0.0f, 0);
                play(u"STORAGE_BELL");
            }
        } else {
            refused.push_back(item);
        }
        anyProduct = true;
    }
    // Sounds are chosen per load, not per item. A mixed load plays both.
    if (!refused.empty())
        play(u"PRODUCT_WRONG");
    if (!accepted.empty())
        play(u"PRODUCT_DROP");
    if (!accepted.empty() || !refused.empty())
        iGMEffects::current().emitDelivery(this, accepted, refused);
    if (anyProduct) {
        iGMProgressTrophies& trophies = iGMProgressTrophies::current();
        // The crate trophies count the fruit of one delivery, as the hands
        // trophies count its goods: a flag of 1 would give the silver and the
        // golden crate for the same first crate.
        if (fruits > 0) {
            trophies.setCounter(TROPHY_SILVER_CRATE, fruits);
            trophies.setCounter(TROPHY_GOLD_CRATE, fruits);
            trophies.checkProgress();
        }
        // Unlike the fruit counters, these are set even when the count is 0. Fruit is never part
        // of it, because the pass above puts an item in one group at most.
        trophies.setCounter(TROPHY_SILVER_HANDS, factoryProducts);
        trophies.setCounter(TROPHY_GOLD_HANDS, factoryProducts);
        trophies.checkProgress();
    }
    return anyProduct;
}

void cGMStorehouse::save(sSerializationRecord& record)
{
    record.data.writeValue(getPosition());
}

void cGMStorehouse::load(sSerializationRecord& record)
{
    Vector2 position;
    // Both coordinates must be read whole and be finite, otherwise the storehouse stays where it
    // is.
    if (record.data.readWhole(position) && std::isfinite(position.x) && std::isfinite(position.y))
        setPosition(position);
}
