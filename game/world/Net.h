#pragma once

#include "core/Poly.h"
#include "ui/Component.h"
#include "world/CellGrid.h"

#include <vector>

class iUIni;

namespace UI
{
class cPanel;
class cPicture;
}

// The placement net: a staggered grid of diamond cells over the terrain
// where buildings and other objects stand. An object covers a footprint of
// cells; a cell is free while nothing occupies it. While the marks are on,
// every footprint test shows its cells as green (free) or red (taken) marks.
class cGMNet : public cComponent
{
public:
    static constexpr const char16_t* TERRAIN_INI = u"Config/Game/Terrain/terrain.ini";
    static constexpr float MARK_DEPTH = 2900.0f;

    // Reads the section "NET" of the terrain file: the given one, else
    // "Config/Game/Terrain/terrain.ini". Marks are pinned to the parent when
    // it is a panel (the terrain).
    cGMNet(const Vector2& terrainSize, cComponent* parent, iUIni* ini = nullptr);
    cGMNet(const cGMNet&) = delete;
    cGMNet& operator=(const cGMNet&) = delete;
    ~cGMNet() override;

    // Geometry and marks from the section (empty: "NET") of the ini (null:
    // the terrain file); builds the grid and the mark pictures.
    void loadUIni(iUIni* ini, const WString& section) override;

    cGMCell* getCell(const Vector2& point) const { return m_grid.getCellAt(point); }
    // The cell at column and row, or null.
    cGMCell* getCell(int32_t column, int32_t row) const { return m_grid.getCell(column, row); }
    // Whether a footprint of that many cells fits at the point: every cell
    // exists and is free. With the marks on, shows them. On success outFirst
    // (when given) receives the position of the cell under the point.
    bool canPlace(const Vector2& point, const Vector2& amount, Vector2* outFirst = nullptr);
    // The same test without touching the marks.
    bool fits(const Vector2& point, const Vector2& amount) const;
    // Every cell of the footprint exists, taken or free: the net has room
    // for it there.
    bool holds(const Vector2& point, const Vector2& amount) const;
    // The counter rule on every existing cell of the footprint (1 occupies,
    // 0 releases). Nothing happens without a cell under the point.
    void mark(const Vector2& point, const Vector2& amount, int32_t value);
    // Occupies the footprint (mark with 1) and returns the cells it marked,
    // for release to give back exactly those.
    std::vector<Point2> occupy(const Vector2& point, const Vector2& amount);
    // Marks the listed cells with 0 (cells that do not exist are skipped).
    void release(const std::vector<Point2>& cells);
    // Takes every cell whose diamond does not meet the polygon at all (none
    // of its edges crosses it or has an end inside): lying wholly outside the
    // placeable area, such a cell never takes an object.
    void blockOutside(const Poly& polygon);
    void hideMarks();
    // Every shown mark turns red: the footprint fits, but the place is not
    // to be taken (a lesson wants the thing on its own mark).
    void refuseMarks();
    // The cell under the point is cell (column, row).
    bool isCellAt(const Vector2& point, int32_t column, int32_t row) const;
    // The position of cell (column, row), which must exist; (0, 0) otherwise.
    Vector2 getCellPos(int32_t column, int32_t row) const;

    bool areMarksOn() const { return m_marks_on; }
    void setMarksOn(bool on) { m_marks_on = on; }
    const std::vector<UI::cPicture*>& getMarks() const { return m_marks; }
    const cGMCellGrid& getGrid() const { return m_grid; }
    int32_t getColumns() const { return m_grid.getColumns(); }
    int32_t getRows() const { return m_grid.getRows(); }
    int32_t getCellCount() const { return m_grid.getCellCount(); }
    const Vector2& getCellSize() const { return m_grid.getCellSize(); }
    const Vector2& getTerrainSize() const { return m_terrain_size; }
    const WString& getGreenTexture() const { return m_green; }
    const WString& getRedTexture() const { return m_red; }

private:
    bool test(const Vector2& point, const Vector2& amount, bool showMarks);
    void deleteMarks();

    cGMCellGrid m_grid;
    std::vector<UI::cPicture*> m_marks;
    UI::cPanel* m_panel = nullptr;
    Vector2 m_terrain_size;
    bool m_marks_on = false;
    int32_t m_reserve_cells = 0;
    WString m_green;
    WString m_red;
};
