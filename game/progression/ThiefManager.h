#pragma once

#include "core/Singleton.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/RandomElementSelector.h"
#include "world/ProgressHost.h"

#include <cstdint>
#include <vector>

class iThief;
class cGMThief;
class cGMMonkey;
class iGMTerrainObject;
class iUIni;

namespace UI
{
class cPanel;
}

// The thieves of a level: it owns every thief actor (the three human
// thieves and the monkeys made on demand), keeps the waiting ones in two
// pools and the ones on the terrain in the active set, decides when the next
// one comes (during thief time, while fewer than the allowance are active,
// one "spawn_delay" after the one before on every level) and hands each
// newcomer a spawn point with its entry curve. Nothing of it is saved: a
// resumed level starts with every thief waiting and a full spawn timer. One
// per level (the level loop creates and deletes it).
//
// "Config/Game/thief_points.ini": each section whose name starts with
// "POINT" is a spawn point ("position", "curve_thief", "forlder_thief",
// "curve_monkey", "folder_monkey"). "Config/Game/thief_common.ini" COMMON
// "spawn_delay" (seconds).
class cThiefManager : public cSingleton<cThiefManager>, public iGMProgressThieves
{
public:
    static constexpr const char16_t* POINTS_FILE = u"Config/Game/thief_points.ini";
    static constexpr const char16_t* COMMON_FILE = u"Config/Game/thief_common.ini";

    struct SpawnPoint
    {
        WString curveThief;
        WString curveMonkey;
        WString folderMonkey;
        WString folderThief;
        Vector2 position{0.0f, 0.0f};
    };

    // Registers the singleton (a second raises "Object already exists."),
    // reads the spawn points and the delay, and makes the three human
    // thieves (fast, medium, fat) into their pool. parent: the panel the
    // thieves belong to; null takes the level's terrain.
    explicit cThiefManager(UI::cPanel* parent = nullptr);
    cThiefManager(const cThiefManager&) = delete;
    cThiefManager& operator=(const cThiefManager&) = delete;
    // Deletes every thief, active or waiting.
    ~cThiefManager() override;

    // Per frame of play at the cursor's terrain position: the spawn timer
    // (runs only during thief time, in the normal interaction mode and while
    // fewer than the allowance are out), then the hover test of every active
    // thief.
    void update(const Vector2& terrainCursor, float dt) override;
    // Sends the next thief out at the next spawn point: a waiting human
    // thief first, else a monkey (made when none waits). Nothing without
    // spawn points. Returns the thief sent, or null.
    iThief* spawn();
    // A left click at the terrain point, taken by a thief on the field
    // within its hit radius and drawn in front of the object the click
    // found there (any, when it found none): a stealing thief runs and
    // leaves a star, one already running keeps running. A player who clicks
    // a thief means to chase it, not to send the farmer where it stands or
    // to work behind it. True when a thief took the click.
    bool takeClick(const Vector2& terrainPoint, const iGMTerrainObject* under);
    // A thief went back to state 0: from the active set into its pool.
    void releaseThief(iThief* thief);
    // An object left the field: the active thieves' tasks hear of it (the
    // object manager does not list thieves).
    void onObjectRemoved(iGMTerrainObject* object) override;

    // Thieves allowed on the terrain at once on this level (its "Thiefs").
    unsigned allowance = 0;

    // In the order they came; the pools in the order they went back.
    const std::vector<iThief*>& getActive() const { return m_active; }
    bool isActive(const iThief* thief) const;
    const std::vector<cGMThief*>& getIdleThieves() const { return m_idle_thieves; }
    const std::vector<cGMMonkey*>& getIdleMonkeys() const { return m_idle_monkeys; }
    float getSpawnTimer() const { return m_spawn_timer; }
    float getSpawnDelay() const { return m_spawn_delay; }
    const cRandomElementSelector<SpawnPoint>& getSpawnPoints() const { return m_spawn_points; }

private:
    void loadConfig();
    void createThieves();
    static bool spawnAllowed();

    UI::cPanel* m_parent;
    // Kept in order, not by address: which thief comes next and which the
    // dog sees first must not hang on where the heap put them.
    std::vector<iThief*> m_active;
    std::vector<cGMThief*> m_idle_thieves;
    std::vector<cGMMonkey*> m_idle_monkeys;
    float m_spawn_timer = 0.0f;
    float m_spawn_delay = 0.0f;
    cRandomElementSelector<SpawnPoint> m_spawn_points;
};
