/*
 * Runs the game's top loop headless and checks how it moves between logo, menu, cutscene and
 * level, and what it loads, owns and releases on the way. Fixture tests share m_loop: they start
 * the engine and the loop, then step frames until a phase settles. To leave a phase they usually
 * give the current loop an exit code, mark it finished and run one frame, in which the top loop
 * takes its decision. One test lets the engine's own process() run instead and feeds input through
 * g_script. The decision table and the string and movement helpers are tested without an engine. A
 * test that starts a second top loop must first delete the old one or stop the engine.
 */
#include "level/GeneralLoop.h"

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/ForceLog.h"
#include "app/Logic.h"
#include "core/Settings.h"
#include "app/TallowKiln.h"
#include "core/WindowMessages.h"
#include "frontend/CurveButton.h"
#include "frontend/MainScreen.h"
#include "frontend/MenuLoop.h"
#include "frontend/Options.h"
#include "frontend/QuitConfirm.h"
#include "frontend/SceneLoop.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Debugger.h"
#include "platform/MessageBox.h"
#include "platform/NullRenderDevice.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/SystemCursor.h"
#include "resources/ResourceManager.h"
#include "shell/Cursor.h"
#include "shell/FileNameSafe.h"
#include "shell/MoveTowards.h"
#include "shell/ProgramHost.h"
#include "shell/Fade.h"
#include "shell/LoadVisualizer.h"
#include "audio/SoundInstance.h"
#include "shell/AmbientPlayer.h"
#include "shell/ExtendedSound.h"
#include "shell/LogoLoop.h"
#include "shell/MusicPlayer.h"
#include "shell/MusicSetFiles.h"
#include "shell/Prefs.h"
#include "shell/ProgramIcon.h"
#include "shell/ResourceLoader.h"
#include "shell/SoundPlayer.h"
#include "shell/Statistics.h"
#include "shell/UserData.h"
#include "support/ProgramStage.h"
#include "ui/Picture.h"
#include "level/GameLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Global because setFrameCallback() is given a plain function, which cannot carry a lambda's
// captures. The script captures locals of the test body by reference, so it must not run once that
// body has returned.
std::function<void()> g_script;

// The bridge from the engine's frame callback to the current script. The check matters because
// calling an empty std::function throws std::bad_function_call.
void scriptFrame()
{
    if (g_script)
        g_script();
}

// The program headless, with a player in its profiles so that the menu
// opens on its main screen rather than asking for the first name.
class GeneralLoopTest : public Fixtures::ProgramStage
{
protected:
    // Drops the script before the base class takes the program down, as its captures refer to
    // locals of a test body that has already ended.
    void TearDown() override
    {
        g_script = nullptr;
        ProgramStage::TearDown();
    }
    // The base call comes first because the profiles belong to the loop it creates.
    void startLoop(const char* commandLine = "") override
    {
        ProgramStage::startLoop(commandLine);
        cPrefs* prefs = m_loop->getPrefs();
        // A player is added only to an empty list. The "cutscene 3 2" line brings its own player,
        // and a second one here would break the count of one that its test expects.
        if (prefs != nullptr && prefs->users.empty())
            prefs->currentUser = prefs->addUser(u"Tester");
    }
};

