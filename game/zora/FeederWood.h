#pragma once

#include "world/Feeder.h"
#include "world/Upgrade.h"

class cCurveController;
class cCurveControllerSimple;
class cPictureHL;
class cProgressDiscrete;
struct sByteStream;

namespace UI
{
class cTmpPanel;
}

// The fire box of a factory (object kind 5, item kind wood): a load adds
// "load_count" fuel units (the caller tests canLoad first, so a box one unit
// short of full ends above it), a cycle burns its portion, a fire shows
// while the factory works, and the fill indicators draw attention while at
// most one unit is left. The wood upgrade raises the capacity to
// "capacity_upg" (a full box is topped up). Keys of its section: "pic_back",
// "curves_container", "on_click_curve_set", "fire_curve_set",
// "wood_appear_curve_set", "pic_fill", "pic_fill_upg", "pic_valve_open",
// "pic_valve_closed", "pic_fire", "capacity", "capacity_upg", "load_count",
// "item_type", "position", "effect_curve", "effect_folder",
// "effect_period"; the factory file's "ICON_WOOD". Record: count, u32.
class cGMFeederWood : public iGMFeeder, public iUpgrade
{
public:
    explicit cGMFeederWood(cComponent* parent);
    ~cGMFeederWood() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_FEEDER_ITEM; }
    int32_t playClickAnim() override;

    void startWork() override;
    void stopWork() override;
    bool canLoad() override { return m_count < m_capacity; }
    void load() override;
    bool hasItems(uint32_t n) override { return m_count >= n; }
    void takeItems(uint32_t n) override;
    uint32_t getCount() const override { return m_count; }
    uint32_t getCapacity() const override { return m_capacity; }

    // Only the wood upgrade (5) acts.
    void applyUpgrade(int32_t kind) override;

    // A count beyond the (upgraded) capacity plus one load is refused.
    void saveFields(sByteStream& out) const;
    bool loadFields(sByteStream& in);

    bool isBurning() const { return m_burning; }
    uint32_t getLoadCount() const { return m_load_count; }
    float getEffectTimer() const { return m_effect_timer; }
    cPictureHL* getFire() const { return m_fire; }
    cPictureHL* getValveOpen() const { return m_valve_open; }
    cPictureHL* getValveClosed() const { return m_valve_closed; }
    cPictureHL* getWoodIcon() const { return m_wood_icon; }
    cProgressDiscrete* getFill() const { return m_fill; }
    cProgressDiscrete* getFillUpgraded() const { return m_fill_upg; }
    uint32_t getEffectsPlayed() const { return m_effects_played; }

private:
    void refresh();

    UI::cTmpPanel* m_panel = nullptr;
    cPictureHL* m_back = nullptr;
    cPictureHL* m_valve_open = nullptr;
    cPictureHL* m_valve_closed = nullptr;
    cPictureHL* m_fire = nullptr;
    cPictureHL* m_wood_icon = nullptr;
    cProgressDiscrete* m_fill = nullptr;
    cProgressDiscrete* m_fill_upg = nullptr;
    cCurveControllerSimple* m_fire_curve = nullptr;
    cCurveControllerSimple* m_click_open = nullptr;
    cCurveControllerSimple* m_click_closed = nullptr;
    cCurveControllerSimple* m_wood_appear = nullptr;
    cCurveController* m_effect_fill = nullptr;
    cCurveController* m_effect_fill_upg = nullptr;
    WString m_curves;
    WString m_fire_set;
    WString m_click_set;
    WString m_wood_set;
    WString m_effect_curve;
    WString m_effect_folder;
    float m_effect_period = 5.0f;
    float m_effect_timer = 5.0f;
    uint32_t m_effects_played = 0;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_capacity_upg = 0;
    uint32_t m_load_count = 4;
    bool m_burning = false;
    bool m_listening = false;
};
