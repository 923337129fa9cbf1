/*
 * Runs the program as one phase at a time, logo, cutscene, menu or level, each in its own loop
 * object, and owns the services they share. When a loop finishes, process() passes its exit code
 * to decide(), deletes it and swaps the resources over several frames before the next loop is
 * made. m_target_phase is the phase being loaded and m_loaded_phase the one whose files are in;
 * the new loop is created only once they agree. Window messages, quit question, options and cheat
 * keys reach this object through getInstance().
 */
#include "level/GeneralLoop.h"
#include "level/CommandLine.h"

#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/Input.h"
#include "core/LogManager.h"
#include "app/Logic.h"
#include "core/Settings.h"
#include "app/TallowKiln.h"
#include "core/Time.h"
#include "core/Utils.h"
#include "core/WindowMessages.h"
#include "frontend/CreditsPanel.h"
#include "frontend/MainScreen.h"
#include "frontend/MenuLoop.h"
#include "frontend/Options.h"
#include "frontend/QuitConfirm.h"
#include "frontend/SceneLoop.h"
#include "render/Graphics.h"
#include "render/SystemCursor.h"
#include "resources/ResourceManager.h"
#include "shell/CheatKeys.h"
#include "shell/ConfigCheck.h"
#include "shell/Cursor.h"
#include "shell/Fade.h"
#include "shell/GameLog.h"
#include "shell/LoadVisualizer.h"
#include "shell/LogoLoop.h"
#include "shell/AmbientPlayer.h"
#include "shell/MusicPlayer.h"
#include "shell/Prefs.h"
#include "shell/ResourceLoader.h"
#include "shell/SoundPlayer.h"
#include "shell/Statistics.h"
#include "shell/UserData.h"
#include "ui/UIManager.h"
#include "level/GameLoop.h"
#include "shell/Switch.h"
#include "level/ObjectMakers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Read when the top loop is built; the level's state machine asks for it.
bool g_beta = false;

// The cursor as it was when the quit confirmation opened.
int g_saved_cursor_kind = cCursor::NORMAL;
bool g_saved_cursor_visible = false;
bool g_saved_cursor_active = false;

// Per frame while loading a phase's files.
constexpr int64_t SWITCH_BUDGET_MS = 20;

// Null without a log manager, so the caller tests it before writing.
iLog* gameLog()
{
    iLogManager* logs = iLogManager::getInstance();
    return logs != nullptr ? logs->getLog(u"game") : nullptr;
}

// The fallback stands when there is no settings object to ask.
bool readBool(const char16_t* section, const char16_t* key, bool fallback)
{
    bool value = fallback;
    if (iSettings* settings = iSettings::getInstance())
        Utils::fromWString(value, settings->get(section, key));
    return value;
}

// Sorted, with every path in the form the file index keeps it, so two sets
// can be compared path by path.
std::vector<WString> sortedSet(const std::list<WString>& paths)
{
    std::vector<WString> out;
    out.reserve(paths.size());
    // Each path is copied, because formatPath() changes it in place and the caller's list must
    // stay as it is.
    for (WString path : paths) {
        Utils::formatPath(path);
        out.push_back(std::move(path));
    }
    // unique() removes only equal neighbours, so the sort has to come first: b, a, b becomes a, b,
    // b and then a, b. The set differences in startLoading() need the sorted order as well.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
} // namespace

// ------------------------------------------------------------------ helpers

std::vector<ANSI::String> cGeneralLoop::splitCommandLine(const ANSI::String& commandLine)
{
    // Cuts at every space, with no regard for quotes. "cutscene 3" gives "cutscene" and "3"; two
    // spaces in a row give an empty word between them, while a single space at the end adds
    // nothing.
    std::vector<ANSI::String> words;
    size_t start = 0;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        if (commandLine[i] != ' ')
            continue;
        words.push_back(ANSI::String(commandLine.substr(start, i - start)).trimSpaces());
        start = i + 1;
    }
    if (start < commandLine.size())
        words.push_back(ANSI::String(commandLine.substr(start)).trimSpaces());
    return words;
}

void cGeneralLoop::collectCommonResources(std::list<WString>& out)
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return;
    for (const char16_t* folder : {u"Config", u"Fonts", u"Packs", u"Sound", u"Common"})
        files->listFiles(out, folder, true);
}

