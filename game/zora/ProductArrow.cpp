/*
 * Points from the edge of the screen to an owner that has something to collect but is out of view.
 * Each frame process checks the offer and the view, then findPlace follows the line from the
 * screen's centre to the owner and turns its crossing with the configured shapes into a point and
 * an angle. place applies these, and two corrections move the result into the scroll rectangle and
 * off other boards and arrows. The list ms_live holds the arrows in order of creation, for the
 * static queries and for deciding which arrow gives way.
 */
#include "zora/ProductArrow.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/Rect.h"
#include "core/UIni.h"
#include "render/Graphics.h"
#include "shell/ConfigCheck.h"
#include "shell/ItemIcons.h"
#include "shell/ScreenBox.h"
#include "shell/TypeNames.h"
#include "ui/Picture.h"
#include "world/ObjectHost.h"
#include "world/ProgressHost.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"
#include "zora/Animal.h"
#include "zora/GoalStripPlace.h"
#include "workers/ItemsTablet.h"
#include "workers/Tray.h"

#include <algorithm>
#include <cmath>

namespace
{
const char16_t* const ANGLE_KEYS[4] = {u"0", u"90", u"180", u"270"};
// Where the search for the nearest crossing starts: farther than any screen.
const Vector2 FAR_AWAY(-100500.0f, -100500.0f);

// Without this, a missing key would get whatever the parser makes of an empty text.
cAlignedPanel::eAlign alignOr(cAlignedPanel::eAlign parsed, const WString& text)
{
    return text.empty() ? cAlignedPanel::NORMALIZED : parsed;
}
} // namespace

std::vector<cProductArrow*> cProductArrow::ms_live;

cProductArrow::cProductArrow(iGMTerrainObject* owner, int32_t product, bool overAnimal)
    : cAlignedPanel(owner), m_product(product), m_over_animal(overAnimal ? 1 : 0), m_owner(owner)
{
    m_icon = new UI::cPicture(this);
    m_arrow = new UI::cPicture(this);
    pinChild(m_icon, true);
    pinChild(m_arrow, true);
    if (iUIni* ini = Shell::findConfig(CONFIG_FILE))
        loadUIni(ini, u"COMMON");
    hide();
    // Appending keeps the list in order of creation, which stepOffEarlierArrows relies on.
    ms_live.push_back(this);
}

cProductArrow::~cProductArrow()
{
    // Removing the entry keeps the others in order, and leaves no dangling pointer for the loops
    // over the list.
    ms_live.erase(std::remove(ms_live.begin(), ms_live.end(), this), ms_live.end());
}

// The plate and the pointer are tested separately, so the gap between them does not count as a
// hit; borders do. Where arrows overlap, the one created first answers.
iGMTerrainObject* cProductArrow::ownerAt(const Vector2& screen)
{
    for (cProductArrow* arrow : ms_live) {
        if (!arrow->isVisible() || arrow->m_owner == nullptr)
            continue;
        for (UI::cPicture* part : {arrow->getPicture(), arrow->m_arrow}) {
            const std::array<float, 4> box = Shell::screenBox(part);
            if (screen.x >= box[0] && screen.x <= box[2] && screen.y >= box[1] && screen.y <= box[3])
                return arrow->m_owner;
        }
    }
    return nullptr;
}

void cProductArrow::addShownParts(std::vector<std::array<float, 4>>& boxes)
{
    if (!isVisible())
        return;
    for (UI::cPicture* part : {getPicture(), m_arrow}) {
        const std::array<float, 4> box = Shell::screenBox(part);
        // A part without width takes up no room and is left out.
        if (box[2] > box[0])
            boxes.push_back(box);
    }
}

std::vector<std::array<float, 4>> cProductArrow::shownBoxes()
{
    std::vector<std::array<float, 4>> boxes;
    for (cProductArrow* arrow : ms_live)
        arrow->addShownParts(boxes);
    return boxes;
}

void cProductArrow::loadPlacement(iUIni* ini, const WString& section, sPlacement& record)
{
    iGMTerrainObject::loadPoly(ini, section, u"poly", record.poly);
    Utils::fromWString(record.point, ini->get(section, u"point"));
    Utils::fromWString(record.angle, ini->get(section, u"angle"));
    const WString hor = ini->get(section, u"align_hor");
    const WString ver = ini->get(section, u"align_ver");
    record.alignHor = alignOr(parseHorizontal(hor), hor);
    record.alignVer = alignOr(parseVertical(ver), ver);
}

