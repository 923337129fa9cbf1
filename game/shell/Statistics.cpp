/*
 * Gathers the events of one level and writes them as a line of a numbered text report. startLevel
 * clears the record and sets the level, the add methods fill it, and endLevel stores the result,
 * appends the line and clears the record again. The line joins these fields with figures asked
 * from the statistics host, the user data and the clock at that moment. The report is looked up
 * anew for each line from the folder's listing, and a new one is started when that one cannot take
 * the line.
 */
#include "shell/Statistics.h"

#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/Settings.h"
#include "core/Time.h"
#include "resources/StringManager.h"
#include "shell/GameLog.h"
#include "shell/FileNameSafe.h"
#include "shell/Prefs.h"
#include "shell/StatisticsHost.h"
#include "shell/UserData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The order must match the order in which buildLevelLine pushes its columns, since nothing else
// ties a title to its value.
const char* const COLUMN_TITLES[] = {
    "Level",
    "Timer",
    "Result",
    "Fail Items",
    "Level Time",
    "Player Time",
    "Level Time Seconds",
    "Player Time Seconds",
    "Time Remaining Seconds",
    "Percentage Remaining",
    "Reward",
    "$ Level",
    "Rating gained on level",
    "Rating total",
    "Helpers used",
    "Purchased",
    "Trophies",
};

// EXIT has no case of its own: it and any unknown value give "Exit".
const char* resultText(int result)
{
    switch (result) {
    case cStatistics::COMPLETE:
        return "Complete";
    case cStatistics::COMPLETE_WITH_CHEAT:
        return "Complete with cheat";
    case cStatistics::FAIL:
        return "Fail";
    default:
        return "Exit";
    }
}

// The number of a report name: three digits and ".txt", 1 to 999; else 0.
int reportNumber(const WString& name)
{
    // "007.txt" gives 7, while "7.txt" fails the length test; "000.txt" gives 0 and so counts as
    // no report.
    if (name.size() != 7 || name.compare(3, 4, u".txt") != 0)
        return 0;
    int number = 0;
    for (int i = 0; i < 3; ++i) {
        if (name[i] < u'0' || name[i] > u'9')
            return 0;
        number = number * 10 + (name[i] - u'0');
    }
    return number;
}

WString reportName(int number)
{
    // The width is a minimum: 7 becomes "007", but 1000 would take four digits and reportNumber
    // would no longer recognise it. The ".txt" is left to the callers.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return ANSI::fromUTF8(digits);
}

// Seconds as a whole number, cut towards zero.
long long whole(float seconds)
{
    // Converting an infinity or a NaN to an integer is undefined, so those count as 0.
    return std::isfinite(seconds) ? static_cast<long long>(seconds) : 0;
}
} // namespace

cStatistics::cStatistics()
{
    // Without a settings object this stays 0 and the statistics are off.
    int use = 0;
    if (iSettings* settings = iSettings::getInstance())
        Utils::fromWString(use, settings->get(u"Statistics", u"use"));
    m_on = use == 1;
    reset();
}

cStatistics::~cStatistics() = default;

// Clears only what belongs to a level; m_on and m_reportFile keep their values.
void cStatistics::reset()
{
    m_level = 0;
    m_result = EXIT;
    m_ratingGained = 0;
    m_purchases.clear();
    m_failItems.clear();
    m_helpersUsed.clear();
    m_trophies.clear();
}

void cStatistics::startLevel(int level)
{
    if (!m_on)
        return;
    // Whatever was recorded since the last level, such as a trophy, is dropped here.
    reset();
    m_level = level;
}

void cStatistics::endLevel(int result)
{
    // The reset below sets m_level to 0, which is what makes a second call for the same level do
    // nothing.
    if (!m_on || m_level == 0)
        return;
    m_result = result;
    // This has to come before the reset, as the line is built from the recorded fields.
    appendLevelLine();
    reset();
}

