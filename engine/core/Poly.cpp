/*
 * Keeps a list of points together with a cached bounding rectangle, centre and radius. Single
 * edits widen the rectangle through growBounds, while bulk edits run between beginUpdate and
 * endUpdate, which rebuilds it from the points; both loaders take that second path. Centre and
 * radius are derived from the rectangle, so they are as loose as it is. getRandomPoint reads the
 * cached bounds, so it needs an endUpdate after bulk edits.
 */
#include "core/Poly.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/UIni.h"

#include <algorithm>
#include <cmath>

namespace
{
// The empty bounds: an inverted rectangle that the first point shrinks onto.
const float EMPTY_BOUND = 100000.0f;
} // namespace

Poly::Poly() : m_auto_bounds(true), m_bounding_radius(0.0f)
{
    m_points.reserve(RESERVED_POINTS);
    m_bounding_rect = Rect(EMPTY_BOUND, EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND);
}

// Copying a vector does not carry over its spare capacity, so the reserve is repeated here.
Poly::Poly(const Poly& other)
    : m_points(other.m_points),
      m_auto_bounds(other.m_auto_bounds),
      m_bounding_rect(other.m_bounding_rect),
      m_bounding_center(other.m_bounding_center),
      m_bounding_radius(other.m_bounding_radius)
{
    m_points.reserve(RESERVED_POINTS);
}

Poly& Poly::operator=(const Poly& other)
{
    if (this == &other)
        return *this;
    m_points = other.m_points;
    m_auto_bounds = other.m_auto_bounds;
    m_bounding_rect = other.m_bounding_rect;
    m_bounding_center = other.m_bounding_center;
    m_bounding_radius = other.m_bounding_radius;
    return *this;
}

Poly::~Poly() = default;

// With 4 points, index 5 gives point 1. The reference points into the vector, so adding points or
// clearing can leave it dangling.
const Vector2& Poly::getPoint(unsigned index) const
{
    if (m_points.empty())
        return Vector2::ZERO;
    return m_points[index % m_points.size()];
}

void Poly::addPoint(const Vector2& p, bool front)
{
    if (front)
        m_points.insert(m_points.begin(), p);
    else
        m_points.push_back(p);
    if (m_auto_bounds)
        growBounds(p);
}

void Poly::setPoint(unsigned index, const Vector2& p)
{
    if (m_points.empty())
        return;
    // The old point's share of the bounds is not taken back: only endUpdate can shrink them.
    m_points[index % m_points.size()] = p;
    if (m_auto_bounds)
        growBounds(p);
}

void Poly::clear()
{
    m_points.clear();
    m_points.reserve(RESERVED_POINTS);
    resetBounds();
    m_bounding_center = Vector2(0.0f, 0.0f);
    m_bounding_radius = 0.0f;
}

// A shift leaves the shape alone, so rectangle and centre move along and the radius stays valid.
// Between beginUpdate and endUpdate the bounds are left for endUpdate to rebuild.
void Poly::translate(const Vector2& d)
{
    for (Vector2& p : m_points)
        p += d;
    if (m_auto_bounds)
    {
        m_bounding_rect.move(d);
        m_bounding_center += d;
    }
}

// A flag, not a counter: pairs do not nest, and the first endUpdate switches auto bounds on again.
// The loaders end with one too, whatever mode they were called in.
void Poly::beginUpdate() { m_auto_bounds = false; }

void Poly::endUpdate()
{
    m_auto_bounds = true;
    resetBounds();
    for (const Vector2& p : m_points)
    {
        Rect& r = m_bounding_rect;
        r.leftTop.x = std::min(r.leftTop.x, p.x);
        r.leftTop.y = std::min(r.leftTop.y, p.y);
        r.rightBottom.x = std::max(r.rightBottom.x, p.x);
        r.rightBottom.y = std::max(r.rightBottom.y, p.y);
    }
    updateCenterAndRadius();
}

float Poly::length() const
{
    const size_t n = m_points.size();
    float total = 0.0f;
    // The modulo joins the last point to the first. Two points therefore count their distance
    // twice, and a single point gives 0.
    for (size_t i = 0; i < n; ++i)
        total += (m_points[(i + 1) % n] - m_points[i]).length();
    return total;
}

