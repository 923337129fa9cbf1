#include "frontend/MapScreen.h"

#include "frontend/FrontStage.h"
#include "support/Workbook.h"
#include "progression/LevelTaskManager.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The level map over level tables of a chosen length.
class MapScreenTest : public Fixtures::FrontStage
{
protected:
    void SetUp() override
    {
        FrontStage::SetUp();
        addPlayer(u"Ann");
    }
    void TearDown() override
    {
        map.reset();
        tasks.reset();
        FrontStage::TearDown();
    }

    // The campaign's level table with that many levels, free play's with
    // freePlayLevels (as many without).
    void tables(int levels, int freePlayLevels = 0)
    {
        const std::pair<const char16_t*, int> books[] = {
            {cGMLevelTaskManager::TASKS_FILE, levels},
            {cGMLevelTaskManager::FREEPLAY_TASKS_FILE, freePlayLevels > 0 ? freePlayLevels : levels}};
        for (const auto& [path, count] : books) {
            files.put(path, Fixtures::campaignOf(count));
            resources->load(path, 0);
        }
        tasks = std::make_unique<cGMLevelTaskManager>();
    }
    // The map with levelsPerPage a page on a straight road from (0, 0) to
    // ((levelsPerPage - 1) x 50, 0): a full page's levels stand 50 apart.
    void build(int levelsPerPage)
    {
        const std::u16string positions =
            u"[ROAD]\npoints = \"0, 0; " + toU16((levelsPerPage - 1) * 50) + u", 0\"\n";
        ini(cMapScreen::CONFIG,
            u"[COMMON]\nalign_hor = \"CENTER\"\nalign_ver = \"CENTER\"\ntasks_on_page = \"" + toU16(levelsPerPage) +
                u"\"\n" + button(u"BUTTON_MENU", u"-300, 300") + button(u"BUTTON_PLAY", u"300, 300") +
                button(u"BUTTON_NEXT", u"400, 0") + button(u"BUTTON_PREV", u"-400, 0") +
                u"[TEXT_PAGE]\nstring = \"PAGE {1}\"\n[PAGE_PICTURE]\npicture_1 = \"map/one.png\"\n"
                u"picture_2 = \"map/two.png\"\npicture_3 = \"map/three.png\"\n"
                u"[SLIDER]\nspeed = \"100\"\nposition = \"0, -30\"\n" +
                positions + u"[LEVEL_BUTTON]\nsize = \"40, 40\"\n[LEVEL_BUTTON_TEXT_LEVEL]\n[LEVEL_BUTTON_TEXT_LEVEL_NA]\n"
                u"[LEVEL_BUTTON_PIC_EXPERT]\n[LEVEL_BUTTON_PIC_PASSED]\n[LEVEL_BUTTON_PIC_UNPASSED]\n");
        map = std::make_unique<cMapScreen>(nullptr);
    }
    void open()
    {
        map->appear(true);
        step(0.0f);
    }
    static std::u16string toU16(int n)
    {
        std::u16string s;
        for (char c : std::to_string(n))
            s += char16_t(c);
        return s;
    }
    cLevelButton* level(int n) const { return map->getLevelButtons()[size_t(n - 1)]; }
    // The levels whose buttons show, in order.
    std::vector<int> shownLevels() const
    {
        std::vector<int> shown;
        for (cLevelButton* b : map->getLevelButtons())
            if (b->isVisible())
                shown.push_back(int(b->getLevel()));
        return shown;
    }
    static std::vector<int> range(int from, int to)
    {
        std::vector<int> r;
        for (int n = from; n <= to; ++n)
            r.push_back(n);
        return r;
    }
    // "passed", "unpassed", "na" or "hidden", and whether it can be chosen.
    static std::string look(cLevelButton* b)
    {
        if (!b->isVisible())
            return "hidden";
        std::string s = b->getPassedPicture()->isVisible() ? "passed" : b->getUnpassedPicture()->isVisible() ? "unpassed" : "";
        if (b->getNotAvailableText()->isVisible())
            s += s.empty() ? "na" : "+na";
        if (b->getExpertPicture()->isVisible())
            s += "+expert";
        return s + (b->isEnabled() && b->isActive() ? "" : " (locked)");
    }

