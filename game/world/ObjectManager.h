#pragma once

#include "core/Singleton.h"
#include "core/Vector2.h"
#include "ui/Component.h"
#include "world/BedPlace.h"
#include "world/FieldHost.h"
#include "world/ObjectFactory.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class cGMNet;
class cGMSoilNet;
class cGMTerrain;
class iGMPathFinder;
class iGMTerrainObject;
class iUIni;

// The owner of every terrain object of the running level and the only place
// where objects enter and leave the field. It buys objects from the shop
// (the bought object hangs at the cursor until the player puts it down),
// moves placed objects in move mode, sells them in sell mode, places and
// removes them with all their bookkeeping (placement-net and soil-net cells,
// path-finder obstacles, the placed and removed broadcasts), loads the
// level's start objects and shell pools, keeps per-kind lists for the
// searches of workers, animals and the helpers' AI, and picks the object
// under the cursor once per frame of play.
//
// What an object occupies is recorded in its cGMTerrainHold: a removal or a
// pick-up gives back exactly that, so an object whose placement was refused
// releases nothing.
//
// While it lives it is the factory's owner of the objects a loaded level
// recreates (addObject); the snapshot reader then calls placeAllObjects.
// While it lives it also answers the field's questions (iGMFieldHost) unless
// a host was installed in its place.
class cGMObjectManager : public cComponent,
                         public cSingleton<cGMObjectManager>,
                         public iGMObjectOwner,
                         public iGMFieldHost
{
public:
    static constexpr const char16_t* START_FILE = u"Config/Game/start_init.ini";
    static constexpr const char16_t* SHELL_FILE = u"Config/Game/Objects/shell_places.ini";

    // Shown, enabled and running; the level's timer comes from the parent.
    explicit cGMObjectManager(cComponent* parent);
    cGMObjectManager(const cGMObjectManager&) = delete;
    cGMObjectManager& operator=(const cGMObjectManager&) = delete;
    // Every actor ends its task while all objects still live; then a carried
    // object and every object of the list are deleted.
    ~cGMObjectManager() override;

    // The carried and the moved object follow the cursor; net marks, the
    // soil highlight and the debug text.
    void process() override;
    // The hover pass at the cursor's terrain position (a frame of play):
    // aimAt where the cursor moved over the field, aimAtRest where it rests;
    // the cursor's look and the thieves' frame.
    void updateHover(const Vector2& terrainCursor);
    // The object under the terrain point becomes the hovered one (none over
    // the interface). A click aims anew where it lands: the cursor may have
    // moved there in the same frame, after this frame's hover pass.
    void aimAt(const Vector2& terrainPoint);
    // As aimAt, for the cursor at rest on the point since the last aim: a
    // walker that came under it since is passed over until it has stood
    // still there for NEWCOMER_SETTLE_SECONDS, and a bubble or sign that
    // came up over the object aimed at is passed over while it rests.
    void aimAtRest(const Vector2& terrainPoint);
    // The object in hand (bought or moved) brought to the terrain point, as
    // it follows the cursor each frame: a release that came with a quick
    // move, before the frame, puts it down where it is let go.
    void holdAt(const Vector2& terrainPoint);
    static constexpr float NEWCOMER_SETTLE_SECONDS = 1.0f;
    // The shown animal, thirsty plant or waiting factory whose need bubble
    // (a factory's sign) covers the terrain point, or null.
    iGMTerrainObject* ownerUnderBubble(const Vector2& terrainPoint);

    // Takes the object into the list and its per-kind lists. A second farmer
    // or helper (a damaged save) is refused with a WARNING and deleted by
    // the next placeAllObjects or with the manager.
    void addObject(iGMTerrainObject* object);
    void adoptObject(iGMTerrainObject* object) override { addObject(object); }

    // ---- buying
    // A freshly created object (the shop's purchase) hangs at the cursor;
    // the level's time stands still until it is put down or dropped.
    void beginPlacing(iGMTerrainObject* object);
    // Pays for the carried object and places it: false ("OBJECT_PLACE_ERROR")
    // without a carried object, when the tutorial or the net refuse the
    // place, or when the money does not cover the price.
    bool buyCarriedObject();
    // Drops and deletes the carried object.
    void cancelPlacing();

    // ---- moving
    void takeObject(iGMTerrainObject* object);
    void cancelMove();

    // ---- placing and removing
    // Puts the object down at its position, snapped onto the net; refused
    // ("OBJECT_PLACE_ERROR") when the net does not take its footprint.
    void placeObject(iGMTerrainObject* object, bool withSound);
    // Takes the object off the field (a bed that carries a plant loses only
    // its plant); deletes it when deleteIt.
    void removeObject(iGMTerrainObject* object, bool deleteIt);
    void removeObject(iGMTerrainObject* object) override { removeObject(object, false); }
    void sellObject(iGMTerrainObject* object);
    // Occupies cells and obstacles for every object of the list (after the
    // start objects or a saved level were loaded).
    void placeAllObjects();
    // The start objects, then the shell pools, then placeAllObjects.
    void loadStartObjects();
    void loadShellPools();
    // A new object of the type put on the field where the start file puts
    // the first of its type, or on the nearest free placement cell around
    // that; null when the file has none or no cell nearby takes it.
    iGMTerrainObject* placeAtStartPlace(int32_t type) override;

    // ---- questions
    // The placement net takes the object's footprint at its position.
    bool canPlace(iGMTerrainObject* object);
    // The object's footprint lies on the net but overlaps a taken cell.
    bool standsOnTakenCells(iGMTerrainObject* object) const;
    // A soil bed may be dug at the point.
    static bool canDigAt(const Vector2& terrainPoint);
    // Whether one may, and why not.
    static eBedPlace bedPlaceAt(const Vector2& terrainPoint);
    // A soil bed at the soil cell under the point, or the plant it grows,
    // would stand in front of a spot a click must reach (a building's input
    // or tray, the well, a bowl, a seed bag, a supply pile, the bell, the
    // storehouse) and take the clicks meant for it.
    bool bedCoversAClickSpot(const Vector2& terrainPoint) const;
    // The first soil bed without a plant whose area contains the point.
    iGMTerrainObject* findFreeSoilAt(const Vector2& terrainPoint);
    void addPlant(iGMTerrainObject* plant) override;
    void removePlant(iGMTerrainObject* plant) override;
    void broadcastObjectRemoved(iGMTerrainObject* object) override;
    void broadcastObjectPlaced(iGMTerrainObject* object);
    // The farmer, then every animal, to the nearest free point.
    void pushActorsToFreeCells();
    void updateSoilBorders() override;
    iGMTerrainObject* findObjectByKey(uint32_t uid, int32_t clid) const;
    // The n-th object of the type (from 1) in list order; null if fewer.
    iGMTerrainObject* getObject(int32_t type, int32_t n) const override;
    uint32_t countObjects(int32_t type) const override;
    // The n-th soil bed (from 1) whose plant has the item type, or that has
    // no plant when itemType is 0.
    iGMTerrainObject* getSoilWithPlant(int32_t itemType, int32_t n) const override;
    iGMTerrainObject* findHenHouseWithPlace() const override;
    iGMTerrainObject* findCutHouseWithFreeQueue() const;
    iGMTerrainObject* findBowlWithWater() const;
    // Some bowl holds water (no random pick, unlike findBowlWithWater).
    bool hasBowlWithWater() const;
    // A grown grass plant: the first nearer than the radius to the point,
    // else three random picks, else the first grown one.
    iGMTerrainObject* findGrass(const Vector2& terrainPoint, float radius) const;

    // The plant a soil bed carries (its linked plant), or null.
    static iGMTerrainObject* getPlantOf(const iGMTerrainObject* soil);
    // The item kind (crop) of a plant.
    static int32_t getPlantItemType(const iGMTerrainObject* plant);

    const std::vector<iGMTerrainObject*>& getObjects() const { return m_objects; }
    const std::vector<iGMTerrainObject*>& getDrinkingBowls() const { return m_bowls; }
    const std::vector<iGMTerrainObject*>& getAnimals() const { return m_animals; }
    const std::vector<iGMTerrainObject*>& getSoils() const { return m_soils; }
    const std::vector<iGMTerrainObject*>& getGrassPlants() const { return m_grass; }
    const std::vector<iGMTerrainObject*>& getPlants() const { return m_plants; }
    iGMTerrainObject* getCharacter() const { return m_character; }
    iGMTerrainObject* getHelper() const { return m_helper; }
    iGMTerrainObject* getHovered() const { return m_hovered; }
    iGMTerrainObject* getMoved() const { return m_moved; }
    iGMTerrainObject* getCarried() const { return m_carried; }
    const Vector2& getTakenFrom() const { return m_taken_from; }
    bool contains(const iGMTerrainObject* object) const;

    // True while a dog house is carried or moved (dog houses show an extra
    // picture then).
    static bool isDogHouseFlag() { return ms_dog_house_flag; }

private:
    int32_t interactionMode() const;
    // The object a click at the point is for (none over the interface);
    // newcomersOut leaves out the walkers other than the rest pick,
    // newBubblesOut the bubbles and signs of owners other than it.
    iGMTerrainObject* pick(const Vector2& terrainPoint, bool newcomersOut, bool newBubblesOut);
    // The actor stands where it stood when the cursor came to rest.
    bool stoodThereAtRest(const iGMTerrainObject* actor) const;
    // The object becomes the hovered one, and the only one flagged so.
    void showHovered(iGMTerrainObject* hovered);
    // Snaps the object onto the net when its footprint fits; true when it
    // fits. marks: the footprint test shows the net's marks.
    bool snap(iGMTerrainObject* object, bool marks);
    // A soil bed onto the soil-net cell under its position (unchanged
    // without one).
    void putOnSoilCell(iGMTerrainObject* object);
    void followCursor(iGMTerrainObject* object, const Vector2& terrainCursor);
    void pauseTime(bool paused);
    // A bed that would cover an input shows its footprint in red marks
    // (every mark hidden when none does); true when it would.
    bool showBedRefused(const Vector2& terrainPoint);
    // The farmer can still make a soil bed after his queued orders.
    static bool farmerCanCreateSoil();
    void deleteRejected();
    static void eraseFrom(std::vector<iGMTerrainObject*>& list, const iGMTerrainObject* object);
    static cGMNet* net();
    static cGMSoilNet* soilNet();
    static iGMPathFinder* pathFinder();

    std::vector<iGMTerrainObject*> m_objects;
    std::vector<iGMTerrainObject*> m_bowls;
    std::vector<iGMTerrainObject*> m_animals;
    std::vector<iGMTerrainObject*> m_soils;
    std::vector<iGMTerrainObject*> m_grass;
    std::vector<iGMTerrainObject*> m_plants;
    iGMTerrainObject* m_character = nullptr;
    iGMTerrainObject* m_helper = nullptr;
    iGMTerrainObject* m_hovered = nullptr;
    iGMTerrainObject* m_moved = nullptr;
    iGMTerrainObject* m_carried = nullptr;
    // Where the cursor came to rest and what it was aimed at there; the
    // walker that came under it since, where it stands and how long it has
    // stood still there. Only compared, never followed: either may have
    // left the field.
    std::optional<Vector2> m_rest_point;
    const iGMTerrainObject* m_rest_pick = nullptr;
    const iGMTerrainObject* m_newcomer = nullptr;
    Vector2 m_newcomer_at{0.0f, 0.0f};
    float m_newcomer_still = 0.0f;
    std::vector<std::pair<const iGMTerrainObject*, Vector2>> m_rest_stands;
    Vector2 m_taken_from{0.0f, 0.0f};
    // Extra farmers and helpers of a damaged save, owned until deleted.
    std::vector<iGMTerrainObject*> m_rejected;

    static bool ms_dog_house_flag;
};
