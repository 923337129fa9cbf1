/*
 * Turns mouse presses on two arrows, a track and a slider into changes of one integer. press does
 * the first step or jump at once and sets a flag, process repeats the action on a timer while the
 * flag stands, and release clears the flags and settles a drag. These paths all end in setValue,
 * which leaves the range and callback rules to Slider::Common. The hit areas come from updateRects
 * and depend on the stored orientation, so setScrollBarStyle has to run after the sizes or
 * positions change and before the mouse is handled.
 */
#include "ui/ScrollBar.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "ui/Picture.h"
#include "ui/Slider.h"

#include <cmath>

namespace UI
{
namespace
{
// A rectangle of the given size centred on a point.
Rect centredRect(const Vector2& centre, const Vector2& size)
{
    // Half the size goes to each side: a 20 x 10 size around (50, 0) gives (40, -5) to (60, 5).
    return Rect(centre - size * 0.5f, centre + size * 0.5f);
}

// Makes a visible, active child picture. The bar keeps the returned pointer and deletes the
// picture in its destructor.
cPicture* makePicture(cScrollBar* bar)
{
    auto* picture = new cPicture(bar);
    picture->show();
    picture->activate();
    bar->pinChild(picture, true);
    return picture;
}
} // namespace

cScrollBar::cScrollBar(cComponent* parent) : cPanel(parent)
{
    // The arrows are named by order because one pair serves both orientations: the first is up or
    // left, the second down or right. Textures, positions and hit areas come later, from
    // setScrollBarStyle.
    m_first_arrow = makePicture(this);
    m_first_arrow->setDeep(0.3f);
    m_second_arrow = makePicture(this);
    m_second_arrow->setDeep(0.3f);
    m_slider = makePicture(this);
    m_slider->setDeep(0.5f);
    m_track = makePicture(this);
}

cScrollBar::~cScrollBar()
{
    // Our own hooks must run while this is still a scroll bar: they unbind
    // the input that points at it.
    hide();
    disable();
    deactivate();
    delete m_first_arrow;
    delete m_second_arrow;
    delete m_slider;
    delete m_track;
    m_first_arrow = m_second_arrow = m_slider = m_track = nullptr;
}

void cScrollBar::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadIncludedSection(ini, section);

    auto value = [&](const char16_t* key) { return ini->get(section, key); };

    Vector2 position = getPosition();
    Utils::fromWString(position, value(u"position"));
    setPosition(position);
    float deep = getDeep();
    Utils::fromWString(deep, value(u"deep"));
    Utils::fromWString(m_vertical, value(u"vertical"));
    Utils::fromWString(m_min, value(u"min"));
    Utils::fromWString(m_max, value(u"max"));
    // Read into a local, not into m_value, so that the new value passes through setValue and gets
    // its clamping and callback.
    int current = m_value;
    Utils::fromWString(current, value(u"current"));
    Utils::fromWString(m_step, value(u"step"));
    Utils::fromWString(m_jump_time, value(u"jump_time"));
    Utils::fromWString(m_scroll_time, value(u"scroll_time"));
    Utils::fromWString(m_jump, value(u"jump"));

    const struct
    {
        const char16_t* key;
        WString* field;
    } names[] = {
        {u"name_pic_button_scroll_up", &m_name_pic_button_scroll_up},
        {u"name_pic_button_scroll_down", &m_name_pic_button_scroll_down},
        {u"name_pic_button_scroll_left", &m_name_pic_button_scroll_left},
        {u"name_pic_button_scroll_right", &m_name_pic_button_scroll_right},
        {u"name_pic_slider_vert", &m_name_pic_slider_vert},
        {u"name_pic_slider_horz", &m_name_pic_slider_horz},
        {u"name_pic_scroll_bar_vert", &m_name_pic_scroll_bar_vert},
        {u"name_pic_scroll_bar_horz", &m_name_pic_scroll_bar_horz},
    };
    // An empty text keeps the name the field already has, so a section may replace just some of
    // the textures.
    for (const auto& n : names) {
        WString text = value(n.key);
        if (!text.empty())
            *n.field = text;
    }

    const struct
    {
        const char16_t* key;
        Vector2* field;
    } vectors[] = {
        {u"scroll_up_pos", &m_scroll_up_pos},       {u"scroll_up_size", &m_scroll_up_size},
        {u"scroll_down_pos", &m_scroll_down_pos},   {u"scroll_down_size", &m_scroll_down_size},
        {u"scroll_left_pos", &m_scroll_left_pos},   {u"scroll_left_size", &m_scroll_left_size},
        {u"scroll_right_pos", &m_scroll_right_pos}, {u"scroll_right_size", &m_scroll_right_size},
        {u"min_slider_pos_v", &m_min_slider_pos_v}, {u"max_slider_pos_v", &m_max_slider_pos_v},
        {u"slider_size_v", &m_slider_size_v},       {u"min_slider_pos_h", &m_min_slider_pos_h},
        {u"max_slider_pos_h", &m_max_slider_pos_h}, {u"slider_size_h", &m_slider_size_h},
    };
    for (const auto& v : vectors)
        Utils::fromWString(*v.field, value(v.key));

