/*
 * Shows a tiled ground larger than the screen and moves it under a viewport by scrolling, dragging
 * and zooming. All movement works on m_offset, the panel's exact position; it is clamped so that
 * the ground covers the viewport, and applyView puts it on whole pixels. updateScroll gathers
 * keys, screen edges, drag and automatic scrolls into that offset, while process only draws debug
 * areas and the children. The class also owns the pathfinder and the two nets, which are built
 * from the same configuration and used to find free points.
 */
#include "world/Terrain.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/LogManager.h"
#include "core/Math.h"
#include "core/Matrix3.h"
#include "core/Poly.h"
#include "core/StringUtils.h"
#include "core/UIni.h"
#include "render/Graphics.h"
#include "resources/ResourceManager.h"
#include "ui/Picture.h"
#include "shell/ProgramHost.h"
#include "shell/ScreenBox.h"
#include "shell/ScreenCover.h"
#include "world/AstarPathfinder.h"
#include "world/LessonHost.h"
#include "world/Net.h"
#include "world/ObjectHost.h"
#include "world/SoilNet.h"
#include "world/TerrainObject.h"

#include <algorithm>
#include <cmath>

namespace
{
// DirectInput key codes of the arrow keys.
constexpr int KEY_UP = 200;
constexpr int KEY_LEFT = 203;
constexpr int KEY_RIGHT = 205;
constexpr int KEY_DOWN = 208;

// computeZoomSteps divides by the step count less one, so a single step would divide by zero.
constexpr uint32_t MIN_ZOOM_STEPS = 2;
// More zoom steps than anyone can click through only cost memory.
constexpr uint32_t MAX_ZOOM_STEPS = 64;
// No ground needs more tiles per axis; a broken count must not make millions.
constexpr uint32_t MAX_TILES_PER_AXIS = 256;
// With 100 tries and 10 more per miss, the last try of findFreePointNear looks 990 farther out
// than the first.
constexpr int FREE_POINT_TRIES = 100;
constexpr float FREE_POINT_DISTANCE_STEP = 10.0f;
// The graphics device's "after a reset" callbacks.
constexpr int DEVICE_RESET_STAGE = 2;

// A terrain without a level: nothing over it, dragging and scrolling free,
// and no zoom button to tell.
class cNoLevelTerrainHost final : public iGMTerrainHost
{
public:
    bool isDragAllowed() override { return true; }
    void updateCursor() override {}
    void showZoomOut(bool) override {}
    bool isCursorOnHint() override { return false; }
};

// One shared instance stands in whenever no host is set, so callers of host() need no null check.
iGMTerrainHost& defaultHost()
{
    static cNoLevelTerrainHost host;
    return host;
}

void logWarning(const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"game"))
            log->write(LOG_WARNING, text);
}

bool keyDown(int code)
{
    iInput* input = iInput::getInstance();
    return input != nullptr && input->isKeyDown(code);
}

Vector2 screenSize()
{
    iGraphics* graphics = iGraphics::getInstance();
    if (graphics == nullptr)
        return Vector2();
    return Vector2(static_cast<float>(graphics->getWidth()), static_cast<float>(graphics->getHeight()));
}

// A rectangle inside the screen from margins to its four edges.
Rect insetRect(const Rect& margins, const Vector2& screen)
{
    // Margins (10, 20) and (30, 40) on an 800 by 600 screen give the rectangle from (10, 20) to
    // (770, 560).
    return Rect(margins.leftTop.x, margins.leftTop.y, screen.x - margins.rightBottom.x, screen.y - margins.rightBottom.y);
}
} // namespace

