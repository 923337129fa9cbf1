#pragma once

#include "zora/Shell.h"
#include "world/TerrainObject.h"

#include <cstdint>
#include <set>
#include <vector>

class cPictureHL;

// A stretch of beach with fixed shell places (object type 52 "FAKE",
// object kind 30): one shell per place, of which at most "can_live_day"
// (by night "can_live_night") are out at once; taken or expired shells are
// replaced by idle ones in shuffled passes over the list. One section of
// "Config/Game/Objects/shell_places.ini" per pool: "can_live_day",
// "can_live_night", "mirror_x", "mirror_y" (0/1), "total", "pos_on_beach_" +
// 1..total. The section "FAKE" makes a pool without shells. A pool is never
// hovered. The pool saves its shells; the object manager owns them.
class cGMShellPool : public iGMTerrainObject
{
public:
    static constexpr const char16_t* FILE = u"Config/Game/Objects/shell_places.ini";
    // Places and saved shells beyond this are refused.
    static constexpr uint32_t MAX_SHELLS = 256;

    explicit cGMShellPool(UI::cPanel* parent);
    ~cGMShellPool() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_SHELL_POOL; }
    bool testHover(const Vector2& terrainPoint) override;

    // Record: spawn index (u32), active count (i32), current limit (i32),
    // can_live_day, can_live_night (u32), shell count (u32), each shell's
    // record. The count is bounded by the bytes left and by MAX_SHELLS
    // before any shell is built.
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    // Starts the next idle shell in the shuffled order; false when none is
    // idle.
    bool spawnNext();
    // A shell left the beach.
    void onShellGone();

    const std::vector<cGMShell*>& getShells() const { return m_shells; }
    uint32_t getSpawnIndex() const { return m_spawn_index; }
    int32_t getActiveCount() const { return m_active; }
    int32_t getLimit() const { return m_limit; }
    uint32_t getCanLiveDay() const { return m_can_live_day; }
    uint32_t getCanLiveNight() const { return m_can_live_night; }

    // The shell the tutorial points at: the first (over the live pools in
    // registry order, their shells in list order) with x > 800 and y < 500,
    // else the first shell of the first pool; null without shells.
    static cGMShell* findTutorialShell();
    // The live pools, ordered by address.
    static const std::set<cGMShellPool*>& getPools();

private:
    cGMShell* addShell(const Vector2& position);
    void clearShells();

    std::vector<cGMShell*> m_shells;
    uint32_t m_spawn_index = 0;
    int32_t m_active = 0;
    int32_t m_limit = 0;
    uint32_t m_can_live_day = 0;
    uint32_t m_can_live_night = 0;
    bool m_mirror_x = false;
    bool m_mirror_y = false;
    cPictureHL* m_picture = nullptr;
};