void cGeneralLoop::showLoadingScreenAtOnce()
{
    // One frame of the loading screen alone, shown before anything else
    // loads, so the player sees the game coming within a moment of the
    // start; the phases then show it (or the logos) as they always do.
    if (cTallowKiln::m_this == nullptr)
        return;
    // Zero of one: nothing is loaded yet, and the total is not zero.
    m_loading_screen->setProgress(0, 1);
    m_loading_screen->show();
    m_resource_loader->show();
    show();
    cTallowKiln::m_this->presentFrame();
}

// Reads m_phase, so it has to run after applyCommandLine() has chosen the first phase.
void cGeneralLoop::keepStartScreenUntilAPictureComes()
{
    // The screen stays up through the logo phase's load until the first
    // logo shows, or without logos until the menu's load takes it over. A
    // cutscene started from the command line starts from black.
    m_start_screen_up = m_phase == LOGO;
    if (m_start_screen_up)
        return;
    m_loading_screen->hide();
    m_resource_loader->hide();
}

// NONE adds nothing. With it as the loaded phase, startLoading() has nothing to release and loads
// the whole list of the target.
void cGeneralLoop::collectPhaseResources(ePhase phase, std::list<WString>& out)
{
    switch (phase) {
    case LOGO: cLogoLoop::collectResources(out); break;
    case CUTSCENE: cSceneLoop::collectResourceFolders(out); break;
    case MENU: cMenuLoop::collectResourceGroups(out); break;
    case GAME: cGMGameLoop::getResourceList(out); break;
    case NONE: break;
    }
}

// Maps a finished phase, its exit code and the player's progress to a decision, and changes
// nothing itself; process() carries the decision out. A case that sets neither switchPhase nor
// quit leaves the finished loop in place.
cGeneralLoop::sDecision cGeneralLoop::decide(ePhase phase, int exitCode, int progressMode, int progressCutscene)
{
    sDecision d;
    auto go = [&d](ePhase next) {
        d.switchPhase = true;
        d.next = next;
    };
    switch (phase) {
    case LOGO:
        go(MENU);
        break;
    case CUTSCENE:
        // Cutscene 5 leads back to the menu, the others into a level.
        go(progressCutscene == 5 ? MENU : GAME);
        break;
    case MENU:
        switch (exitCode) {
        case 1:
            // Both ways from here begin anew, so the continue flag is cleared. Free play goes
            // straight to a level; otherwise process() sets the progress to cutscene 1 before the
            // switch.
            d.continueGame = 0;
            if (progressMode == cUserData::MODE_FREE_PLAY) {
                go(GAME);
            } else {
                d.startFirstCutscene = true;
                go(CUTSCENE);
            }
            break;
        // Codes 2 and 3 both start the level and differ only in the continue flag, which the level
        // reads when play begins.
        case 2: d.continueGame = 1; go(GAME); break;
        case 3: d.continueGame = 0; go(GAME); break;
        case 4: go(CUTSCENE); break;
        case 5: d.quit = true; break;
        // The menu is built again. Its files are already in, so the switch creates the new loop
        // without loading anything.
        case 6: go(MENU); break;
        default: break; // the finished menu stays
        }
        break;
    case GAME:
        if (exitCode == 1 || exitCode == 2) {
            go(MENU);
        } else if (exitCode == 3) {
            go(CUTSCENE);
        } else if (exitCode == 4) {
            d.returnToMap = true;
            go(MENU);
        } else {
            go(GAME); // the level starts again
        }
        break;
    case NONE:
        break;
    }
    return d;
}

// False until the constructor has read the setting.
bool cGeneralLoop::isBeta()
{
    return g_beta;
}

// -------------------------------------------------------------- life cycle

cGeneralLoop::cGeneralLoop(const ANSI::String& commandLine) : cComponent(nullptr)
{
    // The windows and phase loops made below already ask the top loop.
    iGMProgramHost::install(this);
    // Loading a player's saved level already makes farm objects.
    cGMObjectMakers::install();
    // The destructor does not run for an object whose constructor throws, so the services made so
    // far are taken down here before the exception goes on.
    try {
        UI::cUIManager::setPlayUISoundFunc(&cGeneralLoop::playUISound);
        m_user_data = new cUserData();

        // The loading screen loads what it shows itself, so it goes up
        // before the common settings, fonts and pictures load.
        m_resource_loader = new cResourceLoader(this);
        m_loading_screen = new cLoadVisualizer(m_resource_loader);
        showLoadingScreenAtOnce();

        // The list is kept as a member because teardown() releases exactly these files again.
        collectCommonResources(m_common_resources);
        if (iResourceManager* resources = iResourceManager::getInstance())
            for (const WString& path : m_common_resources)
                resources->load(path, 0);
        // The pointer is not kept; teardown() finds the object through Fade::getInstance().
        new Fade(this);

        m_cursor = new cCursor(this);
        m_cursor->loadUIni(Shell::requireConfig(cCursor::CONFIG, {u"COMMON"}), u"COMMON");
        m_cursor->hide();

        g_beta = readBool(u"Game", u"beta", false);
        // Opens the profiles and chooses the first phase. The next two calls depend on it: one
        // reads m_phase, the other looks for users in m_prefs.
        applyCommandLine(commandLine);
        keepStartScreenUntilAPictureComes();
        loadProgress();

        createStatistics();
        createAudio();
        m_quit_confirm = new cQuitConfirm(this);
        m_options = new cOptions(this);
        m_credits = new cCreditsPanel(this);

        // Comes last, when the services that the frames use have been made.
        Shell::switchOn(this);
    } catch (...) {
        teardown();
        throw;
    }
}