// The order matters: load reads the terrain size that the pathfinder and both nets are built with,
// the soil net takes the placement net, and loadBounds needs the pathfinder and the placement net
// to exist.
cGMTerrain::cGMTerrain(cComponent* parent, const WString& iniPath) : UI::cPanel(parent)
{
    m_ini = iResourceManager::getInstance()->getUIni(iniPath);
    load(m_ini);
    applyView();

    m_pathfinder = createPathfinder(m_ini, u"COMMON", m_terrain_size);
    if (auto* grid = dynamic_cast<cGMAstarPathfinder*>(m_pathfinder.get()))
        grid->setView(this);
    m_net = new cGMNet(m_terrain_size, this, m_ini);
    m_soil_net = new cGMSoilNet(m_terrain_size, this, m_net, m_ini);

    const Vector2 screen = screenSize();
    if (static_cast<int>(m_terrain_size.x) < static_cast<int>(screen.x) ||
        static_cast<int>(m_terrain_size.y) < static_cast<int>(screen.y))
        logWarning(u"Terrain size incorrect for snapshot mode");

    loadBounds(m_ini);

    if (iGraphics* graphics = iGraphics::getInstance())
    {
        // The callback carries this object's raw pointer, so the destructor has to remove it; the
        // flag records that there is something to remove.
        graphics->addFrameCallback(DEVICE_RESET_STAGE, &cGMTerrain::onDeviceReset, this);
        m_callback_registered = true;
    }
    enable();
}

cGMTerrain::~cGMTerrain()
{
    hide();
    disable();
    deactivate();
    deleteTiles();
    // The soil net holds a pointer to the placement net, so it goes first.
    delete m_soil_net;
    m_soil_net = nullptr;
    delete m_net;
    m_net = nullptr;
    m_pathfinder.reset();
    if (m_callback_registered)
        if (iGraphics* graphics = iGraphics::getInstance())
            graphics->removeFrameCallback(DEVICE_RESET_STAGE, &cGMTerrain::onDeviceReset, this);
}

// Tiles are pinned children owned through m_tiles; each is unpinned before deletion so that the
// panel keeps no pointer to it.
void cGMTerrain::deleteTiles()
{
    for (UI::cPicture* tile : m_tiles)
    {
        unpinChild(tile, true);
        delete tile;
    }
    m_tiles.clear();
}

// ---------------------------------------------------------------- loading

void cGMTerrain::load(iUIni* ini)
{
    UI::cPanel::loadUIni(ini, u"COMMON");
    const auto read = [ini](auto& value, const char16_t* key) { Utils::fromWString(value, ini->get(u"COMMON", key)); };
    read(m_speed_force, u"speed_scroll_force");
    read(m_speed_keyboard, u"speed_scroll_keyboard");
    read(m_speed_mouse, u"speed_scroll_mouse");
    read(m_scroll_margins, u"rect_scroll");
    read(m_viewport_margins, u"rect_viewport");
    read(m_input_margins, u"rect_input");
    Vector2 startView;
    read(startView, u"pos_start_view");
    read(m_drag_start_radius, u"drag_start_radius");
    read(m_tile_size, u"tile_size");
    read(m_tile_count_x, u"tile_count_x");
    read(m_tile_count_y, u"tile_count_y");
    read(m_terrain_size, u"terrain_size");
    // The offset is the panel's position, so it has the opposite sign of the viewed point: a start
    // view of (300, 200) moves the ground to (-300, -200).
    m_offset = -startView;

    // Loading again replaces the tiles instead of stacking a second set over the first.
    deleteTiles();
    m_tile_count_x = std::min(m_tile_count_x, MAX_TILES_PER_AXIS);
    m_tile_count_y = std::min(m_tile_count_y, MAX_TILES_PER_AXIS);
    const WString pattern = ini->get(u"TILES", u"tile");
    for (uint32_t y = 0; y < m_tile_count_y; ++y)
        for (uint32_t x = 0; x < m_tile_count_x; ++x)
        {
            auto* tile = new UI::cPicture(this);
            tile->setTransformFlag(UI::cControl::TF_CENTERED, false);
            // Texture names count from 1: a pattern "g_#X#_#Y#" gives "g_3_1" for x = 2, y = 0.
            WString name = Utils::stringReplaceAll(pattern, u"#X#", Utils::toWString(x + 1));
            name = Utils::stringReplaceAll(name, u"#Y#", Utils::toWString(y + 1));
            tile->setTextureName(name, 0);
            tile->setDeep(TILE_DEPTH);
            tile->show();
            tile->setAutoFiltering(true);
            // Filtering at the edge of a tile must not pull in the opposite edge.
            tile->setTextureMapModeU(TMM_CLAMP);
            tile->setTextureMapModeV(TMM_CLAMP);
            tile->setPosition(Vector2(float(x) * m_tile_size.x, float(y) * m_tile_size.y));
            pinChild(tile, false);
            m_tiles.push_back(tile);
        }

    // The screen rectangles come first, because the zoom steps are derived from the viewport's
    // size and applyZoom then uses those steps.
    computeScreenRects();
    uint32_t steps = MIN_ZOOM_STEPS;
    Utils::fromWString(steps, ini->get(u"ZOOM", u"num_steps"));
    // A configured 1 becomes 2 steps and 1000 becomes 64; computeZoomSteps overwrites the 1.0
    // placeholders.
    m_zoom_steps.assign(std::clamp(steps, MIN_ZOOM_STEPS, MAX_ZOOM_STEPS), 1.0f);
    computeZoomSteps();
    applyZoom();
}

