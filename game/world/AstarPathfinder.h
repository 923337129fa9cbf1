#pragma once

#include "core/Rect.h"
#include "world/PathFinder.h"

#include <cstdint>
#include <vector>

namespace UI
{
class cControl;
}

// The path finder on a uniform grid of rectangular cells over the terrain
// rectangle, starting at (0, 0). A cell is blocked by the fixed outer ring of
// the grid or by a non-zero obstacle count (a negative count blocks too).
// After every change of the counts the free cells are grouped into regions of
// cells joined through their eight neighbours, so "is there any path" costs
// two look-ups. Paths are searched with A* on the cells and straightened by a
// visibility scan.
//
// A new path finder has every cell blocked (count 1): the terrain frees its
// walkable area by removing that polygon.
class cGMAstarPathfinder : public iGMPathFinder
{
public:
    struct sCell
    {
        uint8_t fixed_block = 0;
        Rect rect;
        Vector2 centre;
        int32_t row = 0;
        int32_t column = 0;
        int32_t obstacles = 1;
        sCell* parent = nullptr;
        int32_t g = -1;
        int32_t h = -1;
        int32_t f = -1;
        // Equals the search stamp while the cell is on the open or the
        // closed list of the current search; the list kind tells which.
        uint32_t stamp = 0;
        uint8_t list_kind = 0;
        // Insertion number on the open list (orders equal costs).
        uint32_t sequence = 0;

        bool isBlocked() const { return fixed_block != 0 || obstacles != 0; }
    };

    static constexpr uint8_t OPEN_LIST = 0;
    static constexpr uint8_t CLOSED_LIST = 1;
    static constexpr uint32_t COLOR_COUNTED = 0xFFFF0000u;
    static constexpr uint32_t COLOR_NEGATIVE = 0xFF0000FFu;

    cGMAstarPathfinder(const Vector2& size, const Vector2& cellSize);
    cGMAstarPathfinder(const cGMAstarPathfinder&) = delete;
    cGMAstarPathfinder& operator=(const cGMAstarPathfinder&) = delete;
    ~cGMAstarPathfinder() override;

    void addObstacles(const std::list<Poly>& polys) override;
    void addObstacle(const Poly& poly) override;
    void removeObstacles(const std::list<Poly>& polys) override;
    void removeObstacle(const Poly& poly) override;
    void resetObstacles(const std::list<Poly>& polys) override;
    bool isConnected(const Vector2& from, const Vector2& to) override;
    std::unique_ptr<Poly> findPath(const Vector2& from, const Vector2& to) override;
    bool isFree(const Vector2& point) override;
    Vector2& findNearestFree(Vector2& out, const Vector2& position, const Vector2& prefer) override;
    Vector2& getApproachPoint(Vector2& out, const Vector2& from, const Vector2& target) override;
    void drawDebug() override;

    // Every count to 0 (the outer ring stays blocked), then regions.
    virtual void clear();

    // The straight segment a-b touches no blocked cell between the cells of
    // its ends.
    bool isSegmentFree(const Vector2& a, const Vector2& b) const;

    // The control whose combined transform maps terrain points to the screen
    // for drawDebug (the terrain); without one the points are drawn as they are.
    void setView(UI::cControl* view) { m_view = view; }

    const Rect& getRect() const { return m_rect; }
    Vector2 getCellSize() const { return Vector2(m_cell_width, m_cell_height); }
    uint32_t getRows() const { return m_rows; }
    uint32_t getColumns() const { return m_columns; }
    // The cell at row and column; both must lie inside the grid.
    const sCell& getCell(uint32_t row, uint32_t column) const { return m_cells[row * m_columns + column]; }
    // The region of the cell at row and column: -1 when blocked, else the
    // row-major index of the first cell of its group of connected free cells.
    int32_t getRegion(uint32_t row, uint32_t column) const { return m_regions[row * m_columns + column]; }
    // The cell of a point by the clamping rule of the path queries (an index
    // out of range, negative ones too, becomes the last); null for an empty grid.
    const sCell* cellAt(const Vector2& point) const;
    // Cells taken off the open list by the last search.
    uint32_t getLastExpanded() const { return m_expanded; }

private:
    struct sOpenEntry
    {
        int32_t f;
        uint32_t sequence;
        sCell* cell;
    };

    bool empty() const { return m_cells.empty(); }
    int32_t regionOf(const sCell& c) const { return m_regions[size_t(c.row) * m_columns + size_t(c.column)]; }
    sCell& cell(int32_t row, int32_t column) { return m_cells[size_t(row) * m_columns + size_t(column)]; }
    const sCell& cell(int32_t row, int32_t column) const { return m_cells[size_t(row) * m_columns + size_t(column)]; }
    int32_t rowIndex(float y) const;
    int32_t columnIndex(float x) const;
    static int32_t pointRule(int32_t index, uint32_t count);
    static int32_t rangeRule(int32_t index, uint32_t count);
    sCell* pointCell(const Vector2& point);
    sCell* rangeCell(const Vector2& point);

    // Adds delta to the count of every cell the polygon touches.
    void changeCounts(const Poly& poly, int32_t delta);
    bool touches(const sCell& cell, const Poly& poly) const;
    void updateRegions();

    bool search(sCell* start, sCell* goal, std::vector<sCell*>& path);
    void pushOpen(sCell* cell);
    std::unique_ptr<Poly> straighten(const Vector2& from, const std::vector<sCell*>& path) const;
    // A blocked cell that the straight segment a-b meets, or null when it is free.
    const sCell* findBlocker(const Vector2& a, const Vector2& b) const;
    template <class Test>
    sCell* ringSearch(const sCell& centre, Test test);

    Rect m_rect;
    float m_cell_width = 16.0f;
    float m_cell_height = 16.0f;
    std::vector<sCell> m_cells;
    uint32_t m_rows = 0;
    uint32_t m_columns = 0;
    uint32_t m_stamp = 0;
    uint32_t m_sequence = 0;
    uint32_t m_expanded = 0;
    // The open list: a heap ordered like a list sorted by f where a cell is
    // put in front of every cell of equal f.
    std::vector<sOpenEntry> m_open;
    // The region of every cell (kept apart from the cells, so renumbering
    // them after a count change stays within a small table).
    std::vector<int32_t> m_regions;
    // Scratch space of the region update: cells queued or blocked.
    std::vector<uint8_t> m_seen;
    // Which cells are blocked, kept with every count change.
    std::vector<uint8_t> m_blocked;
    std::vector<uint32_t> m_queue;
    UI::cControl* m_view = nullptr;
};
