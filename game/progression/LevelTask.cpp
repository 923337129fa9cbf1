#include "progression/LevelTask.h"

#include "shell/ByteStream.h"
#include "shell/Statistics.h"

#include <algorithm>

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

void cGMLevelTask::update(float dt)
{
    timeLeft = std::max(timeLeft - dt, 0.0f);
}

void cGMLevelTask::checkCompleted()
{
    if (neededItems.empty() && timeLeft > 0)
        completed = true;
}

void cGMLevelTask::cheatFinish(bool expertFinish)
{
    neededItems.clear();
    timeLeft = expertFinish ? time : 1.0f;
    completed = true;
    expert = expertFinish;
}

void cGMLevelTask::addMissingToStatistics() const
{
    if (cStatistics* statistics = cStatistics::getInstance())
        for (const auto& [item, count] : neededItems)
            statistics->addFailItem(item, count);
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
    in.readValue(timeLeft);
    int32_t count = 0;
    in.readValue(count);
    neededItems.clear();
    const int32_t fits = int32_t(in.left() / 8);
    for (int32_t i = 0; i < std::clamp(count, 0, fits); ++i) {
        int32_t item = 0, needed = 0;
        in.readWhole(item);
        in.readWhole(needed);
        if (item >= 0 && item < ITEM_TYPE_COUNT && needed > 0)
            neededItems[eItemType(item)] = needed;
    }
}
