#pragma once

#include "core/WString.h"
#include "ui/Picture.h"

class iUIni;

// A picture that can be highlighted: while the highlight is on it is drawn a
// second time over itself with the renderer's brightening blend (render flag
// "overlay") at its own highlight alpha. Terrain objects, interface pictures
// and effects show their hover state with it.
//
// Key (after the picture's): "high_light_alpha" (float, 1.0), the alpha of
// the highlight pass.
class cPictureHL : public UI::cPicture
{
public:
    // Automatic filtering is on from the start.
    explicit cPictureHL(cComponent* parent);
    ~cPictureHL() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // The picture, then, when highlighted, the highlight pass; the picture's
    // alpha, render flags and render-setup callback are as before afterwards.
    void draw() override;

    // Takes effect at the next draw.
    virtual void setHighLight(bool on);
    bool isHighLight() const { return m_highlighted; }

    float getHighLightAlpha() const { return m_high_light_alpha; }
    void setHighLightAlpha(float alpha) { m_high_light_alpha = alpha; }

protected:
    bool m_highlighted = false;
    float m_high_light_alpha = 1.0f;
};
