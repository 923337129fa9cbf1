#pragma once

#include "workers/Tray.h"

#include <cstdint>

namespace Fixtures
{
// A production building's output shelf as workers, thieves and widgets see
// it: a count of one item kind, taken one at a time, with room for any
// number put on it.
class FakeTray : public iGMTray
{
public:
    FakeTray(cComponent* parent, int32_t item, uint32_t count = 0) : iGMTray(parent), count(count)
    {
        m_item_type = item;
        show();
        enable();
        activate();
    }

    int32_t getKind() const override { return OBJECT_KIND_TRAY; }
    bool hasItem() override { return count > 0; }
    void takeItem() override { --count; }
    uint32_t getCount() const override { return count; }
    void onTrayEvent() override {}
    bool canPut(uint32_t) const override { return true; }
    void put(uint32_t n) override { count += n; }

    uint32_t count;
};
} // namespace Fixtures
