#pragma once

#include "workers/WorkerTask.h"

class iGMFieldAnimal;

// The jobs on animals: milking a goat, putting a sheep on the lead, picking
// up a peacock or a chicken.

class cGMTaskMilking : public iGMWorkerTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_MILKING;
    cGMTaskMilking(iGMWorker* worker, iGMTerrainObject* goat, cGMCharacterHands* hands, float duration);
    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;

private:
    bool canMilk() const;

    iGMTerrainObject* m_goat;
    // Null for an object that is no animal: there is nothing to milk.
    iGMFieldAnimal* m_milker;
    float m_duration;
};

// The sheep follows the worker from then on (its own task).
class cGMTaskLeadSheep : public iGMWorkerTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_LEAD_SHEEP;
    cGMTaskLeadSheep(iGMWorker* worker, iGMTerrainObject* sheep);
    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;

private:
    iGMTerrainObject* m_sheep;
};

// The peacock rides on the hands; the chicken leaves the field and lives on
// as the carried item.
class cGMTaskTakeAnimal : public iGMWorkerTask
{
public:
    cGMTaskTakeAnimal(iGMWorker* worker, iGMTerrainObject* animal, cGMCharacterHands* hands, int32_t type);
    int32_t getType() const override { return m_type; }

protected:
    void nextStep() override;

private:
    iGMTerrainObject* m_animal;
    int32_t m_type;
};

class cGMTaskTakePeacock : public cGMTaskTakeAnimal
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_TAKE_PEACOCK;
    cGMTaskTakePeacock(iGMWorker* worker, iGMTerrainObject* peacock, cGMCharacterHands* hands)
        : cGMTaskTakeAnimal(worker, peacock, hands, TYPE)
    {
    }
};

class cGMTaskTakeChicken : public cGMTaskTakeAnimal
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_TAKE_CHICKEN;
    cGMTaskTakeChicken(iGMWorker* worker, iGMTerrainObject* chicken, cGMCharacterHands* hands)
        : cGMTaskTakeAnimal(worker, chicken, hands, TYPE)
    {
    }
};
