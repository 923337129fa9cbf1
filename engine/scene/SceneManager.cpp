#include "scene/SceneManager.h"

#include "core/Convert.h"
#include "core/LogManager.h"
#include "scene/Scene.h"

namespace G3D
{
std::map<uint32_t, cScene*> cSceneManager::ms_scenes;

namespace
{
void warnPriorityTaken(const cScene* scene)
{
    iLogManager* logs = iLogManager::getInstance();
    if (logs == nullptr)
        return;
    if (iLog* log = logs->getLog(u"game"))
        log->write(LOG_WARNING, u"3D scene priority " + Utils::toWString(scene->getPriority()) +
                                    u" is taken by another shown scene; this scene is not drawn");
}
} // namespace

void cSceneManager::addScene(cScene* scene)
{
    if (scene == nullptr || isRegistered(scene))
        return;
    if (!ms_scenes.emplace(scene->getPriority(), scene).second)
        warnPriorityTaken(scene);
}

void cSceneManager::removeScene(cScene* scene)
{
    for (auto it = ms_scenes.begin(); it != ms_scenes.end(); ++it) {
        if (it->second == scene) {
            ms_scenes.erase(it);
            return;
        }
    }
}

void cSceneManager::updateScenePriority(cScene* scene)
{
    if (scene == nullptr)
        return;
    const bool registered = isRegistered(scene);
    if (!registered && !scene->isVisible())
        return;
    if (registered) {
        removeScene(scene);
        addScene(scene);
        return;
    }
    // Shown but left out so far: enter it when its new place is free.
    if (ms_scenes.count(scene->getPriority()) == 0)
        ms_scenes.emplace(scene->getPriority(), scene);
}

void cSceneManager::draw(SceneFunction fn)
{
    if (fn == nullptr)
        return;
    for (cScene* scene : getScenes())
        if (isRegistered(scene))
            fn(scene);
}

bool cSceneManager::isRegistered(const cScene* scene)
{
    for (const auto& entry : ms_scenes)
        if (entry.second == scene)
            return true;
    return false;
}

std::vector<cScene*> cSceneManager::getScenes()
{
    std::vector<cScene*> scenes;
    scenes.reserve(ms_scenes.size());
    for (const auto& entry : ms_scenes)
        scenes.push_back(entry.second);
    return scenes;
}
} // namespace G3D
