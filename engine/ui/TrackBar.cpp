/*
 * Converts cursor positions into integer values and values back into slider positions along a
 * vertical or horizontal track. Loading reads the range, picture names and end positions, derives
 * the two hit areas from them and applies the value last. Presses and releases are tested in the
 * bar's own coordinates and reach setValue through updateValue; the value rules and input binding
 * are delegated to Slider::Common.
 */
#include "ui/TrackBar.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "ui/Picture.h"
#include "ui/Slider.h"
#include "ui/UIManager.h"

namespace UI
{
cTrackBar::cTrackBar(cComponent* parent) : cPanel(parent)
{
    m_slider = new cPicture(this);
    // Controls are drawn smaller depth first, so 0.5 puts the slider on top of the track at 0.
    m_slider->setDeep(0.5f);
    m_track = new cPicture(this);
    m_track->setDeep(0.0f);
    for (cPicture* picture : {m_slider, m_track}) {
        picture->show();
        picture->activate();
        pinChild(picture, true);
    }
}

cTrackBar::~cTrackBar()
{
    // Our own hooks must run while this is still a track bar: they unbind
    // the input that points at it.
    hide();
    disable();
    deactivate();
    delete m_slider;
    delete m_track;
    m_slider = m_track = nullptr;
}

void cTrackBar::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadIncludedSection(ini, section);

    auto value = [&](const char16_t* key) { return ini->get(section, key); };
    // An empty result leaves the field as it is, so a name set earlier survives loading.
    auto text = [&](const char16_t* key, WString& field) {
        WString v = value(key);
        if (!v.empty())
            field = v;
    };

    Vector2 position = getPosition();
    Utils::fromWString(position, value(u"position"));
    setPosition(position);
    float deep = getDeep();
    Utils::fromWString(deep, value(u"deep"));
    Utils::fromWString(m_vertical, value(u"vertical"));
    Utils::fromWString(m_min, value(u"min"));
    Utils::fromWString(m_max, value(u"max"));
    // Held in a local until the end, because setValue clamps and the range is complete only once
    // min and max are read.
    int current = m_value;
    Utils::fromWString(current, value(u"current"));
    text(u"sound_unpressed", m_sound_unpressed);
    text(u"sound_pressed", m_sound_pressed);
    text(u"name_pic_slider_vert", m_name_pic_slider_vert);
    text(u"name_pic_slider_horz", m_name_pic_slider_horz);
    text(u"name_pic_track_bar_vert", m_name_pic_track_bar_vert);
    text(u"name_pic_track_bar_horz", m_name_pic_track_bar_horz);
    Utils::fromWString(m_min_slider_pos_v, value(u"min_slider_pos_v"));
    Utils::fromWString(m_max_slider_pos_v, value(u"max_slider_pos_v"));
    Utils::fromWString(m_slider_size_v, value(u"slider_size_v"));
    Utils::fromWString(m_min_slider_pos_h, value(u"min_slider_pos_h"));
    Utils::fromWString(m_max_slider_pos_h, value(u"max_slider_pos_h"));
    Utils::fromWString(m_slider_size_h, value(u"slider_size_h"));

    setDeep(deep);
    setTrackBarStyle(m_vertical);
    setValue(current);
}

// --- value ------------------------------------------------------------------

void cTrackBar::setValue(int v)
{
    Slider::Common<cTrackBar>::setValue(this, v);
}

void cTrackBar::setMin(int min)
{
    Slider::Common<cTrackBar>::setMin(this, min);
}

void cTrackBar::setMax(int max)
{
    Slider::Common<cTrackBar>::setMax(this, max);
}

// --- geometry ---------------------------------------------------------------

void cTrackBar::setTrackBarStyle(bool vertical)
{
    m_slider->setTextureName(vertical ? m_name_pic_slider_vert : m_name_pic_slider_horz, 0);
    m_slider->setPosition(getPosition() + (vertical ? m_min_slider_pos_v : m_min_slider_pos_h));
    m_track->setTextureName(vertical ? m_name_pic_track_bar_vert : m_name_pic_track_bar_horz, 0);
    updateRects();
}

// Extends the track by half a slider beyond both end positions. With a vertical slider size of
// (20, 10) and end positions y = -50 and y = 50, it spans x from -10 to 10 and y from -55 to 55.
// Vertically the min position is the top end, although the smallest value sits at the bottom.
void cTrackBar::updateRects()
{
    const Vector2 size = m_vertical ? m_slider_size_v : m_slider_size_h;
    m_slider_area = Slider::sliderArea(size);
    if (m_vertical)
        m_track_area = Rect(-size.x / 2.0f, m_min_slider_pos_v.y - size.y / 2.0f, size.x / 2.0f,
                            m_max_slider_pos_v.y + size.y / 2.0f);
    else
        m_track_area = Slider::horizontalTrack(m_min_slider_pos_h.x, m_max_slider_pos_h.x, size);
}

void cTrackBar::placeSlider()
{
    // Vertically the minimum is at the bottom end of the track.
    const float f = Slider::fraction(m_value, m_min, m_max);
    if (m_vertical)
        m_slider->setPosition(Vector2(0.0f, Slider::along(m_track_area.rightBottom.y, m_track_area.leftTop.y, f)));
    else
        m_slider->setPosition(Vector2(Slider::along(m_track_area.leftTop.x, m_track_area.rightBottom.x, f), 0.0f));
}

// Passes the track ends in the same order as placeSlider, bottom before top when vertical. Change
// both together, or the slider will not land where the track was pressed.
void cTrackBar::updateValue(const Vector2& p)
{
    if (m_vertical)
        setValue(Slider::valueAt(p.y, m_track_area.rightBottom.y, m_track_area.leftTop.y, m_min, m_max));
    else
        setValue(Slider::valueAt(p.x, m_track_area.leftTop.x, m_track_area.rightBottom.x, m_min, m_max));
}

Vector2 cTrackBar::localCursor()
{
    return getCursorPos() - getAbsolutePosition();
}

void cTrackBar::playSound(const WString& name)
{
    // Needs no null check: the manager starts with a hook that does nothing and its setter
    // replaces null with that hook.
    cUIManager::getPlayUISoundFunc()(name);
}

// --- input ------------------------------------------------------------------

void cTrackBar::onEnable()
{
    cPanel::onEnable();
    Slider::Common<cTrackBar>::bind(this);
}

void cTrackBar::onDisable()
{
    Slider::Common<cTrackBar>::unbind(this);
    cPanel::onDisable();
}

void cTrackBar::onShow()
{
    cPanel::onShow();
    Slider::Common<cTrackBar>::reapplyValue(this);
}

void cTrackBar::press()
{
    if (!isActive())
        return;
    const Vector2 p = localCursor();
    // The slider is tested first because it lies over the track; its area is relative to its own
    // position. A hit only starts a drag and leaves the value alone, while a track hit sets the
    // value without a drag.
    if (Math::pointInRect(p - m_slider->getPosition(), m_slider_area))
        m_dragging = true;
    else if (Math::pointInRect(p, m_track_area))
        updateValue(p);
    else
        return;
    playSound(m_sound_pressed);
}

void cTrackBar::release()
{
    if (!isActive() || !m_dragging)
        return;
    // Cleared before updateValue, so the drag is already over when a change callback runs.
    m_dragging = false;
    updateValue(localCursor());
    playSound(m_sound_unpressed);
}
} // namespace UI
