// Directional animation sets: which side a facing falls into, how the sides
// of two-, four- and eight-way entries are loaded and mirrored, what reaches
// the picture on selection, burst timing on a stepped clock, and entries that
// were never loaded.

#include "core/Math.h"
#include "support/UIFixtures.h"
#include "ui/Picture.h"
#include "world/AnimationSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using Anim = cAnimationSet::sAnim;

namespace
{
// A facing at an angle in degrees: 0 is right, 90 is down (y grows downwards).
Vector2 facing(float degrees)
{
    const double rad = degrees * 3.14159265358979 / 180.0;
    return Vector2(static_cast<float>(std::cos(rad)), static_cast<float>(std::sin(rad)));
}

const char16_t* const WORKER_INI =
    u"[STAND]\r\n"
    u"picture = Game/w_stand.png\r\n"
    u"anim_frame_size = 64,64\r\n"
    u"[RUN]\r\n"
    u"picture = Game/w_run_#.png\r\n"
    u"anim_frame_size = 64,64\r\n"
    u"anim_frame_count = 4\r\n"
    u"anim_length = 0.5\r\n"
    u"offset = 3,-40\r\n"
    u"item_offset = 10,-30\r\n"
    u"offset_u = 0,-44\r\n"
    u"item_offset_dr = 12,-28\r\n"
    u"item_offset_l = -20,-31\r\n"
    u"anim_frame_size_d = 60,70\r\n"
    u"[WALK2]\r\n"
    u"picture = Game/goat.png\r\n"
    u"anim_frame_size = 32,32\r\n"
    u"anim_frame_count = 8\r\n"
    u"anim_length = 1\r\n"
    u"offset = 5,0\r\n"
    u"offset_l = -9,1\r\n"
    u"[DIAG]\r\n"
    u"picture = Game/bird_#.png\r\n"
    u"mirror_y = 1\r\n"
    u"anim_frame_size = 16,16\r\n"
    u"offset = 2,2\r\n"
    u"anim_frame_size_dr = 20,20\r\n"
    u"[BURST]\r\n"
    u"picture = Game/hen.png\r\n"
    u"anim_frame_size = 16,16\r\n"
    u"anim_frame_count = 4\r\n"
    u"anim_length = 0.5\r\n"
    u"count_cycles = 2,2\r\n"
    u"anim_delay = 1,1\r\n"
    u"[ONE_SHOT]\r\n"
    u"picture = Game/hen.png\r\n"
    u"anim_frame_size = 16,16\r\n"
    u"anim_frame_count = 4\r\n"
    u"anim_length = 0.5\r\n"
    u"count_cycles = 0,1\r\n"
    u"anim_delay = 0.5,0.5\r\n"
    u"[BROKEN]\r\n"
    u"picture = Game/hen.png\r\n"
    u"count_cycles = many\r\n"
    u"anim_delay = soon\r\n"
    u"offset = 7\r\n";

class AnimationSetTest : public Fixtures::UIStage
{
protected:
    void SetUp() override
    {
        Fixtures::UIStage::SetUp();
        ini = addIni(u"Config/Game/worker.ini", WORKER_INI);
        Math::srand(7);
    }

    int warnings() const
    {
        int n = 0;
        for (const auto& line : logs.log.lines)
            n += line.first == LOG_WARNING && line.second.find("cAnimationSet::setAnimationIndex") == 0;
        return n;
    }

    iUIni* ini = nullptr;
    UI::cPicture picture{nullptr};
    cAnimationSet set{&picture};
};
} // namespace

