#pragma once

#include "world/Feeder.h"
#include "zora/Slave.h"

#include <cstdint>

namespace Fixtures
{
// A factory's feeder as tasks, thieves and the helpers' planner see it: it
// holds a count up to its capacity, takes one item a load and hands out what
// it holds. Its kind follows its item (none: the forage feeder, which keeps
// the working animal a test gives it); starting and stopping work do nothing.
class FakeFeeder : public iGMFeeder
{
public:
    FakeFeeder(cComponent* parent, int32_t item, uint32_t capacity, uint32_t count = 0)
        : iGMFeeder(parent), count(count), capacity(capacity)
    {
        m_item_type = item;
        m_portion = 1;
        show();
        enable();
        activate();
    }

    int32_t getKind() const override
    {
        return m_item_type == ITEM_NONE ? OBJECT_KIND_FEEDER_FORAGE : OBJECT_KIND_FEEDER_ITEM;
    }
    void startWork() override {}
    void stopWork() override {}
    bool canLoad() override { return count < capacity; }
    void load() override { ++count; }
    iGMSlave* getSlave() const override { return slave; }
    bool hasItems(uint32_t n) override { return count >= n; }
    void takeItems(uint32_t n) override { count -= n; }
    uint32_t getCount() const override { return count; }
    uint32_t getCapacity() const override { return capacity; }

    uint32_t count;
    uint32_t capacity;
    iGMSlave* slave = nullptr;
};
} // namespace Fixtures
