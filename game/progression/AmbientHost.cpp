#include "progression/AmbientHost.h"

namespace
{
iGMAmbientHost* g_host = nullptr;

iGMAmbientHost& defaultHost()
{
    static iGMAmbientHost host;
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
