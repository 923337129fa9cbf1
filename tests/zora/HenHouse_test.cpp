// The hen house: egg portions on the nest and eggs into the tray (a full
// tray holds the egg back), the sleep places of chickens and poults (taken,
// handed on, freed when a bird leaves), its own bowl, selling it with its
// birds, and its record.

#include "zora/HenHouse.h"

#include "shell/UserData.h"
#include "world/ObjectFactory.h"
#include "zora/BarnFixtures.h"
#include "zora/DrinkingBowl.h"
#include "workers/Tray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Barn::Animal;

// Each test builds its own house with make() from the configuration text that SetUp registers.
// Houses and birds are either held in a unique_ptr and driven directly, or put on the field when
// the test needs the object manager to find, remove or sell them.
class HenHouseTest : public Barn::BarnStage
{
protected:
    void SetUp() override
    {
        // The base stage comes first, because the textures and the configuration below are added
        // to it.
        BarnStage::SetUp();
        for (const char16_t* name : {u"Game/house.png", u"Game/tray.png", u"Game/egg.png", u"Game/bowl.png",
                                     u"Game/water.png", u"Game/hen.png", u"Game/chick.png"})
            addTexture(name, 32, 32);
        // The nest sheet is 128 by 32, which is four frames of 32 by 32, matching anim_frame_size
        // and anim_frame_count in the [NEST] section. Four frames cover zero to three portions.
        addTexture(u"Game/nest.png", 128, 32);
        houseFile(2);
    }

    // egg_portion 3, an egg tray of two slots, a bowl of 4 portions, and the
    // given number of sleep places (plus a chicken picture with no poult).
    void houseFile(int places, const std::string& common = "egg_portion=\"3\"\n")
    {
        // The values of tray_tag and bowl_tag are the names of the sections further down that
        // describe the tray and the bowl, so both must be changed together. The extra text goes in
        // before [PICTURE_BASE], so its keys still belong to [COMMON].
        std::string text = "[COMMON]\nclick_area=\"-50,-50;50,-50;50,50;-50,50\"\ntray_tag=\"EGG_TRAY\"\n"
                           "bowl_tag=\"BOWL\"\nsleep_point=\"0,40\"\n" +
                           common +
                           "[PICTURE_BASE]\npicture=\"Game/house.png\"\n"
                           "[NEST]\npicture=\"Game/nest.png\"\nanim_frame_size=\"32,32\"\nanim_frame_count=\"4\"\n"
                           "anim_length=\"1\"\nanim_looped=\"0\"\n"
                           "[EGG_TRAY]\npic_back=\"TRAY_BACK\"\npic_item=\"EGG\"\noff_items=\"0,0;10,0\"\n"
                           "capacity=\"2\"\nitem_type=\"egg\"\nposition=\"60,20\"\n"
                           "click_area=\"-20,-10;20,-10;20,10;-20,10\"\n"
                           "[TRAY_BACK]\npicture=\"Game/tray.png\"\n[EGG]\npicture=\"Game/egg.png\"\n"
                           "[BOWL]\npicture=\"Game/bowl.png\"\nportion_quantity=\"4\"\nportion_in_bucket=\"2\"\n"
                           "[BOWL_WATER]\npicture=\"Game/water.png\"\noffsets=\"0,2;0,0\"\n";
        // Places are numbered from 1, and each needs both a chicken and a poult section. With
        // places = 2 this writes pairs 1 and 2.
        for (int n = 1; n <= places; ++n)
            text += "[SLEEP_CHICKEN_" + std::to_string(n) + "]\npicture=\"Game/hen.png\"\n[SLEEP_POULT_" +
                    std::to_string(n) + "]\npicture=\"Game/chick.png\"\n";
        // This leaves one chicken section without its poult partner: number 3 for two places,
        // number 1 for none. It must not count as a place.
        text += "[SLEEP_CHICKEN_" + std::to_string(places + 1) + "]\npicture=\"Game/hen.png\"\n";
        // A test that wants another layout calls houseFile again before make(), since the house
        // takes its places from this text.
        putIni(cGMHenHouse::FILE, text);
    }

