#include "frontend/SceneLoopStandIn.h"

#include "core/FileManager.h"
#include "shell/Fade.h"

cSceneLoop::cSceneLoop(cComponent* parent) : cPhaseStandIn(parent, 0.3f)
{
    begin();
}

cSceneLoop::~cSceneLoop() = default;

void cSceneLoop::process()
{
    cPhaseStandIn::process();
    // Nothing to show: ends as soon as it has faded in.
    if (!isEnding() && Fade::getBrightness() >= 255.0f)
        finishWith(0);
}

void cSceneLoop::collectResourceFolders(std::list<WString>& out)
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return;
    // "Cutscenes" lists its sub-folders too.
    files->listFiles(out, u"Cutscenes", true);
}
