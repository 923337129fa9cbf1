#pragma once

#include "workers/ComplexTask.h"

#include <cstdint>

class cCurveController;
class iGMFeeder;
class iGMSlave;

// The working animal's tasks (a donkey's or a hamster's, iGMSlave). Its
// places come from its forage feeder: the entrance, the eating place and
// the work place. An animal stands at a place when both truncate to the
// same whole-number point.

// What every working-animal task holds: its animal, the animal's forage
// feeder and the step it is at.
class iGMSlaveTask : public iGMComplexTask
{
public:
    iGMSlaveTask(iGMSlave* slave, iGMFeeder* feeder, int32_t step);

    int32_t getStep() const { return m_step; }

protected:
    int32_t m_step;
    iGMSlave* m_slave;
    iGMFeeder* m_feeder;
};

// Type 40: walk to the eating place by way of the entrance (unless already
// there) and wait "time_wait" in phase 0, again and again, until the feeder
// is empty: then succeed (the animal falls asleep).
class cGMTaskSlaveWait : public iGMSlaveTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_SLAVE_WAIT;

    cGMTaskSlaveWait(iGMFeeder* feeder, iGMSlave* slave);

    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;
};

// Type 41: at the eating place, eat "time_eat" in phase 2; succeed when the
// feeder still holds forage at the end, fail otherwise (also when it is
// empty before the meal).
class cGMTaskSlaveEat : public iGMSlaveTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_SLAVE_EAT;

    cGMTaskSlaveEat(iGMSlave* slave, iGMFeeder* feeder);

    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;
};

// Type 39: the donkey strolls off (from the entrance when it stood at the
// eating place) and sleeps in phase 3 until woken. While it sleeps with work
// requested and forage present it hints the tutorial (event -30); its end
// completes the tutorial's donkey hint.
class cGMTaskDonkeySleep : public iGMSlaveTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_SLAVE_SLEEP;

    cGMTaskDonkeySleep(iGMSlave* donkey, iGMFeeder* feeder);
    ~cGMTaskDonkeySleep() override;

    int32_t getType() const override { return TYPE; }
    void update(float dt) override;

protected:
    void nextStep() override;
};

// Type 39: the hamster sleeps where it stands in phase 3 until woken.
class cGMTaskHamsterSleep : public iGMSlaveTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_SLAVE_SLEEP;

    cGMTaskHamsterSleep(iGMSlave* hamster, iGMFeeder* feeder);

    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;
};

// Type 38: the donkey walks its treadmill on the work place, in phase 4,
// driven by the feeder's work curve, which restarts from the work place each
// time it has played out; it ends only from outside, and puts the donkey
// back on the eating place.
class cGMTaskDonkeyWork : public iGMSlaveTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_SLAVE_WORK;

    cGMTaskDonkeyWork(iGMFeeder* feeder, iGMSlave* donkey);
    ~cGMTaskDonkeyWork() override;

    int32_t getType() const override { return TYPE; }
    int32_t getPhase() const override { return 4; }
    void update(float dt) override;
    cCurveController* getController() const { return m_controller; }
    // How many times the work curve was started.
    int32_t getLaps() const { return m_laps; }

protected:
    // Nothing: the work curve loops in update until the cycle ends it.
    void nextStep() override {}

private:
    void startCurve();

    cCurveController* m_controller = nullptr;
    int32_t m_laps = 0;
};

// Type 38: the hamster works hidden inside the building (waits in phase 0);
// it shows again on its eating place when the task ends.
class cGMTaskHamsterWork : public iGMSlaveTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_SLAVE_WORK;

    cGMTaskHamsterWork(iGMSlave* hamster, iGMFeeder* feeder);
    ~cGMTaskHamsterWork() override;

    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;
};
