#pragma once

#include "core/Convert.h"
#include "core/UIni.h"
#include "core/Vector2.h"
#include "shell/TypeNames.h"
#include "workers/Event.h"
#include "world/Actor.h"

#include <cstdint>
#include <memory>

class cAnimationSet;
class cGMAI;
class cGMFlashlight;
class cGMItemsTablet;
class cPictureHL;
class cGMCharacterHands;
class cGMWaypoint;

namespace UI
{
class cPicture;
}

// The base of the actors the player or the helper AI sends to work: the
// farmer and the helpers. A worker is a body picture with a shadow and a
// directional animation set, hands with their items tablet, a night light,
// and an order queue: it takes its orders one by one and turns each into the
// task that fits the ordered object's kind (or, for a point of the terrain,
// digs a bed, plants a free bed or walks there), counts combos of the same
// work, picks its pose from the task's phase and what it carries, and saves
// its place, combo state and hands.
//
// Configuration (the worker's own file): "COMMON" ("offset_body",
// "offset_shadow", "speed", "speed_skill_coef", "work_skill_coef",
// "max_combo" and the terrain-object keys), "SPEED_UP" ("step",
// "max_value"), "TIMES" (the seven work durations in seconds), the
// animation sections "STAND", "HOLD", "RUN", "CARRY", "WORK", "SLEEP",
// "REPAIR", "WATERING" and the shadow picture "SHADOW".
class iGMWorker : public iGMActor
{
public:
    // The work durations of section "TIMES".
    enum eTime : int32_t
    {
        TIME_DIGGING = 0,
        TIME_PLANTING,
        TIME_WATERING,
        TIME_HARVESTING,
        TIME_MILK,
        TIME_BAG_TAKE,
        TIME_REPAIR,
        TIME_COUNT,
    };
    // The animation entries, by index.
    enum eAnim : uint32_t
    {
        ANIM_STAND = 0,
        ANIM_HOLD = 1,
        ANIM_RUN = 2,
        ANIM_CARRY = 3,
        ANIM_WORK = 4,
        ANIM_SLEEP = 5,
        ANIM_REPAIR = 6,
        ANIM_WATERING = 7,
    };

    static constexpr float TRAIL_INTERVAL = 0.05f;

    explicit iGMWorker(UI::cPanel* parent);
    ~iGMWorker() override;

    // Always reads "COMMON" and the named sections; the section argument is
    // not used.
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    void onObjectRemoved(iGMTerrainObject* object) override;
    void onObjectPlaced(iGMTerrainObject* object) override;

    // iGMActor: speeds scaled by the queued orders and the speed skill.
    float getWorkSpeed(int32_t phase) override;
    float getMoveSpeed(int32_t phase) override;
    void setDirection(const Vector2& direction) override;
    void onWorkDone() override;
    iGMTask* createTask() override;
    void onTaskFinished(int32_t taskType, int32_t result) override;

    // No order is being worked.
    virtual bool isIdle() const { return m_order == nullptr; }
    // The pose for the task's phase and the load; advances the animations.
    virtual void updateAnimation(float dt);
    // 1 + step x the orders queued, capped by "max_value" when it is set.
    virtual float getSpeedUpFactor();
    // One more work of the type for the combo count (see the combo rules).
    virtual void countCombo(int32_t taskType);
    virtual bool isComboEnabled() = 0;
    virtual bool isCharacter() const { return false; }
    virtual bool isUserControlled() const { return false; }

    // Record: position (2 x f32), combo task type (i32), combo count (u32),
    // combo product (i32), last planted item (i32), then the hands' block.
    // A loaded worker starts idle.
    void save(sSerializationRecord& record) override;
    void load(sSerializationRecord& record) override;