    setDeep(deep);
    // Needs the names, positions and sizes read above. It also puts the slider back at its minimum
    // end, which is why the value is set after it.
    setScrollBarStyle(m_vertical);
    setValue(current);
}

// --- value ------------------------------------------------------------------

void cScrollBar::setValue(int v)
{
    Slider::Common<cScrollBar>::setValue(this, v);
}

void cScrollBar::setMin(int min)
{
    Slider::Common<cScrollBar>::setMin(this, min);
}

void cScrollBar::setMax(int max)
{
    Slider::Common<cScrollBar>::setMax(this, max);
}

void cScrollBar::stepUp()
{
    // At the maximum nothing is sent: setValue would clamp the value back but still call the
    // callback, because the requested number differs from the stored one. Below it an overshoot is
    // fine: 95 with a step of 10 and a maximum of 100 asks for 105 and gets 100. The sum is made
    // in double, so it cannot overflow int before it is saturated.
    if (m_value < m_max)
        setValue(Slider::toIntSaturated(double(m_value) + m_step));
}

void cScrollBar::stepDown()
{
    if (m_value > m_min)
        setValue(Slider::toIntSaturated(double(m_value) - m_step));
}

void cScrollBar::JumpUp()
{
    // The jump is the step times m_jump, rounded to a whole number with halves going up: a step of
    // 5 and a factor of 1.5 give floor(7.5 + 0.5) = 8. A product from 0 to just under 0.5 rounds
    // to 0 and moves nothing.
    if (m_value < m_max)
        setValue(Slider::toIntSaturated(double(m_value) + std::floor(float(m_step) * m_jump + 0.5f)));
}

void cScrollBar::JumpDown()
{
    // Rounds the distance before subtracting it, so a jump down is as long as a jump up.
    if (m_value > m_min)
        setValue(Slider::toIntSaturated(double(m_value) - std::floor(float(m_step) * m_jump + 0.5f)));
}

// --- geometry ---------------------------------------------------------------

void cScrollBar::setScrollBarStyle(bool vertical)
{
    // The orientation is stored too, so that the pictures, the hit areas and
    // the mouse handling always agree.
    m_vertical = vertical;
    // Both branches put the slider at its minimum position whatever m_value is; a caller that
    // wants it to match the value must place it afterwards, as loadUIni does through setValue.
    if (vertical) {
        m_first_arrow->setTextureName(m_name_pic_button_scroll_up, 0);
        m_first_arrow->setPosition(m_scroll_up_pos);
        m_second_arrow->setTextureName(m_name_pic_button_scroll_down, 0);
        m_second_arrow->setPosition(m_scroll_down_pos);
        m_slider->setTextureName(m_name_pic_slider_vert, 0);
        m_slider->setPosition(m_min_slider_pos_v);
        m_track->setTextureName(m_name_pic_scroll_bar_vert, 0);
    } else {
        m_first_arrow->setTextureName(m_name_pic_button_scroll_left, 0);
        m_first_arrow->setPosition(m_scroll_left_pos);
        m_second_arrow->setTextureName(m_name_pic_button_scroll_right, 0);
        m_second_arrow->setPosition(m_scroll_right_pos);
        m_slider->setTextureName(m_name_pic_slider_horz, 0);
        m_slider->setPosition(m_min_slider_pos_h);
        m_track->setTextureName(m_name_pic_scroll_bar_horz, 0);
    }
    m_track->setPosition(Vector2(0.0f, 0.0f));
    // Must follow the assignment of m_vertical, which selects the sizes and positions used for the
    // hit areas.
    updateRects();
}

void cScrollBar::updateRects()
{
    const Vector2 size = m_vertical ? m_slider_size_v : m_slider_size_h;
    // Relative to the slider itself, not to the bar, so it stays valid while the slider moves;
    // press subtracts the slider's position before testing it. The other areas are relative to the
    // bar.
    m_slider_area = Slider::sliderArea(size);
    if (m_vertical) {
        const float w = size.x / 2.0f;
        const float h = size.y / 2.0f;
        m_track_area = Rect(-w, m_max_slider_pos_v.y + h, w, m_min_slider_pos_v.y - h);
        m_decrease_area = centredRect(m_scroll_down_pos, m_scroll_up_size);
        m_increase_area = centredRect(m_scroll_up_pos, m_scroll_down_size);
    } else {
        m_track_area = Slider::horizontalTrack(m_min_slider_pos_h.x, m_max_slider_pos_h.x, size);
        m_decrease_area = centredRect(m_scroll_left_pos, m_scroll_left_size);
        m_increase_area = centredRect(m_scroll_right_pos, m_scroll_right_size);
    }
}

void cScrollBar::placeSlider()
{
    // The minimum is at the top (or left) end of the track.
    const float f = Slider::fraction(m_value, m_min, m_max);
    // Only the coordinate along the track depends on the value; the other one is set to 0, the
    // bar's own axis.
    if (m_vertical)
        m_slider->setPosition(Vector2(0.0f, Slider::along(m_track_area.leftTop.y, m_track_area.rightBottom.y, f)));
    else
        m_slider->setPosition(Vector2(Slider::along(m_track_area.leftTop.x, m_track_area.rightBottom.x, f), 0.0f));
}

