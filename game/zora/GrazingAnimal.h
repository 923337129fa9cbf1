#pragma once

#include "zora/Animal.h"

#include <cstdint>
#include <initializer_list>

class cProductArrow;

// What the field animals (goat, sheep, peacock) share over the animal base:
// an arrow at the screen's edge that points at the animal while its product
// waits, the return from a want (state 4 or 5) in the frame in which grass
// within the seek radius or a bowl with water exists again, and the list of
// tasks that survive the night (every other task ends at night, so the
// animal goes to sleep).
class iGMGrazingAnimal : public iGMAnimal
{
public:
    // The product item (milk, wool, feathers), which also names the icon of
    // the progress widget and of the arrow.
    iGMGrazingAnimal(cComponent* parent, int32_t productItem);
    ~iGMGrazingAnimal() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // The bell's call: the animal walks to one of its gathering places.
    iGMTask* createBellTask(cGMBell* bell) override;

    int32_t getProductItem() const { return m_product_item; }
    cProductArrow* getProductArrow() const { return m_arrow; }

    // The task type is one the animal keeps running through the night.
    virtual bool keepsAtNight(int32_t taskType) const = 0;

protected:
    // Want state left when what it wants exists again: state 0 and the
    // current task ends. True when it did. Hungry with no grass in reach,
    // the animal asks the tutorial for its hint (shown once, when the
    // tutorial is free to).
    bool leaveWantWhenMet();
    // At night, ends a running task the animal does not keep at night.
    void endTaskAtNight();
    // The task type is in the list (types outside the farmer's and the
    // animals' own, TASK_TYPE_MOVE to TASK_TYPE_BELL, never are).
    static bool inNightList(int32_t taskType, std::initializer_list<int32_t> kept);

private:
    int32_t m_product_item;
    cProductArrow* m_arrow = nullptr;
};
