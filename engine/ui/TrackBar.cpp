#include "ui/TrackBar.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/Math.h"
#include "resources/UIni.h"
#include "ui/Picture.h"
#include "ui/UIManager.h"

#include <climits>
#include <cmath>

namespace UI
{
namespace
{
// A float result brought into int range; what is not a number counts as 0.
int toIntSaturated(double v)
{
    if (!(v == v))
        return 0;
    if (v <= double(INT_MIN))
        return INT_MIN;
    if (v >= double(INT_MAX))
        return INT_MAX;
    return static_cast<int>(v);
}
} // namespace

cTrackBar::cTrackBar(cComponent* parent) : cPanel(parent)
{
    m_slider = new cPicture(this);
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
    if (v == m_value)
        return;
    if (v < m_min)
        m_value = m_min;
    else if (v > m_max)
        m_value = m_max;
    else
        m_value = v;
    placeSlider();
    if (m_on_change != nullptr)
        m_on_change(this);
}

void cTrackBar::setMin(int min)
{
    if (min == m_min)
        return;
    m_min = min;
    if (m_value < m_min)
        m_value = m_min;
    else if (m_value > m_max)
        m_value = m_max;
    placeSlider();
}

void cTrackBar::setMax(int max)
{
    if (max == m_max)
        return;
    m_max = max;
    if (m_value < m_min)
        m_value = m_min;
    else if (m_value > m_max)
        m_value = m_max;
    placeSlider();
}

// --- geometry ---------------------------------------------------------------

void cTrackBar::setTrackBarStyle(bool vertical)
{
    m_slider->setTextureName(vertical ? m_name_pic_slider_vert : m_name_pic_slider_horz, 0);
    m_slider->setPosition(getPosition() + (vertical ? m_min_slider_pos_v : m_min_slider_pos_h));
    m_track->setTextureName(vertical ? m_name_pic_track_bar_vert : m_name_pic_track_bar_horz, 0);
    updateRects();
}

void cTrackBar::updateRects()
{
    const Vector2 size = m_vertical ? m_slider_size_v : m_slider_size_h;
    const float w = size.x / 2.0f;
    const float h = size.y / 2.0f;
    m_slider_area = Rect(-w, -h, w, h);
    if (m_vertical)
        m_track_area = Rect(-w, m_min_slider_pos_v.y - h, w, m_max_slider_pos_v.y + h);
    else
        m_track_area = Rect(m_min_slider_pos_h.x - w, -h, m_max_slider_pos_h.x + w, h);
}

void cTrackBar::placeSlider()
{
    // An empty range has nowhere to move: the slider stays at the minimum.
    const float f = m_max == m_min ? 0.0f : float(double(m_value) - m_min) / float(double(m_max) - m_min);
    if (m_vertical) {
        const float top = m_track_area.leftTop.y;
        const float bottom = m_track_area.rightBottom.y;
        m_slider->setPosition(Vector2(0.0f, bottom - (bottom - top) * f));
    } else {
        const float left = m_track_area.leftTop.x;
        const float right = m_track_area.rightBottom.x;
        m_slider->setPosition(Vector2(left + (right - left) * f, 0.0f));
    }
}

void cTrackBar::updateValue(const Vector2& p)
{
    const float range = float(double(m_max) - m_min);
    double offset;
    if (m_vertical) {
        const float top = m_track_area.leftTop.y;
        const float bottom = m_track_area.rightBottom.y;
        // A track without extent maps every point to the minimum.
        offset = bottom == top ? 0.0 : std::floor(range / (bottom - top) * (bottom - p.y) + 0.5f);
    } else {
        const float left = m_track_area.leftTop.x;
        const float right = m_track_area.rightBottom.x;
        offset = right == left ? 0.0 : std::floor(range / (right - left) * (p.x - left) + 0.5f);
    }
    setValue(toIntSaturated(double(m_min) + offset));
}

Vector2 cTrackBar::localCursor()
{
    return getCursorPos() - getAbsolutePosition();
}

void cTrackBar::playSound(const WString& name)
{
    cUIManager::getPlayUISoundFunc()(name);
}

// --- input ------------------------------------------------------------------

void cTrackBar::onEnable()
{
    cPanel::onEnable();
    bind(mouseReleased(0), &cTrackBar::onRelease, this);
    bind(mousePressed(0), &cTrackBar::onPress, this);
    bind(&cTrackBar::onMouseMove, this);
}

void cTrackBar::onDisable()
{
    unbind(mouseReleased(0), &cTrackBar::onRelease, this);
    unbind(mousePressed(0), &cTrackBar::onPress, this);
    unbind(&cTrackBar::onMouseMove, this);
    cPanel::onDisable();
}

void cTrackBar::onShow()
{
    cPanel::onShow();
    // Apply the value again through setValue: the slider is placed and the
    // callback hears of it (unless the range holds a single value).
    const int old = m_value;
    m_value = m_value == m_min ? m_max : m_min;
    setValue(old);
}

void cTrackBar::onPress(cComponent* user)
{
    static_cast<cTrackBar*>(user)->press();
}

void cTrackBar::onRelease(cComponent* user)
{
    static_cast<cTrackBar*>(user)->release();
}

void cTrackBar::onMouseMove(eControl, int32_t, cComponent* user)
{
    auto* bar = static_cast<cTrackBar*>(user);
    if (bar->isActive() && bar->m_dragging)
        bar->updateValue(bar->localCursor());
}

void cTrackBar::press()
{
    if (!isActive())
        return;
    const Vector2 p = localCursor();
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
    m_dragging = false;
    updateValue(localCursor());
    playSound(m_sound_unpressed);
}
} // namespace UI
