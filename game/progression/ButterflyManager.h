#pragma once

#include "core/Singleton.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "progression/AmbientLife.h"

#include <cstdint>
#include <memory>
#include <vector>

class cGMButterfly;
class iUIni;
class Poly;

// The butterflies of a level, read from "Config/Game/Environment/
// butterflies.ini"; it creates and owns them, puts them on random points of
// the butterfly regions, runs them ahead, and updates them when the
// environment manager asks it to. One per level.
//
//   COMMON   "roll_time" (120 s of run-ahead), "count_1", "count_2", ...
//            (butterflies of each kind), "speed", "max_height" (100: the top
//            of a flight, and where the shadow reaches the end of its
//            ranges), "sit_time_range", "invisible_time_range",
//            "shadow_alpha_range", "shadow_scale_range", and the terrain
//            effect's keys
//   REGIONS  "region_1", "region_2", ...: polygons "x,y; x,y; ..." where
//            butterflies land
//   PIC_BUTTERFLY  the body picture; "variants" (1) and "picture_" + kind:
//            the sheet of each kind
//   PIC_SHADOW     the shadow picture and its animation
//   ANIM_BUTTERFLY_SIT, ANIM_BUTTERFLY_FLY  the body's animations
//
// Without a region there is nowhere to land: no butterflies are made.
class cGMButterflyManager : public cSingleton<cGMButterflyManager>
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Environment/butterflies.ini";

    // Registers, loads the file, creates the butterflies and runs them ahead.
    cGMButterflyManager();
    cGMButterflyManager(const cGMButterflyManager&) = delete;
    cGMButterflyManager& operator=(const cGMButterflyManager&) = delete;
    ~cGMButterflyManager() override;

    void load(iUIni* file);
    void createButterflies();
    void update(float dt);
    // A random point of a random region, moved to the nearest free cell of
    // the path finder; (0, 0) without regions.
    Vector2 getRandomPoint() const;

    const std::vector<cGMButterfly*>& getButterflies() const { return m_butterflies; }
    const std::vector<uint32_t>& getCounts() const { return m_counts; }
    uint32_t getTotal() const { return m_total; }
    float getRollTime() const { return m_roll_time; }
    size_t getRegionCount() const { return m_regions.size(); }

private:
    Ambient::cTerrainWatch m_terrain;
    std::vector<cGMButterfly*> m_butterflies;
    std::vector<uint32_t> m_counts;
    float m_roll_time = 120.0f;
    uint32_t m_total = 0;
    std::vector<std::unique_ptr<Poly>> m_regions;
};
