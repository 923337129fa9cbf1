/*
 * Keeps a level's skill points and the timers of four skills, and decides when a skill may start.
 * Points come in through addPoints, activate spends them and sets a timer, and update counts the
 * timers down. A timer of exactly 0 means that the skill is not running, and isReady relies on
 * this. Changes end in refresh, which pushes the fill to the host's bar and tells the tutorial
 * which skills are ready. Without a host, a stand-by object with empty methods takes the calls, so
 * callers need no null test.
 */
#include "progression/SkillManager.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "progression/LevelTaskManager.h"
#include "progression/ProgressionSound.h"
#include "progression/TrophyManager.h"
#include "progression/TutorialManager.h"
#include "resources/ResourceManager.h"
#include "shell/ByteStream.h"
#include "shell/GameLog.h"
#include "shell/ObjectTypes.h"
#include "shell/Statistics.h"
#include "shell/UserData.h"
#include "workers/Helper.h"
#include "world/Effects.h"
#include "world/FieldHost.h"

#include <algorithm>
#include <cmath>

namespace
{
// No skill bar around the manager: nothing is filled.
class cNoSkillHost final : public iSkillHost
{
public:
    void refreshSkillBar(float) override {}
    Vector2 getBarPoint(float) override { return Vector2(); }
};

cNoSkillHost g_noHost;

// The tutorial step each skill completes when it starts, and the context
// event it raises while it is ready.
constexpr eTutorialStep SKILL_STEP[cSkillManager::SKILL_COUNT] = {STEP_C_ACTIVATE_SPEEDUP, STEP_C_SKILL_GARDENER,
                                                              STEP_C_SKILL_HARVESTER, STEP_C_SKILL_FULL};
constexpr eTutorialEvent SKILL_READY_EVENT[cSkillManager::SKILL_COUNT] = {
    EVENT_C_ACTIVATE_SPEEDUP, EVENT_C_SKILL_GARDENER, EVENT_C_SKILL_HARVESTER, EVENT_C_SKILL_FULL};
constexpr unsigned DEFAULT_EFFECT_COUNT = 10;

// The helper working on the field, if one does.
iGMTerrainObject* fieldHelper()
{
    return iGMFieldHost::current().getObject(OBJECT_TYPE_HELPER, 1);
}

bool isValidSkill(int skill)
{
    return skill >= 0 && skill < cSkillManager::SKILL_COUNT;
}

// A saved or configured amount: a number that is not finite or below 0
// reads as 0.
float amount(float value)
{
    return std::isfinite(value) && value > 0 ? value : 0.0f;
}
} // namespace

cSkillManager::cSkillManager()
{
    readConfig(iResourceManager::getInstance()->getUIni(CONFIG_FILE));
}

cSkillManager::~cSkillManager() = default;

iSkillHost& cSkillManager::host() const
{
    return m_host != nullptr ? *m_host : g_noHost;
}

// The type names double as ini keys, so their order ties each key to its array index: "gardener"
// is index 1 and fills need[1] and delay[1]. The costs, delays and capacity pass through amount,
// so a negative or non-finite entry becomes 0.
void cSkillManager::readConfig(iUIni* ini)
{
    for (int i = 0; i < SKILL_COUNT; ++i) {
        const WString name = cGMTypeNames::ms_helper_types.getName(eHelperType(i));
        need[i] = amount(Utils::fromWString(need[i], ini->get(u"NEED", name)));
        delay[i] = amount(Utils::fromWString(delay[i], ini->get(u"DELAY", name)));
    }
    maxPoints = amount(Utils::fromWString(maxPoints, ini->get(u"COMMON", u"max_points")));
    Utils::fromWString(tutorialLevel, ini->get(u"TUTORIAL_LIMITS", u"level"));
    Utils::fromWString(tutorialMultPoints, ini->get(u"TUTORIAL_LIMITS", u"mult_points"));
    Utils::fromWString(tutorialMult, ini->get(u"TUTORIAL_LIMITS", u"mult"));
    Utils::fromWString(tutorialMaxPoints, ini->get(u"TUTORIAL_LIMITS", u"max_points"));
}

bool cSkillManager::isReady(int skill) const
{
    if (!isValidSkill(skill))
        return false;
    const cGMLevelTaskManager* goals = cGMLevelTaskManager::getInstance();
    // Without a goal manager nothing is allowed. The number is a count compared with the index: 2
    // allows skills 0 and 1.
    const unsigned allowed = goals != nullptr ? goals->getHelpers(cUserData::currentLevel()) : 0;
    if (skill != HELPER_SPEED_UP && fieldHelper() == nullptr)
        return false;
    return unsigned(skill) < allowed && need[skill] <= points && skillTime[skill] == 0;
}

