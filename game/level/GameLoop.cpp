/*
 * Builds a level's managers and panels, runs its frame, and takes everything down again. The
 * constructor installs the interfaces through which the parts find one another before it builds
 * the parts that ask through them; the destructor stores the level first, then cuts those links
 * and deletes the parts in an order that leaves none pointing at a deleted one. A frame runs the
 * state machine, then the hover or the pause for an inactive program, then the view, then the
 * child components. Key and mouse handlers are static functions bound while the loop is enabled,
 * and the questions share one confirm panel.
 */
#include "level/GameLoop.h"

#include "hud/ConfirmPanel.h"
#include "hud/EscPanel.h"
#include "hud/FailPanel.h"
#include "hud/HudEffects.h"
#include "hud/LevelEffects.h"
#include "hud/Message.h"
#include "hud/NotifyPanel.h"
#include "hud/RatingProgress.h"
#include "hud/ShopPanel.h"
#include "hud/StartPanel.h"
#include "hud/StatusPanel.h"
#include "hud/SunPanel.h"
#include "hud/TaskRequestPanel.h"
#include "hud/TrophyPanel.h"
#include "hud/WinPanel.h"
#include "ui/Button.h"

#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/Input.h"
#include "core/Matrix3.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "core/WindowMessages.h"
#include "progression/EnvironmentManager.h"
#include "progression/LevelTaskManager.h"
#include "progression/ProgressionSound.h"
#include "progression/SkillManager.h"
#include "progression/ThiefManager.h"
#include "progression/TrophyManager.h"
#include "progression/TutorialManager.h"
#include "render/Graphics.h"
#include "resources/ResourceManager.h"
#include "shell/AmbientPlayer.h"
#include "shell/Cursor.h"
#include "shell/Fade.h"
#include "level/GeneralLoop.h"
#include "shell/MusicPlayer.h"
#include "shell/Prefs.h"
#include "shell/SerializationManager.h"
#include "shell/SoundPlayer.h"
#include "shell/Statistics.h"
#include "shell/UserData.h"
#include "shell/WindowManager.h"
#include "world/LessonHost.h"
#include "world/Flashlight.h"
#include "workers/AI.h"
#include "workers/WaypointManager.h"
#include "level/LevelHosts.h"
#include "level/LevelWorld.h"
#include "world/ObjectManager.h"
#include "world/ObjectHost.h"
#include "world/Overlay.h"
#include "world/Terrain.h"
#include "world/UpgradeManager.h"
#include "shell/Switch.h"

#include <utility>

namespace
{
// The world of a loop that has none wired in: an empty field.
iGMLevelWorld& emptyWorld()
{
    // Built on first use and shared by later calls, so the reference that world() returns stays
    // valid whichever loop asked for it.
    static iGMLevelWorld world;
    return world;
}

// The first entry doubles as the sign that the farm's sounds are playing: followNight asks for it
// by index, so whatever stands first must be a sound that enterAmbience starts.
const char16_t* const AMBIENCES[] = {u"NATURE", u"NATURE2", u"OCEAN", u"OCEAN2", u"OCEAN3", u"OCEAN4", u"WATERFALL"};
const char16_t* const NIGHT_AMBIENCE = u"NIGHT";
} // namespace

