#include "core/ErrorReporter.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "core/PackKey.h"
#include "core/SingleInstance.h"
#include "app/TallowKiln.h"
#include "core/ReadAll.h"
#include "core/UIni.h"
#include "level/CommandLine.h"
#include "level/GeneralLoop.h"
#include "render/GraphResCreator.h"
#include "shell/LoadVisualizer.h"
#include "shell/ProgramIcon.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// The data folder beside the program.
const char16_t* const DATA_FOLDER = u"Data";

// The process command line as one text: the words after the program's name,
// separated by single spaces.
ANSI::String commandLine(int argc, char** argv)
{
    ANSI::String line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

// The name the program was started by, for its usage.
std::string startedAs(int argc, char** argv)
{
    if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0')
        return "palmstead";
    const char* slash = std::strrchr(argv[0], '/');
    return slash != nullptr ? slash + 1 : argv[0];
}

// The loading screen, the first picture, is drawn right after the engine has
// made its window and device: its pictures decode on a thread of their own
// meanwhile. Settings that cannot be read here are left to the screen itself,
// which reports them.
void decodeLoadingScreenAhead()
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr || !files->fileExists(cLoadVisualizer::CONFIG))
        return;
    std::vector<std::vector<uint8_t>> pictures;
    try {
        const cUIni ini(cLoadVisualizer::CONFIG, 0);
        for (const WString& path : cLoadVisualizer::pictures(ini)) {
            if (!files->fileExists(path))
                continue;
            std::unique_ptr<iFile> file(files->openFile(path));
            if (file)
                pictures.push_back(Resources::readAll(*file));
        }
    } catch (...) {
        return;
    }
    cGraphResCreator::decodeAhead(std::move(pictures));
}
} // namespace

// Entry point of the program: brings the engine up on the data folder, builds
// the game's top loop, runs frames until the window closes, and tears both
// down again.
int main(int argc, char** argv)
{
    // The fault handler runs the program again in this mode to show the
    // report of a fault; it ends the way the crashed process would have.
    if (argc >= 3 && std::strcmp(argv[1], Debug::CRASH_REPORT_ARGUMENT) == 0) {
        const int signal = Debug::runCrashReportMode(argv[2], &programResources());
        if (signal > 0)
            Debug::endAsCrashed(signal);
        return 1;
    }

    // The words first: --version, --help and a refused word end here, before
    // any file, lock or window is made.
    const sCommandLine request = sCommandLine::parse(argc, argv);
    switch (request.action) {
    case sCommandLine::PRINT_VERSION:
        std::fputs(sCommandLine::versionText().c_str(), stdout);
        return 0;
    case sCommandLine::PRINT_HELP:
        std::fputs(sCommandLine::usage(startedAs(argc, argv)).c_str(), stdout);
        return 0;
    case sCommandLine::REFUSE:
        std::fprintf(stderr, "%s: %s\n\n", startedAs(argc, argv).c_str(), request.problem.c_str());
        std::fputs(sCommandLine::usage(startedAs(argc, argv)).c_str(), stderr);
        return 2;
    case sCommandLine::PLAY:
        break;
    }

    TK::prepareForceLog();
    Debug::setup(&programResources(), true);

    void* instance = const_cast<sProgramResources*>(&programResources());
    // The key first: the user folder is named by the shipped settings,
    // which may be packed.
    TK::forceLog(u"Setup pack key");
    cPackKey::setup(cPackKey::configuredKey().c_str());
    TK::forceLog(u"OK: Setup pack key");

    // One copy per user folder: a later one on the same folder brings the
    // running copy to the front (or says it runs under another account) and
    // ends here, before it has touched the folder. The guard lives until
    // after the engine, holding the lock for the whole run.
    // The data's index, built once: it names the user folder (from the
    // shipped settings, which may be packed), and the engine goes on with it.
    TK::forceLog(u"create cSingleInstance");
    cSingleInstance guard;
    auto files = std::make_unique<cFileManager>(u"arf", DATA_FOLDER);
    cSingleInstance::setUserFolder(toUTF8(files->getUserPath()));
    TK::forceLog(u"OK: create cSingleInstance");
    TK::forceLog(u"check cSingleInstance");
    if (!guard.check(instance, true))
        return 0;
    TK::forceLog(u"OK: check cSingleInstance");

    decodeLoadingScreenAhead();
    auto* engine = new cTallowKiln(files.release(), instance, nullptr);
    Debug::updateCrashReportInfo();
    auto* game = new cGeneralLoop(commandLine(argc, argv));
    engine->setWndProcCallback(&cGeneralLoop::wndProcHook);
    engine->process();
    engine->setWndProcCallback(nullptr);
    delete game;
    delete engine;
    return 0;
}
