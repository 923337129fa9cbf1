#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/TypeNames.h"
#include "world/Actor.h"
#include "world/FieldQueries.h"
#include "world/Upgrade.h"

#include <array>
#include <cstdint>
#include <memory>

class cAnimationSet;
class cCurveController;
class cGMBell;
class cGMProgress;
class cGMStall;
class cPictureHL;
class iGMTask;
class iUIni;
struct sByteStream;

namespace UI
{
class cPicture;
}

// The farm animals (goat, sheep, peacock, chicken, poult): actors that
// stroll, eat grass, drink at bowls, sleep at night or work in a night
// stall, and produce once they have eaten enough (milk, wool, feathers,
// eggs). Workers collect the product; the player or the dog kicks a free
// animal to hurry it; the bell calls ready animals. Object kind 2; the
// mix-in registers for the animal upgrade (kind 3).
//
// Two needs drive it: thirst, a countdown that runs while it is idle, and
// hunger, which comes after a number of strolls. Every portion eaten or drunk
// counts towards the product; once enough are counted the animal is ready
// and waits for a worker. A watchdog ends the task and pushes the animals
// off blocked cells when searches keep failing (7 failures in 3 seconds).
//
// Files: "Config/Game/Animals/<name>.ini": "COMMON" (the terrain-object keys,
// "offset_body", "offset_body_bare", "offset_shadow", "progress_offset"),
// "PARAMS" (see sParams), "EFFECT_READY" ("curve", "folder", "period"), the
// pictures "DEFAULT", "SHADOW", "ICON_DRINK", "ICON_EAT", "ICON_READY",
// "ICON_SLEEP" and the animations "STAND", "RUN", "EAT", "SLEEP",
// "PRODUCTION" with their "BARE_" twins. The section argument of loadUIni
// is not used. The need icons, the ready effect and the shadow, alike for
// every animal, come from "Config/Game/Animals/common.ini" when the
// animal's own file has no such section.
//
// States (eAnimalState): 0 idle, 1 sleeping, 2 held (a worker's order or a
// thief targets it), 3 ready, 4 wants food, 5 wants water.
//
// Saved: position, thirst countdown and eaten portions (16 bytes); a loaded
// animal starts idle and becomes ready again with its first finished task.
class iGMAnimal : public iGMActor, public iUpgrade, public iGMFieldAnimal
{
public:
    enum eAnimalState : int32_t
    {
        STATE_IDLE = 0,
        STATE_SLEEPING = 1,
        STATE_HELD = 2,
        STATE_READY = 3,
        STATE_WANTS_FOOD = 4,
        STATE_WANTS_WATER = 5,
    };

    // Task phases as the animation entries read them.
    enum ePhase : int32_t
    {
        PHASE_STAND = 0,
        PHASE_RUN = 1,
        PHASE_EAT = 2,
        PHASE_SLEEP = 3,
        PHASE_PRODUCTION = 4,
        // Added to the phase while the animal is bare.
        BARE_OFFSET = 5,
        ANIMATION_COUNT = 10,
    };

    // The "PARAMS" of an animal; pairs are minimum, maximum. A missing key
    // keeps its default.
    struct sParams
    {
        float speed = 200.0f;
        float kickSpeedMult = 2.0f;
        Vector2 timeEat{1.0f, 1.0f};
        Vector2 timeNightWork{10.0f, 10.0f};
        Vector2 timeDrink{1.0f, 1.0f};
        Vector2 timeWantToDrink{15.0f, 30.0f};
        Vector2 timeStandInPoint{1.0f, 1.0f};
        Vector2 timeWakeUp{15.0f, 30.0f};
        // Whole numbers: a random count is the minimum plus the integer
        // part of a random share of the span.
        Vector2 strollPoints{2.0f, 3.0f};
        Vector2 strollRadius{100.0f, 200.0f};
        Vector2 readyKickRadius{400.0f, 600.0f};
        float seekRadius = 200.0f;
        float safeRadius = 200.0f;
        int32_t portionEat = 1;
        int32_t portionDrink = 1;
        int32_t portionForProduct = 5;
        int32_t portionForProductUpg = 3;
    };

