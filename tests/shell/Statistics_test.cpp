/*
 * Plays levels through the statistics writer against real files and compares the tab-separated
 * report text it leaves behind. The fixture writes small task and skill tables, loads them, builds
 * the player, the purse, the goals and the skills, and installs a host that hands the writer the
 * figures of the level being played. A test then constructs the writer with start(), opens a level
 * with play(), reports what happened in it and closes it with endLevel(), which appends the line.
 * Settings, existing files and the host are changed before start(). The last test checks the clock
 * text and file name helpers on their own.
 */
#include "progression/LevelTaskManager.h"
#include "progression/SkillManager.h"
#include "resources/ResourceManager.h"
#include "level/GeneralLoop.h"
#include "shell/FileNameSafe.h"
#include "shell/PersistStage.h"
#include "shell/Prefs.h"
#include "shell/Statistics.h"
#include "shell/UserData.h"
#include "support/StrictStatisticsHost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// rowCount includes the heading row of the Tasks sheet, so two levels need 3 and an empty table
// needs 1.
std::string tasksXml(const std::string& rows, int rowCount)
{
    return R"(<?xml version="1.0"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
 <Worksheet ss:Name="Tasks"><Table ss:ExpandedColumnCount="7" ss:ExpandedRowCount=")" +
           std::to_string(rowCount) + R"(">
  <Row><Cell><Data>Task</Data></Cell><Cell><Data>reward</Data></Cell><Cell><Data>reward_expert</Data></Cell>
   <Cell><Data>time</Data></Cell><Cell><Data>time_expert</Data></Cell><Cell><Data>tangerine</Data></Cell>
   <Cell><Data>milk</Data></Cell></Row>
)" + rows + R"(
 </Table></Worksheet>
 <Worksheet ss:Name="Unlock"><Table ss:ExpandedColumnCount="5" ss:ExpandedRowCount="1">
  <Row><Cell><Data>Task</Data></Cell><Cell><Data>Night</Data></Cell><Cell><Data>Thiefs</Data></Cell>
   <Cell><Data>Comics</Data></Cell><Cell><Data>Helpers</Data></Cell></Row>
 </Table></Worksheet>
</Workbook>
)";
}

// The cells follow the heading order in tasksXml; both expert columns are filled with 0, so the
// expected reports rest on the normal reward and time alone.
std::string row(int task, int reward, float time, int tangerines, int milk)
{
    auto cell = [](const std::string& v) { return "<Cell><Data>" + v + "</Data></Cell>"; };
    return "<Row>" + cell(std::to_string(task)) + cell(std::to_string(reward)) + cell("0") +
           cell(std::to_string(time)) + cell("0") + cell(std::to_string(tangerines)) + cell(std::to_string(milk)) +
           "</Row>";
}

