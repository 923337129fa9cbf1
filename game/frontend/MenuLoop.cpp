/*
 * Runs the menu from its fade-in to its exit code. The constructor builds the backdrop, the
 * managers and the screens, then opens the windows that apply. After that process() drives each
 * frame: first the running transition, a member function pointer that reachEnd() clears, then the
 * components, then the backdrop's stages. startGame() and reloadConfigs() set the exit code and
 * mark the loop finished; startGame() also starts a fade-out that keeps isReady() false until the
 * screen is dark. Two file-level flags outlive a single menu, so a rebuilt one fades in
 * differently and does not repeat a notice already told.
 */
#include "frontend/MenuLoop.h"

#include "core/Checkup.h"
#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/Math.h"
#include "core/StringUtils.h"
#include "core/Time.h"
#include "frontend/HelpScreen.h"
#include "frontend/MainScreen.h"
#include "frontend/MapScreen.h"
#include "frontend/MenuMusic.h"
#include "frontend/NoticeScreen.h"
#include "frontend/PlayerSetupScreen.h"
#include "frontend/Stage.h"
#include "frontend/TrophyScreen.h"
#include "hud/Decorations.h"
#include "hud/GIPalm.h"
#include "hud/PopupHint.h"
#include "progression/LevelTaskManager.h"
#include "progression/TrophyManager.h"
#include "resources/ResourceManager.h"
#include "resources/StringManager.h"
#include "core/UIni.h"
#include "shell/AlignedPanel.h"
#include "shell/ConfigCheck.h"
#include "shell/Cursor.h"
#include "shell/Fade.h"
#include "shell/ProgramHost.h"
#include "shell/LoadVisualizer.h"
#include "shell/Prefs.h"
#include "shell/Switch.h"
#include "shell/UserData.h"
#include "shell/WindowManager.h"
#include "ui/Picture.h"

#include <algorithm>

namespace
{
// Cleared when the first menu of the run starts its fade.
bool g_first_menu = true;
// What went wrong at the start is told once per run.
bool g_failure_told = false;

// Brightness runs from 0 to 255, so a full fade in takes 255 / 300 = 0.85 s and a full fade out
// 255 / 800, about 0.32 s.
constexpr float FADE_IN_PER_SECOND = 300.0f;
constexpr float FADE_OUT_PER_SECOND = 800.0f;

} // namespace

bool cMenuLoop::isFirstMenu()
{
    return g_first_menu;
}

void cMenuLoop::setFirstMenu(bool first)
{
    g_first_menu = first;
    // Arming the first menu again also lets the start notice be told again; passing false leaves
    // the notice flag alone.
    if (first)
        g_failure_told = false;
}