void cProductArrow::loadDirected(iUIni* ini, const WString& section, sDirected& record)
{
    record.polylines.clear();
    // Keys must be numbered from 1 without a gap: with "poly_1" and "poly_3" only the first is
    // read.
    for (int n = 1;; ++n) {
        const WString key = u"poly_" + Utils::toWString(n);
        if (ini->get(section, key).empty())
            break;
        record.polylines.emplace_back();
        iGMTerrainObject::loadPoly(ini, section, key, record.polylines.back());
    }
    Utils::fromWString(record.angle, ini->get(section, u"angle"));
    const WString hor = ini->get(section, u"align_hor");
    const WString ver = ini->get(section, u"align_ver");
    record.alignHor = alignOr(parseHorizontal(hor), hor);
    record.alignVer = alignOr(parseVertical(ver), ver);
}

void cProductArrow::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cAlignedPanel::loadUIni(ini, section);
    m_icon->loadUIni(ini, u"ICON");
    m_arrow->loadUIni(ini, u"ARROW");

    loadIcon(ini);

    // Index i matches the result of angleIndex: 3 reads the keys "270" and "a_270".
    for (int i = 0; i < 4; ++i) {
        Utils::fromWString(m_panel_offsets[i], ini->get(u"OFFSET", ANGLE_KEYS[i]));
        Utils::fromWString(m_arrow_offsets[i], ini->get(u"OFFSET", WString(u"a_") + ANGLE_KEYS[i]));
    }
    loadPlacement(ini, u"TRANSLATE_TASK", m_task_placement);
    m_placements.clear();
    // The section numbers must also run without a gap. Their order matters, since findPlace takes
    // the first record that is crossed.
    for (int n = 1; ini->hasSection(u"TRANSLATE_POLY_" + Utils::toWString(n)); ++n) {
        m_placements.emplace_back();
        loadPlacement(ini, u"TRANSLATE_POLY_" + Utils::toWString(n), m_placements.back());
    }
    const WString own = ini->get(u"COMMON", m_over_animal != 0 ? u"picture_animal" : u"picture_product");
    if (!own.empty())
        setTextureName(own, 0);
    m_directed.clear();
    for (int n = 1; ini->hasSection(u"DIRECTED_POLY_" + Utils::toWString(n)); ++n) {
        m_directed.emplace_back();
        loadDirected(ini, u"DIRECTED_POLY_" + Utils::toWString(n), m_directed.back());
    }
    loadDirected(ini, u"TASK", m_task);
    // Anchors are computed from the alignments just read, so this has to follow the last record.
    realign();
}

void cProductArrow::loadIcon(iUIni* ini)
{
    WString key = cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(m_product)).lower();
    if (m_over_animal != 0)
        key = u"animal_" + key;
    WString texture = ini->get(u"ICON", key);
    Vector2 scale = m_icon->getScale();
    if (texture.empty()) {
        // No drawing of its own: the item's icon as the goal strip shows it,
        // brought down to the plate's size.
        texture = ItemIcons::picture(Shell::findConfig(ItemIcons::FILE), m_product);
        Utils::fromWString(scale, ini->get(u"ICON", u"item_scale"));
    }
    if (!texture.empty())
        m_icon->setTextureName(texture, 0);
    // Read after "item_scale", so that a scale given for this very key has the last word,
    // whichever picture was chosen.
    Utils::fromWString(scale, ini->get(u"ICON", key + u"_scale"));
    m_icon->setScale(scale);
}

// The anchors are renewed together with the panel's own alignment; findPlace would otherwise test
// the shapes at outdated places.
void cProductArrow::realign()
{
    cAlignedPanel::realign();
    for (sDirected& record : m_directed)
        record.anchor = getAlignOffset(record.alignHor, record.alignVer);
    m_task.anchor = getAlignOffset(m_task.alignHor, m_task.alignVer);
    m_task_placement.anchor = getAlignOffset(m_task_placement.alignHor, m_task_placement.alignVer);
    for (sPlacement& record : m_placements)
        record.anchor = getAlignOffset(record.alignHor, record.alignVer);
}

