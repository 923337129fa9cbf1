// Coconut palms and coconut places: growth one coconut at a time, shaking,
// the fall onto the landing spots with zero and non-zero fall speeds, lost
// coconuts, spots filled from the start and freed from the end, the sway,
// hover rules, mirroring, and the records of palm and place (a count beyond
// the tray's capacity is refused).

#include "zora/CoconutPalm.h"
#include "zora/CoconutPlace.h"

#include "shell/GIPicture.h"
#include "shell/PictureHL.h"
#include "ui/Text.h"
#include "world/ObjectFactory.h"
#include "world/Progress.h"
#include "zora/FarmFixtures.h"
#include "zora/UnlockTables.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Each test writes its own settings, creates palms and places from them through the object
// factory, links a palm to a place and then moves time on in fixed steps, so expected times can be
// worked out from the settings. The fixture owns what it creates, and the tests hold only
// references.
class CoconutTest : public Farm::FarmStage
{
protected:
    // The textures, curves and both settings files are in place before a test makes its first
    // object. A test that needs other values calls palmFile or placeFile again before it creates
    // the object.
    void SetUp() override
    {
        FarmStage::SetUp();
        for (const char16_t* name : {u"Game/palm.png", u"Game/leaf.png", u"Game/coconut.png", u"Game/green.png",
                                     u"Game/place.png", u"Game/shadow.png"})
            addTexture(name, 16, 16);
        // The part of each name before the dot is the "folder" that the settings below ask for:
        // "grow" for the palm's coconuts, "leaf" for its leaf and "fall" for the place's falling
        // coconuts.
        addCurves(u"Config/Curves/coconut.crv", {{"grow.scale", {0, 50, 1, 100}},
                                                 {"fall.pos_x", {0, 0, 1, 100}},
                                                 {"fall.pos_y", {0, 0, 1, 100}},
                                                 {"leaf.angle", {0, 0, 100, 50}}});
        palmFile("dither_frequency=\"3\"\n");
        placeFile("2", "50");
    }
    // Palms go before places because a palm keeps a pointer to its place, and both go before the
    // stage they were created on.
    void TearDown() override
    {
        palms.clear();
        places.clear();
        FarmStage::TearDown();
    }

    // The text in common lands at the end of the [COMMON] section, so it must be complete
    // key="value" lines, each with its newline. The lists of positions, scales and angles have
    // three entries, which matches the default count of coconuts.
    void palmFile(const std::string& common, int coconuts = 3)
    {
        // Ranges with two equal ends leave nothing to chance: a coconut grows for exactly 2 s and
        // hangs loose for exactly 1 s. The plain and the "dither" sway values differ (2 against
        // 10, 4 against 8), so a test can tell which pair is in use.
        putIni(cGMCoconutPalm::FILE,
               "[COMMON]\nclick_area=\"0,-100;40,-100;40,0;0,0\"\nangular_speed=\"2,2\"\n"
               "angular_speed_dither=\"10,10\"\nmax_angle=\"4,4\"\nmax_angle_dither=\"8,8\"\n"
               "progress_offset=\"0,-120\"\ncoconut_count=\"" +
                   std::to_string(coconuts) + "\"\n" + common +
                   "[PICTURE_BASE]\npicture=\"Game/palm.png\"\n[TEXT]\n"
                   "[LEAF_1]\npicture=\"Game/leaf.png\"\ncurve=\"Config/Curves/coconut.crv\"\nfolder=\"leaf\"\n"
                   "[COCONUT]\npicture=\"Game/coconut.png\"\npicture_green=\"Game/green.png\"\n"
                   "curve=\"Config/Curves/coconut.crv\"\nfolder=\"grow\"\n"
                   "positions=\"-10,-80;0,-90;10,-80\"\nscales=\"1,1;0.9,0.9;1,1\"\nangles=\"0;10;-10\"\n"
                   "grow_time=\"2,2\"\ndither_time=\"1,1\"\ndither_period=\"0.05,0.05\"\ndither=\"2\"\n");
    }

