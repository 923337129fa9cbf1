/*
 * Keeps a grid of soil cells with their occupancy, and one highlight picture that follows a point
 * over them. The grid and the picture come from the terrain configuration, the bed's footprint
 * from the soil file. Whether a bed fits is asked of the placement net, which this class uses but
 * does not own.
 */
#include "world/SoilNet.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "ui/Panel.h"
#include "ui/Picture.h"
#include "world/Net.h"

// The highlight must exist before loadUIni, which uses it without a null check.
cGMSoilNet::cGMSoilNet(const Vector2& terrainSize, cComponent* parent, cGMNet* placementNet, iUIni* ini)
    : cComponent(parent), m_net(placementNet), m_terrain_size(terrainSize)
{
    // The class check guards the cast; under any other parent m_panel stays null and nothing is
    // pinned.
    if (parent != nullptr && parent->isClassID(CLASS_PANEL))
        m_panel = static_cast<UI::cPanel*>(parent);
    m_highlight = new UI::cPicture(parent);
    m_highlight->enable();
    m_highlight->activate();
    m_highlight->hide();
    m_highlight->setDeep(HIGHLIGHT_DEPTH);
    if (m_panel != nullptr)
        m_panel->pinChild(m_highlight, false);
    loadUIni(ini, u"SOIL_NET");
    show();
    enable();
    activate();
}

cGMSoilNet::~cGMSoilNet()
{
    hide();
    disable();
    deactivate();
    // The panel must let go of the picture before it is deleted, or it would keep a dangling
    // pointer.
    if (m_panel != nullptr)
        m_panel->unpinChild(m_highlight, true);
    delete m_highlight;
}

void cGMSoilNet::loadUIni(iUIni* ini, const WString& section)
{
    iResourceManager* resources = iResourceManager::getInstance();
    if (ini == nullptr)
        ini = resources->getUIni(cGMNet::TERRAIN_INI);
    const WString name = section.empty() ? WString(u"SOIL_NET") : section;
    cComponent::loadUIni(ini, name);
    m_highlight->loadUIni(ini, u"SOIL_NET_PIC");
    // The picture's own keys may not move it off its layer or show it.
    m_highlight->setDeep(HIGHLIGHT_DEPTH);
    m_highlight->hide();
    m_grid.load(*ini, name, m_terrain_size, true);

    iUIni* soil = resources->getUIni(SOIL_INI);
    Utils::fromWString(m_bed_first_cell_offset, soil->get(u"COMMON", u"first_cell_offset"));
    Utils::fromWString(m_bed_cells_amount, soil->get(u"COMMON", u"cells_amount"));
}

Vector2 cGMSoilNet::getCellPos(int32_t column, int32_t row) const
{
    const cGMCell* cell = m_grid.getCell(column, row);
    return cell != nullptr ? cell->getPosition() : Vector2();
}

// True means a free cell, not that a bed fits: if the footprint is refused, the highlight moves
// but stays hidden. Without a placement net it is not shown at all.
bool cGMSoilNet::showCellAt(const Vector2& point)
{
    m_highlight->hide();
    const cGMCell* cell = m_grid.getCellAt(point);
    if (cell == nullptr || !cell->isFree())
        return false;
    // The footprint starts at the cell's position plus the offset: a cell at (100, 60) with offset
    // (-20, 10) is tested from (80, 70).
    if (m_net != nullptr &&
        m_net->canPlace(cell->getPosition() + m_bed_first_cell_offset, m_bed_cells_amount, nullptr))
        m_highlight->show();
    m_highlight->setPosition(cell->getPosition());
    return true;
}

void cGMSoilNet::mark(const Vector2& point, int32_t value)
{
    if (cGMCell* cell = m_grid.getCellAt(point))
        cGMCellGrid::markCell(*cell, value);
}

// Does not test whether the cell is free, so ask before calling. Nullopt means the point is off
// the grid and there is nothing to release.
std::optional<Point2> cGMSoilNet::occupy(const Vector2& point)
{
    cGMCell* cell = m_grid.getCellAt(point);
    if (cell == nullptr)
        return std::nullopt;
    cGMCellGrid::markCell(*cell, 1);
    return Point2(cell->getColumn(), cell->getRow());
}

// Takes the pair that occupy returned, column in x and row in y; a pair outside the grid is
// ignored.
void cGMSoilNet::release(const Point2& p)
{
    if (cGMCell* cell = m_grid.getCell(p.x, p.y))
        cGMCellGrid::markCell(*cell, 0);
}