class StatisticsTest : public Fixtures::PersistStage
{
protected:
    void SetUp() override
    {
        PersistStage::SetUp();
        strings.texts[u"window_title"] = u"Palm.stead";
        // The value "1" turns the writer on; OffWritesNothing replaces it with "yes", which leaves
        // it off.
        settings.set(u"Statistics", u"use", u"1");
        // Level 1: a 120 s day; level 2: a day of no length.
        Fixtures::writeText(temp / "prog/Data/Config/Game/Tasks/tasks.xml",
                            tasksXml(row(1, 100, 120, 3, 2) + row(2, 50, 0, 1, 0), 3));
        Fixtures::writeText(temp / "prog/Data/Config/Game/Tasks/tasks_freeplay.xml", tasksXml("", 1));
        Fixtures::writeBytes(temp / "prog/Data/Config/Game/skills.ini",
                             cUIni::encodeText(u"[COMMON]\r\nmax_points=\"100\"\r\n"));
        Fixtures::writeBytes(temp / "prog/Data/Config/texture.description",
                             cUIni::encodeText(u"[Default]\r\nAUTO\r\n"));
        // The configuration files are written before this point because the loads below read them,
        // and the managers are built only once those resources are loaded.
        startFiles();
        resources = std::make_unique<cResourceManager>();
        resources->load(cGMLevelTaskManager::TASKS_FILE, 0);
        resources->load(cGMLevelTaskManager::FREEPLAY_TASKS_FILE, 0);
        resources->load(cSkillManager::CONFIG_FILE, 0);

        prefs = std::make_unique<cPrefs>(false);
        // Holds characters that may not reach a folder name: "Bo:b/.." becomes "Bo_b___", one
        // underscore for each replaced character. A slash left in would split the name into two
        // folders.
        prefs->addUser(u"Bo:b/..");
        prefs->currentUser = 0;
        progress = std::make_unique<cUserData>();
        goals = std::make_unique<cGMLevelTaskManager>();
        skills = std::make_unique<cSkillManager>();
        // The figures of the level being played, as the level gives them.
        host.on.getLevelFigures = [this](iGMStatisticsHost::sLevelFigures& figures) {
            // The goal is read when the writer asks, not when the lambda is installed, so the time
            // left includes what play() has run off the clock.
            figures.level = goals->getCurrentGoal().level;
            figures.dayTime = goals->getCurrentGoal().time;
            figures.timeLeft = goals->getCurrentGoal().timeLeft;
            figures.reward = goals->getCurrentGoal().reward;
            figures.rating = skills->points;
            return true;
        };
        iGMStatisticsHost::install(&host);
    }
    void TearDown() override
    {
        // The host goes first because its lambda dereferences goals and skills, which are
        // destroyed just below. The objects then go in the reverse of the order they were built
        // in.
        iGMStatisticsHost::install(nullptr);
        statistics.reset();
        skills.reset();
        goals.reset();
        progress.reset();
        prefs.reset();
        resources.reset();
        PersistStage::TearDown();
    }

    // Kept out of SetUp so that a test can still change the setting, the folders or the host
    // before the writer exists.
    void start() { statistics = std::make_unique<cStatistics>(); }

    // Plays level n: the goal's clock runs for the seconds given.
    void play(int level, float seconds)
    {
        // The level is set first so that the goal updated next is that level's. Running the clock
        // before startLevel() does no harm to the line, whose times come from the goal through the
        // host.
        progress->setLevel(level);
        goals->getCurrentTask()->update(seconds);
        statistics->startLevel(level);
    }

    std::string report(const char* name) { return Fixtures::readText(documents("Palm_stead/Bo_b___/") + name); }

    std::unique_ptr<cResourceManager> resources;
    std::unique_ptr<cPrefs> prefs;
    std::unique_ptr<cUserData> progress;
    std::unique_ptr<cGMLevelTaskManager> goals;
    std::unique_ptr<cSkillManager> skills;
    std::unique_ptr<cStatistics> statistics;
    StrictStatisticsHost host;
};

TEST_F(StatisticsTest, OffWritesNothing)
{
    // Has to come before start(): the test expects the writer to be off as soon as it is
    // constructed.
    settings.set(u"Statistics", u"use", u"yes");
    start();
    EXPECT_FALSE(statistics->isOn());
    play(1, 30);
    statistics->addPurchase(u"BAG");
    statistics->endLevel(cStatistics::COMPLETE);
    EXPECT_FALSE(Platform::directoryExists(documents("Palm_stead")));
    EXPECT_EQ(statistics->getLevel(), 0);
}

