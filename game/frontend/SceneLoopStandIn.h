#pragma once

// STAND-IN for the cutscene loop, until the front end's cutscene player is
// built (it replaces this file). Built with the top loop as parent, it fades
// in and at once out again and finishes through iLoop, as a cutscene without
// stages would.

#include "core/WString.h"
#include "shell/PhaseStandIn.h"

#include <list>

class cSceneLoop : public cPhaseStandIn
{
public:
    explicit cSceneLoop(cComponent* parent);
    ~cSceneLoop() override;

    void process() override;

    // Every file under "Cutscenes", "Cutscenes/Icons" and "Cutscenes/Common"
    // (the real one adds the files of the cutscene to play).
    static void collectResourceFolders(std::list<WString>& out);
};
