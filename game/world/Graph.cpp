/*
 * Builds a graph of points and two-way links from XML and finds shortest paths over it. load fills
 * flat n by n tables of link lengths and pair states; findChain searches them and leaves its
 * result in m_search, which getPath then walks to collect positions. Each search overwrites that
 * table, so a chain must be read before the next search. A pair found unreachable is marked in the
 * state table and refused at once afterwards.
 */
#include "world/Graph.h"

#include "core/Convert.h"
#include "core/LogManager.h"
#include "core/Math.h"
#include "resources/XML.h"

#include <set>

namespace
{
// "p" followed by a point index: the first character is dropped and the rest
// read as a number; text that is not a number gives an index out of range.
uint32_t pointIndex(const WString& text)
{
    // Stays at the maximum when no digits follow the first character; load's range check then
    // skips the link.
    uint32_t index = UINT32_MAX;
    if (text.size() > 1)
        Utils::fromWString(index, WString(text.substr(1)));
    return index;
}
} // namespace

void cGraph::load(const iXML* root)
{
    m_points.clear();
    const iXML* points = root != nullptr ? root->getChild(u"points") : nullptr;
    const iXML* links = root != nullptr ? root->getChild(u"links") : nullptr;
    if (points == nullptr || links == nullptr)
    {
        if (iLogManager* logs = iLogManager::getInstance())
            if (iLog* log = logs->getLog(u"game"))
                log->write(LOG_WARNING, u"cGraph::load - " + (root != nullptr ? root->getName() : WString()) +
                                            u" lacks \"points\" or \"links\"; the graph stays empty");
        points = links = nullptr;
    }
    // Reading stops at the first missing number: with p0, p1 and p3 only two points load. This
    // keeps a point's index equal to the number in its name, which the links refer to.
    for (uint32_t i = 0; points != nullptr; ++i)
    {
        const iXML* element = points->getChild(u"p" + Utils::toWString(i));
        if (element == nullptr)
            break;
        sPoint point;
        Utils::fromWString(point.position.x, element->getAttribute(u"x"));
        Utils::fromWString(point.position.y, element->getAttribute(u"y"));
        if (const iXML* properties = element->getChild(u"properties"))
        {
            if (properties->hasAttribute(u"name"))
                point.name = properties->getAttribute(u"name");
            if (properties->hasAttribute(u"enabled"))
                Utils::fromWString(point.enabled, properties->getAttribute(u"enabled"));
        }
        m_points.push_back(point);
    }
    m_point_count = static_cast<uint32_t>(m_points.size());
    const size_t n = m_point_count;
    m_search.assign(n, sSearchRecord());
    // Pair (a, b) sits at a * n + b: with 4 points, (1, 2) is entry 6 and its mirror (2, 1) entry
    // 9.
    m_link_lengths.assign(n * n, 0.0f);
    m_pair_states.assign(n * n, PAIR_UNKNOWN);
    if (links == nullptr)
        return;
    for (const auto& [tag, link] : links->getChildren())
    {
        const uint32_t a = pointIndex(link->getAttribute(u"p1"));
        const uint32_t b = pointIndex(link->getAttribute(u"p2"));
        if (a >= m_point_count || b >= m_point_count)
            continue;
        // Lengths are straight distances between the points: (0, 0) to (3, 4) gives 5.
        const float length = (m_points[a].position - m_points[b].position).length();
        m_link_lengths[a * n + b] = m_link_lengths[b * n + a] = length;
        setPair(a, b, PAIR_LINKED);
    }
}

void cGraph::setPair(uint32_t a, uint32_t b, int32_t state)
{
    m_pair_states[size_t(a) * m_point_count + b] = state;
    m_pair_states[size_t(b) * m_point_count + a] = state;
}