TEST(AnimationSetSides, SectorBorders)
{
    const float FAR = 0.923879f, NEAR = 0.382683f;
    const struct
    {
        int mode;
        float x, y;
        int side;
    } cases[] = {
        // Eight directions: strict tests put a border value in the sector below.
        {3, 0.0f, -1.0f, 0},   {3, 0.3f, -FAR, 1},    {3, 0.9f, -NEAR, 2},  {3, 1.0f, 0.0f, 2},
        {3, 0.9f, NEAR, 3},    {3, 0.3f, FAR, 4},     {3, 0.0f, 1.0f, 4},   {3, -0.3f, -FAR, 7},
        {3, -0.9f, -NEAR, 6},  {3, -1.0f, 0.0f, 6},   {3, -0.9f, NEAR, 5},  {3, -0.3f, FAR, 4},
        {3, -0.1f, -0.995f, 0}, {3, 0.0f, 0.0f, 2},
        // Two ways: x = 0 is right.
        {1, 0.0f, 0.0f, 0},    {1, -0.01f, 1.0f, 1},  {1, 0.0f, -1.0f, 0},
        // Four diagonals: y = 0 is down, x = 0 is right.
        {2, 0.0f, 0.0f, 1},    {2, 0.5f, -0.5f, 0},   {2, -0.5f, -0.5f, 3}, {2, -0.5f, 0.5f, 2},
        {2, 0.0f, -1.0f, 0},
        // One picture, and a mode the set does not know keeps the side.
        {0, -1.0f, -1.0f, 0},  {7, -1.0f, -1.0f, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cAnimationSet::sideFor(c.mode, Vector2(c.x, c.y), 5), c.side)
            << "mode " << c.mode << " (" << c.x << ", " << c.y << ")";
}

TEST(AnimationSetSides, EachOfTheEightSidesCoversFortyFiveDegrees)
{
    // Angles clockwise from right (screen y down): side centres at -90 (up),
    // -45, 0, 45, 90 (down), 135, 180, 225; borders 22.5 degrees either side.
    const int sideAtCentre[8] = {2, 3, 4, 5, 6, 7, 0, 1}; // for 0, 45, ..., 315 degrees
    for (int k = 0; k < 8; ++k) {
        const float centre = 45.0f * k;
        for (float d : {-22.0f, 0.0f, 22.0f})
            EXPECT_EQ(cAnimationSet::sideFor(3, facing(centre + d), 0), sideAtCentre[k]) << centre + d;
    }
}

TEST(AnimationSetSides, FrontViews)
{
    const struct
    {
        int mode;
        std::vector<int> front;
    } cases[] = {{0, {0, 1, 2, 3, 4, 5, 6, 7}}, {1, {0, 1, 2, 3, 4, 5, 6, 7}}, {2, {1, 2}}, {3, {2, 3, 4, 5, 6}}, {9, {}}};
    for (const auto& c : cases) {
        for (int side = 0; side < 8; ++side) {
            const bool front = std::find(c.front.begin(), c.front.end(), side) != c.front.end();
            EXPECT_EQ(cAnimationSet::isFrontSide(c.mode, side), front) << c.mode << "/" << side;
        }
    }
}

TEST_F(AnimationSetTest, EightWayEntryDrawsFiveSidesAndMirrorsTheLeftOnes)
{
    set.loadAnimation(ini, 2, cAnimationSet::MODE_EIGHT_WAY, u"RUN");
    ASSERT_EQ(set.getEntryCount(), 3u);
    const cAnimationSet::sEntry& run = set.entryAt(2);
    const struct
    {
        const char* picture;
        bool mirrored;
        float ox, oy, ix, iy, fw, fh;
    } sides[8] = {
        {"Game/w_run_u.png", false, 0, -44, 10, -30, 64, 64},   // own offset
        {"Game/w_run_ur.png", false, 3, -40, 10, -30, 64, 64},
        {"Game/w_run_r.png", false, 3, -40, 10, -30, 64, 64},
        {"Game/w_run_dr.png", false, 3, -40, 12, -28, 64, 64},  // own item offset
        {"Game/w_run_d.png", false, 3, -40, 10, -30, 60, 70},   // own frame size
        {"Game/w_run_dr.png", true, -3, -40, -12, -28, 64, 64}, // from down-right, item offset mirrored too
        {"Game/w_run_r.png", true, -3, -40, -20, -31, 64, 64},  // own left item offset
        {"Game/w_run_ur.png", true, -3, -40, -10, -30, 64, 64},
    };
    for (int s = 0; s < 8; ++s) {
        const Anim& a = run.sides[s];
        EXPECT_EQ(toUTF8(a.picture), sides[s].picture) << s;
        EXPECT_EQ(a.mirrorY, sides[s].mirrored) << s;
        EXPECT_FALSE(a.mirrorX) << s;
        EXPECT_EQ(a.offset, Vector2(sides[s].ox, sides[s].oy)) << s;
        EXPECT_EQ(a.itemOffset, Vector2(sides[s].ix, sides[s].iy)) << s;
        EXPECT_EQ(a.frameSize, Vector2(sides[s].fw, sides[s].fh)) << s;
        EXPECT_EQ(a.frames.size(), 4u) << s;
        EXPECT_FLOAT_EQ(a.length, 0.5f) << s;
    }
}

TEST_F(AnimationSetTest, FourWayEntryFillsTheHashWithTwoDrawings)
{
    // The drawings face left ("mirror_y"), so the left sides are the
    // unmirrored ones.
    set.loadAnimation(ini, 0, cAnimationSet::MODE_FOUR_WAY, u"DIAG");
    const cAnimationSet::sEntry& diag = set.entryAt(0);
    EXPECT_EQ(diag.mode, cAnimationSet::MODE_FOUR_WAY);
    const char* pictures[4] = {"Game/bird_ur.png", "Game/bird_dr.png", "Game/bird_dr.png", "Game/bird_ur.png"};
    const bool mirrored[4] = {true, true, false, false};
    const float offsetX[4] = {2, 2, -2, -2};
    const float frame[4] = {16, 20, 20, 16};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(toUTF8(diag.sides[s].picture), pictures[s]) << s;
        EXPECT_EQ(diag.sides[s].mirrorY, mirrored[s]) << s;
        EXPECT_EQ(diag.sides[s].offset.x, offsetX[s]) << s;
        EXPECT_EQ(diag.sides[s].frameSize.x, frame[s]) << s;
    }
}

