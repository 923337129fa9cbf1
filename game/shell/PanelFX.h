#pragma once

#include "core/Vector2.h"
#include "shell/CurveController.h"
#include "ui/Panel.h"

// A panel that animates itself on the menu clock: its position, scale,
// angle and alpha follow the curves "<curve_folder>.pos_x", ".pos_y",
// ".scale", ".scale_x", ".scale_y", ".angle", ".alpha" of the curve set
// named by "curve_file" of the section "COMMON" (any of them may be
// missing), and it shows itself from "time_in" and hides itself from
// "time_out" seconds after it was made. Positions are the curve's value
// plus an offset its owner may move (cutscene stages slide their pictures
// with it); scales are percent, alpha 0..255.
class cPanelFX : public UI::cPanel
{
public:
    // Shown, enabled and active at once.
    explicit cPanelFX(cComponent* parent);
    ~cPanelFX() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    // Moves the panel by the change of offset, so curves and manual moves add up.
    void setOffset(const Vector2& offset);
    const Vector2& getOffset() const { return m_offset; }
    float getTime() const { return m_time; }
    // Moves the timeline (a cutscene stage rewinds and jumps its pictures).
    void setTime(float time) { m_time = time; }
    // Applies the curves at time t (only the channels that exist).
    void applyCurves(float t);

private:
    float m_time = 0.0f;
    float m_time_in = 0.0f;
    float m_time_out = 100000.0f;
    Vector2 m_offset{0.0f, 0.0f};
    sCurveChannels m_channels;
};
