// The campaign played by the automatic player as a new player plays it, by
// clicks and keys alone: the lessons of the first levels, then level after
// level in one level loop, each won within its day. It prints per level the
// game time used against the day and the expert's time, so one run shows the
// campaign's balance.
//
// It plays the first WON_LEVELS levels; TK_CAMPAIGN_LEVELS=n plays up to
// level n instead (the sanitized suite plays one, "all" the whole
// campaign), TK_CAMPAIGN_FROM=n starts on level n, TK_CAMPAIGN_SEED=n plays
// under another draw of chance (see CampaignPlayer::seedChance),
// TK_CAMPAIGN_BARRED=1 bars the player from the helper and the upgrades
// (=storage from the storage, =factories from a second copy of a factory;
// names joined by commas bar several), TK_CAMPAIGN_RESULTS=<file> adds each
// day's result to the file, TK_CAMPAIGN_TRACE=1 prints every errand and
// click. A few later days are
// played each from its start.

#include "game/CampaignPlayer.h"
#include "progression/LevelTaskManager.h"
#include "support/Workbook.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The levels the automatic player plays from a new player's start in the
// normal suite; TK_CAMPAIGN_LEVELS=n plays up to n (the whole campaign with
// "all" or the last level's number).
constexpr int WON_LEVELS = 5;

class CampaignTest : public Fixtures::CampaignPlayer
{
protected:
    // TK_CAMPAIGN_FROM=n starts a new player on level n instead of 1, to
    // look into one level without playing the ones before it.
    int firstLevel() const
    {
        const char* from = std::getenv("TK_CAMPAIGN_FROM");
        return from != nullptr && *from != '\0' ? std::max(std::atoi(from), 1) : 1;
    }
    int levelsToPlay() const
    {
        const int all = game()->getLevelTaskManager()->getLevelCount();
        const char* wanted = std::getenv("TK_CAMPAIGN_LEVELS");
        if (wanted == nullptr || *wanted == '\0')
            return std::min(WON_LEVELS, all);
        if (std::string(wanted) == "all")
            return all;
        return std::clamp(std::atoi(wanted), 1, all);
    }
    // The campaign's last day: the last row of its level table, as the menu
    // (and its map) has read the table before any level loads.
    static int lastDay()
    {
        const cGMLevelTaskManager* tables = cGMLevelTaskManager::getInstance();
        return tables != nullptr ? tables->getCampaignLevelCount() : 0;
    }
    // A new player put on the first level (a later one starts from the
    // day's start as a whole run of the automatic player began it; 0: the
    // campaign's last day) plays level after level up to the last (0: as
    // levelsToPlay says), each won within its day.
    // With toWin false the days are to be lost: the first day lost ends
    // the run, and a day won fails it.
    void playDays(int first, int last, bool toWin = true)
    {
        startWithPlayer(false);
        m_bars |= barsByEnvironment();
        seedChance();
        if (first <= 0) {
            first = last = lastDay();
            ASSERT_GT(first, 0) << "the menu read no level table";
        }
        if (campaignSeed() != 0)
            std::printf("draw of chance: TK_CAMPAIGN_SEED=%u\n", campaignSeed());
        enterPlayedStart(first);
        if (last <= 0)
            last = std::max(first, levelsToPlay());
        // The slow player plays no further than the lesson days.
        if (m_slow)
            last = std::min(last, WON_LEVELS);
        for (int level = first; level <= last; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
            ASSERT_EQ(progress()->getColumn(0).level, level);
            if (level > first)
                recordStart(level);
            // A day at most, and the lessons' time on top (their clock stands).
            // A slow player's reading of every step on top.
            const int64_t reading = m_slow ? int64_t(3600 * 62.5f) : 0;
            const sLevelRun run = playLevel(int64_t(goal().time * 62.5f) * 3 + reading);
            std::printf("level %2d: %s, %6.1f s of the clock used of %6.1f s (expert %6.1f s), %6.1f s played\n",
                        run.level, run.won ? "won " : "lost", run.used, run.time, run.expert, run.played);
            if (run.thieves + run.monkeys > 0)
                std::printf("          %d thieves and %d monkeys came, %d thieves and %d monkeys chased off, %d thieves "
                            "met\n",
                            run.thieves, run.monkeys, run.thievesChased, run.monkeysChased, run.thievesMet);
            if (run.stallHosted)
                std::printf("          the night stall hosted animals\n");
            if (run.storageUses + run.secondCopies + run.repairerSent > 0)
                std::printf("          %d loads through the storage, %d goods made by a second factory, the helper "
                            "sent %d times as repairer (%d loads and repairs)\n",
                            run.storageUses, run.secondCopies, run.repairerSent, run.repairerLoads);
            std::fflush(stdout);
            writeResult(run);
            m_last = run;
            m_runs.push_back(run);
            if (level == last || level % 10 == 0)
                printBands();
            // A hand that rests before every click may lose a day whose clock
            // runs: what it looks for is on the screen, and the road ends.
            if (m_hesitant) {
                std::printf("          the hesitant hand rested %d times\n", m_hesitations);
                std::fflush(stdout);
                if (!run.won)
                    return;
            }
            if (!toWin) {
                EXPECT_FALSE(run.won) << "won in " << run.used << " s of " << run.time << " s";
                return;
            }
            ASSERT_TRUE(run.won) << describe();
            EXPECT_LE(run.used, run.time);
        }
    }
    // With TK_CAMPAIGN_RESULTS=<file> set, each day played adds a line to
    // the file: the day, the player's bars ("none" for the full player),
    // won or lost, the clock used and the day's time in seconds, tab
    // separated. campaigncurve --results reads it: a day the full player
    // won and a barred one lost cannot be won without what it was barred
    // from.
    void writeResult(const sLevelRun& run) const
    {
        const char* path = std::getenv("TK_CAMPAIGN_RESULTS");
        if (path == nullptr || *path == '\0')
            return;
        std::ofstream file(path, std::ios::binary | std::ios::app);
        file << run.level << '\t' << barsName() << '\t' << (run.won ? "won" : "lost") << '\t' << int(run.used) << '\t'
             << int(run.time) << '\n';
        EXPECT_TRUE(file.good()) << "cannot write " << path;
    }
    // Per band of ten levels the days won, the share of the day the player
    // used, on average, over the levels played of the band, and the thieves
    // and monkeys that came in all.
    void printBands() const
    {
        for (int band = 0; band * 10 < game()->getLevelTaskManager()->getLevelCount(); ++band) {
            int played = 0, won = 0, thieves = 0, monkeys = 0;
            float share = 0.0f;
            for (const sLevelRun& run : m_runs)
                if ((run.level - 1) / 10 == band) {
                    ++played;
                    won += run.won ? 1 : 0;
                    share += run.time > 0.0f ? run.used / run.time : 0.0f;
                    thieves += run.thieves;
                    monkeys += run.monkeys;
                }
            if (played > 0)
                std::printf("band %2d-%2d: %d of %d won, %3.0f%% of the day used on average, %d thieves and %d "
                            "monkeys came\n",
                            band * 10 + 1, band * 10 + 10, won, played, 100.0f * share / float(played), thieves,
                            monkeys);
        }
        std::fflush(stdout);
    }
    std::vector<sLevelRun> m_runs;
    // The last level played.
    sLevelRun m_last;
};

