/*
 * Counts down a delay while the mouse is over the hint's area, then opens the cloud, and closes it
 * when the mouse leaves. process() and the show, enable and activate callbacks all lead to
 * updateHint(), which makes that choice. While an opening or closing curve plays, m_ready is false
 * and neither showCloud() nor hideCloud() acts; the curve's callback sets it back. Shared settings
 * come from the hint's own file, the text and hover area from the owner's.
 */
#include "hud/PopupHint.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/Matrix3.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/GameLog.h"
#include "shell/ScreenBox.h"
#include "ui/Button.h"

#include <algorithm>
#include <array>

cPopupHint::cPopupHint(cComponent* parent) : UI::cPanel(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"CLOUD"});
    m_cloud = UI::iButton::Create(ini, u"CLOUD", this);
    pinChild(m_cloud, true);
    m_cloud_base.load(ini, u"CLOUD");
    m_cloud->disable();
    m_cloud->deactivate();
    m_cloud->hide();
    // Comes after the cloud is built and hidden, since the callbacks of these calls lead to
    // updateHint(), which works on the cloud.
    show();
    enable();
    activate();
}

cPopupHint::~cPopupHint()
{
    hide();
    disable();
    deactivate();
}

void cPopupHint::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iUIni* common = Shell::requireConfig(CONFIG, {u"COMMON", u"CLOUD"});
    UI::cPanel::loadUIni(common, u"COMMON");
    Utils::fromWString(m_hint_delay, common->get(u"COMMON", u"hint_delay"));
    m_remaining = m_hint_delay;
    // The delay counts down to below zero, so a hint without one never opens.
    if (!(m_hint_delay > 0.0f))
        GameLog::write(LOG_WARNING, WString(u"cPopupHint: hint_delay of ") + CONFIG + u" is not above 0; no hint will open");
    m_curve << common->get(u"COMMON", u"curve");
    m_appear_folder << common->get(u"COMMON", u"appear_folder");
    m_disappear_folder << common->get(u"COMMON", u"disappear_folder");
    m_cloud_base.load(common, u"CLOUD");
    m_tail.load(common, u"CLOUD");

    m_cloud->loadUIni(ini, section);
    // Starts from the position the common section left, which stands if the owner's section gives
    // none.
    Vector2 position = getPosition();
    Utils::fromWString(position, ini->get(section, u"position"));
    setPosition(position);
    Utils::fromWString(m_hit_size, ini->get(section, u"size"));
    const WString hit = ini->get(section, u"hit");
    if (!hit.empty())
        m_hit.load(hit);
    const WString text = ini->get(section, u"text");
    if (!text.empty())
        m_cloud->setTextID(text);
    // Back to the closed state of the constructor, whatever the load did to the button.
    m_cloud->disable();
    m_cloud->deactivate();
    m_cloud->hide();
}

void cPopupHint::process()
{
    updateHint();
    UI::cPanel::process();
}

void cPopupHint::onShow()
{
    UI::cPanel::onShow();
    updateHint();
}

void cPopupHint::onEnable()
{
    UI::cPanel::onEnable();
    updateHint();
}

void cPopupHint::onDisable()
{
    UI::cPanel::onDisable();
    updateHint();
}

void cPopupHint::onActivate()
{
    UI::cPanel::onActivate();
    updateHint();
}

void cPopupHint::onDeactivate()
{
    UI::cPanel::onDeactivate();
    updateHint();
}

bool cPopupHint::isCloudShown() const
{
    return m_cloud != nullptr && m_cloud->isVisible();
}

bool cPopupHint::isMouseOver()
{
    // A cloud without text counts as not hovered, which is how a hint without text never opens.
    if (m_cloud == nullptr || !isEnabled() || !isActive() || !isVisible() || m_cloud->getText().empty())
        return false;
    // The cursor is taken into the hint's own space, so the hover area follows the position and
    // scale of the hint and its parents.
    Matrix3 inverse = getCombinedTransform();
    inverse.makeInverce();
    const Vector2 local = inverse * getCursorPos();
    if (m_hit.getPointCount() >= 3)
        return Math::pointInPolygon(local, m_hit);
    // The rectangle is centred on the hint and includes its edges: a size of 100 by 40 accepts x
    // from -50 to 50 and y from -20 to 20.
    const Vector2 half = m_hit_size * 0.5f;
    return local.x >= -half.x && local.x <= half.x && local.y >= -half.y && local.y <= half.y;
}

