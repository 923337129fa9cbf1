#include "hud/HudHost.h"

namespace
{
iGMHudHost* g_host = nullptr;

iGMHudHost& defaultHost()
{
    static iGMHudHost host;
    return host;
}
} // namespace

void iGMHudHost::install(iGMHudHost* host)
{
    g_host = host;
}

iGMHudHost& iGMHudHost::current()
{
    return g_host != nullptr ? *g_host : defaultHost();
}
