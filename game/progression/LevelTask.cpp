#include "progression/LevelTask.h"

#include "core/Convert.h"
#include "progression/ProgressionSound.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialPointers.h"
#include "shell/ByteStream.h"
#include "shell/GameLog.h"
#include "shell/Prefs.h"
#include "shell/Statistics.h"
#include "shell/UserData.h"

#include <algorithm>
#include <cmath>

namespace
{
bool isTutorialRunning()
{
    const cGMTutorialManager* tutorial = cGMTutorialManager::getInstance();
    return tutorial != nullptr && tutorial->isActive();
}

void endStatistics(int result)
{
    if (cStatistics* statistics = cStatistics::getInstance())
        statistics->endLevel(result);
}
} // namespace

cGMLevelTask::cGMLevelTask(const cGMLevelTask& other)
{
    *this = other;
}

cGMLevelTask& cGMLevelTask::operator=(const cGMLevelTask& other)
{
    level = other.level;
    reward = other.reward;
    rewardExpert = other.rewardExpert;
    time = other.time;
    timeExpert = other.timeExpert;
    timeLeft = other.time;
    played = 0;
    completed = other.completed;
    expert = other.expert;
    neededItems = other.neededItems;
    demandedItems = other.demandedItems;
    total = other.total;
    return *this;
}

cGMLevelTask::~cGMLevelTask() = default;

int32_t cGMLevelTask::getNeeded(eItemType item) const
{
    const auto it = neededItems.find(item);
    return it != neededItems.end() ? it->second : 0;
}

bool cGMLevelTask::complete()
{
    const bool freePlay = cUserData::isFreePlay();
    if (!freePlay && timeLeft <= 0 && !isTutorialRunning())
        return false;
    completed = true;
    if (!expert && !freePlay)
        expert = timeExpert - time + timeLeft > 0;
    return true;
}

void cGMLevelTask::deliver(eItemType item)
{
    const auto it = neededItems.find(item);
    if (it != neededItems.end() && --it->second <= 0)
        neededItems.erase(it);
    if (!neededItems.empty())
        return;
    if (complete()) {
        endStatistics(cStatistics::COMPLETE);
        saveResult();
    }
}

void cGMLevelTask::checkCompleted()
{
    neededItems.erase(ITEM_NONE);
    if (neededItems.empty() && complete())
        saveResult();
}

void cGMLevelTask::completeAfterTime()
{
    if (!neededItems.empty())
        return;
    // No time was left: never an expert completion (an earlier one stays).
    completed = true;
    endStatistics(cStatistics::COMPLETE);
    saveResult();
}

void cGMLevelTask::update(float dt, float playedTime)
{
    played += std::max(playedTime, 0.0f);
    timeLeft = std::max(timeLeft - dt, 0.0f);
    if (timeLeft < TICK_TIME && !cUserData::isFreePlay() && !isTutorialRunning())
        ProgressionSound::play(u"TIME_TICK");
}

bool cGMLevelTask::isTimeOver() const
{
    return !cUserData::isFreePlay() && timeLeft <= 0;
}

void cGMLevelTask::cheatFinish(bool expertFinish)
{
    timeLeft = expertFinish ? time : 1.0f;
    endStatistics(cStatistics::COMPLETE_WITH_CHEAT);
    neededItems.clear();
    demandedItems.clear();
    total = 0;
    checkCompleted();
    if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance())
        tutorial->currentStep = cGMTutorialManager::STEP_NONE;
    cGMTutorialHint::hideAll();
    cGMTutorialArrow::hideAll();
    cGMTutorialCircle::hideAll();
}

void cGMLevelTask::addMissingToStatistics() const
{
    if (cStatistics* statistics = cStatistics::getInstance())
        for (const auto& [item, count] : neededItems)
            statistics->addFailItem(item, count);
}

float cGMLevelTask::getProgress() const
{
    int64_t needed = 0;
    for (const auto& entry : neededItems)
        needed += entry.second;
    if (needed == 0)
        return 1.0f;
    // A goal that needs more than it demanded (a damaged save) shows no
    // progress rather than a negative one, and never divides by a zero total.
    if (total <= 0)
        return 0.0f;
    return std::clamp(float(double(total - needed) / double(total)), 0.0f, 1.0f);
}

