#include "world/AstarPathfinder.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/Matrix3.h"
#include "core/UIni.h"
#include "render/Graphics.h"
#include "ui/Control.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float DEFAULT_CELL_SIZE = 16.0f;
constexpr int32_t STRAIGHT_COST = 10;
constexpr int32_t DIAGONAL_COST = 14;
constexpr int32_t HEURISTIC_WEIGHT = 100;
// How far inside a blocked cell a point must lie to settle a straight-walk
// test without the exact rectangle test.
constexpr double INSIDE_MARGIN = 0.5;

// A whole-number index from a floored coordinate, kept in a range an int
// holds; NaN gives -1 (outside, like any negative index).
int32_t toIndex(float floored)
{
    if (std::isnan(floored))
        return -1;
    return static_cast<int32_t>(std::clamp(floored, -1.0e9f, 1.0e9f));
}

uint32_t cellCount(float extent, float cell)
{
    const float n = extent / cell;
    if (!(n >= 1.0f))
        return 0;
    return static_cast<uint32_t>(std::min(n, 1.0e6f));
}

// The segment runs through the rectangle shrunk by the margin on every side
// (it meets the shrunk rectangle's box and the line does not pass all four
// corners on one side). Such a segment has an end inside the rectangle or
// crosses its diagonals well away from their ends: the exact rectangle test
// holds without doubt.
inline bool passesInside(const Vector2& a, const Vector2& b, const Rect& rect)
{
    const double x0 = rect.leftTop.x + INSIDE_MARGIN, x1 = rect.rightBottom.x - INSIDE_MARGIN;
    const double y0 = rect.leftTop.y + INSIDE_MARGIN, y1 = rect.rightBottom.y - INSIDE_MARGIN;
    if (std::max(a.x, b.x) < x0 || std::min(a.x, b.x) > x1 || std::max(a.y, b.y) < y0 || std::min(a.y, b.y) > y1)
        return false;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const auto side = [&](double x, double y) { return dx * (y - a.y) - dy * (x - a.x); };
    const double s0 = side(x0, y0), s1 = side(x1, y0), s2 = side(x0, y1), s3 = side(x1, y1);
    return !((s0 > 0.0 && s1 > 0.0 && s2 > 0.0 && s3 > 0.0) || (s0 < 0.0 && s1 < 0.0 && s2 < 0.0 && s3 < 0.0));
}

// The open list's order: the smallest f first, among equal f the cell put
// on the list last.
bool laterInOpenList(int32_t fa, uint32_t sa, int32_t fb, uint32_t sb)
{
    return fa > fb || (fa == fb && sa < sb);
}
} // namespace

std::unique_ptr<iGMPathFinder> createPathfinder(iUIni* ini, const WString& section, const Vector2& size)
{
    Vector2 cellSize(DEFAULT_CELL_SIZE, DEFAULT_CELL_SIZE);
    if (ini != nullptr)
        Utils::fromWString(cellSize, ini->get(section, u"pathfinder_cell_size"));
    // A cell must have an extent; zero would divide the terrain into nothing.
    if (!(cellSize.x > 0.0f) || !std::isfinite(cellSize.x))
        cellSize.x = DEFAULT_CELL_SIZE;
    if (!(cellSize.y > 0.0f) || !std::isfinite(cellSize.y))
        cellSize.y = DEFAULT_CELL_SIZE;
    return std::make_unique<cGMAstarPathfinder>(size, cellSize);
}

cGMAstarPathfinder::cGMAstarPathfinder(const Vector2& size, const Vector2& cellSize)
    : m_rect(0.0f, 0.0f, size.x, size.y)
{
    if (cellSize.x > 0.0f)
        m_cell_width = cellSize.x;
    if (cellSize.y > 0.0f)
        m_cell_height = cellSize.y;
    m_rows = cellCount(size.y, m_cell_height);
    m_columns = cellCount(size.x, m_cell_width);
    if (m_rows == 0 || m_columns == 0)
        m_rows = m_columns = 0;
    const size_t count = size_t(m_rows) * m_columns;
    m_cells.resize(count);
    m_seen.assign(count, 0);
    m_blocked.assign(count, 1);
    m_regions.assign(count, 0);
    m_queue.reserve(count);
    for (uint32_t r = 0; r < m_rows; ++r)
        for (uint32_t c = 0; c < m_columns; ++c)
        {
            sCell& cell = m_cells[size_t(r) * m_columns + c];
            cell.row = static_cast<int32_t>(r);
            cell.column = static_cast<int32_t>(c);
            cell.rect = Rect(float(c) * m_cell_width, float(r) * m_cell_height, float(c + 1) * m_cell_width,
                             float(r + 1) * m_cell_height);
            const float x0 = cell.rect.leftTop.x;
            const float y0 = cell.rect.leftTop.y;
            cell.centre = Vector2(x0 + (cell.rect.rightBottom.x - x0) * 0.5f, y0 + (cell.rect.rightBottom.y - y0) * 0.5f);
            cell.fixed_block = (r == 0 || c == 0 || r == m_rows - 1 || c == m_columns - 1) ? 1 : 0;
        }
}