// Two separate polygons: one opens the pathfinder's walkable area, the other limits the placement
// net, so an object's place and a walker's path can have different borders.
void cGMTerrain::loadBounds(iUIni* ini)
{
    Poly walkable;
    walkable.load(ini->get(u"PASS", u"bounds"));
    m_pathfinder->removeObstacle(walkable);
    Poly placeable;
    placeable.load(ini->get(u"NET", u"bounds"));
    m_net->blockOutside(placeable);
}

// The host is borrowed, not deleted here; null brings back the default one.
void cGMTerrain::setHost(iGMTerrainHost* host)
{
    m_host = host;
}

iGMTerrainHost& cGMTerrain::host() const
{
    return m_host != nullptr ? *m_host : defaultHost();
}

void cGMTerrain::setDebug(eDebugSwitch which, bool on)
{
    if (which < DEBUG_SWITCH_COUNT)
        m_debug[which] = on;
}

// ---------------------------------------------------------------- screen and view

void cGMTerrain::computeScreenRects()
{
    const Vector2 screen = screenSize();
    m_scroll_rect = insetRect(m_scroll_margins, screen);
    m_viewport_rect = insetRect(m_viewport_margins, screen);
    m_input_rect = insetRect(m_input_margins, screen);
}

Vector2 cGMTerrain::viewportHalf() const
{
    return Vector2(m_viewport_rect.getWidth() / 2.0f, m_viewport_rect.getHeight() / 2.0f);
}

// Steps run evenly from scale 1 down or up to the scale at which the ground just fills the
// viewport. The larger ratio is taken so that both axes stay covered. A viewport of 800 by 600
// over a ground of 1600 by 1000 gives ratios 0.5 and 0.6, so three steps are 1.0, 0.8 and 0.6.
void cGMTerrain::computeZoomSteps()
{
    const float s = std::max(m_viewport_rect.getWidth() / m_terrain_size.x, m_viewport_rect.getHeight() / m_terrain_size.y);
    // A terrain without a size has no scale that fills the view.
    m_fill_scale = std::isfinite(s) && s > 0.0f ? s : 1.0f;
    const size_t n = m_zoom_steps.size();
    for (size_t i = 0; i < n; ++i)
        m_zoom_steps[i] = 1.0f + (m_fill_scale - 1.0f) * float(i) / float(n - 1);
}

// The zoom index is kept, but the scale behind it may change with the new screen size.
void cGMTerrain::onScreenChanged()
{
    computeScreenRects();
    computeZoomSteps();
    applyZoom();
}

void cGMTerrain::onDeviceReset(void* user)
{
    static_cast<cGMTerrain*>(user)->onScreenChanged();
}

// The most negative offset that still covers the viewport's far edges. For a viewport 800 wide and
// a ground 1600 wide it is -800 at scale 1 and -160 at scale 0.6. It depends on the scale, so
// refresh it before calling clamped.
void cGMTerrain::updateMinimumOffset()
{
    const Vector2& scale = getScale();
    m_minimum_offset = Vector2(m_viewport_rect.getWidth() - m_terrain_size.x * scale.x,
                               m_viewport_rect.getHeight() - m_terrain_size.y * scale.y);
}