// Start to quit as a player goes: the logo pictures, the first menu load
// behind the top loop's own loading screen, the menu, its Exit button once
// it has flown in, the quit confirmation and its Yes.
TEST_F(GeneralLoopTest, RoadFromLogoThroughLoadingAndMenuToQuit)
{
    start();
    // The phase is already LOGO here although the switch to it is still running, so the script's
    // first entry is -LOGO and not LOGO.
    ASSERT_EQ(m_loop->getPhase(), cGeneralLoop::LOGO);
    cResourceLoader* loader = m_loop->getResourceLoader();
    std::vector<int> phases;
    // The first flag starts true and is cleared by a counterexample. The others start false and
    // must be seen to happen at least once.
    bool logoLoadedWithoutScreen = true, menuLoadedBehindOwnScreen = false, screenShownForMenu = false;
    bool confirmSeen = false;
    // For clickAt and yesAt, -1 means not pressed yet; afterwards they hold the frame of the
    // press. Frames count from 1, so a value above 0 proves a press.
    int frames = 0, clickAt = -1, yesAt = -1;
    Vector2 exitAt;
    size_t logoPictures = 0;
    g_script = [&] {
        ++frames;
        // process() runs the frames here, not the fixture's frame(), so the script moves the time
        // on itself. At 16 a frame, the limit of 3000 frames comes at 48000.
        m_now += 16;
        // A switch in progress is recorded as the negated target phase, so one list shows both the
        // loading and the arrival. Only changes are stored: a hundred frames of loading the menu
        // add a single -MENU.
        const int phase = m_loop->isSwitching() ? -m_loop->getTargetPhase() : m_loop->getPhase();
        if (phases.empty() || phases.back() != phase)
            phases.push_back(phase);
        // The budget is checked in every frame that loads, for the logo as well as for the menu.
        if (loader->getState() == cResourceLoader::LOADING) {
            EXPECT_EQ(loader->getBudgetMode(), cResourceLoader::MILLISECONDS);
            EXPECT_EQ(loader->getBudgetPerFrame(), 20);
            // The logo's files must load with no visualizer attached to the loader; a single frame
            // with one fails the test.
            if (m_loop->getTargetPhase() == cGeneralLoop::LOGO && loader->getVisualizer() != nullptr)
                logoLoadedWithoutScreen = false;
            if (m_loop->getTargetPhase() == cGeneralLoop::MENU) {
                // Overwritten in each loading frame, so the last one decides. The visibility flag
                // below is sticky instead, as one visible frame is enough for it.
                menuLoadedBehindOwnScreen = loader->getVisualizer() == m_loop->getLoadingScreen();
                screenShownForMenu = screenShownForMenu || m_loop->getLoadingScreen()->isVisible();
                // Loading happens at full brightness; a fade still in force would darken the
                // loading screen.
                EXPECT_FLOAT_EQ(Fade::getBrightness(), 255.0f);
            }
        }
        // Copied while the logo loop exists, because the checks after process() run when the
        // program has long left that phase.
        if (m_loop->getLogoLoop() != nullptr)
            logoPictures = m_loop->getLogoLoop()->getLogos().size();
        cMenuLoop* menu = m_loop->getMenuLoop();
        cCurveButton* exit = menu != nullptr ? menu->getMainScreen()->getExitButton() : nullptr;
        // The press waits for the fade-in to finish and for the button to be idle and enabled. The
        // position is read in that same frame, since the button moves while it flies in and an
        // earlier one would miss it.
        if (exit != nullptr && clickAt < 0 && Fade::getBrightness() >= 255.0f && exit->isIdle() && exit->isEnabled()) {
            exitAt = exit->getAbsolutePosition();
            mouse(SDL_MOUSEMOTION, int(exitAt.x), int(exitAt.y));
            mouse(SDL_MOUSEBUTTONDOWN, int(exitAt.x), int(exitAt.y));
            clickAt = frames;
        } else if (clickAt > 0 && frames == clickAt + 1) {
            mouse(SDL_MOUSEBUTTONUP, int(exitAt.x), int(exitAt.y));
        }
        if (m_loop->getQuitConfirm()->isVisible()) {
            // Being visible is enough to count as seen, but the click below waits until the dialog
            // is also enabled.
            confirmSeen = true;
            EXPECT_FALSE(menu->isActive());
        }
        if (yesAt < 0 && m_loop->getQuitConfirm()->isEnabled()) {
            // This fixed point has to lie on the dialog's Yes. If the layout moves it, no quit
            // follows and the frame limit below ends the run.
            mouse(SDL_MOUSEMOTION, 417, 439);
            mouse(SDL_MOUSEBUTTONDOWN, 417, 439);
            yesAt = frames;
        } else if (yesAt > 0 && frames == yesAt + 1) {
            mouse(SDL_MOUSEBUTTONUP, 417, 439);
        }
        // Ends a run that got stuck: frame 3001 asks for the quit, and the count then fails the
        // check for fewer than 3000 frames.
        if (frames > 3000)
            iLogic::getInstance()->quit();
    };
    // Set just before process() and removed straight after it, so that no later frame calls the
    // script.
    iLogic::getInstance()->setFrameCallback(&scriptFrame);
    m_engine->process();
    iLogic::getInstance()->setFrameCallback(nullptr);

    EXPECT_LT(frames, 3000) << "the program did not quit by itself";
    EXPECT_EQ(logoPictures, 2u); // splash1.png and splash2.jpg
    // Nothing may follow MENU: confirming the quit closes the program without switching to another
    // phase.
    EXPECT_EQ(phases, (std::vector<int>{-cGeneralLoop::LOGO, cGeneralLoop::LOGO, -cGeneralLoop::MENU, cGeneralLoop::MENU}));
    EXPECT_TRUE(logoLoadedWithoutScreen);
    EXPECT_TRUE(menuLoadedBehindOwnScreen);
    EXPECT_TRUE(screenShownForMenu);
    EXPECT_TRUE(confirmSeen);
    // This also fails if neither press took place, because both values are then -1.
    EXPECT_GT(yesAt, clickAt);
    EXPECT_FALSE(m_loop->isFirstMenuLoad());
    EXPECT_EQ(m_loop->getGameLoop(), nullptr);
    // The logo's files went when the menu's came.
    EXPECT_FALSE(resources().isLoaded(u"branding/splash1.png"));
    EXPECT_TRUE(resources().isLoaded(u"Menu/Main/background.png"));
    // The cursor was restored as it was before the confirmation.
    EXPECT_TRUE(m_loop->getCursor()->isVisible());
    EXPECT_EQ(m_loop->getCursor()->getKind(), cCursor::NORMAL);
    EXPECT_TRUE(m_loop->isClosing());
}