// Dijkstra from the target towards the start, so the search table leads
// from every point of the found chain to the next one towards the target.
// The target itself need not be enabled; the start must be, unless it is the
// target or linked to it directly.
bool cGraph::findChain(uint32_t from, uint32_t to)
{
    if (getPairState(from, to) == PAIR_NO_PATH)
        return false;
    if (from == to)
    {
        m_search[from] = sSearchRecord{0.0f, -1};
        return true;
    }
    // With straight-line lengths no detour can be shorter than a direct link, so the search is
    // skipped. Both records are written because getPath reads the chain from them.
    if (getPairState(from, to) == PAIR_LINKED)
    {
        m_search[from] = sSearchRecord{getLinkLength(from, to), static_cast<int32_t>(to)};
        m_search[to] = sSearchRecord{0.0f, -1};
        return true;
    }
    // Distances left from an earlier search could be smaller than the new candidates and make
    // relax reject them.
    for (sSearchRecord& record : m_search)
        record = sSearchRecord();
    // No candidate is below 0, so relax never gives the target a next point.
    m_search[to].distance = 0.0f;
    std::set<uint32_t> queue;
    const auto relax = [&](uint32_t u) {
        for (uint32_t i = 0; i < m_point_count; ++i)
        {
            if (!m_points[i].enabled || getPairState(u, i) != PAIR_LINKED)
                continue;
            const float candidate = m_search[u].distance + getLinkLength(u, i);
            if (candidate < m_search[i].distance)
            {
                m_search[i] = sSearchRecord{candidate, static_cast<int32_t>(u)};
                queue.insert(i);
            }
        }
    };
    for (uint32_t i = 0; i < m_point_count; ++i)
        if (m_points[i].enabled && getPairState(to, i) == PAIR_LINKED)
        {
            m_search[i] = sSearchRecord{getLinkLength(to, i), static_cast<int32_t>(to)};
            queue.insert(i);
        }
    while (!queue.empty())
    {
        // The set is ordered by index, not distance, so the nearest point is found by a scan; on a
        // tie the lowest index wins.
        uint32_t best = *queue.begin();
        for (uint32_t i : queue)
            if (m_search[i].distance < m_search[best].distance)
                best = i;
        queue.erase(best);
        // The start counts as reached only when taken from the queue, as a shorter way may turn up
        // while it waits. Say the target has neighbours A at 2 and B at 5, and the start lies 6
        // from A and 2 from B: A first gives it 8, then B lowers that to 7.
        if (best == from)
            return true;
        relax(best);
    }
    setPair(from, to, PAIR_NO_PATH);
    return false;
}

std::unique_ptr<Poly> cGraph::getPath(uint32_t from, uint32_t to)
{
    // The indices must be checked before findChain, which uses them in the tables unchecked.
    if (m_point_count == 0 || from >= m_point_count || to >= m_point_count)
        return nullptr;
    if (!findChain(from, to))
        return nullptr;
    auto path = std::make_unique<Poly>();
    path->beginUpdate();
    uint32_t current = from;
    // A chain never visits a point twice; the bound only guards the walk.
    for (uint32_t steps = 0; current != to && steps < m_point_count; ++steps)
    {
        path->addPoint(m_points[current].position);
        const int32_t next = m_search[current].next;
        if (next < 0)
            return nullptr;
        current = static_cast<uint32_t>(next);
    }
    if (current != to)
        return nullptr;
    // The walk adds each point before leaving it, so the target is added here; when from equals
    // to, it is the path's only point.
    path->addPoint(m_points[to].position);
    path->endUpdate();
    return path;
}

uint32_t cGraph::getRandomFreePoint() const
{
    bool anyFree = false;
    for (const sPoint& point : m_points)
        anyFree = anyFree || !point.occupied;
    // Without a free point the loop below would never end. The 0 returned here, also for an empty
    // graph, does not mean that point 0 is free.
    if (!anyFree)
        return 0;
    for (;;)
    {
        // An occupied pick is drawn again; moving on to the next free index would favour points
        // that follow occupied ones.
        const uint32_t i = static_cast<uint32_t>(Math::rand()) % m_point_count;
        if (!m_points[i].occupied)
            return i;
    }
}
