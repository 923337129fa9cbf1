// The skills: readiness by the level's "Helpers" column, points and cost,
// the helper skills' shared timer, the clock and its sounds, the tutorial
// levels' point rules, and the 24-byte save block, whole and hostile.

#include "progression/ProgressionStage.h"
#include "progression/SkillManager.h"
#include "progression/TrophyManager.h"
#include "shell/ByteStream.h"
#include "shell/ObjectTypes.h"
#include "support/FakeTray.h"
#include "support/StrictEffects.h"
#include "support/StrictFieldHost.h"
#include "support/StrictSkillHost.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace Progression;

const std::string SKILLS_INI = R"(
[NEED]
speed_up = 10
gardener = 20
herder = 20
repairer = 30
[DELAY]
speed_up = 5
gardener = 8
herder = 9
repairer = 10
[COMMON]
max_points = 100
[TUTORIAL_LIMITS]
level = 2
mult_points = 40
mult = 0.5
max_points = 50
)";

class RecordingSkillHost : public StrictSkillHost
{
public:
    void refreshSkillBar(float fill) override { fills.push_back(fill); }
    Vector2 getBarPoint(float fill) override { return Vector2(fill * 200, 7); }

    std::vector<float> fills;
};

// A field with or without a helper on it (a stand-in object: what the
// helper does with a skill its own tests and the helper's road show).
class HelperField : public StrictFieldHost
{
public:
    iGMTerrainObject* getObject(int32_t type, int32_t number) const override
    {
        EXPECT_EQ(type, OBJECT_TYPE_HELPER);
        return helper && type == OBJECT_TYPE_HELPER && number == 1 ? &stand : nullptr;
    }

    mutable Fixtures::FakeTray stand{nullptr, ITEM_NONE};
    bool helper = true;
};

// The skill effects started, as (for the helper, particle count).
class RecordingSkillEffects : public StrictEffects
{
public:
    void startSkillEffect(bool helper, unsigned count) override { started.emplace_back(helper, count); }

    std::vector<std::pair<bool, unsigned>> started;
};

class SkillManagerTest : public ProgressionStage
{
protected:
    void SetUp() override
    {
        ProgressionStage::SetUp();
        addIni(cSkillManager::CONFIG_FILE, SKILLS_INI);
        addIni(cSkillManager::EFFECT_FILE, "[COMMON]\nnum = 6\n");
        addIni(cGMTrophyManager::CONFIG_FILE, "[TROPHY_INVALUABLE_EXPERIENCE]\nvalue = 99\n");
        // Levels 1-4 offer 0, 1, 3 and 4 skills.
        const std::string book = workbook({{"Tasks",
                                            {tasksHeader({}),
                                             {"1", "1", "1", "100", "50"},
                                             {"2", "1", "1", "100", "50"},
                                             {"3", "1", "1", "100", "50"},
                                             {"4", "1", "1", "100", "50"}}},
                                           {"Unlock",
                                            {UNLOCK_HEADER,
                                             {"1", "0", "0", "0", "0"},
                                             {"2", "0", "0", "0", "1"},
                                             {"3", "0", "0", "0", "3"},
                                             {"4", "0", "0", "0", "4"}}}});
        makeGoals(book, book);
        progress->setLevel(4);
        skills = std::make_unique<cSkillManager>();
        skills->setHost(&host);
        iGMEffects::install(&effects);
        iGMFieldHost::install(&field);
    }
    void TearDown() override
    {
        iGMFieldHost::install(nullptr);
        iGMEffects::install(nullptr);
        skills.reset();
        ProgressionStage::TearDown();
    }

    RecordingSkillHost host;
    RecordingSkillEffects effects;
    HelperField field;
    std::unique_ptr<cSkillManager> skills;
};

TEST_F(SkillManagerTest, ReadsItsConfiguration)
{
    EXPECT_EQ(skills->need[HELPER_REPAIRER], 30);
    EXPECT_EQ(skills->delay[HELPER_HERDER], 9);
    EXPECT_EQ(skills->maxPoints, 100);
    EXPECT_EQ(skills->tutorialLevel, 2u);
    EXPECT_EQ(skills->tutorialMult, 0.5f);
}