    static constexpr const char16_t* COMMON_FILE = u"Config/Game/Animals/common.ini";
    static constexpr float WATCHDOG_PERIOD = 3.0f;
    static constexpr int32_t WATCHDOG_REJECTIONS = 7;
    static constexpr float HELD_WAIT = 99999.0f;
    static constexpr float WANT_WAIT = 5.0f;
    static constexpr float BODY_DEPTH = 0.01f;
    static constexpr float SHADOW_DEPTH = 0.001f;

    // Pinned to the terrain panel (or to the parent while there is none),
    // children made, shown, enabled and active.
    explicit iGMAnimal(cComponent* parent);
    ~iGMAnimal() override;

    // ---- from the terrain object and the actor
    // Reads the animal's file (see above); ends in state 0 with a fresh
    // thirst countdown.
    void loadUIni(iUIni* ini, const WString& section) override;
    // Watchdog, the object's frame, then (normal mode only) the task, thirst,
    // the ready effect and the end of night work at daybreak; animation and
    // widgets every frame.
    void process() override;
    // A bubble over the animal (ready, hungry, thirsty, asleep) stands at
    // home over its head unless it would hide something the player reads:
    // the shown need bubble steps off a thirsty plant's bubble it covers (a
    // goat grazing at its meadow stands right by the grass's), and any
    // bubble drawn over the farmer's figure steps aside across, just clear
    // of him; each stands at home again once the other has gone.
    void placeBubbles();
    int32_t getKind() const override { return OBJECT_KIND_ANIMAL; }
    // The click area placed at the body offset (the bare one while bare).
    bool testHover(const Vector2& terrainPoint) override;
    // Lifted by the player: its task ends first.
    void setFlying(bool flying) override;
    // getSpeedFactor for every phase.
    float getWorkSpeed(int32_t phase) override;
    // getSpeedFactor x speed, x kick_speed_mult while hurried.
    float getMoveSpeed(int32_t phase) override;
    void setDirection(const Vector2& direction) override;
    // The task of the animal's state and wants (stall, bell, run-away, then
    // the state).
    iGMTask* createTask() override;
    // Counts strolls, meals and drinks, enters states 4, 5, 1 or 3.
    void onTaskFinished(int32_t taskType, int32_t result) override;
    // A bell or stall that leaves the field is forgotten.
    void onObjectRemoved(iGMTerrainObject* object) override;

    // ---- saving (16 bytes: x, y, thirst countdown, eaten portions)
    void save(sSerializationRecord& record) override;
    void load(sSerializationRecord& record) override;
    void resolveLinks(sSerializationRecord& record) override { (void)record; }

    // The animal upgrade (kind 3): portion_for_product_upg portions from now
    // on; other kinds are ignored.
    void applyUpgrade(int32_t kind) override;