    std::unique_ptr<cGMLevelTaskManager> tasks;
    std::unique_ptr<cMapScreen> map;
};

TEST_F(MapScreenTest, PagesOfALongTable)
{
    tables(50);
    build(18);
    progress->setLevel(20);
    prefs->set(u"last_task_num", WString(u"20"));
    open();
    // The page of the last level played, with the slider on it.
    EXPECT_EQ(map->getFirstLevel(), 18);
    EXPECT_EQ(shownLevels(), range(19, 36));
    EXPECT_EQ(progress->getColumn(0).level, 20);
    EXPECT_TRUE(map->getSlider()->isVisible());
    EXPECT_EQ(map->getSliderTarget(), level(20)->getPosition() + Vector2(0.0f, -30.0f));
    EXPECT_EQ(map->getSlider()->getPosition(), map->getSliderTarget());
    EXPECT_EQ(map->getPageText()->getText(), WString(u"PAGE 2"));
    EXPECT_EQ(map->getPagePicture()->getTextureName(0), WString(u"map/two.png"));
    EXPECT_TRUE(map->getPrevButton()->isVisible());
    EXPECT_TRUE(map->getNextButton()->isVisible());
    // A full page walks the whole road: its second level 50 along, its
    // last at the end.
    EXPECT_EQ(level(20)->getPosition(), Vector2(50.0f, 0.0f));
    EXPECT_EQ(level(36)->getPosition(), Vector2(850.0f, 0.0f));

    click(map->getNextButton());
    EXPECT_EQ(shownLevels(), range(37, 50));
    // The short last page spreads its 14 levels over the same road.
    EXPECT_EQ(level(37)->getPosition(), Vector2(0.0f, 0.0f));
    EXPECT_NEAR(level(38)->getPosition().x, 850.0f / 13.0f, 0.01f);
    EXPECT_EQ(level(50)->getPosition(), Vector2(850.0f, 0.0f));
    EXPECT_FALSE(map->getNextButton()->isVisible()); // 36 + 18 is not below 50
    EXPECT_FALSE(map->getSlider()->isVisible());     // level 20 is not on this page
    EXPECT_EQ(map->getPageText()->getText(), WString(u"PAGE 3"));

    click(map->getPrevButton());
    click(map->getPrevButton());
    EXPECT_EQ(shownLevels(), range(1, 18));
    EXPECT_FALSE(map->getPrevButton()->isVisible());
}

// The map holds a button for each level of the table it shows; those left
// from the other mode's longer table are hidden and locked.
TEST_F(MapScreenTest, LevelsPastAShortTableAreHiddenAndLocked)
{
    tables(3, 30);
    progress->setMode(1);
    progress->setLevel(30);
    build(18);
    open();
    ASSERT_EQ(map->getLevelButtons().size(), 30u);
    map->disappear(false);
    step(0.0f);

    progress->setMode(0);
    progress->setLevel(3);
    // A last level played beyond the table is taken as its last level.
    prefs->set(u"last_task_num", WString(u"30"));
    open();
    EXPECT_EQ(shownLevels(), range(1, 3));
    EXPECT_EQ(progress->getColumn(0).level, 3);
    EXPECT_FALSE(map->getNextButton()->isVisible());
    EXPECT_FALSE(map->getPrevButton()->isVisible());
    for (int n = 4; n <= 30; ++n) {
        EXPECT_FALSE(level(n)->isEnabled()) << n;
        level(n)->refresh();
        EXPECT_FALSE(level(n)->isEnabled()) << n;
    }
    // Even turning the page does not reach them.
    map->onButtonClick(map->getNextButton());
    EXPECT_EQ(shownLevels(), range(1, 3));
}