// Each row of the exit-code table through the top loop, with the stand-in
// loops; the pure decision table follows in the next test.
TEST_F(GeneralLoopTest, ExitCodesLeadThroughEveryPhaseAndOnlyTheDifferenceOfFilesMoves)
{
    // One picture copied to three places serves as three probes: the trophy is expected in menu
    // and level, the field only in the level, the still only in cutscenes.
    copyData("Menu/Surfaces/dummy.png", "Trophy/cup.png");
    copyData("Menu/Surfaces/dummy.png", "Game/field.png");
    copyData("Menu/Surfaces/dummy.png", "Cutscenes/Common/still.png");
    // Engine and loop start separately here so that the logo setting is in place before the top
    // loop is built. With it off, the loop goes to the menu without showing logos.
    startEngine();
    set(u"Game", u"show_logo", u"0");
    startLoop();
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));

    // The rows form one continuous walk: each starts in the phase where the row before it ended.
    // "menu 4" ends in a cutscene, so the next row has to end a cutscene. A row cannot be moved or
    // removed alone.
    const struct
    {
        const char* what;
        int exitCode; // -1: the loop ends by itself
        cGeneralLoop::ePhase next;
        // False only where the finished loop is kept because its exit code leads nowhere.
        bool newLoop;
        // 0 expects isContinueGame() to be false, 1 expects it to be true.
        int continueGame; // -1: not checked
    } rows[] = {
        {"menu, unknown code: the finished menu stays", 7, cGeneralLoop::MENU, false, -1},
        {"menu 6: menu again", 6, cGeneralLoop::MENU, true, -1},
        {"menu 4: cutscene", 4, cGeneralLoop::CUTSCENE, true, -1},
        {"cutscene (not number 5): level", -1, cGeneralLoop::GAME, true, -1},
        {"level 0: again", 0, cGeneralLoop::GAME, true, -1},
        {"level 5: again", 5, cGeneralLoop::GAME, true, -1},
        {"level 4: menu with the map", 4, cGeneralLoop::MENU, true, -1},
        {"menu 3: new game", 3, cGeneralLoop::GAME, true, 0},
        {"level 1: menu", 1, cGeneralLoop::MENU, true, -1},
        {"menu 2: continue", 2, cGeneralLoop::GAME, true, 1},
        {"level 3: cutscene", 3, cGeneralLoop::CUTSCENE, true, -1},
        {"cutscene: level", -1, cGeneralLoop::GAME, true, -1},
        {"level 2: menu", 2, cGeneralLoop::MENU, true, -1},
        {"menu 1 (not free play): cutscene", 1, cGeneralLoop::CUTSCENE, true, 0},
        {"cutscene: level", -1, cGeneralLoop::GAME, true, -1},
        {"level 2: menu", 2, cGeneralLoop::MENU, true, -1},
    };
    // Remembered whenever a row ends in the menu and compared when the next one goes from there to
    // a level. The first row already ends in the menu, so both are set before the first
    // comparison.
    iResource* trophy = nullptr;
    iResource* dummy = nullptr;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        iLoop* before = m_loop->getCurrentLoop();
        ASSERT_NE(before, nullptr);
        // A loop ends once it is ready (the menu after its fade-in).
        ASSERT_TRUE(frameUntil(800, [&] { return before->isReady(); }));
        // The first row leaves the menu finished with code 7. Without clearing the flag, the
        // second row would begin with a loop that has already ended.
        if (before->isFinished()) // the menu that stayed: a fresh code for it
            before->setFinished(false);
        // Taken before the frame below, which may start the switch and change the phase.
        const cGeneralLoop::ePhase from = m_loop->getPhase();
        if (row.exitCode >= 0) {
            // The code is set before the flag, so that a loop is not seen as finished with a stale
            // code.
            before->setExitCode(row.exitCode);
            before->setFinished(true);
        } else if (m_loop->getSceneLoop() != nullptr) {
            m_loop->getSceneLoop()->skip(); // the player skips the cutscene
        }
        frame();
        // Checked right after the deciding frame, because building the menu clears the flag again.
        if (from == cGeneralLoop::GAME && row.exitCode == 4) {
            EXPECT_TRUE(m_loop->isReturnToMap());
        }
        // A new loop (which may take the old one's place in memory, but has
        // not finished), or the finished one that stayed.
        auto isNew = [&] {
            // The old loop may be deleted by now, so its pointer is only compared and not
            // followed; isFinished() is asked of the current loop.
            iLoop* now = m_loop->getCurrentLoop();
            return now != nullptr && (now != before || !now->isFinished());
        };
        // Needed where a phase follows itself, as in "level 0: again": settleIn() alone could be
        // satisfied by the old loop before the switch begins. For the menu that stays, the
        // condition holds at once.
        ASSERT_TRUE(frameUntil(800, [&] { return !row.newLoop || (!m_loop->isSwitching() && isNew()); }));
        ASSERT_TRUE(settleIn(row.next, 800));
        EXPECT_EQ(isNew(), row.newLoop);
        if (row.continueGame >= 0) {
            EXPECT_EQ(m_loop->isContinueGame(), row.continueGame == 1);
        }
        // The menu consumes the map flag when it is built.
        EXPECT_FALSE(m_loop->isReturnToMap());
        EXPECT_EQ(m_loop->getLoadedPhase(), row.next);

        // Files both phases use stay loaded (the same objects); the others
        // follow their phase.
        const bool game = row.next == cGeneralLoop::GAME, menu = row.next == cGeneralLoop::MENU;
        EXPECT_EQ(resources().isLoaded(u"Game/field.png"), game);
        EXPECT_EQ(resources().isLoaded(u"Menu/Main/background.png"), menu);
        EXPECT_EQ(resources().isLoaded(u"Cutscenes/Common/still.png"), row.next == cGeneralLoop::CUTSCENE);
        EXPECT_EQ(resources().isLoaded(u"Trophy/cup.png"), game || menu);
        if (from == cGeneralLoop::MENU && game) {
            // The same pointers as in the menu show that the shared files were kept and not loaded
            // again.
            EXPECT_EQ(resources().getResource(u"Trophy/cup.png"), trophy);
            EXPECT_EQ(resources().getResource(u"Menu/Surfaces/dummy.png"), dummy);
            // Exactly one reference must remain: the level has taken its own and the menu's has
            // been given back. A count of 2 would keep the file loaded after the level ends.
            EXPECT_EQ(resources().getReferenceCount(u"Trophy/cup.png"), 1u);
        }
        if (menu) {
            trophy = resources().getResource(u"Trophy/cup.png");
            dummy = resources().getResource(u"Menu/Surfaces/dummy.png");
        }
    }
    // Menu 5: quit, no switch.
    iLoop* menu = m_loop->getCurrentLoop();
    // The last row ended in the menu, so this is a fresh loop that first has to become ready, as
    // in the rows above.
    ASSERT_TRUE(frameUntil(800, [&] { return menu->isReady(); }));
    menu->setExitCode(5);
    menu->setFinished(true);
    // One frame is enough: the quit is posted while the menu stays the current loop.
    frame();
    EXPECT_TRUE(quitPosted());
    EXPECT_FALSE(m_loop->isSwitching());
    EXPECT_EQ(m_loop->getCurrentLoop(), menu);
}

