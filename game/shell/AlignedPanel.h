#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/TmpPanel.h"

#include <cstdint>

// A panel placed relative to an anchor of the screen: on each axis a corner
// or edge, the centre, or the centred design area ("base_width" x
// "base_height" of the settings section "Graphics", 1024 x 768 unless set).
// It realigns itself whenever it is shown and after every change of the
// display device, so the layout follows the screen size.
//
// Keys (after those of UI::cTmpPanel): "position" (relative to the anchor on
// an aligned axis, to the parent on an unaligned one), "align_hor" (CENTER,
// LEFT, RIGHT, NORMALIZED) and "align_ver" (CENTER, TOP, BOTTOM,
// NORMALIZED); any other word, TOP for the horizontal axis and LEFT for the
// vertical one included, leaves the axis unaligned.
class cAlignedPanel : public UI::cTmpPanel
{
public:
    enum eAlign : int32_t
    {
        CENTER = 0,
        LEFT = 1,
        RIGHT = 2,
        TOP = 3,
        BOTTOM = 4,
        NORMALIZED = 5,
        NONE = 6,
    };

    explicit cAlignedPanel(cComponent* parent);
    ~cAlignedPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // Puts the panel at anchor + configured position on every aligned axis.
    virtual void realign();

    // The anchor on the screen of the current alignment.
    Vector2 getAlignOffset() const;

    eAlign getAlignHor() const { return m_align_hor; }
    eAlign getAlignVer() const { return m_align_ver; }
    void setAlign(eAlign horizontal, eAlign vertical);
    // The configured position (not the control's local position).
    const Vector2& getAlignedPosition() const { return m_aligned_position; }
    void setAlignedPosition(const Vector2& position);

    // The words of the two axes; anything else gives NONE.
    static eAlign parseHorizontal(const WString& text);
    static eAlign parseVertical(const WString& text);
    // The design size from the settings (1024 x 768 when missing or unreadable).
    static Vector2 designSize();

protected:
    void onShow() override;

private:
    static void screenChangedCallback(void* panel);

    eAlign m_align_ver = NONE;
    eAlign m_align_hor = NONE;
    Vector2 m_aligned_position{0.0f, 0.0f};
};