    cGMHenHouse* make()
    {
        // The house comes from the object factory by its type number, as a general object, hence
        // the cast. The caller takes it over, either in a unique_ptr or through field().
        auto* house = dynamic_cast<cGMHenHouse*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_HEN_HOUSE));
        EXPECT_NE(house, nullptr);
        return house;
    }

    // Frames count from 1, so the nest shows its portion count plus one: frame 1 when empty, frame
    // 3 with two portions.
    unsigned long nestFrame(cGMHenHouse* house) const { return house->getNestPicture()->getAnimSequenceFrame(0); }
    int sounds(const std::string& name) const
    {
        // The list grows over the whole test, so a later check has to compare with an earlier
        // count rather than expect 1.
        return int(std::count(farm.sounds.begin(), farm.sounds.end(), name));
    }
};

TEST_F(HenHouseTest, PortionsFillTheNestUntilAnEggDropsIntoTheTray)
{
    std::unique_ptr<cGMHenHouse> house(make());
    iGMTray* tray = house->getEggTray();
    EXPECT_EQ(tray->getItemType(), ITEM_EGG);
    EXPECT_EQ(nestFrame(house.get()), 1u);
    EXPECT_TRUE(house->canLay());
    house->addEggPortion();
    EXPECT_EQ(nestFrame(house.get()), 2u);
    house->addEggPortion();
    EXPECT_EQ(nestFrame(house.get()), 3u);
    EXPECT_EQ(tray->getCount(), 0u);
    // The third portion reaches egg_portion = 3: the egg goes to the tray, the count returns to 0,
    // the nest to frame 1, and the sound plays once.
    house->addEggPortion();
    EXPECT_EQ(tray->getCount(), 1u);
    EXPECT_EQ(house->getEggPortionCount(), 0);
    EXPECT_EQ(nestFrame(house.get()), 1u);
    EXPECT_EQ(sounds("EGG_READY"), 1);
}

TEST_F(HenHouseTest, AFullTrayTakesNoPortions)
{
    std::unique_ptr<cGMHenHouse> house(make());
    iGMTray* tray = house->getEggTray();
    // Six portions make two eggs of three portions each, which is exactly the tray's capacity.
    for (int i = 0; i < 6; ++i)
        house->addEggPortion();
    EXPECT_EQ(tray->getCount(), 2u);
    EXPECT_FALSE(house->canLay());
    // The refused portion is dropped, not saved for later: the count stays 0.
    house->addEggPortion();
    EXPECT_EQ(house->getEggPortionCount(), 0);
    // The tray filled by other means between two layings: the nest keeps
    // its portions and refuses more until there is room.
    tray->takeItem();
    // The tray has one egg and one free slot here, so this portion is accepted. put(1) then fills
    // the tray, and the next portion is refused, leaving the count at 1.
    house->addEggPortion();
    tray->put(1);
    house->addEggPortion();
    EXPECT_EQ(house->getEggPortionCount(), 1);
    tray->takeItem();
    // The portion kept on the nest and these two make three, so a second egg drops in and the
    // count is 0 again.
    house->addEggPortion();
    house->addEggPortion();
    EXPECT_EQ(tray->getCount(), 2u);
    EXPECT_EQ(house->getEggPortionCount(), 0);
}

TEST_F(HenHouseTest, SleepPlacesAreHandedOutInOrderAndFreedPlacesQueueLast)
{
    // The house and the birds stand on the field here, because the test removes a bird from it and
    // asks the manager for a house with room.
    cGMHenHouse* house = field(make());
    EXPECT_EQ(house->getFreePlaces().size(), 2u) << "a chicken picture without a poult ends the list";
    // Both places are copied before any is handed out, as the free list changes below. The chicken
    // picture serves to tell one place from the other, even when a poult holds it.
    const auto first = house->getFreePlaces()[0];
    const auto second = house->getFreePlaces()[1];
    Animal* a = field(Barn::chicken());
    Animal* b = field(Barn::poult());
    Animal* c = field(Barn::poult());
    house->assignSleepPlace(a);
    house->assignSleepPlace(a);
    EXPECT_EQ(house->getFreePlaces().size(), 1u) << "a bird holds one place";
    EXPECT_EQ(house->getSleepPlace(a).chicken, first.chicken);

    // The bird leaves the field mid-night: its place is free again, last.
    house->putToSleep(a);
    EXPECT_TRUE(house->getSleepPlace(a).chicken->isVisible());
    // The first place went to this bird, leaving only the second in the list. Freed, it is
    // appended, so the order is now second, first, and its sleeping picture is hidden.
    remove(a);
    ASSERT_EQ(house->getFreePlaces().size(), 2u);
    EXPECT_EQ(house->getFreePlaces()[0].chicken, second.chicken);
    EXPECT_EQ(house->getFreePlaces()[1].chicken, first.chicken);
    EXPECT_FALSE(first.chicken->isVisible());

    // Places are taken from the front, so b gets the second place and c the first one.
    house->assignSleepPlace(b);
    house->assignSleepPlace(c);
    EXPECT_EQ(house->getSleepPlace(b).chicken, second.chicken);
    EXPECT_EQ(house->getSleepPlace(c).chicken, first.chicken);
    EXPECT_FALSE(house->hasFreeSleepPlace());
    EXPECT_EQ(manager->findHenHouseWithPlace(), nullptr);
}