// Checks decide() as a pure function: phase, exit code, mode and cutscene number go in, and a
// decision comes out without any loop being touched.
TEST(GeneralLoopDecision, ExitCodeTable)
{
    using GL = cGeneralLoop;
    const struct
    {
        GL::ePhase phase;
        // Not every input counts in every phase. The logo leads to the menu with code 0 and 9
        // alike. After a cutscene, number 5 gives the menu and 4 a level. Menu code 1 starts a
        // level in mode 1 but the first cutscene in mode 0.
        int code, mode, cutscene;
        bool switches;
        GL::ePhase next;
        bool quit;
        // -1 is the value for a decision that does not say whether the game is continued; 0 and 1
        // are a definite no and yes.
        int continueGame;
        bool returnToMap, firstCutscene;
    } rows[] = {
        {GL::LOGO, 0, 0, 0, true, GL::MENU, false, -1, false, false},
        {GL::LOGO, 9, 0, 0, true, GL::MENU, false, -1, false, false},
        {GL::CUTSCENE, 0, 0, 5, true, GL::MENU, false, -1, false, false},
        {GL::CUTSCENE, 0, 0, 4, true, GL::GAME, false, -1, false, false},
        {GL::MENU, 1, 1, 0, true, GL::GAME, false, 0, false, false},
        {GL::MENU, 1, 0, 0, true, GL::CUTSCENE, false, 0, false, true},
        {GL::MENU, 2, 0, 0, true, GL::GAME, false, 1, false, false},
        {GL::MENU, 3, 0, 0, true, GL::GAME, false, 0, false, false},
        {GL::MENU, 4, 0, 0, true, GL::CUTSCENE, false, -1, false, false},
        {GL::MENU, 5, 0, 0, false, GL::NONE, true, -1, false, false},
        {GL::MENU, 6, 0, 0, true, GL::MENU, false, -1, false, false},
        {GL::MENU, 0, 0, 0, false, GL::NONE, false, -1, false, false},
        {GL::MENU, 7, 0, 0, false, GL::NONE, false, -1, false, false},
        {GL::GAME, 1, 0, 0, true, GL::MENU, false, -1, false, false},
        {GL::GAME, 2, 0, 0, true, GL::MENU, false, -1, false, false},
        {GL::GAME, 3, 0, 0, true, GL::CUTSCENE, false, -1, false, false},
        {GL::GAME, 4, 0, 0, true, GL::MENU, false, -1, true, false},
        {GL::GAME, 0, 0, 0, true, GL::GAME, false, -1, false, false},
        {GL::GAME, -3, 0, 0, true, GL::GAME, false, -1, false, false},
        {GL::GAME, 5, 0, 0, true, GL::GAME, false, -1, false, false},
        {GL::NONE, 1, 0, 0, false, GL::NONE, false, -1, false, false},
    };
    for (const auto& r : rows) {
        const GL::sDecision d = GL::decide(r.phase, r.code, r.mode, r.cutscene);
        const std::string what = std::to_string(r.phase) + "/" + std::to_string(r.code);
        EXPECT_EQ(d.switchPhase, r.switches) << what;
        // The next phase has meaning only when there is a switch, so the NONE in the other rows is
        // not compared.
        if (r.switches) {
            EXPECT_EQ(d.next, r.next) << what;
        }
        EXPECT_EQ(d.quit, r.quit) << what;
        EXPECT_EQ(d.continueGame, r.continueGame) << what;
        EXPECT_EQ(d.returnToMap, r.returnToMap) << what;
        EXPECT_EQ(d.startFirstCutscene, r.firstCutscene) << what;
    }
}

// These helpers are called directly and need neither engine nor loop.
TEST(GeneralLoopHelpers, CommandLineWordsFileNamesAndSteps)
{
    const struct
    {
        const char* line;
        // Each space cuts, so "a  b" has an empty word in the middle and a leading space gives an
        // empty first word. A trailing space adds no word.
        std::vector<std::string> words;
    } lines[] = {
        {"", {}},
        {"use_cheats", {"use_cheats"}},
        {"cutscene 3 2", {"cutscene", "3", "2"}},
        {"a  b", {"a", "", "b"}},
        {"a ", {"a"}},
        {" a\t", {"", "a\t"}}, // only spaces are trimmed (the engine's trimSpaces)
    };
    for (const auto& l : lines) {
        std::vector<std::string> got;
        // Copied into std::string so that the whole list can be compared with the expected one,
        // empty words included.
        for (const ANSI::String& w : cGeneralLoop::splitCommandLine(l.line))
            got.push_back(w);
        EXPECT_EQ(got, l.words) << '"' << l.line << '"';
    }
    // Sixteen special characters become one underscore each, the dot and the comma among them, so
    // a file extension must be added after this call. The space between q and r stays.
    EXPECT_EQ(toFileNameSafe(u"a+b=c[d]e:f;g\"h/i\\j*k?l<m>n|o.p,q r"), WString(u"a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q r"));
    Vector2 p(0, 0);
    // The point is moved in place and the result tells whether it has arrived. A step of 4 towards
    // 10 stops at 4 and returns false. The remaining 6 are then covered exactly, which returns
    // true. At the target even a step of 0 counts as arrived.
    EXPECT_FALSE(moveTowards(p, Vector2(10, 0), 4));
    EXPECT_FLOAT_EQ(p.x, 4.0f);
    EXPECT_TRUE(moveTowards(p, Vector2(10, 0), 6));
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_TRUE(moveTowards(p, Vector2(10, 0), 0));
}

