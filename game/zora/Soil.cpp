/*
 * Runs a bed from its first plant to its fade-out: each tick process() drops a plant that died or
 * was taken off, passes the highlight to the corner cells and, once neither life cycles nor a
 * living plant remain, lowers the alpha until the bed leaves the field. The soil net is the shared
 * record of which cells hold beds: setLifeCycles() clears the mark of a dead bed, and
 * updateCorners() reads the net to choose the corner pictures. createPlant() and destroyPlant()
 * keep the bed, the field host and the linked objects in step. The helper AI hears about cells
 * through soilCellAt().
 */
#include "zora/Soil.h"

#include "core/Math.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "ui/Scavenger.h"
#include "workers/AI.h"
#include "world/FieldHost.h"
#include "world/SellIcon.h"
#include "world/SoilNet.h"
#include "world/Terrain.h"
#include "zora/FarmIni.h"
#include "zora/Plant.h"

#include <algorithm>
#include <cmath>

namespace
{
const WString COMMON = u"COMMON";
// Indexed by eCorner (left, right, down, up), the same order as m_cells, so entry i must name the
// section of cell i.
const char16_t* const CELL_SECTIONS[4] = {u"BORDER_L", u"BORDER_R", u"BORDER_D", u"BORDER_U"};

// Can be null, when there is no terrain or the terrain has no net, so callers test the result
// first.
cGMSoilNet* soilNet()
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    return terrain != nullptr ? terrain->getSoilNet() : nullptr;
}
} // namespace

// ------------------------------------------------------------ cell

cGMSoil::Cell::Cell(cComponent* parent) : UI::cPanel(parent)
{
    for (cPictureHL** picture : {&m_first, &m_second, &m_corner, &m_none}) {
        *picture = new cPictureHL(this);
        pinChild(*picture, true);
    }
    setNeighbours(false, false);
    show();
    enable();
    activate();
}

cGMSoil::Cell::~Cell() = default;

void cGMSoil::Cell::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cPanel::loadUIni(ini, section);
    const struct
    {
        cPictureHL* picture;
        const char16_t* key;
    } pictures[] = {{m_first, u"picture_first"},
                    {m_second, u"picture_second"},
                    {m_corner, u"picture_corner"},
                    {m_none, u"picture_none"}};
    for (const auto& p : pictures) {
        p.picture->loadUIni(ini, section);
        p.picture->setDeep(0.0f);
        // Overrides what the section's own keys set: with one shared origin, switching pictures
        // does not shift the corner.
        p.picture->setPosition(Vector2(0.0f, 0.0f));
        const WString texture = FarmIni::getText(ini, section, p.key);
        if (!texture.empty())
            p.picture->setTextureName(texture, 0);
    }
    // Has to follow the loop, which has just set every depth to 0; only the none picture has a
    // depth key of its own.
    m_none->setDeep(FarmIni::getFloat(ini, section, u"free_deep", 0.0f));
    // The pictures' own keys may have shown them all: one stays.
    setNeighbours(m_shown == 1 || m_shown == 3, m_shown == 0 || m_shown == 3);
}

// The index keeps both flags, so loadUIni() can turn it back into them: a shown index of 1 becomes
// (true, false), which gives 1 again.
void cGMSoil::Cell::setNeighbours(bool a, bool b)
{
    m_shown = a && b ? 3 : a ? 1 : b ? 0 : 2;
    cPictureHL* const pictures[4] = {m_first, m_second, m_corner, m_none};
    for (int i = 0; i < 4; ++i) {
        if (i == m_shown)
            pictures[i]->show();
        else
            pictures[i]->hide();
    }
}

void cGMSoil::Cell::setHighlight(bool on)
{
    for (cPictureHL* picture : {m_first, m_second, m_corner, m_none})
        picture->setHighLight(on);
}

// ------------------------------------------------------------ bed

cGMSoil::cGMSoil(UI::cPanel* parent) : iGMTerrainObject(parent)
{
    pinToTerrain(parent);
    m_base = new cPictureHL(this);
    pinChild(m_base, true);
    setMainPicture(m_base);
    for (Cell*& cell : m_cells) {
        cell = new Cell(this);
        pinChild(cell, true);
    }
    show();
    enable();
    activate();
}

