// The tutorial as the game ships it (the build's Data folder): every step
// has its section, timed steps have their time, every hint rule a delay
// that lets it fire, every hint a text in the string table and its buttons,
// and every picture the pointer files name exists.

#include "core/Convert.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialPointers.h"
#include "progression/TutorialSteps.h"
#include "progression/TutorialStage.h"
#include "shell/Spreadsheet.h"
#include "support/ShippedData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Tutorial;

class ShippedTutorialTest : public TutorialStage
{
protected:
    void SetUp() override
    {
        TutorialStage::SetUp();
        ASSERT_TRUE(Fixtures::shippedDataBuilt("config/Game"));
        for (const char* path : {"config/Game/tutorial.ini", "config/Game/Interface/tutorial_arrow.ini",
                                 "config/Game/Interface/gi_panel_status.ini",
                                 "config/Game/Interface/gi_rating_progress.ini",
                                 "config/Game/Interface/tutorial_circle.ini",
                                 "config/Game/Interface/tutorial_hint.ini", "config/strings.xml"})
            ASSERT_EQ(Fixtures::loadShippedFile(files, *resources, path), "");
    }
    iUIni* file(const char16_t* path) { return resources->getUIni(path); }
};

TEST_F(ShippedTutorialTest, EveryStepIsConfiguredAndEveryRuleCanFire)
{
    progress->setLevel(1);
    manager = std::make_unique<cGMTutorialManager>(nullptr);
    EXPECT_TRUE(manager->isActive());
    for (const auto& [level, text] : logs.log.lines)
        EXPECT_NE(level, LOG_WARNING) << text;

    iUIni* ini = file(cGMTutorialManager::CONFIG_FILE);
    for (int32_t step = 0; step < STEP_NONE; ++step) {
        if (step == STEP_CONTEXT_BEGIN || step == STEP_CONTEXT_END)
            continue;
        const WString name = TutorialSteps::names().getName(eTutorialStep(step));
        SCOPED_TRACE(toUTF8(name));
        EXPECT_TRUE(ini->hasSection(name));
        if (TutorialSteps::get(step).clock != TutorialSteps::CLOCK_NONE) {
            EXPECT_GT(manager->getStepTime(step), 0.0f);
        }
    }
    EXPECT_NE(manager->getBagCell(), manager->getBowlCell());
}

TEST_F(ShippedTutorialTest, HintsHaveTheirTextsAndPointersTheirPictures)
{
    const cSpreadsheet stringTable(u"config/strings.xml");
    std::set<WString> keys;
    for (const auto& row : stringTable.getSheet(u"strings"))
        if (!row.empty())
            keys.insert(row[0]);

    iUIni* hints = file(cGMTutorialHint::CONFIG_FILE);
    for (const char16_t* button : {u"BUTTON_CLOSE", u"BUTTON_BUY"})
        EXPECT_EQ(keys.count(hints->get(button, u"text")), 1u) << toUTF8(WString(button));
    int lessonHints = 0;
    for (int32_t step = 0; step < STEP_NONE; ++step) {
        const WString name = TutorialSteps::names().getName(eTutorialStep(step));
        if (!hints->hasSection(name))
            continue;
        SCOPED_TRACE(toUTF8(name));
        lessonHints += TutorialSteps::isLesson(step);
        EXPECT_EQ(keys.count(hints->get(name, u"text")), 1u);
        if (hints->get(name, u"show_buy") == u"1") {
            EXPECT_FALSE(hints->get(name, u"shop_tab").empty());
        }
    }
    // Every lesson tells the player what to do.
    EXPECT_EQ(lessonHints, STEP_L4_HARVEST_ALL + 1);

    for (const char16_t* path : {cGMTutorialArrow::CONFIG_FILE, cGMTutorialCircle::CONFIG_FILE,
                                 cGMTutorialHint::CONFIG_FILE, cGMTutorialManager::CONFIG_FILE}) {
        iUIni* ini = file(path);
        std::list<WString> sections;
        ini->getSections(sections);
        for (const WString& section : sections)
            for (const char16_t* key : {u"picture", u"picture_close"}) {
                const WString picture = ini->get(section, key);
                if (!picture.empty()) {
                    EXPECT_TRUE(std::filesystem::is_regular_file(Fixtures::SHIPPED_DATA / toUTF8(picture).c_str()))
                        << toUTF8(picture) << " in " << toUTF8(WString(path));
                }
            }
    }
}
// A hint holds the day while it shows. One without a time of its own waits
// for the player to do what it names, so it must point at that: an arrow on
// the step's object, or on the screen (over the button it names) when the
// step has none. A Got it button would not end it: closing ends only a
// timed step.
TEST_F(ShippedTutorialTest, EveryHintThatHoldsTheDayPointsAtWhatEndsIt)
{
    iUIni* arrows = file(cGMTutorialArrow::CONFIG_FILE);
    iUIni* hints = file(cGMTutorialHint::CONFIG_FILE);
    for (int32_t step = STEP_CONTEXT_BEGIN + 1; step < STEP_CONTEXT_END; ++step) {
        const TutorialSteps::sStep& row = TutorialSteps::get(step);
        if (row.clock != TutorialSteps::CLOCK_NONE)
            continue;
        const WString name = TutorialSteps::names().getName(eTutorialStep(step));
        SCOPED_TRACE(toUTF8(name));
        ASSERT_TRUE(hints->hasSection(name));
        ASSERT_TRUE(arrows->hasSection(name)) << "nothing points at what ends the hint";
        EXPECT_EQ(arrows->get(name, u"type") == u"object", row.pointer != TARGET_NONE)
            << "the arrow stands on the step's object exactly when the step has one";
        EXPECT_NE(hints->get(name, u"show_close"), u"1") << "its Got it button would not end it";
    }
}

