#pragma once

#include "core/Poly.h"
#include "core/Rect.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/SerializationManager.h"
#include "ui/Panel.h"
#include "world/TerrainHold.h"

#include <cstdint>
#include <vector>

class cGIPicture;
class cGMSellIcon;
class cObjectPic;
class iUIni;

// Everything that stands or moves on the level's terrain: the farmer, the
// helpers, animals, buildings, beds and plants, bags, factories with their
// feeders and trays, item piles, palms, shells, stars. A panel drawn on the
// terrain panel and sorted into depth by its place, hit-tested through a
// click area, blocked on the path finder through a collision area, holding
// cells of the placement nets (its cGMTerrainHold), with a price list, a
// hover state, an interactive picture, a sell badge, decoration pictures,
// points where animals stand around it and a list of linked objects (the
// plant on a bed, the feeders of a factory). Its save key and class id (the
// object type, OBJECT_TYPE_NONE until the factory types it) sit in its iSerializable part.
//
// Spaces: positions are in terrain space (the terrain panel's local space).
// The anchor is the main picture's screen position mapped back into terrain
// space; click area, collision area and control offset are relative to it.
//
// Depth: a greater depth is drawn in front. y + 1000 + x * 0.001 + height
// (+2000 in place of the height while carried); a linked object counts from
// 0, so only its height counts.
//
// Life: built hidden, disabled and inactive with class id OBJECT_TYPE_NONE; the concrete
// class pins it to the terrain panel, sets and pins its main picture and
// shows, enables and activates it; the factory types and loads it. The
// object manager owns it while it is on the field.
class iGMTerrainObject : public UI::cPanel, public iSerializable
{
public:
    struct sAnimalPoint
    {
        Vector2 point;
        Vector2 sight;
    };

    static constexpr float DEPTH_BASE = 1000.0f;
    static constexpr float DEPTH_X_FACTOR = 0.001f;
    static constexpr float DEPTH_FLYING = 2000.0f;
    // The depth of an object of no height standing on its own (not linked)
    // at the terrain position.
    static float standingDepth(const Vector2& position) { return position.y + DEPTH_BASE + position.x * DEPTH_X_FACTOR; }
    static constexpr const char16_t* WAYPOINTER_FILE = u"Config/Game/waypointer.ini";
    static constexpr const char16_t* PRICE_FILE = u"Config/Game/Shop/sh_products.ini";

    explicit iGMTerrainObject(cComponent* parent);
    iGMTerrainObject(const iGMTerrainObject&) = delete;
    iGMTerrainObject& operator=(const iGMTerrainObject&) = delete;
    ~iGMTerrainObject() override;

    // The common keys of the section ("height", "control_pos_offset",
    // "pointer_pos_rect", "first_cell_offset", "cells_amount", "fly_aplha",
    // "pointer_start", "collision_area", "click_area", "animal_points",
    // "animal_sights"), the waypointer's steps, the price list ("cost" of
    // the type's section of the price file), the interactive picture
    // ("INTERACTIVE"), the decoration pictures ("OBJECT_PICTURE_1", ...)
    // and the sell badge ("SELL_ICON"). Never raises: what is missing keeps
    // its default. The panel's own keys are the concrete class's business.
    void loadUIni(iUIni* ini, const WString& section) override;
    // Debug drawing, the highlight of the pictures, then the children.
    void process() override;
    // Then the depth.
    void setPosition(const Vector2& position) override;

