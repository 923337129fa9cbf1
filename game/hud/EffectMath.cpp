/*
 * Shared arithmetic and set-up for short-lived screen effects: curve lookup, textures, pinned
 * pictures and flights. Where a curve, terrain or file is null, the helpers fall back to a plain
 * value instead of failing. A flight needs readKeys before setUp, which draws from the ranges
 * read, and then advance and getPoint in each frame. A look needs takeBase before apply, which
 * adds the curve values to the saved base.
 */
#include "hud/EffectMath.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/Matrix3.h"
#include "core/UIni.h"
#include "core/Vector3.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "shell/ConfigCheck.h"
#include "shell/CurveController.h"
#include "ui/Picture.h"
#include "world/Terrain.h"

#include <algorithm>
#include <type_traits>

Vector2 quadraticBezier(float t, const Vector2& p0, const Vector2& p1, const Vector2& p2)
{
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * t * u) + p2 * (t * t);
}

namespace Utils
{
WString formatTime(float seconds)
{
    // Not a number fails this test as well and counts as 0, so the cast never sees it.
    const int whole = seconds > 0.0f ? static_cast<int>(seconds) : 0;
    const int rest = whole % 60;
    WString text = toWString(whole / 60) + u":";
    if (rest < 10)
        text += u"0";
    return text + toWString(rest);
}
} // namespace Utils

namespace Effects
{
const iBezierFunction* findCurve(const WString& curveSet, const WString& folder, const char16_t* channel,
                                 bool withDot)
{
    iResourceManager* resources = iResourceManager::getInstance();
    if (curveSet.empty() || resources == nullptr || !Shell::isLoaded(curveSet))
        return nullptr;
    // With withDot an empty folder still leaves its dot: the channel "alpha" is then looked up as
    // ".alpha".
    const WString name = folder.empty() && !withDot ? WString(channel) : folder + u"." + channel;
    return resources->getCurve(curveSet, name);
}

float laterEnd(float end, const iBezierFunction* curve)
{
    return curve != nullptr ? std::max(end, curve->getEnd()) : end;
}


void sFlightPath::readKeys(iUIni* ini, const WString& section)
{
    readKey(ini, section, u"middle_range", middleRange);
    readKey(ini, section, u"middle_distance", middleDistance);
    readKey(ini, section, u"middle_angle", middleAngle);
}

void sFlightPath::setUp(const Vector2& from, const Vector2& to, bool alwaysNegative)
{
    start = from;
    end = to;
    direction = end - start;
    length = direction.length();
    travelled = 0.0f;
    const float r = middleRange.x + Math::random() * (middleRange.y - middleRange.x);
    middle = start + direction * r;
    // Normalised only now, since placing the middle point needs the full vector. From here on
    // direction is a unit vector and length alone keeps the distance.
    direction.safeNormalize();
    float angle = middleAngle.x + Math::random() * (middleAngle.y - middleAngle.x);
    // A vertical flight has x = 0 and counts as one to the right.
    if (alwaysNegative || direction.x >= 0.0f)
        angle = -angle;
    Matrix3 rotation;
    rotation.makeRotation(angle);
    const Vector2 side = direction * rotation;
    const float d = middleDistance.x + Math::random() * (middleDistance.y - middleDistance.x);
    // The push grows with the flight: over a length of 300, a drawn d of 2 moves the middle point
    // 600 aside. The curve itself bends half as far, 300 at t = 0.5, where the middle point's
    // weight is 2 * 0.5 * 0.5.
    middle += side * (length * d);
}

bool sFlightPath::advance(float dt)
{
    // The absolute value lets a negative speed advance the flight too: -500 over 0.02 seconds adds
    // 10, just as 500 does.
    travelled += std::abs(speed * dt);
    return travelled >= length;
}

// Progress is measured against the straight distance, not the longer curve, so t grows evenly
// while the speed seen on the bend varies. The cap at 1 keeps the last frame's overshoot from
// running past the end.
Vector2 sFlightPath::getPoint() const
{
    // A flight of no length is at its end at once.
    const float t = length > 0.0f ? std::min(travelled / length, 1.0f) : 1.0f;
    return quadraticBezier(t, start, middle, end);
}
} // namespace Effects

