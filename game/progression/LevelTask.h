#pragma once

#include "shell/TypeNames.h"

#include <cstdint>
#include <map>

struct sByteStream;

// One level's goal: the products demanded and still needed, the length of
// the day and the time left, and the money it pays.
//
// Stand-in until the level goals are built: it holds the goal and its clock,
// save block and statistics report; deliveries, expert results and the
// results kept in the profile are not there yet.
class cGMLevelTask
{
public:
    cGMLevelTask() = default;
    // A copy starts with a full day: its time left is the source's time.
    cGMLevelTask(const cGMLevelTask& other);
    cGMLevelTask& operator=(const cGMLevelTask& other);
    virtual ~cGMLevelTask();

    int32_t level = 0;
    int32_t reward = 0;
    int32_t rewardExpert = 0;
    float time = 0;
    float timeExpert = 0;
    float timeLeft = 0;
    bool completed = false;
    bool expert = false;
    // Products still needed; an entry goes when its count reaches 0.
    std::map<eItemType, int32_t> neededItems;
    // The counts demanded at the start.
    std::map<eItemType, int32_t> demandedItems;
    int32_t total = 0;

    // How many of the item are still needed; 0 when none.
    int32_t getNeeded(eItemType item) const;
    // The clock: time left -= dt, never below 0.
    void update(float dt);
    // Completed when nothing is needed any more and time is left.
    void checkCompleted();
    // Completes the goal at once; time left becomes the full day when
    // expert, else 1 s.
    void cheatFinish(bool expertFinish);
    // Reports the products still needed to the statistics.
    void addMissingToStatistics() const;

    // The in-level save block: f32 time left, i32 number of needed entries,
    // then (i32 item, i32 count) pairs in ascending item order.
    void save(sByteStream& out) const;
    // Reads the block; entries the stream cannot hold or of unknown items
    // are dropped.
    void load(sByteStream& in);
};
