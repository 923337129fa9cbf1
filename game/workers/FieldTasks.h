#pragma once

#include "core/Vector2.h"
#include "workers/WorkerTask.h"

class iGMWorkBed;
class iGMWorkPlant;

// The jobs on the field: digging a bed, planting it, watering its plant and
// harvesting the plant's fruit.

// Digs a new soil bed at a terrain point with one soil from the hands. The
// point is tested before the work and the bed is only added to the field
// once it stands there; a refused bed is dropped and the soil kept.
class cGMTaskDigging : public iGMWorkerTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_DIGGING;
    cGMTaskDigging(iGMWorker* worker, cGMCharacterHands* hands, const Vector2& point, float duration);
    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;

private:
    Vector2 m_point;
    float m_duration;
};

// Plants the last seed kind in the hands on an empty bed.
class cGMTaskPlanting : public iGMWorkerTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_PLANTING;
    cGMTaskPlanting(iGMWorker* worker, iGMTerrainObject* bed, cGMCharacterHands* hands, float duration);
    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;

private:
    iGMTerrainObject* m_bed;
    // Null for an object that is no bed: the task fails.
    iGMWorkBed* m_soil;
    float m_duration;
};

// Waters a bed's plant with one water from the hands; fails (keeping the
// water) when the plant is gone before the work ends.
class cGMTaskWatering : public iGMWorkerTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_WATERING;
    cGMTaskWatering(iGMWorker* worker, iGMTerrainObject* bed, cGMCharacterHands* hands, float duration);
    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;

private:
    iGMTerrainObject* m_bed;
    // Null for an object that is no bed: the task fails.
    iGMWorkBed* m_soil;
    float m_duration;
};

// Harvests as many fruits as the hands take and the plant has. The fruits
// show their harvest animation during the work; a task ended before its end
// completes their growth, so they never stay in it.
class cGMTaskHarvesting : public iGMWorkerTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_HARVESTING;
    cGMTaskHarvesting(iGMWorker* worker, iGMTerrainObject* plant, cGMCharacterHands* hands, float duration);
    ~cGMTaskHarvesting() override;
    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;

private:
    iGMTerrainObject* m_plant;
    // Null for an object that is no plant: the task fails.
    iGMWorkPlant* m_crop;
    float m_duration;
    bool m_fruit_animation = false;
};