cGMGameLoop::cGMGameLoop(cComponent* parent)
    : cComponent(parent), m_hosts(std::make_unique<cGMLevelHosts>(*this)),
      m_effects(std::make_unique<cGMHudEffects>(this))
{
    if (iInput* input = iInput::getInstance())
        input->flush();
    // The loop takes this timer as its own, so pauseTimer and isTimerPaused act on "game_timer".
    if (iTime* time = iTime::getInstance())
        setTimer(time->getTimer(u"game_timer"));

    if (cGeneralLoop* top = cGeneralLoop::getInstance()) {
        if (cCursor* cursor = top->getCursor()) {
            if (cursor->getKind() != cCursor::NORMAL)
                cursor->setKind(cCursor::NORMAL);
            cursor->show();
        }
    }

    // The helpers' reserved cells and bags belong to one farm: a level
    // starts without another farm's (a saved helper brings its own back).
    cGMAI::clearShared();
    m_task_manager = new cGMLevelTaskManager();
    iGMProgressGoal::install(m_task_manager);

    // The panels reach one another from the first of them: the status panel
    // and the shop join the window stack as they are built.
    sLevelPanels::install(&m_panels);
    m_panels.windows = new cWindowManager(this);
    m_panels.windows->loadUIni(iResourceManager::getInstance()->getUIni(WINDOW_MANAGER_INI), u"COMMON");

    m_terrain = new cGMTerrain(this, TERRAIN_INI);
    m_terrain->setHost(this);

    // No member holds the tutorial, skill, trophy and thief managers; the destructor finds them
    // through getInstance and deletes them there.
    auto* tutorial = new cGMTutorialManager(this);
    tutorial->setHost(this);
    tutorial->setWindows(m_panels.windows);
    iGMLessonHost::install(tutorial);
    // Its skill bar comes with the status panel.
    auto* skills = new cSkillManager();
    iGMProgressSkills::install(skills);

    // Whether the level has nights is set when each level starts.
    m_overlay = new cGMOverlay(this, OVERLAY_INI);
    m_flashlight = new cGMFlashlight(this, FLASHLIGHT_INI);

    m_waypoint_manager = new cGMWaypointManager();
    m_upgrade_manager = new cGMUpgradeManager();
    iGMObjectHost::install(this);
    // The interface and the dialogs ask the level from their first frame.
    iGMHudHost::install(this);
    iGMDialogHost::install(this);
    iGMEffects::install(m_effects.get());
    iGMStatisticsHost::install(m_hosts.get());
    m_object_manager = new cGMObjectManager(this);
    // The scenery and its creatures live over the terrain, the overlay and
    // the objects.
    iGMAmbientHost::install(m_hosts.get());
    m_environment = new cEnvironmentManager(this);

    m_panels.shop = new cSHShopPanel(this);
    // The object manager's purchases and the tutorial's tabs go to the shop.
    iGMShop::install(m_panels.shop);
    m_panels.status = new cGMStatusPanel(this);
    // The skill manager was built long before the status panel, so its host can be set only now
    // that the rating exists.
    skills->setHost(m_panels.status->getRating());
    m_panels.goalStrip = new cGMTaskRequestPanel(this);
    // The product arrows ask the strip where it stands.
    iGMGoalStripPlace::install(m_panels.goalStrip);
    m_sun_panel = new cGMSunPanel(this);
    m_panels.esc = new cGMEscPanel(this);
    m_start_panel = new cGMStartPanel(this);
    m_win_panel = new cGMWinPanel(this);
    m_fail_panel = new cGMFailPanel(this);
    m_trophy_panel = new cGMTrophyPanel(this);
    m_notify_panel = new cGMNotifyPanel(this);
    m_confirm_panel = new cGMConfirmPanel(this);

    auto* trophies = new cGMTrophyManager(this);
    trophies->setHost(m_notify_panel);
    iGMProgressTrophies::install(trophies);
    iGMProgressThieves::install(new cThiefManager());

    // The player is looked up at each sound instead of being captured, so the callback holds no
    // pointer that could go stale, and without a player the sound is dropped.
    ProgressionSound::setPlayer([](const WString& name) {
        if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
            sounds->play(name);
    });

    // The brightness must be 0 before the opening state is entered, or the fade in would start
    // from whatever the last screen left.
    Fade::setBrightness(0.0f);
    m_panels.updateNewMark();
    setExitCode(EXIT_LEVEL);
    enterState(STATE_OPENING);

    const cGeneralLoop* top = cGeneralLoop::getInstance();
    m_show_debug_text = top != nullptr && top->areCheatsEnabled();
    if (cMusicPlayer* music = cMusicPlayer::getInstance())
        music->setMusic(cMusicPlayer::GAME);

    // Comes last, when the parts it may reach are built; the destructor switches off first for the
    // same reason.
    Shell::switchOn(this);
}

