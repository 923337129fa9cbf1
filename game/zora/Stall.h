#pragma once

#include "core/Vector2.h"
#include "shell/TypeNames.h"
#include "workers/WorkTargets.h"
#include "world/TerrainObject.h"

#include <array>
#include <cstdint>

class cGMFlashlight;
class cGMProgress;
class cPictureHL;

// The night stall (object type STALL, "Config/Game/Objects/stall.ini"):
// shelters up to two animals at night. Workers load its feeder with fruit,
// "load_portion" at a time up to "capacity"; at night, while the feeder
// holds anything and a place is free, it calls animals in, and each animal
// in it eats from the feeder (its night-work task takes a place, eats one
// unit of load per meal and gives the place back when it ends). A place is
// never left to an animal that left the field: the removal frees it. A
// light spot marks the stall at night ("stall_flashlight.ini").
//
// "COMMON": the terrain-object keys, "animal_pos_1", "animal_pos_2" (place
// offsets), "load_portion", "capacity" (at least 1), "progress_fill_offset";
// "PIC_BASE", "FEEDER", "PROGRESS" (the fill picture: sequence 0 holds the
// fill frames).
//
// Record: position (2 x f32), load (u32; clamped to the capacity).
class cGMStall : public iGMTerrainObject, public iGMWorkStall
{
public:
    static constexpr const char16_t* FILE = u"Config/Game/Objects/stall.ini";
    static constexpr const char16_t* LIGHT_FILE = u"Config/Game/Objects/stall_flashlight.ini";
    static constexpr int32_t PLACES = 2;
    // The badge shows the load with the fodder look (progress state 14).
    static constexpr int32_t PROGRESS_LOOK = 14;

    explicit cGMStall(UI::cPanel* parent);
    ~cGMStall() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_STALL; }
    // An animal that leaves the field gives its place back.
    void onObjectRemoved(iGMTerrainObject* object) override;
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    // iGMWorkStall
    uint32_t getLoad() const override { return m_load; }
    // Kept within 0..capacity; the fill refreshed.
    void setLoad(uint32_t load) override;
    uint32_t getLoadPortion() const override { return m_load_portion; }
    uint32_t getCapacity() const override { return m_capacity; }
    // Fill picture frame and progress value from the load.
    void updateFill() override;

    // The terrain point of the animal's place; (0, 0) when it holds none.
    Vector2 getAnimalPos(const iGMTerrainObject* animal) const;
    // Night, food in the feeder and a free place.
    bool canHost() const;
    bool hasFreePlace() const;
    // Gives the animal the first free place (true); an animal that holds a
    // place keeps it (true); false when both are taken.
    bool takePlace(iGMTerrainObject* animal);
    // The animal's place is free again (nothing when it holds none).
    void releasePlace(const iGMTerrainObject* animal);
    bool holdsPlace(const iGMTerrainObject* animal) const;
    // The animal on place 0 or 1, or null.
    iGMTerrainObject* getOccupant(int32_t place) const;
    const Vector2& getPlaceOffset(int32_t place) const;
    // While it can host, animals that may enter are sent in, at most two per
    // frame.
    void callAnimals();

    cPictureHL* getBasePicture() const { return m_base; }
    cPictureHL* getFeederPicture() const { return m_feeder; }
    cPictureHL* getFillPicture() const { return m_fill; }
    cGMProgress* getProgress() const { return m_progress; }
    cGMFlashlight* getLight() const { return m_light; }

private:
    cPictureHL* m_base = nullptr;
    cPictureHL* m_feeder = nullptr;
    cPictureHL* m_fill = nullptr;
    cGMFlashlight* m_light = nullptr;
    cGMProgress* m_progress = nullptr;
    std::array<Vector2, PLACES> m_places{};
    std::array<iGMTerrainObject*, PLACES> m_occupants{};
    uint32_t m_load_portion = 2;
    uint32_t m_capacity = 16;
    uint32_t m_load = 0;
};
