#pragma once

#include "core/WString.h"
#include "ui/Picture.h"
#include "world/ColorCurves.h"

#include <set>

class iUIni;

// A light spot: a picture drawn with the brightening blend whose colour
// follows the night overlay's clock with curves of its own for the day and
// the night. The level loop keeps one at the cursor; workers, the stall and
// stars carry their own (each with its own file). Without an overlay it
// shows the start of the day.
//
// Its file (for example "Config/Game/Terrain/flashlight.ini"): COMMON (the
// picture's keys, "curve": the curve set), STATE_1 (day) and STATE_2
// (night) with "folder", the prefix of their curves.
class cGMFlashlight : public UI::cPicture
{
public:
    static constexpr const char16_t* CURSOR_FILE = u"Config/Game/Terrain/flashlight.ini";
    static constexpr const char16_t* CHARACTER_FILE = u"Config/Game/Terrain/character_flashlight.ini";

    cGMFlashlight(cComponent* parent, const WString& iniPath);
    ~cGMFlashlight() override;

    // The picture's own update, then the colour of the overlay's phase at
    // its time (also while the overlay's clock stands).
    void process() override;
    // The colour again before drawing: whichever of the light and the
    // overlay runs first in a frame, the light shows the overlay's phase of
    // that frame.
    void updateParams() override;
    // A light takes no colour from what carries it: under the brightening
    // blend its alpha is how much of the farm shows through, so a carried
    // object's fly alpha would lay a dark patch round it.
    void setParentColor(const Color& color) override;

    const cGMColorCurves& getCurves(int32_t phase) const { return m_curves[phase == 1 ? 1 : 0]; }
    const WString& getCurveSet() const { return m_curve_set; }

private:
    void followOverlay();

    // Day and night.
    cGMColorCurves m_curves[2];
    iUIni* m_ini = nullptr;
    WString m_curve_set;
    std::set<WString> m_reported;
};