// Each line builds a new top loop on the same engine, and the checks follow before any frame runs.
TEST_F(GeneralLoopTest, CommandLineChoosesCheatsAndTheFirstPhase)
{
    startEngine();
    const struct
    {
        const char* line;
        // A valid cutscene line turns the cheats on as well, without the word use_cheats.
        bool cheats;
        cGeneralLoop::ePhase phase;
    } cases[] = {
        {"", false, cGeneralLoop::LOGO},
        {"use_cheats", true, cGeneralLoop::LOGO},
        {"use_cheats use_cheats", true, cGeneralLoop::LOGO},
        // Lines the program's entry refuses start as usual, without cheats.
        {"use_cheats x", false, cGeneralLoop::LOGO},
        {"x use_cheats", false, cGeneralLoop::LOGO},
        {"cutscene 3", true, cGeneralLoop::CUTSCENE},
        {"cutscene 3 2", true, cGeneralLoop::CUTSCENE},
        {"cutscene", false, cGeneralLoop::LOGO},
    };
    for (const auto& c : cases) {
        startLoop(c.line);
        EXPECT_EQ(m_loop->areCheatsEnabled(), c.cheats) << c.line;
        // The first phase is known as soon as the loop is built, while its files are still to be
        // loaded.
        EXPECT_EQ(m_loop->getPhase(), c.phase) << c.line;
        EXPECT_TRUE(m_loop->isSwitching()) << c.line;
        // The old loop has to go before the next one is built. Clearing the pointer keeps the
        // fixture from using a deleted loop.
        delete m_loop;
        m_loop = nullptr;
    }
    // The lone "cutscene" said how it is used instead of ending the program.
    EXPECT_NE(gameLog().find("'cutscene' needs the cutscene's number); usage: [use_cheats] | cutscene <number> [stage]"),
              std::string::npos);
}

TEST_F(GeneralLoopTest, WindowMessagesSetFocusClosingFullScreenAndTheCursor)
{
    start();
    bool passOn = true;
    const struct
    {
        // As Windows packs it: the low word is the activation state, and a high word other than
        // zero means the window is minimized. WA_ACTIVE | (1u << 16) is thus an activation of a
        // minimized window, which must not make the program active.
        uint32_t wparam;
        // The rows run in sequence, so each "before" has to equal the "after" of the row above.
        bool before, after;
    } activations[] = {
        {WA_INACTIVE, true, false},
        {WA_ACTIVE | (1u << 16), false, false}, // minimized: no change
        {WA_CLICKACTIVE, false, true},
        {WA_INACTIVE | (1u << 16), true, false},
        {WA_ACTIVE, false, true},
    };
    for (const auto& a : activations) {
        ASSERT_EQ(m_loop->isAppActive(), a.before) << a.wparam;
        // The hook is static and finds the running top loop by itself. It returns 0 and leaves
        // passOn true, so the message is not swallowed.
        EXPECT_EQ(cGeneralLoop::wndProcHook(WM_ACTIVATE, a.wparam, 0, passOn), 0);
        EXPECT_EQ(m_loop->isAppActive(), a.after) << a.wparam;
        EXPECT_TRUE(passOn);
    }

    // Mouse moves over an inactive window show the system arrow.
    cCursor* cursor = m_loop->getCursor();
    // The hook acts within the call, so the cursor can be checked after each pair of messages
    // without running a frame.
    cGeneralLoop::wndProcHook(WM_ACTIVATE, WA_INACTIVE, 0, passOn);
    cGeneralLoop::wndProcHook(WM_MOUSEMOVE, 0, 0, passOn);
    EXPECT_EQ(cSystemCursor::get(), cursor->getArrow());
    cGeneralLoop::wndProcHook(WM_ACTIVATE, WA_ACTIVE, 0, passOn);
    cGeneralLoop::wndProcHook(WM_MOUSEMOVE, 0, 0, passOn);
    EXPECT_EQ(cSystemCursor::get(), nullptr); // the software cursor again

    // Alt+Enter.
    set(u"Graphics", u"fullscreen", u"0");
    // Cleared first, so that a pending reset seen below can only come from this key press. Windows
    // reports Enter as WM_SYSKEYDOWN while Alt is held.
    iGraphics::getInstance()->setResetPending(false);
    cGeneralLoop::wndProcHook(WM_SYSKEYDOWN, VK_RETURN, 0, passOn);
    // The setting changes from 0 to 1 in both cases. The device reset is requested only where a
    // windowed mode exists, as there is nothing to switch from otherwise.
    if (iGraphics::getInstance()->canUseWindowed()) {
        EXPECT_EQ(iSettings::getInstance()->get(u"Graphics", u"fullscreen"), WString(u"1"));
        EXPECT_TRUE(iGraphics::getInstance()->isResetPending());
        EXPECT_TRUE(m_loop->getOptions()->isFullscreenChecked());
    } else {
        EXPECT_EQ(iSettings::getInstance()->get(u"Graphics", u"fullscreen"), WString(u"1"));
        EXPECT_FALSE(iGraphics::getInstance()->isResetPending());
    }
    // Withdraws the request, so that no later frame carries out a reset that this test only wanted
    // to see asked for.
    iGraphics::getInstance()->setResetPending(false);

    EXPECT_FALSE(m_loop->isClosing());
    cGeneralLoop::wndProcHook(WM_DESTROY, 0, 0, passOn);
    EXPECT_TRUE(m_loop->isClosing());
}

