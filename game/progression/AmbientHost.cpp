#include "progression/AmbientHost.h"

namespace
{
// No level: no farmer and helper walk, so no bird is scared.
class cNoLevelAmbientHost final : public iGMAmbientHost
{
public:
    bool getWorkers(sWalker&, sWalker&) const override { return false; }
};

iGMAmbientHost* g_host = nullptr;

iGMAmbientHost& defaultHost()
{
    static cNoLevelAmbientHost host;
    return host;
}
} // namespace

void iGMAmbientHost::install(iGMAmbientHost* host)
{
    g_host = host;
}

iGMAmbientHost& iGMAmbientHost::current()
{
    return g_host != nullptr ? *g_host : defaultHost();
}
