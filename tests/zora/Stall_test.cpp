// The night stall: its fill picture and load, its two places (taken, freed,
// and freed when an animal leaves the field mid-task), calling animals in
// at night, and its record.

#include "zora/Stall.h"

#include "shell/PictureHL.h"
#include "world/ObjectFactory.h"
#include "world/Overlay.h"
#include "world/Progress.h"
#include "zora/BarnFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Barn::Animal;

// Builds stalls through the object factory from textures and ini texts registered in memory, then
// checks what they report after loads, visits and calls. SetUp() has to register the stall's files
// before make() runs. A stall tested alone is held in a unique_ptr; one that animals must find or
// leave is passed to field(). Night and day come from an overlay that night() makes on first use
// and keeps for the rest of the test.
class StallTest : public Barn::BarnStage
{
protected:
    void SetUp() override
    {
        BarnStage::SetUp();
        for (const char16_t* name : {u"Game/stall.png", u"Game/feeder.png", u"Game/light.png"})
            addTexture(name, 64, 64);
        addTexture(u"Game/fill.png", 256, 32);
        addIniText(cGMStall::LIGHT_FILE, "[COMMON]\npicture=\"Game/light.png\"\n[STATE_1]\n[STATE_2]\n");
        addIniText(cGMStall::FILE,
                   "[COMMON]\nclick_area=\"-60,-40;60,-40;60,40;-60,40\"\nanimal_pos_1=\"-30,10\"\n"
                   "animal_pos_2=\"30,10\"\nload_portion=\"2\"\ncapacity=\"16\"\nprogress_fill_offset=\"0,-70\"\n"
                   "[PIC_BASE]\npicture=\"Game/stall.png\"\n[FEEDER]\npicture=\"Game/feeder.png\"\n"
                   "[PROGRESS]\npicture=\"Game/fill.png\"\nanim_frame_size=\"32,32\"\nanim_frame_count=\"8\"\n"
                   "anim_length=\"1\"\nanim_looped=\"0\"\n");
        addIniText(cGMOverlay::CONFIG_FILE, "[COMMON]\n[DAY]\n[NIGHT]\n");
    }
    void TearDown() override
    {
        overlay.reset();
        BarnStage::TearDown();
    }

    // A factory result of another type turns into null here and only fails the expectation, so the
    // caller still gets the null. The caller also has to give the stall an owner.
    cGMStall* make()
    {
        auto* stall = dynamic_cast<cGMStall*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_STALL));
        EXPECT_NE(stall, nullptr);
        return stall;
    }
    void night(bool on)
    {
        if (!overlay)
            overlay = std::make_unique<cGMOverlay>(nullptr, cGMOverlay::CONFIG_FILE);
        overlay->restore(on ? cGMOverlay::PHASE_NIGHT : cGMOverlay::PHASE_DAY, 0.0f);
    }
    Animal* willing(Animal* animal)
    {
        animal->mayEnterStall = true;
        return field(animal);
    }

    std::unique_ptr<cGMOverlay> overlay;
};

TEST_F(StallTest, TheFillPictureFollowsTheLoad)
{
    std::unique_ptr<cGMStall> stall(make());
    EXPECT_EQ(stall->getCapacity(), 16u);
    EXPECT_EQ(stall->getLoadPortion(), 2u);
    EXPECT_NE(stall->getLight(), nullptr);
    EXPECT_FALSE(stall->getFillPicture()->isVisible());
    struct Case
    {
        uint32_t load;
        // Counted from 1, with the division rounded down: load 5 gives 1 + 35 / 16 = 1 + 2 = 3,
        // and load 8 gives 1 + 56 / 16 = 1 + 3 = 4. Load 40 is first cut to 16, which gives 1 + 7
        // = 8.
        unsigned long frame;
    };
    // 1 + (8 - 1) x load / 16, the last frame when full.
    for (const Case& c : {Case{2, 1}, Case{5, 3}, Case{8, 4}, Case{14, 7}, Case{16, 8}, Case{40, 8}}) {
        SCOPED_TRACE(c.load);
        stall->setLoad(c.load);
        EXPECT_EQ(stall->getLoad(), std::min(c.load, 16u));
        EXPECT_TRUE(stall->getFillPicture()->isVisible());
        EXPECT_EQ(stall->getFillPicture()->getAnimSequenceFrame(0), c.frame);
        EXPECT_FLOAT_EQ(stall->getProgress()->getValue(), float(stall->getLoad()));
    }
    // By the formula zero would show frame 1, so an empty stall hides the picture instead.
    stall->setLoad(0);
    EXPECT_FALSE(stall->getFillPicture()->isVisible());
}