// The services the top loop owns for the whole run: the profiles (with
// the minigame key cleared), the progress block, the statistics and the
// three players with the shipped sounds and music; the menu plays its music,
// the interface its sounds, and everything falls silent while the window is
// inactive, while mute is on and at once when the window closes.
TEST_F(GeneralLoopTest, TheTopLoopOwnsProfilesProgressStatisticsAndAudio)
{
    startEngine();
    set(u"Game", u"show_logo", u"0");
    startLoop();
    // The screens and the audio below the top loop reach it as their program host.
    const iGMProgramHost* host = m_loop;
    // Compared through the base class pointer. After the loop is deleted, host is used once more,
    // but only as an address to compare with.
    EXPECT_EQ(&iGMProgramHost::current(), host);
    EXPECT_EQ(iGMProgramHost::current().getCursor(), m_loop->getCursor());
    EXPECT_EQ(m_loop->getPrefs(), cPrefs::getInstance());
    EXPECT_EQ(m_loop->getUserData(), cUserData::getInstance());
    EXPECT_EQ(m_loop->getStatistics(), cStatistics::getInstance());
    EXPECT_EQ(m_loop->getSoundPlayer(), cSoundPlayer::getInstance());
    EXPECT_EQ(m_loop->getMusicPlayer(), cMusicPlayer::getInstance());
    EXPECT_EQ(m_loop->getAmbientPlayer(), cAmbientPlayer::getInstance());
    ASSERT_NE(m_loop->getPrefs(), nullptr);
    // Unlike the profile of the cutscene test line, this one is kept beyond the run.
    EXPECT_TRUE(m_loop->getPrefs()->isPersistent());
    // In the global record (the test's player came after it).
    const auto& global = m_loop->getPrefs()->globalRecord.chunks;
    ASSERT_EQ(global.count(u"minigame_test"), 1u);
    EXPECT_EQ(global.at(u"minigame_test").text, WString());
    ASSERT_NE(m_loop->getAmbientPlayer()->getSound(u"NATURE"), nullptr);

    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    cMusicPlayer* music = m_loop->getMusicPlayer();
    EXPECT_EQ(music->getMusic(), cMusicPlayer::MENU);
    auto* menuMusic = dynamic_cast<cMusicSetFiles*>(music->getSet(cMusicPlayer::MENU));
    ASSERT_NE(menuMusic, nullptr);
    // The applied volume is checked only once the music really plays, which takes some frames
    // after the menu has settled.
    ASSERT_TRUE(frameUntil(300, [&] { return menuMusic->getState() == cMusicSetFiles::PLAYING; }));
    // The shipped volume ("Sound" / "music_volume" 60).
    EXPECT_NEAR(menuMusic->getAppliedVolume(), 0.6f, 1e-4f);

    // The interface's sounds go through the sound player.
    cExtendedSound* click = m_loop->getSoundPlayer()->getSound(u"BUTTON_CLICK");
    ASSERT_NE(click, nullptr);
    // An empty name and an unknown one are both ignored: nothing plays and no error is raised.
    cGeneralLoop::playUISound(u"");
    cGeneralLoop::playUISound(u"NO_SUCH_SOUND");
    EXPECT_EQ(click->getPlayingCount(), 0u);
    cGeneralLoop::playUISound(u"BUTTON_CLICK");
    ASSERT_EQ(click->getPlayingCount(), 1u);
    iSoundInstance* instance = *click->getPlaying().begin();
    // The volume reaches the instance during a frame, so one has to run before the check.
    frame();
    EXPECT_NEAR(instance->getVolume(), 0.8f, 1e-4f); // "sound_volume" 80

    bool passOn = true;
    // The message only changes the active state; the volumes follow in the next frame. Both the
    // playing click and the music must drop to zero.
    cGeneralLoop::wndProcHook(WM_ACTIVATE, WA_INACTIVE, 0, passOn);
    frame();
    EXPECT_EQ(instance->getVolume(), 0.0f);
    EXPECT_EQ(menuMusic->getAppliedVolume(), 0.0f);
    cGeneralLoop::wndProcHook(WM_ACTIVATE, WA_ACTIVE, 0, passOn);
    frame();
    EXPECT_NEAR(menuMusic->getAppliedVolume(), 0.6f, 1e-4f);
    set(u"Sound", u"mute", u"1");
    // Mute gives the same silence through a setting instead of a message, and lifting it brings
    // back the shipped volume of 60, that is 0.6.
    frame();
    EXPECT_EQ(menuMusic->getAppliedVolume(), 0.0f);
    set(u"Sound", u"mute", u"0");
    frame();
    EXPECT_NEAR(menuMusic->getAppliedVolume(), 0.6f, 1e-4f);

    // Closing silences at once, before any further frame.
    cGeneralLoop::playUISound(u"BUTTON_CLICK");
    cGeneralLoop::wndProcHook(WM_CLOSE, 0, 0, passOn);
    EXPECT_EQ(menuMusic->getAppliedVolume(), 0.0f);
    // The click was played again just above, so that this loop has a sound to check even if the
    // first one has ended.
    for (iSoundInstance* playing : click->getPlaying())
        EXPECT_EQ(playing->getVolume(), 0.0f);

    // Deleting the top loop must also remove the services it owns; each getInstance() below then
    // answers null.
    delete m_loop;
    m_loop = nullptr;
    EXPECT_EQ(cPrefs::getInstance(), nullptr);
    EXPECT_EQ(cUserData::getInstance(), nullptr);
    EXPECT_EQ(cStatistics::getInstance(), nullptr);
    EXPECT_EQ(cSoundPlayer::getInstance(), nullptr);
    EXPECT_EQ(cMusicPlayer::getInstance(), nullptr);
    EXPECT_EQ(cAmbientPlayer::getInstance(), nullptr);
    // Gone, it leaves the answers of no program: active, no cursor, no windows.
    EXPECT_NE(&iGMProgramHost::current(), host);
    EXPECT_TRUE(iGMProgramHost::current().isAppActive());
    EXPECT_EQ(iGMProgramHost::current().getCursor(), nullptr);
    EXPECT_EQ(iGMProgramHost::current().getOptionsWindow(), nullptr);
}