cGMAstarPathfinder::~cGMAstarPathfinder() = default;

// ---------------------------------------------------------------- cells of points

int32_t cGMAstarPathfinder::rowIndex(float y) const
{
    return toIndex(Math::floor(y / m_cell_height));
}

int32_t cGMAstarPathfinder::columnIndex(float x) const
{
    return toIndex(Math::floor(x / m_cell_width));
}

int32_t cGMAstarPathfinder::pointRule(int32_t index, uint32_t count)
{
    return static_cast<uint32_t>(index) >= count ? static_cast<int32_t>(count) - 1 : index;
}

int32_t cGMAstarPathfinder::rangeRule(int32_t index, uint32_t count)
{
    return std::clamp(index, 0, static_cast<int32_t>(count) - 1);
}

cGMAstarPathfinder::sCell* cGMAstarPathfinder::pointCell(const Vector2& point)
{
    if (empty())
        return nullptr;
    return &cell(pointRule(rowIndex(point.y), m_rows), pointRule(columnIndex(point.x), m_columns));
}

const cGMAstarPathfinder::sCell* cGMAstarPathfinder::cellAt(const Vector2& point) const
{
    return const_cast<cGMAstarPathfinder*>(this)->pointCell(point);
}

// The ring searches clamp both ways: a negative coordinate starts at the
// first row or column, so the search stays inside the table and ends.
cGMAstarPathfinder::sCell* cGMAstarPathfinder::rangeCell(const Vector2& point)
{
    if (empty())
        return nullptr;
    return &cell(rangeRule(rowIndex(point.y), m_rows), rangeRule(columnIndex(point.x), m_columns));
}

// ---------------------------------------------------------------- obstacles

bool cGMAstarPathfinder::touches(const sCell& c, const Poly& poly) const
{
    const float x0 = c.rect.leftTop.x + 1.0f;
    const float y0 = c.rect.leftTop.y + 1.0f;
    const float x1 = c.rect.rightBottom.x - 1.0f;
    const float y1 = c.rect.rightBottom.y - 1.0f;
    return Math::lineIntersectsPolygon(Vector2(x0, y0), Vector2(x0, y1), poly) ||
           Math::lineIntersectsPolygon(Vector2(x0, y1), Vector2(x1, y1), poly) ||
           Math::lineIntersectsPolygon(Vector2(x1, y1), Vector2(x1, y0), poly) ||
           Math::lineIntersectsPolygon(Vector2(x1, y0), Vector2(x0, y0), poly);
}

void cGMAstarPathfinder::changeCounts(const Poly& poly, int32_t delta)
{
    if (empty())
        return;
    const Rect& bounds = poly.getBoundingRect();
    const int32_t r0 = rangeRule(rowIndex(bounds.leftTop.y), m_rows);
    const int32_t r1 = rangeRule(rowIndex(bounds.rightBottom.y), m_rows);
    const int32_t c0 = rangeRule(columnIndex(bounds.leftTop.x), m_columns);
    const int32_t c1 = rangeRule(columnIndex(bounds.rightBottom.x), m_columns);
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c)
        {
            sCell& target = cell(r, c);
            if (touches(target, poly))
            {
                target.obstacles += delta;
                m_blocked[size_t(r) * m_columns + size_t(c)] = target.isBlocked() ? 1 : 0;
            }
        }
}

void cGMAstarPathfinder::addObstacles(const std::list<Poly>& polys)
{
    for (const Poly& poly : polys)
        if (poly.getPointCount() != 0)
            changeCounts(poly, +1);
    updateRegions();
}

