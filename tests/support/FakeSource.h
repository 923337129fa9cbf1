#pragma once

#include "shell/TypeNames.h"
#include "world/ItemSource.h"

#include <cstdint>

namespace Fixtures
{
// Something of an object kind that items of one kind are taken from (a
// pile, the well, a bag, a tray): endless unless given a count. It counts
// the items taken and the action animations played.
class FakeSource : public iGMItemSource
{
public:
    static constexpr int32_t ENDLESS = -1;

    explicit FakeSource(int32_t kind, int32_t item = ITEM_NONE, int32_t count = ENDLESS)
        : iGMItemSource(nullptr), left(count), m_kind(kind)
    {
        m_item_type = item;
        show();
        enable();
        activate();
    }
    int32_t getKind() const override { return m_kind; }
    bool hasItem() override { return left != 0; }
    void takeItem() override
    {
        ++taken;
        if (left > 0)
            --left;
    }
    int32_t playActionAnim() override { return ++actions; }

    int32_t left;
    int taken = 0;
    int actions = 0;

private:
    int32_t m_kind;
};
} // namespace Fixtures
