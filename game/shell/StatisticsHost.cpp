#include "shell/StatisticsHost.h"

namespace
{
// No level: no figures to give.
class cNoLevelStatisticsHost final : public iGMStatisticsHost
{
public:
    bool getLevelFigures(sLevelFigures&) const override { return false; }
};

iGMStatisticsHost* g_host = nullptr;

iGMStatisticsHost& defaultHost()
{
    static cNoLevelStatisticsHost host;
    return host;
}
} // namespace

void iGMStatisticsHost::install(iGMStatisticsHost* host)
{
    g_host = host;
}

iGMStatisticsHost& iGMStatisticsHost::current()
{
    return g_host != nullptr ? *g_host : defaultHost();
}
