#pragma once

#include "workers/ComplexTask.h"

class cGMBell;
class iGMAnimal;

// Brings an animal that the bell called to one of the bell's gathering
// places and keeps it standing there (sleeping pose) until something ends
// the task from outside. A full bell fails at once; a bell that leaves the
// field or is put down elsewhere fails the task. The place is given back when
// the task goes.
class cGMTaskBell : public iGMComplexTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_BELL;
    // The stand at the place: longer than any level.
    static constexpr float STAND_TIME = 100000000.0f;

    cGMTaskBell(iGMAnimal* animal, cGMBell* bell);
    ~cGMTaskBell() override;

    int32_t getType() const override { return TYPE; }
    void onObjectRemoved(iGMTerrainObject* object) override;
    void onObjectPlaced(iGMTerrainObject* object) override;

    cGMBell* getBell() const { return m_bell; }
    bool hasPlace() const { return m_has_place; }
    int32_t getStep() const { return m_step; }

protected:
    void nextStep() override;

private:
    // The bell is forgotten (its place given back first when asked).
    void dropBell(bool releasePlace);

    int32_t m_step = 0;
    iGMAnimal* m_animal;
    cGMBell* m_bell;
    bool m_has_place = false;
};
