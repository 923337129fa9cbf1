/*
 * Animates decorations by adding curve values to the resting state read at load, driven either by
 * menu time or by a progress from 0 to 1 given by the owner. A palm is such a picture that passes
 * its progress on to part pictures built from its own file. The popup hint checks the mouse on
 * each tick and when its own state changes, counts down a delay, then sends its cloud in or out
 * through a curve controller; m_ready is false while the cloud moves and blocks a second move
 * until the callback.
 */
#include "frontend/DecorationsStandIn.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/Matrix3.h"
#include "frontend/Decorations.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "resources/UIni.h"
#include "shell/ConfigCheck.h"
#include "ui/Button.h"
#include "ui/Picture.h"

#include <algorithm>
#include <cmath>

// --------------------------------------------------------------- cGIPicture

cGIPicture::cGIPicture(cComponent* parent) : UI::cTmpPanel(parent)
{
    m_base.position = Vector2(0.0f, 0.0f);
    m_base.scale = Vector2(0.0f, 0.0f);
    m_base.angle = 0.0f;
    m_base.alpha = 255;
}

cGIPicture::~cGIPicture()
{
    hide();
    disable();
    deactivate();
}

void cGIPicture::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cTmpPanel::loadUIni(ini, section);
    // The resting state is read back before apply moves the picture, because apply adds the curves
    // to it.
    m_base.position = getPosition();
    m_base.scale = getScale();
    m_base.angle = getAngle();
    m_base.alpha = getAlphaByte();
    WString curve, folder;
    curve << ini->get(section, u"curve");
    folder << ini->get(section, u"folder");
    Utils::fromWString(m_looped, ini->get(section, u"looped"));
    // Emptied on each load, so curves of an earlier section do not carry over: a palm loads twice,
    // and its owner's section decides which curves it has.
    m_curves = sCurveChannels();
    if (!curve.empty())
        m_curves.lookUp(curve, folder, false);
    m_time = getStartTime();
    apply(m_time);
}

// The earliest beginning among the curves apply would use; a common scale curve rules out the
// per-axis ones here as it does there. The first curve found sets the start whatever its value, so
// curves beginning at 2 and 5 give 2, not 0. Without curves the start is 0.
float cGIPicture::getStartTime() const
{
    bool any = false;
    float start = 0.0f;
    const iBezierFunction* const curves[] = {m_curves.pos_x,
                                             m_curves.pos_y,
                                             m_curves.scale,
                                             m_curves.scale != nullptr ? nullptr : m_curves.scale_x,
                                             m_curves.scale != nullptr ? nullptr : m_curves.scale_y,
                                             m_curves.angle,
                                             m_curves.alpha};
    for (const iBezierFunction* c : curves) {
        if (c == nullptr)
            continue;
        start = any ? std::min(start, c->getBegin()) : c->getBegin();
        any = true;
    }
    return start;
}

float cGIPicture::getEndTime() const
{
    const float end = m_curves.endTime();
    return end < -1e20f ? 0.0f : end;
}

// Adds to m_base and not to the current state, so repeated calls with one time give the same
// result. Scale curves are in percent: a value of 50 on a resting scale of 1 gives 1.5.
void cGIPicture::apply(float time)
{
    Vector2 position = m_base.position;
    if (m_curves.pos_x != nullptr)
        position.x += m_curves.pos_x->getValue(time);
    if (m_curves.pos_y != nullptr)
        position.y += m_curves.pos_y->getValue(time);
    setPosition(position);

    Vector2 scale = m_base.scale;
    if (m_curves.scale != nullptr) {
        const float s = m_curves.scale->getValue(time) / 100.0f;
        scale += Vector2(s, s);
    } else {
        if (m_curves.scale_x != nullptr)
            scale.x += m_curves.scale_x->getValue(time) / 100.0f;
        if (m_curves.scale_y != nullptr)
            scale.y += m_curves.scale_y->getValue(time) / 100.0f;
    }
    setScale(scale);

    if (m_curves.angle != nullptr)
        setAngle(m_base.angle + m_curves.angle->getValue(time));
    if (m_curves.alpha != nullptr) {
        // Clamped before the cast, as the sum can leave the range of a byte: 200 plus 100 becomes
        // 255.
        const float a = std::clamp(float(m_base.alpha) + m_curves.alpha->getValue(time), 0.0f, 255.0f);
        setAlphaByte(static_cast<unsigned char>(a));
    }
}

void cGIPicture::process()
{
    const float dt = getTickTimeMenu();
    m_time += dt;
    const float start = getStartTime();
    const float end = getEndTime();
    if (end <= m_time) {
        apply(end);
        // With a start of 1, an end of 3 and a time of 3.5, a looped picture goes on at 1 +
        // fmod(2.5, 2) = 1.5. Without a loop, or with an empty span, the time stays at the end.
        const float span = end - start;
        // A looped picture wraps around its span; a long frame wraps as often
        // as it covers the span.
        m_time = m_looped && span > 0.0f ? start + std::fmod(m_time - start, span) : end;
    }
    apply(m_time);
    getPicture()->rollAnimation(dt, 0);
    UI::cTmpPanel::process();
}

void cGIPicture::setProgress(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    const float start = getStartTime();
    // Curves running from 2 to 6 with a progress of 0.25 give a time of 3. The frame animation is
    // set to the same fraction of its own length.
    m_time = start + (getEndTime() - start) * t;
    apply(m_time);
    UI::cPicture* picture = getPicture();
    picture->setAnimPosition(t * picture->getAnimLength(0), 0);
}