    // ---- what an animal is and does
    // 0 goat, 1 sheep, 2 peacock, 3 chicken, 4 poult.
    int32_t getAnimalType() const override = 0;
    // A click queues the collection (the KICK cursor otherwise).
    bool canBeCollected() override { return isReady(); }
    // State 2 and the current task ends (a waypoint or a thief takes it).
    void startProducing() override;
    // State 0 and the current task ends (its waypoint went away).
    void resetState() override;
    // It has eaten enough for its product.
    bool isReady() const override;
    // The product is collected: ready icon hidden, eaten portions and
    // progress 0, state 0, current task ended.
    void takeProduct() override;
    UI::cPicture* getNeedBubble() const override;
    // May be picked up, led or chased now (an interruptible task, not
    // hurried).
    bool isFree() override;
    // The kick of the player or the dog: hurries the animal; a strolling one
    // goes to eat, a ready, sleeping or wanting one runs off; ends the
    // wait-for-kick task of the tutorial.
    virtual void onKick();
    // Not in a stall, night, not ready, not held.
    virtual bool canEnterStall();
    virtual bool isInStall() const { return m_in_stall; }
    // The stall takes the animal: its task ends, night work comes next.
    virtual void enterStall(cGMStall* stall);
    // Clears the in-stall flag and the stall, then shows the ready icon when
    // ready.
    virtual void leaveStall();
    // A random value in "time_night_work".
    virtual float getRandomNightWorkTime();
    // Eaten portions + the portion of one meal; progress updated.
    virtual void eat();
    // When ready: the ready icon shows and its effect plays at once.
    virtual void showReadyIcon();
    // Ready, waiting in a ready or sleep task, and not called by a bell.
    virtual bool isWaitingForCollect();
    // Icons and sounds of the state (state 0 also draws the strolls), then
    // the state is stored. The current task goes on.
    virtual void setState(int32_t state);
    // Sheep and peacocks: shorn bare (not ready).
    virtual bool isBare() const { return false; }
    virtual float getSpeedFactor() const { return 1.0f; }
    // Random values in "time_eat", "time_drink", "time_want_to_drink",
    // "time_stand_in_point", "time_wake_up", "stroll_points",
    // "stroll_radius" and "ready_kick_radius".
    virtual float getRandomEatTime();
    virtual float getRandomDrinkTime();
    virtual float getRandomWantToDrinkTime();
    virtual float getRandomStandTime();
    virtual float getRandomWakeUpTime();
    virtual int32_t getRandomStrollPoints();
    virtual float getRandomStrollRadius();
    virtual float getRandomReadyKickRadius();
    // "seek_radius", "portion_drink", "portion_eat".
    virtual float getSeekRadius() const { return m_params.seekRadius; }
    // The thirst countdown ran out / the strolls before a meal are done.
    virtual bool isThirsty() const { return m_thirst <= 0.0f; }
    virtual bool isHungry() const { return m_strolls_left <= 0; }
    virtual int32_t getPortionDrink() const { return m_params.portionDrink; }
    virtual int32_t getPortionEat() const { return m_params.portionEat; }

    // The product the progress badge counts towards (its look): milk, wool,
    // feathers, eggs; none for a poult.
    virtual int32_t getProductItem() const;

    // The bell's task for goats, sheep and peacocks that a bell called; null
    // (no bell task: the next rule chooses) unless the kind of animal builds
    // one.
    virtual iGMTask* createBellTask(cGMBell* bell)
    {
        (void)bell;
        return nullptr;
    }

    // ---- the rest
    // The tutorial: the product is ready at once (portions filled, the task
    // ends).
    void fillPortions();
    // Sets the bell that called the animal (null: none).
    virtual void setBellTarget(cGMBell* bell) { m_bell_target = bell; }
    cGMBell* getBellTarget() const { return m_bell_target; }
    cGMStall* getStall() const { return m_stall; }

    int32_t getState() const { return m_state; }
    // Hurried: set by a kick or a bell call (it walks faster), cleared when
    // any task ends and by the sleep and ready tasks.
    bool isKicked() const { return m_kicked; }
    void setKicked(bool kicked) { m_kicked = kicked; }
    // Set while the guard dog tends the animal.
    bool isTakenByDog() const { return m_taken_by_dog; }
    void setTakenByDog(bool taken) { m_taken_by_dog = taken; }
    // "animal_safe_radius" of "PARAMS".
    float getSafeRadius() const { return m_params.safeRadius; }
    // The next task is a run away from where it stands.
    bool isRunAwayRequested() const { return m_run_away; }
    void requestRunAway() { m_run_away = true; }
    int32_t getEatenPortions() const { return m_eaten; }
    int32_t getStrollsLeft() const { return m_strolls_left; }
    float getThirst() const { return m_thirst; }
    void setThirst(float seconds) { m_thirst = seconds; }
    // Portions needed for the product (upgraded or not).
    int32_t getPortionForProduct() const { return m_portion_for_product; }
    const sParams& getParams() const { return m_params; }
    // Failed searches since the watchdog's last look, and its countdown.
    int32_t getRejectionCount() const { return m_rejections; }
    float getWatchdogCountdown() const { return m_watchdog; }
    // Night: the night overlay exists and is in its night phase.
    static bool isNight();

