#include "ui/Component.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/Input.h"
#include "ui/IncludedPass.h"
#include "ui/Scavenger.h"
#include "core/Time.h"
#include "render/Graphics.h"
#include "resources/ResourceManager.h"
#include "core/UIni.h"

uint64_t cComponent::ms_made = 0;
cComponentSet cComponent::ms_active_components;
cComponentSet cComponent::ms_for_deactivate;
cComponentSet cComponent::ms_for_activate;

cComponent::cComponent(cComponent* parent) : m_creation_order(++ms_made), m_parent(parent)
{
    if (m_parent != nullptr) {
        m_parent->addChild(this);
        m_parent_visible = m_parent->isVisible();
        m_parent_enabled = m_parent->isEnabled();
        m_parent_active = m_parent->isActive();
        m_timer = m_parent->getTimer();
    }
}

cComponent::~cComponent()
{
    m_in_destructor = true;
    if (m_parent == nullptr) {
        // A deleted root must never be visited again, even if it is deleted
        // during the flush of the frame that would still run it.
        ms_active_components.erase(this);
        ms_for_activate.erase(this);
        ms_for_deactivate.erase(this);
    }
    while (!m_children.empty())
        delete *m_children.begin();
    if (m_parent != nullptr)
        m_parent->removeChild(this);
    cScavenger::clear(this);
}

namespace
{
// Nested includes deeper than this are taken for a cycle.
const int MAX_INCLUDE_DEPTH = 16;
int g_include_depth = 0;
} // namespace

void cComponent::loadIncludedSection(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    const WString file = ini->get(section, u"ini");
    const WString tag = ini->get(section, u"tag");
    if (file.empty() || tag.empty())
        return;
    if (g_include_depth >= MAX_INCLUDE_DEPTH)
        Debug::raiseText(u"Configuration includes nested too deep (a cycle?) at section '" + tag + u"' of '" + file + u"'");
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources == nullptr)
        Debug::raise(u"error_resource_not_loaded", {{u"#name#", file}});
    iUIni* included = resources->getUIni(file);
    struct sDepth
    {
        sDepth() { ++g_include_depth; }
        ~sDepth() { --g_include_depth; }
    } depth;
    const cIncludedPass pass(this);
    loadUIni(included, tag);
}

void cComponent::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;

    // What this section sets afterwards overrides the included section.
    loadIncludedSection(ini, section);

    // Never taken from an included section: this section's value, or true.
    bool visible = true;
    bool enabled = true;
    bool active = true;
    Utils::fromWString(visible, ini->get(section, u"visible"));
    Utils::fromWString(enabled, ini->get(section, u"enabled"));
    Utils::fromWString(active, ini->get(section, u"active"));

    // The hooks run on every load, even when the effective state stays.
    m_visible = !visible;
    m_enabled = !enabled;
    m_active = !active;
    visible ? show() : hide();
    enabled ? enable() : disable();
    active ? activate() : deactivate();
}

void cComponent::process()
{
    for (auto it = m_children.begin(); it != m_children.end();) {
        cComponent* child = *it;
        const uint64_t order = child->getCreationOrder();
        if (child->m_active && child->m_parent_active)
            child->process();
        // Look the next child up after the call: the set may have changed.
        it = m_children.after(order);
    }
}

// --- switches -------------------------------------------------------------

void cComponent::forEachChild(void (cComponent::*hook)())
{
    // A hook may delete its own component (or a sibling): the next child is
    // looked up by the number kept before the call instead of keeping an
    // iterator into the live set.
    for (auto it = m_children.begin(); it != m_children.end();) {
        cComponent* child = *it;
        const uint64_t order = child->getCreationOrder();
        (child->*hook)();
        it = m_children.after(order);
    }
}

void cComponent::show()
{
    if (m_visible)
        return;
    m_visible = true;
    if (m_parent_visible) {
        forEachChild(&cComponent::onParentShow);
        onShow();
    }
}

void cComponent::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    if (m_parent_visible) {
        forEachChild(&cComponent::onParentHide);
        onHide();
    }
}

void cComponent::enable()
{
    if (m_enabled)
        return;
    m_enabled = true;
    if (m_parent_enabled) {
        forEachChild(&cComponent::onParentEnable);
        onEnable();
    }
}

void cComponent::disable()
{
    if (!m_enabled)
        return;
    m_enabled = false;
    if (m_parent_enabled) {
        forEachChild(&cComponent::onParentDisable);
        onDisable();
    }
}

void cComponent::activate()
{
    if (m_active)
        return;
    m_active = true;
    if (m_parent_active) {
        forEachChild(&cComponent::onParentActivate);
        onActivate();
    }
}

void cComponent::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_parent_active) {
        forEachChild(&cComponent::onParentDeactivate);
        onDeactivate();
    }
}

