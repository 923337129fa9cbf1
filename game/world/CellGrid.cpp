/*
 * Builds a staggered grid of diamond cells and answers which cell lies at an index, under a point
 * or within a footprint. The cells sit in one row-major table where slots of the wrong parity stay
 * null, so look-ups and walks have to expect gaps. build, directly or through load, sets the
 * geometry that the other methods read, while markCell keeps each cell's occupancy counter.
 */
#include "world/CellGrid.h"

#include "core/Convert.h"
#include "core/UIni.h"

#include <algorithm>
#include <cmath>

namespace
{
// Half-cell steps that fit into an extent, kept in a sane range.
int32_t steps(float extent, float half)
{
    const float n = extent / half;
    // The negated test also sends NaN to 0, and the cap below keeps the cast within the integer
    // range.
    if (!(n >= 0.0f))
        return 0;
    return static_cast<int32_t>(std::min(n, 100000.0f));
}
} // namespace

void cGMCellGrid::clear()
{
    m_cells.clear();
    m_columns = m_rows = m_width = 0;
}

void cGMCellGrid::build(const Vector2& terrainSize, const Vector2& cellSize, const Vector2& firstCellOffset,
                        int32_t subtractColumns, int32_t subtractRows, bool oddRowsReachEnd)
{
    // Destroys the old cells, so pointers handed out by getCell or getCellAt do not survive a
    // rebuild.
    clear();
    m_cell_size = cellSize;
    m_first_cell_offset = firstCellOffset;
    if (!(cellSize.x > 0.0f) || !(cellSize.y > 0.0f))
        return;
    m_columns = std::max(0, steps(terrainSize.x, cellSize.x / 2.0f) - subtractColumns);
    m_rows = std::max(0, steps(terrainSize.y, cellSize.y / 2.0f) - subtractRows);
    if (m_rows % 2 != 0)
        --m_rows;
    // The spare column gives odd rows a slot at m_columns. With 5 columns, even rows hold 0, 2, 4
    // and odd rows 1, 3, 5; with 4 columns the parity leaves it empty.
    m_width = m_columns + (oddRowsReachEnd ? 1 : 0);
    m_cells.resize(size_t(m_width) * size_t(m_rows));
    for (int32_t r = 0; r < m_rows; ++r)
    {
        const int32_t end = (r % 2 != 0 && oddRowsReachEnd) ? m_columns + 1 : m_columns;
        for (int32_t c = r % 2; c < end; c += 2)
        {
            const Vector2 position = m_first_cell_offset + Vector2(float(c) * cellSize.x / 2.0f, float(r) * cellSize.y / 2.0f);
            m_cells[index(c, r)] = std::make_unique<cGMCell>(position, c, r);
        }
    }
}

void cGMCellGrid::load(const iUIni& ini, const WString& section, const Vector2& terrainSize, bool oddRowsReachEnd)
{
    Vector2 cellSize, firstCell;
    int32_t subtractColumns = 0, subtractRows = 0;
    Utils::fromWString(cellSize, ini.get(section, u"cell_size"));
    Utils::fromWString(firstCell, ini.get(section, u"first_cell_pos_off"));
    Utils::fromWString(subtractColumns, ini.get(section, u"subtract_column"));
    Utils::fromWString(subtractRows, ini.get(section, u"subtract_row"));
    build(terrainSize, cellSize, firstCell, subtractColumns, subtractRows, oddRowsReachEnd);
}

cGMCell* cGMCellGrid::getCell(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= m_width || row >= m_rows)
        return nullptr;
    // Inside the bounds this is still null where column and row differ in parity.
    return m_cells[index(column, row)].get();
}

bool cGMCellGrid::contains(const cGMCell& cell, const Vector2& point) const
{
    const float hx = m_cell_size.x / 2.0f + 0.5f;
    const float hy = m_cell_size.y / 2.0f + 0.5f;
    const Vector2 d = point - cell.getPosition();
    return std::fabs(d.x) / hx + std::fabs(d.y) / hy < 1.0f;
}

void cGMCellGrid::getDiamond(const cGMCell& cell, Vector2 corners[4]) const
{
    const float hx = m_cell_size.x / 2.0f + 0.5f;
    const float hy = m_cell_size.y / 2.0f + 0.5f;
    const Vector2& p = cell.getPosition();
    corners[0] = Vector2(p.x - hx, p.y);
    corners[1] = Vector2(p.x, p.y - hy);
    corners[2] = Vector2(p.x + hx, p.y);
    corners[3] = Vector2(p.x, p.y + hy);
}

cGMCell* cGMCellGrid::getCellAt(const Vector2& point) const
{
    if (m_cells.empty() || !(point.x >= m_first_cell_offset.x) || !(point.y >= m_first_cell_offset.y))
        return nullptr;
    const float cx = (point.x - m_first_cell_offset.x) / (m_cell_size.x / 2.0f);
    const float cy = (point.y - m_first_cell_offset.y) / (m_cell_size.y / 2.0f);
    // Far outside the grid: no candidate can exist.
    if (cx > float(m_width) + 4.0f || cy > float(m_rows) + 4.0f)
        return nullptr;
    int32_t c = static_cast<int32_t>(cx);
    const int32_t r = static_cast<int32_t>(cy);
    // Cells exist only where column and row share parity, so the start moves left onto one. With
    // 32 x 32 cells and offset (0, 0), point (40, 20) gives c = 2, r = 1, hence c = 1; the
    // candidate two columns right, (3, 1), holds the point.
    if ((c - r) % 2 != 0)
        c -= 1;
    static const int32_t candidates[9][2] = {{0, 0}, {-1, -1}, {-2, 0}, {-1, 1}, {0, 2},
                                             {1, 1},  {2, 0},  {1, -1}, {0, -2}};
    cGMCell* found = nullptr;
    for (const auto& offset : candidates)
    {
        cGMCell* cell = getCell(c + offset[0], r + offset[1]);
        // No early exit: the diamonds' extra half unit makes neighbours overlap, and near a shared
        // edge the later candidate wins.
        if (cell != nullptr && contains(*cell, point))
            found = cell;
    }
    return found;
}

void cGMCellGrid::forEachCell(const std::function<void(cGMCell&)>& fn) const
{
    for (const auto& cell : m_cells)
        if (cell)
            fn(*cell);
}

void cGMCellGrid::walkFootprint(int32_t column, int32_t row, const Vector2& amount,
                                const std::function<bool(int32_t, int32_t)>& fn) const
{
    // No footprint is larger than the grid; larger amounts only walk off it.
    const float limit = float(m_width + m_rows + 2);
    const float ax = std::min(amount.x, limit);
    const float ay = std::min(amount.y, limit);
    // Amount (2, 1.5) from (4, 4) visits (4, 4), (5, 3), (5, 5), (6, 4); an amount of 0 or less on
    // either axis visits nothing.
    for (int32_t j = 0; ay > float(j); ++j)
        for (int32_t i = 0; ax > float(i); ++i)
            if (!fn(column + j + i, row + j - i))
                return;
}

void cGMCellGrid::markCell(cGMCell& cell, int32_t value)
{
    if (value == cell.m_value)
    {
        ++cell.m_count;
        return;
    }
    // A new cell has value 0, count 1, so one mark of 1 takes it; a second raises the count to 2,
    // and two marks of 0 then free it.
    if (--cell.m_count <= 0)
    {
        cell.m_value = value;
        cell.m_count = 1;
    }
}
