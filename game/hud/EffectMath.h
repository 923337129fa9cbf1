#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/ConfigCheck.h"
#include "shell/TypeNames.h"

class cCurveController;
class iBezierFunction;
class iUIni;
struct sCurveChannels;

namespace UI
{
class cControl;
class cPanel;
class cPicture;
} // namespace UI

// The point (1 - t)^2 p0 + 2t(1 - t) p1 + t^2 p2 of a quadratic Bezier curve.
Vector2 quadraticBezier(float t, const Vector2& p0, const Vector2& p1, const Vector2& p2);

namespace Utils
{
// Seconds as minutes and two-digit seconds: 185.9 gives "3:05", 600
// "10:00". The value is truncated to whole seconds; below 0 counts as 0.
WString formatTime(float seconds);
} // namespace Utils

namespace Effects
{
// The curve "<folder>.<channel>" ("<channel>" alone for an empty folder,
// unless withDot) of the curve set; null when the set or the curve is
// missing.
const iBezierFunction* findCurve(const WString& curveSet, const WString& folder, const char16_t* channel,
                                 bool withDot = false);
// The larger of two curve ends where present; -1e21 when neither is.
float laterEnd(float end, const iBezierFunction* curve);
constexpr float NO_END = -1e21f;

// The texture the section names for the item kind ("" when it names none).
WString itemTexture(iUIni* ini, const WString& section, eItemType item);
// The texture the section names for the kind of work.
WString taskTexture(iUIni* ini, const WString& section, eTaskType task);
// The configuration file among the loaded resources (null when it is not
// loaded: the effect keeps its defaults).
iUIni* config(const char16_t* path);

// The look of a jumping picture at time t over its state after loading:
// scale base + scale(t) / 100 on both axes (or per axis with scale_x and
// scale_y), angle base + angle(t), alpha byte base + alpha(t) clamped to
// 0..255; a missing curve leaves its value alone.
struct sLookCurves
{
    const iBezierFunction* scale = nullptr;
    const iBezierFunction* scaleX = nullptr;
    const iBezierFunction* scaleY = nullptr;
    const iBezierFunction* angle = nullptr;
    const iBezierFunction* alpha = nullptr;
    Vector2 baseScale{1.0f, 1.0f};
    float baseAngle = 0.0f;
    unsigned char baseAlpha = 255;

    // The base from the control's present state.
    void takeBase(UI::cControl* control);
    void apply(UI::cControl* control, float t) const;
    // The latest end of the present curves (scale hides the axis curves).
    float endTime(float end) const;
};

// Alpha as a byte: clamped to 0..255 (not a number gives 0).
unsigned char alphaByte(float value);

// A new picture under the owner, pinned to it at its depth, shown and running.
UI::cPicture* newPinnedPicture(UI::cPanel* owner);
// A controller that plays the section's "curve" and "folder" on the control
// over menu time, once, and stays when done (its owner deletes it).
cCurveController* startCurves(UI::cControl* control, iUIni* ini, const WString& section);
// The channels the section's "curve" and "folder" name.
sCurveChannels channelsOf(iUIni* ini, const WString& section);

// A terrain point on the screen and back (the point itself without a
// terrain).
Vector2 terrainToScreen(const Vector2& point);
Vector2 screenToTerrain(const Vector2& point);

// A key of the section read into the value; a missing or unreadable key
// keeps it.
using Shell::readKey;

// The curved flight of a screen effect to a target: the straight distance
// at a constant speed, bent through a random middle point to one side.
//
// Keys: "middle_range" (where along the line the middle point lies, min and
// max share), "middle_distance" (how far it is pushed aside, as shares of
// the distance), "middle_angle" (radians, min and max: the turn from the
// line to the side it is pushed to).
struct sFlightPath
{
    Vector2 middleDistance{2.0f, 4.0f};
    Vector2 middleRange{0.4f, 0.6f};
    Vector2 middleAngle{90.0f, 90.0f};
    Vector2 start{0.0f, 0.0f};
    Vector2 middle{0.0f, 0.0f};
    Vector2 end{0.0f, 0.0f};
    Vector2 direction{0.0f, 0.0f};
    float speed = 500.0f;
    float length = 0.0f;
    float travelled = 0.0f;

    void readKeys(iUIni* ini, const WString& section);
    // Draws the middle point (range, then angle, then distance). The bend
    // turns by the negative angle on flights to the right (or always, with
    // alwaysNegative), by the positive angle on flights to the left.
    void setUp(const Vector2& from, const Vector2& to, bool alwaysNegative);
    // Moves on by the frame; true once the whole distance is travelled.
    bool advance(float dt);
    // The point on the curve for the distance travelled.
    Vector2 getPoint() const;
};
} // namespace Effects
