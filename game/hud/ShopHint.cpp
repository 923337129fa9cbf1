/*
 * Opens and closes the cloud by handing it to a curve controller, whose callback reports the end
 * of the movement. m_ready is the lock between them: starting an animation clears it and the
 * callback sets it again, so showHint() and hideHint() can be called every frame. Without a curve
 * or folder the change happens at once.
 */
#include "hud/ShopHint.h"

#include "core/UIni.h"
#include "hud/ConfigFamilies.h"
#include "shell/ConfigCheck.h"

cSHShopHint::cSHShopHint(cComponent* parent) : UI::cCloudButton(parent)
{
    loadUIni(Shell::requireConfig(CONFIG, {u"COMMON"}), u"COMMON");
    setAlphaByte(0);
    hide();
    disable();
    deactivate();
}

cSHShopHint::~cSHShopHint()
{
    hide();
    disable();
    deactivate();
}

void cSHShopHint::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cCloudButton::loadUIni(ini, section);
    m_start.load(ini, u"START");
    HudConfig::readText(m_curve, ini, section, u"curve");
    HudConfig::readText(m_appear_folder, ini, section, u"appear_folder");
    HudConfig::readText(m_disappear_folder, ini, section, u"disappear_folder");
}

void cSHShopHint::showHint()
{
    if (isVisible() || !m_ready)
        return;
    show();
    activate();
    if (m_curve.empty() || m_appear_folder.empty())
        return;
    // Cleared before the controller exists, so that its callback cannot be overwritten.
    m_ready = false;
    auto* controller = new cCurveController(this, &cSHShopHint::onShowFinished, m_start, false, WString(), true);
    controller->loadCurves(m_curve, m_appear_folder);
}

void cSHShopHint::hideHint()
{
    if (!isVisible() || !m_ready)
        return;
    disable();
    if (m_curve.empty() || m_disappear_folder.empty()) {
        deactivate();
        hide();
        return;
    }
    m_ready = false;
    auto* controller = new cCurveController(this, &cSHShopHint::onHideFinished, false, true, WString(), true);
    controller->loadCurves(m_curve, m_disappear_folder);
}

void cSHShopHint::onShowFinished(UI::cControl* control, cCurveController*)
{
    if (auto* hint = dynamic_cast<cSHShopHint*>(control))
        hint->m_ready = true;
}

// The cloud stays visible until the closing curve ends. Hiding it here is what lets the next
// showHint() pass its visibility test.
void cSHShopHint::onHideFinished(UI::cControl* control, cCurveController*)
{
    control->deactivate();
    control->hide();
    if (auto* hint = dynamic_cast<cSHShopHint*>(control))
        hint->m_ready = true;
}
