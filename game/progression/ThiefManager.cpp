/*
 * Runs a level's thieves as a cycle between waiting pools and an active list. Construction reads
 * the spawn points and the delay and fills the human pool; update() then counts the delay down and
 * has spawn() move a thief from a pool to the active list before starting its entry.
 * releaseThief() closes the cycle by putting the thief at the back of its pool. Thieves are
 * deleted only in the destructor, so a pointer copied from the active list stays valid while
 * thieves come and go.
 */
#include "progression/ThiefManager.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "progression/HumanThief.h"
#include "progression/Monkey.h"
#include "shell/ConfigCheck.h"
#include "shell/GameLog.h"
#include "world/ObjectHost.h"
#include "world/Overlay.h"
#include "world/Terrain.h"

#include <algorithm>
#include <list>
#include <utility>
#include <vector>

// The terrain is looked up once, here; monkeys made later in play get the same stored panel.
cThiefManager::cThiefManager(UI::cPanel* parent)
    : m_parent(parent != nullptr ? parent : static_cast<UI::cPanel*>(cGMTerrain::getInstance()))
{
    loadConfig();
    createThieves();
}

cThiefManager::~cThiefManager()
{
    // Taken out first: a thief's teardown may reach back into the lists.
    const std::vector<iThief*> active = std::move(m_active);
    // With the lists emptied, a releaseThief() call during a delete finds nothing and returns
    // before it makes a virtual call on the dying thief.
    const std::vector<cGMMonkey*> monkeys = std::move(m_idle_monkeys);
    const std::vector<cGMThief*> thieves = std::move(m_idle_thieves);
    m_active.clear();
    m_idle_monkeys.clear();
    m_idle_thieves.clear();
    for (iThief* thief : active)
        delete thief;
    for (cGMMonkey* monkey : monkeys)
        delete monkey;
    for (cGMThief* thief : thieves)
        delete thief;
}

void cThiefManager::loadConfig()
{
    if (iUIni* points = Shell::findConfig(POINTS_FILE)) {
        std::list<WString> sections;
        points->getSections(sections);
        for (const WString& section : sections) {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test: "POINT_3" passes, "MY_POINT" does not.
            if (section.rfind(u"POINT", 0) != 0)
                continue;
            SpawnPoint point;
            Utils::fromWString(point.position, points->get(section, u"position"));
            point.curveThief = points->get(section, u"curve_thief");
            // The key really is spelled "forlder_thief" in the configuration; it has to match the
            // file.
            point.folderThief = points->get(section, u"forlder_thief");
            point.curveMonkey = points->get(section, u"curve_monkey");
            point.folderMonkey = points->get(section, u"folder_monkey");
            m_spawn_points.add(point);
        }
        m_spawn_points.shuffle();
    }
    if (iUIni* common = Shell::findConfig(COMMON_FILE)) {
        const WString delay = common->get(u"COMMON", u"spawn_delay");
        if (!delay.empty())
            Utils::fromWString(m_spawn_delay, delay);
    }
    // Written as a negated comparison so that NaN, like a negative delay, becomes 0.
    if (!(m_spawn_delay >= 0.0f))
        m_spawn_delay = 0.0f;
    m_spawn_timer = m_spawn_delay;
}

void cThiefManager::createThieves()
{
    for (int32_t type : {THIEF_FAST, THIEF_MEDIUM, THIEF_FAT}) {
        auto* thief = new cGMThief(m_parent, type);
        thief->loadConfig();
        m_idle_thieves.push_back(thief);
    }
}

bool cThiefManager::isActive(const iThief* thief) const
{
    return std::find(m_active.begin(), m_active.end(), thief) != m_active.end();
}

bool cThiefManager::spawnAllowed()
{
    if (!iGMObjectHost::current().isNormalMode())
        return false;
    const cGMOverlay* overlay = cGMOverlay::getInstance();
    return overlay != nullptr && overlay->isThiefTime();
}