    // Both values are text, pasted straight into the settings. Three item offsets are listed, but
    // the number of fall spots follows the capacity: a capacity of 2 gives two spots.
    void placeFile(const std::string& capacity, const std::string& speed)
    {
        putIni(cGMCoconutPlace::FILE,
               "[COMMON]\nclick_area=\"-20,-10;20,-10;20,10;-20,10\"\ncapacity=\"" + capacity +
                   "\"\noff_items=\"-10,0;10,0;0,-8\"\npic_back=\"BACK\"\npic_item=\"ITEM\"\nitem_type=\"coconut\"\n"
                   "[BACK]\npicture=\"Game/place.png\"\n[ITEM]\npicture=\"Game/coconut.png\"\n"
                   "[COCONUT]\npicture=\"Game/coconut.png\"\npicture_shadow=\"Game/shadow.png\"\n"
                   "curve=\"Config/Curves/coconut.crv\"\nfolder=\"fall\"\nheight_speed_coeff=\"" +
                   speed + "\"\nshadow_alpha_range=\"0.2,1\"\nshadow_scale_range=\"0.5,1\"\n");
    }

    // The reference stays good when more palms are made, because the vector holds pointers and
    // only those move when it grows. The same is true of place().
    cGMCoconutPalm& palm()
    {
        auto* made = dynamic_cast<cGMCoconutPalm*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_COCONUT_PALM));
        EXPECT_NE(made, nullptr);
        made->setPosition(Vector2(400, 300));
        palms.emplace_back(made);
        return *made;
    }
    cGMCoconutPlace& place()
    {
        auto* made = dynamic_cast<cGMCoconutPlace*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_COCONUT));
        EXPECT_NE(made, nullptr);
        made->setPosition(Vector2(450, 330));
        places.emplace_back(made);
        return *made;
    }
    // A palm linked to a new place, grown until the count of ripe coconuts.
    cGMCoconutPalm& ripePalm(cGMCoconutPlace& target, int ripe)
    {
        // Coconuts ripen one after another at 2 s each, so two ripe ones need a little over 4 s.
        // The limit of 40 steps of 0.25 s allows 10 s, enough for all three.
        cGMCoconutPalm& p = palm();
        p.setCoconutPlace(&target);
        EXPECT_TRUE(frameUntil(0.25f, 40, [&] { return countState(p, Coconut::STATE_RIPE) >= ripe; }));
        return p;
    }
    static int countState(const cGMCoconutPalm& p, int32_t state)
    {
        int n = 0;
        for (const Coconut* c : p.getCoconuts())
            n += c->getState() == state ? 1 : 0;
        return n;
    }
    // The states come out in spot order, so a comparison checks which spots are taken as well as
    // how many.
    static std::vector<int32_t> spotStates(const cGMCoconutPlace& target)
    {
        std::vector<int32_t> out;
        for (const cFxCoconut* spot : target.getSpots())
            out.push_back(spot->getState());
        return out;
    }
    // Counts over the whole test and over all places, since the stage keeps one list of sounds.
    int fallSounds() const { return int(std::count(farm.sounds.begin(), farm.sounds.end(), "COCONUT_FALL")); }

    std::vector<std::unique_ptr<cGMCoconutPalm>> palms;
    std::vector<std::unique_ptr<cGMCoconutPlace>> places;
};
} // namespace

