/*
 * Gives objects on the terrain their shared behaviour: configuration, areas, hover, price, drawing
 * depth and links. loadUIni fills areas and points in local coordinates; the geometry methods add
 * the object's present place at each call, so their results follow it. Position, height, flying
 * and links all feed updateDeep, which passes the change on to linked objects. A link is stored on
 * both sides, as m_owner and as an entry in the owner's m_linked, and the link methods must change
 * both together.
 */
#include "world/TerrainObject.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "shell/GIPicture.h"
#include "render/Graphics.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/PictureHL.h"
#include "shell/SplitString.h"
#include "shell/TypeNames.h"
#include "world/LessonHost.h"
#include "world/Net.h"
#include "world/ObjectFactory.h"
#include "world/ObjectHost.h"
#include "world/ObjectPic.h"
#include "world/PathFinder.h"
#include "world/SellIcon.h"
#include "world/SoilNet.h"
#include "world/Terrain.h"
#include "shell/Switch.h"
#include "world/FieldHost.h"

#include <algorithm>
#include <cmath>

namespace
{
// Debug colours (ARGB).
constexpr uint32_t COLOR_ANIMAL_POINT_FREE = 0xFFAA00AAu;
constexpr uint32_t COLOR_ANIMAL_POINT_BLOCKED = 0xFFFF5500u;
constexpr uint32_t COLOR_CONTROL_POINT_FREE = 0xFF0033FFu;
constexpr uint32_t COLOR_CONTROL_POINT_BLOCKED = 0xFFFF5555u;
constexpr uint32_t COLOR_COLLISION_AREA = 0xFFFFAA00u;
// Measured in terrain units before the conversion to the screen, so the cross grows and shrinks
// with the zoom.
constexpr float CROSS_HALF = 1.0f;
// No configuration draws more decoration pictures on one object.
constexpr int MAX_OBJECT_PICTURES = 256;

// Each piece between semicolons becomes one point, appended to what out already holds. The point
// starts at zero, so whatever the conversion leaves unset counts as zero.
void splitPoints(const WString& text, std::vector<Vector2>& out)
{
    std::vector<WString> pieces;
    Utils::splitString(pieces, text, u";");
    for (const WString& piece : pieces) {
        Vector2 point(0.0f, 0.0f);
        Utils::fromWString(point, piece);
        out.push_back(point);
    }
}

// The area placed at an origin, appended to out; false for fewer than 3 points.
bool placeArea(const Poly& area, const Vector2& origin, Poly& out)
{
    if (area.getPointCount() < 3)
        return false;
    // An area point (10, -5) at origin (300, 200) becomes (310, 195). out is not cleared first, so
    // a caller that wants this area alone passes an empty polygon.
    for (const Vector2& point : area.m_points)
        out.addPoint(point + origin);
    return true;
}
} // namespace

iGMTerrainObject::iGMTerrainObject(cComponent* parent) : UI::cPanel(parent)
{
    m_interactive = new cObjectPic(this);
    pinChild(m_interactive, true);
    m_sell_icon = new cGMSellIcon(this);
    // A new component is hidden, disabled and inactive; it stays so until
    // its concrete class has placed it.
}

iGMTerrainObject::~iGMTerrainObject()
{
    Shell::switchOff(this);
    detachLinks();
    // The terrain owns the nets and the path finder; once it is gone there is nothing left to give
    // the holds back to.
    if (cGMTerrain* terrain = cGMTerrain::getInstance())
        m_hold.releaseAll(terrain->getNet(), terrain->getSoilNet(), terrain->getPathFinder());
    unpinChild(m_interactive, true);
    delete m_interactive;
    m_interactive = nullptr;
    m_object_pictures.clear();
    m_animal_points.clear();
    m_cost.clear();
}

// Leaves the object without an owner and its linked objects without this one; they are orphaned,
// not deleted.
void iGMTerrainObject::detachLinks()
{
    // Neither side may keep a pointer to an object that is gone.
    if (m_owner != nullptr)
        m_owner->removeLinked(this);
    for (iGMTerrainObject* linked : m_linked)
        if (linked->m_owner == this)
            linked->m_owner = nullptr;
    m_linked.clear();
}

// ------------------------------------------------------------------ loading

void iGMTerrainObject::loadPoly(iUIni* ini, const WString& section, const WString& key, Poly& out)
{
    // Cleared before the null check, so a missing configuration leaves an empty polygon and not
    // the former one.
    out.clear();
    if (ini == nullptr)
        return;
    std::vector<Vector2> points;
    splitPoints(ini->get(section, key), points);
    for (const Vector2& point : points)
        out.addPoint(point);
}