    // ---- operations the kinds of objects change
    // From click or idle-click, the action animation; returns the current
    // state of the interactive picture.
    virtual int32_t playActionAnim();
    // From idle or hover, the click animation; returns the current state.
    virtual int32_t playClickAnim();
    // The object kind (eObjectKind).
    virtual int32_t getKind() const = 0;
    // The next {point, sight} pair around the object in terrain space,
    // cycling (the first call after loading gives pair 1); false without.
    virtual bool getNextAnimalPoint(Vector2& point, Vector2& sight);
    // Where the object's waypoint marker shows: it climbs one step per order
    // queued on the object, up to the waypointer's maximum.
    virtual Vector2 getPointerPos();
    // Whether the terrain point lies in the click area (never in sell mode
    // when the object has no price, never without a main picture or a click
    // area); stored as the hover flag.
    virtual bool testHover(const Vector2& terrainPoint);
    // Where a worker stands to use the object.
    virtual Vector2 getControlPos();
    // The areas placed at the anchor, appended to out; false (nothing
    // appended) for an area of fewer than 3 points.
    virtual bool getCollisionPoly(Poly& out);
    // The click area at the main picture's local position + (dx, dy).
    virtual bool getClickPolyAt(Poly& out, float dx, float dy);
    virtual bool getClickPoly(Poly& out);
    virtual void setHover(bool hover, bool withLinked);
    virtual bool isHover() const { return m_hover; }
    // Carried by the player: fly alpha and the carried depth; back to alpha 1.
    virtual void setFlying(bool flying);
    // The price: with next, of the next purchase of this type; without, what
    // the last one on the field was bought for (and what selling it pays).
    virtual uint32_t getCost(bool next);
    virtual int32_t getLinkedCount() const { return static_cast<int32_t>(m_linked.size()); }
    // Null for an index outside the list.
    virtual iGMTerrainObject* getLinked(int32_t index) const;
    // The object manager tells every object when one leaves or is put down.
    virtual void onObjectRemoved(iGMTerrainObject* object) { (void)object; }
    virtual void onObjectPlaced(iGMTerrainObject* object) { (void)object; }
    // The object belongs to this one from now on: its owner, depth from 0.
    virtual void addLinked(iGMTerrainObject* object);
    // Its owner is cleared (also when it was not in the list); the first
    // occurrence leaves the list.
    virtual void removeLinked(iGMTerrainObject* object);
    // A class's own debug drawing (the terrain's object-debug switch).
    virtual void drawDebug() {}
    // The level ends: a task that the object owns through another object
    // (not on the object manager's lists) ends now, while the whole field
    // still lives. Actors on the lists are ended by the manager itself.
    virtual void endOwnedTasks() {}

    // ---- saving: the base saves nothing; every concrete class saves its
    // own state (its position first) and restores it in its load and link
    // passes.
    void load(sSerializationRecord& record) override { (void)record; }
    void resolveLinks(sSerializationRecord& record) override { (void)record; }
    void save(sSerializationRecord& record) override { (void)record; }

    // ---- the rest
    void updateDeep();
    // Points separated by ";" (trimmed; a piece that is no point gives
    // (0, 0)) into out, emptied first.
    static void loadPoly(iUIni* ini, const WString& section, const WString& key, Poly& out);
    void loadAnimalPoints(iUIni* ini, const WString& section);
    // Hovered and (a tutorial highlight, or the tutorial allows it).
    bool isHighlighted() const;
    // With linked: the first visible linked object under the point, else the
    // object itself when visible and under it; null when none.
    iGMTerrainObject* findHovered(const Vector2& terrainPoint, bool withLinked);
    // The debug crosses and outlines of the terrain's debug switches.
    void drawDebugOverlay();

    // The main picture's screen position in terrain space.
    Vector2 getAnchor();
    // The object's own screen position in terrain space.
    Vector2 getTerrainOrigin();