// With a minimum of -800, an offset of 50 becomes 0 and -900 becomes -800. Zero is applied last,
// so a ground smaller than the viewport, whose minimum is positive, sticks to the left or top
// edge.
Vector2 cGMTerrain::clamped(const Vector2& offset) const
{
    return Vector2(std::min(std::max(offset.x, m_minimum_offset.x), 0.0f),
                   std::min(std::max(offset.y, m_minimum_offset.y), 0.0f));
}

// Only the panel is cut to whole pixels; m_offset keeps its fraction, so slow scrolling still adds
// up. Offsets -10.4, -10.8 and -11.2 show as -10, -10 and -11.
void cGMTerrain::applyView()
{
    const Vector2 position(std::trunc(m_offset.x), std::trunc(m_offset.y));
    if (position == getPosition())
        return;
    UI::cPanel::setPosition(position);
    updateViewCentre();
}

void cGMTerrain::updateViewCentre()
{
    // Remembered for setScale, which needs the centre as it was before the scale changed.
    m_view_centre = screenToTerrain(viewportHalf());
}

Vector2 cGMTerrain::screenToTerrain(const Vector2& screen)
{
    Matrix3 inverse;
    // The combined transform includes the parents' transforms as well as this panel's scale and
    // position, so its inverse undoes all of them.
    inverse.makeInverce(&getCombinedTransform());
    return inverse * screen;
}

Vector2 cGMTerrain::terrainToScreen(const Vector2& point)
{
    return getCombinedTransform() * point;
}

// The middle of the whole screen, which differs from the viewport's centre when the margins are
// uneven.
Vector2 cGMTerrain::getScreenCenter()
{
    return screenToTerrain(screenSize() / 2.0f);
}

void cGMTerrain::clampView()
{
    updateMinimumOffset();
    const Vector2 inside = clamped(m_offset);
    if (inside != m_offset)
    {
        m_offset = inside;
        applyView();
    }
}

// The ground scales evenly: x sets both axes and y is ignored.
void cGMTerrain::setScale(const Vector2& scale)
{
    setScale(scale.x);
}

// A scale below the fill scale is raised to it, since the ground would no longer cover the
// viewport. The new offset is not clamped here; updateScroll or clampView does that.
void cGMTerrain::setScale(float scale)
{
    scale = std::max(scale, m_fill_scale);
    if (getScale() == Vector2(scale, scale))
        return;
    // With the viewport's half size (400, 300) and the centre at (500, 400), a scale of 0.8 puts
    // the offset at (0, -20).
    UI::cPanel::setScale(Vector2(scale, scale));
    // Keep the terrain point at the viewport's centre where it is.
    m_offset = viewportHalf() - m_view_centre * scale;
    applyView();
    // applyView returns early if the whole-pixel position did not change, yet the new scale alone
    // moves the centre, so it is worked out again here.
    updateViewCentre();
}

// ---------------------------------------------------------------- zoom

void cGMTerrain::nextZoom()
{
    // Stops at the last step instead of wrapping round; setZoomIndex is the way back.
    if (m_zoom_index + 1 < m_zoom_steps.size())
    {
        ++m_zoom_index;
        applyZoom();
    }
}

void cGMTerrain::applyZoom()
{
    if (m_zoom_index >= m_zoom_steps.size())
        return;
    setScale(m_zoom_steps[m_zoom_index]);
    // The host hears true on the last step, where nextZoom can go no further.
    host().showZoomOut(m_zoom_index + 1 == m_zoom_steps.size());
}

void cGMTerrain::setZoomIndex(uint32_t index)
{
    if (index >= m_zoom_steps.size())
        return;
    m_zoom_index = index;
    applyZoom();
}

// ---------------------------------------------------------------- scrolling