    // ---- parts and state
    cEvent0<void>& getNewTaskEvent() { return m_new_task_event; }
    cEvent0<void>& getCancelEvent() { return m_cancel_event; }
    cGMCharacterHands& getHands() { return *m_hands; }
    cGMItemsTablet* getTablet() const { return m_tablet; }
    cAnimationSet& getAnimations() { return *m_animations; }
    cPictureHL* getBody() const { return m_body; }
    UI::cPicture* getShadow() const { return m_shadow; }
    cGMFlashlight* getFlashlight() const { return m_flashlight; }
    cGMWaypoint* getCurrentWaypoint() const { return m_order; }
    // The order left his queue without his task's end (the day changed,
    // its object left the field, the lesson cleared his orders): his task
    // no longer answers for it, and its end takes no order from any queue
    // (a new one may have been given its address).
    void forgetOrder(const cGMWaypoint* order)
    {
        if (order != nullptr && m_order == order)
            m_order = nullptr;
    }
    iGMTerrainObject* getCurrentTarget() const { return m_target; }
    float getTime(int32_t which) const { return m_times[which]; }
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    float getBaseWorkSpeed() const { return m_work_speed; }
    void setBaseWorkSpeed(float speed) { m_work_speed = speed; }
    int32_t getComboTaskType() const { return m_combo_type; }
    uint32_t getComboCount() const { return m_combo_count; }
    int32_t getComboProduct() const { return m_combo_product; }
    int32_t getLastPlantedItem() const { return m_last_planted; }
    uint32_t getComboCap() const { return m_combo_cap; }

    // The job planner of this worker: while it is on, it plans the orders
    // of the idle worker.
    bool isAIEnabled() const;
    void setAIEnabled(bool enabled);
    cGMAI& getAI() { return *m_ai; }

    // The speed skill (skill 0) has time left.
    static bool isSpeedSkillRunning();

protected:
    // A value of the configuration; a missing or empty one keeps value.
    template <class T>
    static void readKey(iUIni* ini, const char16_t* section, const char16_t* key, T& value)
    {
        const WString text = ini->get(section, key);
        if (!text.empty())
            Utils::fromWString(value, text);
    }

    // The phase the pose follows.
    virtual int32_t getAnimationPhase() const;
    // The task is ending to start its order again on a fresh path.
    bool isReplanning() const { return m_replanning; }
    // The task is ending because its target leaves the field.
    bool isTargetLeaving() const { return m_target_leaving; }

private:
    iGMTask* createTaskForObject(iGMTerrainObject* target);
    iGMTask* createTaskForPoint();
    Vector2 nearestFree(const Vector2& point) const;
    void comboStep(bool same);
    void followPlant(iGMTerrainObject* object);

    cEvent0<void> m_new_task_event;
    cEvent0<void> m_cancel_event;
    cPictureHL* m_body = nullptr;
    UI::cPicture* m_shadow = nullptr;
    std::unique_ptr<cAnimationSet> m_animations;
    Vector2 m_body_offset{0.0f, 0.0f};
    Vector2 m_shadow_offset{0.0f, 0.0f};
    cGMItemsTablet* m_tablet = nullptr;
    cGMCharacterHands* m_hands = nullptr;
    std::unique_ptr<cGMAI> m_ai;
    int32_t m_combo_type = TASK_TYPE_NONE;
    uint32_t m_combo_count = 0;
    int32_t m_combo_product = ITEM_NONE;
    int32_t m_last_planted = 0;
    uint32_t m_combo_cap = 999;
    cGMWaypoint* m_order = nullptr;
    iGMTerrainObject* m_target = nullptr;
    float m_times[TIME_COUNT] = {};
    float m_speed = 0.0f;
    float m_work_speed = 1.0f;
    float m_speed_skill_coef = 1.5f;
    float m_work_skill_coef = 1.5f;
    float m_speed_up_step = 0.0f;
    float m_speed_up_max = 0.0f;
    cGMFlashlight* m_flashlight = nullptr;
    float m_trail_interval = TRAIL_INTERVAL;
    float m_trail_timer = TRAIL_INTERVAL;
    bool m_replanning = false;
    bool m_target_leaving = false;
};
