#pragma once

#include "core/Poly.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <cstdint>
#include <memory>
#include <vector>

class iXML;

// A hand-made network of named points joined by links, along which flying
// and roaming creatures move: which free point can a creature take next, and
// along which points does it fly from one point to another (the shortest
// chain of links).
class cGraph
{
public:
    struct sPoint
    {
        Vector2 position;
        WString name;
        // A disabled point is never passed through by a searched chain.
        bool enabled = true;
        // Set and cleared by the creatures; never by the graph.
        bool occupied = false;
    };

    static constexpr float UNREACHED = 1000000.0f;

    // Pair states.
    static constexpr int32_t PAIR_UNKNOWN = 0;
    static constexpr int32_t PAIR_NO_PATH = 1;
    static constexpr int32_t PAIR_LINKED = 2;

    cGraph() = default;
    virtual ~cGraph() = default;

    // Reads a graph file's root element: points "p0", "p1", ... under
    // "points" up to the first missing number, links under "links". A root
    // without "points" or without "links" gives an empty graph.
    void load(const iXML* root);

    // The positions along the shortest chain of links from one point to the
    // other, both included; null when there is none, the graph is empty or
    // an index is out of range. A pair found unreachable stays so.
    std::unique_ptr<Poly> getPath(uint32_t from, uint32_t to);
    // A random point that is not occupied (drawn with the program's rand);
    // 0 when every point is occupied or there are none.
    uint32_t getRandomFreePoint() const;

    std::vector<sPoint>& getPoints() { return m_points; }
    const std::vector<sPoint>& getPoints() const { return m_points; }
    uint32_t getPointCount() const { return m_point_count; }
    int32_t getPairState(uint32_t a, uint32_t b) const { return m_pair_states[size_t(a) * m_point_count + b]; }
    // The link's length; 0 for points that are not linked.
    float getLinkLength(uint32_t a, uint32_t b) const { return m_link_lengths[size_t(a) * m_point_count + b]; }

private:
    struct sSearchRecord
    {
        float distance = UNREACHED;
        int32_t next = -1;
    };

    bool findChain(uint32_t from, uint32_t to);
    void setPair(uint32_t a, uint32_t b, int32_t state);

    std::vector<sPoint> m_points;
    uint32_t m_point_count = 0;
    std::vector<sSearchRecord> m_search;
    std::vector<float> m_link_lengths;
    std::vector<int32_t> m_pair_states;
};