bool cGMTerrain::isInViewport(const Vector2& screen) const
{
    return Math::pointInRect(screen, m_viewport_rect) && Math::pointInRect(screen, m_input_rect);
}

bool cGMTerrain::isCursorInViewport()
{
    return Math::pointInRect(getCursorPos(), m_viewport_rect) && isEnabled();
}

// Starts a scroll that updateScroll carries out over the following frames; until it arrives, keys
// and screen edges are ignored. A new call replaces the target of a running scroll.
void cGMTerrain::scrollTo(const Vector2& point)
{
    // A direct call is not the pending scroll's own glide, so dropPendingScroll must leave it
    // alone.
    m_pending_gliding = false;
    updateMinimumOffset();
    // The point lands at the viewport's centre at the current zoom.
    const Vector2& scale = getScale();
    // At scale 1 with a half size of (400, 300), the point (1000, 500) asks for the offset (-600,
    // -200). Near the ground's border the clamp wins and the point ends up off centre.
    m_auto_target = clamped(viewportHalf() - point * scale);
    m_auto_direction = m_auto_target - m_offset;
    m_auto_direction.safeNormalize();
    m_auto_scrolling = true;
    // Without a speed the scroll would never arrive and keep the keys and
    // screen edges off for good: jump there instead.
    if (m_speed_force.x == 0.0f && m_speed_force.y == 0.0f)
    {
        m_offset = m_auto_target;
        m_auto_scrolling = false;
        applyView();
    }
}

// True only if the whole box, widened by a margin on the screen, lies in the visible field and
// touches none of the interface's covered boxes. Partly visible counts as not clear.
bool cGMTerrain::isInClearView(const Rect& terrainBox)
{
    const Vector2 a = terrainToScreen(terrainBox.leftTop);
    const Vector2 b = terrainToScreen(terrainBox.rightBottom);
    const float m = CLEAR_VIEW_MARGIN;
    // The corners are sorted so that the box is valid even if the transform swaps them.
    const cScreenCover::Box box{std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::max(a.x, b.x) + m,
                                std::max(a.y, b.y) + m};
    const Rect field = seenField();
    if (box[0] < field.leftTop.x || box[1] < field.leftTop.y || box[2] > field.rightBottom.x ||
        box[3] > field.rightBottom.y)
        return false;
    const std::vector<cScreenCover::Box> covers = cScreenCover::coveredBoxes();
    return std::none_of(covers.begin(), covers.end(),
                        [&](const cScreenCover::Box& cover) { return Shell::overlaps(box, cover); });
}

// Estimates the visible part from 0 to 1 by sampling: 48 of the 64 points seen gives 0.75. The
// step is therefore 1/64, and something very thin can slip between the points.
float cGMTerrain::shareInView(const Rect& terrainBox)
{
    const Vector2 a = terrainToScreen(terrainBox.leftTop);
    const Vector2 b = terrainToScreen(terrainBox.rightBottom);
    const Vector2 low(std::min(a.x, b.x), std::min(a.y, b.y));
    const Vector2 size(std::max(a.x, b.x) - low.x, std::max(a.y, b.y) - low.y);
    const Rect field = seenField();
    const std::vector<cScreenCover::Box> covers = cScreenCover::coveredBoxes();
    // Counted on a grid of points over the rectangle: the pieces of the
    // interface may overlap one another and the screen's edges.
    constexpr int GRID = 8;
    int seen = 0;
    for (int i = 0; i < GRID; ++i) {
        for (int j = 0; j < GRID; ++j) {
            // The half puts each sample in the middle of its grid square: a width of 80 is sampled
            // at 5, 15 and so on up to 75, not on the border.
            const Vector2 p(low.x + size.x * (float(i) + 0.5f) / float(GRID),
                            low.y + size.y * (float(j) + 0.5f) / float(GRID));
            if (!Math::pointInRect(p, field))
                continue;
            const bool covered = std::any_of(covers.begin(), covers.end(), [&](const cScreenCover::Box& cover) {
                return p.x >= cover[0] && p.x < cover[2] && p.y >= cover[1] && p.y < cover[3];
            });
            if (!covered)
                ++seen;
        }
    }
    return float(seen) / float(GRID * GRID);
}

