#include "app/Logic.h"

#include "audio/SoundManager.h"
#include "core/Input.h"
#include "app/TallowKiln.h"
#include "core/Time.h"
#include "platform/WinConst.h"
#include "platform/Window.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "ui/Component.h"
#include "ui/Control.h"
#include "ui/UIManager.h"

namespace
{
void processComponent(cComponent* component)
{
    component->process();
}

// One 3D pass: the camera's transforms, the scene's lighting, and its lights
// moved into view space (the entities' combined transforms include the view,
// so the renderer's own view stays the identity). The scene keeps its lights
// in world space; only the copy handed over is converted.
void drawScene(G3D::cScene* scene)
{
    iGraphics* graphics = iGraphics::getInstance();
    if (graphics == nullptr)
        return;
    G3D::cCamera& camera = scene->getCamera();
    iGraphics::sSceneParams params;
    params.view = camera.getViewTransform();
    params.projection = camera.getProjTransform();
    params.lightingEnabled = scene->isUseLighting();
    params.ambient = scene->getAmbientLight();
    for (unsigned long i = 0; i < iGraphics::LIGHT_COUNT; ++i) {
        iGraphics::sLight& light = params.lights[i];
        light = scene->getLight(i);
        if (light.enabled) {
            light.position.transformCoords(params.view);
            light.direction.transformNormal(params.view);
        }
    }
    graphics->beginScene(params);
    scene->drawObjects();
    graphics->endScene();
}

void drawControl(UI::cControl* control)
{
    control->updateParams();
    control->draw();
}
} // namespace

void cLogic::setPause(bool pause)
{
    m_paused = pause;
    iTime* time = iTime::getInstance();
    if (time == nullptr)
        return;
    if (pause) {
        // Pausing twice must not remember the paused speed of 0.
        float speed = time->getGameSpeed();
        m_saved_game_speed = speed == 0.0f ? 1.0f : speed;
        time->setGameSpeed(0.0f);
    } else {
        time->setGameSpeed(m_saved_game_speed);
    }
}

void cLogic::process()
{
    if (iTime* time = iTime::getInstance())
        time->update();

    if (iInput* input = iInput::getInstance())
        input->update();

    // Sounds that ended on the mixer thread change state (and run their
    // callbacks) here, on the main thread, once per frame.
    if (iSoundManager* sound = iSoundManager::getInstance())
        sound->update();

    cComponent::processHierarchy(&processComponent);

    if (m_frame_callback != nullptr)
        m_frame_callback();

    draw();
}

void cLogic::draw()
{
    iGraphics* graphics = iGraphics::getInstance();
    if (graphics == nullptr)
        return;
    graphics->beginFrame();
    // The 3D scenes, lowest priority first.
    G3D::cSceneManager::draw(&drawScene);
    graphics->begin2D();
    // Every visible control, back to front.
    UI::cUIManager::draw(&drawControl);
    graphics->end2D();
    graphics->endFrame();
}

void cLogic::quit()
{
    // The window procedure answers WM_DESTROY with a quit message, so the
    // main loop returns at its next pump and this frame still finishes.
    iGraphics* graphics = iGraphics::getInstance();
    Platform::WindowHandle window = graphics != nullptr ? graphics->getHWND()
                                    : cTallowKiln::m_this != nullptr ? cTallowKiln::getHWND()
                                                                     : nullptr;
    Platform::postMessage(window, WM_DESTROY, 0, 0);
}