// An animal offers when it is ready; a tray only while the goal still needs the product and the
// tray holds some. A null owner fails either cast and gives false, so process may call this before
// its own null test.
bool cProductArrow::isOffering() const
{
    if (m_over_animal != 0) {
        auto* animal = dynamic_cast<iGMAnimal*>(m_owner);
        return animal != nullptr && animal->isReady();
    }
    auto* tray = dynamic_cast<iGMTray*>(m_owner);
    return tray != nullptr && iGMProgressGoal::current().getGoalNeeded(static_cast<eItemType>(m_product)) > 0 && tray->getCount() > 0;
}

// Rounds to the nearest quarter turn and folds it into 0 to 3. For example, 450 gives 5 and then
// 1; -90 gives -1, whose remainder -1 becomes 3, the same as 270. The added 4 is needed because
// the remainder of a negative number is negative.
int32_t cProductArrow::angleIndex(int32_t angle)
{
    const int32_t quarter = static_cast<int32_t>(std::lround(static_cast<double>(angle) / 90.0));
    return ((quarter % 4) + 4) % 4;
}

// Sets the position from the point alone, not from the current position, so it can be called again
// with a shifted point. Offsets go by quarter turn, while the pointer is turned by the exact
// angle.
void cProductArrow::place(const Vector2& point, int32_t angle)
{
    const int32_t i = angleIndex(angle);
    setPosition(m_panel_offsets[i] + point);
    m_arrow->setPosition(m_arrow_offsets[i]);
    m_arrow->setAngle(static_cast<float>(angle));
}

// Takes c as the screen's centre and o as the owner's position. Shapes are stored relative to
// their anchor, so the line is moved by -k for the test and a crossing by +k afterwards: with an
// anchor of (100, 0), a line start at (400, 300) is tested as (300, 300), and a crossing at (250,
// 300) becomes (350, 300). Returns false when nothing is crossed, which hides the arrow.
bool cProductArrow::findPlace(const Vector2& c, const Vector2& o, Vector2& point, int32_t& angle)
{
    const Vector2 p = iGMGoalStripPlace::current().getTaskPanelPosition();

    // Fixed places first: the goal strip's, then the screen's. The strip's
    // polygon is relative to the strip, so both ends of the way out are.
    {
        const Vector2& k = m_task_placement.anchor;
        // The crossing only selects this record; the arrow goes to its fixed point. Without a
        // polygon the record is skipped.
        if (m_task_placement.poly.getPointCount() > 0 &&
            Math::lineIntersectsPolygon(c - p - k, o - p - k, m_task_placement.poly)) {
            point = m_task_placement.point + p + k;
            angle = m_task_placement.angle;
            return true;
        }
    }
    for (const sPlacement& record : m_placements) {
        const Vector2& k = record.anchor;
        Vector2 crossing;
        if (Math::lineIntersectsPolyline(c - k, o - k, record.poly, crossing)) {
            point = record.point + k;
            angle = record.angle;
            return true;
        }
    }

    // Then the nearest crossing of the directed polylines.
    Vector2 best = FAR_AWAY;
    int32_t bestAngle = 0;
    bool found = false;
    for (const sDirected& record : m_directed) {
        const Vector2& k = record.anchor;
        for (const Poly& polyline : record.polylines) {
            Vector2 crossing;
            if (!Math::lineIntersectsPolyline(c - k, o - k, polyline, crossing))
                continue;
            const Vector2 candidate = crossing + k;
            if ((candidate - c).length() < (best - c).length()) {
                best = candidate;
                bestAngle = record.angle;
                found = true;
            }
            // Only the first crossed polyline of a record competes, even if a later one would be
            // nearer, so their order in the section matters.
            break;
        }
    }
    {
        const Vector2& k = m_task.anchor;
        for (const Poly& polyline : m_task.polylines) {
            Vector2 crossing;
            if (!Math::lineIntersectsPolyline(c - p - k, o - p - k, polyline, crossing))
                continue;
            const Vector2 candidate = p + crossing + k;
            // The strip's polylines come last and win only when strictly nearer to the centre than
            // the best so far; on a tie the directed record stays.
            if ((candidate - c).length() < (best - c).length()) {
                point = candidate;
                angle = m_task.angle;
                return true;
            }
            break;
        }
    }
    if (found) {
        point = best;
        angle = bestAngle;
    }
    return found;
}

