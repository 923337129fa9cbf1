#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/PanelHL.h"

#include <cstdint>

class iBezierFunction;
class iUIni;

// A decoration picture whose position, scale, angle and alpha follow curves
// over menu time, looping or not, or are set to any point of the animation
// (objects and dialogs start their decorations at a random point so that
// they do not move in step). The values of the curves are added to the base
// state the control had after its own keys were loaded: pos_x and pos_y in
// units, scale (or scale_x and scale_y) in percent, angle in degrees, alpha
// in steps of 0..255.
//
// Keys (after those of cPanelHL): "curve" (curve set), "folder" (prefix of
// the curve names), "looped" (1 by default).
class cGIPicture : public cPanelHL
{
public:
    explicit cGIPicture(cComponent* parent);
    ~cGIPicture() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // The curves at the time of one more menu frame, then the picture's
    // sheet animation, then the children.
    void process() override;
    // Jumps to the point t (0..1) of the animation, curves and sheet alike.
    virtual void setProgress(float t);

    // The earliest start and the latest end of the present curves; 0 when
    // there are none.
    float getStartTime() const;
    float getEndTime() const;
    float getTime() const { return m_time; }
    // Sets the control from the base state and the curves at the time.
    void apply(float time);

private:
    enum eChannel
    {
        POS_X,
        POS_Y,
        SCALE,
        SCALE_X,
        SCALE_Y,
        ANGLE,
        ALPHA,
        CHANNEL_COUNT,
    };

    // The earliest begin (or the latest end) of the present curves.
    float spanEdge(bool end) const;

    float m_time = 0.0f;
    Vector2 m_base_position{0.0f, 0.0f};
    Vector2 m_base_scale{0.0f, 0.0f};
    float m_base_angle = 0.0f;
    uint8_t m_base_alpha = 255;
    const iBezierFunction* m_curves[CHANNEL_COUNT] = {};
    bool m_looped = true;
};
