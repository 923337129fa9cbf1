#pragma once

#include "shell/TypeNames.h"
#include "world/Actor.h"

#include <cstdint>

// A working animal that drives a factory (a donkey on a treadmill, a hamster
// in a wheel). Its forage feeder creates and owns it; it is not saved. It
// eats before every cycle, waits by the building, falls asleep when its
// feeder is empty and must be woken with a click. Object kind 3.
class iGMSlave : public iGMActor
{
public:
    enum eSlaveType : int32_t
    {
        SLAVE_DONKEY = 0,
        SLAVE_HAMSTER = 1,
    };
    enum eState : int32_t
    {
        STATE_STAND = 0,
        STATE_SLEEP = 1,
        STATE_WORK = 2,
        STATE_EAT = 3,
    };

    explicit iGMSlave(cComponent* parent) : iGMActor(parent) {}

    int32_t getKind() const override { return OBJECT_KIND_SLAVE; }

    // 0 donkey, 1 hamster.
    virtual int32_t getSlaveType() const = 0;
    virtual bool isSleeping() const { return m_state == STATE_SLEEP; }
    // A sleeping animal stands up (state 0); in any state its current task
    // ends at once and it hurries (walks at double speed).
    virtual void wakeUp() = 0;
    // It has eaten and may work (the forage feeder's hasItems asks).
    virtual bool isReadyToWork() const = 0;
    // The factory wants work: requested, unless it is eating.
    virtual void requestWork() = 0;
    // State 2, request cleared, current task ended.
    virtual void startWork() = 0;
    // State 0, current task ended.
    virtual void stopWork() = 0;
    // "time_eat" and "time_wait" (seconds).
    virtual float getTimeEat() const = 0;
    virtual float getTimeWait() const = 0;
    // A random value in "stroll_radius".
    virtual float getRandomStrollRadius() const = 0;
    // Work is requested and its feeder holds forage.
    virtual bool canStartWork() const = 0;
    virtual void setState(int32_t state) { m_state = state; }
    virtual float getSpeedFactor() const { return 1.0f; }

    int32_t getState() const { return m_state; }
    // The height the waiting and eating tasks restore in states 0 and 3.
    float getBaseHeight() const { return m_base_height; }

protected:
    int32_t m_state = STATE_STAND;
    float m_base_height = 0.0f;
};
