#pragma once

#include "base/Export.h"
#include "core/Vector2.h"

// Axis-aligned rectangle stored as two corners (left, top, right, bottom in
// this order in memory). Nothing keeps the corners ordered: a rectangle with
// right < left has a negative width and contains no point.
class TK_API Rect
{
public:
    Vector2 leftTop;
    Vector2 rightBottom;

    Rect() = default;
    Rect(float left, float top, float right, float bottom) : leftTop(left, top), rightBottom(right, bottom) {}
    Rect(const Vector2& lt, const Vector2& rb) : leftTop(lt), rightBottom(rb) {}
    Rect(const Rect&) = default;
    Rect& operator=(const Rect&) = default;

    bool operator==(const Rect& r) const { return leftTop == r.leftTop && rightBottom == r.rightBottom; }
    bool operator!=(const Rect& r) const { return !(*this == r); }

    float getWidth() const { return rightBottom.x - leftTop.x; }
    float getHeight() const { return rightBottom.y - leftTop.y; }
    Vector2 getSize() const { return Vector2(getWidth(), getHeight()); }

    Rect& move(float dx, float dy)
    {
        leftTop.x += dx;
        leftTop.y += dy;
        rightBottom.x += dx;
        rightBottom.y += dy;
        return *this;
    }
    Rect& move(const Vector2& d) { return move(d.x, d.y); }
};
