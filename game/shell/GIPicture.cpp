/*
 * Animates a picture by adding curve values to a recorded base state. loadUIni takes the base and
 * looks up the curves; after that process advances m_time by the menu tick, wraps or holds it at
 * the end of the span, and lets apply set the control. setProgress jumps to a fraction of the same
 * span instead. Both also move the picture's sheet animation, which has its own length.
 */
#include "shell/GIPicture.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "shell/PictureHL.h"

#include <algorithm>

namespace
{
// Indexed by eChannel, so the order must match that enum.
const char16_t* const CHANNEL_NAMES[] = {u"pos_x", u"pos_y", u"scale", u"scale_x", u"scale_y", u"angle", u"alpha"};
} // namespace

cGIPicture::cGIPicture(cComponent* parent) : cPanelHL(parent)
{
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
    cPanelHL::loadUIni(ini, section);
    // The base has to be taken after the parent has read its keys and before the first apply,
    // which would otherwise mix curve values into it.
    m_base_position = getPosition();
    m_base_scale = getScale();
    m_base_angle = getAngle();
    m_base_alpha = getAlphaByte();

    const WString curve = ini->get(section, u"curve");
    const WString folder = ini->get(section, u"folder");
    Utils::fromWString(m_looped, ini->get(section, u"looped"));
    for (const iBezierFunction*& c : m_curves)
        c = nullptr;
    iResourceManager* resources = iResourceManager::getInstance();
    if (!curve.empty() && resources != nullptr) {
        // A folder "idle" gives "idle.pos_x"; without a folder the name is plain "pos_x".
        for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
            const WString name = folder.empty() ? WString(CHANNEL_NAMES[channel])
                                                : folder + u"." + CHANNEL_NAMES[channel];
            m_curves[channel] = resources->getCurve(curve, name);
        }
    }
    m_time = getStartTime();
    apply(m_time);
}

float cGIPicture::getStartTime() const
{
    return spanEdge(false);
}

float cGIPicture::getEndTime() const
{
    return spanEdge(true);
}

float cGIPicture::spanEdge(bool end) const
{
    bool any = false;
    float edge = 0.0f;
    auto take = [&](const iBezierFunction* c) {
        if (c == nullptr)
            return;
        const float value = end ? c->getEnd() : c->getBegin();
        // The first present curve sets the edge outright. Starting the comparison from 0 would be
        // wrong: begins of 2 and 3 must give 2.
        edge = !any ? value : (end ? std::max(edge, value) : std::min(edge, value));
        any = true;
    };
    take(m_curves[POS_X]);
    take(m_curves[POS_Y]);
    // "scale" hides the two axis curves.
    if (m_curves[SCALE] != nullptr) {
        take(m_curves[SCALE]);
    } else {
        take(m_curves[SCALE_X]);
        take(m_curves[SCALE_Y]);
    }
    take(m_curves[ANGLE]);
    take(m_curves[ALPHA]);
    return edge;
}

void cGIPicture::apply(float time)
{
    // Reads the curve without a null check, so each use below tests its channel first.
    auto value = [&](eChannel channel) { return m_curves[channel]->getValue(time); };
    Vector2 position = m_base_position;
    if (m_curves[POS_X] != nullptr)
        position.x += value(POS_X);
    if (m_curves[POS_Y] != nullptr)
        position.y += value(POS_Y);
    Vector2 scale = m_base_scale;
    if (m_curves[SCALE] != nullptr) {
        // The percentage is added, not multiplied: a base scale of 1.0 and a value of 50 give 1.5.
        const float s = value(SCALE) / 100.0f;
        scale += Vector2(s, s);
    } else {
        if (m_curves[SCALE_X] != nullptr)
            scale.x += value(SCALE_X) / 100.0f;
        if (m_curves[SCALE_Y] != nullptr)
            scale.y += value(SCALE_Y) / 100.0f;
    }
    bool any = false;
    for (const iBezierFunction* c : m_curves)
        any = any || c != nullptr;
    // With no curves the control is left alone, so a position or scale set elsewhere is kept.
    if (!any)
        return;
    setPosition(position);
    setScale(scale);
    if (m_curves[ANGLE] != nullptr)
        setAngle(m_base_angle + value(ANGLE));
    if (m_curves[ALPHA] != nullptr) {
        // Clamped before the narrowing cast, which could not hold the sum otherwise: 200 plus 100
        // stays at 255.
        const float alpha = std::clamp(static_cast<float>(m_base_alpha) + value(ALPHA), 0.0f, 255.0f);
        setAlphaByte(static_cast<unsigned char>(alpha));
    }
}

void cGIPicture::process()
{
    const float start = getStartTime();
    const float end = getEndTime();
    m_time += getTickTimeMenu();
    if (end <= m_time) {
        apply(end);
        // Looping carries the overshoot over: in a span from 1 to 3, a time of 3.25 becomes 1.25.
        // Without looping the time rests at the end and each later frame applies the end again.
        m_time = m_looped ? m_time - (end - start) : end;
        // A span of 0 would never bring the time back into it.
        if (m_looped && end - start <= 0.0f)
            m_time = start;
    }
    apply(m_time);
    cPictureHL* picture = getPicture();
    // The sheet keeps rolling even when the curves rest at their end.
    picture->rollAnimation(getTickTimeMenu(), 0);
    cPanelHL::process();
}

void cGIPicture::setProgress(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    const float start = getStartTime();
    const float end = getEndTime();
    // In a span from 1 to 3, t = 0.25 gives the time 1.5, while the sheet goes to a quarter of its
    // own length.
    m_time = start + (end - start) * t;
    apply(m_time);
    cPictureHL* picture = getPicture();
    picture->setAnimPosition(t * picture->getAnimLength(0), 0);
}
