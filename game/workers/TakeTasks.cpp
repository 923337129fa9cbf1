/*
 * Runs the taking jobs: the base class walks the worker to the source, then startWork() tests
 * whether anything can be taken and begins the timed work, and take() moves the items. The test is
 * made again in take(), because the source or the hands may have changed while the work ran. A
 * refusal at either point fails the task and leaves both sides untouched.
 */
#include "workers/TakeTasks.h"

#include "world/ProgressHost.h"
#include "shell/TypeNames.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"
#include "workers/CharacterHands.h"
#include "workers/Worker.h"
#include "workers/WorkerHost.h"
#include "workers/TaskMove.h"
#include "world/ItemSource.h"

namespace
{
// The sound of taking from a source of the object kind.
const char16_t* takeSound(int32_t kind)
{
    // Kinds without a sound of their own, such as a shell or a tray, get the product sound.
    switch (kind) {
    case OBJECT_KIND_CRATES:
        return u"C_TAKE_CRATE";
    case OBJECT_KIND_BUCKETS:
        return u"C_TAKE_BUCKET";
    case OBJECT_KIND_COOPS:
        return u"C_TAKE_COOPS";
    case OBJECT_KIND_TOOLS:
        return u"C_TAKE_TOOLS";
    case OBJECT_KIND_WOOD:
        return u"C_TAKE_WOOD";
    case OBJECT_KIND_WELL:
        return u"C_TAKE_WATER";
    default:
        return u"C_TAKE_PRODUCT";
    }
}
} // namespace

iGMTaskTake::iGMTaskTake(iGMWorker* worker, iGMItemSource* source, cGMCharacterHands* hands, float duration)
    : iGMWorkerTask(worker, hands), m_source(source), m_duration(duration)
{
}

int32_t iGMTaskTake::getPhase() const
{
    // Step 2 reports 8 whatever was handed to workAt(): cGMTaskTakeItem passes 4 there and still
    // shows 8.
    return m_step == 2 ? 8 : iGMComplexTask::getPhase();
}

void iGMTaskTake::nextStep()
{
    switch (m_step) {
    case 0: {
        // Starts as the control position, so there is still a goal to walk to when no terrain or
        // path finder can refine it.
        Vector2 point = m_source->getControlPos();
        cGMTerrain* terrain = cGMTerrain::getInstance();
        if (terrain != nullptr && terrain->getPathFinder() != nullptr)
            terrain->getPathFinder()->getApproachPoint(point, actorPosition(), m_source->getControlPos());
        // Set before the branch, so that the end of the walk leads to startWork() in case 1.
        m_step = 1;
        if (actorPosition() != point) {
            setSubtask(new cGMTaskMove(m_actor, 2, point, 0.0f));
            break;
        }
        m_already_there = true;
        startWork();
        break;
    }
    case 1:
        startWork();
        break;
    case 2:
        // Set first, so that a later nextStep() cannot take a second time.
        m_step = 3;
        take();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- a bag

cGMTaskTakeBag::cGMTaskTakeBag(iGMWorker* worker, iGMItemSource* bag, cGMCharacterHands* hands, float duration)
    : iGMTaskTake(worker, bag, hands, duration)
{
}

void cGMTaskTakeBag::startWork()
{
    if (m_hands->canTake(m_source->getItemType()) && m_source->hasItem()) {
        workAt(m_source->getPosition(), m_duration, 8, WString());
    } else {
        actionAnim(m_source);
        fail();
    }
}

void cGMTaskTakeBag::take()
{
    actionAnim(m_source);
    // Exactly one portion moves, with no loop as in cGMTaskTakeItem. The hands get both the item
    // and the bag it came from.
    if (m_hands->canTake(m_source->getItemType()) && m_source->hasItem()) {
        m_hands->addItem(m_source->getItemType());
        m_hands->addBag(m_source);
        m_source->takeItem();
        playSound(u"C_TAKE_BAG");
        succeed();
    } else {
        fail();
    }
}

// ---------------------------------------------------------------- an item source

cGMTaskTakeItem::cGMTaskTakeItem(iGMWorker* worker, iGMItemSource* source, cGMCharacterHands* hands, float duration)
    : iGMTaskTake(worker, source, hands, duration)
{
}

bool cGMTaskTakeItem::isPutBack() const
{
    const int32_t item = m_source->getItemType();
    const int32_t container = m_hands->getContainer();
    const bool empty = m_hands->getItems().empty();
    const bool emptyCrate = item == ITEM_CRATE && container == cGMCharacterHands::CONTAINER_CRATE && empty;
    const bool emptyBucket = item == ITEM_BUCKET && container == cGMCharacterHands::CONTAINER_BUCKET && empty;
    // Only the player's farmer gives a crate or bucket back.
    return (emptyCrate || emptyBucket) && iGMWorkerHost::current().getFarmer() == m_actor && m_source->hasItem();
}

void cGMTaskTakeItem::startWork()
{
    // Giving back is allowed beside canTake(), so it does not depend on the hands having room for
    // another item.
    if ((m_hands->canTake(m_source->getItemType()) || isPutBack()) && m_source->hasItem()) {
        workAt(m_source->getPosition(), m_duration, 4, WString());
    } else {
        actionAnim(m_source);
        fail();
    }
}

void cGMTaskTakeItem::take()
{
    actionAnim(m_source);
    const int32_t kind = m_source->getKind();
    // Decided before the loop and left with a return, so that a container just given back is not
    // followed by a fresh take.
    if (isPutBack()) {
        m_source->takeItem();
        playSound(kind == OBJECT_KIND_CRATES    ? u"C_TAKE_CRATE"
                  : kind == OBJECT_KIND_BUCKETS ? u"C_TAKE_BUCKET"
                                                : u"C_TAKE_PRODUCT");
        m_hands->clear();
        succeed();
        return;
    }
    const int32_t item = m_source->getItemType();
    bool taken = false;
    // Takes until the hands refuse or the source runs out. With room for three and two in the
    // source, two are taken and the task is done; it fails only when not even one was taken.
    while (m_hands->canTake(item)) {
        if (!m_source->hasItem())
            break;
        m_source->takeItem();
        m_hands->addItem(item);
        taken = true;
        // Counted inside the loop, so each shell adds to the trophies separately.
        if (kind == OBJECT_KIND_SHELL) {
            iGMProgressTrophies::current().countCollected(static_cast<eItemType>(item));
        }
        playSound(takeSound(kind));
        // A tray, a coconut place and the wood pile give one at a time.
        if (kind == OBJECT_KIND_TRAY || kind == OBJECT_KIND_COCONUT_PLACE || kind == OBJECT_KIND_WOOD)
            break;
    }
    finish(taken ? RESULT_DONE : RESULT_FAILED);
}