cGMGameLoop::~cGMGameLoop()
{
    Shell::switchOff(this);

    // An object being placed or moved is put back while the world is still set, before the level
    // is stored below.
    world().cancelPlacing();
    world().cancelMove();

    destroyEffects();

    // Has to run before the first delete: the snapshot of an undecided level is taken from the
    // managers and objects that go away below.
    storeOnClose();

    if (cStatistics* statistics = cStatistics::getInstance())
        statistics->endLevel(cStatistics::EXIT);
    if (cAmbientPlayer* ambient = cAmbientPlayer::getInstance())
        ambient->stopAll();

    // The installed pointer is cleared before the object goes, so nobody can reach a deleted
    // manager through it; the goal, skills and trophies follow the same order below.
    iGMProgressThieves::install(nullptr);
    delete cThiefManager::getInstance();
    if (cGeneralLoop* top = cGeneralLoop::getInstance()) {
        if (cCursor* cursor = top->getCursor())
            cursor->hide();
    }

    iGMObjectHost::install(nullptr);
    ProgressionSound::setPlayer(nullptr);

    // The scenery goes while its host is still installed, and before the objects and the terrain
    // it lives over.
    delete m_environment;
    m_environment = nullptr;
    iGMAmbientHost::install(nullptr);

    // Objects go before the terrain they stand on.
    setWorld(nullptr);
    // Objects that leave while the manager goes find no manager to tell.
    cGMObjectManager* objects = m_object_manager;
    m_object_manager = nullptr;
    delete objects;
    delete m_waypoint_manager;
    m_waypoint_manager = nullptr;
    SerializationManager::clear();
    // The terrain's host is this loop, by now half taken down, so the link is cut before the
    // terrain is deleted.
    if (m_terrain != nullptr)
        m_terrain->setHost(nullptr);
    delete m_terrain;
    // A panel leaves the record before it goes: the panels deleted after it
    // find it gone.
    iGMShop::install(nullptr);
    delete std::exchange(m_panels.shop, nullptr);
    // The skill manager outlives the status panel whose rating is its host; without this it would
    // keep a pointer into a deleted panel.
    if (cSkillManager* skills = cSkillManager::getInstance())
        skills->setHost(nullptr);
    delete std::exchange(m_panels.status, nullptr);
    iGMGoalStripPlace::install(nullptr);
    delete std::exchange(m_panels.goalStrip, nullptr);
    delete m_sun_panel;
    delete std::exchange(m_panels.esc, nullptr);
    delete m_start_panel;
    delete m_win_panel;
    delete m_fail_panel;
    delete m_trophy_panel;
    // The same holds for the trophy manager, which is deleted well after the notify panel it
    // reports to.
    if (cGMTrophyManager* trophies = cGMTrophyManager::getInstance())
        trophies->setHost(nullptr);
    delete m_notify_panel;
    delete m_confirm_panel;
    if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance())
        tutorial->setWindows(nullptr);
    // The window stack goes after the panels that joined it, and after the tutorial has let go of
    // it.
    delete std::exchange(m_panels.windows, nullptr);
    delete m_overlay;
    delete m_flashlight;
    iGMProgressGoal::install(nullptr);
    delete m_task_manager;
    delete m_upgrade_manager;
    // The tutorial was given both its windows and its host; the windows were cleared above, the
    // host is cleared here just before the delete.
    if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance()) {
        iGMLessonHost::install(nullptr);
        tutorial->setHost(nullptr);
        delete tutorial;
    }
    iGMProgressSkills::install(nullptr);
    delete cSkillManager::getInstance();
    iGMProgressTrophies::install(nullptr);
    delete cGMTrophyManager::getInstance();

    // A second sweep after destroyEffects, for effects that the storing or the deletes above may
    // have started.
    LevelEffects::destroyAll();
    cGMAI::clearShared();
    // The objects behind these pointers are members, destroyed after this body ends, so the links
    // have to be cleared here while they still exist.
    iGMStatisticsHost::install(nullptr);
    iGMEffects::install(nullptr);
    iGMDialogHost::install(nullptr);
    iGMHudHost::install(nullptr);
    sLevelPanels::install(nullptr);

    // The progress record is a chunk of the profile: both are written, or a
    // level advanced as the program closes would be lost.
    if (cUserData* progress = cUserData::getInstance())
        progress->save();
    if (cPrefs* prefs = cPrefs::getInstance())
        prefs->save();
}

void cGMGameLoop::destroyEffects()
{
    LevelEffects::destroyAll();
}

void cGMGameLoop::setWorld(iGMLevelWorld* world)
{
    m_world = world;
}

// Callers get a usable reference in either case and need no null check of their own.
iGMLevelWorld& cGMGameLoop::world() const
{
    return m_world != nullptr ? *m_world : emptyWorld();
}

