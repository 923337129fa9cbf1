#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/TypeNames.h"
#include "world/AnimationSet.h"
#include "world/Actor.h"

#include <cstdint>
#include <memory>

class cPictureHL;
class iGMTask;
class iUIni;

namespace UI
{
class cPicture;
}

// A thief on the terrain: it comes out at a spawn point at night, sneaks
// onto the farm, picks something to steal (a crop, an animal, seed from a
// bag, a product from a factory's tray or feeder, fruit off a plant, the
// water of a bowl), takes it and carries it off. Pointing the cursor at a
// thief that is stealing scares it away and earns a star; the farmer, a
// helper or the guard dog coming close scare it too, without the star.
// The thief manager owns every thief; thieves are never saved. Object kind
// 18.
//
// The two kinds differ in how they come and go: the human thief
// (cGMThief) plays its entry curve on itself, the monkey (cGMMonkey) runs a
// spawn task.
//
// Configuration: "Config/Game/thief_<fast|medium|fat|monkey>.ini" (COMMON:
// the terrain object's keys, "offset_body", "offset_shadow", "speed",
// "speed_carry", "speed_runout", "hit_radius", "stand_time", "work_time",
// "walk_radius", "walk_points", "sound_scared", "sound_steal"; DEFAULT the
// body picture; SHADOW the shadow; STAND, RUN, CARRY in eight directions;
// WORK a single picture; STEAL a weight per steal kind name) and
// "Config/Game/thief_common.ini" LIMITS ("bag", one key per animal type
// name and per item name: that many of each are spared).
class iThief : public iGMActor
{
public:
    enum eState : int32_t
    {
        STATE_IDLE = 0,        // hidden, waiting in the manager's pool
        STATE_APPEARING = 1,
        STATE_STEALING = 2,
        STATE_SCARED = 3,      // running out empty-handed
        STATE_CARRYING = 4,    // running out with the loot
        STATE_DISAPPEARING = 5,
    };
    // The steal kind of a visit not chosen yet (the actions are eThiefAction).
    static constexpr int32_t STEAL_KIND_NONE = 7;
    static constexpr int32_t STEAL_KIND_COUNT = 7;
    static constexpr int32_t ANIMAL_TYPE_COUNT = 5;
    static constexpr const char16_t* COMMON_FILE = u"Config/Game/thief_common.ini";
    // Animation entries by task phase.
    static constexpr uint32_t ANIM_STAND = 0;
    static constexpr uint32_t ANIM_RUN = 2;
    static constexpr uint32_t ANIM_CARRY = 3;
    static constexpr uint32_t ANIM_WORK = 4;

    // Pinned to the terrain panel (to parent while there is no terrain),
    // hidden and idle. type: eThiefType.
    iThief(UI::cPanel* parent, int32_t type);
    ~iThief() override;

