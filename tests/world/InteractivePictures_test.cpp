// The objects a player clicks and workers work show it: each loads from the
// shipped data an interactive picture with its click, waiting and work
// animations, and a click on one plays them as the farmer comes and works.

#include "core/FileManager.h"
#include "world/AnimationSet.h"
#include "workers/WaypointManager.h"
#include "level/LevelStage.h"
#include "world/ObjectFactory.h"
#include "world/ObjectPic.h"
#include "shell/ObjectTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class InteractivePicturesTest : public Fixtures::LevelStage
{
};

TEST_F(InteractivePicturesTest, EveryWorkedObjectHasItsClickAndWorkAnimations)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    const int32_t worked[] = {
        OBJECT_TYPE_STOREHOUSE,         OBJECT_TYPE_BUCKETS,          OBJECT_TYPE_WOOD,
        OBJECT_TYPE_CRATES,             OBJECT_TYPE_COOPS,            OBJECT_TYPE_TOOLS,
        OBJECT_TYPE_DRINKING_BOWL,      OBJECT_TYPE_WELL,             OBJECT_TYPE_HEN_HOUSE,
        OBJECT_TYPE_CUT_HOUSE,          OBJECT_TYPE_STALL,            OBJECT_TYPE_STORAGE,
        OBJECT_TYPE_BAG_SOIL,           OBJECT_TYPE_BAG_TANGERINE,    OBJECT_TYPE_BAG_COFFEE,
        OBJECT_TYPE_FACTORY_ICE,        OBJECT_TYPE_FACTORY_CARAMBOLA_JUICE, OBJECT_TYPE_FACTORY_COCONUT_FLAKE,
        OBJECT_TYPE_FACTORY_TANGERINE_JAM, OBJECT_TYPE_FACTORY_COFFEE_FRYER, OBJECT_TYPE_FACTORY_FRUIT_ICECREAM,
        OBJECT_TYPE_FACTORY_COCONUT_ICECREAM, OBJECT_TYPE_FACTORY_FRUIT_MILK, OBJECT_TYPE_FACTORY_VEER,
        OBJECT_TYPE_FACTORY_YARN,
    };
    for (int32_t type : worked) {
        SCOPED_TRACE("type " + std::to_string(type));
        iGMTerrainObject* object = cGMObjectCreator::create(game()->getTerrain(), type);
        ASSERT_NE(object, nullptr);
        cObjectPic* picture = object->getInteractivePicture();
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->isStatic());
        cAnimationSet* animations = picture->getAnimationSet();
        ASSERT_EQ(animations->getEntryCount(), uint32_t(cObjectPic::STATE_COUNT));
        // Each of the click, the wait and the work is an animation of its
        // own, drawn in a picture of the data set; the click and the work
        // run once, the wait until the worker comes.
        for (int32_t state : {cObjectPic::STATE_CLICK, cObjectPic::STATE_IDLE_CLICK, cObjectPic::STATE_ACTION}) {
            const cAnimationSet::sAnim& anim = animations->entryAt(uint32_t(state)).sides[0];
            EXPECT_GT(anim.frames.size(), 1u) << "state " << state;
            EXPECT_NE(anim.frames, animations->entryAt(cObjectPic::STATE_IDLE).sides[0].frames) << "state " << state;
            EXPECT_TRUE(iFileManager::getInstance()->fileExists(anim.picture))
                << toUTF8(anim.picture);
            EXPECT_EQ(anim.looped, state == cObjectPic::STATE_IDLE_CLICK) << "state " << state;
        }
        delete object;
    }
}

// A click on the bucket pile orders the farmer there: the pile plays its
// click, waits with the order, plays the work when the farmer takes his
// bucket, and rests again.
TEST_F(InteractivePicturesTest, AClickPlaysTheClickThenTheWorkWhenTheFarmerTakesABucket)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    iGMTerrainObject* pile = objectOfType(OBJECT_TYPE_BUCKETS);
    ASSERT_NE(pile, nullptr);
    cObjectPic* picture = pile->getInteractivePicture();
    ASSERT_EQ(picture->getState(), cObjectPic::STATE_IDLE);

    ASSERT_TRUE(clickObject(pile));
    ASSERT_EQ(game()->getWaypointManager()->countWaypointsTo(pile), 1u);
    std::vector<int32_t> seen{picture->getState()};
    frameUntil(2000, [&] {
        if (picture->getState() != seen.back())
            seen.push_back(picture->getState());
        // Until the pile rests again after the work.
        return std::find(seen.begin(), seen.end(), int32_t(cObjectPic::STATE_ACTION)) != seen.end() &&
               seen.back() != cObjectPic::STATE_ACTION;
    });
    // Hovering may show first; from the click on the order runs through.
    const auto click = std::find(seen.begin(), seen.end(), int32_t(cObjectPic::STATE_CLICK));
    ASSERT_NE(click, seen.end());
    EXPECT_EQ(std::vector<int32_t>(click, std::min(click + 4, seen.end())),
              (std::vector<int32_t>{cObjectPic::STATE_CLICK, cObjectPic::STATE_IDLE_CLICK, cObjectPic::STATE_ACTION,
                                    cObjectPic::STATE_IDLE}));
}
} // namespace
