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

// A slider over an integer range: a track picture and a slider picture,
// vertical (minimum at the bottom) or horizontal (minimum at the left).
// Pressing the slider starts a drag, pressing the track beside it jumps to
// the pressed point; pressing and releasing play the two interface sounds.
// Every change made by setValue calls the change callback.
class TK_API cTrackBar : public cPanel
{
public:
    using OnChange = void (*)(cComponent* bar);

    explicit cTrackBar(cComponent* parent);
    cTrackBar(const cTrackBar&) = delete;
    cTrackBar& operator=(const cTrackBar&) = delete;
    ~cTrackBar() override;

    eClassID getClassID() const override { return CLASS_TRACK_BAR; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_CONTROL || id == CLASS_PANEL || id == CLASS_TRACK_BAR;
    }
    void loadUIni(iUIni* ini, const WString& section) override;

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

    bool getTrackBarStyle() const { return m_vertical; }
    // Dresses the pictures for the given orientation; the slider goes to the
    // bar's own position plus the minimum position. The hit areas follow
    // the stored orientation, which only the "vertical" key sets.
    void setTrackBarStyle(bool vertical);

    void setSoundPressed(const WString& name) { m_sound_pressed = name; }
    void setSoundUnPressed(const WString& name) { m_sound_unpressed = name; }
    const WString& getSoundPressed() const { return m_sound_pressed; }
    const WString& getSoundUnPressed() const { return m_sound_unpressed; }

    cPicture* getSlider() { return m_slider; }
    cPicture* getTrack() { return m_track; }
    const Rect& getSliderArea() const { return m_slider_area; }
    const Rect& getTrackArea() const { return m_track_area; }

protected:
    void onShow() override;
    void onEnable() override;
    void onDisable() override;

private:
    // The value rules and mouse plumbing shared with the scroll bar.
    friend struct Slider::Common<cTrackBar>;

    void press();
    void release();
    Vector2 localCursor();
    void updateRects();
    void placeSlider();
    void updateValue(const Vector2& p);
    void playSound(const WString& name);

    cPicture* m_slider = nullptr;
    cPicture* m_track = nullptr;

    bool m_vertical = false;
    int m_value = 0;
    int m_min = 0;
    int m_max = 0;
    bool m_dragging = false;
    OnChange m_on_change = nullptr;
    WString m_sound_pressed;
    WString m_sound_unpressed;

    WString m_name_pic_slider_vert, m_name_pic_slider_horz;
    WString m_name_pic_track_bar_vert, m_name_pic_track_bar_horz;
    Vector2 m_min_slider_pos_v, m_max_slider_pos_v, m_slider_size_v;
    Vector2 m_min_slider_pos_h, m_max_slider_pos_h, m_slider_size_h;

    Rect m_slider_area;
    Rect m_track_area;
};
} // namespace UI
