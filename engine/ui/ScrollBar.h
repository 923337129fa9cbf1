#pragma once

#include "base/Export.h"
#include "core/Rect.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/Panel.h"
#include "ui/Slider.h"

#include <cstdint>

namespace UI
{
class cPicture;

// An integer chooser drawn as two arrows, a track and a slider, vertical or
// horizontal. Pressing an arrow steps the value at once and then every
// "scroll_time" seconds while held; pressing the track beside the slider
// jumps towards the cursor at once and then every "jump_time" seconds until
// the slider has passed it; the slider can be dragged. Every change made by
// setValue calls the change callback.
//
// All geometry is in the bar's own coordinates (relative to its position).
class TK_API cScrollBar : public cPanel
{
public:
    using OnChange = void (*)(cComponent* bar);

    explicit cScrollBar(cComponent* parent);
    cScrollBar(const cScrollBar&) = delete;
    cScrollBar& operator=(const cScrollBar&) = delete;
    ~cScrollBar() override;

    eClassID getClassID() const override { return CLASS_SCROLL_BAR; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_CONTROL || id == CLASS_PANEL || id == CLASS_SCROLL_BAR;
    }
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    virtual OnChange getOnChange() const { return m_on_change; }
    virtual void setOnChange(OnChange callback) { m_on_change = callback; }

    int getValue() const { return m_value; }
    // Clamped into [min, max]; calls the callback whenever v differs from the
    // stored value, even when clamping leaves the stored value as it was.
    void setValue(int v);
    int getMin() const { return m_min; }
    // Keep the value inside the new range, without a callback.
    void setMin(int min);
    int getMax() const { return m_max; }
    void setMax(int max);
    int getStep() const { return m_step; }
    void setStep(int step) { m_step = step; }

    bool getScrollBarStyle() const { return m_vertical; }
    // Dresses the pictures for the orientation (textures, arrow positions,
    // the slider at its minimum end) and recomputes the hit areas.
    void setScrollBarStyle(bool vertical);

    cPicture* getFirstArrow() { return m_first_arrow; }
    cPicture* getSecondArrow() { return m_second_arrow; }
    cPicture* getSlider() { return m_slider; }
    cPicture* getTrack() { return m_track; }
    const Rect& getDecreaseArea() const { return m_decrease_area; }
    const Rect& getIncreaseArea() const { return m_increase_area; }
    const Rect& getSliderArea() const { return m_slider_area; }
    const Rect& getTrackArea() const { return m_track_area; }

protected:
    void onShow() override;
    void onEnable() override;
    void onDisable() override;

private:
    // The value rules and mouse plumbing shared with the track bar.
    friend struct Slider::Common<cScrollBar>;

    void press();
    void release();
    // The cursor in bar coordinates.
    Vector2 localCursor();
    void updateRects();
    void placeSlider();
    // The value under a point of the track.
    void updateValue(const Vector2& p);
    void stepUp();
    void stepDown();
    void JumpUp();
    void JumpDown();

    cPicture* m_first_arrow = nullptr;
    cPicture* m_second_arrow = nullptr;
    cPicture* m_slider = nullptr;
    cPicture* m_track = nullptr;

    bool m_vertical = false;
    int m_value = 0;
    int m_min = 0;
    int m_max = 0;
    // A bar nobody configured still moves by one.
    int m_step = 1;
    float m_jump = 1.0f;
    float m_scroll_time = 0.3f;
    float m_jump_time = 0.3f;
    float m_scroll_timer = 0.0f;
    float m_jump_timer = 0.0f;
    bool m_scrolling_down = false;
    bool m_scrolling_up = false;
    bool m_jumping_down = false;
    bool m_jumping_up = false;
    bool m_dragging = false;
    OnChange m_on_change = nullptr;

    Vector2 m_scroll_up_pos, m_scroll_up_size, m_scroll_down_pos, m_scroll_down_size;
    Vector2 m_scroll_left_pos, m_scroll_left_size, m_scroll_right_pos, m_scroll_right_size;
    Vector2 m_min_slider_pos_v, m_max_slider_pos_v, m_slider_size_v;
    Vector2 m_min_slider_pos_h, m_max_slider_pos_h, m_slider_size_h;

    WString m_name_pic_button_scroll_up, m_name_pic_button_scroll_down;
    WString m_name_pic_button_scroll_left, m_name_pic_button_scroll_right;
    WString m_name_pic_slider_vert, m_name_pic_slider_horz;
    WString m_name_pic_scroll_bar_vert, m_name_pic_scroll_bar_horz;

    Rect m_decrease_area;
    Rect m_increase_area;
    Rect m_slider_area;
    Rect m_track_area;
};
} // namespace UI