    UI::cControl* getMainPicture() const { return m_main_picture; }
    cObjectPic* getInteractivePicture() const { return m_interactive; }
    cGMSellIcon* getSellIcon() const { return m_sell_icon; }
    const std::vector<cGIPicture*>& getObjectPictures() const { return m_object_pictures; }
    const Poly& getClickArea() const { return m_click_area; }
    const Poly& getCollisionArea() const { return m_collision_area; }
    const std::vector<sAnimalPoint>& getAnimalPoints() const { return m_animal_points; }
    int32_t getAnimalPointIndex() const { return m_animal_point_index; }
    const std::vector<uint32_t>& getCostList() const { return m_cost; }
    const Rect& getPointerRect() const { return m_pointer_rect; }
    const Vector2& getPointerStart() const { return m_pointer_start; }
    const Vector2& getControlOffset() const { return m_control_offset; }
    float getHeight() const { return m_height; }
    void setHeight(float height);
    const Vector2& getFirstCellOffset() const { return m_first_cell_offset; }
    const Vector2& getCellsAmount() const { return m_cells_amount; }
    bool isFlying() const { return m_flying; }
    float getFlyAlpha() const { return m_fly_alpha; }
    iGMTerrainObject* getOwner() const { return m_owner; }
    // Set by a thief's steal task while it has chosen this object.
    bool isThiefTarget() const { return m_thief_target; }
    void setThiefTarget(bool targeted) { m_thief_target = targeted; }
    // What the object holds on the placement nets and the path finder.
    cGMTerrainHold& getHold() { return m_hold; }

    // Terrain space and screen space through the terrain panel (the
    // identity while there is no terrain).
    static Vector2 toTerrain(const Vector2& screen);
    static Vector2 toScreen(const Vector2& terrainPoint);

protected:
    // The concrete class's principal sprite (it creates and pins it).
    void setMainPicture(UI::cControl* picture) { m_main_picture = picture; }
    // Pins the object to the terrain panel, or to the fallback panel while
    // there is no terrain; unpinFromTerrain undoes it.
    void pinToTerrain(UI::cPanel* fallback);
    void unpinFromTerrain();
    // The price list ("cost") of a section of the shop's price file.
    void loadCostSection(const WString& section);
    // A price list of the class's own (a part that comes with its building).
    void setCostList(const std::vector<uint32_t>& cost) { m_cost = cost; }
    // The position at the head of a record (2 x f32); a position that is
    // missing or not finite leaves the object where it stands.
    void savePosition(sSerializationRecord& record);
    void loadPosition(sSerializationRecord& record);
    // Areas a class reads from its own files.
    void setClickArea(const Poly& area) { m_click_area = area; }
    void setCollisionArea(const Poly& area) { m_collision_area = area; }
    // Deletes the decoration pictures the loader made: a part of a bigger
    // object (a factory's feeder) reads its owner's file and must not draw
    // the owner's decorations a second time.
    void dropObjectPictures();

private:
    void loadCost(iUIni* prices);
    void loadCost(iUIni* prices, const WString& section);
    void loadObjectPictures(iUIni* ini);
    void drawCross(const Vector2& terrainPoint, uint32_t freeColor, uint32_t blockedColor);
    void detachLinks();
    // Takes the first occurrence of the object off the list (nothing if absent).
    void eraseLinked(iGMTerrainObject* object);

    cGMSellIcon* m_sell_icon = nullptr;
    UI::cControl* m_main_picture = nullptr;
    cObjectPic* m_interactive = nullptr;
    Poly m_click_area;
    Poly m_collision_area;
    bool m_hover = false;
    std::vector<sAnimalPoint> m_animal_points;
    int32_t m_animal_point_index = 0;
    std::vector<uint32_t> m_cost;
    Rect m_pointer_rect;
    Vector2 m_pointer_start{0.0f, 0.0f};
    Vector2 m_pointer_offset_step{0.0f, 0.0f};
    uint32_t m_pointer_steps_max = 1;
    Vector2 m_control_offset{0.0f, 0.0f};
    std::vector<cGIPicture*> m_object_pictures;
    float m_height = 0.0f;
    Vector2 m_first_cell_offset{0.0f, 0.0f};
    Vector2 m_cells_amount{0.0f, 0.0f};
    bool m_flying = false;
    float m_fly_alpha = 0.5f;
    std::vector<iGMTerrainObject*> m_linked;
    iGMTerrainObject* m_owner = nullptr;
    bool m_thief_target = false;
    cGMTerrainHold m_hold;
};