void cGMGameLoop::process()
{
    // The state machine runs first, so the checks below see the state this frame has moved to.
    tick();
    if (m_show_debug_text) {
        if (iGraphics* graphics = iGraphics::getInstance())
            graphics->addDebugInfo(buildDebugText());
    }
    if (m_flashlight != nullptr)
        m_flashlight->setPosition(getCursorPos());

    // Cleared on each frame: a frame with an open window or outside play must not leave an older
    // cursor position standing for a click to use.
    m_hover_cursor.reset();
    if (!isModalWindowOpen() && (m_state == STATE_PLAY || m_state == STATE_EFFECTS)) {
        const cGeneralLoop* top = cGeneralLoop::getInstance();
        // A program in the background brings up the pause panel, during the effects wait as well
        // as in play; with no top loop the program counts as active.
        if (top != nullptr && !top->isAppActive()) {
            if (!m_panels.esc->isVisible() && m_panels.esc->isReady())
                openWindow(m_panels.esc, true);
        } else if (m_state == STATE_PLAY) {
            // The scroll comes before the hover so that the cursor's terrain point is worked out
            // with the view already moved.
            m_terrain->updateScroll();
            m_hover_cursor = getCursorPos();
            world().updateHover(m_terrain->screenToTerrain(*m_hover_cursor));
        }
    }
    // The view of this frame (a zoom step or a restored level may have moved
    // it); the terrain's objects run with the other children below.
    if (m_terrain != nullptr)
        m_terrain->clampView();

    // Cleared before the children run: a click consumed during their process below stays marked
    // until this line of the next frame.
    m_swallow_next_click = false;
    cComponent::process();
}