cGeneralLoop::~cGeneralLoop()
{
    teardown();
}

// Shared by the destructor and the failing constructor, so it has to cope with services that were
// never made: deleting a null pointer does nothing, and each member is cleared after its delete.
// The phase loops go first, because they use the services deleted after them.
void cGeneralLoop::teardown()
{
    Shell::switchOff(this);
    deleteLoops();
    delete m_cursor;
    m_cursor = nullptr;
    delete m_quit_confirm;
    m_quit_confirm = nullptr;
    delete m_options;
    m_options = nullptr;
    delete m_credits;
    m_credits = nullptr;
    deleteStatistics();
    closeProfiles();
    delete m_loading_screen;
    m_loading_screen = nullptr;
    delete Fade::getInstance();
    // The common files are released once the panels, the cursor and the loading screen that were
    // made after or around them are gone.
    cResourceLoader::releaseAll(m_common_resources);
    m_common_resources.clear();
    delete m_resource_loader;
    m_resource_loader = nullptr;
    deleteAudio();
    delete m_user_data;
    m_user_data = nullptr;
    // The hook is cleared only if it is still this class's function, so one installed by someone
    // else stays. The program host below is treated the same way.
    if (UI::cUIManager::getPlayUISoundFunc() == &cGeneralLoop::playUISound)
        UI::cUIManager::setPlayUISoundFunc(nullptr);
    if (&iGMProgramHost::current() == this)
        iGMProgramHost::install(nullptr);
}

// Settles three things before the first frame: whether cheats are on, how the profiles are opened,
// and which phase comes first. It creates no loop; with m_switching set, process() loads the
// phase's files first.
void cGeneralLoop::applyCommandLine(const ANSI::String& commandLine)
{
    std::vector<std::string> words;
    for (const ANSI::String& word : splitCommandLine(commandLine))
        words.push_back(word);
    const sCommandLine line = sCommandLine::parse(words);
    // The program's entry refuses such words before the game starts; a line
    // that reaches the loop anyway starts the game as usual and says why.
    if (line.action != sCommandLine::PLAY) {
        if (iLog* log = gameLog())
            log->write(LOG_WARNING, u"cGeneralLoop::cGeneralLoop: command line \"" + ANSI::toUNICODE(commandLine) +
                                        u"\" not used (" + ANSI::toUNICODE(line.problem) + u"); usage: " +
                                        u"[use_cheats] | cutscene <number> [stage]. Starting normally.");
    }
    // A line that was refused gives no cheats, even if it contains the word for them.
    m_cheats_enabled = line.action == sCommandLine::PLAY && line.cheats;

    if (line.action == sCommandLine::PLAY && line.cutscene) {
        // A cutscene test opens the profiles with file access off; the normal start below opens
        // them with it on.
        openProfiles(false);
        storeCutsceneTest(ANSI::toUNICODE(line.cutsceneNumber), ANSI::toUNICODE(line.cutsceneStage));
        Fade::setBrightness(255.0f);
        m_phase = m_target_phase = CUTSCENE;
        m_switching = true;
        return;
    }
    openProfiles(true);
    clearMinigameTest();
    // Phase and target are set together, as they are in process(). The loaded phase still differs,
    // and that difference is what makes startLoading() act.
    m_phase = m_target_phase = LOGO;
    m_switching = true;
}

// ------------------------------------------------------------------ frames

iLoop* cGeneralLoop::getCurrentLoop() const
{
    // The result is null for NONE and also during a switch, when the old loop is deleted and the
    // new one not yet made. Callers have to test it.
    switch (m_phase) {
    case LOGO: return m_logo_loop;
    case CUTSCENE: return m_scene_loop;
    case MENU: return m_menu_loop;
    case GAME: return m_game_loop;
    case NONE: break;
    }
    return nullptr;
}

