#pragma once

#include "core/Rect.h"
#include "core/Singleton.h"
#include "ui/Panel.h"
#include "world/TerrainHost.h"

#include <cstdint>
#include <memory>
#include <vector>

class iUIni;
class iGMPathFinder;
class iGMTerrainObject;
class cGMNet;
class cGMSoilNet;

namespace UI
{
class cPicture;
}

// The level's playfield: a scrolling, zooming panel to which every terrain
// object and effect is pinned. Terrain space is the panel's local space: the
// panel's position is the view offset (zero or negative), its scale the zoom.
// It draws the ground from a grid of tiles, scrolls by keys, by the cursor at
// the screen edges, by dragging and by automatic scrolls, zooms in fixed
// steps, and owns the level's path finder, placement net and soil net.
class cGMTerrain : public UI::cPanel, public cSingleton<cGMTerrain>
{
public:
    enum eDebugSwitch
    {
        DEBUG_ANIMAL_POINTS = 0,
        DEBUG_CONTROL_POINTS = 1,
        DEBUG_COLLISION_AREAS = 2,
        DEBUG_OBJECTS = 3,
        DEBUG_SWITCH_COUNT = 4,
    };
    enum eDragState
    {
        DRAG_NONE = 0,
        DRAG_PRESSED = 1,
        DRAG_DRAGGING = 2,
    };

    static constexpr float TILE_DEPTH = 100.0f;
    // Random destinations keep this far from the terrain's edges.
    static constexpr float RANDOM_POINT_MARGIN = 200.0f;
    // Screen pixels between what is in clear view and the viewport's edges
    // or the interface (room for the arrow that points at it).
    static constexpr float CLEAR_VIEW_MARGIN = 32.0f;

    // Reads the terrain file at iniPath (already loaded in the resource
    // manager), builds the tiles, the path finder and the nets, and frees the
    // walkable area. A second terrain raises "Object already exists.".
    cGMTerrain(cComponent* parent, const WString& iniPath);
    cGMTerrain(const cGMTerrain&) = delete;
    cGMTerrain& operator=(const cGMTerrain&) = delete;
    ~cGMTerrain() override;

    // Section "COMMON" (the panel's keys, speeds, margins, sizes), the tiles
    // of "TILES" and the zoom steps of "ZOOM".
    virtual void load(iUIni* ini);
    // The walkable area of "PASS" and the placeable area of "NET".
    virtual void loadBounds(iUIni* ini);

    void process() override;
    // The zoom: never below the scale at which the terrain fills the
    // viewport; the terrain point at the viewport's centre stays there.
    void setScale(float scale) override;
    void setScale(const Vector2& scale) override;

    // The level's hooks (see iGMTerrainHost); null: no level.
    void setHost(iGMTerrainHost* host);

    Vector2 screenToTerrain(const Vector2& screen);
    Vector2 terrainToScreen(const Vector2& point);
    // The terrain point at the centre of the screen.
    Vector2 getScreenCenter();

    // Scrolling of one frame of play, on menu time: keys, screen edges,
    // dragging, automatic scrolls; then the view is clamped and applied.
    void updateScroll();
    // Pulls the view back inside the terrain's bounds (after a zoom step).
    void clampView();
    // Scrolls until the terrain point lies at the viewport's centre (or as
    // near as the bounds allow).
    void scrollTo(const Vector2& point);
    // The terrain rectangle stands on the screen where the player sees it
    // well: inside the viewport and clear of the interface in front of the
    // field, with CLEAR_VIEW_MARGIN to spare on every side.
    bool isInClearView(const Rect& terrainBox);
    // The share (0 to 1) of the terrain rectangle that the player sees: on
    // the field's part of the screen and under no piece of the interface.
    float shareInView(const Rect& terrainBox);
    // Scrolls to the object (as scrollTo) unless its click area (its foot
    // without one) is in clear view already: a view that moves by itself
    // to show what the player sees moves the field from under his cursor.
    // Nor does it move under a hand at work: while the cursor stands over
    // the field (aimed at something, or on its way) or on a hint (reading
    // it, reaching for its buttons), within HAND_AT_WORK seconds of a press
    // anywhere (the field, a hint's button, the interface), while the
    // cursor moves or until it has rested HAND_AT_REST seconds, or while
    // the player drags the view, the scroll waits; the hint's arrow shows
    // meanwhile where the object is. It comes when the hand rests on the
    // interface elsewhere or out of the window, unless the object has come
    // into clear view meanwhile or the scroll was dropped (a hint answered
    // drops its own). A hand that reads a hint, answers it and goes back
    // to the field finds what it aimed at next where it was.
    void bringIntoView(iGMTerrainObject& object);
    static constexpr float HAND_AT_WORK = 3.0f;
    static constexpr float HAND_AT_REST = 1.0f;
    // A scroll that bringIntoView held back is not wanted any more (what
    // asked for it has gone): it does not come, and where it has begun to
    // glide the view stops where the player sees it now.
    void dropPendingScroll();
    bool hasPendingScroll() const { return m_pending_scroll; }
    // The next zoom step, when there is one.
    void nextZoom();
    // Applies the current zoom step.
    void applyZoom();
    uint32_t getZoomIndex() const { return m_zoom_index; }
    // A restored zoom step (a saved level); applied at once when valid.
    void setZoomIndex(uint32_t index);
    const std::vector<float>& getZoomSteps() const { return m_zoom_steps; }

