#include "workers/WorkerHost.h"

#include "workers/Hands.h"

namespace
{
iGMWorkerHost* g_host = nullptr;

iGMWorkerHost& defaultHost()
{
    static iGMWorkerHost host;
    return host;
}
} // namespace

iGMHands* iGMWorkerHost::createHands(iGMWorker* worker, cGMItemsTablet* tablet)
{
    (void)worker;
    (void)tablet;
    return new iGMHands();
}

void iGMWorkerHost::install(iGMWorkerHost* host)
{
    g_host = host;
}

iGMWorkerHost& iGMWorkerHost::current()
{
    return g_host != nullptr ? *g_host : defaultHost();
}
