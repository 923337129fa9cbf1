// The shearing house: a sheep or peacock goes in, waits hidden, is cut and
// comes out at the exit with its product taken; the queue's head, then its
// tail, is tried against the trays; a full tray holds the cut until it is
// emptied; animals that leave the field leave the queue; the record.

#include "zora/CutHouse.h"

#include "shell/PictureHL.h"
#include "world/AnimationSet.h"
#include "world/ObjectFactory.h"
#include "world/Progress.h"
#include "zora/BarnFixtures.h"
#include "workers/Tray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
using Barn::Animal;

// Runs shearing houses whose settings make one cut fill an empty tray: a sheep gives 2 wool for a
// tray of 2, a peacock 1 feather item for a tray of 1. Tests fill a tray by hand to keep an animal
// waiting, or leave it empty to let the cut begin.
class CutHouseTest : public Barn::BarnStage
{
protected:
    void SetUp() override
    {
        BarnStage::SetUp();
        for (const char16_t* name : {u"Game/back.png", u"Game/base.png", u"Game/shelf.png", u"Game/wool.png",
                                     u"Game/feather.png"})
            addTexture(name, 32, 32);
        // The sheet is 256 wide, which is eight frames of 32 for the animations below.
        addTexture(u"Game/cutter.png", 256, 32);
        std::string text =
            "[CUT_HOUSE]\ntime_cutting=\"2\"\namount_wool=\"2\"\namount_feathers=\"1\"\nqueue_size=\"3\"\n"
            "animal_exit_point=\"50,20\"\n"
            "[COMMON]\nclick_area=\"-60,-60;60,-60;60,40;-60,40\"\nparts=\"FAN\"\n"
            "progress_wool_offset=\"-20,-90\"\nprogress_feathers_offset=\"20,-90\"\n"
            "[PIC_BACK]\npicture=\"Game/back.png\"\n[PIC_BASE]\npicture=\"Game/base.png\"\n"
            "[CUTTER]\npicture=\"Game/cutter.png\"\n[PARTICLES]\npicture=\"Game/cutter.png\"\n"
            "[QUEUE_1]\npicture=\"Game/cutter.png\"\n[QUEUE_2]\npicture=\"Game/cutter.png\"\n"
            "[FAN]\npicture=\"Game/cutter.png\"\n"
            "[TRAY_WOOL]\npic_back=\"SHELF\"\npic_item=\"WOOL\"\noff_items=\"0,0;10,0\"\ncapacity=\"2\"\n"
            "item_type=\"wool\"\nposition=\"-70,30\"\n"
            "[TRAY_FEATHERS]\npic_back=\"SHELF\"\npic_item=\"FEATHER\"\noff_items=\"0,0\"\ncapacity=\"1\"\n"
            "item_type=\"feathers\"\nposition=\"70,30\"\n"
            "[SHELF]\npicture=\"Game/shelf.png\"\n[WOOL]\npicture=\"Game/wool.png\"\n"
            "[FEATHER]\npicture=\"Game/feather.png\"\n";
        // Every animation a sheet of eight frames of 32 x 32; the put
        // animations do not loop and end the put.
        for (const char* section : {"CUTTER_PUT_SHEEP", "CUTTER_PUT_PEACOCK"})
            text += std::string("[") + section +
                    "]\npicture=\"Game/cutter.png\"\nanim_frame_size=\"32,32\"\nanim_frame_count=\"8\"\n"
                    "anim_length=\"0.4\"\nanim_looped=\"0\"\n";
        // These loop, so they run until the house switches them, whereas a put animation ends by
        // itself after 0.4 s and lets the cut animation follow.
        for (const char* section : {"CUTTER_CUT_SHEEP", "CUTTER_CUT_PEACOCK", "CUTTER_WAIT", "PARTICLES_CUT_SHEEP",
                                    "PARTICLES_CUT_PEACOCK", "PARTICLES_WAIT", "SHEEP_WAIT_1", "PEACOCK_WAIT_1",
                                    "SHEEP_WAIT_2", "PEACOCK_WAIT_2", "FAN_work", "FAN_wait"})
            text += std::string("[") + section +
                    "]\npicture=\"Game/cutter.png\"\nanim_frame_size=\"32,32\"\nanim_frame_count=\"8\"\n"
                    "anim_length=\"0.8\"\nanim_looped=\"1\"\n";
        putIni(cGMCutHouse::FILE, text);
    }

    // The caller takes over the raw pointer: a test either hands it to the field or keeps it in a
    // unique_ptr.
    cGMCutHouse* make()
    {
        auto* house = dynamic_cast<cGMCutHouse*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_CUT_HOUSE));
        EXPECT_NE(house, nullptr);
        return house;
    }
    int sounds(const std::string& name) const
    {
        return int(std::count(farm.sounds.begin(), farm.sounds.end(), name));
    }
};