// Deletes whichever loop exists, so callers need not know the phase. The pointers are cleared
// because process(), the options and the cheat keys test them to see which loop is there.
void cGeneralLoop::deleteLoops()
{
    delete m_logo_loop;
    m_logo_loop = nullptr;
    delete m_scene_loop;
    m_scene_loop = nullptr;
    delete m_menu_loop;
    m_menu_loop = nullptr;
    delete m_game_loop;
    m_game_loop = nullptr;
}

// The last step of a switch, called from process() when the target's files are in. It makes the
// loop and ends the switch.
void cGeneralLoop::createPhaseLoop()
{
    if (iTime* time = iTime::getInstance())
        time->skipFrames(1);
    switch (m_phase) {
    case LOGO: m_logo_loop = new cLogoLoop(this); break;
    case CUTSCENE: m_scene_loop = new cSceneLoop(this); break;
    case MENU: m_menu_loop = new cMenuLoop(this); break;
    case GAME: m_game_loop = new cGMGameLoop(this); break;
    case NONE: break;
    }
    // Logged for the first menu only: process() clears m_first_menu_load after this method has
    // returned.
    if (m_phase == MENU && m_first_menu_load && cTallowKiln::m_this != nullptr)
        cTallowKiln::m_this->logStartupMark(u"Main menu");
    // What a watcher of the log (the benchmarks) waits for before it acts.
    static const char16_t* const PHASE_NAMES[] = {u"none", u"logo", u"cutscene", u"menu", u"level"};
    // The names are indexed by the phase's value, so the table must keep the order of ePhase from
    // NONE to GAME. The test keeps the index inside it.
    if (m_phase > NONE && m_phase <= GAME)
        GameLog::write(LOG_NOTICE, WString(u"Phase ready: ") + PHASE_NAMES[m_phase]);
    m_switching = false;
    // Input that gathered during the load is dropped, so a click made on the loading screen does
    // not act in the new loop.
    if (iInput* input = iInput::getInstance())
        input->flush();
}

// Exchanges the files of the loaded phase for those of the target. It only queues the work; the
// loader then does it over the following frames, and process() watches for the end.
void cGeneralLoop::startLoading()
{
    if (m_loaded_phase == m_target_phase)
        return;
    cResourceLoader& loader = *m_resource_loader;
    const bool idle = loader.getState() == cResourceLoader::IDLE;
    if (idle)
        loader.setBudget(cResourceLoader::MILLISECONDS, SWITCH_BUDGET_MS);

    // Only the differences are touched. With a, b, c loaded and b, c, d wanted, a is released, d
    // is loaded, and b and c stay in memory without being read again.
    std::list<WString> oldList, newList;
    collectPhaseResources(m_loaded_phase, oldList);
    collectPhaseResources(m_target_phase, newList);
    const std::vector<WString> oldSet = sortedSet(oldList);
    const std::vector<WString> newSet = sortedSet(newList);

    std::list<WString> release, load;
    std::set_difference(oldSet.begin(), oldSet.end(), newSet.begin(), newSet.end(), std::back_inserter(release));
    std::set_difference(newSet.begin(), newSet.end(), oldSet.begin(), oldSet.end(), std::back_inserter(load));
    // Releasing comes before queueing, so the files that only the old phase needed are not held
    // while the new ones load.
    cResourceLoader::releaseAll(release);

    if (m_target_phase == LOGO) {
        if (idle) {
            loader.appendFiles(load);
            // The total is taken from the queue after the files are appended, so progress is
            // measured against this load.
            loader.setTotal(static_cast<unsigned>(loader.getQueueLength()));
            loader.requestStart();
        }
    } else if (m_target_phase == MENU && m_first_menu_load) {
        // From here the loading screen belongs to the menu's load. With the flag cleared,
        // process() hides the loader as soon as the menu exists.
        m_start_screen_up = false;
        loader.queue(load, true, m_loading_screen);
    } else if (idle) {
        loader.appendFiles(load);
        loader.setTotal(static_cast<unsigned>(loader.getQueueLength()));
        // A visualizer that is already set is kept; otherwise the loader's own is used.
        if (loader.getVisualizer() == nullptr)
            loader.setVisualizer(loader.getOwnVisualizer());
        loader.requestStart();
    }
    loader.activate();
    loader.show();
}

