#pragma once

#include "core/Poly.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/TypeNames.h"
#include "workers/WorkTargets.h"
#include "world/Actor.h"

#include <cstdint>
#include <memory>

class cAnimationSet;
class cPictureHL;
class iGMFeeder;
class iGMTask;

namespace UI
{
class cPicture;
}

// What a working animal asks of the forage feeder that keeps it (the
// feeder answers for itself and for the factory that owns it). The places
// are terrain points: the factory's position plus the feeder's
// "slave_entrance_pos", "slave_eat_pos" and "slave_work_pos". The animal
// asks a cGMFeederForage through an adapter of its own; other feeders (test
// fixtures) may answer themselves.
class iGMSlaveFeeder
{
public:
    virtual ~iGMSlaveFeeder() = default;

    virtual Vector2 getSlaveEntrancePos() const = 0;
    virtual Vector2 getSlaveEatPos() const = 0;
    virtual Vector2 getSlaveWorkPos() const = 0;
    // "slave_work_curve": the curve set of the donkey's treadmill walk.
    virtual WString getSlaveWorkCurve() const = 0;
    // Forage it holds.
    virtual uint32_t getForageCount() const = 0;
    // The factory that owns the feeder (null while it has none).
    virtual iGMTerrainObject* getSlaveFactory() const = 0;
    // The owner factory's start test, and its start (a cycle begins, which
    // in turn sets the animal to work through the feeder).
    virtual bool canFactoryStart() = 0;
    virtual void startFactory() = 0;
};