// The cutscene test line works on a memory-only profile whose one player
// keeps the cutscene and its stage; the first cutscene of the progress block
// is set when the menu starts a new story.
TEST_F(GeneralLoopTest, TheCutsceneTestKeepsItsProfileInMemoryAndTheMenuStartsTheFirstCutscene)
{
    startEngine();
    startLoop("cutscene 3 2");
    cPrefs* prefs = m_loop->getPrefs();
    ASSERT_NE(prefs, nullptr);
    // The test line must not touch the profiles of real players, so this one is not saved.
    EXPECT_FALSE(prefs->isPersistent());
    // Exactly one: startLoop() found this player in the list and did not add its own.
    ASSERT_EQ(prefs->users.size(), 1u);
    EXPECT_EQ(prefs->users[0]->name, WString(u"Anonymous"));
    EXPECT_EQ(prefs->currentUser, 0);
    EXPECT_EQ(prefs->get(u"test_cutscene"), WString(u"3"));
    EXPECT_EQ(prefs->get(u"test_cutscene_stage"), WString(u"2"));
    // The second half needs an ordinary start on the same engine, with the logos off.
    delete m_loop;
    m_loop = nullptr;

    set(u"Game", u"show_logo", u"0");
    startLoop();
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    // A number other than 1, so that the reset by the new story shows below.
    m_loop->getUserData()->setCutscene(4);
    iLoop* menu = m_loop->getCurrentLoop();
    ASSERT_TRUE(frameUntil(800, [&] { return menu->isReady(); }));
    menu->setExitCode(1);
    menu->setFinished(true);
    frame();
    // Checked after one frame, before the cutscene has loaded: the number is set with the
    // decision, so the cutscene loop is built with the right one.
    EXPECT_EQ(m_loop->getUserData()->getColumn(0).cutscene, 1);
    ASSERT_TRUE(settleIn(cGeneralLoop::CUTSCENE, 800));
    EXPECT_EQ(m_loop->getMusicPlayer()->getMusic(), cMusicPlayer::CUTSCENES);
    // The last cutscene of the story leads back to the menu.
    m_loop->getUserData()->setCutscene(5);
    // No exit code is set, because a finished cutscene is judged by its number: 5 leads to the
    // menu, where 4 would lead to a level.
    m_loop->getCurrentLoop()->setFinished(true);
    frame();
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
}

// Goes through each pair of kind and state, then through hiding, showing and the release of the
// handles.
TEST_F(GeneralLoopTest, HardwareCursorsComeFromTheProgramsPicturesForEveryKindAndState)
{
    // The engine is started separately so that the setting is there before the loop creates its
    // cursor.
    startEngine();
    set(u"Input", u"hardware_cursor", u"1");
    startLoop();
    cCursor* cursor = m_loop->getCursor();
    ASSERT_TRUE(cursor->isHardware());
    EXPECT_EQ(cursor->getResourceSet(), 10000);
    cursor->show();
    for (int kind = 0; kind < cCursor::KIND_COUNT; ++kind) {
        cursor->setKind(kind);
        for (int state = 0; state < cCursor::STATE_COUNT; ++state) {
            // Setting the kind or the state changes the system cursor at once; no frame runs
            // between the change and the checks.
            cursor->setState(state);
            void* handle = cursor->getHandle(kind, state);
            ASSERT_NE(handle, nullptr) << kind << "/" << state;
            EXPECT_EQ(cSystemCursor::get(), handle) << kind << "/" << state;
            // The software picture has to stay hidden, or two pointers would be drawn.
            EXPECT_FALSE(cursor->getPicture()->isVisible());
            const Platform::RecordedCursor* record = Platform::recordedCursor(handle);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->width, 32);
            // The pointing kinds have their hot spot near the left edge, at 3. The others use 16,
            // the middle of the 32 wide picture.
            const bool pointer = kind == cCursor::NORMAL || kind == cCursor::SELL;
            EXPECT_EQ(record->hotX, pointer ? 3 : 16);
        }
    }
    // Hidden: no cursor at all; shown again: the one of the current kind and state.
    cursor->hide();
    EXPECT_EQ(cSystemCursor::get(), nullptr);
    cursor->show();
    // Relies on COCONUT and STATE_PRESSED being the last kind and state, since the loops above
    // leave those set. A new kind added at the end changes this expectation.
    EXPECT_EQ(cSystemCursor::get(), cursor->getHandle(cCursor::COCONUT, cCursor::STATE_PRESSED));
    // Only the difference is compared, so cursors that belong to others do not disturb the count.
    const int live = Platform::liveCursorCount();
    delete m_loop;
    m_loop = nullptr;
    EXPECT_EQ(Platform::liveCursorCount(), live - cCursor::CURSOR_COUNT);
    EXPECT_NE(gameLog().find("Cursor destroyed."), std::string::npos);
}

// One bad logo must neither stop the start nor keep the other logo from showing.
TEST_F(GeneralLoopTest, AnUndecodableSplashIsSkippedWithAWarning)
{
    // The file is replaced before the program starts, so the logo phase meets the damaged one on
    // its first load.
    writeData("branding/splash2.jpg", "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00 not really a picture");
    start();
    ASSERT_TRUE(settleIn(cGeneralLoop::LOGO));
    EXPECT_EQ(m_loop->getLogoLoop()->getLogos().size(), 1u);
    EXPECT_FALSE(resources().isLoaded(u"branding/splash2.jpg"));
    EXPECT_NE(gameLog().find("WARNING\tcLogoLoop: the splash picture branding/splash2.jpg is skipped"), std::string::npos);
    // The remaining logo still runs before the menu comes, so this limit is higher than where the
    // logos are off.
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
}