WString cGMGameLoop::buildDebugText()
{
    WString text = u"Game Debug Info<br>";
    if (m_terrain != nullptr)
        text += u"Cursor terrain pos: " + Utils::toWString(m_terrain->screenToTerrain(getCursorPos())) + u"<br>";
    WString out;
    // Replaces each "<br>" by a line break: in "a<br>b" the a is copied, the match at 1 adds the
    // break and moves on to 5, then b is copied. Near the end compare looks only at the characters
    // left, so a short tail simply differs.
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 4, u"<br>") == 0) {
            out += u'\n';
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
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

void cGMGameLoop::updateSoundListeners()
{
    if (m_terrain == nullptr)
        return;
    const Vector2 centre = m_terrain->getScreenCenter();
    const float scale = m_terrain->getScale().x;
    if (cAmbientPlayer* ambient = cAmbientPlayer::getInstance()) {
        // Comes before the update, so a night sound started in this frame gets the view's position
        // in the same frame.
        followNight(*ambient);
        ambient->update(centre, scale);
    }
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->update(centre, scale);
}

void cGMGameLoop::enterAmbience()
{
    cAmbientPlayer* ambient = cAmbientPlayer::getInstance();
    if (ambient == nullptr)
        return;
    // The players get the view before the sounds start, so these do not begin with the position of
    // an earlier view.
    if (m_terrain != nullptr)
        ambient->update(m_terrain->getScreenCenter(), m_terrain->getScale().x);
    for (const char16_t* name : AMBIENCES)
        ambient->start(name);
}

void cGMGameLoop::followNight(cAmbientPlayer& ambient)
{
    // The crickets sing from nightfall (or a continued night) to dawn, and
    // only while the farm's own sounds play: never on the panels before the
    // day starts or after it ended.
    const bool night = m_overlay != nullptr && m_overlay->isNight() && ambient.isActive(AMBIENCES[0]);
    // Acts on a change only. At nightfall the wish is true and the sound silent, so it starts; in
    // the next frame both are true and nothing is called; at dawn the wish turns false and it
    // stops.
    if (night == ambient.isActive(NIGHT_AMBIENCE))
        return;
    if (night)
        ambient.start(NIGHT_AMBIENCE);
    else
        ambient.stop(NIGHT_AMBIENCE);
}

void cGMGameLoop::onEnable()
{
    // Each binding needs its exact twin in onDisable, with the same event, function and component;
    // one without it would go on firing while the loop is disabled.
    bind(keyPressed(DIK_ESCAPE), &cGMGameLoop::onEscapeKey, this);
    bind(mousePressed(0), &cGMGameLoop::onLeftPressed, this);
    bind(mouseReleased(0), &cGMGameLoop::onLeftReleased, this);
    bind(mouseReleased(1), &cGMGameLoop::onRightReleased, this);
}

void cGMGameLoop::onDisable()
{
    unbind(keyPressed(DIK_ESCAPE), &cGMGameLoop::onEscapeKey, this);
    unbind(mousePressed(0), &cGMGameLoop::onLeftPressed, this);
    unbind(mouseReleased(0), &cGMGameLoop::onLeftReleased, this);
    unbind(mouseReleased(1), &cGMGameLoop::onRightReleased, this);
}

void cGMGameLoop::onEscapeKey(cComponent* component)
{
    // The cast holds because onEnable binds these handlers with the loop itself as the component.
    auto* loop = static_cast<cGMGameLoop*>(component);
    // Escape over the open shop puts the shop away, as its button does: a
    // player leaving the market expects the farm back, not the pause.
    cSHShopPanel* shop = loop->m_panels.shop;
    // When one of these conditions fails, such as a shop that is not ready, the key falls through
    // to toggleEscPanel, which has its own checks.
    if (!loop->m_panels.esc->isVisible() && shop != nullptr && shop->isVisible() && shop->isReady() &&
        !loop->isModalWindowOpen() && loop->m_state == STATE_PLAY) {
        shop->disappear(false);
        return;
    }
    loop->toggleEscPanel();
}

void cGMGameLoop::onLeftPressed(cComponent* loop)
{
    static_cast<cGMGameLoop*>(loop)->onLeftPress();
}

void cGMGameLoop::onLeftReleased(cComponent* loop)
{
    static_cast<cGMGameLoop*>(loop)->onLeftClick();
}

void cGMGameLoop::onRightReleased(cComponent* loop)
{
    static_cast<cGMGameLoop*>(loop)->onRightClick();
}

void cGMGameLoop::openWindow(cGamePanel* panel, bool withSound)
{
    (void)withSound;
    m_panels.windows->showWindow(panel, true);
}

void cGMGameLoop::toggleEscPanel()
{
    // A hidden panel opens only in play with no other window open; a shown one closes only when
    // ready and enabled. In between, the key does nothing.
    if (!m_panels.esc->isVisible() && m_panels.esc->isReady()) {
        if (!isModalWindowOpen() && m_state == STATE_PLAY)
            openWindow(m_panels.esc, true);
    } else if (m_panels.esc->isVisible() && m_panels.esc->isReady() && m_panels.esc->isEnabled()) {
        // Goes through the RESUME button's own handler, so the key and the button close the panel
        // in the same way.
        cGMEscPanel::onButtonClick(m_panels.esc->getButton(cGMEscPanel::RESUME));
    }
}

void cGMGameLoop::askQuestion(const WString& section, iDelegate0<void>* onYes, bool okOnly)
{
    cGMConfirmPanel* panel = m_confirm_panel;
    panel->loadStrings(section);
    // One panel serves all questions, so the buttons left from the last one are hidden before this
    // one's are shown.
    panel->getYesButton()->hide();
    panel->getNoButton()->hide();
    panel->getOkButton()->hide();
    if (okOnly) {
        panel->getOkButton()->show();
    } else {
        panel->getYesButton()->show();
        panel->getNoButton()->show();
    }
    // Without the clear, answers would pile up: YES to a restart would also run the road to the
    // menu from a question refused earlier.
    panel->getYesEvent().clear();
    panel->getYesEvent().add(onYes);
    panel->getNoEvent().clear();
    openWindow(panel, true);
}

void cGMGameLoop::confirm(eQuestion question)
{
    using Road = MethodDelegate0<cGMGameLoop, void>;
    // Nothing leaves the level here: each case pairs a text section with the member that runs on
    // YES. A new question needs its own case, since a value without one opens no panel.
    switch (question) {
    case QUESTION_MENU:
        askQuestion(u"STRINGS_MENU", new Road(this, &cGMGameLoop::leaveToMenu));
        break;
    case QUESTION_MAP:
        askQuestion(u"STRINGS_MAP", new Road(this, &cGMGameLoop::leaveToMap));
        break;
    case QUESTION_RESTART:
        askQuestion(u"STRINGS_RESTART", new Road(this, &cGMGameLoop::leaveLevel));
        break;
    case QUESTION_REPLAY:
        askQuestion(u"STRINGS_REPLAY", new Road(this, &cGMGameLoop::replay));
        break;
    }
}

void cGMGameLoop::confirmSkipTutorial(iDelegate0<void>* onYes)
{
    askQuestion(u"STRINGS_SKIP_TUTORIAL", onYes);
}

void cGMGameLoop::pauseTimer(bool paused)
{
    if (iTimer* timer = getTimer())
        timer->setPaused(paused);
}

bool cGMGameLoop::isTimerPaused() const
{
    const iTimer* timer = getTimer();
    // A loop without a timer counts as not paused, matching pauseTimer, which then does nothing.
    return timer != nullptr && timer->isPaused();
}