TEST_F(HenHouseTest, SleepingShowsTheBirdsPictureAndWakingBringsItOut)
{
    // Declared before the birds, the house is destroyed after them.
    std::unique_ptr<cGMHenHouse> house(make());
    std::unique_ptr<Animal> young(Barn::poult());
    std::unique_ptr<Animal> hen(Barn::chicken());
    house->assignSleepPlace(young.get());
    // Kept as a copy, since the poult no longer has a place to ask for after the transfer.
    const auto place = house->getSleepPlace(young.get());
    house->putToSleep(young.get());
    EXPECT_FALSE(young->isVisible());
    EXPECT_TRUE(place.poult->isVisible());
    EXPECT_FALSE(place.chicken->isVisible());

    // Grown up: the chicken takes the poult's place.
    house->transferSleepPlace(young.get(), hen.get());
    EXPECT_FALSE(house->hasSleepPlace(young.get()));
    EXPECT_EQ(house->getSleepPlace(hen.get()).chicken, place.chicken);
    house->putToSleep(hen.get());
    EXPECT_TRUE(place.chicken->isVisible());
    EXPECT_FALSE(place.poult->isVisible());
    house->wakeUp(hen.get());
    EXPECT_TRUE(hen->isVisible());
    EXPECT_FALSE(place.chicken->isVisible());
    // The configured sleep_point "0,40" is an offset from the house's position, not a point on the
    // field.
    EXPECT_EQ(house->getSleepPos(), house->getPosition() + Vector2(0, 40));
}

TEST_F(HenHouseTest, WithoutTheFirstPoultPictureThereIsNoPlace)
{
    houseFile(0);
    cGMHenHouse* house = field(make());
    EXPECT_FALSE(house->hasFreeSleepPlace());
    std::unique_ptr<Animal> young(Barn::poult());
    // With no place left, the call changes nothing and the bird simply stays without one.
    house->assignSleepPlace(young.get());
    EXPECT_FALSE(house->hasSleepPlace(young.get()));
    EXPECT_EQ(manager->findHenHouseWithPlace(), nullptr);
}

TEST_F(HenHouseTest, ItsOwnBowlIsFreeAndTellsTheTutorialWithTheHouse)
{
    std::unique_ptr<cGMHenHouse> house(make());
    cGMDrinkingBowl* bowl = house->getBowl();
    ASSERT_NE(bowl, nullptr);
    EXPECT_EQ(house->getDrinkingBowl(), bowl);
    EXPECT_TRUE(bowl->isInHenHouse());
    EXPECT_EQ(bowl->getOwner(), house.get());
    EXPECT_EQ(bowl->getCost(false), 0u);
    EXPECT_EQ(bowl->getCapacity(), 4);
    bowl->fill(1);
    EXPECT_TRUE(bowl->drink(2));
    // Running dry raises exactly one event, and its subject is the house rather than the bowl.
    ASSERT_EQ(lesson.events.size(), 1u);
    EXPECT_EQ(lesson.events[0].first, EVENT_C_NO_CHICKEN_WATER);
    EXPECT_EQ(lesson.events[0].second, house.get());
}