void cPopupHint::updateHint()
{
    if (m_cloud == nullptr)
        return;
    if (isEnabled() && isActive() && isMouseOver()) {
        // With a delay of 0.5 s and ticks of 0.2 s the rest goes 0.3, 0.1, -0.1, and the cloud
        // opens on the third tick.
        if (m_remaining > 0.0f)
            m_remaining -= getTickTimeMenu();
        if (m_remaining < 0.0f) {
            // At 0 neither test above holds any more, so showCloud() is not called again while the
            // mouse stays.
            m_remaining = 0.0f;
            showCloud();
        }
    } else if (isVisible() && m_ready) {
        // Reached also when no cloud is open: leaving early refills the delay, so short passes
        // over the area do not add up. If a curve is still playing, the closing waits for a later
        // call that finds m_ready true.
        hideCloud();
        m_remaining = m_hint_delay;
    }
}

void cPopupHint::showCloud()
{
    if (m_cloud->isVisible() || !m_ready)
        return;
    // Must come before the controller is made, which takes m_cloud_base with the position found
    // here.
    aimCloud();
    m_cloud->show();
    m_cloud->activate();
    m_cloud->disable();
    // Without a curve or folder the cloud is simply there, and m_ready stays true because no
    // callback would restore it.
    if (m_curve.empty() || m_appear_folder.empty())
        return;
    m_ready = false;
    auto* controller = new cCurveController(m_cloud, &cPopupHint::cloudShown, m_cloud_base, false, WString(), true);
    controller->loadCurves(m_curve, m_appear_folder);
}

Rect cPopupHint::getHoverRect() const
{
    // For a polygon this is only its bounding box, while isMouseOver() tests the polygon itself.
    if (m_hit.getPointCount() >= 3)
        return m_hit.getBoundingRect();
    const Vector2 half = m_hit_size * 0.5f;
    return Rect(-half.x, -half.y, half.x, half.y);
}

void cPopupHint::aimCloud()
{
    // The owner may have moved or the screen changed since the last time:
    // the place is found anew each time the cloud opens.
    Matrix3 inverse = getCombinedTransform();
    inverse.makeInverce();
    const std::array<float, 2> screen = Shell::screenSize();
    const Vector2 a = inverse * Vector2(0.0f, 0.0f);
    const Vector2 b = inverse * Vector2(screen[0], screen[1]);
    // Sorted by min and max because a mirrored transform swaps the corners: with x scaled by -1, a
    // screen 800 wide runs from 0 to -800 and becomes -800 to 0.
    const Rect bounds(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    // The resting scale is restored before aiming, so that a scale left from an earlier opening
    // does not affect the new placing.
    m_cloud->setScale(m_cloud_base.scale);
    m_cloud_base.position = m_tail.aim(m_cloud, getHoverRect(), bounds);
    m_cloud->setPosition(m_cloud_base.position);
}

void cPopupHint::hideCloud()
{
    if (!m_cloud->isVisible() || !m_ready)
        return;
    m_cloud->disable();
    if (m_curve.empty() || m_disappear_folder.empty()) {
        m_cloud->deactivate();
        m_cloud->hide();
        return;
    }
    // The cloud stays visible while the curve plays; cloudHidden() hides it at the end.
    m_ready = false;
    auto* controller = new cCurveController(m_cloud, &cPopupHint::cloudHidden, false, true, WString(), true);
    controller->loadCurves(m_curve, m_disappear_folder);
}

void cPopupHint::cloudShown(UI::cControl* control, cCurveController*)
{
    // The callback is static, so the hint is found as the cloud's parent.
    if (auto* hint = dynamic_cast<cPopupHint*>(control->getParent()))
        hint->m_ready = true;
}

void cPopupHint::cloudHidden(UI::cControl* control, cCurveController*)
{
    control->deactivate();
    control->hide();
    if (auto* hint = dynamic_cast<cPopupHint*>(control->getParent()))
        hint->m_ready = true;
}