// The last-day roads play the level table's last row: with a table of
// another length the campaign's last day moves with it, and the day the
// roads enter is the one the game takes for the last.
TEST_F(CampaignTest, TheLastDayIsTheLevelTablesLastRow)
{
    constexpr int LEVELS = 12;
    writeData("config/Game/Tasks/tasks.xml", Fixtures::campaignOf(LEVELS));
    startWithPlayer(false);
    ASSERT_EQ(lastDay(), LEVELS);
    enterPlayedStart(lastDay());
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    EXPECT_EQ(goal().level, LEVELS);
    EXPECT_TRUE(game()->isLastLevel());
}

TEST_F(CampaignTest, ANewPlayerWinsEveryLevelInTimeByClicksAlone)
{
    playDays(firstLevel(), 0);
}

// The lesson days played by a slow new player: each lesson step and hint
// read for a minute before it is done, and a pause before each
// click the lesson asks for, while the farm goes on (the goat gets ready to
// milk before its kick lesson, the day's first skill hint waits). Every
// lesson must still lead on, and every day be won.
TEST_F(CampaignTest, ASlowNewPlayerWinsTheLessonDaysToo)
{
    m_slow = true;
    playDays(1, 0);
}

// The first ten days by a hesitant hand: each click decided, then a rest of
// 3 to 15 seconds while the player reads, then the click; each hint that
// asks him to choose answered after such a rest. The view must hold still
// under the resting hand, the click land on what it was aimed at, and the
// hint wait for the answer. Days 1-3, 4 and 5, then each later day, each
// from its day's start, so that each road stays short: the hand's rests
// cost a day whose clock runs, and a day it loses ends its road (about
// 0.2 s of the test per second of the day on a loaded machine).
class HesitantHandTest : public CampaignTest
{
protected:
    void playHesitantly(int first, int last)
    {
        // A run told which levels to play (the sanitized suite's, a look
        // into the campaign) plays only those.
        if (std::getenv("TK_CAMPAIGN_LEVELS") != nullptr || std::getenv("TK_CAMPAIGN_FROM") != nullptr)
            GTEST_SKIP() << "TK_CAMPAIGN_LEVELS or TK_CAMPAIGN_FROM chose the levels";
        m_hesitant = true;
        playDays(first, last);
        EXPECT_GT(m_hesitations, 0);
    }
};

