/*
 * Steps through fade in, running, fade out and ended, moving the shared screen brightness between
 * 0 and 255. begin() must come first to darken the screen, and finishWith() starts the way out.
 */
#include "shell/PhaseStandIn.h"

#include "shell/Fade.h"

#include <algorithm>

cPhaseStandIn::cPhaseStandIn(cComponent* parent, float fadeSeconds) : cComponent(parent), m_fade_seconds(fadeSeconds)
{
}

void cPhaseStandIn::begin()
{
    Fade::setBrightness(0.0f);
    show();
    enable();
    activate();
}

cPhaseStandIn::~cPhaseStandIn()
{
    hide();
    disable();
    deactivate();
}

void cPhaseStandIn::process()
{
    cComponent::process();
    // A two-second fade and a tick of 0.1 s give a step of 12.75. A length of zero or less
    // completes the fade in one frame and avoids the division.
    const float step = m_fade_seconds > 0.0f ? 255.0f * getTickTimeMenu() / m_fade_seconds : 255.0f;
    switch (m_step) {
    case FADE_IN:
        Fade::setBrightness(std::min(255.0f, Fade::getBrightness() + step));
        if (Fade::getBrightness() >= 255.0f)
            m_step = RUNNING;
        break;
    case FADE_OUT:
        Fade::setBrightness(std::max(0.0f, Fade::getBrightness() - step));
        if (Fade::getBrightness() <= 0.0f) {
            m_step = ENDED;
            setExitCode(m_pending_exit);
            setFinished(true);
        }
        break;
    case RUNNING:
    case ENDED:
        break;
    }
}

void cPhaseStandIn::finishWith(int exitCode)
{
    if (isEnding())
        return;
    m_pending_exit = exitCode;
    // Asked during the fade in, the fade out starts from the brightness reached so far.
    m_step = FADE_OUT;
}
