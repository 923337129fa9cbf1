#pragma once

#include "core/WString.h"
#include "shell/TypeNames.h"

#include <cstdint>
#include <map>

struct sByteStream;

// One level's goal: the products demanded and still needed, the length of
// the day and the time left, the money it pays, and whether the level was
// completed (and completed as expert). The goal tables build one per level
// and copy the level being played into their current goal; the storehouse
// delivers into that copy, the level loop runs its clock, and the goal keeps
// its result in the player's profile for the level map.
//
// Several rules depend on the game mode of the player's progress (cUserData:
// 0 campaign, 1 free play; campaign without a progress record): in free play
// the time never ends the goal and no result is expert.
class cGMLevelTask
{
public:
    // The day's last seconds tick.
    static constexpr float TICK_TIME = 10.0f;

    cGMLevelTask() = default;
    // A copy starts with a full day: its time left is the source's time and
    // nothing is played yet.
    cGMLevelTask(const cGMLevelTask& other);
    cGMLevelTask& operator=(const cGMLevelTask& other);
    virtual ~cGMLevelTask();

    // Level number from 1; 0 = not set (no result is stored or loaded).
    int32_t level = 0;
    // Money for completing the level, and instead of it when completed as
    // expert.
    int32_t reward = 0;
    int32_t rewardExpert = 0;
    // Length of the day and the elapsed time within which completion counts
    // as expert, in seconds.
    float time = 0;
    float timeExpert = 0;
    // Counts down from time during play; never below 0.
    float timeLeft = 0;
    // Seconds played on this day, also while the lessons hold the clock
    // still: the time a player took.
    float played = 0;
    bool completed = false;
    bool expert = false;
    // Products still needed; an entry goes when its count reaches 0. The
    // helpers' job search walks it.
    std::map<eItemType, int32_t> neededItems;
    // The counts demanded at the start; play never changes them.
    std::map<eItemType, int32_t> demandedItems;
    // Sum of the demanded counts.
    int32_t total = 0;

    // How many of the item are still needed; 0 when none.
    int32_t getNeeded(eItemType item) const;
    // One product of the kind reached the storehouse. When it was the last
    // one needed and the day is not over (campaign, tutorial not running),
    // the goal is completed: the statistics record ends with COMPLETE and the
    // result is stored.
    void deliver(eItemType item);
    // The completion test without a delivery (after a cheat); a "none" entry
    // is dropped first. No statistics.
    void checkCompleted();
    // The level loop's decision for a goal met after the day ran out (the
    // last products came with the farmer's last store, which the end of the
    // day waits for): completed, the statistics record ends with COMPLETE
    // and the result is stored. Nothing while products are still needed.
    void completeAfterTime();
    // The clock: time left -= dt, never below 0. In the last TICK_TIME
    // seconds of a campaign day without tutorial it asks for "TIME_TICK".
    // played (the frame's time whether the clock runs or not) adds to the
    // time played; without it the clock's dt does.
    void update(float dt, float played);
    void update(float dt) { update(dt, dt); }
    // Campaign mode and no time left; never in free play.
    bool isTimeOver() const;
    // Completes the goal at once (cheat): time left becomes the full day
    // when expert, else 1 s; the statistics record ends with
    // COMPLETE_WITH_CHEAT; the tutorial stops and hides its pointers.
    void cheatFinish(bool expertFinish);
    // Reports the products still needed to the statistics.
    void addMissingToStatistics() const;
    // Share of the demanded total already delivered, 0..1; 1 when nothing
    // is needed.
    float getProgress() const;

    // The level result in the current player's profile: a 2-byte chunk
    // (completed, expert) under getResultKey(). Nothing for level 0.
    void saveResult() const;
    // Reads the result of the current mode; without the key both flags are
    // cleared.
    void loadResult();
    // Reads the result kept for that mode (0 campaign, 1 free play): the goal
    // tables read each mode's goals with their own mode's results.
    void loadResult(int mode);
    // "TASK_" + level in the campaign, "TASK_FREEPLAY_" + level in free play;
    // without a mode, the current one.
    WString getResultKey() const;
    WString getResultKey(int mode) const;

    // The in-level save block: f32 time left, i32 number of needed entries,
    // then (i32 item, i32 count) pairs in ascending item order.
    void save(sByteStream& out) const;
    // Reads the block over the goal the tables set: time left and the needed
    // items. A short block leaves what it does not hold; entries the stream
    // cannot hold, of unknown items or of counts below 1 are dropped, and a
    // time left that is no number keeps the goal's.
    void load(sByteStream& in);

private:
    // Steps 1-3 of the completion test; true when the goal is completed.
    bool complete();
};
