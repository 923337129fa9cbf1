#pragma once

#include "core/Delegate.h"
#include "workers/ComplexTask.h"

class cGMCutHouse;
class cGMPeacock;
class cGMSheep;
class iGMWorker;

// The animal's side of a worker's errand to the cut house: a sheep on the
// lead follows the worker (cGMTaskFollow), a peacock rides on his hands
// (cGMTaskPeacockOnHands). Both listen to the worker's events: each new job
// of the worker decides whether the animal goes on with him (no order, an
// order on the ground, or an order on a cut house, which becomes the chosen
// one) or is let go (an order elsewhere: the task fails); the job after the
// one at the chosen cut house puts the animal in. The player's cancel makes
// it forget the chosen house. Steps: 0 waiting for the worker's first job,
// 1 following or riding, 2 going in, 3 inside (idle until ended from
// outside). A worker that leaves the field lets the animal go.
class iGMTaskLead : public iGMComplexTask
{
public:
    iGMTaskLead(iGMActor* animal, iGMWorker* worker);
    ~iGMTaskLead() override;

    void onObjectRemoved(iGMTerrainObject* object) override;

    int32_t getStep() const { return m_step; }
    iGMWorker* getWorker() const { return m_worker; }
    // The chosen cut house, or null.
    iGMTerrainObject* getCutHouse() const { return m_cut_house; }

    // The reactions to the worker's events: a new job, the player's cancel
    // (the chosen cut house is forgotten).
    virtual void onNewJob() = 0;
    void onCancel() { m_cut_house = nullptr; }

protected:
    // Adds the reactions to the worker's events; runs the new-job reaction
    // at once when the worker already works an order.
    void listen();
    // Takes the reactions off the worker's events (when still there). The
    // concrete task's destructor calls it.
    void unlisten();
    // Fresh delegates bound to this task's onNewJob and onCancel (equal ones
    // serve as the probes that take them off again).
    virtual iDelegate0<void>* makeNewJobDelegate() = 0;
    virtual iDelegate0<void>* makeCancelDelegate() = 0;
    // The animal leaves the worker (its lead or carrier cleared).
    virtual void detach() = 0;
    // Puts the animal into the chosen cut house: step 3, or fails.
    void goIn();
    // The worker's current order: goes on with it (no order, no target or a
    // cut house); the target when it is a cut house.
    bool workerGoesOn(iGMTerrainObject*& cutHouse) const;

    int32_t m_step = 0;
    iGMWorker* m_worker;
    iGMTerrainObject* m_cut_house = nullptr;

private:
    bool m_listening = false;
};

class cGMTaskFollow : public iGMTaskLead
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_FOLLOW;
    static constexpr float FOLLOW_DISTANCE = 50.0f;
    static constexpr float ARRIVAL_RADIUS = 0.8f;
    static constexpr float FIRST_REPLAN = 0.1f;
    static constexpr float REPLAN_PERIOD = 1.0f;
    static constexpr float SHORT_WAIT = 0.1f;

    cGMTaskFollow(cGMSheep* sheep, iGMWorker* worker);
    ~cGMTaskFollow() override;

    int32_t getType() const override { return TYPE; }
    void update(float dt) override;
    void onObjectRemoved(iGMTerrainObject* object) override;

    void onNewJob() override;

protected:
    void nextStep() override;
    iDelegate0<void>* makeNewJobDelegate() override;
    iDelegate0<void>* makeCancelDelegate() override;
    void detach() override;

private:
    cGMSheep* m_sheep;
    float m_replan_timer = FIRST_REPLAN;
    float m_replan_period = REPLAN_PERIOD;
};

class cGMTaskPeacockOnHands : public iGMTaskLead
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_PEACOCK_ON_HANDS;
    static constexpr float RIDE_WAIT = 99999.0f;

    cGMTaskPeacockOnHands(cGMPeacock* peacock, iGMWorker* carrier);
    ~cGMTaskPeacockOnHands() override;

    int32_t getType() const override { return TYPE; }
    void onObjectRemoved(iGMTerrainObject* object) override;

    void onNewJob() override;

protected:
    void nextStep() override;
    iDelegate0<void>* makeNewJobDelegate() override;
    iDelegate0<void>* makeCancelDelegate() override;
    void detach() override;

private:
    // Puts the peacock down beside the worker: the carrier cleared, shown
    // again, one peacock taken from the worker's hands.
    void letGo();

    cGMPeacock* m_peacock;
};