cMenuLoop::cMenuLoop(cComponent* parent) : cComponent(parent)
{
    if (iTime* time = iTime::getInstance())
        setTimer(time->getTimer(u"menu_timer"));

    // The panel, both pictures and the window manager must exist before loadUIni() below, which
    // uses their pointers unchecked.
    m_base_panel = new cAlignedPanel(this);
    m_background = new UI::cPicture(m_base_panel);
    m_first_background = new UI::cPicture(m_base_panel);
    m_window_manager = new cWindowManager(this);
    m_base_panel->pinChild(m_background, true);
    m_base_panel->pinChild(m_first_background, true);

    if (cCursor* cursor = cCursor::getInstance()) {
        if (cursor->getKind() != cCursor::NORMAL)
            cursor->setKind(cCursor::NORMAL);
        cursor->show();
    }

    loadUIni(Shell::requireConfig(CONFIG, {u"COMMON", u"BACKGROUND", u"WINDOW_MANAGER", u"BASE_PANEL"}), u"COMMON");

    // Made before the screens and deleted after them, so the task manager exists for as long as
    // they do.
    m_tasks = new cGMLevelTaskManager();
    // No pointer is kept: the destructor reaches the trophy manager through getInstance().
    new cGMTrophyManager(this);

    m_main_screen = new cMainScreen(this);
    m_help_screen = new cHelpScreen(this);
    m_player_setup = new cPlayerSetupScreen(this);
    m_trophy_screen = new cTrophyScreen(this);
    m_map_screen = new cMapScreen(this);

    m_back_stage = new cStage(this, true);
    m_show_stage = new cStage(this, true);
    m_front_stage = new cStage(this, true);
    m_show_stage->loadFromFile(SHOW_STAGE);
    m_front_stage->loadFromFile(FRONT_STAGE);
    m_back_stage->loadFromFile(BACK_STAGE);
    for (cStage* stage : {m_back_stage, m_show_stage, m_front_stage})
        Shell::switchOn(stage);
    // The front stage waits hidden until updateBackdrop() finds the opening show finished.
    m_front_stage->hide();
    m_front_stage->deactivate();

    show();
    activate();
    m_window_manager->activate();

    startFadeIn();

    m_window_manager->showWindow(m_main_screen, true);
    iGMProgramHost& program = iGMProgramHost::current();
    // Both screens skip their transitions, so the menu opens with the map already in place over
    // the main screen. The flag is cleared here, or every later menu would open on the map too.
    if (program.isReturnToMap()) {
        m_main_screen->finishTransition();
        program.setReturnToMap(false);
        m_window_manager->showWindow(m_map_screen, true);
        m_map_screen->finishTransition();
    }
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr || prefs->users.empty()) {
        m_main_screen->finishTransition();
        m_start_screen = new cPlayerSetupStartScreen(this);
        m_window_manager->showWindow(m_start_screen, true);
    }
    // Comes last, so that the notice opens over the start screen when both are needed.
    showStartNotice();

    MenuMusic::play(cMusicPlayer::MENU);
}

cMenuLoop::~cMenuLoop()
{
    Shell::switchOff(this);

    // The trophies go to the profile before it is written.
    delete cGMTrophyManager::getInstance();
    if (cPrefs* prefs = cPrefs::getInstance()) {
        // Progress is written only when a player exists; the profile is saved either way.
        if (cUserData* progress = cUserData::getInstance(); progress != nullptr && !prefs->users.empty())
            progress->save();
        prefs->save();
    }

    // The two pictures are children of the base panel and go before it.
    delete m_background;
    m_background = nullptr;
    delete m_first_background;
    m_first_background = nullptr;
    delete m_window_manager;
    m_window_manager = nullptr;
    delete m_base_panel;
    m_base_panel = nullptr;

    delete m_main_screen;
    delete m_help_screen;
    delete m_player_setup;
    delete m_start_screen;
    delete m_trophy_screen;
    delete m_map_screen;
    delete m_notice;
    delete m_back_stage;
    delete m_show_stage;
    delete m_front_stage;
    m_main_screen = nullptr;
    m_help_screen = nullptr;
    m_player_setup = nullptr;
    m_start_screen = nullptr;
    m_trophy_screen = nullptr;
    m_map_screen = nullptr;
    m_notice = nullptr;
    m_back_stage = m_show_stage = m_front_stage = nullptr;

    delete m_tasks;
    m_tasks = nullptr;
    if (cCursor* cursor = cCursor::getInstance())
        cursor->hide();
}

void cMenuLoop::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cComponent::loadUIni(ini, section);
    m_background->loadUIni(ini, u"BACKGROUND");
    // This section is optional, unlike the four the constructor requires.
    if (ini->hasSection(u"BACKGROUND_FIRST_LOADING"))
        m_first_background->loadUIni(ini, u"BACKGROUND_FIRST_LOADING");
    m_window_manager->loadUIni(ini, u"WINDOW_MANAGER");
    m_base_panel->loadUIni(ini, u"BASE_PANEL");
    Shell::switchOn(m_base_panel);
    Shell::switchOn(m_background);
    Shell::switchOn(m_first_background);

    // Flags and pictures wave at their own pace; the caustics run in step.
    Decorations::loadFamily(ini, u"PICTURE_", Decorations::PICTURE, m_base_panel, true);
    Decorations::loadFamily(ini, u"FLAG_", Decorations::PICTURE, m_base_panel, true);
    Decorations::loadFamily(ini, u"CAUSTIC_", Decorations::PICTURE, m_base_panel, false);
    // Numbering starts at 1 and ends at the first gap: with SIDE_PIC_1, SIDE_PIC_2 and SIDE_PIC_4
    // in the file, only the first two are read.
    for (int n = 1;; ++n) {
        const WString side = u"SIDE_PIC_" + Utils::toWString(n);
        if (!ini->hasSection(side))
            break;
        auto* panel = new cAlignedPanel(this);
        panel->loadUIni(ini, side);
        Shell::switchOn(panel);
    }
}

