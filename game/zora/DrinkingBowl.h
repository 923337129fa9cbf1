#pragma once

#include "core/Vector2.h"
#include "shell/TypeNames.h"
#include "workers/WorkTargets.h"
#include "world/TerrainObject.h"
#include "world/FieldQueries.h"

#include <cstdint>
#include <vector>

class cGIPicture;
class cGMProgress;
class cPictureHL;

// A bowl of water for the animals (object type DRINKING_BOWL,
// "Config/Game/Objects/drinking_bowl.ini", section "PICTURE_BASE"). Workers
// pour buckets from the well into it; goats, sheep and peacocks drink from
// any field bowl, chickens and poults only from their hen house's own bowl
// (created by the hen house with the in-hen-house flag, loading from the hen
// house's file). The water shows as a picture that moves to one offset per
// fill level, a progress badge and decoration pictures.
//
// Keys of the bowl's section s: the terrain-object keys, the base picture,
// "portion_quantity" (capacity), "portion_in_bucket", "progress_offset",
// "start_portion"; of s + "_WATER": the water picture and "offsets" (points
// separated by ";"); "BOWL_PICTURE_1", ... decorations.
//
// Record: position (2 x f32), water (i32; clamped into 0..capacity).
class cGMDrinkingBowl : public iGMTerrainObject, public iGMWorkBowl, public iGMWaterHolder
{
public:
    static constexpr const char16_t* FILE = u"Config/Game/Objects/drinking_bowl.ini";
    static constexpr const char16_t* SECTION = u"PICTURE_BASE";

    // A field bowl pins itself to the terrain; a hen-house bowl is pinned by
    // its hen house.
    explicit cGMDrinkingBowl(UI::cPanel* parent, bool inHenHouse = false);
    ~cGMDrinkingBowl() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_DRINKING_BOWL; }
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    virtual int32_t getWater() const { return m_water; }
    // water := n (kept within 0..capacity), display refreshed.
    void setWater(int32_t amount) override;
    bool hasWater() const override { return m_water > 0; }

    // water += buckets x per bucket, capped at the capacity; display refreshed.
    void fill(int32_t buckets) override;
    bool hasRoom() const override { return m_water < m_capacity; }
    // False (nothing changes) when less than the portion is left. On the
    // tutorial's levels the water does not go down. The last portion sends
    // the tutorial its bowl-empty event.
    bool drink(int32_t portion);
    // No water left (a thief or the tutorial); tutorial event -5.
    void empty() override;

    bool isInHenHouse() const { return m_in_hen_house; }
    int32_t getCapacity() const { return m_capacity; }
    int32_t getPerBucket() const { return m_per_bucket; }
    // The offset index the water picture shows (0 when empty).
    int32_t getWaterFrame() const { return m_frame; }
    const std::vector<Vector2>& getWaterOffsets() const { return m_offsets; }
    const Vector2& getWaterBasePosition() const { return m_water_base; }
    cPictureHL* getBasePicture() const { return m_base; }
    cPictureHL* getWaterPicture() const { return m_water_picture; }
    cGMProgress* getProgress() const { return m_progress; }
    const std::vector<cGIPicture*>& getDecorations() const { return m_decorations; }

private:
    void refresh();
    void clearDecorations();

    cPictureHL* m_base = nullptr;
    cPictureHL* m_water_picture = nullptr;
    cGMProgress* m_progress = nullptr;
    std::vector<cGIPicture*> m_decorations;
    std::vector<Vector2> m_offsets;
    Vector2 m_water_base{0.0f, 0.0f};
    int32_t m_capacity = 1;
    int32_t m_per_bucket = 1;
    int32_t m_water = 0;
    int32_t m_frame = 0;
    bool m_in_hen_house = false;
};
