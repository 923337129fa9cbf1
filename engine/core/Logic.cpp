#include "core/Logic.h"

#include "core/TallowKiln.h"
#include "core/Time.h"
#include "platform/WinConst.h"
#include "platform/Window.h"
#include "ui/Component.h"

namespace
{
void processComponent(cComponent* component)
{
    component->process();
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

    // Input is read here once the input service is part of the engine.

    cComponent::processHierarchy(&processComponent);

    if (m_frame_callback != nullptr)
        m_frame_callback();

    // The 3D scenes, the UI pass and the present follow here once the
    // renderer is part of the engine.
}

void cLogic::quit()
{
    // The window procedure answers WM_DESTROY with a quit message, so the
    // main loop returns at its next pump and this frame still finishes.
    Platform::WindowHandle window = cTallowKiln::m_this != nullptr ? cTallowKiln::getHWND() : nullptr;
    Platform::postMessage(window, WM_DESTROY, 0, 0);
}
