/*
 * Carries a product's picture in two legs, over a middle point, to the goal bar, and then sends a
 * second panel along the bar to its fill. The first panel is driven by curves over one running
 * clock: loading finds the curves and the points, and each frame places the panel and its look for
 * the present time. When the last curve ends, it creates the second panel and discards itself. The
 * second one has no clock and moves at a constant speed until it reaches the fill.
 */
#include "hud/FxTaskPart.h"

#include "core/Convert.h"
#include "ui/Scavenger.h"
#include "hud/Decorations.h"
#include "hud/DialogHost.h"
#include "hud/FxMoution.h"
#include "hud/LevelPanels.h"
#include "hud/StatusPanel.h"
#include "resources/BezierFunction.h"
#include "core/UIni.h"
#include "shell/MoveTowards.h"
#include "shell/SplitString.h"
#include "ui/Picture.h"
#include "world/LerpClamped.h"

namespace
{
// The level's goal bar at its start or its fill; the origin without a level.
Vector2 goalBarPoint(bool atFill)
{
    cGMStatusPanel* status = sLevelPanels::current().status;
    return status != nullptr ? status->getGoalBarPoint(atFill) : Vector2();
}
} // namespace

// ------------------------------------------------------------------ cFxTaskPart

cFxTaskPart::cFxTaskPart(const Vector2& screenStart, eItemType item)
    : UI::cTmpPanel(iGMDialogHost::current().getLevelLoop()), m_item(item), m_start(screenStart)
{
    // Made before loading, which reads the overlay's keys into it and hands it to the trail.
    m_overlay = Effects::newPinnedPicture(this);
    loadUIni(Effects::config(CONFIG), u"PRODUCT");
    show();
    enable();
    activate();
}

cFxTaskPart::~cFxTaskPart()
{
    hide();
    disable();
    deactivate();
}

void cFxTaskPart::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr) {
        UI::cTmpPanel::loadUIni(ini, section);
        m_overlay->loadUIni(ini, section + u"_OVERLAY");
        setTextureName(Effects::itemTexture(ini, u"PRODUCT_PICTURE", m_item), 0);
    }
    if (m_trail == nullptr) {
        m_trail = new cFxMoutionEmitter(this, m_overlay, ini, section);
        pinChild(m_trail, true);
    }
    Vector2 endPos(0.0f, 0.0f);
    Effects::readKey(ini, section, u"end_pos", endPos);
    // The end point is fixed at loading, while the middle point is worked out anew on each use and
    // so follows the status panel.
    m_end = endPos + goalBarPoint(false);
    // Goal parts alive at once each take their own middle point; more of
    // them than entries count round the list.
    m_middle_offset = Vector2(0.0f, 0.0f);
    if (ini != nullptr) {
        std::vector<WString> pieces;
        Utils::splitString(pieces, ini->get(section, u"middle_pos"), u";");
        if (!pieces.empty()) {
            // With three entries and five parts alive, k is 4 and 4 % 3 = 1 picks the second
            // entry. The test keeps a count of 0 from wrapping round to a huge unsigned index.
            const size_t k = countLive() > 0 ? countLive() - 1 : 0;
            Utils::fromWString(m_middle_offset, pieces[k % pieces.size()]);
        }
    }
    Decorations::loadFamily(ini, u"PRODUCT_PICTURE_", Decorations::PICTURE, this, false);
    WString curve;
    WString folder;
    Effects::readKey(ini, section, u"curve", curve);
    Effects::readKey(ini, section, u"folder", folder);
    m_pos_x_start = Effects::findCurve(curve, folder, u"pos_x_start");
    m_pos_y_start = Effects::findCurve(curve, folder, u"pos_y_start");
    m_pos_x_end = Effects::findCurve(curve, folder, u"pos_x_end");
    m_pos_y_end = Effects::findCurve(curve, folder, u"pos_y_end");
    m_look.scale = Effects::findCurve(curve, folder, u"scale");
    m_look.scaleX = Effects::findCurve(curve, folder, u"scale_x");
    m_look.scaleY = Effects::findCurve(curve, folder, u"scale_y");
    m_look.angle = Effects::findCurve(curve, folder, u"angle");
    m_look.alpha = Effects::findCurve(curve, folder, u"alpha");
    m_time = 0.0f;
    m_phase = 0;
    // The base look is taken once the panel's keys are in, because the curves work over it;
    // apply(0) then puts the part in its place before the first frame.
    m_look.takeBase(this);
    apply(0.0f);
}