// A lesson step that waits for the player to use particular objects of the
// field, with no timer of its own, points at one of them with an arrow on
// the object: a new player is not left to guess which of the farm's things
// the hint means (the jam waiting on the machine's tray, above all).
TEST_F(ShippedTutorialTest, ALessonThatWaitsAtObjectsPointsAtOne)
{
    iUIni* arrows = file(cGMTutorialArrow::CONFIG_FILE);
    for (int32_t step = STEP_L1_WELCOME; step <= STEP_L4_HARVEST_ALL; ++step) {
        const TutorialSteps::sStep& row = TutorialSteps::get(step);
        if (row.clock != TutorialSteps::CLOCK_NONE || row.allowed == TutorialSteps::ALLOW_NOTHING ||
            (row.allowed & TutorialSteps::ALLOW_ANYTHING) != 0)
            continue;
        const WString name = TutorialSteps::names().getName(eTutorialStep(step));
        SCOPED_TRACE(toUTF8(name));
        EXPECT_NE(row.pointer, TARGET_NONE) << "the step points at nothing";
        ASSERT_TRUE(arrows->hasSection(name)) << "no arrow";
        EXPECT_EQ(arrows->get(name, u"type"), u"object") << "the arrow does not stand on the object";
    }
}

// Every arrow a step puts on an object of the field points at one the step
// lets the player use: one the tutorial's own lock lets the player click in
// that step; or, in a step that locks every object and waits, the lesson's
// goat while the goat waits for its kick (the tutorial's goat lesson, which
// the kick ends); or, in a step that locks every object and ends on its own
// timer, one that a following step of the lesson, up to the next timed one,
// lets the player use (the hint shows what comes). Each target of the
// tutorial stands for an object of its own here; no step's extra arrow is on
// its own target.
TEST_F(ShippedTutorialTest, EveryArrowPointsAtAnObjectItsStepLetsThePlayerUse)
{
    progress->setLevel(1);
    manager = std::make_unique<cGMTutorialManager>(nullptr);
    manager->setHost(&field);
    ASSERT_TRUE(manager->isActive());
    for (int32_t target = 0; target < TARGET_EVENT; ++target) {
        iGMTerrainObject* object = nullptr;
        if (target <= TARGET_BED_D) {
            object = bed();
        } else {
            owned.push_back(std::make_unique<World::TestObject>(OBJECT_KIND_NONE));
            object = owned.back().get();
        }
        manager->setTarget(eTutorialTarget(target), object);
    }
    const auto allows = [&](int32_t step, iGMTerrainObject* object) {
        manager->currentStep = step;
        return manager->isObjectAllowed(object);
    };

    int arrows = 0;
    for (int32_t step = 0; step < STEP_NONE; ++step) {
        const TutorialSteps::sStep& row = TutorialSteps::get(step);
        std::vector<eTutorialTarget> targets;
        if (row.pointer >= 0 && row.pointer < TARGET_EVENT)
            targets.push_back(row.pointer);
        for (int32_t bed = TARGET_BED_A; bed <= TARGET_BED_D; ++bed)
            if (row.extraArrows & (1u << bed))
                targets.push_back(eTutorialTarget(bed));
        const WString name = TutorialSteps::names().getName(eTutorialStep(step));
        // The extra beds get the step's arrows again: one that is the
        // step's own target only doubles its arrow, and the other bed the
        // hint names gets none.
        EXPECT_EQ(std::set<eTutorialTarget>(targets.begin(), targets.end()).size(), targets.size())
            << toUTF8(name) << ": an extra arrow's bed is the step's own target";
        for (eTutorialTarget target : targets) {
            SCOPED_TRACE(toUTF8(name) + ", target " + std::to_string(target));
            ++arrows;
            iGMTerrainObject* object = manager->getTarget(target);
            if (allows(step, object))
                continue;
            if (row.allowed != TutorialSteps::ALLOW_NOTHING) {
                ADD_FAILURE() << "the arrow is on an object the step does not let the player use";
                continue;
            }
            if (row.clock == TutorialSteps::CLOCK_NONE) {
                manager->currentStep = step;
                EXPECT_TRUE(manager->isAnimalLesson() && target == TARGET_GOAT)
                    << "the step waits for something else than what its arrow is on";
                continue;
            }
            bool usedNext = false;
            for (int32_t next = step + 1; next < STEP_NONE && TutorialSteps::get(next).clock == TutorialSteps::CLOCK_NONE;
                 ++next) {
                usedNext = usedNext || allows(next, object);
                if (TutorialSteps::endsChain(next))
                    break;
            }
            EXPECT_TRUE(usedNext) << "no step that follows lets the player use what the arrow is on";
        }
    }
    EXPECT_GT(arrows, 20);
}