void cMenuLoop::showStartNotice()
{
    if (g_failure_told)
        return;
    // A user folder of another data version was moved aside at the start:
    // without a word the player would meet an empty game and think the farm
    // lost.
    WString message;
    // The part after the last slash is the name shown: "Saves/Old_1" gives "Old_1". Without a
    // slash find_last_of() returns npos, npos + 1 wraps to 0, and the whole string is used.
    if (const std::string& moved = Checkup::movedUserDataFolder(); !moved.empty()) {
        WString text = u"notice_user_data_moved";
        if (iStringManager* strings = iStringManager::getInstance())
            text = strings->get(text);
        // The backup lies in the game folder: its own name is what the
        // player looks for there (the whole path is in the log).
        message = Utils::stringReplaceAll(text, u"#name#", ANSI::fromUTF8(moved.substr(moved.find_last_of('/') + 1)));
    }
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs != nullptr && prefs->hasLoadFailed()) {
        const WString failure = prefs->getLoadFailureMessage();
        // The blank line is added only when there are two messages to keep apart.
        if (!message.empty() && !failure.empty())
            message += u"\n\n";
        message += failure;
    }
    if (message.empty())
        return;
    // Set only once there is something to tell; a menu without a message leaves the flag clear,
    // and the next one looks again.
    g_failure_told = true;
    m_notice = new cNoticeScreen(this);
    m_notice->setMessage(message);
    m_window_manager->showWindow(m_notice, true);
}

// ------------------------------------------------------------- transitions

bool cMenuLoop::reachEnd()
{
    // Takes two calls. The first only sets the flag, so the end value stays for one more frame;
    // the second clears the transition, which makes isReady() true, and returns true so that the
    // fade can enable the menu.
    if (!m_transition_ending) {
        m_transition_ending = true;
        return false;
    }
    m_transition = nullptr;
    m_transition_ending = false;
    return true;
}

void cMenuLoop::startFadeIn()
{
    if (g_first_menu) {
        if (cLoadVisualizer* loading = iGMProgramHost::current().getLoadingScreen())
            loading->hide();
        Fade::setBrightness(255.0f);
        m_first_background->setAlpha(1.0f);
        g_first_menu = false;
        m_transition = &cMenuLoop::fadeFirstLoading;
    } else {
        // Brightness is not reset here: the fade starts from the value already set, 0 after a
        // fade-out. If it is still 255, as a reload leaves it, the transition is over in two
        // frames.
        m_first_background->setAlpha(0.0f);
        m_transition = &cMenuLoop::fadeIn;
    }
    m_transition_ending = false;
}

void cMenuLoop::fadeFirstLoading()
{
    // Repeated each frame, so the menu goes back to disabled if something enabled it during the
    // fade.
    disable();
    // Alpha drops by the tick time itself, so the picture dissolves from 1 to 0 in one second of
    // the menu timer.
    const float alpha = std::max(m_first_background->getAlpha() - getTickTimeMenu(), 0.0f);
    m_first_background->setAlpha(alpha);
    if (alpha <= 0.0f && reachEnd())
        enable();
}

void cMenuLoop::fadeIn()
{
    disable();
    const float brightness = std::min(Fade::getBrightness() + FADE_IN_PER_SECOND * getTickTimeMenu(), 255.0f);
    Fade::setBrightness(brightness);
    if (brightness >= 255.0f && reachEnd())
        enable();
}

