#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "workers/ComplexTask.h"
#include "world/Task.h"

#include <cstdint>

class cCurveControllerSimple;
class iThief;
class iGMTerrainObject;

// A thief (or monkey) comes or goes along a curve played on itself: the
// task lasts as long as the curve and faces the actor along its way.
// Backwards, the actor is put at the curve's end at once and the curve
// plays back to its start.
class cGMTaskSpawn : public iGMTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_SPAWN;

    cGMTaskSpawn(iGMActor* actor, const WString& curve, const WString& folder, bool backwards);
    ~cGMTaskSpawn() override;

    int32_t getType() const override { return TYPE; }
    void update(float dt) override;
    int32_t getPhase() const override { return 2; }

    bool isBackwards() const { return m_backwards; }
    cCurveControllerSimple* getController() const { return m_controller; }

private:
    cCurveControllerSimple* m_controller = nullptr;
    Vector2 m_start{0.0f, 0.0f};
    bool m_backwards;
};

// A thief's visit: find something to steal (wandering 300 away while
// nothing qualifies), sneak up to it in scattered hops with pauses, walk to
// it, work the stealing time and take it. The chosen object carries the
// thief-target flag while the task knows it; an animal target stands still
// from the last hop until the theft and is reset when the theft is
// abandoned.
class cGMTaskSteal : public iGMComplexTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_STEAL;
    static constexpr float WANDER_RADIUS = 300.0f;

    cGMTaskSteal(iThief* thief, uint32_t hops);
    ~cGMTaskSteal() override;

    int32_t getType() const override { return TYPE; }
    void onObjectRemoved(iGMTerrainObject* object) override;

    int32_t getStep() const { return m_step; }
    uint32_t getHopsLeft() const { return m_hops_left; }
    iGMTerrainObject* getTarget() const { return m_target; }

protected:
    void nextStep() override;

private:
    void startHop();
    // Clears the flag (and resets a stopped animal) and forgets the target.
    void releaseTarget(bool resetAnimal);
    // At the target: it can still be stolen; otherwise let go and fail.
    bool stillStealable();

    int32_t m_step = 0;
    iThief* m_thief;
    uint32_t m_hops_left;
    iGMTerrainObject* m_target = nullptr;
};