// A step that waits for a click on a button of the skill bar has an arrow
// under that button, pointing up at it. (The arrows at the status bar's
// buttons above the skill bar point past it: the running level checks
// where they stand.)
TEST_F(ShippedTutorialTest, AStepEndedByASkillButtonPointsUpAtIt)
{
    iUIni* arrows = file(cGMTutorialArrow::CONFIG_FILE);
    Vector2 frame;
    Utils::fromWString(frame, arrows->get(u"PICTURE", u"anim_frame_size"));
    ASSERT_GT(frame.y, 0.0f);
    const char16_t* ratingBar = u"config/Game/Interface/gi_rating_progress.ini";
    const struct
    {
        const char16_t* step;
        const char16_t* panel;
        const char16_t* button;
    } cases[] = {{u"C_ACTIVATE_SPEEDUP", ratingBar, u"BUTTON_1"}, {u"C_HELPER", ratingBar, u"BUTTON_2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(toUTF8(WString(c.step)));
        iUIni* bar = file(c.panel);
        Vector2 barPosition;
        Utils::fromWString(barPosition, bar->get(u"COMMON", u"position"));
        ASSERT_TRUE(arrows->hasSection(c.step));
        EXPECT_NE(arrows->get(c.step, u"type"), u"object");
        EXPECT_EQ(arrows->get(c.step, u"angle"), u"180") << "the arrow points up";
        Vector2 arrow, offset, size;
        Utils::fromWString(arrow, arrows->get(c.step, u"position"));
        Utils::fromWString(offset, bar->get(c.button, u"position"));
        Utils::fromWString(size, bar->get(c.button, u"size"));
        // The bar is centred on a 1024-wide screen; its buttons are placed
        // by their middles.
        const Vector2 middle(512.0f + barPosition.x + offset.x, barPosition.y + offset.y);
        const float tip = arrow.y - frame.y * 0.5f;
        EXPECT_NEAR(arrow.x, middle.x, size.x * 0.25f);
        EXPECT_GE(tip, middle.y + size.y * 0.5f - 6.0f) << "the arrow covers its button";
        EXPECT_LE(tip, middle.y + size.y * 0.5f + 12.0f) << "the arrow stands too far below its button";
    }
}
} // namespace
