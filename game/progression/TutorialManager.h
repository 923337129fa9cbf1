#pragma once

#include "core/Singleton.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "progression/TutorialHost.h"
#include "progression/TutorialSteps.h"
#include "ui/Component.h"
#include "world/LessonHost.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

class cGMTerrainObjectHL;
class cWindowManager;
class iGMTerrainObject;
class iUIni;
struct sByteStream;

// The tutorial's step machine. Campaign levels 1-4 each run a chain of
// lessons, started by the level loop with the level number as event; later
// levels show context hints when something happens for the first time
// (events from the objects) or when the level lacks something it needs
// (the manager's own hint rules). The current step decides which objects,
// places, shop items and modes the player may use; the game reports the
// player's actions by step number (completeStep, rewindStep), and timed
// steps complete themselves. Context hints once shown are remembered and
// saved with the level.
//
// "Config/Game/tutorial.ini": one section per step ("time", the self-timer
// in seconds; "appear_delay", a hint rule's delay), "COMMON" ("no_tutorial",
// "cow_pos", "cow_wait_pos"), and the place highlights "SOIL_PIC_HL",
// "DRINKING_BOWL_HL", "BAG_STRAWBERRY_HL" with their cells ("object_index",
// "soil_index1-4", "soil_index_green1-6"). The profile keys
// "tutorial_completed" and "skip_tutorial" of the player remember that the
// tutorial was finished or skipped.
//
// One manager lives for a level, a child of the level loop (it runs on the
// loop's game timer). Disabled, it starts nothing, locks nothing and
// answers that no level is a tutorial level. It answers what the field and
// the interface ask of the tutorial itself (iGMLessonHost).
class cGMTutorialManager : public cSingleton<cGMTutorialManager>, public cComponent, public iGMLessonHost
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/tutorial.ini";
    static constexpr const char16_t* KEY_COMPLETED = u"tutorial_completed";
    static constexpr const char16_t* KEY_SKIPPED = u"skip_tutorial";
    // The player's profile key of the context hints he put away with Got
    // it: their event codes, separated by ",". A day started again reads
    // its shown hints from the day's start, and they would come back.
    static constexpr const char16_t* KEY_DISMISSED = u"tutorial_dismissed";
    static constexpr int32_t STEP_NONE = ::STEP_NONE;
    static constexpr int SOIL_HIGHLIGHTS = 6;

    using sCell = std::pair<int32_t, int32_t>;

    // Registers the singleton, creates the place highlights on the terrain
    // and reads tutorial.ini, which must be loaded ("COMMON" required).
    explicit cGMTutorialManager(cComponent* parent);
    ~cGMTutorialManager() override;

    // The level's services; null: no level (see iGMTutorialHost).
    void setHost(iGMTutorialHost* host) { m_host = host; }
    iGMTutorialHost& host() const;
    // The level's window stack: while a window is open the steps wait.
    // Null: no windows, none is ever open.
    void setWindows(const cWindowManager* windows) { m_windows = windows; }
    // The day is not yet under way (its field fades in, its start panel
    // stands): the steps wait as under a window.
    void setDayAhead(bool ahead) { m_day_ahead = ahead; }

    // ---- state
    // The step that runs; STEP_NONE when idle.
    int32_t currentStep = STEP_NONE;
    // Time left of a timed step, in seconds.
    float stepTimer = 0.0f;
    // Where the lesson's goat settles when ready, and waits to be kicked.
    Vector2 cowPos;
    Vector2 cowWaitPos;
    // Event codes of the context hints already shown (or never to show).
    std::set<int32_t> shownHints;

    // ---- queries (a tutorial level: enabled, campaign, level 1-4)
    bool isEnabled() const { return m_enabled; }
    bool isActive() const override;
    bool isTutorialLevel() const { return isActive(); }
    // The level clock stands: levels 1-3 always, level 4 until its last step.
    bool isLevelTimerStopped() const;
    bool isMoveModeLocked() const;
    bool isSellModeLocked() const;
    bool isShopButtonLocked() const;
    // What the current step locks in the shop: nothing while idle or in the
    // last lesson.
    sShopLocks getShopLocks() const override;
    bool isShopItemEnabled(const WString& product) const override;
    bool isAnimalLesson() const override;
    bool isHarvestLesson() const override;
    // A factory breaks to teach repairing.
    bool isRepairLessonDue() const override;
    // The current step lets the player use the object (any object when idle).
    bool isObjectAllowed(const iGMTerrainObject* object) const override;
    // The current step lets the player put the carried object at the terrain
    // point (its cell of the placement net) / at the cell.
    bool isPlaceAllowed(const Vector2& terrainPoint) const override;
    bool isCellAllowed(const sCell& cell) const;
    bool wasShown(int32_t event) const { return shownHints.count(event) != 0; }
    // The enabled tutorial runs the step / a step before it.
    bool isStep(int32_t step) const override;
    bool isBeforeStep(int32_t step) const override;
    bool getGoatPlace(bool waiting, Vector2& out) const override;
    // Every lesson step holds the view where the lessons set it, but for the
    // free part of the last lesson day (and a hint that interrupts it): what
    // the player builds there may need room beyond the first screen.
    bool isViewLocked() const override;

    // ---- operations
    // A game event: starts its step when the tutorial is idle and enabled;
    // false when refused (nothing is queued). Day 4's last lesson step is
    // the player's free play, which a context hint with a timer of its own
    // may interrupt: the free step comes back when the hint ends.
    bool onEvent(int32_t event, iGMTerrainObject* object) override;
    // The player did the step; ignored unless it is current.
    void completeStep(int32_t step) override;
    // The player backed out of the step; ignored unless it is current.
    void rewindStep(int32_t step) override;
    // Makes the step current, with its start actions and pointers.
    void startStep(int32_t step);
    void showPlaceHighlights(int32_t step);
    // Finds the storehouse, bags, crate, bucket, well and drinking bowl.
    void findTargets();
    // Zeroes the terrain's scroll direction while the view is locked.
    void blockScroll(Vector2& scroll) const;
    // The skip question's yes: idle, every pointer hidden, disabled, and
    // the player's "skip_tutorial" key set.
    void onSkipTutorial();
    // A hint's button: a timed step completes at the next frame.
    void expireStepTimer() { stepTimer = 0.0f; }
    // Got it on the step's hint: it is shown for good, for this player,
    // also on a day he starts again. A reminder of something the farm
    // lacks would otherwise come back every few seconds while the thing
    // stays missing, and the player has read it.
    void dismissHint(int32_t step);
    // The player gave an order on the field past a hint that waits for his
    // answer: he has chosen to go on, and the hint ends.
    void onFieldOrder();
    // Whether the step stays until goods the day's goal still needs are
    // delivered, whatever its timer: its hint is a reminder.
    bool waitsForGoods(int32_t step) const;
    // Whether Got it puts the step's hint away and leaves the step running:
    // a reminder of goods still to deliver, or the last lesson's farewell,
    // which lasts the whole day and would otherwise cover the field to its end.
    bool outlastsItsHint(int32_t step) const;

    void process() override;

    // The in-level save block: i32 count, then the i32 event codes of the
    // hints already shown, ascending.
    void save(sByteStream& out) const;
    // Reads the block over a cleared set; a count the stream cannot hold is
    // cut to what it holds, and codes that name no context hint are dropped.
    void load(sByteStream& in);

    // ---- what the steps remember
    iGMTerrainObject* getTarget(eTutorialTarget target) const;
    void setTarget(eTutorialTarget target, iGMTerrainObject* object);
    void clearTargets();
    // An object leaves the field: no step remembers it any longer. The
    // object manager tells the tutorial as it tells the objects.
    void onObjectRemoved(const iGMTerrainObject* object) override;
    float getStepTime(int32_t step) const;
    float getAppearDelay(int32_t step) const;
    float getRuleTimer(int32_t step) const;
    const sCell& getBagCell() const { return m_bag_cell; }
    const sCell& getBowlCell() const { return m_bowl_cell; }
    const std::array<sCell, 4>& getSoilCells() const { return m_soil_cells; }
    const std::array<sCell, SOIL_HIGHLIGHTS>& getGreenSoilCells() const { return m_green_soil_cells; }
    cGMTerrainObjectHL* getBagHighlight() const { return m_bag_hl; }
    cGMTerrainObjectHL* getBowlHighlight() const { return m_bowl_hl; }
    const std::array<cGMTerrainObjectHL*, SOIL_HIGHLIGHTS>& getSoilHighlights() const { return m_soil_hl; }

