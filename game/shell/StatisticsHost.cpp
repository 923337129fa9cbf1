/*
 * Routes the statistics' questions to the host held in a shared slot, with a fallback host that
 * answers false and leaves the figures untouched.
 */
#include "shell/StatisticsHost.h"

#include "shell/HostSlot.h"

namespace
{
// No level: no figures to give.
class cNoLevelStatisticsHost final : public iGMStatisticsHost
{
public:
    bool getLevelFigures(sLevelFigures&) const override { return false; }
};
} // namespace

using StatisticsSlot = cHostSlot<iGMStatisticsHost, cNoLevelStatisticsHost>;

void iGMStatisticsHost::install(iGMStatisticsHost* host) { StatisticsSlot::install(host); }

iGMStatisticsHost& iGMStatisticsHost::current() { return StatisticsSlot::current(); }