void iGMTerrainObject::loadAnimalPoints(iUIni* ini, const WString& section)
{
    m_animal_points.clear();
    m_animal_point_index = 0;
    if (ini == nullptr)
        return;
    std::vector<Vector2> points, sights;
    splitPoints(ini->get(section, u"animal_points"), points);
    splitPoints(ini->get(section, u"animal_sights"), sights);
    // Points and sights are paired by their order in the two lists, and the surplus of the longer
    // one is dropped: five points with three sights give three entries.
    const size_t count = std::min(points.size(), sights.size());
    for (size_t i = 0; i < count; ++i)
        m_animal_points.push_back({points[i], sights[i]});
}

void iGMTerrainObject::loadCost(iUIni* prices)
{
    // An object without a type of its own (a plant on its bed) has no price
    // list of its own; its class may read one (loadCostSection).
    loadCost(prices, cGMObjectCreator::isValidType(getClid()) ? cGMObjectCreator::typeName(getClid()) : WString());
}

void iGMTerrainObject::loadCostSection(const WString& section)
{
    loadCost(Shell::findConfig(PRICE_FILE), section);
}

void iGMTerrainObject::loadCost(iUIni* prices, const WString& section)
{
    m_cost.clear();
    std::vector<WString> pieces;
    // Without a price file or a section name nothing is split, and the fallback below sets the
    // price.
    if (prices != nullptr && !section.empty())
        Utils::splitString(pieces, prices->get(section, u"cost"), u",");
    for (const WString& piece : pieces) {
        uint32_t price = 0;
        Utils::fromWString(price, piece);
        m_cost.push_back(price);
    }
    // The list holds at least one price after every load; an object without a price list costs 0.
    if (m_cost.empty())
        m_cost.push_back(0);
}

// Each picture is unpinned before it is deleted, so the panel is not left with a pinned child that
// no longer exists.
void iGMTerrainObject::dropObjectPictures()
{
    for (cGIPicture* picture : m_object_pictures) {
        unpinChild(picture, true);
        delete picture;
    }
    m_object_pictures.clear();
}

void iGMTerrainObject::loadObjectPictures(iUIni* ini)
{
    // Sections are numbered from 1 without gaps: with 1, 2 and 4 in the configuration, the search
    // ends at the missing 3 and 4 is not read. The ini must not be null here; loadUIni has checked
    // it.
    for (int n = 1; n <= MAX_OBJECT_PICTURES; ++n) {
        const WString section = u"OBJECT_PICTURE_" + Utils::toWString(n);
        if (!ini->hasSection(section))
            break;
        auto* picture = new cGIPicture(this);
        picture->loadUIni(ini, section);
        pinChild(picture, true);
        // A random starting progress keeps the pictures of neighbouring objects from moving in
        // step.
        picture->setProgress(Math::random());
        m_object_pictures.push_back(picture);
    }
}

void iGMTerrainObject::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    auto value = [&](const char16_t* key) { return ini->get(section, key); };
    Utils::fromWString(m_height, value(u"height"));
    Utils::fromWString(m_control_offset, value(u"control_pos_offset"));
    Utils::fromWString(m_pointer_rect, value(u"pointer_pos_rect"));
    Utils::fromWString(m_first_cell_offset, value(u"first_cell_offset"));
    Utils::fromWString(m_cells_amount, value(u"cells_amount"));
    Utils::fromWString(m_fly_alpha, value(u"fly_aplha"));
    Utils::fromWString(m_pointer_start, value(u"pointer_start"));

    // The pointer's step and limit are shared by all objects and come from a file of their own;
    // without that file the present values stay.
    if (iUIni* waypointer = Shell::findConfig(WAYPOINTER_FILE)) {
        Utils::fromWString(m_pointer_offset_step, waypointer->get(u"COMMON", u"pointer_offset_step"));
        Utils::fromWString(m_pointer_steps_max, waypointer->get(u"COMMON", u"pointer_steps_max"));
    }

    loadPoly(ini, section, u"collision_area", m_collision_area);
    loadPoly(ini, section, u"click_area", m_click_area);
    loadAnimalPoints(ini, section);
    loadCost(Shell::findConfig(PRICE_FILE));
    m_interactive->loadUIni(ini, u"INTERACTIVE");
    loadObjectPictures(ini);
    m_sell_icon->loadUIni(ini, u"SELL_ICON");
    // The height read above is part of the depth.
    updateDeep();
}

