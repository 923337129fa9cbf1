#pragma once

#include "ui/Component.h"
#include "world/CellGrid.h"

#include <optional>

class iUIni;
class cGMNet;

namespace UI
{
class cPanel;
class cPicture;
}

// The soil net: the staggered grid of places where soil beds may be dug. A
// bed stands on one soil cell and covers a footprint of the placement net;
// the highlight shows the soil cell under the cursor when a bed fits there.
class cGMSoilNet : public cComponent
{
public:
    static constexpr const char16_t* SOIL_INI = u"Config/Game/Objects/soil.ini";
    static constexpr float HIGHLIGHT_DEPTH = 2900.0f;

    // Reads the sections "SOIL_NET" and "SOIL_NET_PIC" of the terrain file
    // (the given one, else "Config/Game/Terrain/terrain.ini") and the soil
    // bed's footprint from "Config/Game/Objects/soil.ini". The placement net
    // answers whether a bed fits; the highlight is pinned to the parent when
    // it is a panel.
    cGMSoilNet(const Vector2& terrainSize, cComponent* parent, cGMNet* placementNet, iUIni* ini = nullptr);
    cGMSoilNet(const cGMSoilNet&) = delete;
    cGMSoilNet& operator=(const cGMSoilNet&) = delete;
    ~cGMSoilNet() override;

    void loadUIni(iUIni* ini, const WString& section) override;

    cGMCell* getCell(const Vector2& point) const { return m_grid.getCellAt(point); }
    cGMCell* getCell(int32_t column, int32_t row) const { return m_grid.getCell(column, row); }
    // The position of cell (column, row), which must exist; (0, 0) otherwise.
    Vector2 getCellPos(int32_t column, int32_t row) const;
    // Moves the highlight to the free soil cell under the point and shows it
    // when a soil bed's footprint fits the placement net there. False (and
    // the highlight hidden) without a free cell under the point.
    bool showCellAt(const Vector2& point);
    // The counter rule on the cell under the point (1 occupies, 0 releases).
    void mark(const Vector2& point, int32_t value);
    // Occupies the cell under the point and returns it, for release.
    std::optional<Point2> occupy(const Vector2& point);
    void release(const Point2& cell);

    UI::cPicture* getHighlight() const { return m_highlight; }
    const cGMCellGrid& getGrid() const { return m_grid; }
    int32_t getColumns() const { return m_grid.getColumns(); }
    int32_t getRows() const { return m_grid.getRows(); }
    int32_t getCellCount() const { return m_grid.getCellCount(); }
    // The soil bed's footprint on the placement net: from a soil cell's
    // position to the bed's first placement cell, and the amount of cells.
    const Vector2& getBedFirstCellOffset() const { return m_bed_first_cell_offset; }
    const Vector2& getBedCellsAmount() const { return m_bed_cells_amount; }

private:
    cGMCellGrid m_grid;
    UI::cPicture* m_highlight = nullptr;
    UI::cPanel* m_panel = nullptr;
    cGMNet* m_net = nullptr;
    Vector2 m_terrain_size;
    Vector2 m_bed_first_cell_offset;
    Vector2 m_bed_cells_amount;
};
