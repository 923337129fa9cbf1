#pragma once

#include "core/Singleton.h"
#include "core/WString.h"
#include "progression/AmbientLife.h"
#include "ui/Component.h"

#include <list>

class cGMDragonfly;
class cGMFirefly;
class cLocationObject;
class iUIni;

// The living scenery of one level: the decor objects of the level's
// locations, the waypoint graphs, the butterflies, the birds, the
// dragonflies and the fireflies. The level loop creates it (after the
// terrain, the overlay and the object manager) with its own component as
// parent, so the creatures follow the level's game timer, and deletes it
// with itself. On creation the insects are run ahead two minutes of game
// time, so that the level opens with them spread out. Nothing of it is
// saved: a loaded level builds its scenery afresh.
//
// "Config/Game/Environment/environment.ini": COMMON (the component's keys;
// "roll_time" for the birds), LOCATION (every value a location file),
// GRAPH (the graphs by name, see cGraphManager), BIRDS (the flock files, see
// cGMBirdManager). A location file has the sections "OBJECT_1",
// "OBJECT_2", ... (see cLocationObject). "dragonfly.ini" and "firefly.ini"
// place their insects with "PLACE_1", "PLACE_2", ...: "graph" (a graph's
// name) and "count".
class cEnvironmentManager : public cSingleton<cEnvironmentManager>, public cComponent
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Environment/environment.ini";
    // One-second steps of the insects' run-ahead.
    static constexpr int PRE_RUN_STEPS = 120;

    // A second one raises "Object already exists.". Ends shown, enabled and
    // active.
    explicit cEnvironmentManager(cComponent* parent);
    cEnvironmentManager(const cEnvironmentManager&) = delete;
    cEnvironmentManager& operator=(const cEnvironmentManager&) = delete;
    ~cEnvironmentManager() override;

    // The decor objects of one location file, appended to the list.
    virtual void loadLocation(iUIni* file);
    void loadDragonflies();
    void loadFireflies();
    // One frame of every creature, on the game frame time.
    void process() override;

    const std::list<cLocationObject*>& getLocationObjects() const { return m_location_objects; }
    const std::list<cGMDragonfly*>& getDragonflies() const { return m_dragonflies; }
    const std::list<cGMFirefly*>& getFireflies() const { return m_fireflies; }

private:
    // "count" insects on the graph of every place of the file whose graph is
    // known and has points; then the run-ahead.
    template <class Insect>
    void loadInsects(const WString& file, std::list<Insect*>& out);
    // Deletes the decor, the creatures and the three managers.
    void clear();

    Ambient::cTerrainWatch m_terrain;
    std::list<cLocationObject*> m_location_objects;
    std::list<cGMDragonfly*> m_dragonflies;
    std::list<cGMFirefly*> m_fireflies;
};
