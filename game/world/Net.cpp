/*
 * Answers whether an object fits on the terrain's cells and records which cells are taken. A
 * footprint starts at the cell under a point, and a walk over the grid reads or marks its cells.
 * The mark pictures are built once per load, then only moved, recoloured, shown and hidden by the
 * tests. Taking a place can return the cells it marked, which is the list needed to give them
 * back.
 */
#include "world/Net.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "ui/Panel.h"
#include "ui/Picture.h"

#include <algorithm>

namespace
{
constexpr float MARK_ALPHA = 0.5f;
constexpr float MARK_DEPTH_STEP = 0.01f;
} // namespace

cGMNet::cGMNet(const Vector2& terrainSize, cComponent* parent, iUIni* ini)
    : cComponent(parent), m_terrain_size(terrainSize)
{
    // The class id has to match first, since static_cast checks nothing itself. This comes before
    // loadUIni, which pins the new marks to m_panel.
    if (parent != nullptr && parent->isClassID(CLASS_PANEL))
        m_panel = static_cast<UI::cPanel*>(parent);
    loadUIni(ini, u"NET");
    show();
    enable();
    activate();
}

cGMNet::~cGMNet()
{
    hide();
    disable();
    deactivate();
    deleteMarks();
}

void cGMNet::deleteMarks()
{
    for (UI::cPicture* mark : m_marks)
    {
        if (m_panel != nullptr)
            m_panel->unpinChild(mark, true);
        delete mark;
    }
    m_marks.clear();
}

void cGMNet::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        ini = iResourceManager::getInstance()->getUIni(TERRAIN_INI);
    const WString name = section.empty() ? WString(u"NET") : section;
    Utils::fromWString(m_reserve_cells, ini->get(name, u"reserve_cells"));
    m_green = ini->get(name, u"green_cell");
    m_red = ini->get(name, u"red_cell");
    // The grid is loaded before the marks are made, because its cell count limits them: a reserve
    // of 50 on a net of 30 cells gives 30 marks, and a negative reserve gives none.
    m_grid.load(*ini, name, m_terrain_size, false);

    // No footprint shows more marks than the net has cells.
    deleteMarks();
    const int32_t marks = std::clamp(m_reserve_cells, 0, m_grid.getCellCount());
    for (int32_t i = 0; i < marks; ++i)
    {
        auto* mark = new UI::cPicture(getParent());
        mark->enable();
        mark->activate();
        mark->hide();
        // The step gives each mark a depth of its own: mark 3 lies at 2900.03.
        mark->setDeep(MARK_DEPTH + float(i) * MARK_DEPTH_STEP);
        mark->setTextureName(m_red, 0);
        mark->setAlpha(MARK_ALPHA);
        if (m_panel != nullptr)
            m_panel->pinChild(mark, false);
        m_marks.push_back(mark);
    }
}

void cGMNet::hideMarks()
{
    for (UI::cPicture* mark : m_marks)
        mark->hide();
}

void cGMNet::refuseMarks()
{
    // Call this after canPlace, whose walk sets the colours anew.
    for (UI::cPicture* mark : m_marks)
        if (mark->isVisible())
            mark->setTextureName(m_red, 0);
}

bool cGMNet::test(const Vector2& point, const Vector2& amount, bool showMarks)
{
    // Old marks go first, so a point off the net leaves none of the last footprint showing.
    if (showMarks)
        hideMarks();
    const cGMCell* first = m_grid.getCellAt(point);
    if (first == nullptr)
        return false;
    bool free = true;
    bool missing = false;
    size_t used = 0;
    m_grid.walkFootprint(first->getColumn(), first->getRow(), amount, [&](int32_t c, int32_t r) {
        const cGMCell* cell = m_grid.getCell(c, r);
        if (cell == nullptr)
        {
            missing = true;
            return false;
        }
        // A taken cell does not end the walk: the cells after it still need marks, and one of them
        // may be missing.
        if (!cell->isFree())
            free = false;
        // Marks can run out: with 4 made and a footprint of 6 cells, the last 2 are tested but not
        // shown.
        if (showMarks && m_marks_on && used < m_marks.size())
        {
            UI::cPicture* mark = m_marks[used++];
            mark->setPosition(cell->getPosition());
            mark->setTextureName(cell->isFree() ? m_green : m_red, 0);
            mark->show();
        }
        return true;
    });
    if (missing)
    {
        // Part of the footprint lies off the net: no marks at all.
        if (showMarks)
            hideMarks();
        return false;
    }
    return free;
}