TEST_F(AnimationSetTest, MissingOrBrokenKeysKeepTheirValues)
{
    set.loadAnimation(ini, 0, cAnimationSet::MODE_SINGLE, u"BROKEN");
    const Anim& a = set.entryAt(0).sides[0];
    EXPECT_EQ(a.countCycles[0], 0u);
    EXPECT_EQ(a.countCycles[1], 0u);
    EXPECT_EQ(a.animDelay, Vector2(0, 0));
    EXPECT_EQ(a.offset, Vector2(7, 0));  // the one number that parses
    EXPECT_EQ(a.itemOffset, Vector2(0, 0));
    EXPECT_FALSE(a.mirrorY);
    EXPECT_EQ(toUTF8(a.picture), "Game/hen.png");
}

TEST_F(AnimationSetTest, TurningKeepsThePositionAndChangingTheEntryRestarts)
{
    set.loadAnimation(ini, 0, cAnimationSet::MODE_SINGLE, u"STAND");
    set.loadAnimation(ini, 1, cAnimationSet::MODE_TWO_WAY, u"WALK2");
    set.setBaseOffset(Vector2(100, 200));
    set.setAnimationIndex(1);
    set.setDirection(Vector2(4, 0));
    EXPECT_EQ(set.getDirection(), Vector2(1, 0));

    set.update(0.25f);
    EXPECT_EQ(toUTF8(picture.getTextureName(0)), "Game/goat.png");
    EXPECT_FALSE(picture.getTransformFlag(UI::cControl::TF_MIRROR_Y));
    EXPECT_EQ(picture.getPosition(), Vector2(105, 200));
    EXPECT_FLOAT_EQ(picture.getAnimPosition(0), 0.25f);

    // Turning left: the same walk, mirrored, at the same point of its cycle.
    set.setDirection(Vector2(-1, 0.2f));
    ASSERT_TRUE(set.needsSelection());
    set.update(0.25f);
    EXPECT_EQ(set.getSide(), 1);
    EXPECT_EQ(toUTF8(picture.getTextureName(0)), "Game/goat.png");
    EXPECT_TRUE(picture.getTransformFlag(UI::cControl::TF_MIRROR_Y));
    EXPECT_EQ(picture.getPosition(), Vector2(91, 201));  // "offset_l" plus the base offset
    EXPECT_FLOAT_EQ(picture.getAnimPosition(0), 0.5f);
    ASSERT_NE(set.getCurrentAnim(), nullptr);
    EXPECT_TRUE(set.getCurrentAnim()->mirrorY);

    // A tiny change of facing is not a turn.
    set.setDirection(Vector2(-1, 0.2f + 0.000001f));
    EXPECT_FALSE(set.needsSelection());

    // Back to standing: from the first frame, and the mirroring goes with it.
    set.setAnimationIndex(0);
    set.update(0.0f);
    EXPECT_EQ(toUTF8(picture.getTextureName(0)), "Game/w_stand.png");
    EXPECT_FALSE(picture.getTransformFlag(UI::cControl::TF_MIRROR_Y));
    EXPECT_FLOAT_EQ(picture.getAnimPosition(0), 0.0f);
    EXPECT_TRUE(set.isFrontView());
}

TEST_F(AnimationSetTest, LockedOffsetLeavesThePictureWhereTheOwnerPutIt)
{
    set.setOffsetLocked(true);
    set.loadAnimation(ini, 0, cAnimationSet::MODE_TWO_WAY, u"WALK2");
    picture.setPosition(Vector2(50, 60));
    set.setBaseOffset(Vector2(1, 1));
    EXPECT_EQ(set.getBaseOffset(), Vector2(0, 0));
    set.update(0.1f);
    EXPECT_EQ(picture.getPosition(), Vector2(50, 60));
}

