#include "progression/TrophyManager.h"

#include "shell/Statistics.h"

cGMTrophyManager::cGMTrophyManager(cComponent* parent) : cComponent(parent)
{
}

cGMTrophyManager::~cGMTrophyManager() = default;

void cGMTrophyManager::earn(int trophy)
{
    if (trophy < 0 || trophy >= TROPHY_TYPE_COUNT || earned[trophy])
        return;
    earned[trophy] = true;
    newlyEarned.push_back(eTrophyType(trophy));
    newTrophies = true;
    if (cStatistics* statistics = cStatistics::getInstance())
        statistics->addTrophy(eTrophyType(trophy));
}
