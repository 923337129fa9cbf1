// Crops: the timing of stems, flowers and fruits, the water cycles, harvests
// and life cycles, grass eaten portion by portion, the grass upgrade, the
// record inside the bed, and crop files that break the limits.

#include "zora/Plant.h"

#include "shell/ByteStream.h"
#include "shell/CurveController.h"
#include "shell/PanelHL.h"
#include "shell/PictureHL.h"
#include "world/ObjectFactory.h"
#include "world/UpgradeManager.h"
#include "zora/FarmFixtures.h"
#include "zora/Soil.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const float DT = 0.25f;

class PlantTest : public Farm::FarmStage
{
protected:
    std::unique_ptr<cGMSoil> makeBed()
    {
        std::unique_ptr<cGMSoil> bed(dynamic_cast<cGMSoil*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_SOIL)));
        EXPECT_NE(bed, nullptr);
        bed->setPosition(Vector2(200, 200));
        return bed;
    }

    // A bed with a fresh plant of the seed kind.
    cGMPlant* plant(cGMSoil& bed, int32_t seed = ITEM_TANGERINE_SEED)
    {
        EXPECT_TRUE(bed.createPlant(seed)) << logText();
        return bed.getPlant();
    }

    // Frames until the plant is in the state; the time it took.
    float growUntil(cGMPlant* plant, int32_t state, float limit = 60.0f)
    {
        float t = 0.0f;
        while (plant->getState() != state && t < limit) {
            frame(DT);
            t += DT;
        }
        EXPECT_EQ(plant->getState(), state) << "after " << t << " s";
        return t;
    }

    int waterRequests() const
    {
        int n = 0;
        for (const auto& event : lesson.events)
            n += event.first == EVENT_C_PLANT_WATER;
        return n;
    }
};
} // namespace

TEST_F(PlantTest, CropAndSeedKindsMapBothWays)
{
    const int32_t pairs[][2] = {{5, 17}, {8, 20}, {12, 24}, {14, 25}};
    for (const auto& p : pairs) {
        EXPECT_EQ(cGMPlant::getCropType(p[0]), p[1]);
        EXPECT_EQ(cGMPlant::getSeedType(p[1]), p[0]);
    }
    for (int32_t other : {0, 13, 26, 47})
        EXPECT_EQ(cGMPlant::getCropType(other), other);
    EXPECT_EQ(cGMPlant::getCropFile(ITEM_YAVAN_APPLE), u"Config/Game/Objects/Plants/yavan_apple.ini");
    EXPECT_EQ(cGMPlant::getCropFile(ITEM_MILK), u"");
}

TEST_F(PlantTest, APlantIsPricedFromItsShopSection)
{
    addCropFiles();
    putIni(u"Config/Game/Shop/sh_products.ini", "[PLANT_TANGERINE]\ncost=\"40,60\"\n");
    auto bed = makeBed();
    cGMPlant* tangerine = plant(*bed);
    EXPECT_EQ(tangerine->getCostList(), (std::vector<uint32_t>{40, 60}));
    auto other = makeBed();
    EXPECT_EQ(plant(*other, ITEM_GRASS_SEED)->getCostList(), std::vector<uint32_t>{0});
    EXPECT_EQ(logText().find("typeName"), std::string::npos) << logText();
}

