#pragma once

#include "core/Singleton.h"
#include "core/WString.h"
#include "shell/TypeNames.h"
#include "ui/Component.h"
#include "world/ProgressHost.h"

#include <cstdint>
#include <vector>

// A notice for the level's notice panel: a trophy earned (earned true) or a
// step of its counter reached (earned false), with its texts.
struct sTrophyNotice
{
    int32_t trophy = 0;
    WString name;
    WString description;
    bool earned = false;
};

// Where the trophy manager's notices go: the level's notice panel, which
// implements it and which the level hands to cGMTrophyManager::setHost;
// without one (the front end) no notice shows. (Whether the day plays it
// asks iGMObjectHost, the upgrades bought the running upgrade manager.)
class iGMTrophyHost
{
public:
    virtual ~iGMTrophyHost() = default;

    // Appends a notice to the notice panel's queue.
    virtual void queueNotice(const sTrophyNotice& notice) = 0;
    // When the notice panel is shown and enabled it disappears, so that the
    // next notice follows at once (the debug browse).
    virtual void dismissNotice() = 0;
};

// The 38 trophies of a player: a counter per trophy that game events raise
// or reset, earned once when the counter reaches the trophy's goal value or
// directly by a rule. The state survives levels in the player's profile
// (chunk "TOPHY_MGR"); the goal values and the step thresholds come from
// "Config/Game/trophies.ini" (one section per trophy name, keys "value" and
// "step_1", "step_2", ...; a trophy without a section is not present and
// its counter never earns it). While a level runs, earned trophies and steps
// reached are announced as notices, except for the trophies settled at the
// end of a level (see isSettledAtLevelEnd). The trophies earned since the
// level started are listed for the end-of-level trophy panel.
//
// Created by the level loop, the menu loop and the player setup screen; it
// loads the current player's state when built and saves it when destroyed.
class cGMTrophyManager : public cSingleton<cGMTrophyManager>, public cComponent, public iGMProgressTrophies
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/trophies.ini";
    static constexpr const char16_t* PROFILE_KEY = u"TOPHY_MGR";
    // Bytes of the saved state: per trophy earned (1), current, previous and
    // best (4 each), then the new-trophies flag (1).
    static constexpr uint32_t RECORD_SIZE = TROPHY_TYPE_COUNT * 13 + 1;
    // Beyond this level number the end of a level settles the animal
    // trophies (FASTEST_FILLER, CAREFUL_CATTLEMAN).
    static constexpr int ANIMAL_TROPHY_LEVEL = 9;

    struct sTrophy
    {
        // The goal ("value").
        int32_t value = 0;
        // The counter, its value at the previous progress check, and the
        // highest value it ever had.
        int32_t current = 0;
        int32_t previous = 0;
        int32_t best = 0;
        // Thresholds for step notices, in key order.
        std::vector<int32_t> steps;
        // The trophy's section exists.
        bool present = false;
    };

    // Registers the singleton, reads trophies.ini (which must be loaded as a
    // resource; its "COMMON" section holds the component keys), loads the
    // current player's state, then shows, enables and activates itself.
    explicit cGMTrophyManager(cComponent* parent);
    // Saves the state.
    ~cGMTrophyManager() override;

    // The level's services; null: no level (see iGMTrophyHost).
    void setHost(iGMTrophyHost* host) { m_host = host; }

    // A night is running on the level.
    bool nightFlag = false;
    // Something was stolen during the current night.
    bool theftFlag = false;
    bool earned[TROPHY_TYPE_COUNT] = {};
    sTrophy trophies[TROPHY_TYPE_COUNT];
    // An animal became hungry / thirsty during the level: blocks
    // CAREFUL_CATTLEMAN / FASTEST_FILLER.
    bool cattlemanSpoiled = false;
    bool fillerSpoiled = false;
    // Trophies earned since the level started, in earning order.
    std::vector<eTrophyType> newlyEarned;
    // Set whenever a trophy is earned; saved with the state.
    bool newTrophies = false;

    // The trophies whose counters only the end of a level settles: they
    // never make notices and show on the end-of-level trophy panel.
    static bool isSettledAtLevelEnd(int trophy);

    // Earns the trophy once (an id outside 0-37 is ignored): it joins the
    // newly earned list and the statistics, and is announced while a level
    // runs.
    void earn(int trophy);
    // Every present trophy whose counter rose since the last check: a step
    // notice per threshold passed (while a level runs), the trophy earned
    // once the counter reaches its goal. Every counter source calls it after
    // changing counters.
    void checkProgress() override;
    // The name and description texts of a trophy (string keys from its
    // lower-case name + "_name", "_earned" / "_not_earned"; "{value}",
    // "{cur}" and "{max}" in the description become the numbers given).
    // The description is the earned one when earnedText is set or the
    // trophy is earned.
    void getTexts(int trophy, int value, int cur, int max, bool earnedText, WString& name,
                  WString& description) const;

    // Counters changed directly by other parts of the game (the storehouse,
    // the hamster pile, a poult grown up, the skill bar): best follows
    // current. The caller then calls checkProgress.
    void addCounter(eTrophyType trophy, int32_t amount) override;
    void setCounter(eTrophyType trophy, int32_t value) override;

    // ---- Events of the game (each checks progress unless said otherwise).

    // A level starts: the spoiled flags and the newly earned list are
    // cleared. No progress check.
    void onLevelStarted();
    // The level was won: a win more for NOVICE and APPRENTICE, RUNNING_FARMER
    // when no more time is left than its value, then the animal trophies from
    // level ANIMAL_TROPHY_LEVEL on and PURPOSEFUL_FARMER on the final level.
    void onLevelWon();
    // The level ended with goals left: the win run of NOVICE and APPRENTICE
    // ends; the animal trophies are settled as after a win. No progress
    // check.
    void onLevelFailed();
    // A night starts: night flag set, theft flag and NIGHT_HARVESTER cleared.
    // No progress check.
    void onNightStarted() override;
    // The day starts: on a level with thieves, the three hunter counters
    // rise after a night without theft and fall to 0 after one with theft.
    void onNightEnded() override;
    // After an upgrade is bought: UPGRADE_MASTER once all seven are bought.
    // No progress check.
    void checkUpgradeMaster() override;
    // Money cheat: +1000 to MONEY_SAVER and RICH_MAN.
    void addCheatMoney();
    // The farmer milked or cut: +1 CHAIN_MAKER and CHAIN_MASTER, and at
    // night +1 NIGHT_HARVESTER.
    void countChainTask() override;
    // The farmer watered (+1 SILVER_BUCKET and GOLD_BUCKET), or with reset
    // broke the run (both 0, no check).
    void countBucketTask(bool reset = false) override;
    // The farmer planted from the same bag again (+1 SILVER_BAG and
    // GOLD_BAG), or with reset broke the run (both 0, no check).
    void countBagTask(bool reset = false) override;
    // A harvested, produced or taken item: shells, ice creams, yarn,
    // chickens, factory products and fruits feed their trophies.
    void countCollected(eItemType item) override;
    // After an object is bought: MAD_FARMER with a goat, a sheep, a peacock
    // and a chicken or poult on the field. No progress check.
    void checkMadFarmer() override;
    // After an object is bought: FACTORY_TYCOON with all ten factories on
    // the field. No progress check.
    void checkFactoryTycoon() override;
    // An animal went hungry (CAREFUL_CATTLEMAN) or thirsty (FASTEST_FILLER):
    // the level can no longer earn that trophy. Other trophies are ignored.
    void spoilTrophy(eTrophyType trophy) override;
    // A skill started: helper skills +1 INVALUABLE_EXPERIENCE, the speed
    // skill +1 FASTER_THAN_THE_WIND.
    void countSkillUse(bool helperSkill);

    // ---- The player's state in the profile.

    // Stores the state as the current player's chunk "TOPHY_MGR" (the global
    // record when there are no players).
    void save() const;
    // Reads the chunk back field by field; a short chunk leaves the fields
    // it does not hold as they are.
    void load();

    // ---- Debug browse of the notices (cheat keys; only while a level runs).

    void debugShowNextTrophy();
    void debugShowPrevTrophy();
    void debugShowNextStep();
    void debugShowPrevStep();

private:
    iGMTrophyHost& host() const;
    void loadConfig(iUIni* ini);
    void loadTrophy(iUIni* ini, int trophy);
    // Queues a notice built from getTexts (cur stands for "{cur}").
    void queueNotice(int trophy, int cur, bool earnedNotice);
    void debugShowStep(int direction);
    // A run of the same work: one more for both trophies, or with reset
    // both back to 0 (no check).
    void countRun(eTrophyType silver, eTrophyType gold, bool reset);

    iGMTrophyHost* m_host = nullptr;

    // The debug browse's position: the trophy shown last and its step.
    static int ms_debugTrophy;
    static int32_t ms_debugStep;
};