// The part shared by the viewport and the input rectangle. If they do not meet, the result is an
// inverted rectangle.
Rect cGMTerrain::seenField() const
{
    return Rect(std::max(m_viewport_rect.leftTop.x, m_input_rect.leftTop.x),
                std::max(m_viewport_rect.leftTop.y, m_input_rect.leftTop.y),
                std::min(m_viewport_rect.rightBottom.x, m_input_rect.rightBottom.x),
                std::min(m_viewport_rect.rightBottom.y, m_input_rect.rightBottom.y));
}

// Asks for a scroll that waits until the player's hand is off the field. Only one request is held:
// a later call replaces it, and a call for an object already in clear view cancels it. The foot
// and box are copied, so the object may be gone by the time the scroll starts.
void cGMTerrain::bringIntoView(iGMTerrainObject& object)
{
    const Vector2 foot = object.getTerrainOrigin();
    Poly area;
    // Without a click polygon the object is treated as the single point at its foot.
    const Rect box = object.getClickPoly(area) ? area.getBoundingRect() : Rect(foot, foot);
    m_pending_scroll = false;
    if (isInClearView(box))
        return;
    m_pending_scroll = true;
    m_pending_foot = foot;
    m_pending_box = box;
    // A zero step lets the scroll begin at once if the hand is already at rest, without advancing
    // the timers.
    updatePendingScroll(0.0f);
}

// Any of these holds back a pending scroll: a drag, a recent press, a recently moved cursor, a
// cursor on a hint, or a cursor resting on the open field. A resting cursor lets it go only off
// the field or over the interface.
bool cGMTerrain::isHandAtWork()
{
    if (m_drag_state != DRAG_NONE || m_since_press < HAND_AT_WORK || m_since_cursor_moved < HAND_AT_REST)
        return true;
    // A hand on a hint works on the hint: the view moving then would move
    // the field from under the click that answers it.
    if (host().isCursorOnHint())
        return true;
    const Vector2 cursor = getCursorPos();
    return isCursorInViewport() && isInViewport(cursor) && !iGMObjectHost::current().isCursorOverHud();
}

void cGMTerrain::updatePendingScroll(float dt)
{
    // Both timers stop at their limits; the tests in isHandAtWork use "less than", so reaching the
    // limit already counts as rest.
    m_since_press = std::min(m_since_press + dt, HAND_AT_WORK);
    const Vector2 cursor = getCursorPos();
    if (cursor != m_rest_cursor) {
        m_rest_cursor = cursor;
        m_since_cursor_moved = 0.0f;
    } else {
        m_since_cursor_moved = std::min(m_since_cursor_moved + dt, HAND_AT_REST);
    }
    if (!m_pending_scroll || isHandAtWork())
        return;
    m_pending_scroll = false;
    // The view may have moved while the request waited, so the box is tested again and the scroll
    // skipped if it is clear by now.
    if (!isInClearView(m_pending_box)) {
        scrollTo(m_pending_foot);
        // Set after scrollTo, which clears it. If scrollTo jumped for lack of speed, nothing is
        // gliding and this stays false.
        m_pending_gliding = m_auto_scrolling;
    }
}

// Forgets the request and stops the glide it started, but leaves a scroll begun by a direct
// scrollTo running.
void cGMTerrain::dropPendingScroll()
{
    m_pending_scroll = false;
    if (m_pending_gliding && m_auto_scrolling)
        m_auto_scrolling = false;
    m_pending_gliding = false;
}

void cGMTerrain::onButtonPressed(cComponent* user)
{
    static_cast<cGMTerrain*>(user)->startDrag();
}

void cGMTerrain::onButtonReleased(cComponent* user)
{
    // Only a flag: updateDrag ends the drag on the next update, so the drag state changes back in
    // one place.
    static_cast<cGMTerrain*>(user)->m_button_released = true;
}