namespace Effects
{
WString itemTexture(iUIni* ini, const WString& section, eItemType item)
{
    const WString& name = cGMTypeNames::ms_item_types.getName(item);
    return ini != nullptr && !name.empty() ? ini->get(section, name) : WString();
}

WString taskTexture(iUIni* ini, const WString& section, eTaskType task)
{
    const WString& name = cGMTypeNames::ms_task_types.getName(task);
    return ini != nullptr && !name.empty() ? ini->get(section, name) : WString();
}

void sLookCurves::takeBase(UI::cControl* control)
{
    baseScale = control->getScale();
    baseAngle = control->getAngle();
    baseAlpha = control->getAlphaByte();
}

void sLookCurves::apply(UI::cControl* control, float t) const
{
    if (scale != nullptr) {
        // The curve value is added in hundredths, not multiplied: 25 turns a base of 1 into 1.25
        // and a base of 2 into 2.25.
        const float s = scale->getValue(t) / 100.0f;
        control->setScale(Vector2(baseScale.x + s, baseScale.y + s));
    } else if (scaleX != nullptr || scaleY != nullptr) {
        // Starts from the present scale, so an axis without a curve is written back unchanged.
        Vector2 value = control->getScale();
        if (scaleX != nullptr)
            value.x = baseScale.x + scaleX->getValue(t) / 100.0f;
        if (scaleY != nullptr)
            value.y = baseScale.y + scaleY->getValue(t) / 100.0f;
        control->setScale(value);
    }
    if (angle != nullptr)
        control->setAngle(baseAngle + angle->getValue(t));
    // The sum is made in float: a base of 200 and a curve value of 100 reach 300 and are clamped
    // to 255, where byte arithmetic would wrap to 44.
    if (alpha != nullptr)
        control->setAlphaByte(alphaByte(float(baseAlpha) + alpha->getValue(t)));
}

float sLookCurves::endTime(float end) const
{
    // This choice has to match the one in apply, or an effect would wait for an axis curve that is
    // not being played.
    if (scale != nullptr) {
        end = laterEnd(end, scale);
    } else {
        end = laterEnd(end, scaleX);
        end = laterEnd(end, scaleY);
    }
    end = laterEnd(end, angle);
    return laterEnd(end, alpha);
}

UI::cPicture* newPinnedPicture(UI::cPanel* owner)
{
    auto* picture = new UI::cPicture(owner);
    owner->pinChild(picture, true);
    picture->show();
    picture->enable();
    picture->activate();
    return picture;
}

cCurveController* startCurves(UI::cControl* control, iUIni* ini, const WString& section)
{
    WString curve;
    WString folder;
    readKey(ini, section, u"curve", curve);
    readKey(ini, section, u"folder", folder);
    auto* controller = new cCurveController(control, nullptr, false, true, u"", false);
    controller->loadCurves(curve, folder);
    return controller;
}

sCurveChannels channelsOf(iUIni* ini, const WString& section)
{
    WString curve;
    WString folder;
    readKey(ini, section, u"curve", curve);
    readKey(ini, section, u"folder", folder);
    sCurveChannels channels;
    channels.lookUp(curve, folder, false);
    return channels;
}

unsigned char alphaByte(float value)
{
    // Written as a negated test because a comparison with not a number is false, which sends that
    // case here too instead of into the cast.
    if (!(value > 0.0f))
        return 0;
    return static_cast<unsigned char>(std::min(value, 255.0f));
}

Vector2 terrainToScreen(const Vector2& point)
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    return terrain != nullptr ? terrain->terrainToScreen(point) : point;
}

Vector2 screenToTerrain(const Vector2& point)
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    return terrain != nullptr ? terrain->screenToTerrain(point) : point;
}

iUIni* config(const char16_t* path)
{
    return Shell::findConfig(path);
}
} // namespace Effects