// Each case damages one file, expects the start to fail with that file named, and restores it for
// the next case.
TEST_F(GeneralLoopTest, MissingOrDamagedConfigurationNamesTheFile)
{
    const struct
    {
        const char* what;
        std::string file;
        const char* content; // null: the file is removed
        // Searched for with upper and lower case distinguished, so it must be spelt as the message
        // has it: the loader's path in lower case, the fade's as written.
        std::string named;
    } cases[] = {
        {"missing", "config/Common/loader.ini", nullptr, "config/common/loader.ini"},
        {"without sections", "config/Common/fade.ini", "[COMMON]\r\npicture=x\r\n", "Config/Common/fade.ini"},
        {"broken curve set", "config/Curves/windows.crv", "<Curves count=\"1\"><Curve1>", "config/curves/windows.crv"},
    };
    startEngine();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = m_data / c.file;
        // Kept to be written back at the end of the round; for the missing file this also creates
        // it again.
        const std::string saved = readText(path);
        if (c.content == nullptr)
            fs::remove(path);
        else
            writeData(c.file, c.content);
        // The file manager works from an index, so a file removed or put back on disk has to be
        // announced before the next start.
        iFileManager::getInstance()->refreshIndex();
        try {
            startLoop();
            // Reached only if the damaged configuration was accepted; otherwise the exception
            // leaves startLoop() first.
            ADD_FAILURE() << "no error";
        } catch (const Debug::Exception& e) {
            const std::string message = toUTF8(e.getMessage());
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
        }
        // A start that failed halfway must leave no instance behind, or the next case could not
        // build a new loop on the same engine.
        EXPECT_EQ(cGeneralLoop::getInstance(), nullptr);
        EXPECT_EQ(Fade::getInstance(), nullptr);
        writeData(c.file, saved);
        iFileManager::getInstance()->refreshIndex();
    }
    // Mended, it starts.
    startLoop();
    EXPECT_NE(m_loop, nullptr);
}

TEST_F(GeneralLoopTest, MissingConfigurationEndsWithTheErrorDialogNeverACrash)
{
    fs::remove(m_data / "config/Common/cursor.ini");
    // The block runs in a child process that is expected to exit, so the changed environment and
    // platform modes do not reach the other tests. With throwing off, the error takes the way of
    // the dialog and the exit code, and the pattern is matched against standard error.
    EXPECT_EXIT(
        {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1); // the dialog goes to standard error
            Platform::setThrowMode(false);
            Platform::setMessageBoxesRecorded(false);
            start();
        },
        ::testing::ExitedWithCode(133), "Error Report: An error has occurred\\.[[:space:]]+.*config/common/cursor\\.ini");
}
} // namespace

namespace
{
// Counts the calls in [from, to) that begin with the prefix. The end is clipped to the list, so a
// range past it gives 0.
size_t countCalls(const std::vector<std::string>& calls, size_t from, size_t to, const std::string& prefix)
{
    size_t n = 0;
    // rfind() with position 0 can match only at the start, so "draw" counts each call whose name
    // begins that way but not one that merely contains it.
    for (size_t i = from; i < to && i < calls.size(); ++i)
        n += calls[i].rfind(prefix, 0) == 0 ? 1u : 0u;
    return n;
}
} // namespace

// The first frame is shown while the top loop is being built: the loading
// screen alone (its own pictures and font), before the common fonts and
// pictures load. It stays up until the first logo, or without logos the
// menu, replaces it.
TEST_F(GeneralLoopTest, TheFirstFrameShowsTheLoadingScreenBeforeTheCommonPicturesLoad)
{
    // Both rounds start the engine anew and stop it at the end, so the device has to be fetched
    // again each time.
    for (const bool logos : {false, true}) {
        SCOPED_TRACE(logos ? "logos on" : "logos off");
        startEngine();
        set(u"Game", u"show_logo", logos ? u"1" : u"0");
        auto* device = dynamic_cast<cNullRenderDevice*>(iGraphics::getInstance()->getDevice());
        ASSERT_NE(device, nullptr);
        device->setRecording(true);
        // Cleared right before the loop is built, so that the list begins with the calls of its
        // construction.
        device->clearRecords();
        startLoop();

        const std::vector<std::string>& calls = device->calls();
        // The index of the first shown frame splits the list: what comes before it belongs to the
        // loading screen, what follows to the common files. If no frame was shown, it ends up
        // equal to the size.
        size_t present = 0;
        while (present < calls.size() && calls[present] != "present()")
            ++present;
        ASSERT_LT(present, calls.size()) << "no frame was shown while the top loop was built";
        // Background, sign, two side pictures and the letters of the text.
        EXPECT_GE(countCalls(calls, 0, present, "draw"), 5u);
        // A texture made from a picture file is made at once and decoded when
        // first drawn: both kinds count.
        EXPECT_LE(countCalls(calls, 0, present, "createTexture"), 8u);
        EXPECT_GE(countCalls(calls, present, calls.size(), "createTexture"), 30u) << "the common pictures came later";
        EXPECT_NE(gameLog().find("First frame"), std::string::npos);

        // The screen stays up until the first logo, or the menu, replaces it.
        cLoadVisualizer* screen = m_loop->getLoadingScreen();
        // The calls of the construction have been counted by now; the many frames below need no
        // record.
        device->setRecording(false);
        bool upUntilAPicture = true;
        ASSERT_TRUE(frameUntil(800, [&] {
            // Checked in every frame: if the screen goes down before its replacement exists, the
            // flag stays false for good.
            const bool pictureCame = logos ? m_loop->getLogoLoop() != nullptr : m_loop->getMenuLoop() != nullptr;
            if (!pictureCame && !screen->isVisible())
                upUntilAPicture = false;
            return pictureCame;
        }));
        EXPECT_TRUE(upUntilAPicture);
        // With logos the screen must be down once the logo loop exists; for the menu this is not
        // demanded at that moment.
        if (logos) {
            EXPECT_FALSE(screen->isVisible());
        }
        stop();
    }
}