// ------------------------------------------------------------------ places

Vector2 iGMTerrainObject::toTerrain(const Vector2& screen)
{
    // Without a terrain, screen and terrain space count as one and the point comes back unchanged.
    cGMTerrain* terrain = cGMTerrain::getInstance();
    return terrain != nullptr ? terrain->screenToTerrain(screen) : screen;
}

Vector2 iGMTerrainObject::toScreen(const Vector2& terrainPoint)
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    return terrain != nullptr ? terrain->terrainToScreen(terrainPoint) : terrainPoint;
}

void iGMTerrainObject::pinToTerrain(UI::cPanel* fallback)
{
    UI::cPanel* panel = cGMTerrain::getInstance() != nullptr ? cGMTerrain::getInstance() : fallback;
    if (panel != nullptr)
        panel->pinChild(this, false);
}

// Only the terrain is asked to let go; a pin that pinToTerrain made on its fallback panel is not
// undone here.
void iGMTerrainObject::unpinFromTerrain()
{
    if (UI::cPanel* panel = cGMTerrain::getInstance())
        panel->unpinChild(this, true);
}

// The origin of the collision and click areas and of the control point: the main picture's place
// when there is one, else the object's own. The absolute position is a screen position, so it has
// to be converted back to terrain space.
Vector2 iGMTerrainObject::getAnchor()
{
    return m_main_picture != nullptr ? toTerrain(m_main_picture->getAbsolutePosition()) : getTerrainOrigin();
}

Vector2 iGMTerrainObject::getTerrainOrigin()
{
    return toTerrain(getAbsolutePosition());
}

void iGMTerrainObject::setPosition(const Vector2& position)
{
    UI::cPanel::setPosition(position);
    updateDeep();
}

void iGMTerrainObject::setHeight(float height)
{
    m_height = height;
    updateDeep();
}

// An owned object's depth leaves out the standing depth and is just its height. While flying,
// DEPTH_FLYING replaces the height and is not added to it. Each linked object updates its own
// linked objects in turn, so the links must never form a loop.
void iGMTerrainObject::updateDeep()
{
    const Vector2& position = getPosition();
    const float base = m_owner != nullptr ? 0.0f : standingDepth(position);
    const float extra = m_flying ? DEPTH_FLYING : m_height;
    setDeep(base + extra);
    for (iGMTerrainObject* linked : m_linked)
        linked->updateDeep();
}

Vector2 iGMTerrainObject::getControlPos()
{
    return getAnchor() + m_control_offset;
}

bool iGMTerrainObject::getCollisionPoly(Poly& out)
{
    return placeArea(m_collision_area, getAnchor(), out);
}

bool iGMTerrainObject::getClickPoly(Poly& out)
{
    return placeArea(m_click_area, getAnchor(), out);
}

bool iGMTerrainObject::getClickPolyAt(Poly& out, float dx, float dy)
{
    // This is the picture's relative position, not the absolute one that getAnchor uses, so the
    // polygon stays in local coordinates, shifted by dx and dy, and no terrain conversion is made.
    const Vector2 origin = m_main_picture != nullptr ? m_main_picture->getPosition() : Vector2(0.0f, 0.0f);
    return placeArea(m_click_area, origin + Vector2(dx, dy), out);
}

bool iGMTerrainObject::getNextAnimalPoint(Vector2& point, Vector2& sight)
{
    if (m_animal_points.empty())
        return false;
    // The index advances before it is used. After loading it is 0, so with three entries
    // successive calls give 1, 2, 0, 1; with one entry it returns to 0 each time.
    ++m_animal_point_index;
    if (m_animal_point_index < 0 || m_animal_point_index >= static_cast<int32_t>(m_animal_points.size()))
        m_animal_point_index = 0;
    // Animal points and sights count from the object's own position, not from the main picture as
    // the areas do.
    const Vector2 origin = getTerrainOrigin();
    const sAnimalPoint& entry = m_animal_points[static_cast<size_t>(m_animal_point_index)];
    point = origin + entry.point;
    sight = origin + entry.sight;
    return true;
}

Vector2 iGMTerrainObject::getPointerPos()
{
    // The pointer moves one step for each waypoint queued to this object, up to the limit: from
    // start (0, -40) with step (0, -10), limit 3 and 5 queued it ends at (0, -70).
    const uint32_t queued = ObjectCounts::countWaypointsTo(this);
    const uint32_t steps = std::min(m_pointer_steps_max, queued);
    return m_pointer_start + m_pointer_offset_step * static_cast<float>(steps);
}

