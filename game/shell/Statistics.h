#pragma once

#include "core/Singleton.h"
#include "core/WString.h"
#include "shell/TypeNames.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Per-level play statistics, appended as one tab-separated line per level to
// a text report in the documents folder, when the settings "Statistics" /
// "use" is 1. Reports lie in "<documents>/<window title>/<player>/" (both
// names made safe for file names) and are named "001.txt", "002.txt", ...;
// lines go to the report of the largest number, and a new one (with the
// header line) is started only when there is none. Names are made safe with
// the shell's toFileNameSafe.
class cStatistics : public cSingleton<cStatistics>
{
public:
    enum eLevelResult
    {
        COMPLETE = 0,
        COMPLETE_WITH_CHEAT = 1,
        FAIL = 2,
        EXIT = 3,
    };

    // Registers the singleton and reads the "Statistics" / "use" setting.
    cStatistics();
    ~cStatistics() override;

    // Starts recording a level (when on).
    void startLevel(int level);
    // Ends the level being recorded with its result and appends its line;
    // later calls for the same level do nothing.
    void endLevel(int result);
    // Records what was still missing when the time ran out (when on).
    void addFailItem(eItemType item, int count);
    // Records one product bought in the shop (when on).
    void addPurchase(const WString& product);
    // Adds skill points earned in the level (when on).
    void addRating(int points);
    // Records a skill started (index 0-3; when on).
    void addHelperUse(int skill);
    // Records a trophy earned (whether on or not).
    void addTrophy(eTrophyType trophy);

    bool isOn() const { return m_on; }
    // The level being recorded; 0 when none.
    int getLevel() const { return m_level; }
    // The current report file's virtual path without ".txt"; empty before
    // one is known.
    const WString& getReportFile() const { return m_reportFile; }
    // The current player's report folder (virtual path, ending in "/").
    WString getReportFolder() const;

    // The line of the level being recorded, as endLevel appends it.
    std::string buildLevelLine() const;
    // The header line of a new report.
    static std::string headerLine();
    // Whole minutes, ":" and two digits of seconds, from the seconds
    // truncated (185.7 gives "3:05").
    static std::string clockText(float seconds);

private:
    void reset();
    void appendLevelLine();
    // Sets the current report file from the folder's listing; false when
    // the folder cannot be listed (its missing folders are then created).
    bool findCurrentReport();
    // Whether the current report is a file lines can go to (not a pipe, a
    // device or anything else that is no regular file).
    bool currentReportTakesLines();
    // Makes the title and player folders when they are missing.
    void createReportFolder() const;
    // Starts the next report file with its header; false when the folder
    // cannot be listed or the file not be written.
    bool startNewReport();
    // The largest number of a report in the folder (0 when none); false
    // when the folder cannot be listed.
    bool largestReportNumber(int& number) const;

    bool m_on = false;
    WString m_reportFile;
    int m_level = 0;
    int m_result = EXIT;
    std::map<WString, int> m_purchases;
    std::map<WString, int> m_failItems;
    int m_ratingGained = 0;
    std::vector<int> m_helpersUsed;
    std::vector<WString> m_trophies;
};
