#pragma once

#include "base/Export.h"

#include <cstdint>
#include <map>
#include <vector>

namespace G3D
{
class cScene;

// The list of shown scenes, one per priority value, visited in ascending
// priority by the frame step. Shown scenes enter it through their onShow and
// leave it through their onHide.
//
// Two shown scenes with equal priority: the one registered first keeps the
// place and the other is not drawn (a warning is logged). Hiding the scene
// that was left out does not disturb the registered one, and a left-out scene
// that moves to a free priority is entered there.
class TK_API cSceneManager
{
public:
    using SceneFunction = void (*)(cScene* scene);

    // Enters the scene under its current priority; nothing when it is
    // registered already or the priority is taken.
    static void addScene(cScene* scene);
    // Takes this scene (and only this one) out of the list.
    static void removeScene(cScene* scene);
    // Moves a registered scene to its current priority; a shown scene that
    // is not registered yet is entered when that priority is free; a hidden
    // one is not entered.
    static void updateScenePriority(cScene* scene);
    // Calls fn for each registered scene in ascending priority. A scene that
    // leaves the list during the visit is not called any more.
    static void draw(SceneFunction fn);

    static bool isRegistered(const cScene* scene);
    // The registered scenes in drawing order.
    static std::vector<cScene*> getScenes();

private:
    // Keyed by the priority each scene had when it was entered, so changing
    // a registered scene's priority never disturbs the ordering.
    static std::map<uint32_t, cScene*> ms_scenes;
};
} // namespace G3D
