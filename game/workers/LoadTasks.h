#pragma once

#include "workers/WorkerTask.h"

class iGMFeeder;

// The jobs that put the hands' load somewhere: into an item or wood feeder,
// a factory (or repair it), the night stall, a forage feeder, the
// storehouse, a drinking bowl, or a storage's hands. Each walks to the
// target, turns to it and acts in the next frame (the factory after its
// repair work, the bowl after its watering work); it succeeds when anything
// went in.
class iGMTaskLoad : public iGMWorkerTask
{
public:
    iGMTaskLoad(iGMWorker* worker, iGMTerrainObject* target, cGMCharacterHands* hands);

protected:
    void nextStep() override;
    // Step 1 after the walk: turn (and start a work wait); step 2: the load.
    virtual void arrive();
    virtual void unload() = 0;
    // Ends with 2 when loaded, else 1.
    void finishLoaded(bool loaded);

    iGMTerrainObject* m_target;
};

class cGMTaskLoadRaw : public iGMTaskLoad
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_LOAD_RAW;
    cGMTaskLoadRaw(iGMWorker* worker, iGMFeeder* feeder, cGMCharacterHands* hands);
    int32_t getType() const override { return TYPE; }

protected:
    void unload() override;

private:
    iGMFeeder* m_feeder;
};

// With a repair kit in the hands the factory is repaired and nothing is
// loaded.
class cGMTaskLoadFactory : public iGMTaskLoad
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_REPAIR;
    cGMTaskLoadFactory(iGMWorker* worker, iGMTerrainObject* factory, cGMCharacterHands* hands, float duration);
    int32_t getType() const override { return TYPE; }

protected:
    void arrive() override;
    void unload() override;

private:
    float m_duration;
};

class cGMTaskLoadStall : public iGMTaskLoad
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_LOAD_STALL;
    cGMTaskLoadStall(iGMWorker* worker, iGMTerrainObject* stall, cGMCharacterHands* hands);
    int32_t getType() const override { return TYPE; }

protected:
    void unload() override;
};

class cGMTaskLoadForage : public iGMTaskLoad
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_LOAD_FORAGE;
    cGMTaskLoadForage(iGMWorker* worker, iGMTerrainObject* feeder, cGMCharacterHands* hands);
    int32_t getType() const override { return TYPE; }

protected:
    void unload() override;
};

// The hands are emptied whole once the storehouse takes anything.
class cGMTaskStoreItems : public iGMTaskLoad
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_STORE_ITEMS;
    cGMTaskStoreItems(iGMWorker* worker, iGMTerrainObject* storehouse, cGMCharacterHands* hands);
    int32_t getType() const override { return TYPE; }

protected:
    void arrive() override;
    void unload() override;
};

class cGMTaskFillWater : public iGMTaskLoad
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_FILL_WATER;
    cGMTaskFillWater(iGMWorker* worker, iGMTerrainObject* bowl, cGMCharacterHands* hands, float duration);
    int32_t getType() const override { return TYPE; }

protected:
    void arrive() override;
    void unload() override;

private:
    // Water in his hands and room for it in the bowl.
    bool canPour() const;

    float m_duration;
};

// The worker's load and the storage's change places on arrival.
class cGMTaskSwapHands : public iGMTaskLoad
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_SWAP_HANDS;
    cGMTaskSwapHands(iGMWorker* worker, iGMTerrainObject* storage, cGMCharacterHands* hands);
    int32_t getType() const override { return TYPE; }

protected:
    // The swap needs no turn: it happens on arrival.
    void arrive() override;
    void unload() override;
};