TEST_F(HesitantHandTest, FindsWhatItAimedAtOnDaysOneToThree) { playHesitantly(1, 3); }
TEST_F(HesitantHandTest, FindsWhatItAimedAtOnDayFour) { playHesitantly(4, 4); }
TEST_F(HesitantHandTest, FindsWhatItAimedAtOnDayFive) { playHesitantly(5, 5); }
// Days 6-10 each from its own start: a day the resting hand loses would
// end a road of several days at its first.
TEST_F(HesitantHandTest, FindsWhatItAimedAtOnDaySix) { playHesitantly(6, 6); }
TEST_F(HesitantHandTest, FindsWhatItAimedAtOnDaySeven) { playHesitantly(7, 7); }
TEST_F(HesitantHandTest, FindsWhatItAimedAtOnDayEight) { playHesitantly(8, 8); }
TEST_F(HesitantHandTest, FindsWhatItAimedAtOnDayNine) { playHesitantly(9, 9); }
TEST_F(HesitantHandTest, FindsWhatItAimedAtOnDayTen) { playHesitantly(10, 10); }

// Later days that bring something the first five do not, each started from
// its stored start. A run told which levels to play (the sanitized suite's,
// a look into the campaign) plays only those.
class CampaignLaterDayTest : public CampaignTest
{
protected:
    void playDay(int level, bool toWin = true)
    {
        if (std::getenv("TK_CAMPAIGN_LEVELS") != nullptr || std::getenv("TK_CAMPAIGN_FROM") != nullptr)
            GTEST_SKIP() << "TK_CAMPAIGN_LEVELS or TK_CAMPAIGN_FROM chose the levels";
        playDays(level, level, toWin);
    }
    // The campaign's last day, wherever its level table ends.
    void playLastDay(bool toWin = true) { playDay(0, toWin); }
};

// The repair lesson's breakdown (a factory breaks once the watermelon hint
// was seen, on the tools' first level) and the first thieves.
TEST_F(CampaignLaterDayTest, TheRepairLessonsDay)
{
    playDay(9);
    if (!IsSkipped()) {
        ASSERT_NE(lesson(), nullptr);
        EXPECT_TRUE(lesson()->wasShown(EVENT_C_NEED_REPAIR_KIT)) << "no factory broke for the repair lesson";
    }
}
// The working animal's trough and its hint.
TEST_F(CampaignLaterDayTest, TheJuiceStationsDay) { playDay(12); }
// The coconut palms and their hint.
TEST_F(CampaignLaterDayTest, TheCoconutsDay) { playDay(14); }
// The shells on the beach.
TEST_F(CampaignLaterDayTest, TheShellsDay) { playDay(18); }
// The coconut ice cream, made of the flakes of another factory: the
// shop's second factory is put down in front of the first and hides its
// fire box, so the wood goes in by a click on the factory itself.
TEST_F(CampaignLaterDayTest, TheCoconutIceCreamDay) { playDay(26); }
// The last day: nights of the most thieves, met by the guard dog, the
// farmer and the player, who points at those it sees at the crops; room for
// monkeys after the three human thieves, and a monkey whenever the three
// stayed out together; its win opens free play. Whether the three stay out
// long enough hangs on how fast they are met, which any change to the day's
// play moves: a monkey coming at all is the last night's road on the level
// (ThiefNights), where nobody meets them.
TEST_F(CampaignLaterDayTest, TheLastDayBringsMonkeysAndOpensFreePlay)
{
    playLastDay();
    if (!IsSkipped()) {
        EXPECT_GT(m_last.thieves, 0) << "no thief came at night";
        EXPECT_GT(m_last.thievesChased + m_last.thievesMet, 0) << "no thief was met";
        EXPECT_TRUE(m_last.roomForMonkeys) << "the day lets no monkey out after the human thieves";
        if (m_last.allHumansLingered) {
            EXPECT_GT(m_last.monkeys, 0) << "the three human thieves stayed out together and no monkey came";
        }
        EXPECT_TRUE(game()->isLastLevel());
        // Opened once the win panel shows, after the trophies the day earned.
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PANEL, 1500));
        EXPECT_TRUE(prefs()->hasKey(u"freeplay_unlocked"));
    }
}
// The finale asks more than the farmer alone brings in in its day: the
// player barred from the helper and the upgrades loses the day that the
// full player wins above, from the same start.
TEST_F(CampaignLaterDayTest, TheLastDayIsLostWithoutTheHelperAndTheUpgrades)
{
    m_bars = BAR_HELPER;
    playLastDay(false);
}