void cGMAstarPathfinder::addObstacle(const Poly& poly)
{
    if (poly.getPointCount() == 0)
        return;
    changeCounts(poly, +1);
    updateRegions();
}

void cGMAstarPathfinder::removeObstacles(const std::list<Poly>& polys)
{
    for (const Poly& poly : polys)
    {
        if (poly.getPointCount() == 0)
            break;
        changeCounts(poly, -1);
    }
    updateRegions();
}

void cGMAstarPathfinder::removeObstacle(const Poly& poly)
{
    if (poly.getPointCount() == 0)
        return;
    changeCounts(poly, -1);
    updateRegions();
}

void cGMAstarPathfinder::resetObstacles(const std::list<Poly>& polys)
{
    clear();
    for (const Poly& poly : polys)
    {
        if (poly.getPointCount() == 0)
            break;
        changeCounts(poly, +1);
    }
    updateRegions();
}

void cGMAstarPathfinder::clear()
{
    for (size_t i = 0; i < m_cells.size(); ++i)
    {
        m_cells[i].obstacles = 0;
        m_blocked[i] = m_cells[i].fixed_block;
    }
    updateRegions();
}

// Numbers the regions: a blocked cell gets -1, every free cell the row-major
// index of the first cell of its group, grown breadth-first through the eight
// neighbours (a diagonal joins two cells even between two blocked ones). The
// outer ring is always blocked, so a free cell's neighbours all lie inside
// the grid.
void cGMAstarPathfinder::updateRegions()
{
    const size_t count = m_cells.size();
    for (size_t i = 0; i < count; ++i)
        m_regions[i] = m_blocked[i] ? -1 : static_cast<int32_t>(i);
    // A blocked cell is never queued.
    m_seen = m_blocked;
    const ptrdiff_t w = static_cast<ptrdiff_t>(m_columns);
    const ptrdiff_t neighbours[8] = {-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1};
    for (size_t seed = 0; seed < count; ++seed)
    {
        if (m_seen[seed])
            continue;
        const int32_t region = static_cast<int32_t>(seed);
        m_queue.clear();
        m_queue.push_back(static_cast<uint32_t>(seed));
        m_seen[seed] = 1;
        for (size_t head = 0; head < m_queue.size(); ++head)
        {
            const ptrdiff_t index = m_queue[head];
            for (const ptrdiff_t offset : neighbours)
            {
                const size_t n = static_cast<size_t>(index + offset);
                if (m_seen[n])
                    continue;
                m_seen[n] = 1;
                m_regions[n] = region;
                m_queue.push_back(static_cast<uint32_t>(n));
            }
        }
    }
}

// ---------------------------------------------------------------- queries

bool cGMAstarPathfinder::isConnected(const Vector2& from, const Vector2& to)
{
    if (empty() || !Math::pointInRect(to, m_rect))
        return false;
    return regionOf(*pointCell(from)) == regionOf(*pointCell(to));
}

bool cGMAstarPathfinder::isFree(const Vector2& point)
{
    const sCell* c = pointCell(point);
    return c != nullptr && !c->isBlocked();
}

// Exactly the test "a blocked cell between the two end cells whose rectangle
// the segment meets", but looking only at the cells along the segment: in
// each row of the range, the columns the segment crosses in that row's band
// (one more on either side for rounding); the exact rectangle test decides.
bool cGMAstarPathfinder::isSegmentFree(const Vector2& a, const Vector2& b) const
{
    return !empty() && findBlocker(a, b) == nullptr;
}