TEST_F(CoconutTest, CoconutsGrowOneAtATimeAndAShakeDropsTheFirstRipeOneOntoThePlace)
{
    cGMCoconutPlace& target = place();
    EXPECT_EQ(target.getKind(), OBJECT_KIND_COCONUT_PLACE);
    EXPECT_EQ(target.getItemType(), ITEM_COCONUT);
    ASSERT_EQ(target.getSpots().size(), 2u);
    EXPECT_EQ(target.getSpots()[1]->getTarget(), Vector2(10, 0)) << "spot i lands on item place i";
    cGMCoconutPalm& p = palm();
    EXPECT_EQ(p.getKind(), OBJECT_KIND_COCONUT_PALM);
    ASSERT_EQ(p.getCoconuts().size(), 3u);
    EXPECT_EQ(p.getCoconuts()[1]->getPosition(), Vector2(0, -90));
    EXPECT_FLOAT_EQ(p.getCoconuts()[2]->getAngle(), -10.0f);
    EXPECT_FALSE(p.canShake()) << "no place, no coconut";
    // Shaking a palm that cannot be shaken has to be a harmless no-op.
    p.shake();
    EXPECT_FALSE(p.isLoosening());
    p.setCoconutPlace(&target);

    frame(0.1f);
    EXPECT_EQ(countState(p, Coconut::STATE_GROWING), 1);
    EXPECT_EQ(p.getCoconuts()[0]->getState(), Coconut::STATE_GROWING);
    EXPECT_TRUE(p.getCoconuts()[0]->getGreen()->isVisible());
    // The widget's maximum is the growing time of 2 s, and its value is the time grown so far.
    EXPECT_FLOAT_EQ(p.getCountWidget()->getMaxValue(), 2.0f);
    // A condition that stays false makes all ten frames run. With the frame above that is 1.1 s,
    // and the tolerance of 0.11 also accepts a count that leaves out the frame in which growth
    // began.
    frameUntil(0.1f, 10, [] { return false; });
    EXPECT_NEAR(p.getCountWidget()->getValue(), 1.0f, 0.11f);
    // Up to 1.2 s more brings the total to 2.3 s, past the 2 s of growth.
    EXPECT_TRUE(frameUntil(0.1f, 12, [&] { return p.getCoconuts()[0]->getState() == Coconut::STATE_RIPE; }));
    EXPECT_FALSE(p.getCoconuts()[0]->getGreen()->isVisible());
    frame(0.1f);
    EXPECT_EQ(p.getCoconuts()[1]->getState(), Coconut::STATE_GROWING) << "the next one grows in turn";
    EXPECT_EQ(p.getCountText()->getText(), u"1");

    // The shake loosens it and the palm sways with the loosening ranges.
    ASSERT_TRUE(p.canShake());
    p.shake();
    EXPECT_EQ(p.getCoconuts()[0]->getState(), Coconut::STATE_LOOSENING);
    EXPECT_TRUE(p.isLoosening());
    // The limit is now 8 from "max_angle_dither" instead of 4, and the speed 10 from
    // "angular_speed_dither" instead of 2.
    EXPECT_FLOAT_EQ(p.getSwayLimit(), 8.0f);
    EXPECT_FLOAT_EQ(p.getAngularSpeed(), 10.0f);
    // After "dither_time" it drops; the fall spot takes it.
    EXPECT_TRUE(frameUntil(0.1f, 12, [&] { return target.getSpots()[0]->getState() == cFxCoconut::STATE_FALLING; }));
    EXPECT_EQ(p.getCoconuts()[0]->getState(), Coconut::STATE_OFF);
    // A falling coconut already occupies its spot but counts as an item only once it has landed.
    EXPECT_EQ(target.getCount(), 0u);
    EXPECT_TRUE(frameUntil(0.1f, 40, [&] { return target.getCount() == 1; }));
    EXPECT_EQ(spotStates(target), (std::vector<int32_t>{cFxCoconut::STATE_LANDED, cFxCoconut::STATE_FREE}));
    EXPECT_FALSE(target.getSpots()[0]->isVisible()) << "the landed coconut is the tray's picture now";
    EXPECT_TRUE(target.getItemPictures()[0]->isVisible());
    EXPECT_EQ(fallSounds(), 1);
    frame(0.1f);
    EXPECT_FALSE(p.isLoosening()) << "no coconut comes loose any more";
}