// One frame of the whole program: a finished loop selects the next phase, a running switch moves
// on by one step, then the components and the audio are updated.
void cGeneralLoop::process()
{
    cResourceLoader& loader = *m_resource_loader;

    // The phase machine: a finished loop selects the next phase.
    if (!m_switching) {
        iLoop* loop = getCurrentLoop();
        // A finished loop must also be ready before its exit code is used and it is deleted.
        if (loop != nullptr && loop->isFinished() && loop->isReady()) {
            const sDecision d = decide(m_phase, loop->getExitCode(), progressMode(), progressCutscene());
            // A negative value means that the decision says nothing about continuing, and the flag
            // keeps its value.
            if (d.continueGame >= 0)
                m_continue_game = d.continueGame == 1;
            if (d.returnToMap)
                m_return_to_map = true;
            if (d.startFirstCutscene)
                setProgressCutscene(1);
            if (d.quit)
                if (iLogic* logic = iLogic::getInstance())
                    logic->quit();
            if (d.switchPhase) {
                // The old loop goes before its files do: startLoading() may release resources that
                // it was still using.
                deleteLoops();
                m_phase = m_target_phase = d.next;
                m_switching = true;
            }
        }
    }

    // The switch, over several frames.
    if (m_switching && loader.getQueueLength() == 0 && !loader.isStartRequested()) {
        // Read these branches from the bottom up. An idle loader is started; when it reports
        // FINISH, the target becomes the loaded phase; a later frame finds the two equal and
        // creates the loop. If they are equal from the start, as when a level is played again, the
        // loop is created at once.
        if (m_loaded_phase == m_target_phase) {
            createPhaseLoop();
            // Must follow createPhaseLoop(), which still reads the flag.
            if (m_loaded_phase == MENU)
                m_first_menu_load = false;
            // Only a logo that is really going to be shown replaces the start screen. Without one
            // the screen stays up until the menu's load takes it over.
            if (m_logo_loop != nullptr && m_logo_loop->isShowLogo() && !m_logo_loop->getLogos().empty())
                m_start_screen_up = false;
            loader.deactivate();
            if (!m_start_screen_up)
                loader.hide();
        } else if (loader.getState() == cResourceLoader::FINISH) {
            m_loaded_phase = m_target_phase;
        } else if (loader.getState() == cResourceLoader::IDLE) {
            startLoading();
        }
    }

    if (loader.getState() == cResourceLoader::WAIT) {
        loader.setState(cResourceLoader::LOADING);
        // A pending request blocks the switch above, so it is cleared once loading has begun.
        loader.clearStartRequest();
        if (cTallowKiln::m_this != nullptr)
            cTallowKiln::disableSleep();
    }

    loader.countDownToTrim();
    // Freezing skips the component tree only; the phase machine above and the audio updates below
    // go on.
    if (!m_frozen)
        cComponent::process();

    // Repeated each frame while the question is enabled, so the click that answers it does not
    // also act on the farm.
    if (m_game_loop != nullptr && m_quit_confirm->isEnabled())
        m_game_loop->setIgnoreNextClick(true);

    updateMusic();
    // A level updates the sounds from its own view; outside a level there is no view, and fixed
    // values stand in for it.
    if (m_phase == GAME && m_game_loop != nullptr)
        m_game_loop->updateSoundListeners();
    else
        updateSounds(Vector2(-1.0f, -1.0f), 1.0f);
}

void cGeneralLoop::onEnable()
{
    if (m_cheats_enabled)
        bindDebugKeys();
}

void cGeneralLoop::onDisable()
{
    if (m_cheats_enabled)
        unbindDebugKeys();
}

// ----------------------------------------------------------- window hook