WString cGMLevelTask::getResultKey() const
{
    return getResultKey(cUserData::currentMode());
}

WString cGMLevelTask::getResultKey(int mode) const
{
    return (mode == cUserData::MODE_FREE_PLAY ? u"TASK_FREEPLAY_" : u"TASK_") + Utils::toWString(level);
}

void cGMLevelTask::saveResult() const
{
    cPrefs* prefs = cPrefs::getInstance();
    if (level == 0 || prefs == nullptr)
        return;
    const uint8_t chunk[2] = {uint8_t(completed ? 1 : 0), uint8_t(expert ? 1 : 0)};
    prefs->set(getResultKey(), chunk, 2);
}

void cGMLevelTask::loadResult()
{
    loadResult(cUserData::currentMode());
}

void cGMLevelTask::loadResult(int mode)
{
    cPrefs* prefs = cPrefs::getInstance();
    if (level == 0 || prefs == nullptr)
        return;
    uint8_t chunk[2] = {0, 0};
    const WString key = getResultKey(mode);
    // A chunk of another size or kind (a damaged profile) reads as far as it
    // fits; cPrefs refuses one that is larger and logs it.
    if (prefs->hasKey(key))
        prefs->get(key, chunk, 2);
    completed = chunk[0] != 0;
    expert = chunk[1] != 0;
}

void cGMLevelTask::save(sByteStream& out) const
{
    out.writeValue(timeLeft);
    out.writeValue(static_cast<int32_t>(neededItems.size()));
    for (const auto& [item, count] : neededItems) {
        out.writeValue(item);
        out.writeValue(count);
    }
}

void cGMLevelTask::load(sByteStream& in)
{
    // A value cut short by the end of the block is not read at all: half a
    // float is no time, and a block without its count keeps the needed
    // items (an empty map would end the level as won).
    float left = timeLeft;
    if (in.readWhole(left) && !std::isfinite(left))
        GameLog::write(LOG_WARNING, u"cGMLevelTask::load - the saved time left is no number; the goal keeps its day");
    else if (std::isfinite(left))
        timeLeft = std::clamp(left, 0.0f, std::max(time, 0.0f));
    // The block keeps no time played: what the clock counted stands for it.
    played = std::max(time - timeLeft, 0.0f);

    int32_t count = 0;
    if (!in.readWhole(count)) {
        GameLog::write(LOG_WARNING, u"cGMLevelTask::load - the block ends before its item count");
        return;
    }
    // The needed items only ever count down from what the level demands: an
    // entry of another item, a count below 1 or above the demand, or a list
    // that does not fit the block is a damaged save. One such entry rejects
    // the whole list and the goal keeps the table's, since a list emptied
    // of its bad entries would win the level at once and pay its reward.
    const int32_t fits = int32_t(std::min<uint32_t>(in.left() / 8, INT32_MAX));
    if (count < 0 || count > fits) {
        GameLog::write(LOG_WARNING, u"cGMLevelTask::load - " + Utils::toWString(count) +
                                        u" needed items claimed, the block holds " + Utils::toWString(fits) +
                                        u"; the goal keeps its demand");
        return;
    }
    std::map<eItemType, int32_t> loaded;
    for (int32_t i = 0; i < count; ++i) {
        int32_t item = 0, needed = 0;
        in.readWhole(item);
        in.readWhole(needed);
        bool sane = item >= 0 && item < ITEM_TYPE_COUNT && needed >= 1;
        if (sane && !demandedItems.empty()) {
            const auto demand = demandedItems.find(eItemType(item));
            sane = demand != demandedItems.end() && needed <= demand->second;
        }
        if (!sane) {
            GameLog::write(LOG_WARNING, u"cGMLevelTask::load - the entry of item " + Utils::toWString(item) +
                                            u" with count " + Utils::toWString(needed) +
                                            u" is no part of the goal; the goal keeps its demand");
            return;
        }
        loaded[eItemType(item)] = needed;
    }
    if (loaded.empty() && !demandedItems.empty()) {
        GameLog::write(LOG_WARNING, u"cGMLevelTask::load - the saved goal needs nothing; the goal keeps its demand");
        return;
    }
    neededItems = std::move(loaded);
}