void cThiefManager::update(const Vector2& terrainCursor, float dt)
{
    // While the field is full or spawning is not allowed the timer keeps its value and later
    // resumes from there.
    if (m_active.size() < allowance && spawnAllowed()) {
        // One pace for every level: how many may be out at once is the
        // level's, how often they come is the shipped delay's.
        m_spawn_timer -= dt;
        if (m_spawn_timer <= 0.0f) {
            // Restarts from the full delay and drops any overshoot, so one long frame sends out at
            // most one thief.
            m_spawn_timer = m_spawn_delay;
            spawn();
        }
    }
    // A copy: a scared thief may leave the set.
    const std::vector<iThief*> active(m_active.begin(), m_active.end());
    const bool overHud = iGMObjectHost::current().isCursorOverHud();
    for (iThief* thief : active) {
        // An earlier thief's test in this loop may have sent this one back to its pool.
        if (!isActive(thief))
            continue;
        // The cursor over the interface points at no thief; the workers
        // still scare them.
        thief->testHover(overHud ? Vector2(1e9f, 1e9f) : terrainCursor);
    }
}

// Where the object stands among the field's pictures: a part of another
// (a factory's input, a bed's plant) stands where its owner does.
static float drawnDepth(const iGMTerrainObject* object)
{
    while (object->getOwner() != nullptr)
        object = object->getOwner();
    return object->getDeep();
}

bool cThiefManager::takeClick(const Vector2& terrainPoint, const iGMTerrainObject* under)
{
    for (iThief* thief : m_active) {
        const int32_t state = thief->getState();
        if (state == iThief::STATE_IDLE || state == iThief::STATE_DISAPPEARING || !thief->isVisible())
            continue;
        if ((terrainPoint - thief->getPosition()).length() > thief->getHitRadius())
            continue;
        // A larger depth is in front and a tie goes to the object: over an object at 5, a thief at
        // 5 is passed over and one at 6 takes the click.
        if (under != nullptr && drawnDepth(under) >= thief->getDeep())
            continue;
        // Returning at once matters, since the loop walks the live list and a scare may change it.
        thief->scare(true);
        return true;
    }
    return false;
}

iThief* cThiefManager::spawn()
{
    // Without spawn points there is nowhere to come from.
    if (m_spawn_points.empty())
        return nullptr;
    const SpawnPoint& point = m_spawn_points.next();
    if (!m_idle_thieves.empty()) {
        cGMThief* thief = m_idle_thieves.front();
        m_idle_thieves.erase(m_idle_thieves.begin());
        // Listed as active before appear(), so that a release during the entry would find it.
        m_active.push_back(thief);
        thief->appear(point.curveThief, point.folderThief, point.position);
        return thief;
    }
    // Reached only when all three human thieves are out, so an allowance of 3 or less never brings
    // a monkey.
    if (m_idle_monkeys.empty()) {
        auto* monkey = new cGMMonkey(m_parent);
        monkey->loadConfig();
        m_idle_monkeys.push_back(monkey);
    }
    cGMMonkey* monkey = m_idle_monkeys.front();
    m_idle_monkeys.erase(m_idle_monkeys.begin());
    m_active.push_back(monkey);
    monkey->appear(point.curveMonkey, point.folderMonkey, point.position);
    return monkey;
}

void cThiefManager::releaseThief(iThief* thief)
{
    // Null and a thief already back are never in the list.
    const auto at = std::find(m_active.begin(), m_active.end(), thief);
    if (at == m_active.end())
        return;
    m_active.erase(at);
    if (thief->isMonkey())
        m_idle_monkeys.push_back(static_cast<cGMMonkey*>(thief));
    else
        m_idle_thieves.push_back(static_cast<cGMThief*>(thief));
}

void cThiefManager::onObjectRemoved(iGMTerrainObject* object)
{
    // Copied because a task that loses its object may end and release its thief, which would
    // invalidate iterators into the live list.
    const std::vector<iThief*> active(m_active.begin(), m_active.end());
    for (iThief* thief : active)
        thief->onObjectRemoved(object);
}
