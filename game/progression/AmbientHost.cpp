#include "progression/AmbientHost.h"

#include "shell/HostSlot.h"

namespace
{
// No level: no farmer and helper walk, so no bird is scared.
class cNoLevelAmbientHost final : public iGMAmbientHost
{
public:
    bool getWorkers(sWalker&, sWalker&) const override { return false; }
};
} // namespace

using AmbientSlot = cHostSlot<iGMAmbientHost, cNoLevelAmbientHost>;

void iGMAmbientHost::install(iGMAmbientHost* host) { AmbientSlot::install(host); }

iGMAmbientHost& iGMAmbientHost::current() { return AmbientSlot::current(); }