TEST_F(StallTest, TwoPlacesAndAnAnimalThatLeavesTheFieldFreesItsPlace)
{
    cGMStall* stall = field(make());
    // The ini places are relative to this point: (300 - 30, 200 + 10) is (270, 210) and (300 + 30,
    // 200 + 10) is (330, 210).
    stall->setPosition(Vector2(300, 200));
    Animal* a = field(Barn::goat());
    Animal* b = field(Barn::sheep());
    Animal* c = field(Barn::peacock());
    EXPECT_TRUE(stall->takePlace(a));
    EXPECT_TRUE(stall->takePlace(a)) << "it keeps its place";
    EXPECT_TRUE(stall->takePlace(b));
    EXPECT_FALSE(stall->takePlace(c));
    EXPECT_FALSE(stall->hasFreePlace());
    EXPECT_EQ(stall->getAnimalPos(a), Vector2(270, 210));
    EXPECT_EQ(stall->getAnimalPos(b), Vector2(330, 210));
    EXPECT_EQ(stall->getAnimalPos(c), Vector2(0, 0));

    // The goat is sold in the middle of its night's work.
    remove(a);
    // The removal alone frees place 0, with no call of releasePlace(). The other animal stays in
    // place 1; places do not move up.
    EXPECT_EQ(stall->getOccupant(0), nullptr);
    EXPECT_EQ(stall->getOccupant(1), b);
    EXPECT_TRUE(stall->takePlace(c));
    EXPECT_EQ(stall->getAnimalPos(c), Vector2(270, 210));
    stall->releasePlace(b);
    EXPECT_EQ(stall->getOccupant(1), nullptr);
}

TEST_F(StallTest, AtNightAFedStallCallsAtMostTwoAnimalsAFrame)
{
    cGMStall* stall = field(make());
    Animal* a = willing(Barn::goat());
    Animal* b = willing(Barn::goat());
    Animal* c = willing(Barn::sheep());
    Animal* idle = field(Barn::peacock());

    night(false);
    // Loaded on purpose, so that only the daytime can be what stops the calls.
    stall->setLoad(4);
    stall->callAnimals();
    EXPECT_EQ(a->stall, nullptr) << "by day nobody is called";

    night(true);
    stall->setLoad(0);
    stall->callAnimals();
    EXPECT_EQ(a->stall, nullptr) << "an empty feeder calls nobody";

    stall->setLoad(4);
    EXPECT_TRUE(stall->canHost());
    stall->callAnimals();
    // Calling sets the animal's stall but takes no place, which is why the test takes both places
    // itself further down. Three animals are willing and two places are free, so the third stays
    // uncalled.
    EXPECT_EQ(a->stall, stall);
    EXPECT_EQ(b->stall, stall);
    EXPECT_EQ(c->stall, nullptr);
    EXPECT_EQ(idle->stall, nullptr);
    // Tutorial hint on every call.
    EXPECT_EQ(lesson.events.back().first, EVENT_C_FILL_NIGHT_STALL);

    // Both places taken by their night-work tasks: no more calls.
    stall->takePlace(a);
    stall->takePlace(b);
    EXPECT_FALSE(stall->canHost());
    stall->callAnimals();
    EXPECT_EQ(c->stall, nullptr);
}

TEST_F(StallTest, TheRecordKeepsTheLoadWithinTheCapacity)
{
    std::unique_ptr<cGMStall> stall(make());
    stall->setPosition(Vector2(64, 32));
    stall->setLoad(10);
    sSerializationRecord record = record_of(*stall);
    std::unique_ptr<cGMStall> loaded(make());
    loaded->load(record);
    EXPECT_EQ(loaded->getPosition(), Vector2(64, 32));
    EXPECT_EQ(loaded->getLoad(), 10u);
    // 1 + 7 x 10 / 16 = 1 + 4 = 5: loading a record also brings the picture up to date.
    EXPECT_EQ(loaded->getFillPicture()->getAnimSequenceFrame(0), 5u);

    // Written by hand in the record's order, the position and then the load as 32 bits. The load
    // is far over the capacity and has to come out as 16.
    sSerializationRecord hostile;
    hostile.data.writeValue(Vector2(1, 2));
    hostile.data.writeValue(uint32_t(0xFFFFFFFFu));
    std::unique_ptr<cGMStall> other(make());
    other->load(hostile);
    EXPECT_EQ(other->getLoad(), 16u);
}
} // namespace
