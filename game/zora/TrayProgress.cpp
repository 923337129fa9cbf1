#include "zora/TrayProgress.h"

#include "core/Convert.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "resources/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/TypeNames.h"
#include "ui/Picture.h"
#include "world/ObjectHost.h"

#include <algorithm>

cGMTrayProgress::cGMTrayProgress(cComponent* owner, bool forTray) : UI::cTmpPanel(owner)
{
    m_scales.fill(Vector2(1.0f, 1.0f));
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
    Utils::fromWString(m_delay, ini->get(section, u"delay"));
    m_delay_timer = m_delay;
    Utils::fromWString(m_elem_offset, ini->get(section, u"elem_offset"));
    Utils::fromWString(m_elem_start, ini->get(section, u"elem_start"));
    const WString empty = ini->get(section, u"pic_empty");
    if (!empty.empty())
        m_empty = empty;
    const WString curve = ini->get(section, u"curve");
    m_scale_curve = nullptr;
    m_alpha_curve = nullptr;
    m_appear_time = 0.0f;
    if (Shell::isLoaded(curve)) {
        iResourceManager* resources = iResourceManager::getInstance();
        m_scale_curve = resources->getCurve(curve, u"scale");
        m_alpha_curve = resources->getCurve(curve, u"alpha");
        for (const iBezierFunction* c : {m_scale_curve, m_alpha_curve})
            if (c != nullptr)
                m_appear_time = std::max(m_appear_time, c->getEnd());
    }
    for (size_t item = 0; item < m_icons.size(); ++item) {
        const WString& name = cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(item));
        if (name.empty())
            continue;
        m_icons[item] = ini->get(u"ICON", name);
        m_scales[item] = Vector2(1.0f, 1.0f);
        Utils::fromWString(m_scales[item], ini->get(u"ICON", u"scale_" + name));
    }
    setIcon(0);
}

void cGMTrayProgress::setIcon(int32_t item)
{
    const bool known = item >= 0 && static_cast<size_t>(item) < m_icons.size();
    m_icon = known ? m_icons[static_cast<size_t>(item)] : WString();
    m_icon_scale = known ? m_scales[static_cast<size_t>(item)] : Vector2(1.0f, 1.0f);
    m_no_icon = m_icon.empty();
    if (m_no_icon) {
        m_state = HIDDEN;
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
        if (i < m_value) {
            element->setTextureName(m_icon, 0);
            element->setScale(m_icon_scale);
        } else {
            element->setTextureName(m_empty, 0);
            element->setScale(Vector2(1.0f, 1.0f));
        }
    }
}

void cGMTrayProgress::applyCurves(float t)
{
    if (m_scale_curve != nullptr) {
        const float s = m_scale_curve->getValue(t) / 100.0f;
        setScale(Vector2(s, s));
    }
    if (m_alpha_curve != nullptr)
        setAlphaByte(static_cast<unsigned char>(std::clamp(m_alpha_curve->getValue(t), 0.0f, 255.0f)));
    const float fraction = m_appear_time > 0.0f ? std::clamp(t / m_appear_time, 0.0f, 1.0f) : 1.0f;
    setPosition(m_offset * fraction);
}

void cGMTrayProgress::update(bool wanted)
{
    if (m_no_icon)
        return;
    if (!iGMObjectHost::current().isNormalMode())
        wanted = false;
    const float dt = getTickTimeGame();
    switch (m_state) {
    case HIDDEN:
        if (!wanted) {
            m_delay_timer = m_delay;
            break;
        }
        m_delay_timer -= dt;
        if (m_delay_timer <= 0.0f) {
            m_time = 0.0f;
            m_state = APPEARING;
            show();
            applyCurves(m_time);
        }
        break;
    case APPEARING:
        m_time += dt;
        if (m_time >= m_appear_time) {
            m_time = m_appear_time;
            m_state = SHOWN;
            m_delay_timer = m_delay;
        }
        applyCurves(m_time);
        break;
    case SHOWN:
        if (wanted) {
            m_delay_timer = m_delay;
            break;
        }
        m_delay_timer -= dt;
        if (m_delay_timer <= 0.0f) {
            m_time = m_appear_time;
            m_state = DISAPPEARING;
        }
        applyCurves(m_time);
        break;
    case DISAPPEARING:
        m_time -= dt;
        if (m_time <= 0.0f) {
            m_time = 0.0f;
            m_state = HIDDEN;
            m_delay_timer = m_delay;
            hide();
        }
        applyCurves(m_time);
        break;
    }
}
