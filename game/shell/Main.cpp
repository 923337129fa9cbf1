#include "core/ErrorReporter.h"
#include "core/LogManager.h"
#include "core/PackKey.h"
#include "core/SingleInstance.h"
#include "core/TallowKiln.h"
#include "platform/CrashHandler.h"
#include "shell/ProgramIcon.h"

#include <cstring>

// Entry point of the program. Until the game's own top loop is part of it,
// the program brings the engine up on the data folder, runs frames until the
// window closes, and tears the engine down again.
int main(int argc, char** argv)
{
    // The fault handler runs the program again in this mode to show the
    // report of a fault; it ends the way the crashed process would have.
    if (argc >= 3 && std::strcmp(argv[1], Debug::CRASH_REPORT_ARGUMENT) == 0)
    {
        const int signal = Debug::runCrashReportMode(argv[2], &programResources());
        if (signal > 0)
            Platform::endWithSignal(signal);
        return 1;
    }

    TK::prepareForceLog();
    Debug::setup(&programResources(), true);

    void* instance = const_cast<sProgramResources*>(&programResources());
    // One copy per machine: a later one brings the running copy to the front
    // (or says it runs under another account) and ends here. The guard lives
    // until after the engine, holding the lock for the whole run.
    cSingleInstance guard;
    if (!guard.check(instance, true))
        return 0;

    cPackKey::setup(cPackKey::configuredKey().c_str());

    auto* engine = new cTallowKiln(u"Data", instance, nullptr);
    Debug::updateCrashReportInfo();
    engine->process();
    delete engine;
    return 0;
}