cGMSoil::~cGMSoil()
{
    hide();
    disable();
    deactivate();
    // Needs the bed's linked objects and pinned children, so it runs before the rest is taken
    // apart.
    destroyPlant();
    unpinChild(m_base, true);
    delete m_base;
    for (Cell*& cell : m_cells) {
        unpinChild(cell, true);
        delete cell;
        cell = nullptr;
    }
    unpinFromTerrain();
}

// m_plant is cleared before the field host is told, so code called back from there sees a bed
// without a plant. The delete comes last because each step before it still takes the pointer.
void cGMSoil::destroyPlant()
{
    if (m_plant == nullptr)
        return;
    cGMPlant* plant = m_plant;
    m_plant = nullptr;
    removeLinked(plant);
    iGMFieldHost::current().removePlant(plant);
    unpinChild(plant, true);
    delete plant;
}

void cGMSoil::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, COMMON);
    m_base->loadUIni(ini, u"PICTURE_BASE");
    for (int i = 0; i < 4; ++i)
        m_cells[i]->loadUIni(ini, CELL_SECTIONS[i]);
    m_dead_texture = FarmIni::getText(ini, u"PICTURE_DEAD", u"picture");
    m_dead_depth = FarmIni::getFloat(ini, u"PICTURE_DEAD", u"deep", 0.0f);
    m_life_range = FarmIni::getPair(ini, COMMON, u"life_cycles", Vector2(0.0f, 0.0f));
    // Draws the number of crops from the configured pair; a load() that follows replaces it with
    // the saved count.
    m_life_left = FarmIni::randomCount(m_life_range);
    m_dead_fade_speed = FarmIni::getFloat(ini, COMMON, u"dead_alpha_speed", 1.0f);
    loadPoly(ini, COMMON, u"pointer_area", m_pointer_area);
}

// With 0 cycles left the bed still counts as alive while its final plant grows; only a missing,
// REMOVED or DEAD plant lets it die.
bool cGMSoil::isDead() const
{
    const bool living = m_plant != nullptr && m_plant->getState() != cGMPlant::REMOVED &&
                        m_plant->getState() != cGMPlant::DEAD;
    return m_life_left <= 0 && !living;
}

void cGMSoil::process()
{
    iGMTerrainObject::process();
    // Comes before the isDead() check, so a finished plant is off the field before its bed begins
    // to fade in the same tick.
    removeDeadPlant();
    const bool highlight = isHighlighted();
    for (Cell* cell : m_cells)
        cell->setHighlight(highlight);
    if (isDead())
        fadeOut();
}

void cGMSoil::removeDeadPlant()
{
    if (m_plant == nullptr)
        return;
    const int32_t state = m_plant->getState();
    if (state != cGMPlant::REMOVED && state != cGMPlant::DEAD)
        return;
    // A plant taken off its bed leaves nothing to replant; a dead one leaves
    // its kind, so the helpers know what grew here.
    if (state == cGMPlant::REMOVED)
        m_last_seed = ITEM_NONE;
    cGMPlant* plant = m_plant;
    // Sent while the plant still exists, since destroyPlant() frees it right after.
    iGMFieldHost::current().broadcastObjectRemoved(plant);
    destroyPlant();
    m_seed = ITEM_NONE;
    // Undoes the no-sale flag that createPlant() set for the time a plant stands here.
    getSellIcon()->setNoSale(false);
}

void cGMSoil::fadeOut()
{
    if (m_gone)
        return;
    const float alpha = std::max(0.0f, getAlpha() - getTickTimeGame() * m_dead_fade_speed);
    setAlpha(alpha);
    if (alpha > 0.0f)
        return;
    m_gone = true;
    iGMFieldHost::current().removeObject(this);
    cScavenger::discard(this);
    // The position is still read here, so the discard above must leave the object alive until this
    // method returns.
    int32_t column, row;
    soilCellAt(getPosition(), column, row);
    cGMAI::rememberSoilCell(sCellIndex{column, row});
}

iGMWorkPlant* cGMSoil::getWorkPlant() const
{
    return m_plant;
}