// Eggs, fruit milks and coconut ice creams in ten and a half minutes: the
// full player, its factories upgraded, wins it in some seven minutes;
// barred from the helper and the upgrades, the player runs out of the day
// (it needed some eleven minutes when the day was eleven and two thirds).
TEST_F(CampaignLaterDayTest, ADayOfEggsFruitMilksAndIceCreamsIsLostWithoutTheHelperAndTheUpgrades)
{
    m_bars = BAR_HELPER;
    playDay(36, false);
}
// A late day of three factory goods and milk in fourteen minutes: the full
// player wins it in some eleven; barred from the helper and the upgrades,
// the player runs out of the day.
TEST_F(CampaignLaterDayTest, ALateDayOfFactoryGoodsIsLostWithoutTheHelperAndTheUpgrades)
{
    m_bars = BAR_HELPER;
    playDay(45, false);
}
// Pineapples, three yarns, three fruit and three coconut ice creams in
// fifteen minutes: the full player wins it in about seven tenths of the
// day, the barred one runs out of the day (it needed some seventeen
// minutes when the day was eighteen).
TEST_F(CampaignLaterDayTest, ADayOfYarnAndIceCreamsIsLostWithoutTheHelperAndTheUpgrades)
{
    m_bars = BAR_HELPER;
    playDay(44, false);
}
// The player barred from the guard dog or the night stall plays a late
// start without it, as a player would: the one the start holds is sold in
// the sell mode as the day opens, while the clock stands, and its price
// goes into the purse.
class BarredObjectTest : public CampaignLaterDayTest
{
protected:
    void sellsAsTheDayOpens(eBar bar, int32_t type, const std::string& shopName)
    {
        constexpr int DAY = 44;
        Fixtures::PlayedStarts::sStart played;
        std::string error;
        ASSERT_TRUE(Fixtures::PlayedStarts::load(DAY, played, error)) << error;
        ASSERT_NE(played.fact("objects").find(shopName + "="), std::string::npos)
            << "the start holds no " << shopName << " to sell";
        m_bars = bar;
        startWithPlayer(false);
        ASSERT_NO_FATAL_FAILURE(enterPlayedStart(DAY));
        EXPECT_EQ(objectOfType(type), nullptr);
        EXPECT_GT(int(progress()->getBalance()), std::stoi(played.fact("purse")));
        EXPECT_LT(dayClock(), 1.0f) << "the sale took the day's time";
    }
};
TEST_F(BarredObjectTest, APlayerBarredFromTheGuardDogSellsTheDogHouseAsTheDayOpens)
{
    sellsAsTheDayOpens(BAR_DOG, OBJECT_TYPE_DOG_HOUSE, "DOG_HOUSE");
}
TEST_F(BarredObjectTest, APlayerBarredFromTheNightStallSellsItAsTheDayOpens)
{
    sellsAsTheDayOpens(BAR_STALL, OBJECT_TYPE_STALL, "STALL");
}