Vector2 cFxTaskPart::middlePoint() const
{
    const cGMStatusPanel* status = sLevelPanels::current().status;
    return (status != nullptr ? status->getPosition() : Vector2()) + m_middle_offset;
}

// Takes in the position curves of both legs and the look curves, so a fade can outlast the
// movement.
float cFxTaskPart::getEndTime() const
{
    float end = Effects::NO_END;
    for (const iBezierFunction* curve : {m_pos_x_start, m_pos_x_end, m_pos_y_start, m_pos_y_end})
        end = Effects::laterEnd(end, curve);
    return m_look.endTime(end);
}

// Channel values are percent of the leg: from x 100 to x 300 a value of 50 gives 200, and clamping
// holds larger values than 100 at the leg's end. The time is not reset between the legs, so the
// end channels are keyed from the start of the whole run.
void cFxTaskPart::apply(float t)
{
    const Vector2 middle = middlePoint();
    const Vector2 a = m_phase == 0 ? m_start : middle;
    const Vector2 b = m_phase == 0 ? middle : m_end;
    const iBezierFunction* curveX = m_phase == 0 ? m_pos_x_start : m_pos_x_end;
    const iBezierFunction* curveY = m_phase == 0 ? m_pos_y_start : m_pos_y_end;
    // A coordinate without its curve stays at 0.
    Vector2 point(0.0f, 0.0f);
    if (curveX != nullptr)
        point.x = lerpClamped(a.x, b.x, curveX->getValue(t) / 100.0f);
    if (curveY != nullptr)
        point.y = lerpClamped(a.y, b.y, curveY->getValue(t) / 100.0f);
    // The changeover needs both coordinates on the middle point in the same frame; the second leg
    // is used from the next call on.
    if (m_phase == 0 && point == middle)
        m_phase = 1;
    setPosition(point);
    m_look.apply(this, t);
}

void cFxTaskPart::process()
{
    if (!cScavenger::isQueued(this)) {
        m_time += getTickTimeMenu();
        const float end = getEndTime();
        if (end <= m_time) {
            // The last pose is taken at the curves' end, not at the overshot time. The queue check
            // above keeps a discarded part from making a second add picture.
            apply(end);
            new cFxTaskPartAdd();
            cScavenger::discard(this);
        } else {
            apply(m_time);
        }
    }
    UI::cPanel::process();
}

// --------------------------------------------------------------- cFxTaskPartAdd

cFxTaskPartAdd::cFxTaskPartAdd() : UI::cTmpPanel(iGMDialogHost::current().getLevelLoop())
{
    loadUIni(Effects::config(cFxTaskPart::CONFIG), u"ADD");
    show();
    enable();
    activate();
}

cFxTaskPartAdd::~cFxTaskPartAdd()
{
    hide();
    disable();
    deactivate();
}

void cFxTaskPartAdd::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr)
        UI::cTmpPanel::loadUIni(ini, section);
    Effects::readKey(ini, section, u"speed", m_speed);
    // The loaded position is an offset from the bar's start, so this shift has to follow the
    // panel's loading.
    setPosition(getPosition() + goalBarPoint(false));
    Decorations::loadFamily(ini, u"ADD_PICTURE_", Decorations::PICTURE, this, false);
}

void cFxTaskPartAdd::process()
{
    if (!cScavenger::isQueued(this)) {
        Vector2 position = getPosition();
        // The fill point is asked for in each frame, so the picture follows a bar that is still
        // filling. At speed 200 a tick of 0.05 s moves it by at most 10 units.
        if (moveTowards(position, goalBarPoint(true), m_speed * getTickTimeMenu()))
            cScavenger::discard(this);
        setPosition(position);
    }
    UI::cPanel::process();
}