void cGMSoil::soilCellAt(const Vector2& point, int32_t& column, int32_t& row)
{
    // Set before the lookup because callers pass the pair on without testing it; off the net they
    // hand over (-1, -1).
    column = row = -1;
    if (cGMSoilNet* net = soilNet())
        if (cGMCell* cell = net->getCell(point)) {
            column = cell->getColumn();
            row = cell->getRow();
        }
}

// Only a cell value of 1 is a bed. A point off the net counts as empty ground, so beds at its edge
// get outer corners.
bool cGMSoil::isBedAt(const Vector2& point)
{
    if (cGMSoilNet* net = soilNet())
        if (cGMCell* cell = net->getCell(point))
            return cell->getValue() == 1;
    return false;
}

bool cGMSoil::createPlant(int32_t seedKind)
{
    if (m_plant != nullptr)
        return false;
    WString problem;
    // Checked before any field changes, so a refusal leaves the bed, its seed kinds and the field
    // as they were.
    if (!cGMPlant::checkCrop(seedKind, problem)) {
        GameLog::write(LOG_ERROR, u"cGMSoil::createPlant - refused: " + problem);
        return false;
    }
    m_seed = seedKind;
    m_plant = new cGMPlant(this, seedKind);
    pinChild(m_plant, true);
    m_last_seed = seedKind;
    iGMFieldHost::current().addPlant(m_plant);
    addLinked(m_plant);
    releasePlantCell();
    getSellIcon()->setNoSale(true);
    return true;
}

void cGMSoil::setLifeCycles(int32_t lifeCycles)
{
    m_life_left = lifeCycles;
    if (!isDead())
        return;
    m_base->setTextureName(m_dead_texture, 0);
    m_base->setDeep(m_dead_depth);
    m_base->show();
    // The mark goes first because updateCorners() asks the net for beds; with the borders
    // refreshed earlier, neighbours would still join up with this dead bed.
    if (cGMSoilNet* net = soilNet())
        net->mark(getPosition(), 0);
    iGMFieldHost::current().updateSoilBorders();
}

void cGMSoil::updateCorners()
{
    if (isFlying() || isDead()) {
        for (Cell* cell : m_cells)
            cell->showNone();
        return;
    }
    Vector2 h(0.0f, 0.0f);
    if (cGMSoilNet* net = soilNet())
        h = net->getGrid().getCellSize() * 0.5f;
    const Vector2 p = getPosition();
    // Samples the four diagonal points half a cell away; each one borders two corners. If only a
    // is a bed, the left cell gets (false, true) and shows first, the up cell gets (true, false)
    // and shows second, and the right and down cells show their corner picture.
    const bool a = isBedAt(p + Vector2(-h.x, -h.y));
    const bool b = isBedAt(p + Vector2(h.x, -h.y));
    const bool c = isBedAt(p + Vector2(-h.x, h.y));
    const bool d = isBedAt(p + Vector2(h.x, h.y));
    m_cells[CELL_LEFT]->setNeighbours(c, a);
    m_cells[CELL_RIGHT]->setNeighbours(b, d);
    m_cells[CELL_DOWN]->setNeighbours(d, c);
    m_cells[CELL_UP]->setNeighbours(a, b);
}

bool cGMSoil::containsPoint(const Vector2& terrainPoint) const
{
    if (isDead() || getClickArea().getPointCount() < 3)
        return false;
    return Math::pointInPolygon(terrainPoint - getPosition(), getClickArea());
}

// Measures from where the base picture stands, while containsPoint() measures from the bed's
// position. The offset kept in m_aimed is what getPointerPos() works from, and it is dropped as
// soon as the cursor leaves.
bool cGMSoil::testHover(const Vector2& terrainPoint)
{
    bool hover = false;
    if (!isDead() && m_base != nullptr && getClickArea().getPointCount() >= 3)
        hover = Math::pointInPolygon(terrainPoint - toTerrain(m_base->getAbsolutePosition()), getClickArea());
    if (hover)
        m_aimed = terrainPoint - toTerrain(m_base->getAbsolutePosition());
    else
        m_aimed.reset();
    // The qualified call goes past this class's setHover(), so the plant is not set hovered from
    // here.
    iGMTerrainObject::setHover(hover, false);
    return hover;
}