// Days made for one point each: the shipped level table with one day's
// goal replaced (no night and no thieves on it), and a factory's cycle
// made longer than the shipped ones, written over the program's data
// before it starts. The day begins from its played start, as the later
// days do.
class FixtureDayTest : public CampaignLaterDayTest
{
protected:
    // A sheet of the shipped level workbook, its comments left out.
    static Fixtures::Sheet shippedSheet(const std::string& name)
    {
        std::ifstream file(std::string(Fixtures::sourceDir()) + "/data/config/Game/Tasks/tasks.workbook/" + name + ".tsv");
        Fixtures::Sheet rows;
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == '#')
                continue;
            std::vector<std::string> cells;
            std::stringstream row(line);
            for (std::string cell; std::getline(row, cell, '\t');)
                cells.push_back(cell);
            rows.push_back(cells);
        }
        return rows;
    }
    static size_t column(const Fixtures::Sheet& sheet, const std::string& name)
    {
        const auto& header = sheet.at(0);
        const auto at = std::find(header.begin(), header.end(), name);
        EXPECT_NE(at, header.end()) << "no column " << name;
        return size_t(at - header.begin());
    }
    static void set(Fixtures::Sheet& sheet, int day, const std::string& name, const std::string& value)
    {
        auto& row = sheet.at(size_t(day));
        ASSERT_EQ(row.at(0), std::to_string(day));
        const size_t at = column(sheet, name);
        row.resize(std::max(row.size(), sheet[0].size()));
        row[at] = value;
    }
    // The day asks only the goods given, in a day of time seconds (the
    // expert's three quarters of it); unlocks names what the day offers
    // besides what it offers in the shipped table.
    void fixtureDay(int day, const std::vector<std::pair<std::string, int>>& goods, int time,
                    const std::vector<std::string>& unlocks = {})
    {
        Fixtures::Sheet tasks = shippedSheet("Tasks");
        Fixtures::Sheet unlock = shippedSheet("Unlock");
        ASSERT_GT(tasks.size(), size_t(day));
        ASSERT_GT(unlock.size(), size_t(day));
        auto& row = tasks[size_t(day)];
        row.resize(tasks[0].size());
        for (size_t c = column(tasks, "time_expert") + 1; c < row.size(); ++c)
            row[c].clear();
        for (const auto& [good, count] : goods)
            set(tasks, day, good, std::to_string(count));
        set(tasks, day, "time", std::to_string(time));
        set(tasks, day, "time_expert", std::to_string(time * 3 / 4));
        set(unlock, day, "Night", "0");
        set(unlock, day, "Thiefs", "0");
        for (const std::string& product : unlocks)
            set(unlock, day, product, "x");
        writeData("config/Game/Tasks/tasks.xml", Fixtures::workbook({{"Tasks", tasks}, {"Unlock", unlock}}));
    }
    // The file (under data/) with each key of its section set to its value;
    // written as the build writes an ini (UTF-16LE with its mark, CR LF).
    struct sIniValue
    {
        std::string section, key, value;
    };
    void iniValues(const std::string& file, const std::vector<sIniValue>& values)
    {
        std::ifstream source(std::string(Fixtures::sourceDir()) + "/data/" + file, std::ios::binary);
        std::string text, utf16 = "\xff\xfe", current;
        std::vector<bool> replaced(values.size(), false);
        for (std::string line; std::getline(source, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() > 1 && line.front() == '[' && line.back() == ']')
                current = line.substr(1, line.size() - 2);
            const size_t equals = line.find('=');
            for (size_t i = 0; i < values.size(); ++i)
                if (current == values[i].section && equals != std::string::npos &&
                    line.substr(0, line.find_last_not_of(' ', equals - 1) + 1) == values[i].key) {
                    line = values[i].key + " = \"" + values[i].value + "\"";
                    replaced[i] = true;
                }
            text += line + "\r\n";
        }
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_TRUE(replaced[i]) << file << " names no " << values[i].key << " in [" << values[i].section << "]";
        // These files are ASCII: each byte is its UTF-16 unit.
        for (char c : text) {
            ASSERT_GE(static_cast<signed char>(c), 0) << file << " is not ASCII";
            utf16 += c;
            utf16 += '\0';
        }
        writeData(file, utf16);
    }
    void iniValue(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value)
    {
        iniValues(file, {{section, key, value}});
    }
    // The factory of the file (in data/config/Game/Objects) takes the
    // seconds given for a cycle.
    void cycleOf(const std::string& file, int seconds)
    {
        iniValue("config/Game/Objects/" + file, "FACTORY", "production_time", std::to_string(seconds));
    }
    // Day 22's farm (an ice factory, goats, some 1,000 in the purse) asked
    // for six fruit ice creams in twenty minutes, the ice cream factory
    // unlocked on the day: its ice, melons, milk and wood keep it waiting
    // for inputs. Whether a played start already holds the helper hangs on
    // the run's draws of chance (its purse may go to upgrades first), so the
    // helper is sold at 10 on the day: a farm without one hires it beside
    // the ice cream factory and keeps the reserve. The repairer is made
    // cheap (15 points of the skill bar, not 80) so that the bar, filled
    // only by the farmer's combos, pays for it early in the day while the
    // factories still wait (at 30 points it came at about 310 s of a day
    // won in 450, and whether it then found a load hung on the draw), and
    // it works five minutes, not 40 s: it waters the thirsty plants first,
    // and only then comes to the factories.
    void iceCreamsThatWaitForTheirInputs()
    {
        fixtureDay(22, {{"fruit_icecream", 6}}, 1200, {"FACTORY_FRUIT_ICECREAM"});
        iniValue("config/Game/Shop/sh_products.ini", "HELPER", "cost", "10");
        iniValues("config/Game/skills.ini", {{"NEED", "repairer", "15"}, {"DELAY", "repairer", "300"}});
    }
    // Day 22's farm (an ice factory, goats, 1,030 in the purse) asked
    // for two fruit ice creams in 800 s, the ice cream
    // factory unlocked on the day and its cycle made 380 s long: one
    // machine makes them no sooner than 760 s after its first inputs go in,
    // two side by side in 380 s. (A factory the start's farm holds keeps
    // the cycle its snapshot stored: the day asks for one bought on it.)
    void twoIceCreamsOneMachineCannotMake()
    {
        fixtureDay(22, {{"fruit_icecream", 2}}, 800, {"FACTORY_FRUIT_ICECREAM"});
        cycleOf("fruit_icecream_maker.ini", 380);
    }
};