// The first level of a new player makes both folders and report 001 with
// its header, then appends the line: every column followed by a tab.
TEST_F(StatisticsTest, FirstLevelStartsTheFirstReport)
{
    start();
    play(1, 30.5f);
    // The "$ Level" column shows the balance held at the end, here 340, and not what the level
    // earned.
    progress->restoreBalance(340);
    statistics->addPurchase(u"FACTORY_ICE");
    statistics->addPurchase(u"BAG_MELON");
    statistics->addPurchase(u"BAG_MELON");
    skills->addPoints(5);
    skills->addPoints(2);
    // Helpers are passed counting from 0 and printed counting from 1, so 0 and 2 come out as
    // "1,3,".
    statistics->addHelperUse(0);
    statistics->addHelperUse(2);
    statistics->addTrophy(TROPHY_HAMSTER);
    statistics->addTrophy(TROPHY_GOLD_BAG);
    statistics->addFailItem(ITEM_MILK, 2); // listed only after a failure
    statistics->endLevel(cStatistics::COMPLETE);
    statistics->endLevel(cStatistics::EXIT); // a later end of the same level writes nothing

    // With 30.5 of 120 seconds played, 89.5 remain. The clock text drops the fraction (0:30), the
    // whole seconds read 31 and 89 and still add up to 120, and 89.5 / 120 = 74.58 % is cut to
    // 74%. Purchases are grouped by name with a count and sorted by name, not listed in the order
    // they were bought.
    EXPECT_EQ(report("001.txt"),
              "Level\tTimer\tResult\tFail Items\tLevel Time\tPlayer Time\tLevel Time Seconds\tPlayer Time Seconds\t"
              "Time Remaining Seconds\tPercentage Remaining\tReward\t$ Level\tRating gained on level\tRating total\t"
              "Helpers used\tPurchased\tTrophies\t\n"
              "1\t0:00\tComplete\t\t2:00\t0:30\t120\t31\t89\t74%\t100\t340\t7\t7\t1,3,\tBAG_MELON-2;FACTORY_ICE-1;\t"
              "trophy_hamster,trophy_gold_bag,\t\n");
    EXPECT_EQ(toUTF8(statistics->getReportFile()), "$documents$/Palm_stead/Bo_b___/001");
    struct stat st{};
    ASSERT_EQ(stat(documents("Palm_stead/Bo_b___/001.txt").c_str(), &st), 0);
    // 0002 is the write permission for other users, which a new report must not carry.
    EXPECT_EQ(st.st_mode & 0002, 0u);
}

TEST_F(StatisticsTest, FailedLevelListsTheMissingItemsOnce)
{
    start();
    play(1, 120);
    // Nothing was delivered, so the goal reports its full demand of 3 tangerines and 2 milk. The 4
    // tangerines added next join the same entry, giving "tangerine - 7" instead of a second item.
    goals->getCurrentGoal().addMissingToStatistics();
    statistics->addFailItem(ITEM_TANGERINE, 4);
    statistics->endLevel(cStatistics::FAIL);
    // A day of no length shows 0 % left.
    play(2, 0);
    statistics->endLevel(cStatistics::EXIT);

    const std::string text = report("001.txt");
    const std::string lines = text.substr(text.find('\n') + 1);
    EXPECT_EQ(lines, "1\t0:00\tFail\tmilk - 2;tangerine - 7;\t2:00\t2:00\t120\t120\t0\t0%\t100\t200\t0\t0\t\t\t\t\n"
                     "2\t0:00\tExit\t\t0:00\t0:00\t0\t0\t0\t0%\t50\t200\t0\t0\t\t\t\t\n");
}

// Only names of three digits and ".txt" count; the largest one is current;
// a folder without one starts at 001.
// A report that is another name of another file (a hard link to another
// player's profile) gets the level's line in a file of its own: the other
// file never receives the text.
TEST_F(StatisticsTest, AReportLinkedToAnotherFileNeverWritesIntoIt)
{
    // A hard link shares its contents with the other name, so appending in place would change the
    // profile too. The writer has to leave a separate file under the report's name.
    start();
    play(1, 30.5f);
    statistics->endLevel(cStatistics::COMPLETE);
    const std::string first = report("001.txt");
    const std::string other = userFile("data.ksgd");
    Fixtures::writeText(other, "another player's profile");
    const std::string path = documents("Palm_stead/Bo_b___/001.txt");
    // The report is replaced by another name of the profile, holding the
    // report's text as before.
    ASSERT_TRUE(Platform::removeFile(path));
    // link() fails when the new name already exists, which is why the report is removed first.
    ASSERT_EQ(::link(other.c_str(), path.c_str()), 0);
    play(2, 10);
    statistics->endLevel(cStatistics::COMPLETE);
    EXPECT_EQ(Fixtures::readText(other), "another player's profile");
    const std::string now = report("001.txt");
    // The linked text is carried over and the new line follows it directly, as the profile text
    // ends without a line break; "2" is the level. rfind with position 0 tests only the start of
    // the string.
    EXPECT_EQ(now.rfind("another player's profile2\t", 0), 0u) << now;
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // A link count of 1 shows that the report no longer shares its file with the profile.
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_NE(first, now);
}

