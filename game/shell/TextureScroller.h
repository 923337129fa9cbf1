#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/Picture.h"

class iUIni;

// A picture whose texture slides endlessly at "scroll_speed" (texture pixels
// per second, on menu time): the texture repeats, and the texture rectangle
// moves by the speed and wraps by one texture size, so its coordinates never
// grow. Location decor uses it. Without a texture it stands still.
class cTextureScroller : public UI::cPicture
{
public:
    // Shown, enabled and running from the start.
    explicit cTextureScroller(cComponent* parent);

    void loadUIni(iUIni* ini, const WString& section) override;
    // The children, then the slide of one frame (the picture's sheet
    // animation does not run).
    void process() override;

    const Vector2& getScrollSpeed() const { return m_scroll_speed; }
    void setScrollSpeed(const Vector2& speed) { m_scroll_speed = speed; }

private:
    Vector2 textureSize();

    Vector2 m_scroll_speed{0.0f, 0.0f};
};