void cGMTerrain::onEnable()
{
    UI::cPanel::onEnable();
    bind(mousePressed(0), &cGMTerrain::onButtonPressed, this);
    bind(mouseReleased(0), &cGMTerrain::onButtonReleased, this);
}

void cGMTerrain::onDisable()
{
    // These mirror the bindings in onEnable; a binding left behind would keep calling into this
    // object while it is disabled.
    unbind(mousePressed(0), &cGMTerrain::onButtonPressed, this);
    unbind(mouseReleased(0), &cGMTerrain::onButtonReleased, this);
    UI::cPanel::onDisable();
}

void cGMTerrain::startDrag()
{
    const Vector2 cursor = getCursorPos();
    // A press anywhere: the hand is at work (see bringIntoView).
    m_since_press = 0.0f;
    // A press on the interface or outside the viewport starts no drag, though it has already reset
    // the press timer above.
    if (iGMObjectHost::current().isCursorOverHud() || !isCursorInViewport() || !isInViewport(cursor))
        return;
    if (!host().isDragAllowed())
        return;
    m_drag_start_cursor = cursor;
    m_drag_start_offset = m_offset;
    m_drag_state = DRAG_PRESSED;
}

// A press becomes a drag only after the cursor has left the start radius, so a click with a slight
// shake does not move the ground. With a radius of 5, a shift of (3, 4) is exactly 5 and not
// enough; (4, 4) is.
void cGMTerrain::updateDrag()
{
    // The release is handled first, so a button let go since the last update cannot start or
    // continue a drag.
    if (m_button_released)
    {
        m_button_released = false;
        m_drag_state = DRAG_NONE;
        host().updateCursor();
    }
    const Vector2 cursor = getCursorPos();
    if (m_drag_state == DRAG_PRESSED && isCursorInViewport() && isInViewport(cursor) &&
        (cursor - m_drag_start_cursor).length() > m_drag_start_radius)
    {
        m_drag_state = DRAG_DRAGGING;
        host().updateCursor();
    }
    if (m_drag_state == DRAG_DRAGGING)
    {
        // The shift is measured from the press, not added up per frame, so the ground stays under
        // the cursor after coming back from a border. A locked view gives a zero shift and holds
        // the offset from the press.
        const Vector2 moved = iGMLessonHost::current().isViewLocked() ? Vector2() : cursor - m_drag_start_cursor;
        m_offset = clamped(m_drag_start_offset + moved);
    }
}

