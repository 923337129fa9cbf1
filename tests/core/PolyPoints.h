#pragma once

// A polygon from its corners in order, for the tests of the polygon and of
// the geometry on it.

#include "core/Poly.h"
#include "core/Vector2.h"

#include <initializer_list>

namespace Fixtures
{
inline Poly makePoly(std::initializer_list<Vector2> points)
{
    Poly p;
    for (const Vector2& v : points)
        p.addPoint(v);
    return p;
}
} // namespace Fixtures