    // "Config/Game/thief_<type>.ini".
    static WString configPath(int32_t type);
    // Reads the type's file and the common LIMITS; a missing file keeps the
    // defaults (logged).
    void loadConfig();

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_THIEF; }
    // The scare test of the manager's hover pass; never takes the hover.
    bool testHover(const Vector2& cursor) override;
    float getWorkSpeed(int32_t phase) override
    {
        (void)phase;
        return 1.0f;
    }
    float getMoveSpeed(int32_t phase) override;
    void setDirection(const Vector2& direction) override;
    iGMTask* createTask() override;
    void onTaskFinished(int32_t taskType, int32_t result) override;

    // Thieves are never saved.
    void save(sSerializationRecord& record) override { (void)record; }
    void load(sSerializationRecord& record) override { (void)record; }
    void resolveLinks(sSerializationRecord& record) override { (void)record; }

    virtual bool isStealing() const { return m_state == STATE_STEALING; }
    // Only while stealing: runs out (state 3) and drops its task; with
    // giveStar a star lies where it stood; the scared sound plays.
    virtual void scare(bool giveStar);
    // Sent out by the manager at a spawn point with its entry curve: shown,
    // active, state 1; a task left from an earlier visit is ended.
    virtual void appear(const WString& curve, const WString& folder, const Vector2& position);
    virtual bool isMonkey() const = 0;
    // State 0 also hides it and gives it back to the manager's pool.
    virtual void setState(int32_t state);

    // The steal task's questions: what to steal (null when nothing
    // qualifies; the kind is drawn anew next time), whether the target can
    // still be stolen, and the theft itself.
    iGMTerrainObject* findTarget();
    bool canSteal(iGMTerrainObject* target) const;
    void steal(iGMTerrainObject* target);

    // Draws from the configured ranges.
    float randomStandTime() const;
    float randomWorkTime() const;
    float randomWalkRadius() const;
    int32_t randomWalkPoints() const;

    int32_t getState() const { return m_state; }
    int32_t getThiefType() const { return m_type; }
    const Vector2& getSpawnPosition() const { return m_spawn_position; }
    const WString& getCurve() const { return m_curve; }
    const WString& getFolder() const { return m_folder; }
    float getHitRadius() const { return m_hit_radius; }
    int32_t getStealKind() const { return m_steal_kind; }
    void setStealKind(int32_t kind) { m_steal_kind = kind; }
    float getStealWeight(int32_t kind) const;
    void setStealWeight(int32_t kind, float weight);
    int32_t getAnimalLimit(int32_t animalType) const;
    int32_t getItemLimit(int32_t item) const;
    void setItemLimit(int32_t item, int32_t limit);
    void setAnimalLimit(int32_t animalType, int32_t limit);
    uint32_t getBagLimit() const { return m_bag_limit; }
    void setBagLimit(uint32_t limit) { m_bag_limit = limit; }
    const WString& getStealSound() const { return m_sound_steal; }
    const WString& getScaredSound() const { return m_sound_scared; }
    cAnimationSet& getAnimationSet() { return *m_animation; }
    UI::cPicture* getShadow() const { return m_shadow; }

protected:
    // The job, the night test, the animation; then the terrain object's
    // processing.
    void processCommon();
    // The point nearest to the spawn position that the path finder reports
    // free (the spawn position itself without a path finder).
    Vector2 exitPoint() const;
    // The phase the animation follows: the current task's (0 without).
    virtual int32_t getAnimationPhase() const;

    int32_t m_state = STATE_IDLE;

private:
    void loadLimits(iUIni* ini);
    void updateAnimation();
    int32_t chooseStealKind() const;
    // Leaves a star where the thief stands (the player scared it).
    void dropStar();

    iGMTerrainObject* findPlant(bool harvest);
    iGMTerrainObject* findAnimal();
    iGMTerrainObject* findBag();
    iGMTerrainObject* findTray();
    iGMTerrainObject* findFeeder();
    iGMTerrainObject* findBowl();

    int32_t m_type;
    Vector2 m_spawn_position{0.0f, 0.0f};
    WString m_curve;
    WString m_folder;
    cPictureHL* m_body = nullptr;
    UI::cPicture* m_shadow = nullptr;
    std::unique_ptr<cAnimationSet> m_animation;
    Vector2 m_offset_body{0.0f, 0.0f};
    Vector2 m_offset_shadow{0.0f, 0.0f};
    float m_speed = 60.0f;
    float m_hit_radius = 100.0f;
    float m_speed_carry = 200.0f;
    float m_speed_runout = 300.0f;
    Vector2 m_stand_time{3.0f, 5.0f};
    Vector2 m_work_time{5.0f, 10.0f};
    Vector2 m_walk_radius{50.0f, 100.0f};
    int32_t m_walk_points[2] = {4, 7};
    int32_t m_steal_kind = STEAL_KIND_NONE;
    float m_steal_weights[STEAL_KIND_COUNT] = {};
    int32_t m_animal_limits[ANIMAL_TYPE_COUNT] = {};
    int32_t m_item_limits[ITEM_TYPE_COUNT] = {};
    uint32_t m_bag_limit = 0;
    WString m_sound_scared;
    WString m_sound_steal;
    int32_t m_anim_index = -1;
};