private:
    // No lesson step keeps the shop, its tabs or its products back.
    bool isShopFree() const;
    void loadConfig(iUIni* ini);
    // The hints the player put away (KEY_DISMISSED) join the shown ones;
    // what names no context hint is passed over.
    void recallDismissed();
    void endStep(int32_t step);
    // The game timer a context hint held runs again, unless the shop or a
    // move or sell mode holds it.
    void resumeGame();
    void runStartActions(int32_t step);
    void createPointers(int32_t step);
    void hideAllPointers();
    void updateStepTimer();
    // A seed bag used up while a step holds the screen: its hint is due
    // once the tutorial is free, if a kind of bag used up is still missing
    // from the field then (the bag sends its event once, as it leaves).
    void holdBackSpentBag(int32_t event, const iGMTerrainObject* bag);
    void offerSpentBagHint();
    // While the planting lesson's beds wait and the farmer holds none of
    // its seeds, an arrow shows him the seed bag as well; it goes once he
    // holds them.
    void pointAtSeedBag();
    void checkContextHints();
    bool checkHintRule(int32_t step, bool condition);
    bool waitsBeforeCompleting(int32_t step);
    // The step's wait on beds: hides the arrows of the beds it is done with.
    bool harvestWait();
    // Until every bed the step found holds a plant; planted beds grow at
    // the speed, when one is given.
    bool plantingWait(float plantedGrowth);
    // The planting lessons' beds A-D: the four newest empty beds, which
    // are the new beds their hints speak of (laid out on the start farm
    // for day two, dug by the lesson just before on day four); beds an
    // earlier day left empty are older.
    void findNewBeds();
    // The seeds the planting lesson's beds need: the bag it points at is
    // filled up to them, or, when no bag stands, a new one is put out.
    void provideSeeds();
    void setBedGrowth(iGMTerrainObject* bed, float speed);
    void setGrowthOfFirstBeds(int32_t item, int32_t count, float speed);
    bool allows(uint32_t groups, const iGMTerrainObject* object) const;
    iGMTerrainObject* firstOf(int32_t type) const;
    iGMTerrainObject* firstCoconut() const;
    // Some coconut palm of the field has a ripe coconut to let go.
    bool aPalmCanBeShaken() const;
    bool isTutorialRunLevel() const;
    bool interruptsFreePlay(int32_t event) const;
    void setProfileKey(const char16_t* key);
    void releaseHighlights();

    bool isModalWindowOpen() const;

    iGMTutorialHost* m_host = nullptr;
    const cWindowManager* m_windows = nullptr;
    bool m_day_ahead = false;
    bool m_enabled = true;
    // The free lesson step a context hint interrupted, current again when
    // the hint ends; STEP_NONE when none was.
    int32_t m_resumed_step = STEP_NONE;
    // The object types of the bags (seeds or soil) whose hint is due.
    std::set<int32_t> m_spent_bags;
    // A context hint asked for while a window stands over the day (its
    // start panel): it comes once the window has gone.
    int32_t m_waiting_event = EVENT_NONE;
    iGMTerrainObject* m_waiting_object = nullptr;
    std::array<float, TUTORIAL_STEP_COUNT> m_step_time{};
    std::array<float, TUTORIAL_STEP_COUNT> m_appear_delay{};
    std::array<float, TUTORIAL_STEP_COUNT> m_rule_timer{};
    std::array<iGMTerrainObject*, TARGET_COUNT> m_targets{};
    std::array<cGMTerrainObjectHL*, SOIL_HIGHLIGHTS> m_soil_hl{};
    cGMTerrainObjectHL* m_bowl_hl = nullptr;
    cGMTerrainObjectHL* m_bag_hl = nullptr;
    sCell m_bowl_cell{0, 0};
    sCell m_bag_cell{0, 0};
    std::array<sCell, 4> m_soil_cells{};
    std::array<sCell, SOIL_HIGHLIGHTS> m_green_soil_cells{};
};
