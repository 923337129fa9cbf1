#include "hud/DialogHost.h"

namespace
{
iGMDialogHost g_defaults;
iGMDialogHost* g_host = nullptr;
} // namespace

void iGMDialogHost::install(iGMDialogHost* host)
{
    g_host = host;
}

iGMDialogHost& iGMDialogHost::current()
{
    return g_host != nullptr ? *g_host : g_defaults;
}
