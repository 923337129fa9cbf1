#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/RandomElementSelector.h"
#include "shell/GamePanel.h"
#include "shell/ScreenCover.h"

#include <vector>

class cCurveControllerSimple;
class iBezierFunction;

namespace UI
{
class cPicture;
}

// The HUD clock of day and night: a disc that turns half a circle per
// phase of the night overlay (the night half following the day half), two
// flares that spin, and a fan of light rays that fade in and out one after
// another in shuffled order; flares and rays fade as the overlay darkens
// the terrain (curves "day.a" and "night.a" of "Config/Curves/overlay.crv";
// a missing curve leaves them at full strength).
// "Config/Game/Interface/gi_panel_sun.ini": COMMON (the dial's panel keys),
// TIMER_SUN_MOON (picture keys, "correction_angle" (degrees, 0),
// "clockwise" (1 or -1, 1)), SUN_FLARE_1 and SUN_FLARE_2 (picture keys,
// "speed", radians per second of game time, 0), LIGHT_RAY (every ray's
// picture keys, "spawn_points" (x,y;x,y;...), "curve_set" (curve file),
// "curves_rays" (curve folders separated by ";"), "rays_count" (0)).
class cGMSunPanel : public cGamePanel, public cScreenCover
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/gi_panel_sun.ini";
    static constexpr const char16_t* OVERLAY_CURVES = u"Config/Curves/overlay.crv";

    explicit cGMSunPanel(cComponent* parent);
    ~cGMSunPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    // The disc (the flares and rays play over it).
    void addCoveredBoxes(std::vector<Box>& boxes) override;

    void updateDial();
    // How far the dial fades while the farmer stands behind it, and how fast
    // (per second).
    static constexpr float SEE_THROUGH_ALPHA = 0.35f;
    static constexpr float SEE_THROUGH_SPEED = 3.0f;
    // How opaque the dial stands now (1: whole).
    float getSeeThrough() const { return m_see_through; }

    UI::cPicture* getDisc() const { return m_disc; }
    UI::cPicture* getFlare(int i) const { return m_flares[i]; }
    const std::vector<UI::cPicture*>& getRays() const { return m_rays; }
    const std::vector<int>& getActiveRays() const { return m_active; }
    float getFade() const { return m_fade; }

private:
    void startRay(size_t slot);
    // The farmer walking behind the dial (to a seed bag in the field's
    // corner) shows through it; it comes back whole once he has walked on.
    void fadeOverFarmer();

    UI::cPicture* m_disc = nullptr;
    UI::cPicture* m_flares[2] = {};
    float m_correction_angle = 0.0f;
    float m_clockwise = 1.0f;
    float m_flare_speeds[2] = {0.0f, 0.0f};
    std::vector<UI::cPicture*> m_rays;
    std::vector<cCurveControllerSimple*> m_controllers;
    cRandomElementSelector<int> m_indices;
    std::vector<int> m_active;
    WString m_curve_set;
    cRandomElementSelector<WString> m_curves;
    const iBezierFunction* m_day_alpha = nullptr;
    const iBezierFunction* m_night_alpha = nullptr;
    float m_fade = 1.0f;
    float m_see_through = 1.0f;
};
