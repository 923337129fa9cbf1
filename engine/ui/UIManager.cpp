#include "ui/UIManager.h"

#include "ui/Control.h"

#include <functional>
#include <unordered_set>

namespace UI
{
cUIManager::DrawFilter cUIManager::ms_draw_filter = nullptr;
cUIManager::ControlSet cUIManager::ms_visible_controls;
cUIManager::PlayUISoundFunc cUIManager::ms_play_ui_sound_func = &cUIManager::emptyPlayUISound;

namespace
{
bool keyLess(float deepA, const cControl* a, float deepB, const cControl* b)
{
    if (deepA != deepB)
        return deepA < deepB;
    return std::less<const cControl*>()(a, b);
}
} // namespace

bool cUIManager::sControlOrder::operator()(const cControl* a, const cControl* b) const
{
    return keyLess(getDeep(a), a, getDeep(b), b);
}

bool cUIManager::sControlOrder::operator()(const sOrderKey& a, const cControl* b) const
{
    return keyLess(a.deep, a.control, getDeep(b), b);
}

bool cUIManager::sControlOrder::operator()(const cControl* a, const sOrderKey& b) const
{
    return keyLess(getDeep(a), a, b.deep, b.control);
}

bool cUIManager::controlLess(const cControl* a, const cControl* b)
{
    return sControlOrder()(a, b);
}

float cUIManager::getDeep(const cControl* control)
{
    return control->getCombinedDeep();
}

void cUIManager::draw(void (*fn)(cControl*))
{
    // A control moved further forward while it updates comes up again later
    // in the pass; it is drawn once.
    std::unordered_set<const cControl*> done;
    done.reserve(ms_visible_controls.size());
    for (auto it = ms_visible_controls.begin(); it != ms_visible_controls.end();) {
        cControl* control = *it;
        // Remember where this control stood: after fn it may be gone.
        const sOrderKey key{getDeep(control), control};
        if (done.insert(control).second && drawFiltering(control))
            fn(control);
        it = ms_visible_controls.upper_bound(key);
    }
}

void cUIManager::addVisible(cControl* control)
{
    ms_visible_controls.insert(control);
}

void cUIManager::removeVisible(cControl* control)
{
    ms_visible_controls.erase(control);
}

void cUIManager::removeVisibleImmediate(cControl* control)
{
    ms_visible_controls.erase(control);
}

void cUIManager::changeDeep(cControl* control)
{
    // The stored depth is the sort key: it may change only while the
    // control is out of the set.
    const bool registered = ms_visible_controls.erase(control) != 0;
    control->updateCombinedDeep();
    if (registered)
        ms_visible_controls.insert(control);
}

void cUIManager::setPlayUISoundFunc(PlayUISoundFunc func)
{
    ms_play_ui_sound_func = func != nullptr ? func : &cUIManager::emptyPlayUISound;
}

bool cUIManager::isVisibleControl(const cControl* control)
{
    return ms_visible_controls.count(const_cast<cControl*>(control)) != 0;
}

bool cUIManager::drawFiltering(const cControl* control)
{
    return ms_draw_filter == nullptr || ms_draw_filter(control);
}
} // namespace UI