bool cProductArrow::isOwnerSeen(cGMTerrain& terrain) const
{
    // Its click area, or its foot without one.
    Poly area;
    const Vector2 foot = m_owner->getTerrainOrigin();
    const Rect box = m_owner->getClickPoly(area) ? area.getBoundingRect() : Rect(foot, foot);
    // A share of exactly SEEN_SHARE already counts as seen.
    return terrain.shareInView(box) >= SEEN_SHARE;
}

// Joins plate and pointer into one box, since either may stick out furthest and both have to be
// moved together.
std::array<float, 4> cProductArrow::drawnBox()
{
    const std::array<float, 4> plate = Shell::screenBox(getPicture());
    const std::array<float, 4> pointer = Shell::screenBox(m_arrow);
    return {std::min(plate[0], pointer[0]), std::min(plate[1], pointer[1]), std::max(plate[2], pointer[2]),
            std::max(plate[3], pointer[3])};
}

void cProductArrow::keepClearOf(const Rect& scroll, const Vector2& point, int32_t angle)
{
    const std::array<float, 4> box = drawnBox();
    if (box[2] <= box[0])
        return;
    // Gives the signed move that brings a span inside: 5 to 60 within 20 to 780 gives 15, and 740
    // to 790 gives -10. The low side is tested first, so a span that overruns both ends is lined
    // up with the left or top.
    auto inward = [](float low, float high, float from, float to) {
        if (low < from)
            return from - low;
        if (high > to)
            return to - high;
        return 0.0f;
    };
    const Vector2 shift(inward(box[0], box[2], scroll.leftTop.x + SCROLL_BAND_GAP, scroll.rightBottom.x - SCROLL_BAND_GAP),
                        inward(box[1], box[3], scroll.leftTop.y + SCROLL_BAND_GAP, scroll.rightBottom.y - SCROLL_BAND_GAP));
    if (shift.x != 0.0f || shift.y != 0.0f)
        place(point + shift, angle);
}

void cProductArrow::stepOffEarlierArrows()
{
    // The boards of what the workers carry stay readable under no arrow.
    std::vector<std::array<float, 4>> keepOff = cGMItemsTablet::shownBoxes();
    for (cProductArrow* other : ms_live) {
        // Stopping at its own entry means that of two arrows only the later one gives way;
        // otherwise both could move at once.
        if (other == this)
            break;
        other->addShownParts(keepOff);
    }
    if (keepOff.empty())
        return;
    const std::array<float, 4> box = drawnBox();
    if (box[2] <= box[0])
        return;
    const Vector2 shift = Shell::clearShift(box, {}, keepOff);
    // The pointer is a child of the panel, so one move carries both.
    if (shift.x != 0.0f || shift.y != 0.0f)
        setPosition(getPosition() + shift);
}

void cProductArrow::process()
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    // The arrow works only at a terrain scale of exactly 1; at any other it is hidden.
    const bool works = terrain != nullptr && terrain->getScale() == Vector2(1.0f, 1.0f) && isOffering();
    iGraphics* graphics = iGraphics::getInstance();
    if (!works || graphics == nullptr || m_owner == nullptr) {
        hide();
        cAlignedPanel::process();
        return;
    }
    const float width = static_cast<float>(graphics->getWidth());
    const float height = static_cast<float>(graphics->getHeight());
    const Vector2 c(width / 2.0f, height / 2.0f);
    const Vector2 o = m_owner->getAbsolutePosition();
    Vector2 point;
    int32_t angle = 0;
    // The search runs only for an owner out of view, and its point and angle are used only when it
    // succeeds.
    if (isOwnerSeen(*terrain) || !findPlace(c, o, point, angle)) {
        hide();
    } else {
        // Showing realigns the panel; the place comes after.
        show();
        place(point, angle);
        // Both corrections measure the box as drawn, so they need the arrow shown and placed
        // first.
        keepClearOf(terrain->getScrollRect(), point, angle);
        stepOffEarlierArrows();
    }
    cAlignedPanel::process();
}