// ------------------------------------------------------------------ hover

bool iGMTerrainObject::testHover(const Vector2& terrainPoint)
{
    // Cleared first, so every early return below leaves the object not hovered. In sell mode an
    // object whose icon has no price cannot be hovered.
    m_hover = false;
    if (iGMObjectHost::current().isSellMode() && m_sell_icon->isNoPrice())
        return false;
    if (m_main_picture == nullptr || m_click_area.getPointCount() < 3)
        return false;
    // The point is moved into the area's local space, which saves building a placed polygon for
    // each test.
    m_hover = Math::pointInPolygon(terrainPoint - getAnchor(), m_click_area);
    return m_hover;
}

void iGMTerrainObject::setHover(bool hover, bool withLinked)
{
    m_hover = hover;
    // The linked objects get false for withLinked, so the hover goes one level down and no
    // further.
    if (withLinked)
        for (iGMTerrainObject* linked : m_linked)
            linked->setHover(hover, false);
}

bool iGMTerrainObject::isHighlighted() const
{
    // Objects of the highlight kind light up on hover without asking the lesson; all others need
    // its permission.
    return m_hover && (getKind() == OBJECT_KIND_HIGHLIGHT || iGMLessonHost::current().isObjectAllowed(this));
}

iGMTerrainObject* iGMTerrainObject::findHovered(const Vector2& terrainPoint, bool withLinked)
{
    // Linked objects are asked before their owner, so a plant is found before the bed under it.
    // testHover stands before isVisible because it also refreshes the hover flag, which a hidden
    // object needs too.
    if (withLinked)
        for (iGMTerrainObject* linked : m_linked)
            if (linked->testHover(terrainPoint) && linked->isVisible())
                return linked;
    if (testHover(terrainPoint) && isVisible())
        return this;
    return nullptr;
}

// ------------------------------------------------------------------ the rest

int32_t iGMTerrainObject::playActionAnim()
{
    // Only a click state may turn into an action. The state returned is the one before the
    // request, so the caller can tell whether a request was made.
    const int32_t state = m_interactive->getState();
    if (state == cObjectPic::STATE_CLICK || state == cObjectPic::STATE_IDLE_CLICK)
        m_interactive->requestState(cObjectPic::STATE_ACTION);
    return state;
}

int32_t iGMTerrainObject::playClickAnim()
{
    // A click starts only from rest or hover, so it does not cut short an animation in another
    // state. Here too the earlier state is returned.
    const int32_t state = m_interactive->getState();
    if (state == cObjectPic::STATE_IDLE || state == cObjectPic::STATE_HOVER)
        m_interactive->requestState(cObjectPic::STATE_CLICK);
    return state;
}

void iGMTerrainObject::setFlying(bool flying)
{
    // The flag is set before updateDeep, which reads it to choose between flying depth and height.
    m_flying = flying;
    setAlpha(flying ? m_fly_alpha : 1.0f);
    updateDeep();
}

uint32_t iGMTerrainObject::getCost(bool next)
{
    if (m_cost.empty())
        return 0;
    if (m_cost.size() == 1)
        return m_cost.front();
    // The price depends on how many objects of this type the field counts. With prices 100, 150,
    // 200 and two objects counted, the next one costs 200 (index 2) and the latest 150 (index 1).
    // Beyond the list the last price holds, and with none counted both questions give the first.
    uint32_t index = iGMFieldHost::current().countObjects(getClid());
    if (!next && index > 0)
        --index;
    return index < m_cost.size() ? m_cost[index] : m_cost.back();
}

iGMTerrainObject* iGMTerrainObject::getLinked(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_linked.size()))
        return nullptr;
    return m_linked[static_cast<size_t>(index)];
}

void iGMTerrainObject::addLinked(iGMTerrainObject* object)
{
    // An object cannot belong to itself (its depth would recurse forever).
    if (object == nullptr || object == this)
        return;
    // An object belongs to one owner at a time.
    if (object->m_owner != nullptr && object->m_owner != this)
        object->m_owner->eraseLinked(object);
    // The owner is set before the depth is computed, because an owned object's depth has no
    // standing part.
    object->m_owner = this;
    object->updateDeep();
    m_linked.push_back(object);
}

