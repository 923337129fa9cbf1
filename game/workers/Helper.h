#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "workers/AI.h"
#include "workers/Worker.h"
#include "world/Upgrade.h"

#include <cstdint>

namespace UI
{
class cPicture;
class cTmpPanel;
} // namespace UI

// The AI helper (object type 1, "Config/Game/helper.ini"). While one of the
// three helper skills runs its job planning is on; otherwise it walks to its
// sleeping place and sleeps, or on its go-away level leaves the field. It
// shows which bag it misses, hints the player to hire it, and takes the
// helper upgrade (a better work speed, and a faster walk from its next start
// of work on).
//
// "COMMON": the worker's keys and "sleep_pos", "height", "sleep_height",
// "speed_gardener", "speed_full", "speed_harvester", "work_speed_upg",
// "speed_upg", "goaway_level", "alpha_speed"; "NEED_BAG_PANEL" and
// "NEED_BAG_ICON" (the panel, its icon, and per item name the icon picture
// of a missing bag of that kind); "HINT": "hint_count", "task_count",
// "hint_time".
class cGMHelper : public iGMWorker, public iUpgrade
{
public:
    static constexpr int32_t PHASE_SLEEP = 5;
    static constexpr float SLEEP_FOREVER = 100000000.0f;

    explicit cGMHelper(UI::cPanel* parent);
    ~cGMHelper() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_HELPER; }
    iGMTask* createTask() override;
    // Only while the repairer skill runs.
    bool isComboEnabled() override;
    void applyUpgrade(int32_t kind) override;

    // A helper skill starts: planning on, the current task ended, the
    // upgraded walk applied, one hint fewer; the helper is put beside the
    // farmer when it cannot reach him.
    void restartWork();
    // The harvester skill: its permissions (the shared default set when its
    // file is missing) and speed, then restartWork.
    void switchToHarvester();
    // A helper skill starts: 1 the gardener's permissions and speed, 3 the
    // repairer's (each then restartWork), 2 switchToHarvester; others
    // nothing.
    void startSkill(int32_t skill);
    const sAIPermissions& getRepairerPermissions() const { return m_repairer; }
    const sAIPermissions& getGardenerPermissions() const { return m_gardener; }
    const sAIPermissions& getHarvesterPermissions() const { return m_harvester; }
    // The speeds the skill manager gives each skill before restartWork.
    float getGardenerSpeed() const { return m_speed_gardener; }
    float getFullSpeed() const { return m_speed_full; }
    float getHarvesterSpeed() const { return m_speed_harvester; }

    // Record: the worker's, then hints left (u32), then the job planners'
    // reserved cells (cGMAI::saveShared).
    void save(sSerializationRecord& record) override;
    void load(sSerializationRecord& record) override;

    const Vector2& getSleepPosition() const { return m_sleep_pos; }
    uint32_t getHintsLeft() const { return m_hints_left; }
    int32_t getGoawayLevel() const { return m_goaway_level; }
    float getUpgradedWorkSpeed() const { return m_work_speed_upg; }
    float getUpgradeSpeedFactor() const { return m_speed_upg; }
    UI::cTmpPanel* getNeedBagPanel() const { return m_need_panel; }
    // The icon of a missing bag of the item kind.
    const WString& getNeedBagIcon(int32_t item) const;
    // Shows the icon of a missing bag of the item kind (hidden for none).
    void showNeedBag(int32_t item);
    bool wasHintShown() const { return m_hint_shown; }
    // The waiting work the hire hint counts: 1 when cells wait both to be
    // dug and to be replanted; then, while short of the hint's task count,
    // thirsty plants and then bowls without water.
    virtual uint32_t countWaitingWork();

private:
    void updateHint(float dt);
    void updateNeedBag();
    bool isNear(const Vector2& point) const;

    sAIPermissions m_repairer;
    sAIPermissions m_gardener;
    sAIPermissions m_harvester;
    bool m_has_harvester = false;
    UI::cTmpPanel* m_need_panel = nullptr;
    UI::cPicture* m_need_icon = nullptr;
    WString m_icons[ITEM_TYPE_COUNT];
    float m_speed_gardener = 150.0f;
    float m_speed_full = 150.0f;
    float m_speed_harvester = 150.0f;
    Vector2 m_sleep_pos{0.0f, 0.0f};
    float m_height = 0.0f;
    float m_sleep_height = 0.0f;
    float m_work_speed_upg = 1.5f;
    float m_speed_upg = 1.5f;
    uint32_t m_hints_left = 2;
    uint32_t m_hint_tasks = 4;
    float m_hint_timer = 0.0f;
    float m_hint_time = 120.0f;
    bool m_hint_shown = false;
    int32_t m_goaway_level = 38;
    float m_alpha_speed = 0.5f;
    bool m_listening = false;
};
