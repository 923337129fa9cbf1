#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/TypeNames.h"
#include "ui/TmpPanel.h"
#include "world/BadgeFade.h"

#include <array>
#include <cstdint>
#include <vector>

class iBezierFunction;

namespace UI
{
class cPicture;
}

// The count bar of a tray or an item feeder: a row of elements, the first
// "value" of them the product's icon and the rest an empty place, which
// grows in (after "delay" seconds under the cursor) and shrinks out (the
// same delay after it left), sliding from its owner's origin to its offset.
// "Config/Game/progress_tray.ini" (trays) or "progress_feeder.ini" (item
// feeders): "COMMON" (the panel's keys, "delay", "elem_offset",
// "elem_start", "curve" with curves "scale" in percent and "alpha" 0..255,
// "pic_empty"), "ICON" (per item kind name its icon and "scale_<name>").
// An item kind without an icon never shows the bar.
class cGMTrayProgress : public UI::cTmpPanel
{
public:
    static constexpr const char16_t* TRAY_FILE = u"Config/Game/progress_tray.ini";
    static constexpr const char16_t* FEEDER_FILE = u"Config/Game/progress_feeder.ini";

    enum eState : int32_t
    {
        HIDDEN = sBadgeFade::HIDDEN,
        APPEARING = sBadgeFade::APPEARING,
        SHOWN = sBadgeFade::SHOWN,
        DISAPPEARING = sBadgeFade::DISAPPEARING,
    };

    // Reads the tray's or the feeder's file; hidden.
    cGMTrayProgress(cComponent* owner, bool forTray);
    ~cGMTrayProgress() override;

    void loadUIni(iUIni* ini, const WString& section) override;

    // The icon and scale of the owner's item kind (0..47).
    void setIcon(int32_t item);
    void setOffset(const Vector2& offset) { m_offset = offset; }
    void setMaximum(uint32_t maximum) { m_maximum = maximum; }
    // Sets the value and rebuilds the elements.
    void setValue(uint32_t value);
    // Brings the elements to the maximum and shows the value.
    void refresh();
    // Every frame: wanted while the owner is highlighted (only counts while
    // a level runs in normal interaction mode).
    void update(bool wanted);

    eState getState() const { return static_cast<eState>(m_fade.state); }
    bool hasIcon() const { return !m_no_icon; }
    uint32_t getMaximum() const { return m_maximum; }
    uint32_t getValue() const { return m_value; }
    float getAppearTime() const { return m_fade.length; }
    float getDelay() const { return m_fade.delay; }
    const std::vector<UI::cPicture*>& getElements() const { return m_elements; }
    const WString& getIconName() const { return m_icon; }
    const WString& getEmptyName() const { return m_empty; }

private:
    std::array<WString, ITEM_TYPE_COUNT> m_icons;
    std::array<Vector2, ITEM_TYPE_COUNT> m_scales;
    WString m_icon;
    Vector2 m_icon_scale{1.0f, 1.0f};
    bool m_no_icon = true;
    WString m_empty;
    std::vector<UI::cPicture*> m_elements;
    Vector2 m_elem_start{0.0f, 0.0f};
    Vector2 m_elem_offset{0.0f, 0.0f};
    Vector2 m_offset{0.0f, 0.0f};
    sBadgeFade m_fade;
    uint32_t m_maximum = 0;
    uint32_t m_value = 0;
};