const cGMAstarPathfinder::sCell* cGMAstarPathfinder::findBlocker(const Vector2& a, const Vector2& b) const
{
    const int32_t ra = pointRule(rowIndex(a.y), m_rows);
    const int32_t rb = pointRule(rowIndex(b.y), m_rows);
    const int32_t ca = pointRule(columnIndex(a.x), m_columns);
    const int32_t cb = pointRule(columnIndex(b.x), m_columns);
    const int32_t rowFirst = std::min(ra, rb);
    const int32_t rowLast = std::max(ra, rb);
    const int32_t columnFirst = std::min(ca, cb);
    const int32_t columnLast = std::max(ca, cb);
    const double ax = a.x, ay = a.y, dx = double(b.x) - ax, dy = double(b.y) - ay;

    // Most segments that are not free run straight through a blocked cell
    // not far from a: walk sample points from a, and a sample well inside a
    // blocked cell of the range settles it (the segment then crosses that
    // cell's diagonals). Only when none does are the cells examined.
    {
        const double width = m_cell_width, height = m_cell_height;
        const double spacing = 0.5 * std::min(width, height);
        const double length = std::sqrt(dx * dx + dy * dy);
        const int32_t samples = static_cast<int32_t>(std::min(length / spacing, 1.0e6));
        const double stepX = samples > 0 ? dx / samples : 0.0, stepY = samples > 0 ? dy / samples : 0.0;
        const double inverseWidth = 1.0 / width, inverseHeight = 1.0 / height;
        double x = ax, y = ay;
        for (int32_t k = 1; k < samples; ++k)
        {
            x += stepX;
            y += stepY;
            // Cells left of or above the grid lie outside every range.
            if (x < 0.0 || y < 0.0)
                continue;
            const int32_t column = static_cast<int32_t>(x * inverseWidth);
            const int32_t row = static_cast<int32_t>(y * inverseHeight);
            if (row < rowFirst || row > rowLast || column < columnFirst || column > columnLast)
                continue;
            const size_t index = size_t(row) * m_columns + size_t(column);
            if (!m_blocked[index])
                continue;
            const double left = column * width, top = row * height;
            if (x > left + INSIDE_MARGIN && x < left + width - INSIDE_MARGIN && y > top + INSIDE_MARGIN &&
                y < top + height - INSIDE_MARGIN)
                return &m_cells[index];
        }
    }

    // Rows from a's towards b's, columns from a's side: a blocked cell near
    // a ends the scan soonest. Rounding is covered by a thousandth of a cell.
    const double slackY = 1.0e-3 * m_cell_height;
    const double slackX = 1.0e-3 * m_cell_width;
    const double inverseDy = dy != 0.0 ? 1.0 / dy : 0.0;
    const int32_t rowStep = rb >= ra ? 1 : -1;
    const bool rightwards = dx >= 0.0;
    for (int32_t r = ra;; r += rowStep)
    {
        const double top = double(r) * m_cell_height - slackY;
        const double bottom = double(r + 1) * m_cell_height + slackY;
        double xLow, xHigh;
        bool crosses = true;
        if (dy == 0.0)
        {
            crosses = ay >= top && ay <= bottom;
            xLow = std::min(ax, ax + dx);
            xHigh = std::max(ax, ax + dx);
        }
        else
        {
            double t0 = (top - ay) * inverseDy;
            double t1 = (bottom - ay) * inverseDy;
            if (t0 > t1)
                std::swap(t0, t1);
            t0 = std::max(t0, 0.0);
            t1 = std::min(t1, 1.0);
            crosses = t0 <= t1;
            const double x0 = ax + dx * t0;
            const double x1 = ax + dx * t1;
            xLow = std::min(x0, x1);
            xHigh = std::max(x0, x1);
        }
        if (crosses)
        {
            const double lowColumn = std::floor((xLow - slackX) / m_cell_width);
            const double highColumn = std::floor((xHigh + slackX) / m_cell_width);
            const int32_t c0 = static_cast<int32_t>(std::max<double>(lowColumn, columnFirst));
            const int32_t c1 = static_cast<int32_t>(std::min<double>(highColumn, columnLast));
            for (int32_t k = 0; k <= c1 - c0; ++k)
            {
                const sCell& target = cell(r, rightwards ? c0 + k : c1 - k);
                if (target.isBlocked() && Math::lineIntersectsRect(a, b, target.rect))
                    return &target;
            }
        }
        if (r == rb)
            break;
    }
    return nullptr;
}


std::unique_ptr<Poly> cGMAstarPathfinder::findPath(const Vector2& from, const Vector2& to)
{
    if (empty() || !Math::pointInRect(to, m_rect))
        return nullptr;
    sCell* start = pointCell(from);
    sCell* goal = pointCell(to);
    if (regionOf(*start) != regionOf(*goal))
        return nullptr;
    if (isSegmentFree(from, to))
    {
        auto path = std::make_unique<Poly>();
        path->addPoint(from);
        path->addPoint(to);
        return path;
    }
    std::vector<sCell*> cells;
    if (!search(start, goal, cells) || cells.size() < 2)
        return nullptr;
    return straighten(from, cells);
}

