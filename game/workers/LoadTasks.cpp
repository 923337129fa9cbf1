/*
 * Runs the unloading jobs as one shared sequence kept in m_step: 0 walks to the target, 1 calls
 * arrive(), 2 calls unload(), and 3 does nothing more. Subclasses change arrive() when they need a
 * work wait, another facing or no turn, and put the transfer itself in unload(). Most of them
 * first cast the target to the interface they load through and end as failed if it does not fit.
 * Items leave the hands only in unload(), so a job that ends earlier leaves the load as it was.
 */
#include "workers/LoadTasks.h"

#include "shell/TypeNames.h"
#include "shell/ItemKinds.h"
#include "workers/CharacterHands.h"
#include "workers/WorkTargets.h"
#include "workers/Worker.h"
#include "world/Feeder.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<int32_t> itemsOf(const cGMCharacterHands& hands)
{
    // Callers loop over this separate list because they remove items from the hands inside the
    // loop; walking the hands' own contents there would skip or invalidate entries.
    std::vector<int32_t> items;
    hands.getItems(items);
    return items;
}

const char16_t* const PUT_SOUND = u"C_PUT_PRODUCT";
} // namespace

iGMTaskLoad::iGMTaskLoad(iGMWorker* worker, iGMTerrainObject* target, cGMCharacterHands* hands)
    : iGMWorkerTask(worker, hands), m_target(target)
{
}

void iGMTaskLoad::nextStep()
{
    switch (m_step) {
    case 0:
        approach(m_target, 2);
        m_step = 1;
        break;
    case 1:
        arrive();
        break;
    case 2:
        // Set before the call, so that a further nextStep() falls into the default case and cannot
        // unload twice.
        m_step = 3;
        unload();
        break;
    default:
        break;
    }
}

void iGMTaskLoad::arrive()
{
    // Turned now; the load goes in next frame.
    face(m_target->getPosition());
    m_step = 2;
}

void iGMTaskLoad::finishLoaded(bool loaded)
{
    finish(loaded ? RESULT_DONE : RESULT_FAILED);
}

// ---------------------------------------------------------------- item or wood feeder

cGMTaskLoadRaw::cGMTaskLoadRaw(iGMWorker* worker, iGMFeeder* feeder, cGMCharacterHands* hands)
    : iGMTaskLoad(worker, feeder, hands), m_feeder(feeder)
{
}

void cGMTaskLoadRaw::unload()
{
    actionAnim(m_feeder);
    const int32_t item = m_feeder->getItemType();
    bool loaded = false;
    // Both conditions are asked again on each pass, since every load() can use up the last room.
    // With three matching items and room for two, two go in, the third stays in the hands and the
    // task still counts as done.
    while (m_hands->countItems(item) > 0) {
        if (!m_feeder->canLoad())
            break;
        m_feeder->load();
        m_hands->removeItem(item);
        playSound(PUT_SOUND);
        loaded = true;
    }
    finishLoaded(loaded);
}

// ---------------------------------------------------------------- factory

cGMTaskLoadFactory::cGMTaskLoadFactory(iGMWorker* worker, iGMTerrainObject* factory, cGMCharacterHands* hands,
                                       float duration)
    : iGMTaskLoad(worker, factory, hands), m_duration(duration)
{
}

void cGMTaskLoadFactory::arrive()
{
    face(m_target->getPosition());
    // Only a repair needs the timed work. Step 2 follows with or without it, so unload() has to
    // test for the kit again to tell the two cases apart.
    if (m_hands->countItems(ITEM_REPAIR) > 0) {
        work(m_duration, 6);
        playSound(u"C_REPAIR");
    }
    m_step = 2;
}

void cGMTaskLoadFactory::unload()
{
    actionAnim(m_target);
    auto* factory = dynamic_cast<iGMWorkFactory*>(m_target);
    if (factory == nullptr) {
        fail();
        return;
    }
    bool loaded = false;
    // The kit goes before any loading: one kit is used up and the return leaves all other items in
    // the hands, even those a feeder would take.
    if (m_hands->countItems(ITEM_REPAIR) > 0) {
        worker()->onWorkDone();
        m_hands->removeItem(ITEM_REPAIR);
        factory->repair();
        finishLoaded(true);
        return;
    }
    const std::vector<int32_t> items = itemsOf(*m_hands);
    // The feeder is looked up for each item, so a mixed load can spread over several feeders. An
    // item without a feeder, or whose feeder is full, is passed over and stays in the hands.
    for (int32_t item : items) {
        if (!ItemKinds::isFactoryInput(item))
            continue;
        iGMFeeder* feeder = factory->getFeeder(item);
        if (feeder != nullptr && feeder->canLoad()) {
            m_hands->removeItem(item);
            feeder->load();
            loaded = true;
            playSound(PUT_SOUND);
        }
    }
    // Forage is tried only when no feeder above took anything, so the item list still matches the
    // hands here. A factory without such a feeder gives null, the cast keeps it null and the pass
    // is skipped.
    if (!loaded) {
        if (auto* forage = dynamic_cast<iGMWorkForage*>(factory->getFeeder(ITEM_NONE))) {
            for (int32_t item : items) {
                if (forage->canAcceptForage(item)) {
                    loaded = true;
                    forage->loadForage(item);
                    m_hands->removeItem(item);
                    playSound(PUT_SOUND);
                }
            }
        }
    }
    finishLoaded(loaded);
}

