#pragma once

#include "workers/WorkTargets.h"
#include "zora/GrazingAnimal.h"

// The peacock: grazes, drinks at any bowl, lies down when it wants food or
// water, and once its feathers have grown a worker picks it up and carries
// it (cGMTaskPeacockOnHands) into the cut house to be plucked. A plucked
// peacock looks bare until its feathers have grown again. Object type 38,
// "Config/Game/Animals/peacock.ini".
class cGMPeacock : public iGMGrazingAnimal, public iGMWorkAnimal
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Animals/peacock.ini";

    explicit cGMPeacock(cComponent* parent);
    ~cGMPeacock() override;

    int32_t getAnimalType() const override { return ANIMAL_PEACOCK; }
    void process() override;
    iGMTask* createTask() override;
    bool isBare() const override { return !isReady(); }
    bool keepsAtNight(int32_t taskType) const override;

    // iGMWorkAnimal: set by the worker's take-peacock task (the peacock is
    // hidden on his hands), cleared when the on-hands task ends.
    void setCarryingWorker(iGMWorker* worker) override;
    // Whoever held it lets go (a thief giving up, an order cancelled): on
    // the farmer's hands it stays there, only the hold ends.
    void resetState() override;
    iGMWorker* getCarrier() const { return m_carrier; }

private:
    iGMWorker* m_carrier = nullptr;
};