void cMenuLoop::fadeOut()
{
    disable();
    const float brightness = std::max(Fade::getBrightness() - FADE_OUT_PER_SECOND * getTickTimeMenu(), 0.0f);
    Fade::setBrightness(brightness);
    // Unlike the fades in, this one leaves the menu disabled, because the loop is ending. With
    // ticks of 0.05 s brightness falls by 40 a frame: 255 reaches 0 in the seventh frame, and the
    // eighth ends the transition.
    if (brightness <= 0.0f)
        reachEnd();
}

void cMenuLoop::process()
{
    if (m_transition != nullptr)
        (this->*m_transition)();
    cComponent::process();
    updateBackdrop();
}

void cMenuLoop::updateBackdrop()
{
    // The opening show waits while the first player types a name.
    if (m_start_screen != nullptr && m_window_manager->isTopWindow(m_start_screen))
        m_show_stage->deactivate();
    else if (!m_front_running)
        m_show_stage->activate();

    for (cStage* stage : {m_back_stage, m_front_stage}) {
        if (stage->isFinished()) {
            // A restarted stage is processed at once, so it takes its first step in this frame and
            // not in the next.
            stage->restart();
            stage->process();
        }
    }
    // The visibility test makes this handover happen once. m_front_running then keeps the code
    // above from activating the finished show again.
    if (m_show_stage->isFinished() && !m_front_stage->isVisible()) {
        m_show_stage->hide();
        m_show_stage->deactivate();
        m_front_stage->show();
        m_front_stage->activate();
        m_front_stage->process();
        m_front_running = true;
    }
}

// ------------------------------------------------------------------ endings

void cMenuLoop::startGame(bool continueLevel)
{
    const bool freePlay = cUserData::isFreePlay();
    cPrefs* prefs = cPrefs::getInstance();
    // Without a profile, or without the key of the current mode, the code is 1 even when
    // continueLevel is true.
    const bool finishedFirst = prefs != nullptr && prefs->hasKey(freePlay ? u"TASK_END_F_1" : u"TASK_END_1");
    setExitCode(!finishedFirst ? 1 : continueLevel ? 2 : 3);
    m_transition = &cMenuLoop::fadeOut;
    // A fade-in caught in its held frame would leave this flag set, and the fade-out would then
    // lose its own held frame.
    m_transition_ending = false;
    setFinished(true);
}

void cMenuLoop::reloadConfigs()
{
    if (iResourceManager* resources = iResourceManager::getInstance())
        for (const char16_t* folder :
             {u"Config/Common", u"Config/Curves", u"Config/Game", u"Config/Menu", u"Config/strings_en"})
            resources->reload(folder);
    // The strings are loaded after the folders, since "Config/strings_en" is one of those read
    // again.
    if (iStringManager* strings = iStringManager::getInstance())
        strings->load();
    // No fade is started here, so isReady() stays true if no transition was running.
    setExitCode(6);
    setFinished(true);
    disable();
}

void cMenuLoop::cheatEarnAllTrophies()
{
    if (cGMTrophyManager* trophies = cGMTrophyManager::getInstance())
        for (int trophy = 0; trophy < TROPHY_TYPE_COUNT; ++trophy)
            trophies->earn(trophy);
}

void cMenuLoop::toggleFreeplayUnlocked()
{
    if (cPrefs* prefs = cPrefs::getInstance()) {
        // The key's presence is the whole switch; its value is an empty string.
        if (prefs->hasKey(u"freeplay_unlocked"))
            prefs->removeKey(u"freeplay_unlocked");
        else
            prefs->set(u"freeplay_unlocked", WString(), -2);
    }
    m_main_screen->updateFreeplayButton();
}

// Adds to the list and needs no menu object; without a file manager the list stays as it was.
void cMenuLoop::collectResourceGroups(std::list<WString>& out)
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return;
    for (const char16_t* folder : {u"Menu", u"Album", u"Trophy", u"Map"})
        files->listFiles(out, folder, true);
}
