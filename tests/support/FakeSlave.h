#pragma once

#include "zora/Slave.h"

namespace Fixtures
{
// A working animal as the objects around it see it: it runs no task of its
// own, answers ready to work as the test sets it, counts its wake-ups and
// work requests, and its state follows wakeUp (a sleeper stands up),
// startWork (works) and stopWork (stands).
class FakeSlave : public iGMSlave
{
public:
    explicit FakeSlave(cComponent* parent = nullptr, int32_t type = SLAVE_DONKEY) : iGMSlave(parent), m_type(type) {}

    int32_t getSlaveType() const override { return m_type; }
    iGMTask* createTask() override { return nullptr; }
    void wakeUp() override
    {
        ++wakes;
        iGMSlave::wakeUp();
    }
    bool isReadyToWork() const override { return ready; }
    void requestWork() override { ++requests; }
    void startWork() override { setState(STATE_WORK); }
    void stopWork() override { setState(STATE_STAND); }

    bool ready = false;
    int wakes = 0;
    int requests = 0;

private:
    int32_t m_type;
};
} // namespace Fixtures
