#pragma once

#include "base/Export.h"
#include "core/Rect.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <vector>

class iUIni;

// A point list: a closed outline (click areas, collision outlines) or a
// polyline, with cached bounds that the hit tests reject by first.
//
// Bounds are kept in one of two modes. With auto bounds (the default) every
// addPoint/setPoint only widens the stored rectangle, so a point moved
// inwards keeps counting until endUpdate recomputes them; callers that edit
// points in bulk wrap the edits in beginUpdate/endUpdate.
class TK_API Poly
{
public:
    std::vector<Vector2> m_points;
    bool m_auto_bounds;
    Rect m_bounding_rect;
    Vector2 m_bounding_center;
    float m_bounding_radius;

    Poly();
    Poly(const Poly& other);
    Poly& operator=(const Poly& other);
    ~Poly();

    unsigned getPointCount() const { return static_cast<unsigned>(m_points.size()); }

    // The index is taken modulo the point count (count itself is the first
    // point again). A polygon without points yields Vector2::ZERO.
    const Vector2& getPoint(unsigned index) const;
    const Vector2& operator[](unsigned index) const { return getPoint(index); }

    void addPoint(const Vector2& p, bool front = false);
    // Replaces the point at index modulo the count; without points it does
    // nothing.
    void setPoint(unsigned index, const Vector2& p);
    void clear();
    void translate(const Vector2& d);

    void beginUpdate();
    void endUpdate();

    const Rect& getBoundingRect() const { return m_bounding_rect; }
    const Vector2& getBoundingCenter() const { return m_bounding_center; }
    float getBoundingRadius() const { return m_bounding_radius; }

    // Perimeter of the closed outline, closing edge included.
    float length() const;

    // A random point strictly inside the outline, on the grid of whole-unit
    // offsets from the bounding rectangle's top-left corner. When there is
    // no such point to find (no points, a rectangle narrower or lower than
    // one unit, or nothing found within a bounded number of tries) it gives
    // the bounding centre instead of looping forever.
    Vector2 getRandomPoint() const;

    // Points from text: "x,y; x,y; ...".
    void load(const WString& text);
    // Points from the keys "v1", "v2", ... of a section, up to the first
    // empty value.
    void loadUIni(const iUIni* ini, const WString& section);

    // True when every point of this polygon occurs somewhere among the
    // points of the other one (a one-sided test; order and repeats ignored).
    bool operator==(const Poly& other) const;

    static const unsigned RESERVED_POINTS = 32;
    static const unsigned MAX_RANDOM_TRIES = 65536;

private:
    void resetBounds();
    void growBounds(const Vector2& p);
    void updateCenterAndRadius();
};
