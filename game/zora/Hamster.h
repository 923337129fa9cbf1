#pragma once

#include "zora/Slave.h"

// The hamster: runs a wheel inside its factory (hidden while it works) and
// sleeps where it eats. "Config/Game/Objects/hamster.ini".
class cGMHamster : public iGMSlave
{
public:
    static constexpr const char16_t* FILE = u"Config/Game/Objects/hamster.ini";

    cGMHamster(UI::cPanel* parent, iGMFeeder* feeder);
    ~cGMHamster() override;

    int32_t getSlaveType() const override { return SLAVE_HAMSTER; }

protected:
    iGMTask* createSleepTask() override;
    iGMTask* createWorkTask() override;
    // Steps onto its eating place when it stands anywhere else.
    void beforeTask() override;
};