// One frame of movement: read the directions, update the drag, perhaps start a pending scroll,
// then move, clamp and apply. Running on menu time keeps the view movable independently of the
// game clock.
void cGMTerrain::updateScroll()
{
    const float dt = getTickTimeMenu();
    // The drag and scrollTo below clamp against this value, so it must match the current scale
    // first.
    updateMinimumOffset();
    if (!m_auto_scrolling)
    {
        const bool live = isActive() && isEnabled() && iGMProgramHost::current().isAppActive();
        m_key_direction = Vector2();
        m_mouse_direction = Vector2();
        if (live)
        {
            // Left is positive because the ground moves right to show what lies to the left. With
            // both keys down, left wins over right and up over down.
            m_key_direction.x = keyDown(KEY_LEFT) ? 1.0f : (keyDown(KEY_RIGHT) ? -1.0f : 0.0f);
            m_key_direction.y = keyDown(KEY_UP) ? 1.0f : (keyDown(KEY_DOWN) ? -1.0f : 0.0f);
            const Vector2 cursor = getCursorPos();
            // During a drag the cursor may reach the screen's edge, and edge scrolling would then
            // pull against the hand.
            if (!Math::pointInRect(cursor, m_scroll_rect) && m_drag_state != DRAG_DRAGGING)
            {
                if (cursor.x < m_scroll_rect.leftTop.x)
                    m_mouse_direction.x = 1.0f;
                else if (cursor.x >= m_scroll_rect.rightBottom.x)
                    m_mouse_direction.x = -1.0f;
                if (cursor.y < m_scroll_rect.leftTop.y)
                    m_mouse_direction.y = 1.0f;
                else if (cursor.y >= m_scroll_rect.rightBottom.y)
                    m_mouse_direction.y = -1.0f;
            }
        }
        // The lock stops the keys and edges but not an automatic scroll, which a lesson can thus
        // still use.
        if (iGMLessonHost::current().isViewLocked())
            m_key_direction = m_mouse_direction = Vector2();
        // Diagonals are brought to length 1: (1, 1) becomes about (0.71, 0.71), so moving in a
        // corner is no faster.
        m_key_direction.safeNormalize();
        m_mouse_direction.safeNormalize();
    }

    updateDrag();
    // Before the movement below, so a scroll started here takes its first step in the same frame.
    updatePendingScroll(dt);

    if (m_auto_scrolling)
    {
        // A last step that would reach or pass the target lands on it. At speed 600 and 0.016
        // seconds a step is 9.6, so a distance of 12 takes one full step and then snaps over the
        // remaining 2.4. A target equal to the offset ends at once.
        const Vector2 step = m_speed_force * m_auto_direction * dt;
        if ((m_auto_target - m_offset).length() <= step.length())
        {
            m_offset = m_auto_target;
            m_auto_scrolling = false;
        }
        else
            m_offset += step;
    }
    else
    {
        // The two speeds are not added: any held arrow key overrides the screen edges.
        const bool keys = m_key_direction.x != 0.0f || m_key_direction.y != 0.0f;
        const Vector2 velocity = keys ? m_key_direction * m_speed_keyboard : m_mouse_direction * m_speed_mouse;
        m_offset += velocity * dt;
    }
    // Keys and edges add to the offset without looking at the borders; this is what stops them
    // there.
    m_offset = clamped(m_offset);
    applyView();
}

void cGMTerrain::process()
{
    if (m_debug[DEBUG_COLLISION_AREAS] && m_pathfinder)
        m_pathfinder->drawDebug();
    UI::cPanel::process();
}

// ---------------------------------------------------------------- random points

Vector2 cGMTerrain::getRandomReachablePoint(const Vector2& centre, float distance)
{
    // Two separate statements fix the order of the random draws; as constructor arguments their
    // order would be unspecified, and the same seed could give different points.
    const float dx = Math::random(-1.0f, 1.0f);
    const float dy = Math::random(-1.0f, 1.0f);
    Vector2 direction(dx, dy);
    direction.safeNormalize();
    Vector2 target = centre + direction * distance;
    // Targets past the margin are pulled back to it, so a large distance still gives a target on
    // the ground, though nearer than asked.
    const auto keepOffEdge = [](float v, float size) {
        if (v < RANDOM_POINT_MARGIN)
            return RANDOM_POINT_MARGIN;
        if (v > size - RANDOM_POINT_MARGIN)
            return size - RANDOM_POINT_MARGIN;
        return v;
    };
    target.x = keepOffEdge(target.x, m_terrain_size.x);
    target.y = keepOffEdge(target.y, m_terrain_size.y);
    Vector2 start, result;
    // The centre itself may be blocked, so the search starts from a free point near it; the
    // approach point is then sought from there towards the target.
    m_pathfinder->findNearestFree(start, centre, Vector2(-1.0f, -1.0f));
    m_pathfinder->getApproachPoint(result, start, target);
    return result;
}

// Tries random reachable points, widening the distance after each miss. If none is free, the last
// one tried is returned, so the result is not guaranteed to be free.
Vector2 cGMTerrain::findFreePointNear(const Vector2& centre, float distance)
{
    Vector2 point = centre;
    for (int i = 0; i < FREE_POINT_TRIES; ++i)
    {
        point = getRandomReachablePoint(centre, distance);
        const cGMCell* soil = m_soil_net->getCell(point);
        const cGMCell* cell = m_net->getCell(point);
        // Both nets must have a free cell there; a point off either grid counts as a miss.
        if (soil != nullptr && soil->isFree() && cell != nullptr && cell->isFree())
            return point;
        distance += FREE_POINT_DISTANCE_STEP;
    }
    return point;
}
