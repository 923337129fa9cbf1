#pragma once

#include "core/Singleton.h"
#include "shell/TypeNames.h"
#include "ui/Component.h"

#include <vector>

// The trophies: counters the level feeds, and the trophies earned.
//
// Stand-in until the trophies are built: earning is recorded (and reported
// to the statistics); the counters, checks, previews and the saved trophy
// state are not there yet.
class cGMTrophyManager : public cSingleton<cGMTrophyManager>, public cComponent
{
public:
    explicit cGMTrophyManager(cComponent* parent);
    ~cGMTrophyManager() override;

    // A night is running on the level.
    bool nightFlag = false;
    // Something was stolen during the current night.
    bool theftFlag = false;
    // An animal became hungry / thirsty during the level.
    bool cattlemanSpoiled = false;
    bool fillerSpoiled = false;
    bool earned[TROPHY_TYPE_COUNT] = {};
    // Trophies earned since the level started, in earning order.
    std::vector<eTrophyType> newlyEarned;
    bool newTrophies = false;

    // Earns the trophy once.
    void earn(int trophy);

    void addCheatMoney() {}
    void checkMadFarmer() {}
    void checkFactoryTycoon() {}
    void checkUpgradeMaster() {}
    void countBagTask(bool) {}
    void countBucketTask(bool) {}
    void countChainTask() {}
    void countCollected(eItemType) {}
    void debugShowNextTrophy() {}
    void debugShowPrevTrophy() {}
    void debugShowNextStep() {}
    void debugShowPrevStep() {}
    void onLevelWon() {}
    void onLevelFailed() {}
    void onNightEnded() {}
    void save() {}
};
