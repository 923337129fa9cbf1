#pragma once

#include "progression/AmbientHost.h"
#include "progression/SkillManager.h"
#include "progression/TutorialHost.h"
#include "shell/StatisticsHost.h"
#include "world/ObjectHost.h"

class cGMGameLoop;

// The level's answers that no single manager owns: what the terrain
// objects, the skill manager, the tutorial, the creatures and the
// statistics ask of the level around them. What the field tells the
// progression the managers hear themselves, the notice panel takes the
// trophies' notices and the interface makes the effects (iGMEffects).
// Built and installed by the level loop for its life.
class cGMLevelHosts : public iGMObjectHost,
                      public iSkillHost,
                      public iGMTutorialHost,
                      public iGMAmbientHost,
                      public iGMStatisticsHost
{
public:
    explicit cGMLevelHosts(cGMGameLoop& loop);

    // iGMObjectHost
    int32_t getInteractionMode() const override;
    bool isPlaying() const override;
    uint32_t getNeeded(int32_t item) const override;
    Vector2 getTaskPanelPosition() const override;
    bool isCursorOverHud() const override;
    iGMTerrainObject* getLessonArrowTarget() const override;
    void onObjectBought(const WString& typeName) override;

    // iSkillHost
    void refreshSkillBar(float fill) override;
    Vector2 getBarPoint(float fill) override;
    // The level's helper takes the skill's permissions and starts work.
    void startHelper(int skill) override;
    bool hasHelper() const override;

    // iGMAmbientHost
    bool getWorkers(sWalker& farmer, sWalker& helper) const override;

    // iGMStatisticsHost
    bool getLevelFigures(sLevelFigures& figures) const override;

    // iGMTutorialHost
    void clearWaypoints() override;
    void clearHands() override;
    void resetNightClock() override;
    bool isModalWindowOpen() override;
    bool isCarryingOrMoving() override;
    void confirmSkipTutorial(iDelegate0<void>* onYes) override;
    void consumeClick() override;
    cComponent* getScreenLayer() override;
    bool isShopShown() override;
    void showShop() override;
    void switchShopTab(const WString& tab) override;

private:
    cGMGameLoop& m_loop;
};