void cComponent::onParentShow()
{
    if (m_parent_visible)
        return;
    m_parent_visible = true;
    if (m_visible) {
        forEachChild(&cComponent::onParentShow);
        onShow();
    }
}

void cComponent::onParentHide()
{
    if (!m_parent_visible)
        return;
    m_parent_visible = false;
    if (m_visible) {
        forEachChild(&cComponent::onParentHide);
        onHide();
    }
}

void cComponent::onParentEnable()
{
    if (m_parent_enabled)
        return;
    m_parent_enabled = true;
    if (m_enabled) {
        forEachChild(&cComponent::onParentEnable);
        onEnable();
    }
}

void cComponent::onParentDisable()
{
    if (!m_parent_enabled)
        return;
    m_parent_enabled = false;
    if (m_enabled) {
        forEachChild(&cComponent::onParentDisable);
        onDisable();
    }
}

void cComponent::onParentActivate()
{
    if (m_parent_active)
        return;
    m_parent_active = true;
    if (m_active) {
        forEachChild(&cComponent::onParentActivate);
        onActivate();
    }
}

void cComponent::onParentDeactivate()
{
    if (!m_parent_active)
        return;
    m_parent_active = false;
    if (m_active) {
        forEachChild(&cComponent::onParentDeactivate);
        onDeactivate();
    }
}

// --- roots and the frame update -------------------------------------------

void cComponent::onActivate()
{
    if (m_parent == nullptr)
        addActive(this);
}

void cComponent::onDeactivate()
{
    if (m_parent == nullptr)
        removeActive(this);
}

// The later of an activation and a deactivation within one frame wins: a
// root activated and deactivated again before the next pass must not end up
// in the active set with its own flag clear.
void cComponent::addActive(cComponent* component)
{
    ms_for_deactivate.erase(component);
    ms_for_activate.insert(component);
}

void cComponent::removeActive(cComponent* component)
{
    ms_for_activate.erase(component);
    ms_for_deactivate.insert(component);
}

void cComponent::removeActiveImmediate(cComponent* component)
{
    ms_active_components.erase(component);
    ms_for_activate.erase(component);
}

void cComponent::processHierarchy(void (*fn)(cComponent*))
{
    for (cComponent* component : ms_for_deactivate)
        ms_active_components.erase(component);
    ms_for_deactivate.clear();
    for (cComponent* component : ms_for_activate)
        ms_active_components.insert(component);
    ms_for_activate.clear();

    cScavenger::flush();

    for (auto it = ms_active_components.begin(); it != ms_active_components.end();) {
        cComponent* root = *it;
        const uint64_t order = root->getCreationOrder();
        fn(root);
        // fn may delete or deactivate any root: find the next one by the
        // number kept before the call instead of keeping an iterator.
        it = ms_active_components.after(order);
    }
}

// --- time -----------------------------------------------------------------

float cComponent::getTickTimeGame() const
{
    if (m_timer != nullptr)
        return m_timer->getTickTimeGame();
    iTime* time = iTime::getInstance();
    return time != nullptr ? time->getTickTimeGame() : 0.0f;
}

float cComponent::getTickTimeMenu() const
{
    if (m_timer != nullptr)
        return m_timer->getTickTimeMenu();
    iTime* time = iTime::getInstance();
    return time != nullptr ? time->getTickTimeMenu() : 0.0f;
}

// --- input ----------------------------------------------------------------

Vector2 cComponent::getCursorPos()
{
    iInput* input = iInput::getInstance();
    return input != nullptr ? input->getCursorPos() : Vector2(0.0f, 0.0f);
}

Vector2 cComponent::getScreenResolution()
{
    iGraphics* graphics = iGraphics::getInstance();
    return graphics != nullptr ? Vector2(static_cast<float>(graphics->getWidth()), static_cast<float>(graphics->getHeight()))
                               : Vector2(0.0f, 0.0f);
}

void cComponent::bind(eControl control, void (*fn)(cComponent*), cComponent* user)
{
    if (iInput* input = iInput::getInstance())
        input->bind(control, fn, user);
}

void cComponent::unbind(eControl control, void (*fn)(cComponent*), cComponent* user)
{
    if (iInput* input = iInput::getInstance())
        input->unbind(control, fn, user);
}

void cComponent::bind(void (*fn)(eControl, int32_t, cComponent*), cComponent* user)
{
    if (iInput* input = iInput::getInstance())
        input->addListener(fn, user);
}

void cComponent::unbind(void (*fn)(eControl, int32_t, cComponent*), cComponent* user)
{
    if (iInput* input = iInput::getInstance())
        input->removeListener(fn, user);
}

void cComponent::bind(void (*fn)(char16_t, cComponent*), cComponent* user)
{
    if (iInput* input = iInput::getInstance())
        input->setCapture(fn, user);
}

void cComponent::unbind(void (*fn)(char16_t, cComponent*), cComponent* user)
{
    if (iInput* input = iInput::getInstance())
        input->releaseCapture(fn, user);
}
