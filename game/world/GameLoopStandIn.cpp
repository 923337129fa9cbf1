#include "world/GameLoopStandIn.h"

#include "core/FileManager.h"
#include "core/Input.h"
#include "core/WindowMessages.h"

cGMGameLoop::cGMGameLoop(cComponent* parent) : cPhaseStandIn(parent, 0.4f)
{
    begin();
}

cGMGameLoop::~cGMGameLoop() = default;

void cGMGameLoop::getResourceList(std::list<WString>& out)
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return;
    files->listFiles(out, u"Game", true);
    files->listFiles(out, u"Trophy", true);
    out.push_back(u"Menu/Surfaces/dummy.png");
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
