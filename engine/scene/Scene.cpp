/*
 * Keeps a scene's place in the scene manager's list in step with its visibility and priority, and
 * starts the drawing of its entity tree. Showing adds the scene and hiding removes it, while a
 * priority change is reported to the manager. drawObjects passes the camera's view matrix to each
 * visible entity child, which carries it further down.
 */
#include "scene/Scene.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "scene/Entity.h"
#include "scene/SceneManager.h"

namespace G3D
{
cScene::cScene(cComponent* parent) : cComponent(parent) {}

cScene::~cScene()
{
    hide();
    // Also when a hidden ancestor kept onHide from running.
    cSceneManager::removeScene(this);
}

void cScene::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cComponent::loadUIni(ini, section);
    Utils::fromWString(m_priority, ini->get(section, u"priority"));
    // The priority was written directly, bypassing setPriority, so the manager has to be told
    // here.
    cSceneManager::updateScenePriority(this);
    Utils::fromWString(m_use_lighting, ini->get(section, u"use_lighting"));
    Utils::fromWString(m_ambient_light, ini->get(section, u"ambient_light"));
}

void cScene::setPriority(unsigned long priority)
{
    const auto stored = static_cast<uint32_t>(priority);
    if (stored == m_priority)
        return;
    m_priority = stored;
    cSceneManager::updateScenePriority(this);
}

iGraphics::sLight& cScene::getLight(unsigned long index)
{
    // Clamping keeps the returned reference inside the array for an index that is too large.
    return m_lights[index < iGraphics::LIGHT_COUNT ? index : iGraphics::LIGHT_COUNT - 1];
}

void cScene::drawObjects()
{
    auto& children = getChildren();
    for (auto it = children.begin(); it != children.end(); ++it) {
        cComponent* child = *it;
        if (!child->isVisible() || !child->isClassID(CLASS_ENTITY))
            continue;
        if (auto* entity = dynamic_cast<cEntity*>(child))
            entity->updateAndDraw(m_camera.getViewTransform());
    }
}

void cScene::onShow()
{
    cComponent::onShow();
    cSceneManager::addScene(this);
}

void cScene::onHide()
{
    cComponent::onHide();
    cSceneManager::removeScene(this);
}
} // namespace G3D