// withLinked is ignored: both calls pass false, and the plant is told directly.
void cGMSoil::setHover(bool hover, bool withLinked)
{
    (void)withLinked;
    iGMTerrainObject::setHover(hover, false);
    if (m_plant != nullptr)
        m_plant->setHover(hover, false);
}

// Landing does not bring the corner pictures back here; they return with the next updateCorners().
void cGMSoil::setFlying(bool flying)
{
    iGMTerrainObject::setFlying(flying);
    if (flying)
        for (Cell* cell : m_cells)
            cell->showNone();
}

Vector2 cGMSoil::getPointerPos()
{
    // Fewer than three points make no area, so the aimed spot is used without limits, or the bed's
    // centre when there is none.
    const unsigned count = m_pointer_area.getPointCount();
    if (count < 3)
        return m_aimed.value_or(Vector2(0.0f, 0.0f));
    Vector2 middle(0.0f, 0.0f);
    for (unsigned i = 0; i < count; ++i)
        middle = middle + m_pointer_area[i];
    middle = middle * (1.0f / static_cast<float>(count));
    if (!m_aimed)
        return middle;
    if (Math::pointInPolygon(*m_aimed, m_pointer_area))
        return *m_aimed;
    // The nearest point of the area's outline.
    Vector2 best = middle;
    // A negative value means no edge has been measured yet, so the first edge replaces the middle
    // whatever its distance.
    float bestDistance = -1.0f;
    for (unsigned i = 0; i < count; ++i) {
        const Vector2& a = m_pointer_area[i];
        const Vector2 edge = m_pointer_area[(i + 1) % count] - a;
        const float length = edge.x * edge.x + edge.y * edge.y;
        const Vector2 to = *m_aimed - a;
        // Projects the aimed spot onto the edge and keeps it between the ends. For an edge from
        // (0, 0) to (10, 0) and a spot at (4, 3), t is 40 / 100 = 0.4, the point is (4, 0) and the
        // squared distance is 9. An edge of zero length uses its start point, which avoids a
        // division by zero.
        const float t = length > 0.0f ? std::clamp((to.x * edge.x + to.y * edge.y) / length, 0.0f, 1.0f) : 0.0f;
        const Vector2 point = a + edge * t;
        const Vector2 gap = *m_aimed - point;
        const float distance = gap.x * gap.x + gap.y * gap.y;
        if (bestDistance < 0.0f || distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

void cGMSoil::releaseCell()
{
    int32_t column, row;
    soilCellAt(getPosition(), column, row);
    cGMAI::releaseSoilCell(sCellIndex{column, row});
}

void cGMSoil::releasePlantCell()
{
    int32_t column, row;
    soilCellAt(getControlPos(), column, row);
    cGMAI::releasePlantCell(sCellIndex{column, row});
}

// The order of the values must match load(). The plant's own data comes last and only when there
// is a plant, which load() recognises by the seed kind.
void cGMSoil::save(sSerializationRecord& record)
{
    record.data.writeValue(getPosition());
    record.data.writeValue(m_seed);
    record.data.writeValue(m_life_left);
    record.data.writeValue(m_last_seed);
    if (m_seed != ITEM_NONE && m_plant != nullptr)
        m_plant->saveState(record.data);
}

// A record that ends early keeps what was read so far: with only a position in it, the bed moves
// but its life cycles and seeds stay as they were.
void cGMSoil::load(sSerializationRecord& record)
{
    Vector2 position;
    if (!record.data.readWhole(position) || !std::isfinite(position.x) || !std::isfinite(position.y))
        return;
    setPosition(position);
    int32_t seed = ITEM_NONE, life = 0, last = ITEM_NONE;
    if (!record.data.readWhole(seed) || !record.data.readWhole(life) || !record.data.readWhole(last))
        return;
    setLifeCycles(life);
    // Only kinds that grow a crop are taken: any other saved kind means no
    // plant (a damaged record must not name a crop file).
    m_last_seed = cGMPlant::getCropName(cGMPlant::getCropType(last)).empty() ? ITEM_NONE : last;
    // The plant's data is read only once createPlant() has succeeded; after a refusal it stays
    // unread.
    if (seed != ITEM_NONE && !cGMPlant::getCropName(cGMPlant::getCropType(seed)).empty() && createPlant(seed))
        m_plant->loadState(record.data);
}
