#include "level/LevelHosts.h"

#include "level/GameLoop.h"
#include "progression/LevelTaskManager.h"
#include "progression/SkillManager.h"
#include "world/Actor.h"
#include "world/ObjectManager.h"
#include "world/Task.h"
#include "world/TerrainObject.h"

cGMLevelHosts::cGMLevelHosts(cGMGameLoop& loop) : m_loop(loop) {}

namespace
{
// The phase a worker's task reports while it walks.
constexpr int32_t PHASE_MOVING = 2;
} // namespace

bool cGMLevelHosts::getWorkers(sWalker& farmer, sWalker& helper) const
{
    const cGMObjectManager* objects = m_loop.getObjectManager();
    if (objects == nullptr || objects->getCharacter() == nullptr || objects->getHelper() == nullptr)
        return false;
    // Asked by every flock in the same frame: each must get the same answer.
    auto walker = [](const iGMTerrainObject* worker, sWalker& out) {
        out.position = worker->getPosition();
        const auto* actor = dynamic_cast<const iGMActor*>(worker);
        const iGMTask* task = actor != nullptr ? actor->getTask() : nullptr;
        out.moving = task != nullptr && task->getPhase() == PHASE_MOVING;
    };
    walker(objects->getCharacter(), farmer);
    walker(objects->getHelper(), helper);
    return true;
}

bool cGMLevelHosts::getLevelFigures(sLevelFigures& figures) const
{
    if (const cGMLevelTaskManager* goals = cGMLevelTaskManager::getInstance()) {
        figures.level = goals->getCurrentGoal().level;
        figures.dayTime = goals->getCurrentGoal().time;
        figures.timeLeft = goals->getCurrentGoal().timeLeft;
        figures.reward = goals->getCurrentGoal().reward;
    }
    if (const cSkillManager* skills = cSkillManager::getInstance())
        figures.rating = skills->points;
    return true;
}
