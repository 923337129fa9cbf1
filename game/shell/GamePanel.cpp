/*
 * Shows and hides a panel, optionally through a curve transition, and tests points against its
 * polygon. appear and disappear do nothing while a transition runs; otherwise they start a
 * self-deleting cCurveController or, lacking a curve or folder, run the closing step at once. Both
 * routes end in appearedStep or hiddenStep, which clear m_transition, restore m_idle and call the
 * hook for derived panels.
 */
#include "shell/GamePanel.h"

#include "core/Math.h"
#include "core/UIni.h"
#include "ui/UIManager.h"

cGamePanel::cGamePanel(cComponent* parent) : cAlignedPanel(parent)
{
}

cGamePanel::~cGamePanel()
{
    hide();
    disable();
    deactivate();
}

void cGamePanel::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cAlignedPanel::loadUIni(ini, section);
    m_base_state.load(ini, section);
    m_curve << ini->get(section, u"curve");
    m_appear_folder << ini->get(section, u"appear_folder");
    m_disappear_folder << ini->get(section, u"disappear_folder");
    m_appear_sound << ini->get(section, u"appear_sound");
    m_disappear_sound << ini->get(section, u"disappear_sound");
    const WString bounds = ini->get(section, u"bounds");
    if (!bounds.empty())
        m_bounds.load(bounds);
}

void cGamePanel::realign()
{
    cAlignedPanel::realign();
    // The appear curves are relative to this base, so it must follow the panel; otherwise the
    // transition would play around the old place.
    m_base_state.position = getPosition();
}

void cGamePanel::playSound(const WString& name)
{
    if (!name.empty())
        UI::cUIManager::getPlayUISoundFunc()(name);
}

void cGamePanel::appear(bool withSound)
{
    if (isVisible() || !m_idle)
        return;
    m_leaving = false;
    realign();
    show();
    activate();
    // No input until the panel has fully appeared.
    disable();
    setFinished(false);
    if (!m_curve.empty() && !m_appear_folder.empty()) {
        // Cleared before the controller exists because its finish callback sets it back to true.
        m_idle = false;
        // Starts from the stored base, not the current state, since an earlier disappear curve may
        // have left the panel moved or transparent.
        m_transition = new cCurveController(this, &cGamePanel::appearFinished, m_base_state, m_snap_to_end, WString(), true);
        m_transition->loadCurves(m_curve, m_appear_folder);
    } else {
        appearedStep();
    }
    if (withSound)
        playSound(m_appear_sound);
}

void cGamePanel::disappear(bool withSound)
{
    if (!isVisible() || !m_idle)
        return;
    m_leaving = true;
    disable();
    if (!m_curve.empty() && !m_disappear_folder.empty()) {
        m_idle = false;
        // No base is passed here, so the curves start from wherever the panel is now.
        m_transition = new cCurveController(this, &cGamePanel::disappearFinished, m_snap_to_end, true, WString(), true);
        m_transition->loadCurves(m_curve, m_disappear_folder);
    } else {
        hiddenStep();
    }
    if (withSound)
        playSound(m_disappear_sound);
}

void cGamePanel::appearFinished(UI::cControl* control, cCurveController*)
{
    if (auto* panel = dynamic_cast<cGamePanel*>(control))
        panel->appearedStep();
}

void cGamePanel::disappearFinished(UI::cControl* control, cCurveController*)
{
    if (auto* panel = dynamic_cast<cGamePanel*>(control))
        panel->hiddenStep();
}

void cGamePanel::appearedStep()
{
    enable();
    m_idle = true;
    m_transition = nullptr;
    onAppeared();
}

// After a curve, m_idle is still false while onDisappeared runs, so an appear called from that
// hook is refused. appearedStep restores it before its own hook.
void cGamePanel::hiddenStep()
{
    disable();
    deactivate();
    hide();
    m_transition = nullptr;
    m_leaving = false;
    onDisappeared();
    m_idle = true;
    setFinished(true);
}

bool cGamePanel::isPointInside(const Vector2& point)
{
    if (!isVisible())
        return false;
    // The polygon is relative to the panel: with the panel at (100, 50), the point (120, 60) is
    // tested as (20, 10).
    return Math::pointInPolygon(point - getAbsolutePosition(), m_bounds);
}

std::array<float, 4> cGamePanel::getScreenBounds()
{
    // Fewer than three points enclose no area, so the result is an empty rectangle.
    if (!isVisible() || m_bounds.getPointCount() < 3)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const Rect& rect = m_bounds.getBoundingRect();
    const Vector2 at = getAbsolutePosition();
    return {rect.leftTop.x + at.x, rect.leftTop.y + at.y, rect.rightBottom.x + at.x, rect.rightBottom.y + at.y};
}

// The finish callback clears m_transition and the controller then discards itself, so a pointer to
// it must not be kept past this call.
void cGamePanel::finishTransition()
{
    if (m_transition != nullptr)
        m_transition->finish();
}
