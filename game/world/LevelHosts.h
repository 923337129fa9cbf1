#pragma once

#include "progression/SkillManager.h"
#include "progression/TrophyManager.h"
#include "workers/WorkerHost.h"
#include "world/ObjectHost.h"
#include "world/TerrainHost.h"

class cGMGameLoop;

// The level loop's answers to what the terrain, the terrain objects, the
// trophy manager, the skill manager and the workers ask of the level around
// them. Built and installed by the level loop for its life.
class cGMLevelHosts : public iGMObjectHost,
                      public iGMTerrainHost,
                      public iGMTrophyHost,
                      public iSkillHost,
                      public iGMWorkerHost
{
public:
    explicit cGMLevelHosts(cGMGameLoop& loop);

    // iGMObjectHost
    int32_t getInteractionMode() const override;
    bool isObjectAllowed(const iGMTerrainObject* object) const override;
    uint32_t getNeeded(int32_t item) const override;
    Vector2 getTaskPanelPosition() const override;
    bool isCursorOverHud() const override;
    void onObjectBought(const WString& typeName) override;

    // iGMTerrainHost
    bool isCursorOverHud() override;
    bool isDragAllowed() override;
    void updateCursor() override;
    bool isAppActive() override;
    bool isTutorialActive() override;

    // iGMTrophyHost
    bool isLevelRunning() override;
    int countObjects(int objectType) override;

    // iGMWorkerHost
    bool isPlaying() const override;
    bool isUpgradeBought(int upgrade) override;

private:
    cGMGameLoop& m_loop;
};