int32_t cGeneralLoop::wndProcHook(uint32_t message, uint32_t wparam, int32_t, bool&)
{
    // The hook has no object of its own and looks the top loop up for each message. It returns 0
    // on every path, and messages that come before the loop exists are ignored.
    cGeneralLoop* top = getInstance();
    if (top == nullptr)
        return 0;
    if (message == WM_DESTROY || message == WM_CLOSE) {
        // Here the close button ends the main loop without a destroy
        // message, so both mean the program is closing.
        top->m_closing = true;
        top->silenceAudio();
    } else if (message == WM_ACTIVATE) {
        // The low word tells how the window was activated, the high word is not zero if it is
        // minimized. A window activated while minimized therefore does not count as active.
        const uint32_t state = TK::loWord(wparam);
        if (state == WA_INACTIVE)
            top->m_active = false;
        else if ((state == WA_ACTIVE || state == WA_CLICKACTIVE) && TK::hiWord(wparam) == 0)
            top->m_active = true;
    } else if (message == WM_KEYDOWN) {
        // F1 is passed on as the request to toggle the cheats, any other key as part of a cheat.
        top->onCheatKey(wparam, wparam == VK_F1);
    } else if (message == WM_SYSKEYDOWN && wparam == VK_RETURN) {
        // Alt+Enter arrives as a system key message, not as WM_KEYDOWN.
        top->toggleFullscreen();
    } else if (message == WM_MOUSEMOVE && top->m_cursor != nullptr) {
        // An active window sets the game cursor's current state again; an inactive one shows the
        // cursor's arrow through the system cursor.
        if (top->m_active)
            top->m_cursor->setState(top->m_cursor->getState());
        else
            cSystemCursor::set(top->m_cursor->getArrow());
    }
    return 0;
}

// Flips the stored setting and only marks the graphics for a reset, which is not done inside this
// call. A stored "1" becomes "0" and the other way round.
void cGeneralLoop::toggleFullscreen()
{
    iSettings* settings = iSettings::getInstance();
    iGraphics* graphics = iGraphics::getInstance();
    if (settings == nullptr)
        return;
    bool fullscreen = true;
    Utils::fromWString(fullscreen, settings->get(u"Graphics", u"fullscreen"));
    if (graphics != nullptr && graphics->canUseWindowed()) {
        settings->set(u"Graphics", u"fullscreen", fullscreen ? u"0" : u"1");
        graphics->setResetPending(true);
        // A key message can arrive while the constructor is still running, before the options
        // exist.
        if (m_options != nullptr)
            m_options->syncFullscreen();
    } else {
        // Where a window cannot be used, the setting is put to fullscreen whatever it held.
        settings->set(u"Graphics", u"fullscreen", u"1");
    }
}

// ------------------------------------------------ quit confirmation, options

void cGeneralLoop::setLoopsActive(bool active)
{
    // The casts give the list one common element type, which a braced list in a range loop needs.
    for (cComponent* loop : {static_cast<cComponent*>(m_logo_loop), static_cast<cComponent*>(m_scene_loop),
                             static_cast<cComponent*>(m_menu_loop), static_cast<cComponent*>(m_game_loop)}) {
        if (loop == nullptr)
            continue;
        if (active)
            loop->activate();
        else
            loop->deactivate();
    }
}

void cGeneralLoop::showQuitConfirm()
{
    // Besides avoiding a second panel, this protects the saved cursor: a second call would save
    // the state set below in place of the one to go back to.
    if (m_quit_confirm->isVisible())
        return;
    g_saved_cursor_kind = m_cursor->getKind();
    if (g_saved_cursor_kind != cCursor::NORMAL)
        m_cursor->setKind(cCursor::NORMAL);
    g_saved_cursor_visible = m_cursor->isVisible();
    g_saved_cursor_active = m_cursor->isActive();
    m_cursor->show();
    m_cursor->activate();
    m_quit_confirm->appear(true);
    // Options, credits and the phase loops all stop taking part, so that only the question can be
    // answered.
    m_options->disable();
    m_credits->disable();
    setLoopsActive(false);
}

// Puts back what showQuitConfirm() saved, so it is only meaningful after that has run. Both
// answers use it.
void cGeneralLoop::restoreCursor()
{
    m_cursor->setKind(g_saved_cursor_kind);
    if (g_saved_cursor_active)
        m_cursor->activate();
    else
        m_cursor->deactivate();
    if (g_saved_cursor_visible)
        m_cursor->show();
    else
        m_cursor->hide();
}

// The loops stay inactive after a yes, since the program is about to end.
void cGeneralLoop::onQuitYes(cComponent*)
{
    cGeneralLoop* top = getInstance();
    if (top == nullptr)
        return;
    top->m_quit_confirm->disappear(true);
    top->restoreCursor();
    if (iLogic* logic = iLogic::getInstance())
        logic->quit();
}

// Undoes showQuitConfirm(): the panel goes, the windows below it and the cursor get their state
// back, and the loops run again.
void cGeneralLoop::onQuitNo(cComponent*)
{
    cGeneralLoop* top = getInstance();
    if (top == nullptr)
        return;
    top->m_quit_confirm->disappear(true);
    if (top->m_options->isVisible()) {
        // The credits lie over the options, so when both are visible only the credits are enabled
        // and the options stay disabled beneath them.
        if (top->m_credits->isVisible())
            top->m_credits->enable();
        else
            top->m_options->enable();
    }
    top->restoreCursor();
    top->setLoopsActive(true);
    // process() guards the click only while the question is enabled, so the click on No is covered
    // here once more.
    if (top->m_game_loop != nullptr)
        top->m_game_loop->setIgnoreNextClick(true);
}