// ------------------------------------------------------------------ cGIPalm

cGIPalm::cGIPalm(cComponent* parent) : cGIPicture(parent)
{
}

cGIPalm::~cGIPalm()
{
    m_parts.clear();
}

void cGIPalm::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iUIni* palm = Shell::requireConfig(CONFIG, {u"COMMON"});
    // The palm's own defaults go first, so that the owner's section can override them.
    cGIPicture::loadUIni(palm, u"COMMON");
    cGIPicture::loadUIni(ini, section);
    for (int n = 1;; ++n) {
        const WString part = u"PALM_" + Utils::toWString(n);
        // Parts must be numbered without gaps: if PALM_3 is absent, PALM_4 is not read.
        if (!palm->hasSection(part))
            break;
        auto* picture = new cGIPicture(this);
        picture->loadUIni(palm, part);
        pinChild(picture, true);
        picture->show();
        picture->enable();
        picture->activate();
        m_parts.push_back(picture);
    }
}

void cGIPalm::setProgress(float t)
{
    // Each part maps the progress onto its own curves, so parts of different lengths still end
    // together at 1.
    for (cGIPicture* part : m_parts)
        part->setProgress(t);
    cGIPicture::setProgress(t);
}

// --------------------------------------------------------------- cPopupHint

cPopupHint::cPopupHint(cComponent* parent) : UI::cPanel(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"CLOUD"});
    m_cloud = UI::iButton::Create(ini, u"CLOUD", this);
    pinChild(m_cloud, true);
    m_cloud_base.load(ini, u"CLOUD");
    m_cloud->disable();
    m_cloud->deactivate();
    m_cloud->hide();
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
    m_curve << common->get(u"COMMON", u"curve");
    m_appear_folder << common->get(u"COMMON", u"appear_folder");
    m_disappear_folder << common->get(u"COMMON", u"disappear_folder");
    m_cloud_base.load(common, u"CLOUD");

    m_cloud->loadUIni(ini, section);
    // The cloud and the hint read the same section, so its "position" may also have reached the
    // cloud's loader. The cloud is therefore put back at its own resting place, from
    // "hint_offset", before "position" is applied to the hint.
    Utils::fromWString(m_cloud_base.position, ini->get(section, u"hint_offset"));
    m_cloud->setPosition(m_cloud_base.position);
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
    // Checked at once and not on the next tick: a disabled hint no longer counts as hovered, so a
    // resting cloud starts to leave right away.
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
    if (m_cloud == nullptr || !isEnabled() || !isActive() || !isVisible() || m_cloud->getText().empty())
        return false;
    // The cursor is brought into the hint's own space, so the hover area moves, turns and scales
    // with the hint.
    Matrix3 inverse = getCombinedTransform();
    inverse.makeInverce();
    const Vector2 local = inverse * getCursorPos();
    if (m_hit.getPointCount() >= 3)
        return Math::pointInPolygon(local, m_hit);
    // The rectangle is centred on the hint's origin: a size of 100 by 40 covers x from -50 to 50
    // and y from -20 to 20, edges included.
    const Vector2 half = m_hit_size * 0.5f;
    return local.x >= -half.x && local.x <= half.x && local.y >= -half.y && local.y <= half.y;
}

void cPopupHint::updateHint()
{
    if (m_cloud == nullptr)
        return;
    if (isEnabled() && isActive() && isMouseOver()) {
        if (m_remaining > 0.0f)
            m_remaining -= getTickTimeMenu();
        // A delay of 0.5 with ticks of 0.2 goes 0.3, 0.1, -0.1, and the cloud comes on the third
        // tick. The 0 set then fails both tests, so the cloud is asked for once per hover.
        if (m_remaining < 0.0f) {
            m_remaining = 0.0f;
            showCloud();
        }
    } else if (isVisible() && m_ready) {
        // Reached only while m_ready holds, so a cloud still flying in arrives before it is sent
        // away. The full delay is restored for the next hover.
        hideCloud();
        m_remaining = m_hint_delay;
    }
}

void cPopupHint::showCloud()
{
    if (m_cloud->isVisible() || !m_ready)
        return;
    m_cloud->show();
    m_cloud->activate();
    m_cloud->disable();
    if (m_curve.empty() || m_appear_folder.empty())
        return;
    // Stays false until cloudShown, so hideCloud cannot start a second controller on the moving
    // cloud.
    m_ready = false;
    auto* controller = new cCurveController(m_cloud, &cPopupHint::cloudShown, m_cloud_base, false, WString(), true);
    controller->loadCurves(m_curve, m_appear_folder);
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
    m_ready = false;
    auto* controller = new cCurveController(m_cloud, &cPopupHint::cloudHidden, false, true, WString(), true);
    controller->loadCurves(m_curve, m_disappear_folder);
}

void cPopupHint::cloudShown(UI::cControl* control, cCurveController*)
{
    // The callback gets only the cloud; the hint is found as its parent, which the constructor
    // made it.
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

// ------------------------------------------------------------------ cHeader

cHeader::cHeader(cComponent* parent) : cGamePanel(parent)
{
}

void cHeader::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, section);
    // The header's section name is the prefix of its decorations: "HEADER" looks for
    // "HEADER_PICTURE_" and "HEADER_TEXT_" families.
    Decorations::loadFamily(ini, section + u"_PICTURE_", Decorations::PICTURE, this, true);
    Decorations::loadFamily(ini, section + u"_TEXT_", Decorations::TEXT, this, false);
}