void cStatistics::addFailItem(eItemType item, int count)
{
    if (!m_on)
        return;
    WString name = cGMTypeNames::ms_item_types.getName(item);
    if (name.empty())
        name = Utils::toWString(int(item));
    // A new name starts from 0 and a repeated one adds up: 2 and then 3 of an item are reported as
    // 5.
    m_failItems[name.lower()] += count;
}

void cStatistics::addPurchase(const WString& product)
{
    if (m_on)
        ++m_purchases[product];
}

void cStatistics::addRating(int points)
{
    if (m_on)
        m_ratingGained += points;
}

void cStatistics::addHelperUse(int skill)
{
    // The report numbers skills from 1, so index 0 is written as 1.
    if (m_on)
        m_helpersUsed.push_back(skill + 1);
}

void cStatistics::addTrophy(eTrophyType trophy)
{
    m_trophies.push_back(cGMTypeNames::ms_trophy_types.getName(trophy).lower());
}

WString cStatistics::getReportFolder() const
{
    WString title = u"window_title";
    if (iStringManager* strings = iStringManager::getInstance())
        title = strings->get(u"window_title");
    // A level is only played with a current player; without one the reports
    // go to the global record's name.
    WString player;
    if (cPrefs* prefs = cPrefs::getInstance()) {
        // The index is checked against the list at both ends, so -1 or a number past the last user
        // selects the global record.
        const int current = prefs->currentUser;
        player = current >= 0 && current < int(prefs->users.size()) ? prefs->users[current]->name
                                                                     : prefs->globalRecord.name;
    }
    return u"$documents$/" + toFileNameSafe(title) + u"/" + toFileNameSafe(player) + u"/";
}

std::string cStatistics::clockText(float seconds)
{
    const long long total = whole(seconds);
    // The sign is taken off first, because division and remainder would each carry it: -65 gives
    // "-1:05". A value such as -0.5 is already cut to 0 and gives "0:00".
    if (total < 0)
        return "-" + clockText(float(-total));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    return text;
}

std::string cStatistics::headerLine()
{
    std::string line;
    for (const char* title : COLUMN_TITLES)
        line += std::string(title) + "\t";
    return line + "\n";
}

std::string cStatistics::buildLevelLine() const
{
    iGMStatisticsHost::sLevelFigures figures;
    // The recorded level is only a preset; the line shows the level that figures holds after the
    // host's call.
    figures.level = m_level;
    iGMStatisticsHost::current().getLevelFigures(figures);
    const int level = figures.level;
    const float limit = figures.dayTime, left = figures.timeLeft;
    const int reward = figures.reward;
    const float rating = figures.rating;
    const int money = cUserData::currentBalance();
    float playTime = 0;
    if (const iTime* clock = iTime::getInstance())
        playTime = clock->getTimeSinceStart();

    std::vector<std::string> columns;
    columns.push_back(std::to_string(level));
    columns.push_back(clockText(playTime));
    columns.push_back(resultText(m_result));
    std::string failed;
    // Fail items recorded in a level that ended in another way are left out, and the column stays
    // empty.
    if (m_result == FAIL)
        for (const auto& [name, count] : m_failItems)
            failed += toUTF8(name) + " - " + std::to_string(count) + ";";
    columns.push_back(failed);
    columns.push_back(clockText(limit));
    columns.push_back(clockText(limit - left));
    columns.push_back(std::to_string(whole(limit)));
    // Each term is cut on its own, so that the seconds columns add up. With a limit of 180 and
    // 60.5 left this gives 180 - 60 = 120, while the clock column above cuts 119.5 and shows
    // "1:59".
    columns.push_back(std::to_string(whole(limit) - whole(left)));
    columns.push_back(std::to_string(whole(left)));
    // A day of no length has no share left.
    columns.push_back(std::to_string(limit != 0 ? whole(left / limit * 100.0f) : 0) + "%");
    columns.push_back(std::to_string(reward));
    columns.push_back(std::to_string(money));
    columns.push_back(std::to_string(m_ratingGained));
    columns.push_back(std::to_string(whole(rating)));
    std::string helpers;
    for (int helper : m_helpersUsed)
        helpers += std::to_string(helper) + ",";
    columns.push_back(helpers);
    std::string purchased;
    for (const auto& [name, count] : m_purchases)
        purchased += toUTF8(name) + "-" + std::to_string(count) + ";";
    columns.push_back(purchased);
    std::string trophies;
    for (const WString& name : m_trophies)
        trophies += toUTF8(name) + ",";
    columns.push_back(trophies);

    std::string line;
    for (const std::string& column : columns)
        line += column + "\t";
    return line + "\n";
}

