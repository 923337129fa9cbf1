/*
 * Runs a pickup with a limited life: process() counts m_lifetime down, blinks the picture near the
 * end and makes the star leave at zero, while collect() sends off the combo points first. Both
 * ways out meet in leave(), where m_gone lets the exit happen once and stops later ticks. Nested
 * panels keep the effects apart: the appear curve is given the outer one, the blink alpha goes to
 * the inner one, and the body and decorations sit inside both.
 */
#include "zora/Star.h"

#include "core/Convert.h"
#include "ui/Scavenger.h"
#include "shell/GIPicture.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/ConfigCheck.h"
#include "shell/CurveController.h"
#include "shell/PictureHL.h"
#include "world/Flashlight.h"
#include "world/ObjectHost.h"
#include "zora/FarmIni.h"
#include "shell/Switch.h"
#include "world/FieldHost.h"
#include "world/Effects.h"

#include <cmath>

cGMStar::cGMStar(UI::cPanel* parent) : iGMTerrainObject(parent)
{
    pinToTerrain(parent);
    m_outer = new UI::cPanel(this);
    pinChild(m_outer, true);
    m_inner = new UI::cPanel(m_outer);
    m_outer->pinChild(m_inner, true);
    m_body = new cPictureHL(m_inner);
    m_inner->pinChild(m_body, true);
    setMainPicture(m_body);
    Shell::switchOn(this);
}

cGMStar::~cGMStar()
{
    Shell::switchOff(this);
    setMainPicture(nullptr);
    unpinFromTerrain();
}

void cGMStar::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    const WString common = u"COMMON";
    iGMTerrainObject::loadUIni(ini, common);
    m_body->loadUIni(ini, u"PIC_BASE");
    m_combo_points = FarmIni::getInt(ini, common, u"combo_points", m_combo_points);
    for (UI::cPanel* panel : {m_outer, m_inner}) {
        Shell::switchOn(panel);
    }
    if (m_light == nullptr && Shell::findConfig(FLASHLIGHT) != nullptr) {
        // Attached beside the inner panel and not within it, so the blink alpha is not set on a
        // parent of the light.
        m_light = new cGMFlashlight(m_outer, FLASHLIGHT);
        // Its own depth, just over the night overlay (as every light).
        m_outer->pinChild(m_light, false);
    }
    if (m_appear == nullptr)
        m_appear = new cCurveController(m_outer, nullptr, false, true, u"", true);
    m_appear->loadCurves(FarmIni::getText(ini, common, u"curve"), FarmIni::getText(ini, common, u"folder"));
    m_lifetime = FarmIni::getFloat(ini, common, u"lifetime", m_lifetime);
    m_warning_time = FarmIni::getFloat(ini, common, u"warning_time", m_warning_time);
    m_start_alpha_speed = FarmIni::getFloat(ini, common, u"start_alpha_speed", m_start_alpha_speed);
    m_end_alpha_speed = FarmIni::getFloat(ini, common, u"end_alpha_speed", m_end_alpha_speed);
    // Sections must be numbered from 1 without a gap, as the first missing number ends the search:
    // with 1, 2 and 4 present, only two are loaded.
    for (int n = 1;; ++n) {
        const WString name = u"STAR_PICTURE_" + Utils::toWString(n);
        if (!ini->hasSection(name))
            break;
        auto* decoration = new cGIPicture(m_inner);
        decoration->loadUIni(ini, name);
        m_inner->pinChild(decoration, true);
        m_decorations.push_back(decoration);
    }
}

float cGMStar::getBlinkAlpha() const
{
    return m_inner->getAlpha();
}

void cGMStar::process()
{
    iGMTerrainObject::process();
    if (m_gone)
        return;
    const float dt = getTickTimeGame();
    m_body->rollAnimation(dt, 0);
    m_body->setHighLight(isHighlighted());
    m_lifetime -= dt;
    // The test for a positive warning time also guards the division below.
    if (m_lifetime <= m_warning_time && m_warning_time > 0.0f) {
        const float left = std::max(0.0f, m_lifetime);
        // Blends from the start speed to the end speed as time runs out. With a warning time of 4,
        // speeds 1 and 5 and 1 second left, it is 5 + (1 - 5) * 1 / 4 = 4.
        const float speed = m_end_alpha_speed + (m_start_alpha_speed - m_end_alpha_speed) * left / m_warning_time;
        float alpha = m_inner->getAlpha() + dt * m_blink_direction * speed;
        // Each turn also depends on the direction, so an alpha just set to 0 and now rising is not
        // turned round again.
        if (m_blink_direction > 0.0f && alpha >= 1.0f) {
            m_blink_direction = -1.0f;
            alpha = 1.0f;
        } else if (m_blink_direction < 0.0f && alpha <= 0.0f) {
            m_blink_direction = 1.0f;
            alpha = 0.0f;
        }
        m_inner->setAlpha(alpha);
    }
    if (m_lifetime <= 0.0f)
        leave();
}

bool cGMStar::testHover(const Vector2& terrainPoint)
{
    if (!iGMObjectHost::current().isNormalMode()) {
        // Clears a hover left over from normal mode, which returning false alone would not do.
        setHover(false, false);
        return false;
    }
    return iGMTerrainObject::testHover(terrainPoint);
}

void cGMStar::leave()
{
    if (m_gone)
        return;
    m_gone = true;
    hide();
    iGMFieldHost::current().removeObject(this);
    cScavenger::discard(this);
}

void cGMStar::collect()
{
    if (m_gone)
        return;
    // Must come before leave(), since after it m_gone would mark the star as already used up.
    iGMEffects::current().flyComboPoints(toScreen(getPosition()), m_combo_points);
    leave();
}

void cGMStar::save(sSerializationRecord& record)
{
    record.data.writeValue(getPosition());
    record.data.writeValue(m_lifetime);
}

void cGMStar::load(sSerializationRecord& record)
{
    Vector2 position;
    if (!record.data.readWhole(position) || !std::isfinite(position.x) || !std::isfinite(position.y))
        return;
    setPosition(position);
    float lifetime = 0.0f;
    // A NaN would fail both lifetime comparisons in process() and the star would never leave, so a
    // value that is not finite is refused and the present lifetime stays.
    if (record.data.readWhole(lifetime) && std::isfinite(lifetime))
        m_lifetime = std::min(lifetime, 1.0e6f);
    // A restored star does not play its appearance again; the curve is taken straight to its end.
    if (m_appear != nullptr && !m_appear->hasFinished())
        m_appear->finish();
}
