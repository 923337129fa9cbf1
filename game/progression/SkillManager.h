#pragma once

#include "core/Singleton.h"
#include "shell/TypeNames.h"

#include <cstdint>

struct sByteStream;

// The skill points of a level and the four timed skills (the farmer's speed
// skill 0 and the helper modes 1-3) bought with them.
//
// Stand-in until the skills are built: points are counted and saved, but no
// skill is ever ready, so none starts.
class cSkillManager : public cSingleton<cSkillManager>
{
public:
    cSkillManager();
    ~cSkillManager() override;

    // Skill points owned.
    float points = 0;
    // The helper skill running (1-3); HELPER_NONE (4) when none.
    int32_t activeHelperSkill = HELPER_NONE;
    // Remaining time of each skill in seconds; 0 = not running.
    float skillTime[4] = {};

    // Starts a skill (nothing to start yet).
    void activate(int skill);
    // Adds points; the statistics count them as rating.
    void addPoints(float value);
    // Whether the skill may be started now.
    bool isReady(int skill) const;
    // Counts the running skills down.
    void update(float dt);
    // Shows the points on the skill bar (there is none yet).
    void refresh();

    // The in-level save block (24 bytes): f32 points, i32 running helper
    // skill, four f32 remaining times.
    void save(sByteStream& out) const;
    void load(sByteStream& in);
};