// A true result with number 0 means a folder that was listed but holds no report; false means
// there was no listing at all.
bool cStatistics::largestReportNumber(int& number) const
{
    number = 0;
    std::vector<WString> names;
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr || !files->listFolder(getReportFolder(), names))
        return false;
    for (const WString& name : names)
        number = std::max(number, reportNumber(name));
    return true;
}

void cStatistics::createReportFolder() const
{
    // The folder operation takes a real path.
    if (iFileManager* files = iFileManager::getInstance())
        files->createDirectory(files->resolvePath(getReportFolder()));
}

bool cStatistics::findCurrentReport()
{
    int number = 0;
    if (!largestReportNumber(number)) {
        // Creating the folder does not make this call succeed; it lets the next listing, in
        // startNewReport, find one.
        createReportFolder();
        return false;
    }
    // With no report yet this names "001", a file that need not exist, so the caller must still
    // ask currentReportTakesLines.
    m_reportFile = getReportFolder() + reportName(number > 0 ? number : 1);
    return true;
}

bool cStatistics::startNewReport()
{
    int number = 0;
    if (!largestReportNumber(number)) {
        createReportFolder();
        return false;
    }
    // A number whose name anything holds (a folder, a link to nothing) is
    // passed over. Past 999 the name would not be found again: the last
    // report grows.
    iFileManager* files = iFileManager::getInstance();
    // If the largest report is 3 and something already holds "004.txt", the new one becomes
    // "005.txt".
    int next = number + 1;
    while (next < 999 && files->pathTaken(getReportFolder() + reportName(next) + u".txt"))
        ++next;
    const WString path = getReportFolder() + reportName(std::min(next, 999)) + u".txt";
    iFile* file = files->tryCreateFile(path);
    if (file == nullptr)
        return false;
    const std::string header = headerLine();
    // A header written only in part counts as a failure; the file object is deleted in either
    // case.
    const bool written = file->write(header.data(), uint32_t(header.size())) == header.size();
    delete file;
    return written;
}

bool cStatistics::currentReportTakesLines()
{
    iFileManager* files = iFileManager::getInstance();
    const WString path = m_reportFile + u".txt";
    return files->fileExists(path) && !files->holdsOddEntry(path);
}

void cStatistics::appendLevelLine()
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return;
    // The line is built once, so both attempts below append the same text.
    const std::string line = buildLevelLine();
    // The report of another player, or one from before the folders went
    // missing, is never written to; nor is what is no file (a pipe, a
    // device, a link to nothing): a report of the next free number is
    // started instead.
    if (findCurrentReport() && currentReportTakesLines()) {
        if (files->appendFile(m_reportFile + u".txt", line.data(), uint32_t(line.size())))
            return;
        GameLog::write(LOG_WARNING, u"cStatistics - cannot write to " + m_reportFile + u".txt; a new report is started");
    }
    // The order matters: the new file must exist before findCurrentReport lists the folder again
    // and points m_reportFile at it. The first step that fails ends the attempt.
    if (!startNewReport() || !findCurrentReport() || !currentReportTakesLines()) {
        GameLog::write(LOG_WARNING, u"cStatistics - no report can be written in " + getReportFolder() +
                                        u"; the line of level " + Utils::toWString(m_level) + u" is dropped");
        return;
    }
    // This is the second and last attempt; a failure here loses the line, and endLevel still
    // clears the record.
    if (!files->appendFile(m_reportFile + u".txt", line.data(), uint32_t(line.size())))
        GameLog::write(LOG_WARNING, u"cStatistics - cannot write to " + m_reportFile + u".txt; the line of level " +
                                        Utils::toWString(m_level) + u" is dropped");
}