// A skill is ready when the level offers its index, the points pay for it
// and it is not running; indices outside 0-3 never are.
TEST_F(SkillManagerTest, Readiness)
{
    skills->points = 100;
    struct sCase
    {
        int level;
        int skill;
        bool ready;
    };
    for (const sCase& c : std::vector<sCase>{{1, 0, false},
                                             {2, 0, true},
                                             {2, 1, false},
                                             {3, 2, true},
                                             {3, 3, false},
                                             {4, 3, true},
                                             {4, 4, false},
                                             {4, -1, false},
                                             {4, 1000000, false},
                                             {99, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", skill " << c.skill);
        progress->setLevel(c.level);
        EXPECT_EQ(skills->isReady(c.skill), c.ready);
    }
    progress->setLevel(4);
    skills->points = 29;
    EXPECT_FALSE(skills->isReady(HELPER_REPAIRER)) << "too few points";
    EXPECT_TRUE(skills->isReady(HELPER_GARDENER));

    // With no helper on the field the helper skills would take their points
    // and wake nobody; the farmer's speed skill stays.
    field.helper = false;
    EXPECT_TRUE(skills->isReady(HELPER_SPEED_UP));
    for (int skill : {HELPER_GARDENER, HELPER_HERDER})
        EXPECT_FALSE(skills->isReady(skill)) << "skill " << skill;
    skills->activate(HELPER_GARDENER);
    EXPECT_EQ(skills->points, 29) << "nothing paid";
    EXPECT_EQ(skills->activeHelperSkill, HELPER_NONE);
    field.helper = true;

    // Unchecked indices reach no array.
    for (int skill : {-1, 4, 77}) {
        skills->activate(skill);
        skills->activate(skill, true);
    }
    EXPECT_EQ(skills->points, 29);
    EXPECT_EQ(skills->activeHelperSkill, HELPER_NONE);
}

// Starting the gardener while the speed skill runs is allowed; the herder
// while the gardener runs is not (the helper's skills share one timer).
TEST_F(SkillManagerTest, ActivationPaysAndSharesTheHelperTimer)
{
    skills->points = 60;
    skills->activate(HELPER_SPEED_UP);
    EXPECT_EQ(skills->points, 50);
    EXPECT_EQ(skills->skillTime[HELPER_SPEED_UP], 5);
    EXPECT_EQ(skills->activeHelperSkill, HELPER_NONE);

    skills->activate(HELPER_GARDENER);
    EXPECT_EQ(skills->points, 30);
    EXPECT_EQ(skills->activeHelperSkill, HELPER_GARDENER);
    for (int helper : {1, 2, 3})
        EXPECT_EQ(skills->skillTime[helper], 8);
    EXPECT_FALSE(skills->isReady(HELPER_HERDER));
    skills->activate(HELPER_HERDER);
    EXPECT_EQ(skills->points, 30);
    EXPECT_EQ(skills->activeHelperSkill, HELPER_GARDENER);

    EXPECT_EQ(effects.started, (std::vector<std::pair<bool, unsigned>>{{false, 6}, {true, 6}}));
    EXPECT_EQ(host.fills, (std::vector<float>{0.5f, 0.3f}));
}

TEST_F(SkillManagerTest, SkillUseCountsForTheTrophies)
{
    cGMTrophyManager trophies(nullptr);
    skills->points = 100;
    skills->activate(HELPER_SPEED_UP);
    skills->activate(HELPER_REPAIRER);
    EXPECT_EQ(trophies.trophies[TROPHY_FASTER_THAN_THE_WIND].current, 1);
    EXPECT_EQ(trophies.trophies[TROPHY_INVALUABLE_EXPERIENCE].current, 1);
}

// The clock: the first update refreshes the bar, running skills count down
// to 0 and end with their sounds; the helper skill becomes none.
TEST_F(SkillManagerTest, TheClockEndsSkills)
{
    skills->update(0.1f);
    EXPECT_EQ(host.fills.size(), 1u) << "the first update refreshes even with nothing running";
    skills->update(0.1f);
    EXPECT_EQ(host.fills.size(), 1u);

    skills->points = 100;
    skills->activate(HELPER_SPEED_UP);
    skills->activate(HELPER_HERDER);
    host.fills.clear();
    skills->update(4.5f);
    EXPECT_FLOAT_EQ(skills->skillTime[HELPER_SPEED_UP], 0.5f);
    EXPECT_TRUE(sounds.empty());
    skills->update(1);
    EXPECT_EQ(skills->skillTime[HELPER_SPEED_UP], 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"C_SPEED_DOWN"});
    skills->update(100);
    for (float t : skills->skillTime)
        EXPECT_EQ(t, 0);
    EXPECT_EQ(skills->activeHelperSkill, HELPER_NONE);
    EXPECT_EQ(sounds, (std::vector<std::string>{"C_SPEED_DOWN", "C_HELPER_TIRED"})) << "one sound for the shared timer";
    EXPECT_EQ(host.fills.size(), 3u);
    skills->update(1);
    EXPECT_EQ(host.fills.size(), 3u);
}