// Gives an answer without a click, through the same two handlers that the buttons use.
void cGeneralLoop::answerQuit(bool quit)
{
    if (quit)
        onQuitYes(m_quit_confirm);
    else
        onQuitNo(m_quit_confirm);
}

cGamePanel* cGeneralLoop::getOptionsWindow() const
{
    return m_options;
}

cGamePanel* cGeneralLoop::getCreditsWindow() const
{
    return m_credits;
}

// Does nothing if the options are already open or the quit question is up. The menu is disabled
// and its buttons hidden, while the other loops are deactivated.
void cGeneralLoop::showOptions()
{
    if (m_options->isVisible() || m_quit_confirm->isVisible())
        return;
    m_options->appear(true);
    if (m_logo_loop != nullptr)
        m_logo_loop->deactivate();
    if (m_scene_loop != nullptr)
        m_scene_loop->deactivate();
    if (m_menu_loop != nullptr) {
        m_menu_loop->disable();
        m_menu_loop->getMainScreen()->showButtons(false);
    }
    if (m_game_loop != nullptr)
        m_game_loop->deactivate();
}

void cGeneralLoop::hideOptions()
{
    m_options->disappear(true);
    // With the quit question still open, the loops have to stay stopped behind it.
    if (m_quit_confirm->isVisible())
        return;
    if (m_logo_loop != nullptr)
        m_logo_loop->activate();
    if (m_scene_loop != nullptr)
        m_scene_loop->activate();
    if (m_menu_loop != nullptr) {
        m_menu_loop->enable();
        m_menu_loop->getMainScreen()->showButtons(true);
    }
    if (m_game_loop != nullptr)
        m_game_loop->activate();
}

void cGeneralLoop::playUISound(const WString& name)
{
    if (!name.empty())
        playSound(name);
}

// ------------------------------------------------------------- services

void cGeneralLoop::openProfiles(bool fileAccess)
{
    m_prefs = new cPrefs(fileAccess);
}

void cGeneralLoop::storeCutsceneTest(const WString& cutscene, const WString& stage)
{
    // The entries below are stored for a user, so an empty list gets one first.
    if (m_prefs->users.empty())
        m_prefs->currentUser = m_prefs->addUser(u"Anonymous");
    m_prefs->set(u"test_cutscene", cutscene, -2);
    // Without a stage on the command line none is written.
    if (!stage.empty())
        m_prefs->set(u"test_cutscene_stage", stage, -2);
}

void cGeneralLoop::clearMinigameTest()
{
    m_prefs->set(u"minigame_test", WString(), -1);
}

void cGeneralLoop::closeProfiles()
{
    delete m_prefs;
    m_prefs = nullptr;
}

// With no user there is nothing to load, and m_user_data stays as it was constructed.
void cGeneralLoop::loadProgress()
{
    if (m_prefs != nullptr && !m_prefs->users.empty())
        m_user_data->load();
}

int cGeneralLoop::progressMode() const
{
    return m_user_data->getMode();
}

int cGeneralLoop::progressCutscene() const
{
    return m_user_data->getCutscene();
}

void cGeneralLoop::setProgressCutscene(int cutscene)
{
    m_user_data->setCutscene(cutscene);
}

void cGeneralLoop::createStatistics()
{
    m_statistics = new cStatistics();
}

void cGeneralLoop::deleteStatistics()
{
    delete m_statistics;
    m_statistics = nullptr;
}

// All three players exist before the first of them loads its configuration. The music has one set
// for each of its modes.
void cGeneralLoop::createAudio()
{
    m_sound_player = new cSoundPlayer();
    m_music_player = new cMusicPlayer();
    m_ambient_player = new cAmbientPlayer();
    m_sound_player->load(cSoundPlayer::CONFIG);
    for (int i = 0; i < cMusicPlayer::MODE_COUNT; ++i)
        m_music_player->loadSet(i);
    m_ambient_player->load(cAmbientPlayer::CONFIG);
}

void cGeneralLoop::deleteAudio()
{
    delete m_sound_player;
    m_sound_player = nullptr;
    delete m_music_player;
    m_music_player = nullptr;
    delete m_ambient_player;
    m_ambient_player = nullptr;
}

