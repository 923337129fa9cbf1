#include "core/Logic.h"

#include "audio/SoundManager.h"
#include "core/Input.h"
#include "core/TallowKiln.h"
#include "core/Time.h"
#include "platform/WinConst.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "ui/Component.h"
#include "ui/Control.h"
#include "ui/UIManager.h"

namespace
{
void processComponent(cComponent* component)
{
    component->process();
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

    iGraphics* graphics = iGraphics::getInstance();
    if (graphics == nullptr)
        return;
    graphics->beginFrame();
    // The 3D scenes are drawn here once the scene graph is part of the engine.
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