// Points stay within the bar; on the tutorial levels, from mult_points on,
// gains are multiplied and points stop at the tutorial's cap.
TEST_F(SkillManagerTest, PointRules)
{
    skills->addPoints(150);
    EXPECT_EQ(skills->points, 100);
    EXPECT_EQ(skills->getBarTarget(30), Vector2(200, 7));
    skills->points = 20;
    EXPECT_EQ(skills->getBarTarget(30), Vector2(100, 7));
    EXPECT_EQ(skills->getBarStart(), Vector2(0, 7));

    progress->setLevel(2);
    skills->points = 30;
    skills->addPoints(10);
    EXPECT_EQ(skills->points, 40) << "below mult_points a gain counts once";
    skills->addPoints(10);
    EXPECT_EQ(skills->points, 45);
    skills->addPoints(100);
    EXPECT_EQ(skills->points, 50) << "the tutorial's cap, though the bar holds more";
    progress->setLevel(3);
    skills->addPoints(100);
    EXPECT_EQ(skills->points, 100);
}

TEST_F(SkillManagerTest, SaveBlockLayout)
{
    skills->points = 42.5f;
    skills->activeHelperSkill = HELPER_REPAIRER;
    skills->skillTime[0] = 1;
    skills->skillTime[3] = 7.25f;
    sByteStream out;
    skills->save(out);
    sByteStream expected;
    expected.writeValue(42.5f);
    expected.writeValue(int32_t(3));
    for (float t : {1.0f, 0.0f, 0.0f, 7.25f})
        expected.writeValue(t);
    ASSERT_EQ(out.size(), cSkillManager::SAVE_SIZE);
    EXPECT_EQ(out.bytes, expected.bytes);

    // Restoring the helper skill sets it running without payment,
    // counts or effect; the saved times are read over the restart's.
    progress->setLevel(1); // a level that offers no skill: restoring ignores it
    cGMTrophyManager trophies(nullptr);
    skills.reset();
    skills = std::make_unique<cSkillManager>();
    skills->setHost(&host);
    skills->load(out);
    EXPECT_EQ(skills->points, 42.5f);
    EXPECT_EQ(skills->activeHelperSkill, HELPER_REPAIRER);
    EXPECT_EQ(skills->skillTime[0], 1);
    EXPECT_EQ(skills->skillTime[1], 0) << "read over the shared timer the restart set";
    EXPECT_EQ(skills->skillTime[3], 7.25f);
    EXPECT_TRUE(effects.started.empty());
    EXPECT_TRUE(host.fills.empty());
    EXPECT_EQ(trophies.trophies[TROPHY_INVALUABLE_EXPERIENCE].current, 0);
}

TEST_F(SkillManagerTest, HostileSaveBlocks)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct sCase
    {
        const char* name;
        float points;
        int32_t helper;
        std::vector<float> times;
        float expectedPoints;
        int32_t expectedHelper;
        std::vector<float> expectedTimes;
    };
    const std::vector<sCase> cases = {
        {"a helper skill of no skill", 5, 7, {0, 0, 0, 0}, 5, HELPER_NONE, {0, 0, 0, 0}},
        {"a negative helper skill", 5, -2147483647 - 1, {1, 0, 0, 0}, 5, HELPER_NONE, {1, 0, 0, 0}},
        {"the speed skill as the helper skill", 5, 0, {0, 0, 0, 0}, 5, HELPER_NONE, {0, 0, 0, 0}},
        {"numbers that are no amounts", nan, 4, {-3, inf, nan, 2}, 0, HELPER_NONE, {0, 0, 0, 2}},
        {"points beyond the bar", 1e9f, 4, {0, 0, 0, 0}, 100, HELPER_NONE, {0, 0, 0, 0}},
        {"a block cut after the helper", 12, 2, {}, 12, HELPER_HERDER, {0, 9, 9, 9}},
        {"times past the longest delay", 5, 4, {1e30f, 0, 0, 11}, 5, HELPER_NONE, {10, 0, 0, 10}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sByteStream block;
        block.writeValue(c.points);
        block.writeValue(c.helper);
        for (float t : c.times)
            block.writeValue(t);
        skills.reset();
        skills = std::make_unique<cSkillManager>();
        skills->setHost(&host);
        skills->load(block);
        EXPECT_EQ(skills->points, c.expectedPoints);
        EXPECT_EQ(skills->activeHelperSkill, c.expectedHelper);
        EXPECT_EQ(std::vector<float>(skills->skillTime, skills->skillTime + 4), c.expectedTimes);
    }
}
} // namespace
