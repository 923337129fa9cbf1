#pragma once

#include "zora/GrazingAnimal.h"

// The goat: grazes, drinks at any bowl and is milked on the spot by a worker
// with an empty bucket. Object type 36, "Config/Game/Animals/goat.ini".
// A hungry or thirsty goat keeps strolling about; during the first lessons
// of the tutorial it is never free for a worker.
class cGMGoat : public iGMGrazingAnimal
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Animals/goat.ini";

    explicit cGMGoat(cComponent* parent);

    int32_t getAnimalType() const override { return ANIMAL_GOAT; }
    void process() override;
    iGMTask* createTask() override;
    // Ready, and the farmer (counting his queued orders) still holds an
    // empty bucket.
    bool canBeCollected() override;
    bool isFree() override;
    bool keepsAtNight(int32_t taskType) const override;
};
