#pragma once

#include "zora/Slave.h"

// The donkey: walks a treadmill beside its factory while it works, strolls
// off to sleep when its feeder is empty. "Config/Game/Objects/donkey.ini".
class cGMDonkey : public iGMSlave
{
public:
    static constexpr const char16_t* FILE = u"Config/Game/Objects/donkey.ini";

    cGMDonkey(UI::cPanel* parent, iGMFeeder* feeder);
    ~cGMDonkey() override;

    int32_t getSlaveType() const override { return SLAVE_DONKEY; }

protected:
    iGMTask* createSleepTask() override;
    iGMTask* createWorkTask() override;
};