Vector2 Poly::getRandomPoint() const
{
    const Rect& r = m_bounding_rect;
    const float width = r.getWidth();
    const float height = r.getHeight();
    // Candidates are whole-unit offsets from the top-left corner. A rectangle
    // narrower or lower than one unit (an empty or flat polygon) has none,
    // and a polygon may hold none of them: rather than divide by zero or
    // search forever, give the bounding centre.
    if (!(width >= 1.0f) || !(height >= 1.0f) || m_points.size() < 3)
        return m_bounding_center;
    // The draw is at most 32767, so any span above 65536 yields the same
    // offsets; capping it keeps the float-to-unsigned conversion defined.
    const float MAX_SPAN = 65536.0f;
    // Truncation keeps whole offsets: a width of 10.5 gives 10, so x offsets run from 0 to 9. The
    // check above guarantees at least 1 for the modulo.
    const unsigned w = static_cast<unsigned>(std::min(width, MAX_SPAN));
    const unsigned h = static_cast<unsigned>(std::min(height, MAX_SPAN));
    for (unsigned tries = 0; tries < MAX_RANDOM_TRIES; ++tries)
    {
        const float x = r.leftTop.x + static_cast<float>(static_cast<unsigned>(Math::rand()) % w);
        const float y = r.leftTop.y + static_cast<float>(static_cast<unsigned>(Math::rand()) % h);
        const Vector2 p(x, y);
        if (Math::pointInPolygon(p, *this))
            return p;
    }
    // For a concave outline this centre can lie outside it.
    return m_bounding_center;
}

void Poly::load(const WString& text)
{
    beginUpdate();
    m_points.clear();
    size_t start = 0;
    // A closing semicolon adds no point, since start then equals the size. An empty piece between
    // two semicolons still adds one.
    while (start < text.size())
    {
        const size_t sep = text.find(u';', start);
        const size_t end = (sep == WString::npos) ? text.size() : sep;
        const WString piece = WString(text.substr(start, end - start)).trimSpaces();
        Vector2 v(0.0f, 0.0f);
        Utils::fromWString(v, piece);
        m_points.push_back(v);
        if (sep == WString::npos)
            break;
        start = sep + 1;
    }
    endUpdate();
}

void Poly::loadUIni(const iUIni* ini, const WString& section)
{
    // A null ini leaves the old points in place.
    if (ini == nullptr)
        return;
    beginUpdate();
    m_points.clear();
    // Numbering must have no gap: with v1, v2 and v4 only two points are read.
    for (unsigned n = 1;; ++n)
    {
        const WString value = ini->get(section, u"v" + Utils::toWString(n));
        if (value.empty())
            break;
        Vector2 v(0.0f, 0.0f);
        Utils::fromWString(v, value);
        m_points.push_back(v);
    }
    endUpdate();
}

// {A} equals {A, B}, but {A, B} does not equal {A}; a polygon without points equals any other.
bool Poly::operator==(const Poly& other) const
{
    for (const Vector2& p : m_points)
        if (std::find(other.m_points.begin(), other.m_points.end(), p) == other.m_points.end())
            return false;
    return true;
}

void Poly::resetBounds() { m_bounding_rect = Rect(EMPTY_BOUND, EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND); }

// Starting from the inverted rectangle, a first point (3, 4) becomes both corners.
void Poly::growBounds(const Vector2& p)
{
    Rect& r = m_bounding_rect;
    r.leftTop.x = std::min(r.leftTop.x, p.x);
    r.leftTop.y = std::min(r.leftTop.y, p.y);
    r.rightBottom.x = std::max(r.rightBottom.x, p.x);
    r.rightBottom.y = std::max(r.rightBottom.y, p.y);
    updateCenterAndRadius();
}

void Poly::updateCenterAndRadius()
{
    const Rect& r = m_bounding_rect;
    m_bounding_center = Vector2((r.leftTop.x + r.rightBottom.x) * 0.5f, (r.leftTop.y + r.rightBottom.y) * 0.5f);
    const float w = r.rightBottom.x - r.leftTop.x;
    const float h = r.rightBottom.y - r.leftTop.y;
    // Half the diagonal, so the circle encloses the whole rectangle: 6 by 8 gives radius 5.
    m_bounding_radius = 0.5f * std::sqrt(w * w + h * h);
}
