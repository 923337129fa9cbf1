#pragma once

#include "core/Singleton.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "core/WString.h"
#include "progression/AmbientLife.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class cGMBird;
class iUIni;

// The flocks of birds of a level. "Config/Game/Environment/environment.ini"
// names a flock file under each key of its section "BIRDS"; "COMMON"
// "roll_time" (120) is how many seconds the birds live ahead when the level
// opens. The manager owns the flocks and their birds, hands out perches so
// that no two birds share one, and updates the birds when the environment
// manager asks it to. One per level (a second raises "Object already
// exists.").
//
// Flock file:
//   COMMON     "count_1", "count_2", ... birds of each kind; "scare_radius"
//              (200): a walking worker this close scares birds on the
//              ground; the bird keys: "fly_speed" (250), "middle_height_
//              limits" (20,120: bounds of a flight's extra height),
//              "distance_height_coeff" (0.05 per unit of flight), "sit_time"
//              (5,8), "sleep_time" (2,30), "walk_probability" (30 percent),
//              "walk_radius" (80,140), "walk_speed" (80), "shadow_alpha_
//              range", "shadow_scale_range" (at height 0 and at "max_height_
//              for_scale", 300), "shadow_hide_alpha" (1,1) and "shadow_hide_
//              time" (0): the shadow's fade on take-off and landing
//   ANIMATION  "type_" + kind: the kind file of that kind
//   POINTS_1, POINTS_2, ...  perches: "height" (0), "sight" (the point a
//              bird there looks at; 0,0 none), "v0", "v1", ... one perch
//              each, "x,y,height" (a height of 0 takes the section's)
class cGMBirdManager : public cSingleton<cGMBirdManager>
{
public:
    static constexpr const char16_t* ENVIRONMENT_INI = u"Config/Game/Environment/environment.ini";
    static constexpr float DEFAULT_ROLL_TIME = 120.0f;
    // Random picks of a perch before the free perches are gone through in
    // turn.
    static constexpr int PICK_TRIES = 64;

    struct sFlock
    {
        sFlock() = default;
        sFlock(const sFlock&) = delete;
        sFlock& operator=(const sFlock&) = delete;
        // Deletes the birds.
        ~sFlock();

        // Perches, then the birds, each on a raised perch when there is one.
        void load(iUIni* file);
        void update(float dt);
        // A free perch that suits (raised, or on free ground), moved to the
        // taken ones; false when none suits.
        bool takePoint(bool raisedOnly, Vector3& out);

        Ambient::cTerrainWatch terrain;
        // In the order they were made: each draws from the shared random
        // numbers as it is updated, so the order must not hang on where the
        // heap put them.
        std::vector<cGMBird*> birds;
        std::set<Vector3> taken;
        std::vector<Vector3> free;
        std::map<Vector3, Vector2> sights;
        float scareRadius = 200.0f;

    private:
        bool suits(const Vector3& perch, bool raisedOnly) const;
    };

    // Registers, then loads the flocks of environment.ini and runs them
    // ahead.
    cGMBirdManager();
    cGMBirdManager(const cGMBirdManager&) = delete;
    cGMBirdManager& operator=(const cGMBirdManager&) = delete;
    ~cGMBirdManager() override;

    void load(iUIni* environment);
    void update(float dt);

    // A perch for the bird from its flock (see sFlock::takePoint); false
    // when no flock holds the bird or none suits.
    bool takePoint(const cGMBird* bird, bool raisedOnly, Vector3& out);
    // Gives the perch back to the bird's flock when the flock holds it as
    // taken.
    void releasePoint(const Vector3& perch, const cGMBird* bird);
    // Where a bird on the perch looks; (0, 0) for none.
    Vector2 getSight(const Vector3& perch, const cGMBird* bird) const;

    const std::vector<std::unique_ptr<sFlock>>& getFlocks() const { return m_flocks; }

private:
    sFlock* flockOf(const cGMBird* bird) const;

    std::vector<std::unique_ptr<sFlock>> m_flocks;
};
