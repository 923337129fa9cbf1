#pragma once

#include "workers/Tray.h"

#include <cstdint>

namespace Fixtures
{
// A production building's output shelf as workers, thieves and widgets see
// it: a count of one item kind, taken one at a time, with room for any
// number put on it. It stands for the item tray unless a test gives it
// another kind.
class FakeTray : public iGMTray
{
public:
    FakeTray(cComponent* parent, int32_t item, uint32_t count = 0, int32_t kind = OBJECT_KIND_TRAY)
        : iGMTray(parent), count(count), m_kind(kind)
    {
        m_item_type = item;
        show();
        enable();
        activate();
    }

    int32_t getKind() const override { return m_kind; }
    bool hasItem() override { return count > 0; }
    void takeItem() override { --count; }
    uint32_t getCount() const override { return count; }
    void onTrayEvent() override {}
    bool canPut(uint32_t) const override { return true; }
    void put(uint32_t n) override { count += n; }

    uint32_t count;

private:
    int32_t m_kind;
};
} // namespace Fixtures