// The player buys and puts down a second ice cream factory on a day one
// machine cannot make in time, and wins it; barred from second copies, it
// loses.
TEST_F(FixtureDayTest, ASecondFactoryWinsADayOneMachineCannotMake)
{
    twoIceCreamsOneMachineCannotMake();
    playDay(22);
    if (!IsSkipped()) {
        EXPECT_EQ(m_last.secondCopies, 1) << "the ice cream was not made by two factories";
    }
}
TEST_F(FixtureDayTest, ADayOneMachineCannotMakeIsLostWithoutASecondFactory)
{
    twoIceCreamsOneMachineCannotMake();
    m_bars = BAR_SECOND_FACTORY;
    playDay(22, false);
    if (!IsSkipped()) {
        EXPECT_EQ(m_last.secondCopies, 0);
    }
}

// Day 22's farm (an ice factory, goats, the helper, 1,030 in the purse)
// asked for twelve fruit ice creams in half an hour, the ice cream factory
// unlocked on the day and its cycle made a minute long: the ice outruns it.
// Once the ice factory's tray is full and the ice cream factory's ice input
// too, with ice still to make, the player buys the storage, sets the tray's
// ice down there so that the ice factory makes on, and takes it up again
// into the input when that has room. The day's storage costs 400: the
// purse pays the factory and the melon and trough seeds first, and at 700
// it would not be left the storage's price.
TEST_F(FixtureDayTest, IceThatOutrunsItsFactoryWaitsInTheStorage)
{
    fixtureDay(22, {{"fruit_icecream", 12}}, 1800, {"FACTORY_FRUIT_ICECREAM"});
    cycleOf("fruit_icecream_maker.ini", 60);
    iniValue("config/Game/Shop/sh_products.ini", "STORAGE", "cost", "400");
    playDay(22);
    if (!IsSkipped()) {
        EXPECT_GE(m_last.storageUses, 2) << "the ice was not set down in the storage and taken up again";
    }
}
// The helper, sent as repairer while a factory the goal needs waits for
// its inputs or stands broken, mends it and loads it beside the farmer.
TEST_F(FixtureDayTest, TheRepairerLoadsTheFactoriesOfADayOfFactoryGoods)
{
    iceCreamsThatWaitForTheirInputs();
    playDay(22);
    if (!IsSkipped()) {
        EXPECT_GT(m_last.repairerSent, 0) << "the helper was never sent as repairer";
        EXPECT_GT(m_last.repairerLoads, 0) << "the repairer brought nothing to the factories";
    }
}
} // namespace