TEST_F(CutHouseTest, ASheepIsShornAndComesOutAtTheExit)
{
    cGMCutHouse* house = field(make());
    house->setPosition(Vector2(400, 300));
    Animal* sheep = field(Barn::sheep());
    sheep->ready = true;
    EXPECT_TRUE(house->hasQueueRoom());
    // The manager can find the house because it was added to the field.
    EXPECT_EQ(manager->findCutHouseWithFreeQueue(), house);
    ASSERT_TRUE(house->putAnimal(sheep));
    EXPECT_FALSE(sheep->isVisible());
    EXPECT_FALSE(sheep->isEnabled());
    // With an empty queue and room in the wool tray, the sheep goes to the cutter within putAnimal
    // itself, before a frame has run.
    EXPECT_EQ(house->getCurrentAnimal(), sheep);
    EXPECT_EQ(house->getCutterState(), cGMCutHouse::CUTTER_SHEEP);
    EXPECT_EQ(house->getCutterAnimations()->getAnimationIndex(), 0u) << "the put animation first";
    EXPECT_EQ(sounds("CUT_HOUSE_SHEEP_CUTTING"), 1);

    // Half a second passes the 0.4 s put animation, so the cutter has moved on to the cut.
    frame(0.5f);
    EXPECT_EQ(house->getCutterAnimations()->getAnimationIndex(), 2u) << "then the cut";
    EXPECT_EQ(house->getPartAnimations(0)->getAnimationIndex(), 0u) << "the parts work";
    // The progress counts seconds, not a fraction of the 2 s, and it includes the time of the put
    // animation.
    EXPECT_NEAR(house->getWoolProgress()->getValue(), 0.5f, 1e-4f);
    frameUntil(0.25f, 20, [house] { return house->getCutterState() == cGMCutHouse::CUTTER_IDLE; });
    // Both items of "amount_wool" arrive together with the end of the cut.
    EXPECT_EQ(house->getWoolTray()->getCount(), 2u);
    EXPECT_EQ(sheep->products, 1);
    EXPECT_FALSE(sheep->ready);
    EXPECT_TRUE(sheep->isVisible());
    EXPECT_TRUE(sheep->isEnabled());
    // The exit point is relative to the house: (400, 300) plus (50, 20).
    EXPECT_EQ(sheep->getPosition(), Vector2(450, 320));
    EXPECT_EQ(sounds("CUT_HOUSE_FLEECE_READY"), 1);
    // For a sheep the cutter's animations go from 0 (put) to 2 (cut) and then 4 (wait); the parts
    // have just 0 (work) and 1 (wait).
    EXPECT_EQ(house->getCutterAnimations()->getAnimationIndex(), 4u);
    EXPECT_EQ(house->getPartAnimations(0)->getAnimationIndex(), 1u);
}

TEST_F(CutHouseTest, TheQueueTakesItsSizeAndNoAnimalTwice)
{
    std::unique_ptr<cGMCutHouse> house(make());
    // Both trays are filled first, so no cut can start and every accepted animal stays in the
    // queue where it can be counted.
    house->getWoolTray()->put(2);
    house->getFeatherTray()->put(1);
    std::unique_ptr<Animal> a(Barn::sheep()), b(Barn::peacock()), c(Barn::sheep()), d(Barn::sheep());
    std::unique_ptr<Animal> goat(Barn::goat());
    EXPECT_FALSE(house->putAnimal(goat.get())) << "nothing to cut on a goat";
    EXPECT_TRUE(house->putAnimal(a.get()));
    // The same animal is refused although there is still room for two more.
    EXPECT_FALSE(house->putAnimal(a.get()));
    EXPECT_TRUE(house->putAnimal(b.get()));
    EXPECT_TRUE(house->getQueuePicture(0)->isVisible());
    // Each queue picture shows the kind of animal at its position: animation 0 for a sheep, 1 for
    // a peacock.
    EXPECT_EQ(house->getQueueAnimations(0)->getAnimationIndex(), 0u);
    EXPECT_TRUE(house->getQueuePicture(1)->isVisible());
    EXPECT_EQ(house->getQueueAnimations(1)->getAnimationIndex(), 1u);
    // The third animal fills the queue but has no picture to check, as the settings give pictures
    // for two positions only.
    EXPECT_TRUE(house->putAnimal(c.get()));
    EXPECT_FALSE(house->hasQueueRoom());
    EXPECT_FALSE(house->putAnimal(d.get()));
    EXPECT_EQ(house->getQueue().size(), 3u);
    EXPECT_EQ(house->getCutterState(), cGMCutHouse::CUTTER_IDLE) << "both trays are full";
}

