#pragma once

#include "base/Export.h"
#include "core/Input.h"
#include "core/Rect.h"
#include "core/Vector2.h"

#include <cstdint>

class cComponent;

namespace UI
{
// What the scroll bar and the track bar share: an integer range mapped onto a
// stretch of track, and the mouse plumbing of a slider that can be dragged.
namespace Slider
{
// A float result brought into int range; what is not a number counts as 0.
TK_API int toIntSaturated(double v);

// v kept inside [min, max]; below min gives min even when the range is
// reversed.
TK_API int clamp(int v, int min, int max);

// Where value lies in the range, 0 at min and 1 at max; an empty range has
// nowhere to move and gives 0.
TK_API float fraction(int value, int min, int max);

// The point that fraction f of the way from start to end.
TK_API float along(float start, float end, float f);

// The value under `at` on a track running from start (min) to end (max),
// rounded to the nearest; a track without extent maps every point to min.
TK_API int valueAt(float at, float start, float end, int min, int max);

// The slider's own hit area: its size centred on its position.
TK_API Rect sliderArea(const Vector2& size);

// The horizontal track: from the slider's centre at its minimum position to
// its centre at its maximum, widened by half the slider on every side.
TK_API Rect horizontalTrack(float minX, float maxX, const Vector2& sliderSize);

// What both bar classes do alike, run on the class Bar (which befriends
// Common<Bar>): Bar keeps its value in m_value, m_min and m_max, its change
// callback in m_on_change and its drag in m_dragging, and gives placeSlider(),
// press(), release(), updateValue(point) and localCursor().
template <class Bar> struct Common
{
    // Clamped into [min, max]; the callback runs whenever v differs from the
    // stored value, even when clamping leaves the stored value as it was.
    static void setValue(Bar* bar, int v)
    {
        if (v == bar->m_value)
            return;
        bar->m_value = clamp(v, bar->m_min, bar->m_max);
        bar->placeSlider();
        if (bar->m_on_change != nullptr)
            bar->m_on_change(bar);
    }
    // The value kept inside the new range, without a callback.
    static void setMin(Bar* bar, int min)
    {
        if (min == bar->m_min)
            return;
        bar->m_min = min;
        bar->m_value = clamp(bar->m_value, bar->m_min, bar->m_max);
        bar->placeSlider();
    }
    static void setMax(Bar* bar, int max)
    {
        if (max == bar->m_max)
            return;
        bar->m_max = max;
        bar->m_value = clamp(bar->m_value, bar->m_min, bar->m_max);
        bar->placeSlider();
    }

    // The mouse: the left button's press and release reach press() and
    // release(), and movement while dragging puts the value under the cursor.
    static void bind(Bar* bar)
    {
        bar->bind(mouseReleased(0), &Common::onRelease, bar);
        bar->bind(mousePressed(0), &Common::onPress, bar);
        bar->bind(&Common::onMouseMove, bar);
    }

    static void unbind(Bar* bar)
    {
        bar->unbind(mouseReleased(0), &Common::onRelease, bar);
        bar->unbind(mousePressed(0), &Common::onPress, bar);
        bar->unbind(&Common::onMouseMove, bar);
    }

    // Applies the value again through setValue: the slider is placed and the
    // callback hears of it (unless the range holds a single value).
    static void reapplyValue(Bar* bar)
    {
        const int old = bar->m_value;
        bar->m_value = bar->m_value == bar->m_min ? bar->m_max : bar->m_min;
        bar->setValue(old);
    }

    static void onPress(cComponent* user) { static_cast<Bar*>(user)->press(); }
    static void onRelease(cComponent* user) { static_cast<Bar*>(user)->release(); }
    static void onMouseMove(eControl, int32_t, cComponent* user)
    {
        auto* bar = static_cast<Bar*>(user);
        if (bar->isActive() && bar->m_dragging)
            bar->updateValue(bar->localCursor());
    }
};
} // namespace Slider
} // namespace UI