void cSkillManager::activate(int skill, bool restoring)
{
    if (!isValidSkill(skill)) {
        GameLog::write(LOG_WARNING, u"cSkillManager::activate - there is no skill " + Utils::toWString(skill));
        return;
    }
    const bool ready = isReady(skill);
    if (!ready && !restoring)
        return;
    if (!restoring) {
        // The ready test above has shown that the points cover the cost, so this cannot go below
        // 0. Restoring skips it, since the saved points were already reduced when the skill was
        // first started.
        points -= need[skill];
        if (cGMTrophyManager* trophies = cGMTrophyManager::getInstance())
            trophies->countSkillUse(skill != HELPER_SPEED_UP);
        if (cStatistics* statistics = cStatistics::getInstance())
            statistics->addHelperUse(skill);
        unsigned count = DEFAULT_EFFECT_COUNT;
        Utils::fromWString(count, iResourceManager::getInstance()->getUIni(EFFECT_FILE)->get(u"COMMON", u"num"));
        iGMEffects::current().startSkillEffect(skill != HELPER_SPEED_UP, count);
    }

    // When a saved level is loaded this full delay is provisional: load reads the saved remaining
    // times over it afterwards.
    skillTime[skill] = delay[skill];
    if (skill != HELPER_SPEED_UP) {
        activeHelperSkill = skill;
        // The helper's modes share one timer: none can start again before
        // it runs out.
        for (int other = HELPER_GARDENER; other <= HELPER_REPAIRER; ++other)
            skillTime[other] = skillTime[skill];
        // The gardener's and the repairer's permissions and speed, or the
        // harvester's: the helper takes them and starts over.
        if (auto* helper = dynamic_cast<cGMHelper*>(fieldHelper()))
            helper->startSkill(skill);
    }
    if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance())
        tutorial->completeStep(SKILL_STEP[skill]);
    if (!restoring)
        refresh();
}

void cSkillManager::update(float dt)
{
    bool running = false;
    for (int i = 0; i < SKILL_COUNT; ++i) {
        if (skillTime[i] == 0)
            continue;
        running = true;
        skillTime[i] -= dt;
        // Written as a negated test so that a value that is not a number also ends at 0 instead of
        // running on. Overshoot is cut too: 0.01 s left and a step of 0.03 s give 0, not -0.02.
        if (!(skillTime[i] > 0))
            skillTime[i] = 0;
        if (skillTime[i] != 0)
            continue;
        // The three helper timers run out together, but one index alone matches activeHelperSkill,
        // so the sound plays once.
        if (i == activeHelperSkill) {
            ProgressionSound::play(u"C_HELPER_TIRED");
            activeHelperSkill = HELPER_NONE;
        }
        if (i == HELPER_SPEED_UP)
            ProgressionSound::play(u"C_SPEED_DOWN");
    }
    // running was noted before the countdown, so the update in which the last skill ends still
    // refreshes and the bar shows it as finished.
    if (running || m_firstUpdate)
        refresh();
    m_firstUpdate = false;
}

void cSkillManager::addPoints(unsigned gain)
{
    const unsigned level = unsigned(std::max(cUserData::currentLevel(), 0));
    // The threshold is tested before the gain is added, so a gain that crosses it still counts in
    // full. With a threshold of 40, a multiplier of 0.5 and a limit of 60, a gain of 20 takes 30
    // points to 50, and the next 20 takes 50 to 60. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    if (level <= tutorialLevel && points >= tutorialMultPoints)
        points = std::clamp(points + tutorialMult * float(gain), 0.0f, std::max(tutorialMaxPoints, 0.0f));
    else
        points += float(gain);
    points = std::clamp(points, 0.0f, maxPoints);
    // The statistics receive the plain gain, before multiplier and limits, capped so that it fits
    // into an int.
    if (cStatistics* statistics = cStatistics::getInstance())
        statistics->addRating(int(std::min<unsigned>(gain, INT32_MAX)));
    refresh();
}

float cSkillManager::fill(float value) const
{
    // A capacity of 0 gives an empty bar rather than a division by zero.
    return maxPoints > 0 ? std::clamp(value, 0.0f, maxPoints) / maxPoints : 0.0f;
}

void cSkillManager::refresh()
{
    host().refreshSkillBar(fill(points));
    cGMTutorialManager* tutorial = cGMTutorialManager::getInstance();
    for (int i = 0; i < SKILL_COUNT; ++i)
        if (tutorial != nullptr && isReady(i))
            tutorial->onEvent(SKILL_READY_EVENT[i], nullptr);
}

Vector2 cSkillManager::getBarTarget(unsigned gain)
{
    return host().getBarPoint(fill(points + float(gain)));
}

Vector2 cSkillManager::getBarStart()
{
    return host().getBarPoint(0);
}

// Order and widths are the save format and must match load: 4 bytes of points, 4 of helper skill
// and 4 times 4 of timers make the 24 of SAVE_SIZE.
void cSkillManager::save(sByteStream& out) const
{
    out.writeValue(points);
    out.writeValue(activeHelperSkill);
    for (float t : skillTime)
        out.writeValue(t);
}

void cSkillManager::load(sByteStream& in)
{
    in.readValue(points);
    points = std::min(amount(points), maxPoints);

    int32_t helper = HELPER_NONE;
    in.readValue(helper);
    if (helper >= HELPER_GARDENER && helper <= HELPER_REPAIRER) {
        // This must come before the timers are read, because activate fills all three helper
        // timers with the full delay and would overwrite the saved ones.
        activate(helper, true);
    } else if (helper != HELPER_NONE) {
        GameLog::write(LOG_WARNING, u"cSkillManager::load - the saved helper skill " + Utils::toWString(helper) +
                                        u" does not exist; no helper skill runs");
    }
    // A skill runs at most the longest delay of any skill (the helper's
    // modes share one timer); a longer time is a damaged save and would
    // keep the skill locked for good.
    const float longest = *std::max_element(std::begin(delay), std::end(delay));
    // With a longest delay of 60, a saved 500 becomes 60, while a negative or non-finite time
    // becomes 0 and leaves its skill idle.
    for (float& t : skillTime) {
        in.readValue(t);
        t = amount(t);
        if (t > longest) {
            GameLog::write(LOG_WARNING, u"cSkillManager::load - the saved skill time " + Utils::toWString(t) +
                                            u" is past the longest delay; cut to " + Utils::toWString(longest));
            t = longest;
        }
    }
}