TEST_F(AnimationSetTest, BurstHoldsThenPlaysItsCyclesThenHoldsAgain)
{
    set.loadAnimation(ini, 0, cAnimationSet::MODE_SINGLE, u"STAND");
    set.loadAnimation(ini, 1, cAnimationSet::MODE_SINGLE, u"BURST");
    set.update(0.125f);
    set.setAnimationIndex(1);

    // A clock of 1/8 s steps: the picture holds frame one for a second, plays
    // two cycles of 0.5 s, holds for a second, and so on.
    std::vector<float> positions;
    for (int step = 1; step <= 32; ++step) {
        set.update(0.125f);
        positions.push_back(picture.getAnimPosition(0));
    }
    const std::vector<float> expected = {
        0, 0, 0, 0, 0, 0, 0,          // 0.125 .. 0.875: the pause
        0.125f, 0.25f, 0.375f, 0,     // first cycle ends at 1.375
        0.125f, 0.25f, 0.375f, 0,     // second at 1.875: the burst is over
        0, 0, 0, 0, 0, 0, 0,          // pause again
        0.125f, 0.25f, 0.375f, 0, 0.125f, 0.25f, 0.375f, 0,
        0, 0,
    };
    ASSERT_EQ(positions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(positions[i], expected[i]) << "step " << i + 1;
}

TEST_F(AnimationSetTest, EntryWithoutCyclesNeverPauses)
{
    set.loadAnimation(ini, 0, cAnimationSet::MODE_EIGHT_WAY, u"RUN");
    // Every step rolls the picture on (it wraps the position when drawn).
    for (int step = 1; step <= 12; ++step) {
        set.update(0.125f);
        EXPECT_FLOAT_EQ(picture.getAnimPosition(0), 0.125f * step) << step;
    }
}

TEST_F(AnimationSetTest, BurstThatDrewNoCyclesPausesAfterOne)
{
    // "0,1" draws no cycle at a restart: the first cycle after the pause ends
    // the burst, it does not start a run without end.
    set.loadAnimation(ini, 0, cAnimationSet::MODE_SINGLE, u"ONE_SHOT");
    int cycleEnds = 0, held = 0;
    float last = 0;
    for (int step = 0; step < 80; ++step) {
        set.update(0.125f);
        const float now = picture.getAnimPosition(0);
        cycleEnds += now < last;
        held += now == last;
        last = now;
    }
    // Each cycle is followed by a pause of four steps (three of them held).
    EXPECT_GT(cycleEnds, 5);
    EXPECT_GE(held, 2 * cycleEnds);
}

TEST_F(AnimationSetTest, BurstCyclesStayInTheirRange)
{
    Anim& a = set.entryAt(0).sides[0];
    a.length = 0.5f;
    a.countCycles[0] = 3;
    a.countCycles[1] = 1;  // written the wrong way round
    set.update(0);
    std::set<uint32_t> seen;
    for (int seed = 1; seed < 200; ++seed) {
        Math::srand(seed);
        a.cyclesLeft = 1;
        picture.setAnimPosition(0.45f, 0);
        set.process(0.1f);  // ends the last cycle: a new burst is drawn
        EXPECT_GE(a.cyclesLeft, 1u);
        EXPECT_LE(a.cyclesLeft, 3u);
        seen.insert(a.cyclesLeft);
    }
    EXPECT_EQ(seen, (std::set<uint32_t>{1, 2, 3}));  // later bursts may draw the maximum
}

TEST_F(AnimationSetTest, EntryPastTheLoadedOnesIsIgnoredAndReportedOnce)
{
    set.loadAnimation(ini, 0, cAnimationSet::MODE_SINGLE, u"STAND");
    set.loadAnimation(ini, 1, cAnimationSet::MODE_EIGHT_WAY, u"RUN");
    set.setAnimationIndex(1);
    set.update(0.1f);
    for (int frame = 0; frame < 5; ++frame) {
        set.setAnimationIndex(6);
        set.update(0.1f);
    }
    EXPECT_EQ(set.getAnimationIndex(), 1u);
    EXPECT_EQ(toUTF8(picture.getTextureName(0)), "Game/w_run_r.png");  // no facing yet: right
    EXPECT_EQ(warnings(), 1);
    set.setAnimationIndex(7);
    EXPECT_EQ(warnings(), 2);

    // Nothing loaded at all: nothing is shown and nothing breaks.
    UI::cPicture other(nullptr);
    cAnimationSet empty(&other);
    empty.update(0.1f);
    EXPECT_EQ(empty.getCurrentAnim(), nullptr);
    EXPECT_TRUE(empty.isFrontView());
}

TEST_F(AnimationSetTest, CurrentSideSurvivesEntriesAddedLater)
{
    set.loadAnimation(ini, 0, cAnimationSet::MODE_EIGHT_WAY, u"RUN");
    set.setDirection(Vector2(0, -1));
    set.update(0);
    for (uint32_t index = 1; index < 40; ++index)
        set.loadAnimation(ini, index, cAnimationSet::MODE_SINGLE, u"STAND");
    ASSERT_NE(set.getCurrentAnim(), nullptr);
    EXPECT_EQ(toUTF8(set.getCurrentAnim()->picture), "Game/w_run_u.png");
    EXPECT_FALSE(set.isFrontView());
}