void cGMAstarPathfinder::pushOpen(sCell* c)
{
    c->stamp = m_stamp;
    c->list_kind = OPEN_LIST;
    c->sequence = ++m_sequence;
    m_open.push_back(sOpenEntry{c->f, c->sequence, c});
    std::push_heap(m_open.begin(), m_open.end(), [](const sOpenEntry& x, const sOpenEntry& y) {
        return laterInOpenList(x.f, x.sequence, y.f, y.sequence);
    });
}

// A* with costs 10 straight and 14 diagonal against a heuristic of 100 per
// cell of Manhattan distance: it heads straight for the goal and its paths
// are not always the shortest. The state lives in the cells; a new stamp
// forgets the last search without touching them.
bool cGMAstarPathfinder::search(sCell* start, sCell* goal, std::vector<sCell*>& path)
{
    m_expanded = 0;
    if (goal->isBlocked())
        return false;
    if (++m_stamp == 0)
        m_stamp = 1;
    m_sequence = 0;
    m_open.clear();
    const auto order = [](const sOpenEntry& x, const sOpenEntry& y) {
        return laterInOpenList(x.f, x.sequence, y.f, y.sequence);
    };
    const auto heuristic = [goal](const sCell* c) {
        return (std::abs(c->column - goal->column) + std::abs(c->row - goal->row)) * HEURISTIC_WEIGHT;
    };
    start->g = 0;
    start->parent = nullptr;
    start->h = heuristic(start);
    start->f = start->h;
    pushOpen(start);
    const int32_t rows = static_cast<int32_t>(m_rows);
    const int32_t columns = static_cast<int32_t>(m_columns);
    while (!m_open.empty())
    {
        std::pop_heap(m_open.begin(), m_open.end(), order);
        const sOpenEntry entry = m_open.back();
        m_open.pop_back();
        sCell* current = entry.cell;
        // Entries of cells that left the open list, or were put on it again
        // with a better cost, are left behind in the heap.
        if (current->stamp != m_stamp || current->list_kind != OPEN_LIST || current->sequence != entry.sequence)
            continue;
        current->stamp = 0;
        ++m_expanded;
        if (current == goal)
        {
            path.clear();
            for (sCell* c = goal; c != nullptr && path.size() <= m_cells.size(); c = c->parent)
                path.push_back(c);
            std::reverse(path.begin(), path.end());
            return true;
        }
        for (int32_t dc = -1; dc <= 1; ++dc)
            for (int32_t dr = -1; dr <= 1; ++dr)
            {
                if (dc == 0 && dr == 0)
                    continue;
                const int32_t r = current->row + dr;
                const int32_t c = current->column + dc;
                if (r < 0 || c < 0 || r >= rows || c >= columns)
                    continue;
                sCell* next = &cell(r, c);
                const int32_t g = current->g + ((dc != 0 && dr != 0) ? DIAGONAL_COST : STRAIGHT_COST);
                if (next->stamp == m_stamp)
                {
                    if (next->g <= g)
                        continue;
                    next->stamp = 0;
                }
                else if (next->isBlocked())
                    continue;
                next->g = g;
                next->h = heuristic(next);
                next->f = g + next->h;
                next->parent = current;
                pushOpen(next);
            }
        current->stamp = m_stamp;
        current->list_kind = CLOSED_LIST;
    }
    return false;
}

// From each anchor the walk goes to the farthest cell of the path whose
// centre it can see; when it sees none, to the next cell.
std::unique_ptr<Poly> cGMAstarPathfinder::straighten(const Vector2& from, const std::vector<sCell*>& cells) const
{
    auto path = std::make_unique<Poly>();
    path->beginUpdate();
    path->addPoint(from);
    Vector2 anchor = from;
    const size_t n = cells.size();
    size_t next = 1;
    // The cells that blocked the last sights: one blocks the sights to many
    // neighbouring cells of the path and is tried first.
    const sCell* blockers[4] = {nullptr, nullptr, nullptr, nullptr};
    while (next < n)
    {
        size_t chosen = next;
        for (size_t i = n - 1; i > next; --i)
        {
            const Vector2& target = cells[i]->centre;
            bool seen = true;
            for (size_t k = 0; k < 4 && blockers[k] != nullptr; ++k)
                if (passesInside(anchor, target, blockers[k]->rect))
                {
                    std::rotate(blockers, blockers + k, blockers + k + 1);
                    seen = false;
                    break;
                }
            if (!seen)
                continue;
            if (const sCell* blocker = findBlocker(anchor, target))
            {
                std::copy_backward(blockers, blockers + 3, blockers + 4);
                blockers[0] = blocker;
                continue;
            }
            chosen = i;
            break;
        }
        anchor = cells[chosen]->centre;
        path->addPoint(anchor);
        next = chosen + 1;
    }
    path->endUpdate();
    return path;
}

