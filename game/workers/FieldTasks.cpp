/*
 * Carries out four field jobs as small step machines that share one shape: step 0 walks to the
 * target, step 1 tests the hands and the target and starts the timed work, step 2 applies the
 * result. Conditions are tested again in step 2, because the hands or the field may change while
 * the work runs. An item is taken from the hands only once its use has succeeded, so a job that
 * fails in step 2 costs nothing.
 */
#include "workers/FieldTasks.h"

#include "world/ProgressHost.h"
#include "shell/TypeNames.h"
#include "shell/ItemKinds.h"
#include "world/ObjectFactory.h"
#include "world/Terrain.h"
#include "workers/CharacterHands.h"
#include "workers/Worker.h"
#include "workers/WorkTargets.h"
#include "workers/WorkerHost.h"

#include <vector>

// ---------------------------------------------------------------- digging

cGMTaskDigging::cGMTaskDigging(iGMWorker* worker, cGMCharacterHands* hands, const Vector2& point, float duration)
    : iGMWorkerTask(worker, hands), m_point(point), m_duration(duration)
{
}

// A call for step 3 or beyond falls into the default branch and does nothing.
void cGMTaskDigging::nextStep()
{
    switch (m_step) {
    case 0:
        approach(m_point, 2);
        m_step = 1;
        break;
    case 1:
        // The bed goes where it was ordered: that point must take one.
        if (m_hands->countItems(ITEM_SOIL) > 0 && WorkerField::canDigAt(m_point)) {
            workAt(m_point, m_duration, 4, u"C_DIGGING");
        } else {
            fail();
        }
        break;
    case 2: {
        // Set before any result is known, so that no way out of this block can run the step a
        // second time.
        m_step = 3;
        cGMTerrain* terrain = cGMTerrain::getInstance();
        iGMTerrainObject* bed = terrain != nullptr ? cGMObjectCreator::create(terrain, OBJECT_TYPE_SOIL) : nullptr;
        // The soil is counted again because it may have left the hands since step 1. Either half
        // of the test can bring us here, so bed may be null, which delete accepts.
        if (bed == nullptr || m_hands->countItems(ITEM_SOIL) == 0) {
            delete bed;
            fail();
            break;
        }
        // The position must be set before addPlacedObject, which decides by the place whether the
        // bed is accepted. Until it accepts, the bed belongs to this task and has to be deleted
        // here.
        bed->setPosition(m_point);
        if (!WorkerField::addPlacedObject(bed)) {
            // Something took the place during the work: no bed, soil kept.
            delete bed;
            fail();
            break;
        }
        worker()->onWorkDone();
        // Paid only now that the field has accepted the bed; each failure above leaves the soil in
        // the hands.
        m_hands->removeItem(ITEM_SOIL);
        if (auto* soil = dynamic_cast<iGMWorkBed*>(bed))
            soil->releaseCell();
        succeed();
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- planting

cGMTaskPlanting::cGMTaskPlanting(iGMWorker* worker, iGMTerrainObject* bed, cGMCharacterHands* hands, float duration)
    : iGMWorkerTask(worker, hands), m_bed(bed), m_soil(dynamic_cast<iGMWorkBed*>(bed)), m_duration(duration)
{
}

// The seed is whatever lies last in the hands, read afresh in steps 1 and 2 and not remembered
// between them. With a seed of kind A followed by one of kind B, B is planted.
void cGMTaskPlanting::nextStep()
{
    std::vector<int32_t> items;
    switch (m_step) {
    case 0:
        approach(m_bed, 2);
        m_step = 1;
        break;
    case 1:
        m_hands->getItems(items);
        if (m_soil != nullptr && !items.empty() && ItemKinds::isSeed(items.back())) {
            workAt(m_bed->getPosition(), m_duration, 4, u"C_PLANTING");
        } else {
            fail();
        }
        break;
    case 2: {
        m_step = 3;
        worker()->onWorkDone();
        m_hands->getItems(items);
        const int32_t seed = items.empty() ? ITEM_NONE : items.back();
        // m_soil is not tested for null again: step 1 starts the work only with a real bed. When
        // createPlant refuses, the seed stays in the hands.
        if (ItemKinds::isSeed(seed) && m_soil->createPlant(seed)) {
            m_hands->removeItem(seed);
            succeed();
        } else {
            fail();
        }
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- watering

cGMTaskWatering::cGMTaskWatering(iGMWorker* worker, iGMTerrainObject* bed, cGMCharacterHands* hands, float duration)
    : iGMWorkerTask(worker, hands), m_bed(bed), m_soil(dynamic_cast<iGMWorkBed*>(bed)), m_duration(duration)
{
}

void cGMTaskWatering::nextStep()
{
    switch (m_step) {
    case 0:
        approach(m_bed, 2);
        m_step = 1;
        break;
    case 1:
        // Only the bed and the water are tested before the work; whether a plant stands there is
        // decided in step 2.
        if (m_soil != nullptr && m_hands->countItems(ITEM_WATER) > 0) {
            workAt(m_bed->getPosition(), m_duration, 7, u"C_WATERING");
        } else {
            fail();
        }
        break;
    case 2:
        m_step = 3;
        // A thief may have taken the plant during the work.
        if (m_soil->getWorkPlant() == nullptr || m_hands->countItems(ITEM_WATER) == 0) {
            fail();
            break;
        }
        worker()->onWorkDone();
        m_hands->removeItem(ITEM_WATER);
        m_soil->getWorkPlant()->water();
        succeed();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- harvesting

cGMTaskHarvesting::cGMTaskHarvesting(iGMWorker* worker, iGMTerrainObject* plant, cGMCharacterHands* hands,
                                     float duration)
    : iGMWorkerTask(worker, hands), m_plant(plant), m_crop(dynamic_cast<iGMWorkPlant*>(plant)), m_duration(duration)
{
}

// The flag is still set when the task ends during the work, or when step 2 could not take a single
// fruit. m_crop must therefore still be alive when such a task is destroyed.
cGMTaskHarvesting::~cGMTaskHarvesting()
{
    if (m_fruit_animation)
        m_crop->completeFruitGrowth();
}

void cGMTaskHarvesting::nextStep()
{
    // Tested ahead of the switch because the crop kind is read from m_crop at each step.
    if (m_crop == nullptr) {
        fail();
        return;
    }
    const int32_t fruit = m_crop->getCropKind();
    switch (m_step) {
    case 0:
        approach(m_plant, 2);
        m_step = 1;
        break;
    case 1:
        if (m_hands->canTake(fruit) && m_crop->hasItem()) {
            workAt(m_plant->getPosition(), m_duration, 4, u"C_HARVESTING");
            m_crop->playHarvestAnimation();
            // From here the destructor owes the plant a completeFruitGrowth, until step 2 takes
            // the first fruit.
            m_fruit_animation = true;
        } else {
            actionAnim(m_plant);
            fail();
        }
        break;
    case 2: {
        m_step = 3;
        actionAnim(m_plant);
        bool taken = false;
        // Both conditions are asked anew for each fruit. With room for two and three fruits on the
        // plant, two rounds run, the third canTake refuses, and one fruit stays behind.
        while (m_hands->canTake(fruit) && m_crop->hasItem()) {
            taken = true;
            m_crop->completeFruitGrowth();
            m_fruit_animation = false;
            worker()->onWorkDone();
            m_crop->takeItem();
            m_hands->addItem(fruit);
            iGMProgressTrophies::current().countCollected(static_cast<eItemType>(fruit));
        }
        // One fruit is enough for success; the job fails only when the loop never ran.
        finish(taken ? RESULT_DONE : RESULT_FAILED);
        break;
    }
    default:
        break;
    }
}