// ---------------------------------------------------------------- night stall

cGMTaskLoadStall::cGMTaskLoadStall(iGMWorker* worker, iGMTerrainObject* stall, cGMCharacterHands* hands)
    : iGMTaskLoad(worker, stall, hands)
{
}

void cGMTaskLoadStall::unload()
{
    actionAnim(m_target);
    auto* stall = dynamic_cast<iGMWorkStall*>(m_target);
    bool loaded = false;
    if (stall != nullptr) {
        for (int32_t item : itemsOf(*m_hands)) {
            const uint32_t portion = stall->getLoadPortion();
            // A portion must fit whole. With a capacity of 10 and a portion of 3, a load of 7
            // accepts the fruit and becomes 10, while a load of 8 would reach 11, so the fruit
            // stays in the hands.
            if (!ItemKinds::isFruit(item) || stall->getLoad() + portion > stall->getCapacity())
                continue;
            m_hands->removeItem(item);
            stall->setLoad(std::min(stall->getCapacity(), stall->getLoad() + portion));
            stall->updateFill();
            playSound(PUT_SOUND);
            loaded = true;
        }
    }
    finishLoaded(loaded);
}

// ---------------------------------------------------------------- forage feeder

cGMTaskLoadForage::cGMTaskLoadForage(iGMWorker* worker, iGMTerrainObject* feeder, cGMCharacterHands* hands)
    : iGMTaskLoad(worker, feeder, hands)
{
}

void cGMTaskLoadForage::unload()
{
    actionAnim(m_target);
    auto* forage = dynamic_cast<iGMWorkForage*>(m_target);
    bool loaded = false;
    if (forage != nullptr) {
        for (int32_t item : itemsOf(*m_hands)) {
            // Asked right before each loadForage(), because the items already loaded can change
            // the answer for the next one.
            if (!forage->canAcceptForage(item))
                continue;
            forage->loadForage(item);
            m_hands->removeItem(item);
            playSound(PUT_SOUND);
            loaded = true;
        }
    }
    finishLoaded(loaded);
}

// ---------------------------------------------------------------- storehouse

cGMTaskStoreItems::cGMTaskStoreItems(iGMWorker* worker, iGMTerrainObject* storehouse, cGMCharacterHands* hands)
    : iGMTaskLoad(worker, storehouse, hands)
{
}

void cGMTaskStoreItems::arrive()
{
    // Turns to the control position, where the shared arrive() uses the target's own position.
    face(m_target->getControlPos());
    m_step = 2;
}

void cGMTaskStoreItems::unload()
{
    actionAnim(m_target);
    auto* storehouse = dynamic_cast<iGMWorkStorehouse*>(m_target);
    // The whole list is offered in one call. When it returns false, or the target is no
    // storehouse, the hands keep everything and the task fails.
    if (storehouse != nullptr && storehouse->storeItems(itemsOf(*m_hands))) {
        // Whole: also what the storehouse refused.
        m_hands->clear();
        playSound(u"C_PUT_TO_WAREHOUSE");
        succeed();
    } else {
        fail();
    }
}

// ---------------------------------------------------------------- drinking bowl

cGMTaskFillWater::cGMTaskFillWater(iGMWorker* worker, iGMTerrainObject* bowl, cGMCharacterHands* hands, float duration)
    : iGMTaskLoad(worker, bowl, hands), m_duration(duration)
{
}

bool cGMTaskFillWater::canPour() const
{
    // Water poured into a full bowl is lost and changes nothing: the order
    // is refused ("full") and the bucket stays in his hands.
    auto* bowl = dynamic_cast<iGMWorkBowl*>(m_target);
    // A target that is no bowl gives false here, which is what lets unload() use its own cast
    // without a null test.
    return bowl != nullptr && bowl->hasRoom() && m_hands->countItems(ITEM_WATER) > 0;
}

void cGMTaskFillWater::arrive()
{
    // Tested before the work starts, so that he does not spend the watering time on a bowl that
    // cannot take the water.
    if (canPour()) {
        workAt(m_target->getPosition(), m_duration, 7, u"C_WATERING");
    } else {
        actionAnim(m_target);
        fail();
    }
}

void cGMTaskFillWater::unload()
{
    actionAnim(m_target);
    // Tested again because the bowl or the hands may have changed during the work.
    if (!canPour()) {
        fail();
        return;
    }
    dynamic_cast<iGMWorkBowl*>(m_target)->fill(1);
    // One water item pays for one fill(1); further water in the hands stays there.
    m_hands->removeItem(ITEM_WATER);
    succeed();
}

// ---------------------------------------------------------------- storage

cGMTaskSwapHands::cGMTaskSwapHands(iGMWorker* worker, iGMTerrainObject* storage, cGMCharacterHands* hands)
    : iGMTaskLoad(worker, storage, hands)
{
}

void cGMTaskSwapHands::arrive()
{
    // Goes straight to 3 and unloads in the same call, so step 2 never runs and the loads cannot
    // be swapped back.
    m_step = 3;
    unload();
}

void cGMTaskSwapHands::unload()
{
    auto* storage = dynamic_cast<iGMWorkStorage*>(m_target);
    if (storage == nullptr) {
        fail();
        return;
    }
    playSound(PUT_SOUND);
    // No item test is made: the swap also succeeds when either side, or both, are empty.
    m_hands->swapWith(storage->getStorageHands());
    succeed();
}
