#include "core/LogManager.h"
#include "core/PackKey.h"
#include "core/TallowKiln.h"
#include "shell/ProgramIcon.h"

// Entry point of the program. Until the game's own top loop is part of it,
// the program brings the engine up on the data folder, runs frames until the
// window closes, and tears the engine down again.
int main(int /*argc*/, char** /*argv*/)
{
    TK::prepareForceLog();
    cPackKey::setup(cPackKey::configuredKey().c_str());

    auto* engine = new cTallowKiln(u"Data", const_cast<sProgramResources*>(&programResources()), nullptr);
    engine->process();
    delete engine;
    return 0;
}