void cGeneralLoop::updateMusic()
{
    if (m_music_player != nullptr)
        m_music_player->update();
}

void cGeneralLoop::updateSounds(const Vector2& viewOffset, float viewScale)
{
    if (m_sound_player != nullptr)
        m_sound_player->update(viewOffset, viewScale);
}

// Called from the window hook on closing. It updates the players directly, because no further
// frame may come to do it.
void cGeneralLoop::silenceAudio()
{
    // The closing flag is set: each update below sets every volume to 0.
    updateSounds(Vector2(-1.0f, -1.0f), 1.0f);
    updateMusic();
    if (m_ambient_player != nullptr)
        m_ambient_player->update(Vector2(0.0f, 0.0f), 1.0f);
}

void cGeneralLoop::playSound(const WString& name)
{
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->play(name);
}

// ------------------------------------------------------------------ cheat and debug keys

namespace
{
void onHomeKey(cComponent*)
{
    cCheatKeys::instance().toggleSlowGameSpeed();
}
void onInsertKey(cComponent*)
{
    cCheatKeys::instance().toggleSlowMenuSpeed();
}
void onEndKey(cComponent*)
{
    cCheatKeys::instance().toggleFastGameSpeed();
}
void onDeleteKey(cComponent*)
{
    cCheatKeys::instance().toggleFastMenuSpeed();
}
void onPauseKey(cComponent*)
{
    cCheatKeys::instance().toggleFreeze();
}
void onCrashKey(cComponent*)
{
    cCheatKeys::crashTest();
}

// Pairs a control with its handler. bindDebugKeys() and unbindDebugKeys() walk the same table, so
// a key added here is both bound and released.
struct sDebugKey
{
    int32_t control;
    void (*handler)(cComponent*);
};
const sDebugKey DEBUG_KEYS[] = {
    {cCheatKeys::CONTROL_HOME, &onHomeKey},     {cCheatKeys::CONTROL_INSERT, &onInsertKey},
    {cCheatKeys::CONTROL_END, &onEndKey},       {cCheatKeys::CONTROL_DELETE, &onDeleteKey},
    {cCheatKeys::CONTROL_PAUSE, &onPauseKey},   {cCheatKeys::CONTROL_F9, &onCrashKey},
};
} // namespace

// Gives the cheat keys their access to the running game. Each function looks the top loop up when
// it is called, instead of keeping a pointer that could outlive the loop.
void cGeneralLoop::wireCheatKeys()
{
    cCheatKeys::sContext context;
    context.hasTopLoop = [] { return getInstance() != nullptr; };
    context.areCheatsEnabled = [] { return getInstance() != nullptr && getInstance()->m_cheats_enabled; };
    context.setCheatsEnabled = [](bool enabled) {
        if (cGeneralLoop* top = getInstance())
            top->m_cheats_enabled = enabled;
    };
    // Null outside a level, because m_game_loop is set only while a level's loop exists. The menu
    // entry below works in the same way.
    context.level = []() -> iGMLevelCheats* {
        cGeneralLoop* top = getInstance();
        return top != nullptr ? top->m_game_loop : nullptr;
    };
    context.menu = []() -> iGMMenuCheats* {
        cGeneralLoop* top = getInstance();
        return top != nullptr ? top->m_menu_loop : nullptr;
    };
    context.playSound = [](const WString& name) { playSound(name); };
    context.isFrozen = [] { return getInstance() != nullptr && getInstance()->m_frozen; };
    context.setFrozen = [](bool frozen) {
        if (cGeneralLoop* top = getInstance())
            top->m_frozen = frozen;
    };
    cCheatKeys::instance().setContext(context);
}

void cGeneralLoop::bindDebugKeys()
{
    for (const sDebugKey& key : DEBUG_KEYS)
        bind(static_cast<eControl>(key.control), key.handler, this);
}

void cGeneralLoop::unbindDebugKeys()
{
    for (const sDebugKey& key : DEBUG_KEYS)
        unbind(static_cast<eControl>(key.control), key.handler, this);
}

// The context is set anew on each key, before anything uses it. An ordinary key is first passed on
// as typed and then the cheats are applied; a toggle request skips the first step, so F1 is not
// taken as part of a cheat.
void cGeneralLoop::onCheatKey(uint32_t virtualKey, bool toggleRequest)
{
    wireCheatKeys();
    cCheatKeys& keys = cCheatKeys::instance();
    if (!toggleRequest)
        keys.onCheatKey(virtualKey);
    keys.applyCheats(toggleRequest);
}