// A table longer than the shipped campaign: the map lays its pages out
// from the table, so the 51st level has its button on the third page, and
// a player on that day stays on it.
TEST_F(MapScreenTest, ALongerTableShowsEveryLevelAndKeepsThePlayerOnTheLast)
{
    tables(51);
    build(18);
    progress->setLevel(51);
    prefs->set(u"last_task_num", WString(u"51"));
    open();
    ASSERT_EQ(map->getLevelButtons().size(), 51u);
    EXPECT_EQ(progress->getColumn(0).level, 51);
    EXPECT_EQ(progress->getColumn(0).bestLevel, 51);
    EXPECT_EQ(shownLevels(), range(37, 51));
    EXPECT_EQ(look(level(51)), "unpassed");
    EXPECT_EQ(map->getSliderTarget(), level(51)->getPosition() + Vector2(0.0f, -30.0f));
    EXPECT_EQ(level(51)->getPosition(), Vector2(850.0f, 0.0f));
    EXPECT_FALSE(map->getNextButton()->isVisible());

    // Every level on exactly one page.
    std::vector<int> seen = shownLevels();
    click(map->getPrevButton());
    click(map->getPrevButton());
    for (int page = 0; page < 2; ++page) {
        const std::vector<int> shown = shownLevels();
        seen.insert(seen.end(), shown.begin(), shown.end());
        click(map->getNextButton());
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, range(1, 51));
}

TEST_F(MapScreenTest, EachLevelShowsItsStateFromTheProgress)
{
    tables(8);
    build(18);
    progress->setLevel(4);
    open();
    prefs->set(u"TASK_START_2", WString());
    prefs->set(u"last_task_num", WString(u"7"));
    map->refreshPage();
    const struct
    {
        int level;
        const char* look;
    } rows[] = {
        {1, "passed"},      // below the best level, never started: passed
        {2, "unpassed"},    // started but not passed
        {3, "passed"},
        {4, "unpassed"},    // the best level reached counts as started
        {5, "na (locked)"}, // not yet available
        {6, "na (locked)"},
        {7, "na (locked)"}, // the level last played past the best is a damaged profile
        {8, "na (locked)"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(look(level(r.level)), r.look) << r.level;
        EXPECT_EQ(level(r.level)->getLevelText()->getText(), WString(toU16(r.level))) << r.level;
    }
    // Opening the map again does not take it as the best level reached.
    map->disappear(false);
    step(0.0f);
    open();
    EXPECT_EQ(progress->getColumn(0).level, 4);
    EXPECT_EQ(progress->getColumn(0).bestLevel, 4);
    EXPECT_EQ(look(level(7)), "na (locked)");

    // Free play has its own keys: level 2 was started in the campaign only.
    map.reset();
    progress->setMode(1);
    progress->setLevel(1);
    prefs->set(u"TASK_START_F_3", WString());
    build(18);
    open();
    EXPECT_EQ(look(level(2)), "na (locked)");
    EXPECT_EQ(look(level(3)), "unpassed");
}

TEST_F(MapScreenTest, ChoosingALevelMovesTheSliderAndKeepsTheBestLevel)
{
    tables(10);
    build(18);
    progress->setLevel(5);
    // Nothing a level can be, or a level past the best reached (one flipped
    // bit turns "10" into "90"): the best level reached is opened, and no
    // level past it unlocks.
    for (const char16_t* stored : {u"0", u"-3", u"abc", u"9", u"90"}) {
        SCOPED_TRACE(toUTF8(stored));
        prefs->set(u"last_task_num", WString(stored));
        map.reset();
        build(18);
        open();
        EXPECT_EQ(progress->getColumn(0).level, 5);
        EXPECT_EQ(progress->getColumn(0).bestLevel, 5);
        EXPECT_EQ(look(level(6)), "na (locked)");
    }
    click(level(2));
    EXPECT_EQ(progress->getColumn(0).level, 2);
    EXPECT_EQ(progress->getColumn(0).bestLevel, 5);
    EXPECT_EQ(map->getSliderTarget(), level(2)->getPosition() + Vector2(0.0f, -30.0f));

    // Moved away by hand, the slider goes back along x first, then y.
    map->getSlider()->setPosition(map->getSliderTarget() + Vector2(50.0f, 20.0f));
    step(0.2f);
    EXPECT_EQ(map->getSlider()->getPosition(), map->getSliderTarget() + Vector2(30.0f, 20.0f));
    step(0.4f);
    EXPECT_EQ(map->getSlider()->getPosition(), map->getSliderTarget() + Vector2(0.0f, 20.0f));
    step(0.3f);
    EXPECT_EQ(map->getSlider()->getPosition(), map->getSliderTarget());
}
} // namespace
