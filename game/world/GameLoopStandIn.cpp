/*
 * Runs a loop that fades the screen in, idles, and fades out again once an exit is asked for.
 * process drives the steps by moving the shared brightness between 0 and 255; finishWith only
 * records the code and switches the step, so the end is reported by a later process.
 */
#include "world/GameLoopStandIn.h"

#include "core/FileManager.h"
#include "core/Input.h"
#include "core/WindowMessages.h"
#include "shell/Fade.h"
#include "shell/MusicPlayer.h"

#include <algorithm>

namespace
{
constexpr float FADE_SECONDS = 0.4f;
}

cGMGameLoop::cGMGameLoop(cComponent* parent) : cComponent(parent)
{
    if (cMusicPlayer* music = cMusicPlayer::getInstance())
        music->setMusic(cMusicPlayer::GAME);
    Fade::setBrightness(0.0f);
    show();
    enable();
    activate();
}

cGMGameLoop::~cGMGameLoop()
{
    // Done here because virtual calls from a base destructor no longer reach this class's
    // onDisable, which removes the Escape binding.
    hide();
    disable();
    deactivate();
}

void cGMGameLoop::getResourceList(std::list<WString>& out)
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return;
    files->listFiles(out, u"Game", true);
    files->listFiles(out, u"Trophy", true);
    out.push_back(u"Menu/Surfaces/dummy.png");
}

void cGMGameLoop::process()
{
    cComponent::process();
    // Brightness change for this tick: a tick time of 0.1 gives 63.75, so about four such ticks
    // make a full fade.
    const float step = 255.0f * getTickTimeMenu() / FADE_SECONDS;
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

void cGMGameLoop::finishWith(int exitCode)
{
    if (isEnding())
        return;
    m_pending_exit = exitCode;
    // A fade-in still running is cut short, and the fade-out goes on from the brightness reached.
    m_step = FADE_OUT;
}

void cGMGameLoop::onEnable()
{
    bind(keyReleased(DIK_ESCAPE), &cGMGameLoop::onEscape, this);
}

void cGMGameLoop::onDisable()
{
    unbind(keyReleased(DIK_ESCAPE), &cGMGameLoop::onEscape, this);
}

void cGMGameLoop::onEscape(cComponent* loop)
{
    if (loop->isActive())
        static_cast<cGMGameLoop*>(loop)->finishWith(2);
}
