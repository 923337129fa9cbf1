#pragma once

#include "core/Color.h"
#include "core/Poly.h"
#include "shell/TypeNames.h"
#include "workers/Tray.h"

#include <cstdint>
#include <vector>

class cCurveController;
class cCurveControllerSimple;
class cGMTrayProgress;
class cPictureHL;
class cProductArrow;
struct sByteStream;

namespace UI
{
class cTmpPanel;
}

// The item tray: the output shelf of a factory (and the base of the coconut
// place). Each product shows as a picture in its slot; a put, and every
// "effect_ready_period" seconds while it holds products, runs an appear
// cascade from the top product down that ends in a ready effect. Reads the
// section its owner names (after the terrain-object keys): "pic_back",
// "curves_container", "item_appear_curve_set", "on_click_curve_set",
// "item_bounds", "effect_ready_period", "effect_text_color",
// "effect_position", "effect_deep", "pic_item", "off_items" (the slots),
// "capacity" (at most the slots), "item_type", "position",
// "progress_offset". Record (inside its owner's): count, u32.
class cGMTrayItem : public iGMTray
{
public:
    explicit cGMTrayItem(cComponent* parent);
    ~cGMTrayItem() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_TRAY; }
    int32_t playClickAnim() override;
    bool testHover(const Vector2& terrainPoint) override;

    bool hasItem() override { return m_count > 0; }
    void takeItem() override;

    uint32_t getCount() const override { return m_count; }
    // Nothing: the products come with put when the cycle ends.
    void onTrayEvent() override {}
    bool canPut(uint32_t n) const override { return m_count + static_cast<uint64_t>(n) <= m_capacity; }
    void put(uint32_t n) override;

    // The record fields, written into and read from the owner's record. A
    // count beyond the capacity (a damaged save) is refused: false, the
    // count unchanged.
    void saveFields(sByteStream& out) const;
    bool loadFields(sByteStream& in);
    // A tray of its own on the field saves the same fields.
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    uint32_t getCapacity() const { return m_capacity; }
    float getReadyTimer() const { return m_ready_timer; }
    float getReadyPeriod() const { return m_ready_period; }
    const std::vector<cPictureHL*>& getItemPictures() const { return m_items; }
    cGMTrayProgress* getProgress() const { return m_progress; }
    cPictureHL* getBackPicture() const { return m_back; }
    // Count of ready effects this tray made (the cascade reached the bottom).
    uint32_t getReadyEffects() const { return m_ready_effects; }

protected:
    // The cascade reached picture index.
    void onAppearEnded(size_t index);
    void showCount();

    UI::cTmpPanel* m_panel = nullptr;
    cPictureHL* m_back = nullptr;
    std::vector<cPictureHL*> m_items;
    std::vector<cCurveController*> m_controllers;
    cCurveControllerSimple* m_click = nullptr;
    cGMTrayProgress* m_progress = nullptr;
    cProductArrow* m_arrow = nullptr;
    Poly m_item_bounds;
    WString m_curves;
    WString m_appear_set;
    WString m_click_set;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    float m_ready_timer = 0.0f;
    float m_ready_period = 10.0f;
    Color m_effect_color{1.0f, 1.0f, 1.0f, 1.0f};
    Vector2 m_effect_position{0.0f, 0.0f};
    float m_effect_deep = -1.0f;
    uint32_t m_ready_effects = 0;

private:
    static void onControllerFinished(UI::cControl* control, cCurveController* controller);
};