TEST_F(StatisticsTest, ReportsAreNumberedByTheLargestNumber)
{
    const std::string folder = documents("Palm_stead/Bo_b___/");
    // Of these only 002, 007 and 000 have the counted form; the others have letters, too many or
    // too few digits, or something before or after the pattern.
    for (const char* name : {"002.txt", "007.txt", "notes.txt", "1000.txt", "12.txt", "0x9.txt", "009.txt.bak",
                             ".010.txt", "000.txt"})
        Fixtures::writeText(folder + name, "old\n");
    // A folder with a fitting name and a larger number than 007 must not be taken for a report.
    Platform::createDirectories(folder + "011.txt");
    start();
    play(1, 0);
    statistics->endLevel(cStatistics::EXIT);
    // The line is appended without a second header, so the level number comes straight after the
    // old text.
    EXPECT_EQ(report("007.txt").substr(0, 5), "old\n1");
    EXPECT_EQ(report("002.txt"), "old\n");

    // Another player's folder holds only names that are no reports.
    prefs->addUser(u"Cy");
    // The same writer is kept: the folder has to follow the current player when the next level is
    // played, not the one at construction.
    prefs->currentUser = 1;
    Fixtures::writeText(documents("Palm_stead/Cy/readme.txt"), "");
    play(1, 0);
    statistics->endLevel(cStatistics::EXIT);
    EXPECT_EQ(Fixtures::readText(documents("Palm_stead/Cy/001.txt")).substr(0, 6), "Level\t");
}

// Without a level to ask, a line keeps the level it was started with and has
// no figures of a goal or of skills.
TEST_F(StatisticsTest, WithoutALevelTheLineHasNoGoalFigures)
{
    // Times, reward and the rating total come from the host and read 0 without it. The 200 comes
    // from the purse, and the 5 points gained are counted by the writer itself, so both still
    // appear.
    iGMStatisticsHost::install(nullptr);
    start();
    play(2, 30);
    skills->addPoints(5);
    statistics->endLevel(cStatistics::EXIT);
    const std::string text = report("001.txt");
    EXPECT_EQ(text.substr(text.find('\n') + 1), "2\t0:00\tExit\t\t0:00\t0:00\t0\t0\t0\t0%\t0\t200\t5\t0\t\t\t\t\n");
}

TEST_F(StatisticsTest, FoldersThatCannotBeMadeDropTheLine)
{
    // A file stands where the title folder should be.
    Fixtures::writeText(documents("Palm_stead"), "in the way");
    start();
    play(1, 10);
    statistics->endLevel(cStatistics::COMPLETE);
    EXPECT_EQ(Fixtures::readText(documents("Palm_stead")), "in the way");
    EXPECT_TRUE(wasLogged(LOG_WARNING, "cStatistics - no report can be written in $documents$/Palm_stead/Bo_b___/; "
                                       "the line of level 1 is dropped"));
    // The level is closed even though its line was lost, so the failed write leaves no level open.
    EXPECT_EQ(statistics->getLevel(), 0);
}

TEST_F(StatisticsTest, ClockTextAndSafeNames)
{
    // Fractions are cut towards zero, so 59.99 stays 0:59 and -5.5 becomes -0:05 with its sign
    // kept. Minutes run on past an hour: 3600 gives 60:00.
    const std::pair<float, const char*> clocks[] = {
        {185.7f, "3:05"}, {0, "0:00"}, {59.99f, "0:59"}, {3600, "60:00"}, {-5.5f, "-0:05"},
    };
    for (const auto& [seconds, text] : clocks)
        EXPECT_EQ(cStatistics::clockText(seconds), text) << seconds;

    EXPECT_EQ(toFileNameSafe(u"a+b=c[d]e:f;g\"h/i\\j*k?l<m>n|o.p,q"),
              WString(u"a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q"));
    EXPECT_EQ(toFileNameSafe(u""), WString(u"_"));
    // The length is passed because the text starts with a zero character, which would otherwise
    // end it at once. Control characters are replaced, while the accented letter below is kept.
    EXPECT_EQ(toFileNameSafe(WString(u"\0x\n", 3)), WString(u"_x_"));
    EXPECT_EQ(toFileNameSafe(u"..\u00e9"), WString(u"__\u00e9"));
}
} // namespace
