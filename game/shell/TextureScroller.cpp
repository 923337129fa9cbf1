/*
 * Slides a picture's texture by moving the texture rectangle a little each frame. Loading sets the
 * wrapping modes and a rectangle of one whole texture; process then shifts its origin by speed
 * times menu time and keeps its extent.
 */
#include "shell/TextureScroller.h"

#include "core/Convert.h"
#include "core/Point2.h"
#include "core/Rect.h"
#include "core/UIni.h"
#include "render/Graphics.h"
#include "render/Texture.h"

namespace
{
// One axis of the slide: moved by d, then brought back by one texture size
// when it left the range -size..size.
float slide(float start, float d, float size)
{
    // The origin moves against d, so a positive speed makes the picture appear to move right or
    // down. With size 256, start -250 and d 10 give -260, brought back to -4. One correction is
    // enough while d is no larger than size.
    start -= d;
    if (start < -size)
        start += size;
    else if (start > size)
        start -= size;
    return start;
}
} // namespace

cTextureScroller::cTextureScroller(cComponent* parent) : UI::cPicture(parent)
{
    show();
    enable();
    activate();
}

Vector2 cTextureScroller::textureSize()
{
    iTexture* texture = getTexture(0);
    if (texture == nullptr)
        return Vector2(0.0f, 0.0f);
    const Point2& size = texture->getSize();
    return Vector2(static_cast<float>(size.x), static_cast<float>(size.y));
}

void cTextureScroller::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cPicture::loadUIni(ini, section);
    Utils::fromWString(m_scroll_speed, ini->get(section, u"scroll_speed"));
    // The rectangle leaves the texture's bounds while sliding, so both directions must repeat.
    setTextureMapModeU(TMM_WRAP);
    setTextureMapModeV(TMM_WRAP);
    updateParams();
    const Vector2 size = textureSize();
    if (size.x > 0.0f && size.y > 0.0f)
        setTextureRect(Rect(0.0f, 0.0f, size.x, size.y), 0);
}

void cTextureScroller::process()
{
    cComponent::process();
    const Vector2 size = textureSize();
    if (!(size.x > 0.0f && size.y > 0.0f))
        return;
    const Vector2 d = m_scroll_speed * getTickTimeMenu();
    const Rect rect = getTextureRect(0);
    // Taken before the move and added back after it, so the picture's scale does not change while
    // it slides.
    const Vector2 extent = rect.getSize();
    const float left = slide(rect.leftTop.x, d.x, size.x);
    const float top = slide(rect.leftTop.y, d.y, size.y);
    setTextureRect(Rect(left, top, left + extent.x, top + extent.y), 0);
}
