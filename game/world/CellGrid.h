#pragma once

#include "core/Point2.h"
#include "core/Vector2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class iUIni;
class WString;

// One cell of a placement grid. Value and count form an occupancy counter:
// value 0 means free, any other value taken; see cGMCellGrid::markCell.
class cGMCell
{
public:
    cGMCell(const Vector2& position, int32_t column, int32_t row)
        : m_position(position), m_column(column), m_row(row)
    {
    }
    virtual ~cGMCell() = default;

    const Vector2& getPosition() const { return m_position; }
    int32_t getColumn() const { return m_column; }
    int32_t getRow() const { return m_row; }
    int32_t getValue() const { return m_value; }
    int32_t getCount() const { return m_count; }
    bool isFree() const { return m_value == 0; }

private:
    friend class cGMCellGrid;

    Vector2 m_position;
    int32_t m_column;
    int32_t m_row;
    int32_t m_value = 0;
    int32_t m_count = 1;
};

// A staggered grid of diamond cells: row r holds the columns of r's parity,
// cell (c, r) lies at the first cell's offset + (c x width / 2, r x height / 2)
// and covers the diamond reaching half a cell (and half a unit) to each side.
// Shared geometry of the placement net and the soil net.
class cGMCellGrid
{
public:
    // columns = terrain width / (cell width / 2) - subtractColumns, rows
    // likewise and made even. Odd rows end below the column count, or at it
    // when oddRowsReachEnd is set. A cell size that is not positive gives an
    // empty grid.
    void build(const Vector2& terrainSize, const Vector2& cellSize, const Vector2& firstCellOffset,
               int32_t subtractColumns, int32_t subtractRows, bool oddRowsReachEnd);
    void clear();
    // build with the section's "cell_size", "first_cell_pos_off",
    // "subtract_column" and "subtract_row".
    void load(const iUIni& ini, const WString& section, const Vector2& terrainSize, bool oddRowsReachEnd);

    int32_t getColumns() const { return m_columns; }
    int32_t getRows() const { return m_rows; }
    int32_t getCellCount() const { return m_columns * m_rows; }
    const Vector2& getCellSize() const { return m_cell_size; }
    const Vector2& getFirstCellOffset() const { return m_first_cell_offset; }

    // The cell at column and row, or null where the grid has none.
    cGMCell* getCell(int32_t column, int32_t row) const;
    // The cell under a terrain point: of the nine cells around the point's
    // half-cell square, the last (in a fixed order) whose diamond holds the
    // point; null when none does or the point lies left of or above the
    // first cell's offset.
    cGMCell* getCellAt(const Vector2& point) const;
    // The point lies strictly inside the cell's diamond.
    bool contains(const cGMCell& cell, const Vector2& point) const;
    // The diamond's corners: left, top, right, bottom.
    void getDiamond(const cGMCell& cell, Vector2 corners[4]) const;
    // Every existing cell in row order.
    void forEachCell(const std::function<void(cGMCell&)>& fn) const;

    // Calls fn with the column and row of every cell of the footprint of an
    // amount of cells (ax, ay) whose first cell is (column, row): ceil(ay)
    // rows going down-right along one diagonal, each of ceil(ax) cells going
    // up-right along the other. Cells outside the grid are visited too; fn
    // returns false to stop the walk.
    void walkFootprint(int32_t column, int32_t row, const Vector2& amount,
                       const std::function<bool(int32_t, int32_t)>& fn) const;

    // The counter rule: the same value counts up; another value counts down
    // and takes the cell over (count 1) when the count reaches 0. Occupying
    // with 1 and releasing with 0 thus need as many releases as occupations.
    static void markCell(cGMCell& cell, int32_t value);

private:
    size_t index(int32_t column, int32_t row) const { return size_t(row) * size_t(m_width) + size_t(column); }

    Vector2 m_cell_size;
    Vector2 m_first_cell_offset;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    // Stored columns per row (one more than the count when odd rows reach it).
    int32_t m_width = 0;
    std::vector<std::unique_ptr<cGMCell>> m_cells;
};
