/*
 * Draws a row of small pictures for a count and moves it in and out of view. The owner sets the
 * icon and the maximum, then calls setValue(), which rebuilds the row through refresh(). update()
 * runs every frame and lets m_fade decide when the panel is shown, moved or hidden. An empty icon
 * name switches both paths off.
 */
#include "zora/TrayProgress.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "shell/ConfigCheck.h"
#include "shell/TypeNames.h"
#include "ui/Picture.h"
#include "world/ObjectHost.h"

#include <algorithm>

cGMTrayProgress::cGMTrayProgress(cComponent* owner, bool forTray) : UI::cTmpPanel(owner)
{
    m_scales.fill(Vector2(1.0f, 1.0f));
    // Without the file every icon name stays empty, so the bar never appears.
    if (iUIni* ini = Shell::findConfig(forTray ? TRAY_FILE : FEEDER_FILE))
        loadUIni(ini, u"COMMON");
    hide();
}

cGMTrayProgress::~cGMTrayProgress() = default;

void cGMTrayProgress::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cTmpPanel::loadUIni(ini, section);
    Utils::fromWString(m_fade.delay, ini->get(section, u"delay"));
    // The countdown starts full, so the first showing waits the delay too.
    m_fade.countdown = m_fade.delay;
    Utils::fromWString(m_elem_offset, ini->get(section, u"elem_offset"));
    Utils::fromWString(m_elem_start, ini->get(section, u"elem_start"));
    const WString empty = ini->get(section, u"pic_empty");
    if (!empty.empty())
        m_empty = empty;
    m_fade.loadTransition(ini->get(section, u"curve"));
    for (size_t item = 0; item < m_icons.size(); ++item) {
        const WString& name = cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(item));
        if (name.empty())
            continue;
        m_icons[item] = ini->get(u"ICON", name);
        m_scales[item] = Vector2(1.0f, 1.0f);
        Utils::fromWString(m_scales[item], ini->get(u"ICON", u"scale_" + name));
    }
    // This selects kind 0 whatever the owner chose earlier, so setIcon() must be called again
    // after a load.
    setIcon(0);
}

void cGMTrayProgress::setIcon(int32_t item)
{
    const bool known = item >= 0 && static_cast<size_t>(item) < m_icons.size();
    m_icon = known ? m_icons[static_cast<size_t>(item)] : WString();
    m_icon_scale = known ? m_scales[static_cast<size_t>(item)] : Vector2(1.0f, 1.0f);
    m_no_icon = m_icon.empty();
    if (m_no_icon) {
        m_fade.reset();
        hide();
    }
}

void cGMTrayProgress::setValue(uint32_t value)
{
    m_value = value;
    refresh();
}

void cGMTrayProgress::refresh()
{
    if (m_no_icon)
        return;
    // A new maximum takes effect only here. With a start of (10, 0) and an offset of (5, 0), the
    // third element has index 2 and lands at (20, 0) with depth 0.002.
    while (m_elements.size() < m_maximum) {
        auto* element = new UI::cPicture(this);
        pinChild(element, true);
        const float index = static_cast<float>(m_elements.size());
        element->setDeep(index * 0.001f);
        element->setPosition(m_elem_start + m_elem_offset * index);
        element->activate();
        element->show();
        m_elements.push_back(element);
    }
    while (m_elements.size() > m_maximum) {
        UI::cPicture* element = m_elements.back();
        m_elements.pop_back();
        unpinChild(element, true);
        delete element;
    }
    for (size_t i = 0; i < m_elements.size(); ++i) {
        UI::cPicture* element = m_elements[i];
        // A value above the maximum simply fills the whole row.
        if (i < m_value) {
            element->setTextureName(m_icon, 0);
            element->setScale(m_icon_scale);
        } else {
            element->setTextureName(m_empty, 0);
            element->setScale(Vector2(1.0f, 1.0f));
        }
    }
}

void cGMTrayProgress::update(bool wanted)
{
    if (m_no_icon)
        return;
    // Outside the normal mode the cursor counts as gone, so a visible bar takes its usual way out.
    if (!iGMObjectHost::current().isNormalMode())
        wanted = false;
    const float dt = getTickTimeGame();
    bool moved = false;
    const sBadgeFade::eChange change = m_fade.step(wanted, dt, moved);
    if (change == sBadgeFade::SHOW)
        show();
    // The move comes after show() and before hide(), so the fade's last step is still applied.
    if (moved)
        m_fade.apply(*this, m_offset);
    if (change == sBadgeFade::HIDE) {
        // The next showing waits the whole delay again.
        m_fade.countdown = m_fade.delay;
        hide();
    }
}