// The fall lasts duration x height / speed; a spot without a fall speed, or
// a fall without height, lands in its first frame.
TEST_F(CoconutTest, AFallTakesItsHeightOverItsSpeedAndAZeroSpeedOrHeightLandsAtOnce)
{
    // From y 250 to the place at 330 is a height of 80. At speed 50 that takes 1.6 s, or 16 frames
    // of 0.1 s; at 100 it takes 0.8 s, or 8 frames. Zero and negative speeds, and a start at y 330
    // with no height, end in the first frame.
    const struct
    {
        const char* speed;
        float fromY;
        int frames;
    } cases[] = {{"50", 250.0f, 16}, {"100", 250.0f, 8}, {"0", 250.0f, 1}, {"-3", 250.0f, 1}, {"50", 330.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.speed) + " from y " + std::to_string(c.fromY));
        // The speed has to be written before the place is made, so every case gets a new place.
        placeFile("2", c.speed);
        cGMCoconutPlace& target = place();
        cFxCoconut* spot = target.getSpots()[0];
        // From (450, fromY) toward the place at (450, 330) + (-10, 0): a height
        // of 80 in the first cases.
        spot->startFall(Vector2(440, c.fromY));
        EXPECT_EQ(spot->getState(), cFxCoconut::STATE_FALLING);
        // The start is kept relative to the place: (440, 250) less (450, 330) gives (-10, -80).
        EXPECT_EQ(spot->getStart(), Vector2(-10, c.fromY - 330.0f));
        int frames = 0;
        // The cap of 100 frames keeps a fall that never lands from hanging the test.
        while (spot->getState() == cFxCoconut::STATE_FALLING && frames < 100) {
            frame(0.1f);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(spot->getState(), cFxCoconut::STATE_LANDED);
        EXPECT_EQ(target.getCount(), 1u);
        // The position must equal the target exactly, even if the last frame carried the fall past
        // its end.
        EXPECT_EQ(spot->getPosition(), spot->getTarget());
    }
}

TEST_F(CoconutTest, QuickShakesLoosenSeveralCoconutsButOnlyOneFindsTheLastFreeSpot)
{
    // With one spot the two loose coconuts have to compete, and the high speed keeps the fall
    // short.
    placeFile("1", "1000");
    cGMCoconutPlace& target = place();
    cGMCoconutPalm& p = ripePalm(target, 2);
    p.shake();
    p.shake();
    EXPECT_EQ(countState(p, Coconut::STATE_LOOSENING), 2);
    // The place still has its free spot here; what is missing is a ripe coconut, as two hang loose
    // and the third has not finished growing.
    EXPECT_FALSE(p.canShake());
    EXPECT_TRUE(frameUntil(0.1f, 30, [&] { return countState(p, Coconut::STATE_LOOSENING) == 0; }));
    // The coconuts hang 80 and 90 above the palm's y of 300 and the place lies at 330, so a fall
    // at speed 1000 takes about 0.12 s. Three frames cover that.
    frameUntil(0.1f, 3, [] { return false; });
    EXPECT_EQ(target.getCount(), 1u) << "the second coconut found no spot and is lost";
    EXPECT_EQ(fallSounds(), 1);
    EXPECT_FALSE(p.canShake()) << "the place is full";
    // A landing on a full tray adds nothing and stays landed.
    target.getSpots()[0]->setState(cFxCoconut::STATE_FREE);
    // The spot was just forced free while the tray still holds its one item, so the two disagree.
    // The landing must not push the count past the capacity or play the sound, and the spot has to
    // match the tray again.
    target.onCoconutFall(nullptr);
    frame(0.1f);
    EXPECT_EQ(target.getCount(), 1u);
    EXPECT_EQ(target.getSpots()[0]->getState(), cFxCoconut::STATE_LANDED);
    EXPECT_EQ(fallSounds(), 1);
}

TEST_F(CoconutTest, LandingsFillSpotsFromTheStartAndTakesFreeThemFromTheEnd)
{
    placeFile("2", "1000");
    cGMCoconutPlace& target = place();
    cGMCoconutPalm& p = ripePalm(target, 2);
    p.shake();
    ASSERT_TRUE(frameUntil(0.1f, 30, [&] { return target.getCount() == 1; }));
    p.shake();
    // The second shake came only after the first landing, so the order in which the spots fill is
    // certain.
    ASSERT_TRUE(frameUntil(0.1f, 30, [&] { return target.getCount() == 2; }));
    EXPECT_EQ(spotStates(target), (std::vector<int32_t>{cFxCoconut::STATE_LANDED, cFxCoconut::STATE_LANDED}));
    ASSERT_TRUE(target.hasItem());
    target.takeItem();
    EXPECT_EQ(spotStates(target), (std::vector<int32_t>{cFxCoconut::STATE_LANDED, cFxCoconut::STATE_FREE}));
    EXPECT_FALSE(target.getItemPictures()[1]->isVisible());
    EXPECT_TRUE(target.hasFreeSlot());
    target.takeItem();
    EXPECT_EQ(spotStates(target), (std::vector<int32_t>{cFxCoconut::STATE_FREE, cFxCoconut::STATE_FREE}));
    EXPECT_FALSE(target.hasItem());
    // Taking from an empty tray must leave the count at 0; an unsigned count lowered once more
    // would wrap to a huge number.
    target.takeItem();
    EXPECT_EQ(target.getCount(), 0u);
}

