#pragma once

#include "core/Singleton.h"
#include "core/Vector2.h"
#include "shell/TypeNames.h"
#include "world/ProgressHost.h"

#include <cstdint>

class iUIni;
struct sByteStream;

// The skill bar the skill manager drives: the status panel's rating bar
// implements it, and the level hands it to cSkillManager::setHost while the
// bar lives; until then there is no bar to fill. (The helper the helper
// skills start is the field's: the manager finds it there itself.)
class iSkillHost
{
public:
    virtual ~iSkillHost() = default;

    // The skill bar shows the fill (points / max points, 0..1) and updates
    // its four buttons and timers from isReady and the remaining times.
    virtual void refreshSkillBar(float fill) = 0;
    // The screen point of the skill bar's fill end for a fill of 0..1.
    virtual Vector2 getBarPoint(float fill) = 0;
};

// The skill points of a level and the four timed skills bought with them:
// 0 "speed_up" (the farmer moves and works faster) and the helper's modes
// 1 "gardener", 2 "herder", 3 "repairer", which share one timer. Costs,
// durations, the bar's capacity and the tutorial levels' point rules come
// from "Config/Game/skills.ini" (sections "NEED" and "DELAY" keyed by skill
// name, "COMMON" "max_points", "TUTORIAL_LIMITS" "level", "mult_points",
// "mult", "max_points"). A skill may start when the level's "Helpers"
// column allows its index, the points cover its cost and it is not running.
// One manager lives for a level.
class cSkillManager : public cSingleton<cSkillManager>, public iGMProgressSkills
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/skills.ini";
    static constexpr const char16_t* EFFECT_FILE = u"Config/Game/Effects/fx_skill.ini";
    static constexpr int SKILL_COUNT = 4;
    // Bytes of the save block.
    static constexpr uint32_t SAVE_SIZE = 24;

    // Registers the singleton and reads skills.ini, which must be loaded as
    // a resource.
    cSkillManager();
    ~cSkillManager() override;

    // The skill bar; null: none (see iSkillHost).
    void setHost(iSkillHost* host) { m_host = host; }

    // Skill points owned, 0..maxPoints.
    float points = 0;
    // The helper skill running (1-3); HELPER_NONE (4) when none.
    int32_t activeHelperSkill = HELPER_NONE;
    // Remaining time of each skill in seconds; 0 = not running.
    float skillTime[SKILL_COUNT] = {};

    // From skills.ini.
    float maxPoints = 0;
    float need[SKILL_COUNT] = {};
    float delay[SKILL_COUNT] = {};
    // Up to this level the tutorial rules apply: from tutorialMultPoints on,
    // gains are multiplied by tutorialMult and points stop at
    // tutorialMaxPoints.
    unsigned tutorialLevel = 0;
    float tutorialMultPoints = 0;
    float tutorialMult = 1;
    float tutorialMaxPoints = 0;

    // Whether the skill may be started now; false for an index outside 0-3,
    // and for a helper skill while no helper is on the field.
    bool isReady(int skill) const override;
    // The helper skill running, HELPER_NONE when none runs.
    int32_t getActiveHelperSkill() const override { return activeHelperSkill; }
    // The farmer's speed skill (skill 0) runs.
    bool isSpeedSkillOn() const override { return skillTime[0] != 0.0f; }
    // Starts a skill when it is ready: pays its cost, counts the trophy and
    // the statistics, starts the effect, runs its timer (the helper skills
    // share theirs), sets the helper's mode and completes the skill's
    // tutorial step, then refreshes the bar. Restoring a saved level starts
    // it whatever isReady says, without payment, counts, effect or refresh.
    void activate(int skill, bool restoring = false);
    // Counts the running skills down (the level's play state in normal
    // interaction mode); an ending skill plays "C_HELPER_TIRED" (the helper
    // skill) or "C_SPEED_DOWN" (skill 0). Refreshes the bar while a skill
    // runs, and on the first update.
    void update(float dt);
    // Adds the points of a combo (or a cheat) under the bar's and the
    // tutorial's limits; the statistics count them.
    void addPoints(unsigned gain);
    // Pushes the fill to the skill bar and raises the tutorial's context
    // events -24 to -27 for the skills 0-3 that are ready.
    void refresh();
    // Screen point where the bar's fill would end after adding the gain
    // (clamped to the bar), and of its empty end.
    Vector2 getBarTarget(unsigned gain);
    Vector2 getBarStart();

    // The in-level save block (SAVE_SIZE bytes): f32 points, i32 running
    // helper skill (1-3, 4 none), four f32 remaining times.
    void save(sByteStream& out) const;
    // Reads the block: a helper skill 1-3 is restarted as when restoring,
    // then the remaining times are read over what it set. A short block
    // keeps what it does not hold; a helper skill outside 1-4 reads as
    // none, and points or times that are no numbers or negative read as 0.
    void load(sByteStream& in);

private:
    iSkillHost& host() const;
    void readConfig(iUIni* ini);
    float fill(float value) const;

    bool m_firstUpdate = true;
    iSkillHost* m_host = nullptr;
};
