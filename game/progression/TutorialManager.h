#pragma once

#include "core/Singleton.h"
#include "core/Vector2.h"
#include "ui/Component.h"

#include <cstdint>
#include <set>

class iGMTerrainObject;
struct sByteStream;

// The tutorial's step machine: which objects, places and modes the player
// may use during a lesson, and the context hints already shown.
//
// Stand-in until the tutorial is built: the tutorial never runs, so
// everything is allowed and nothing is locked; the shown hints are saved.
class cGMTutorialManager : public cSingleton<cGMTutorialManager>, public cComponent
{
public:
    explicit cGMTutorialManager(cComponent* parent);
    ~cGMTutorialManager() override;

    // The step that runs; STEP_NONE when idle.
    static constexpr int32_t STEP_NONE = 96;
    int32_t currentStep = STEP_NONE;

    // Where the lesson's goat settles when ready, and waits to be kicked.
    Vector2 cowPos;
    Vector2 cowWaitPos;

    bool isActive() const { return false; }
    bool isTutorialLevel() const { return false; }
    bool isLevelTimerStopped() const { return false; }
    bool isObjectAllowed(const iGMTerrainObject*) const { return true; }
    bool isPlaceAllowed(const Vector2&) const { return true; }
    bool isShopButtonLocked() const { return false; }
    bool isMoveModeLocked() const { return false; }
    bool isSellModeLocked() const { return false; }
    // Zeroes the scroll direction while the tutorial runs.
    void blockScroll(Vector2&) const {}
    void completeStep(int) {}
    void rewindStep(int) {}
    void onEvent(int, iGMTerrainObject*) {}
    void onSkipTutorial() {}

    // The in-level save block: i32 count, then the i32 event codes of the
    // hints already shown.
    void save(sByteStream& out) const;
    // Reads the block; codes the stream cannot hold are dropped.
    void load(sByteStream& in);

    std::set<int32_t> shownHints;
};
