#pragma once

// Where pictures and texts land on the screen: the rectangle around a
// picture's drawn quad (turned, scaled, offset as drawn) and around the
// letters a text shows, for checks that a text stays on its board and clear
// of the pictures beside it.

#include "render/Graphics.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <algorithm>
#include <ostream>

namespace Fixtures
{
struct ScreenBox
{
    float x1 = 1e9f, y1 = 1e9f, x2 = -1e9f, y2 = -1e9f;

    bool empty() const { return x1 > x2; }
    bool overlaps(const ScreenBox& o) const { return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2; }
    bool inside(const ScreenBox& o) const { return x1 >= o.x1 && y1 >= o.y1 && x2 <= o.x2 && y2 <= o.y2; }
    void add(float x, float y)
    {
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
    ScreenBox inset(float left, float top, float right, float bottom) const
    {
        return {x1 + left, y1 + top, x2 - right, y2 - bottom};
    }
};

inline std::ostream& operator<<(std::ostream& out, const ScreenBox& b)
{
    return out << "(" << b.x1 << ", " << b.y1 << ")-(" << b.x2 << ", " << b.y2 << ")";
}

// Where a point of the picture's quad (from its centre, in its pixels) is
// drawn: turned, scaled, mirrored and offset as the quad is.
inline Vector2 screenPointOf(UI::cPicture* picture, const Vector2& local)
{
    const iGraphics::sSprite& sprite = picture->getSprite();
    const float* e = picture->getCombinedTransform()[0];
    return Vector2(local.x * e[0] + local.y * e[3] + e[6] + sprite.translation.x,
                   local.x * e[1] + local.y * e[4] + e[7] + sprite.translation.y);
}

inline ScreenBox screenBoxOf(UI::cPicture* picture)
{
    const iGraphics::sSprite& sprite = picture->getSprite();
    ScreenBox box;
    for (int k = 0; k < 4; ++k) {
        const Vector2 corner = screenPointOf(picture, Vector2(sprite.corners[k].x + sprite.cornerOffsets[k].x,
                                                              sprite.corners[k].y + sprite.cornerOffsets[k].y));
        box.add(corner.x, corner.y);
    }
    return box;
}

// Around the letters shown; empty for a text without letters.
inline ScreenBox screenBoxOf(UI::cText* text)
{
    ScreenBox box;
    for (unsigned long i = 0; i < text->getLetterCount(); ++i) {
        const ScreenBox b = screenBoxOf(text->getLetter(i));
        box.add(b.x1, b.y1);
        box.add(b.x2, b.y2);
    }
    return box;
}
} // namespace Fixtures