    // The screen point lies in the viewport and the input rectangles.
    bool isInViewport(const Vector2& screen) const;
    // The cursor lies in the viewport rectangle and the terrain is enabled.
    bool isCursorInViewport();

    // A reachable point about `distance` away from centre in a random
    // direction, kept off the terrain's edges.
    Vector2 getRandomReachablePoint(const Vector2& centre, float distance);
    // A random reachable point where both nets have a free cell, trying
    // farther away after each refusal; the last try when none is accepted.
    Vector2 findFreePointNear(const Vector2& centre, float distance);

    iGMPathFinder* getPathFinder() const { return m_pathfinder.get(); }
    cGMNet* getNet() const { return m_net; }
    cGMSoilNet* getSoilNet() const { return m_soil_net; }
    const Vector2& getTerrainSize() const { return m_terrain_size; }
    const Vector2& getTileSize() const { return m_tile_size; }
    uint32_t getTileCountX() const { return m_tile_count_x; }
    uint32_t getTileCountY() const { return m_tile_count_y; }
    const std::vector<UI::cPicture*>& getTiles() const { return m_tiles; }

    bool getDebug(eDebugSwitch which) const { return which < DEBUG_SWITCH_COUNT && m_debug[which]; }
    void setDebug(eDebugSwitch which, bool on);
    void toggleDebug(eDebugSwitch which) { setDebug(which, !getDebug(which)); }

    // The wanted view offset (the panel's position is its whole-number part).
    const Vector2& getViewOffset() const { return m_offset; }
    const Vector2& getMinimumOffset() const { return m_minimum_offset; }
    const Vector2& getViewCentre() const { return m_view_centre; }
    eDragState getDragState() const { return static_cast<eDragState>(m_drag_state); }
    bool isAutoScrolling() const { return m_auto_scrolling; }
    const Rect& getScrollRect() const { return m_scroll_rect; }
    const Rect& getViewportRect() const { return m_viewport_rect; }
    const Rect& getInputRect() const { return m_input_rect; }
    iUIni* getIni() const { return m_ini; }

    // Screen rectangles and zoom steps for the current screen size, and the
    // current zoom step again (after the graphics device was reset).
    void onScreenChanged();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    static void onButtonPressed(cComponent* user);
    static void onButtonReleased(cComponent* user);
    static void onDeviceReset(void* user);

    iGMTerrainHost& host() const;
    void startDrag();
    void updateDrag();
    void computeScreenRects();
    void computeZoomSteps();
    void updateMinimumOffset();
    Vector2 clamped(const Vector2& offset) const;
    void applyView();
    void updateViewCentre();
    void deleteTiles();
    Vector2 viewportHalf() const;
    // The hand is at work on the field or on a hint (see bringIntoView).
    bool isHandAtWork();
    // A held scroll starts once the hand rests off the field and off the
    // hints.
    void updatePendingScroll(float dt);

    // The screen rectangle of the field that the player sees: the viewport
    // where it takes input.
    Rect seenField() const;

    Rect m_scroll_rect;
    Rect m_viewport_rect;
    Rect m_input_rect;
    Vector2 m_offset;
    Rect m_scroll_margins;
    Rect m_viewport_margins;
    Rect m_input_margins;
    Vector2 m_auto_direction;
    Vector2 m_speed_force;
    Vector2 m_speed_mouse;
    Vector2 m_speed_keyboard;
    Vector2 m_mouse_direction;
    Vector2 m_key_direction;
    Vector2 m_auto_target;
    bool m_auto_scrolling = false;
    std::vector<UI::cPicture*> m_tiles;
    uint32_t m_tile_count_x = 0;
    uint32_t m_tile_count_y = 0;
    Vector2 m_minimum_offset;
    Vector2 m_tile_size;
    Vector2 m_terrain_size;
    Vector2 m_view_centre;
    std::unique_ptr<iGMPathFinder> m_pathfinder;
    cGMNet* m_net = nullptr;
    cGMSoilNet* m_soil_net = nullptr;
    bool m_debug[DEBUG_SWITCH_COUNT] = {false, false, false, false};
    Vector2 m_drag_start_cursor;
    Vector2 m_drag_start_offset;
    float m_drag_start_radius = 0.0f;
    bool m_button_released = false;
    int32_t m_drag_state = DRAG_NONE;
    iUIni* m_ini = nullptr;
    std::vector<float> m_zoom_steps;
    uint32_t m_zoom_index = 0;
    // The smallest scale at which the terrain still fills the viewport.
    float m_fill_scale = 1.0f;
    iGMTerrainHost* m_host = nullptr;
    bool m_callback_registered = false;
    // A scroll held back from a hand at work: the object's foot and its
    // click area's box, in terrain space.
    bool m_pending_scroll = false;
    // The automatic scroll under way is such a held scroll's.
    bool m_pending_gliding = false;
    Vector2 m_pending_foot;
    Rect m_pending_box;
    // Menu seconds since the last press, and since the cursor last moved.
    float m_since_press = HAND_AT_WORK;
    float m_since_cursor_moved = HAND_AT_REST;
    Vector2 m_rest_cursor;
};
