#pragma once

#include "progression/AmbientHost.h"
#include "shell/StatisticsHost.h"

class cGMGameLoop;

// The level's answers that no single manager owns, each combined from
// several of the level's parts: where the farmer and the helper walk (the
// creatures ask) and the day's figures (the statistics ask). The level loop
// answers what it owns itself (its mode and state, the tutorial's questions,
// the interface's and the dialogs'), the managers answer theirs (the skill
// bar, the field, the progression), the notice panel takes the trophies'
// notices and the interface makes the effects (iGMEffects). Built and
// installed by the level loop for its life.
class cGMLevelHosts : public iGMAmbientHost, public iGMStatisticsHost
{
public:
    explicit cGMLevelHosts(cGMGameLoop& loop);

    // iGMAmbientHost
    bool getWorkers(sWalker& farmer, sWalker& helper) const override;

    // iGMStatisticsHost
    bool getLevelFigures(sLevelFigures& figures) const override;

private:
    cGMGameLoop& m_loop;
};