void cScrollBar::updateValue(const Vector2& p)
{
    // Uses the same two track ends, in the same order, as placeSlider. Change them together, or
    // the slider will not land under the cursor that chose the value.
    if (m_vertical)
        setValue(Slider::valueAt(p.y, m_track_area.leftTop.y, m_track_area.rightBottom.y, m_min, m_max));
    else
        setValue(Slider::valueAt(p.x, m_track_area.leftTop.x, m_track_area.rightBottom.x, m_min, m_max));
}

Vector2 cScrollBar::localCursor()
{
    // Removes only the bar's absolute position; its scale and angle play no part in hit testing.
    return getCursorPos() - getAbsolutePosition();
}

// --- input ------------------------------------------------------------------

void cScrollBar::onEnable()
{
    cPanel::onEnable();
    // Input is bound after the base has been enabled, and onDisable undoes this in the reverse
    // order.
    Slider::Common<cScrollBar>::bind(this);
}

void cScrollBar::onDisable()
{
    Slider::Common<cScrollBar>::unbind(this);
    cPanel::onDisable();
}

void cScrollBar::onShow()
{
    cPanel::onShow();
    Slider::Common<cScrollBar>::reapplyValue(this);
}

void cScrollBar::press()
{
    if (!isActive())
        return;
    const Vector2 p = localCursor();

    // Cleared before the tests so that an earlier press on one arrow cannot go on repeating beside
    // the new one.
    m_scrolling_down = false;
    m_scrolling_up = false;
    if (Math::pointInRect(p, m_decrease_area)) {
        m_scrolling_down = true;
        stepDown();
    } else if (Math::pointInRect(p, m_increase_area)) {
        m_scrolling_up = true;
        stepUp();
    }

    // Read after the arrow step, since a change of value can move the slider.
    const Vector2 s = m_slider->getPosition();
    // Tested before the track because the slider lies on it; otherwise grabbing the slider could
    // start a jump.
    if (Math::pointInRect(p - s, m_slider_area)) {
        m_dragging = true;
        return;
    }
    m_dragging = false;
    if (!Math::pointInRect(p, m_track_area))
        return;

    const float slider = m_vertical ? s.y : s.x;
    const float cursor = m_vertical ? p.y : p.x;
    // A cursor exactly level with the slider starts no jump. Larger coordinates mean larger values
    // here, as in placeSlider.
    if (slider < cursor) {
        m_jumping_up = true;
        JumpUp();
    } else if (slider > cursor) {
        m_jumping_down = true;
        JumpDown();
    }
}

void cScrollBar::release()
{
    if (!isActive())
        return;
    // With both timers at 0, the next press waits a full interval between its immediate action and
    // the first repeat.
    m_scroll_timer = 0.0f;
    m_jump_timer = 0.0f;
    m_scrolling_down = m_scrolling_up = false;
    m_jumping_down = m_jumping_up = false;
    if (m_dragging) {
        // The drag ends before updateValue, which can run the change callback. The value comes
        // from where the cursor is at release.
        m_dragging = false;
        updateValue(localCursor());
    }
}

// --- repeat -----------------------------------------------------------------

void cScrollBar::process()
{
    cPanel::process();
    if (!isEnabled())
        return;

    // The arrows come first: while one is held, the jump timer stands still.
    if (m_scrolling_down || m_scrolling_up) {
        m_scroll_timer += getTickTimeMenu();
        if (m_scroll_timer >= m_scroll_time) {
            if (m_scrolling_down)
                stepDown();
            else
                stepUp();
            // Starts again from 0 and drops the excess, so one call makes at most one step however
            // long the tick was. With a scroll time of 0.3 and ticks of 0.125 the step falls on
            // the third tick, at 0.375.
            m_scroll_timer = 0.0f;
        }
    } else if (m_jumping_down || m_jumping_up) {
        m_jump_timer += getTickTimeMenu();
        if (m_jump_timer >= m_jump_time) {
            const Vector2 p = localCursor();
            // The jumps go on until the slider has passed the cursor, along
            // the bar's own axis; then the value is the one under the cursor.
            if (m_jumping_down) {
                JumpDown();
                const Vector2 s = m_slider->getPosition();
                if (m_vertical ? s.y < p.y : s.x < p.x) {
                    m_jumping_down = false;
                    updateValue(p);
                }
            } else {
                // With the slider at 40, the cursor at 65 and jumps that move it by 20, the slider
                // goes to 60 and then 80; that is past 65, so the jumping stops and the value
                // under 65 is taken. If the cursor is beyond the end of the track the flag stays
                // set until release, but JumpUp does nothing once the maximum is reached.
                JumpUp();
                const Vector2 s = m_slider->getPosition();
                if (m_vertical ? s.y > p.y : s.x > p.x) {
                    m_jumping_up = false;
                    updateValue(p);
                }
            }
            m_jump_timer = 0.0f;
        }
    }
}
} // namespace UI