void iGMTerrainObject::removeLinked(iGMTerrainObject* object)
{
    if (object == nullptr)
        return;
    // An object taken away by another than its owner leaves its owner's list
    // too: a list entry whose object no longer names this owner would dangle
    // once the object is deleted.
    iGMTerrainObject* former = object->m_owner;
    // With the owner cleared first, updateDeep gives the object its standing depth back.
    object->m_owner = nullptr;
    object->updateDeep();
    if (former != nullptr && former != this)
        former->eraseLinked(object);
    eraseLinked(object);
}

// Changes this list only, not the object's m_owner, which the caller has to set. An object that is
// not in the list is ignored.
void iGMTerrainObject::eraseLinked(iGMTerrainObject* object)
{
    const auto it = std::find(m_linked.begin(), m_linked.end(), object);
    if (it != m_linked.end())
        m_linked.erase(it);
}

void iGMTerrainObject::process()
{
    drawDebugOverlay();
    const bool highlighted = isHighlighted();
    // The highlight reaches the pictures before the panel's own process runs, so that it works
    // with this frame's state.
    m_interactive->setHighLight(highlighted);
    for (cGIPicture* picture : m_object_pictures)
        picture->getPicture()->setHighLight(highlighted);
    UI::cPanel::process();
}

void iGMTerrainObject::drawCross(const Vector2& terrainPoint, uint32_t freeColor, uint32_t blockedColor)
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    iGraphics* graphics = iGraphics::getInstance();
    if (terrain == nullptr || graphics == nullptr)
        return;
    iGMPathFinder* pathfinder = terrain->getPathFinder();
    // Without a path finder the point counts as blocked.
    const uint32_t color = pathfinder != nullptr && pathfinder->isFree(terrainPoint) ? freeColor : blockedColor;
    const Vector2 a = toScreen(terrainPoint - Vector2(CROSS_HALF, CROSS_HALF));
    const Vector2 b = toScreen(terrainPoint + Vector2(CROSS_HALF, CROSS_HALF));
    const Vector2 c = toScreen(terrainPoint + Vector2(CROSS_HALF, -CROSS_HALF));
    const Vector2 d = toScreen(terrainPoint + Vector2(-CROSS_HALF, CROSS_HALF));
    graphics->drawDebugLine(a, b, color);
    graphics->drawDebugLine(c, d, color);
}

void iGMTerrainObject::drawDebugOverlay()
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain == nullptr)
        return;
    if (terrain->getDebug(cGMTerrain::DEBUG_ANIMAL_POINTS)) {
        // A plant is pinned to its bed: its points count from the bed.
        Vector2 origin = getPosition();
        if (getKind() == OBJECT_KIND_PLANT)
            if (auto* bed = dynamic_cast<UI::cControl*>(getParent()))
                origin += bed->getPosition();
        for (const sAnimalPoint& entry : m_animal_points)
            drawCross(origin + entry.point, COLOR_ANIMAL_POINT_FREE, COLOR_ANIMAL_POINT_BLOCKED);
    }
    if (terrain->getDebug(cGMTerrain::DEBUG_CONTROL_POINTS))
        drawCross(getControlPos(), COLOR_CONTROL_POINT_FREE, COLOR_CONTROL_POINT_BLOCKED);
    if (terrain->getDebug(cGMTerrain::DEBUG_COLLISION_AREAS)) {
        // Starts empty for each call, since getCollisionPoly appends its points.
        Poly area;
        if (getCollisionPoly(area)) {
            if (iGraphics* graphics = iGraphics::getInstance()) {
                const unsigned count = area.getPointCount();
                for (unsigned i = 0; i < count; ++i)
                    graphics->drawDebugLine(toScreen(area[i]), toScreen(area[i + 1]), COLOR_COLLISION_AREA);
            }
        }
    }
    if (terrain->getDebug(cGMTerrain::DEBUG_OBJECTS))
        drawDebug();
}

// Writes the position as one value; loadPosition must read it at the same place in the record.
void iGMTerrainObject::savePosition(sSerializationRecord& record)
{
    record.data.writeValue(getPosition());
}

void iGMTerrainObject::loadPosition(sSerializationRecord& record)
{
    Vector2 position;
    // A short record or a value that is not finite leaves the object where it is; a NaN would
    // otherwise spread into its depth. Going through setPosition also brings the depth up to date.
    if (record.data.readWhole(position) && std::isfinite(position.x) && std::isfinite(position.y))
        setPosition(position);
}
