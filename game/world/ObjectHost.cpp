#include "world/ObjectHost.h"

namespace
{
iGMObjectHost* g_host = nullptr;

iGMObjectHost& defaultHost()
{
    static iGMObjectHost host;
    return host;
}
} // namespace

void iGMObjectHost::install(iGMObjectHost* host)
{
    g_host = host;
}

iGMObjectHost& iGMObjectHost::current()
{
    return g_host != nullptr ? *g_host : defaultHost();
}