TEST_F(CoconutTest, ThePalmSwaysFasterWhileLooseningAndItsLeavesGetExtraUpdates)
{
    // A factor of 3 shows the extra leaf updates, and a factor of 1 shows that loosening alone
    // adds none.
    for (const int speedUp : {3, 1}) {
        SCOPED_TRACE(speedUp);
        palmFile("dither_frequency=\"" + std::to_string(speedUp) + "\"\n");
        cGMCoconutPlace& target = place();
        cGMCoconutPalm& p = ripePalm(target, 1);
        // The sway turns at its limit and keeps within it.
        float largest = 0.0f;
        // Ten seconds at speed 2 is enough to reach the limit of 4 and turn back more than once,
        // so both an overshoot and a sway that stays too small would show.
        for (int i = 0; i < 40; ++i) {
            frame(0.25f);
            largest = std::max(largest, std::fabs(p.getBase()->getAngle()));
        }
        EXPECT_LE(largest, 4.0f + 1e-4f);
        EXPECT_GT(largest, 3.0f);
        cGIPicture* leaf = p.getLeaves().at(0);
        const float before = leaf->getTime();
        frame(0.1f);
        EXPECT_NEAR(leaf->getTime() - before, 0.1f, 1e-4f);
        p.shake();
        // The time is read after the shake, so the difference covers one loosening frame only: 0.3
        // s with a factor of 3, 0.1 s with a factor of 1.
        const float loose = leaf->getTime();
        frame(0.1f);
        EXPECT_NEAR(leaf->getTime() - loose, 0.1f * float(speedUp), 1e-4f);
    }
}

TEST_F(CoconutTest, APalmIsHoveredOnlyFromItsLevelInTheNormalModeAndMirrorsItsClickArea)
{
    Farm::UnlockTables tables(files, *resources, "COCONUT");
    cGMCoconutPalm& p = palm();
    // The palm stands at (400, 300) and its click area spans x 0 to 40 and y -100 to 0. This point
    // is at offset (20, -50), inside; the next is at (-20, -50), inside only once the area is
    // mirrored.
    const Vector2 right(420, 250);
    const Vector2 left(380, 250);
    EXPECT_FALSE(p.testHover(right)) << "below the COCONUT level";
    tables.setLevel(2);
    EXPECT_TRUE(p.testHover(right));
    EXPECT_FALSE(p.testHover(left));
    host.mode = iGMObjectHost::MODE_SELL;
    EXPECT_FALSE(p.testHover(right));
    host.mode = iGMObjectHost::MODE_NORMAL;

    p.setTransformFlag(UI::cControl::TF_MIRROR_Y, true);
    EXPECT_TRUE(p.testHover(left));
    EXPECT_FALSE(p.testHover(right));
    EXPECT_TRUE(p.getCountWidget()->getTransformFlag(UI::cControl::TF_MIRROR_Y));
    p.setTransformFlag(UI::cControl::TF_MIRROR_Y, true);
    // Mirroring negates x, so doing it again for an unchanged flag would turn the area back to the
    // right.
    EXPECT_TRUE(p.testHover(left)) << "setting the same flag again mirrors nothing";
}