// A working animal that drives a factory (a donkey on a treadmill, a hamster
// in a wheel). Its forage feeder creates and owns it; it is not saved. It
// eats before every cycle, waits by the building, falls asleep when its
// feeder is empty and must be woken with a click. Object kind 3.
//
// States: 0 stand (waits by the building), 1 sleep, 2 work, 3 eat. The
// next task follows the state: 0 cGMTaskSlaveWait, 3 cGMTaskSlaveEat,
// 1 the kind's sleep task, 2 the kind's work task; ending the current task
// (wakeUp, startWork, stopWork) makes the next one match the new state.
//
// File keys: "COMMON" (terrain-object keys, "offset_body", "offset_shadow",
// "height", "height_work"), "PARAMS" ("speed" 200, "work_speed" 200,
// "time_eat" 3, "time_wait" 20, "stroll_radius" 350,1200), pictures
// "DEFAULT", "SHADOW", "ICON_SLEEP", animations "STAND", "EAT", "SLEEP",
// "WORK" (one picture) and "RUN" (eight directions).
class iGMSlave : public iGMActor, public iGMWorkSlave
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
    // Animation entries (a task's phase selects the entry of that index).
    enum eAnim : int32_t
    {
        ANIM_STAND = 0,
        ANIM_RUN = 1,
        ANIM_EAT = 2,
        ANIM_SLEEP = 3,
        ANIM_WORK = 4,
    };

    // Builds the pictures and the animation set; the feeder must be a forage
    // feeder (cGMFeederForage, or one answering iGMSlaveFeeder) for the
    // animal to find its places. The forage feeder makes its animal through
    // the creators this class registers for "donkey" and "hamster".
    explicit iGMSlave(cComponent* parent, iGMFeeder* feeder = nullptr);
    ~iGMSlave() override;

    int32_t getKind() const override { return OBJECT_KIND_SLAVE; }
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    // Only a sleeping animal in normal interaction mode can be hovered.
    bool testHover(const Vector2& terrainPoint) override;
    float getWorkSpeed(int32_t phase) override;
    float getMoveSpeed(int32_t phase) override;
    void setDirection(const Vector2& direction) override;
    iGMTask* createTask() override;
    void onTaskFinished(int32_t taskType, int32_t result) override;
    // Its factory was put down elsewhere: the animal goes to the new eating
    // place, then the task hears of it.
    void onObjectPlaced(iGMTerrainObject* object) override;

    // 0 donkey, 1 hamster.
    virtual int32_t getSlaveType() const = 0;
    bool isSleeping() const override { return m_state == STATE_SLEEP; }
    // A sleeping animal stands up (state 0); in any state its current task
    // ends at once and it hurries (walks at double speed).
    void wakeUp() override;
    // It has eaten and may work (the forage feeder's hasItems asks).
    virtual bool isReadyToWork() const { return m_ready; }
    // The factory wants work: requested, unless it is eating.
    virtual void requestWork();
    // State 2, request cleared, current task ended.
    virtual void startWork();
    // State 0, current task ended.
    virtual void stopWork();
    // "time_eat" and "time_wait" (seconds).
    virtual float getTimeEat() const { return m_time_eat; }
    virtual float getTimeWait() const { return m_time_wait; }
    // A random value in "stroll_radius".
    virtual float getRandomStrollRadius() const;
    // Work is requested and its feeder holds forage.
    virtual bool canStartWork() const;
    virtual void setState(int32_t state) { m_state = state; }
    virtual float getSpeedFactor() const { return 1.0f; }

    int32_t getState() const { return m_state; }
    // The height the waiting and eating tasks restore in states 0 and 3.
    float getBaseHeight() const { return m_base_height; }
    float getWorkHeight() const { return m_work_height; }
    bool isWorkRequested() const { return m_work_requested; }
    bool isHurrying() const { return m_hurry; }
    iGMFeeder* getFeeder() const { return m_feeder; }
    // The feeder's places (null when the feeder is not a forage feeder).
    iGMSlaveFeeder* getSlaveFeeder() const { return m_site; }
    // The feeder's places and work curve; without a forage feeder every
    // place is where the animal stands and there is no curve.
    Vector2 getEntrancePos() const;
    Vector2 getEatPos() const;
    Vector2 getWorkPos() const;
    WString getWorkCurve() const;
    // Forage in its feeder (0 without one).
    uint32_t getForageCount() const;

    cPictureHL* getBody() const { return m_body; }
    UI::cPicture* getShadow() const { return m_shadow; }
    UI::cPicture* getSleepIcon() const { return m_sleep_icon; }
    cAnimationSet* getAnimationSet() const { return m_animations; }
    int32_t getAnimationEntry() const { return m_anim_entry; }

    // The feeder creates its animal through this (0 donkey, 1 hamster; null
    // for another type), on the parent panel, loaded from its file.
    static iGMSlave* create(int32_t slaveType, UI::cPanel* parent, iGMFeeder* feeder);
    // Two places are the same when their whole-number parts (truncated
    // toward zero) are.
    static bool isSamePlace(const Vector2& a, const Vector2& b);

protected:
    // The kind's sleep and work tasks (none for an animal that neither
    // sleeps nor works).
    virtual iGMTask* createSleepTask() { return nullptr; }
    virtual iGMTask* createWorkTask() { return nullptr; }
    // Called before any task is built (the hamster steps onto its eating
    // place).
    virtual void beforeTask() {}

    iGMFeeder* m_feeder = nullptr;
    iGMSlaveFeeder* m_site = nullptr;
    // The adapter over a cGMFeederForage, when m_site is one.
    std::unique_ptr<iGMSlaveFeeder> m_own_site;
    int32_t m_state = STATE_STAND;
    bool m_ready = false;
    bool m_work_requested = false;
    bool m_hurry = false;
    float m_speed = 200.0f;
    float m_work_speed = 200.0f;
    float m_time_eat = 3.0f;
    float m_time_wait = 20.0f;
    Vector2 m_stroll_radius{350.0f, 1200.0f};
    float m_base_height = 0.0f;
    float m_work_height = 0.0f;
    Vector2 m_body_offset{0.0f, 0.0f};
    Vector2 m_shadow_offset{0.0f, 0.0f};
    cPictureHL* m_body = nullptr;
    UI::cPicture* m_shadow = nullptr;
    UI::cPicture* m_sleep_icon = nullptr;
    cAnimationSet* m_animations = nullptr;
    int32_t m_anim_entry = -1;
};