    cPictureHL* getBody() const { return m_body; }
    UI::cPicture* getShadow() const { return m_shadow; }
    UI::cPicture* getDrinkIcon() const { return m_icon_drink; }
    UI::cPicture* getEatIcon() const { return m_icon_eat; }
    UI::cPicture* getReadyIcon() const { return m_icon_ready; }
    UI::cPicture* getSleepIcon() const { return m_icon_sleep; }
    cGMProgress* getProgress() const { return m_progress; }
    cAnimationSet* getAnimationSet() const { return m_animations.get(); }
    const Vector2& getBodyOffset() const { return m_body_offset; }
    const Vector2& getBareBodyOffset() const { return m_bare_body_offset; }
    float getReadyEffectCountdown() const { return m_ready_effect_left; }
    const WString& getReadyCurve() const { return m_ready_curve; }
    // The animation entry shown now (phase, +5 while bare).
    uint32_t getAnimationIndex() const { return m_animation_index; }

protected:
    // The "PARAMS" keys (a subclass reads its own after calling this).
    virtual void loadParams(iUIni* ini);
    // The ready icon's effect (normal mode only).
    void updateReadyEffect(float dt);
    // The animation entry, its speed, the highlight and the progress widget.
    void updateAnimation(float dt);
    void setEatenPortions(int32_t portions);
    void setStrollsLeft(int32_t strolls) { m_strolls_left = strolls; }
    // One more failed search for the watchdog.
    void addRejection() { ++m_rejections; }
    // The failed searches so far no longer count (the animal was taken up:
    // they were of the tasks it had on the ground).
    void clearRejections() { m_rejections = 0; }
    // The sound of a state (4: wants food, 5: wants water) of the animal's
    // object type; empty when it has none.
    WString stateSound(int32_t state) const;
    // The sound when the ready task starts; empty for chickens and poults.
    WString readySound() const;
    // A sound at the animal's position.
    void playSound(const WString& name);
    // In a want state, the bubble shows what holds the animal back now:
    // water while it lacks (no bowl on the farm holds any), whatever it
    // wanted first, since without water it stops again at its next drink
    // however much grass grows; else what its state wants.
    void showWhatHoldsItBack(bool waterLacks);

    int32_t m_state = STATE_IDLE;
    bool m_kicked = false;
    bool m_taken_by_dog = false;
    sParams m_params;

private:
    void watchdog(float dt);
    void setIconShown(UI::cPicture* icon, bool shown);

    int32_t m_strolls_left = 0;
    int32_t m_eaten = 0;
    float m_thirst = 0.0f;
    bool m_run_away = false;
    bool m_in_stall = false;
    cGMBell* m_bell_target = nullptr;
    cGMStall* m_stall = nullptr;
    float m_watchdog = WATCHDOG_PERIOD;
    int32_t m_rejections = 0;
    int32_t m_portion_for_product = 5;
    bool m_listening = false;

    // Presentation.
    cPictureHL* m_body = nullptr;
    UI::cPicture* m_shadow = nullptr;
    UI::cPicture* m_icon_drink = nullptr;
    UI::cPicture* m_icon_eat = nullptr;
    UI::cPicture* m_icon_ready = nullptr;
    UI::cPicture* m_icon_sleep = nullptr;
    // The bubbles' places as configured: where each stands unless the
    // farmer's figure is there.
    std::array<Vector2, 4> m_bubble_homes{};
    cGMProgress* m_progress = nullptr;
    std::unique_ptr<cAnimationSet> m_animations;
    cCurveController* m_ready_controller = nullptr;
    Vector2 m_body_offset{0.0f, 0.0f};
    Vector2 m_bare_body_offset{0.0f, 0.0f};
    Vector2 m_shadow_offset{0.0f, 0.0f};
    Vector2 m_applied_offset{0.0f, 0.0f};
    WString m_ready_curve;
    WString m_ready_folder;
    float m_ready_period = 5.0f;
    float m_ready_effect_left = 5.0f;
    uint32_t m_animation_index = 0;
    bool m_animation_chosen = false;
};