TEST_F(CoconutTest, APalmSavedWhileACoconutCameLooseComesBackLoosening)
{
    cGMCoconutPlace& target = place();
    cGMCoconutPalm& p = ripePalm(target, 1);
    p.setTransformFlag(UI::cControl::TF_MIRROR_Y, true);
    p.shake();
    // At 0.3 s of the 1 s of loosening the coconut has not dropped yet, and the sway and the
    // remaining time have moved off their starting values, so a field lost in the record would
    // show.
    frame(0.3f);
    sSerializationRecord record;
    p.save(record);
    EXPECT_EQ(record.getLink(), target.getKey());

    cGMCoconutPalm& copy = palm();
    // Loading has to start from the beginning of the record.
    record.data.position = 0;
    copy.load(record);
    // The record holds the place's key, not a pointer, so the link is restored in a second step
    // after load.
    copy.resolveLinks(record);
    EXPECT_EQ(copy.getPosition(), p.getPosition());
    EXPECT_TRUE(copy.isLoosening());
    EXPECT_FLOAT_EQ(copy.getAngularSpeed(), p.getAngularSpeed());
    EXPECT_FLOAT_EQ(copy.getSwayLimit(), p.getSwayLimit());
    EXPECT_FLOAT_EQ(copy.getSwaySign(), p.getSwaySign());
    EXPECT_FLOAT_EQ(copy.getBase()->getAngle(), p.getBase()->getAngle());
    // Point 1 is (40, -100) in the settings, so the minus sign can only come from the restored
    // mirror flag.
    EXPECT_EQ(copy.getClickArea().getPoint(1), Vector2(-40, -100)) << "the mirrored click area comes back";
    EXPECT_EQ(copy.getCoconutPlace(), &target);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.getCoconuts()[i]->getState(), p.getCoconuts()[i]->getState());
        EXPECT_FLOAT_EQ(copy.getCoconuts()[i]->getTimeLeft(), p.getCoconuts()[i]->getTimeLeft());
    }
    // The original and the copy point to the same place and each drops its own loose coconut; the
    // capacity of 2 takes both.
    EXPECT_TRUE(frameUntil(0.1f, 60, [&] { return target.getCount() == 2; })) << "both coconuts land";

    // A link to something that is not a coconut place is not taken.
    sSerializationRecord wrong;
    p.save(wrong);
    // The key belongs to a palm, so resolving it has to check the kind of object and not just that
    // a key is there.
    wrong.links[0] = copy.getKey();
    wrong.data.position = 0;
    cGMCoconutPalm& other = palm();
    other.load(wrong);
    other.resolveLinks(wrong);
    EXPECT_EQ(other.getCoconutPlace(), nullptr);
    EXPECT_FALSE(other.canShake());
}

TEST_F(CoconutTest, APlacesRecordIsBoundedByItsCapacityAndACoconutSavedFallingHasLanded)
{
    // With a capacity of 2, a count of 5 or 0xFFFFFFFF is dropped to 0 and the spots are freed,
    // whatever their states. A spot saved falling loads as landed and adds its coconut: a count of
    // 1 becomes 2, while 2 stays at the capacity. Two landed spots with a count of 1 lose the
    // second.
    const struct
    {
        uint32_t count;
        std::vector<int32_t> states;
        uint32_t loaded;
        std::vector<int32_t> spots;
    } cases[] = {
        {1, {2, 0}, 1, {2, 0}},
        {1, {1, 0}, 2, {2, 0}},
        {2, {1, 2}, 2, {2, 2}},
        {0xFFFFFFFFu, {9, -4}, 0, {0, 0}},
        {5, {2, 2}, 0, {0, 0}},
        {1, {2, 2}, 1, {2, 0}},
    };
    for (const auto& c : cases) {
        cGMCoconutPlace& target = place();
        sSerializationRecord record;
        // The order is fixed: position, count, then one state for each spot.
        record.data.writeValue(Vector2(12, 34));
        record.data.writeValue(c.count);
        for (int32_t state : c.states)
            record.data.writeValue(state);
        record.data.position = 0;
        target.load(record);
        EXPECT_EQ(target.getPosition(), Vector2(12, 34));
        EXPECT_EQ(target.getCount(), c.loaded) << c.count;
        EXPECT_EQ(spotStates(target), c.spots) << c.count;
        EXPECT_LE(target.getCount(), target.getCapacity());
    }
    // A round trip.
    cGMCoconutPlace& original = places[1].operator*();
    // The place of the second case has no falling spot left after loading, so saving and loading
    // it again must add nothing.
    sSerializationRecord record;
    original.save(record);
    cGMCoconutPlace& copy = place();
    record.data.position = 0;
    copy.load(record);
    EXPECT_EQ(copy.getCount(), original.getCount());
    EXPECT_EQ(spotStates(copy), spotStates(original));
}
