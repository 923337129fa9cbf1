#include "workers/WorkerHost.h"

namespace
{
iGMWorkerHost* g_host = nullptr;

iGMWorkerHost& defaultHost()
{
    static iGMWorkerHost host;
    return host;
}
} // namespace

void iGMWorkerHost::install(iGMWorkerHost* host)
{
    g_host = host;
}

iGMWorkerHost& iGMWorkerHost::current()
{
    return g_host != nullptr ? *g_host : defaultHost();
}