TEST_F(CutHouseTest, TheTailIsTriedWhenTheHeadsTrayIsFullAndEmptyingATrayStartsTheCut)
{
    cGMCutHouse* house = field(make());
    // Only the feather tray is full, so peacocks must wait while a sheep could still be cut.
    house->getFeatherTray()->put(1);
    Animal* first = field(Barn::peacock());
    Animal* second = field(Barn::peacock());
    Animal* last = field(Barn::sheep());
    house->putAnimal(first);
    house->putAnimal(second);
    EXPECT_EQ(house->getCurrentAnimal(), nullptr) << "the feather tray is full";
    house->putAnimal(last);
    // The sheep is at the tail and overtakes both peacocks, because the head has no room for its
    // feathers while the wool tray is empty.
    EXPECT_EQ(house->getCurrentAnimal(), last);
    frameUntil(0.25f, 20, [house] { return house->getCutterState() == cGMCutHouse::CUTTER_IDLE; });
    EXPECT_EQ(last->products, 1);
    EXPECT_EQ(house->getQueue().size(), 2u);
    EXPECT_FALSE(first->isVisible()) << "waiting, hidden";

    // No frame runs between this call and the checks, so the cut has to start from within
    // takeItem.
    house->getFeatherTray()->takeItem();
    EXPECT_EQ(house->getCurrentAnimal(), first) << "the tray's change starts the head at once";
    EXPECT_EQ(house->getCutterState(), cGMCutHouse::CUTTER_PEACOCK);
}

TEST_F(CutHouseTest, AnimalsThatLeaveTheFieldLeaveTheHouse)
{
    cGMCutHouse* house = field(make());
    // A full wool tray keeps the sheep queued while the peacock behind it goes to the cutter,
    // which puts one animal in each of the two positions a removal must handle.
    house->getWoolTray()->put(2);
    Animal* queued = field(Barn::sheep());
    Animal* cut = field(Barn::peacock());
    house->putAnimal(queued);
    house->putAnimal(cut);
    EXPECT_EQ(house->getCurrentAnimal(), cut);
    remove(queued);
    EXPECT_TRUE(house->getQueue().empty());
    EXPECT_FALSE(house->getQueuePicture(0)->isVisible());
    remove(cut);
    EXPECT_EQ(house->getCurrentAnimal(), nullptr);
    EXPECT_EQ(house->getCutterState(), cGMCutHouse::CUTTER_IDLE);
    // Three seconds is longer than the 2 s cut, so a cut still running for the removed peacock
    // would have put feathers in the tray by now.
    frame(3.0f);
    EXPECT_EQ(house->getFeatherTray()->getCount(), 0u);

    // The house sold with animals inside lets them out.
    Animal* waiting = field(Barn::sheep());
    // The wool tray is still full and the feather tray still empty, so again one animal waits and
    // the other is being cut.
    Animal* inCut = field(Barn::peacock());
    house->putAnimal(waiting);
    house->putAnimal(inCut);
    // The house moves after the animals went in, so their exit has to be worked out when they
    // leave: (100, 100) plus (50, 20) gives (150, 120).
    house->setPosition(Vector2(100, 100));
    remove(house);
    for (Animal* animal : {waiting, inCut}) {
        EXPECT_TRUE(animal->isVisible());
        EXPECT_TRUE(animal->isEnabled());
        EXPECT_EQ(animal->getPosition(), Vector2(150, 120));
    }
}

TEST_F(CutHouseTest, TheRecordHoldsTheFeatherTrayThenTheWoolTray)
{
    std::unique_ptr<cGMCutHouse> house(make());
    house->setPosition(Vector2(10, 20));
    house->getWoolTray()->put(2);
    house->getFeatherTray()->put(1);
    std::unique_ptr<Animal> waiting(Barn::sheep());
    house->putAnimal(waiting.get());
    sSerializationRecord record = record_of(*house);
    // Two floats for the position and two 32-bit counts make 16 bytes, so the waiting sheep is not
    // part of the record.
    EXPECT_EQ(record.data.size(), 16u);
    std::unique_ptr<cGMCutHouse> loaded(make());
    loaded->load(record);
    EXPECT_EQ(loaded->getPosition(), Vector2(10, 20));
    EXPECT_EQ(loaded->getFeatherTray()->getCount(), 1u);
    EXPECT_EQ(loaded->getWoolTray()->getCount(), 2u);
    EXPECT_TRUE(loaded->getQueue().empty());

    // A count of 1 fits either tray, so only the order of reading decides where it goes: the first
    // count is for feathers, the second for wool.
    sSerializationRecord swapped;
    swapped.data.writeValue(Vector2(0, 0));
    swapped.data.writeValue(uint32_t(0));
    swapped.data.writeValue(uint32_t(1));
    std::unique_ptr<cGMCutHouse> other(make());
    other->load(swapped);
    EXPECT_EQ(other->getFeatherTray()->getCount(), 0u);
    EXPECT_EQ(other->getWoolTray()->getCount(), 1u);
}
} // namespace