// Rings of growing size around the centre cell: the bottom row, the top row,
// the left column and the right column, each clamped to the grid (border
// cells come up again in later rings). The first cell that passes wins.
template <class Test>
cGMAstarPathfinder::sCell* cGMAstarPathfinder::ringSearch(const sCell& centre, Test test)
{
    const int32_t rows = static_cast<int32_t>(m_rows);
    const int32_t columns = static_cast<int32_t>(m_columns);
    const int32_t R = centre.row;
    const int32_t C = centre.column;
    for (int32_t k = 0; k <= rows - 1 || k <= columns - 1; ++k)
    {
        const int32_t top = std::max(0, R - k);
        const int32_t bottom = std::min(rows - 1, R + k);
        const int32_t left = std::max(0, C - k);
        const int32_t right = std::min(columns - 1, C + k);
        for (int32_t c = left; c <= right; ++c)
            if (test(cell(bottom, c)))
                return &cell(bottom, c);
        for (int32_t c = left; c < right; ++c)
            if (test(cell(top, c)))
                return &cell(top, c);
        for (int32_t r = top; r < bottom; ++r)
            if (test(cell(r, left)))
                return &cell(r, left);
        for (int32_t r = top; r < bottom; ++r)
            if (test(cell(r, right)))
                return &cell(r, right);
    }
    return nullptr;
}

Vector2& cGMAstarPathfinder::findNearestFree(Vector2& out, const Vector2& position, const Vector2& prefer)
{
    out = position;
    if (empty())
        return out;
    const bool anyRegion = prefer.x == -1.0f && prefer.y == -1.0f;
    const int32_t wanted = anyRegion ? 0 : regionOf(*rangeCell(prefer));
    const auto matches = [&](const sCell& c) { return !c.isBlocked() && (anyRegion || regionOf(c) == wanted); };
    const sCell* centre = rangeCell(position);
    if (matches(*centre))
        out = centre->centre;
    else if (const sCell* found = ringSearch(*centre, matches))
        out = found->centre;
    return out;
}

Vector2& cGMAstarPathfinder::getApproachPoint(Vector2& out, const Vector2& from, const Vector2& target)
{
    out = target;
    if (empty())
        return out;
    const sCell* start = pointCell(from);
    int32_t wanted = regionOf(*start);
    if (start->isBlocked())
    {
        Vector2 free;
        findNearestFree(free, from, Vector2(-1.0f, -1.0f));
        wanted = regionOf(*pointCell(free));
    }
    if (regionOf(*pointCell(target)) == wanted)
        return out;
    if (const sCell* found = ringSearch(*rangeCell(target), [this, wanted](const sCell& c) { return regionOf(c) == wanted; }))
        out = found->centre;
    return out;
}

void cGMAstarPathfinder::drawDebug()
{
    iGraphics* graphics = iGraphics::getInstance();
    if (graphics == nullptr)
        return;
    const Matrix3 transform = m_view != nullptr ? m_view->getCombinedTransform() : Matrix3();
    for (const sCell& c : m_cells)
    {
        if (c.obstacles == 0)
            continue;
        const uint32_t color = c.obstacles > 0 ? COLOR_COUNTED : COLOR_NEGATIVE;
        const Vector2 corners[4] = {
            transform * Vector2(c.rect.leftTop.x + 1.0f, c.rect.leftTop.y + 1.0f),
            transform * Vector2(c.rect.rightBottom.x - 1.0f, c.rect.leftTop.y + 1.0f),
            transform * Vector2(c.rect.rightBottom.x - 1.0f, c.rect.rightBottom.y - 1.0f),
            transform * Vector2(c.rect.leftTop.x + 1.0f, c.rect.rightBottom.y - 1.0f),
        };
        for (int i = 0; i < 4; ++i)
            graphics->drawDebugLine(corners[i], corners[(i + 1) % 4], color);
    }
}