TEST_F(PlantTest, StemsFlowersAndFruitsFollowTheirShareOfTheFruitingTime)
{
    // Stems 3 s, fruiting 8 s: flowers burst after 0.3 x 8, fruits show at
    // the start of the second half and ripen at its end; with fruits over a
    // quarter of the time the fruit curves end first and force the crop ripe.
    const struct
    {
        std::string keys;
        float burst, shown, ripe;
        bool reset;
    } cases[] = {
        {"", 3.0f + 2.5f, 3.0f + 4.0f, 3.0f + 8.0f, false},
        {"time_fraction_grow_flowers=\"0.5\"\n", 3.0f + 4.25f, 3.0f + 4.25f, 3.0f + 8.0f, false},
        {"time_fraction_grow_fruits=\"0.25\"\n", 3.0f + 2.5f, 3.0f + 2.5f, 3.0f + 4.75f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        logs.log.lines.clear();
        addCropFiles(c.keys);
        auto bed = makeBed();
        cGMPlant* p = plant(*bed);
        ASSERT_EQ(p->getState(), cGMPlant::GROW_STEMS);
        EXPECT_FALSE(p->hasItem());
        EXPECT_TRUE(p->getStems()[0]->isVisible());
        float t = 0.0f, burst = -1.0f, shown = -1.0f;
        while (p->getState() != cGMPlant::RIPE && t < 30.0f) {
            frame(DT);
            t += DT;
            if (burst < 0.0f && p->haveFlowersBurst())
                burst = t;
            if (shown < 0.0f && p->areFruitsShown())
                shown = t;
        }
        EXPECT_FLOAT_EQ(burst, c.burst);
        EXPECT_FLOAT_EQ(shown, c.shown);
        EXPECT_NEAR(t, c.ripe, 0.3f);
        EXPECT_EQ(logText().find("reset timings") != std::string::npos, c.reset);
        // Ripe: the fruits stand at their own scale, the green ones are gone,
        // the flowers threw their petals.
        EXPECT_TRUE(p->hasItem());
        EXPECT_EQ(p->getFruitsLeft(), 1);
        EXPECT_FLOAT_EQ(p->getRipeFruits()[1]->getScale().x, 0.8f);
        EXPECT_TRUE(p->getRipeFruits()[1]->isVisible());
        EXPECT_FALSE(p->getGreenFruits()[0]->isVisible());
        EXPECT_FALSE(p->getFlowers()[0]->isVisible());
        EXPECT_EQ(effects.particles.size(), 4u);
        effects.particles.clear();
    }
}

TEST_F(PlantTest, WaterCyclesDecideWhichFruitingCyclesAskForWater)
{
    // Water seconds 5 in a fruiting time of 8. With 1,1 the count runs in
    // every cycle and carries over: asks at 5 | 2, 7 | 4 | 1, 6. With 2,2 a
    // watering leaves one cycle without asking, 3,3 two.
    const struct
    {
        const char* range;
        std::vector<int> asks;
    } cases[] = {{"1,1", {1, 2, 1, 2}}, {"2,2", {0, 1, 1, 1}}, {"3,3", {0, 0, 1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        addCropFiles(std::string("water_cycles=\"") + c.range + "\"\nlife_cycles=\"10,10\"\n");
        auto bed = makeBed();
        cGMPlant* p = plant(*bed);
        std::vector<int> asks;
        for (size_t cycle = 0; cycle < c.asks.size(); ++cycle) {
            const int before = waterRequests();
            float t = 0.0f;
            while (p->getState() != cGMPlant::RIPE && t < 40.0f) {
                if (p->getState() == cGMPlant::NEED_WATER) {
                    EXPECT_TRUE(p->getWaterIcon()->isVisible());
                    const float remaining = p->getFruitGrowthRemaining();
                    frame(DT);
                    // Growth stands while the plant waits for water.
                    EXPECT_FLOAT_EQ(p->getFruitGrowthRemaining(), remaining);
                    p->water();
                    EXPECT_FALSE(p->getWaterIcon()->isVisible());
                    EXPECT_EQ(p->getState(), cGMPlant::GROW_FRUITS);
                }
                frame(DT);
                t += DT;
            }
            ASSERT_EQ(p->getState(), cGMPlant::RIPE);
            asks.push_back(waterRequests() - before);
            p->takeItem();
            EXPECT_EQ(p->getState(), cGMPlant::HIDE_FRUITS);
            growUntil(p, cGMPlant::GROW_FRUITS);
        }
        EXPECT_EQ(asks, c.asks);
    }
}

TEST_F(PlantTest, ACropThatAsksForWaterInEveryCycleStillRipens)
{
    // Water cycles 1,1 and water seconds 3: asks at 3 and 6, ripe at 8.
    addCropFiles("water_cycles=\"1,1\"\nwater_seconds=\"3,3\"\n");
    auto bed = makeBed();
    cGMPlant* p = plant(*bed);
    growUntil(p, cGMPlant::GROW_FRUITS);
    for (int ask = 0; ask < 2; ++ask) {
        growUntil(p, cGMPlant::NEED_WATER);
        EXPECT_EQ(lesson.events.back().second, bed.get());
        p->water();
    }
    growUntil(p, cGMPlant::RIPE);
    EXPECT_EQ(waterRequests(), 2);
}

TEST_F(PlantTest, FruitsNotShownWhenWateredDoNotRunAhead)
{
    // Asks at 2 s, before the fruits show (4 s): their curves wait for them.
    addCropFiles("water_cycles=\"1,1\"\nwater_seconds=\"2,2\"\n");
    auto bed = makeBed();
    cGMPlant* p = plant(*bed);
    growUntil(p, cGMPlant::GROW_FRUITS);
    growUntil(p, cGMPlant::NEED_WATER);
    EXPECT_FALSE(p->areFruitsShown());
    p->water();
    float t = 0.0f;
    while (p->getState() != cGMPlant::RIPE && t < 20.0f) {
        if (p->getState() == cGMPlant::NEED_WATER)
            p->water();
        frame(DT);
        t += DT;
    }
    // 6 s of fruiting left, and a frame standing at each later request.
    EXPECT_GE(t, 6.0f);
    EXPECT_LE(t, 6.5f);
    EXPECT_EQ(logText().find("reset timings"), std::string::npos);
}

TEST_F(PlantTest, WateringBeforeTheRequestOnlyRestartsTheCount)
{
    addCropFiles("water_cycles=\"1,1\"\nwater_seconds=\"5,5\"\n");
    auto bed = makeBed();
    cGMPlant* p = plant(*bed);
    growUntil(p, cGMPlant::GROW_FRUITS);
    for (int i = 0; i < 12; ++i)
        frame(DT);
    EXPECT_FLOAT_EQ(p->getWaterSecondsLeft(), 2.0f);
    p->water();
    EXPECT_EQ(p->getState(), cGMPlant::GROW_FRUITS);
    EXPECT_FLOAT_EQ(p->getWaterSecondsLeft(), 5.0f);
}

TEST_F(PlantTest, LifeCyclesGiveHarvestsThenThePlantWithersDiesAndUsesUpABedCycle)
{
    // 2.5 life cycles: after two harvests 0.5 are left, the third ends it.
    addCropFiles("life_cycles=\"2.5,2.5\"\n");
    auto bed = makeBed();
    const int32_t bedCycles = bed->getLifeCycles();
    cGMPlant* p = plant(*bed);
    for (int harvest = 1; harvest <= 3; ++harvest) {
        growUntil(p, cGMPlant::RIPE);
        ASSERT_TRUE(p->hasItem());
        p->takeItem();
        if (harvest < 3) {
            EXPECT_EQ(p->getState(), cGMPlant::HIDE_FRUITS);
            EXPECT_FALSE(p->hasItem());
            growUntil(p, cGMPlant::GROW_FRUITS);
            // The fruits hid one after the other.
            EXPECT_FALSE(p->getRipeFruits()[0]->isVisible());
        }
    }
    EXPECT_FLOAT_EQ(p->getLifeCyclesLeft(), -0.5f);
    ASSERT_EQ(p->getState(), cGMPlant::WITHER);
    EXPECT_TRUE(p->getDeadStems()[0]->isVisible());
    frame(DT);
    frame(DT);
    // Cross-fade: the withered stem shows as the living one fades.
    EXPECT_EQ(p->getDeadStems()[0]->getAlphaByte(), 255 - p->getStems()[0]->getAlphaByte());
    EXPECT_GT(p->getDeadStems()[0]->getAlphaByte(), 0);
    // The bed runs the plant's frame first: it lets the dead plant go in the
    // same frame and keeps its kind.
    ASSERT_TRUE(frameUntil(DT, 12, [&] { return bed->getPlant() == nullptr; }));
    EXPECT_EQ(bed->getLifeCycles(), bedCycles - 1);
    EXPECT_EQ(effects.particles.size(), 3u * 4u + 3u);
    EXPECT_EQ(bed->getLastCropSeedKind(), ITEM_TANGERINE_SEED);
}

TEST_F(PlantTest, InATutorialLevelHarvestsUseUpNothing)
{
    addCropFiles("life_cycles=\"1,1\"\nwater_cycles=\"2,2\"\n");
    lesson.tutorial = true;
    auto bed = makeBed();
    cGMPlant* p = plant(*bed);
    growUntil(p, cGMPlant::RIPE);
    p->takeItem();
    EXPECT_EQ(p->getState(), cGMPlant::HIDE_FRUITS);
    EXPECT_FLOAT_EQ(p->getLifeCyclesLeft(), 1.0f);
    EXPECT_FLOAT_EQ(p->getWaterCyclesLeft(), 1.0f);
}

TEST_F(PlantTest, TheDyingHintMakesTheWitheringJumpAhead)
{
    addCropFiles("life_cycles=\"1,1\"\nstem_die_time=\"4,4\"\n");
    auto bed = makeBed();
    cGMPlant* p = plant(*bed);
    growUntil(p, cGMPlant::RIPE);
    lesson.acceptEvents = true;
    p->takeItem();
    ASSERT_EQ(p->getState(), cGMPlant::WITHER);
    EXPECT_EQ(lesson.events.back().first, EVENT_C_PLANT_DIE);
    EXPECT_LE(p->getStemDieTimeLeft(), 0.35f * 4.0f);
    EXPECT_GT(p->getStemDieTimeLeft(), 0.35f * 4.0f - DT - 0.001f);
}

TEST_F(PlantTest, GrassRipensWithItsStemsAndIsEatenPortionByPortion)
{
    addCropFiles();
    auto bed = makeBed();
    cGMPlant* grass = plant(*bed, ITEM_GRASS_SEED);
    EXPECT_EQ(grass->getItemType(), ITEM_GRASS);
    // The blades grow with the stems.
    EXPECT_TRUE(grass->getRipeFruits()[0]->isVisible());
    EXPECT_FLOAT_EQ(growUntil(grass, cGMPlant::RIPE), 2.0f);
    EXPECT_FALSE(grass->hasItem());
    EXPECT_EQ(grass->getFruitsLeft(), 4);

    EXPECT_TRUE(grass->eat(2));
    EXPECT_EQ(grass->getFruitsLeft(), 2);
    // Half eaten: the second blade goes, the stem shrinks halfway.
    EXPECT_TRUE(grass->getRipeFruits()[0]->isVisible());
    EXPECT_FALSE(grass->getRipeFruits()[1]->isVisible());
    EXPECT_FLOAT_EQ(grass->getStems()[0]->getScale().x, 0.75f);
    EXPECT_FALSE(grass->eat(3));
    EXPECT_EQ(grass->getFruitsLeft(), 2);

    lesson.acceptEvents = true;
    EXPECT_TRUE(grass->eat(2));
    // Eaten up with life cycles left: the next cycle; no dying hint.
    EXPECT_EQ(grass->getState(), cGMPlant::HIDE_FRUITS);
    EXPECT_TRUE(lesson.events.empty());
    growUntil(grass, cGMPlant::RIPE);
    EXPECT_TRUE(grass->eat(4));
    EXPECT_EQ(grass->getState(), cGMPlant::DEAD);
    EXPECT_TRUE(lesson.events.empty());
}

TEST_F(PlantTest, InATutorialLevelGrassIsNotDepleted)
{
    addCropFiles();
    lesson.tutorial = true;
    auto bed = makeBed();
    cGMPlant* grass = plant(*bed, ITEM_GRASS_SEED);
    growUntil(grass, cGMPlant::RIPE);
    EXPECT_TRUE(grass->eat(3));
    EXPECT_EQ(grass->getFruitsLeft(), 4);
}

TEST_F(PlantTest, TheGrassUpgradeFillsAFullPlantAtOnceAndAnEatenOneAtItsNextRipening)
{
    addCropFiles();
    cGMUpgradeManager upgrades;
    auto fullBed = makeBed();
    auto eatenBed = makeBed();
    cGMPlant* full = plant(*fullBed, ITEM_GRASS_SEED);
    cGMPlant* eaten = plant(*eatenBed, ITEM_GRASS_SEED);
    growUntil(full, cGMPlant::RIPE);
    ASSERT_EQ(eaten->getState(), cGMPlant::RIPE);
    eaten->eat(1);
    upgrades.buyUpgrade(UPGRADE_GRASS);
    EXPECT_TRUE(full->isUpgraded());
    EXPECT_EQ(full->getFruitsLeft(), 6);
    EXPECT_EQ(eaten->getFruitsLeft(), 3);
    EXPECT_TRUE(eaten->eat(3));
    growUntil(eaten, cGMPlant::RIPE);
    EXPECT_EQ(eaten->getFruitsLeft(), 6);
    // A fruit crop does not listen.
    auto tangerineBed = makeBed();
    cGMPlant* tangerine = plant(*tangerineBed);
    EXPECT_FALSE(tangerine->isUpgraded());
}

TEST_F(PlantTest, APlantRestoredFromItsRecordGoesOnWithTheSavedTimers)
{
    addCropFiles("water_cycles=\"1,1\"\nwater_seconds=\"6,6\"\n");
    const struct
    {
        float seconds;       // grown before saving
        bool harvest;        // harvested just before saving (fruits hiding)
        int32_t state;       // state after restoring
    } cases[] = {{1.0f, false, cGMPlant::GROW_STEMS},
                 {3.0f + 5.0f, false, cGMPlant::GROW_FRUITS},
                 {3.0f + 6.0f, false, cGMPlant::NEED_WATER},
                 {0.0f, true, cGMPlant::GROW_FRUITS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto bed = makeBed();
        cGMPlant* p = plant(*bed);
        if (c.harvest) {
            growUntil(p, cGMPlant::NEED_WATER);
            p->water();
            growUntil(p, cGMPlant::RIPE);
            p->takeItem();
            ASSERT_EQ(p->getState(), cGMPlant::HIDE_FRUITS);
        } else {
            for (float t = 0.0f; t < c.seconds; t += DT)
                frame(DT);
        }
        sSerializationRecord record;
        bed->save(record);
        EXPECT_EQ(record.data.size(), 20u + cGMPlant::RECORD_SIZE);

        auto copy = makeBed();
        record.data.position = 0;
        copy->load(record);
        cGMPlant* restored = copy->getPlant();
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->getState(), c.state);
        EXPECT_FLOAT_EQ(restored->getStemGrowTimeLeft(), p->getStemGrowTimeLeft());
        EXPECT_FLOAT_EQ(restored->getLifeCyclesLeft(), p->getLifeCyclesLeft());
        if (c.harvest) {
            // The hiding ended the cycle: the next one starts from a whole
            // fruiting time, not ripe again on the first frame.
            EXPECT_FLOAT_EQ(restored->getFruitGrowthTotal(), 8.0f);
            EXPECT_FLOAT_EQ(restored->getFruitGrowthRemaining(), 8.0f);
            frame(DT);
            EXPECT_EQ(restored->getState(), cGMPlant::GROW_FRUITS);
            EXPECT_FALSE(restored->hasItem());
            continue;
        }
        EXPECT_FLOAT_EQ(restored->getFruitGrowthRemaining(), p->getFruitGrowthRemaining());
        if (c.state == cGMPlant::GROW_FRUITS && !c.harvest) {
            // The remaining time is restored as the whole: 3 of 8 s left.
            EXPECT_FLOAT_EQ(restored->getFruitGrowthTotal(), 3.0f);
            EXPECT_FLOAT_EQ(restored->getWaterSecondsLeft(), 1.0f);
        }
        if (c.state == cGMPlant::NEED_WATER) {
            EXPECT_TRUE(restored->getWaterIcon()->isVisible());
        }
    }
}

TEST_F(PlantTest, EatenGrassComesBackEatenAndHostileRecordsChangeNothingTheyShouldNot)
{
    addCropFiles();
    auto bed = makeBed();
    cGMPlant* grass = plant(*bed, ITEM_GRASS_SEED);
    growUntil(grass, cGMPlant::RIPE);
    grass->eat(2);
    sSerializationRecord record;
    bed->save(record);
    auto copy = makeBed();
    record.data.position = 0;
    copy->load(record);
    ASSERT_NE(copy->getPlant(), nullptr);
    EXPECT_EQ(copy->getPlant()->getState(), cGMPlant::RIPE);
    EXPECT_EQ(copy->getPlant()->getFruitsLeft(), 2);
    EXPECT_FALSE(copy->getPlant()->getRipeFruits()[1]->isVisible());

    // Impossible states, numbers that are none, a count far too large, a
    // record cut short: the plant keeps the growth it started with.
    auto hostile = [&](int32_t state, float value, int32_t fruits, bool cut) {
        sSerializationRecord r;
        r.data.writeValue(Vector2(10, 10));
        r.data.writeValue(int32_t(ITEM_GRASS_SEED));
        r.data.writeValue(int32_t(2));
        r.data.writeValue(int32_t(ITEM_GRASS_SEED));
        r.data.writeValue(state);
        for (int i = 0; i < (cut ? 2 : 6); ++i)
            r.data.writeValue(value);
        if (!cut)
            r.data.writeValue(fruits);
        auto b = makeBed();
        b->load(r);
        return b;
    };
    const float nan = std::nanf("");
    for (int32_t state : {-1, 8, 99}) {
        auto b = hostile(state, 1.0f, 1, false);
        ASSERT_NE(b->getPlant(), nullptr);
        EXPECT_EQ(b->getPlant()->getState(), cGMPlant::GROW_STEMS);
        EXPECT_FLOAT_EQ(b->getPlant()->getStemGrowTimeLeft(), 2.0f);
    }
    auto cut = hostile(cGMPlant::RIPE, 1.0f, 1, true);
    EXPECT_EQ(cut->getPlant()->getState(), cGMPlant::GROW_STEMS);
    auto big = hostile(cGMPlant::RIPE, nan, 100000, false);
    EXPECT_EQ(big->getPlant()->getState(), cGMPlant::RIPE);
    EXPECT_EQ(big->getPlant()->getFruitsLeft(), 4);
    EXPECT_FLOAT_EQ(big->getPlant()->getLifeCyclesLeft(), 0.0f);
    // A seed kind that grows nothing makes no plant.
    sSerializationRecord odd;
    odd.data.writeValue(Vector2(10, 10));
    odd.data.writeValue(int32_t(1000));
    odd.data.writeValue(int32_t(2));
    odd.data.writeValue(int32_t(-7));
    auto none = makeBed();
    none->load(odd);
    EXPECT_EQ(none->getPlant(), nullptr);
    EXPECT_EQ(none->getLastCropSeedKind(), 0);
}

TEST_F(PlantTest, ACropFileBreakingTheLimitsIsRefusedNamingFileAndKey)
{
    const struct
    {
        std::string keys;
        std::string where;
    } cases[] = {
        {"stem_count=\"0\"\n", "[TANGERINE] stem_count"},
        {"pos_flowers=\"\"\n", "[TANGERINE] pos_flowers"},
        {"fruits_scale=\"1.0\"\n", "[TANGERINE] fruits_scale"},
        {"curves_stem_grow=\"\"\n", "[TANGERINE] curves_stem_grow"},
        {"curves_stem_die=\"\"\n", "[TANGERINE] curves_stem_die"},
        {"portion_quantity=\"0\"\n", "[TANGERINE] portion_quantity"},
        {"lp_tag=\"LP2\"\n[LP2]\nparticle_count=\"1,2\"\n", "[LP2] particle_curves"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        logs.log.lines.clear();
        addCropFiles(c.keys);
        auto bed = makeBed();
        EXPECT_FALSE(bed->createPlant(ITEM_TANGERINE_SEED));
        EXPECT_EQ(bed->getPlant(), nullptr);
        EXPECT_EQ(bed->getCropSeedKind(), 0);
        EXPECT_NE(logText().find("Plants/tangerine.ini " + c.where), std::string::npos) << logText();
    }
    // Grass may go without a withering curve.
    addCropFiles("", "curves_stem_die=\"\"\n");
    auto bed = makeBed();
    EXPECT_TRUE(bed->createPlant(ITEM_GRASS_SEED));
    // Common.ini without animal points.
    putIni(u"Config/Game/Objects/Plants/common.ini", "[COMMON]\n");
    auto other = makeBed();
    EXPECT_FALSE(other->createPlant(ITEM_TANGERINE_SEED));
    EXPECT_NE(logText().find("common.ini [COMMON] animal_points"), std::string::npos);
}