bool cGMNet::canPlace(const Vector2& point, const Vector2& amount, Vector2* outFirst)
{
    const bool ok = test(point, amount, true);
    // The cell exists here, because test returns true only after finding it.
    if (ok && outFirst != nullptr)
        *outFirst = m_grid.getCellAt(point)->getPosition();
    return ok;
}

bool cGMNet::fits(const Vector2& point, const Vector2& amount) const
{
    // The cast holds because test changes no member when showMarks is false.
    return const_cast<cGMNet*>(this)->test(point, amount, false);
}

bool cGMNet::holds(const Vector2& point, const Vector2& amount) const
{
    const cGMCell* first = m_grid.getCellAt(point);
    if (first == nullptr)
        return false;
    bool whole = true;
    m_grid.walkFootprint(first->getColumn(), first->getRow(), amount, [&](int32_t c, int32_t r) {
        // Each cell overwrites the answer, so the walk has to end at the first missing cell; a
        // later one would set it back to true.
        whole = m_grid.getCell(c, r) != nullptr;
        return whole;
    });
    return whole;
}

void cGMNet::mark(const Vector2& point, const Vector2& amount, int32_t value)
{
    const cGMCell* first = m_grid.getCellAt(point);
    if (first == nullptr)
        return;
    m_grid.walkFootprint(first->getColumn(), first->getRow(), amount, [&](int32_t c, int32_t r) {
        if (cGMCell* cell = m_grid.getCell(c, r))
            cGMCellGrid::markCell(*cell, value);
        return true;
    });
}

std::vector<Point2> cGMNet::occupy(const Vector2& point, const Vector2& amount)
{
    std::vector<Point2> taken;
    const cGMCell* first = m_grid.getCellAt(point);
    if (first == nullptr)
        return taken;
    m_grid.walkFootprint(first->getColumn(), first->getRow(), amount, [&](int32_t c, int32_t r) {
        // If 1 of 4 cells lies off the net, 3 are marked and returned, and release can free those
        // even after the object has moved.
        if (cGMCell* cell = m_grid.getCell(c, r))
        {
            cGMCellGrid::markCell(*cell, 1);
            taken.emplace_back(c, r);
        }
        return true;
    });
    return taken;
}

void cGMNet::release(const std::vector<Point2>& cells)
{
    for (const Point2& p : cells)
        if (cGMCell* cell = m_grid.getCell(p.x, p.y))
            cGMCellGrid::markCell(*cell, 0);
}

void cGMNet::blockOutside(const Poly& polygon)
{
    m_grid.forEachCell([&](cGMCell& cell) {
        Vector2 corners[4];
        m_grid.getDiamond(cell, corners);
        // One edge that meets the polygon is enough to leave the cell alone; the return ends only
        // this cell's turn. The modulo closes the diamond from corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i)
            if (Math::lineIntersectsPolygon(corners[i], corners[(i + 1) % 4], polygon))
                return;
        cGMCellGrid::markCell(cell, 1);
    });
}

bool cGMNet::isCellAt(const Vector2& point, int32_t column, int32_t row) const
{
    const cGMCell* cell = m_grid.getCellAt(point);
    return cell != nullptr && cell->getColumn() == column && cell->getRow() == row;
}

Vector2 cGMNet::getCellPos(int32_t column, int32_t row) const
{
    const cGMCell* cell = m_grid.getCell(column, row);
    return cell != nullptr ? cell->getPosition() : Vector2();
}