TEST_F(HenHouseTest, SellingTheHouseSellsItsBirdsFirst)
{
    addIniText(iGMTerrainObject::PRICE_FILE, "[ANIMAL_CHICKEN]\ncost=\"30\"\n[ANIMAL_POULT]\ncost=\"20\"\n"
                                             "[HEN_HOUSE]\ncost=\"150\"\n");
    cUserData progress;
    // The balance starts from zero, so at the end it equals the sum of the sales.
    progress.setMode(0);
    progress.restoreBalance(0);
    cGMHenHouse* house = field(make());
    house->loadUIni(resources->getUIni(cGMHenHouse::FILE), u"");
    Animal* hen = field(Barn::chicken());
    Animal* young = field(Barn::poult());
    Animal* stray = field(Barn::chicken());
    for (Animal* bird : {hen, young, stray})
        bird->priced();
    house->assignSleepPlace(hen);
    house->assignSleepPlace(young);
    // Only the house is sold directly. The hen and the poult go with it because they hold sleep
    // places there; the stray was never given one.
    manager->sellObject(house);
    EXPECT_FALSE(manager->contains(hen));
    EXPECT_FALSE(manager->contains(young));
    EXPECT_FALSE(manager->contains(house));
    EXPECT_TRUE(manager->contains(stray)) << "a bird of no house stays";
    // The sum is 200; selling the stray as well would give 230.
    EXPECT_EQ(int(progress.getBalance()), 30 + 20 + 150);
    std::vector<std::string> prices;
    for (const WString& text : effects.scores)
        prices.push_back(toUTF8(text));
    // The order of the shown prices is not part of the check. Sorted as text, "150$" comes before
    // "20$".
    std::sort(prices.begin(), prices.end());
    EXPECT_EQ(prices, (std::vector<std::string>{"150$", "20$", "30$"})) << "every sale shows its price";
}

TEST_F(HenHouseTest, TheRecordHoldsTheNestTheTrayAndTheBowl)
{
    std::unique_ptr<cGMHenHouse> house(make());
    house->setPosition(Vector2(200, 150));
    house->addEggPortion();
    house->addEggPortion();
    house->getEggTray()->put(1);
    house->getBowl()->setWater(3);
    sSerializationRecord record = record_of(*house);
    // The parts are the house's position (two floats, 8 bytes), the portion count (4), the tray's
    // count (4), and the bowl's position and water (8 + 4).
    EXPECT_EQ(record.data.size(), 8u + 4u + 4u + 12u);

    std::unique_ptr<cGMHenHouse> loaded(make());
    loaded->load(record);
    EXPECT_EQ(loaded->getPosition(), Vector2(200, 150));
    EXPECT_EQ(loaded->getEggPortionCount(), 2);
    EXPECT_EQ(nestFrame(loaded.get()), 3u);
    EXPECT_EQ(loaded->getEggTray()->getCount(), 1u);
    EXPECT_EQ(loaded->getBowl()->getWater(), 3);

    // Counts beyond the nest and the bowl are cut to what they hold (the
    // tray, here full, refuses a count past its capacity by its own rule).
    sSerializationRecord hostile;
    // The values are written in the order load reads them: house position, portions, tray count,
    // bowl position, water. Changing the record's layout means changing this list too.
    hostile.data.writeValue(Vector2(1, 1));
    hostile.data.writeValue(int32_t(99));
    hostile.data.writeValue(uint32_t(2));
    hostile.data.writeValue(Vector2(0, 0));
    hostile.data.writeValue(int32_t(-7));
    std::unique_ptr<cGMHenHouse> other(make());
    other->load(hostile);
    // 99 portions are cut to 3, a complete egg, and the water of -7 is raised to 0. The tray's
    // count of 2 just fits and is kept.
    EXPECT_EQ(other->getEggPortionCount(), 3);
    EXPECT_EQ(nestFrame(other.get()), 4u);
    EXPECT_EQ(other->getEggTray()->getCount(), 2u);
    EXPECT_EQ(other->getBowl()->getWater(), 0);

    // That complete egg waits on the nest over the full tray; taking an egg
    // drops it in at once. The nest shows full until the next laying.
    const int ready = sounds("EGG_READY");
    // The tray goes from 2 to 1 and straight back to 2, while the portions go from 3 to 0 without
    // another laying.
    other->getEggTray()->takeItem();
    EXPECT_EQ(other->getEggTray()->getCount(), 2u);
    EXPECT_EQ(other->getEggPortionCount(), 0);
    EXPECT_EQ(sounds("EGG_READY"), ready + 1);
    EXPECT_EQ(nestFrame(other.get()), 4u);
}
} // namespace
