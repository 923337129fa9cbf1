#include "frontend/CreditsPanel.h"
#include "base/Version.h"
#include "frontend/CurveButton.h"
#include "hud/ConfirmPanel.h"
#include "hud/EscPanel.h"
#include "hud/GIPalm.h"
#include "hud/StartPanel.h"
#include "hud/TrophyPanel.h"
#include "hud/WinPanel.h"
#include "hud/PopupHint.h"
#include "frontend/MainScreen.h"
#include "frontend/MapScreen.h"
#include "frontend/MenuLoop.h"
#include "frontend/NoticeScreen.h"
#include "frontend/Options.h"
#include "frontend/PlayerSetupScreen.h"
#include "frontend/QuitConfirm.h"
#include "frontend/SceneLoop.h"
#include "frontend/Stage.h"
#include "shell/PanelFX.h"
#include "shell/TextFX.h"
#include "frontend/TrophyScreen.h"
#include "core/Exception.h"
#include "core/FileManager.h"
#include "render/Texture.h"
#include "progression/LevelTaskManager.h"
#include "progression/TrophyManager.h"
#include "progression/TutorialManager.h"
#include "shell/Fade.h"
#include "shell/MusicPlayer.h"
#include "shell/Prefs.h"
#include "shell/TypeNames.h"
#include "shell/UserData.h"
#include "shell/WindowManager.h"
#include "support/HintClouds.h"
#include "support/ProgramStage.h"
#include "support/ScreenBoxes.h"
#include "ui/Button.h"
#include "ui/CheckButton.h"
#include "ui/EditBox.h"
#include "ui/Picture.h"
#include "ui/Text.h"
#include "world/ObjectManager.h"
#include "level/GameLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// The front end in the whole program on the bundled data, driven by mouse
// and keyboard as a player drives it.
class MenuRoadTest : public Fixtures::ProgramStage
{
protected:
    void SetUp() override
    {
        ProgramStage::SetUp();
        // Each test is a run of its own: its first menu is the run's first.
        cMenuLoop::setFirstMenu(true);
    }
    void start()
    {
        startEngine();
        set(u"Game", u"show_logo", u"0");
        startLoop();
    }
    cMenuLoop* menu() const { return m_loop->getMenuLoop(); }
    cMainScreen* mainScreen() const { return menu()->getMainScreen(); }
    cPrefs* prefs() const { return m_loop->getPrefs(); }
    cUserData* progress() const { return m_loop->getUserData(); }
    // Runs frames until the window is on top of the menu's stack and takes
    // input.
    bool onTop(cGamePanel* window, int frames = 300)
    {
        return frameUntil(frames, [&] {
            return menu() != nullptr && menu()->getWindowManager()->isTopWindow(window) && window->isEnabled() &&
                   !menu()->isTransitionRunning();
        });
    }
    // Runs frames until the menu button rests where it can be clicked.
    bool buttonReady(cCurveButton* button, int frames = 300)
    {
        return frameUntil(frames, [&] { return button->isIdle() && button->isVisible() && button->isEnabled(); });
    }
    cGMGameLoop* game() const { return m_loop->getGameLoop(); }
    // Runs frames until the level is in play, clicking on the way the one
    // button of each level dialog that shows (start, trophy, win).
    bool inPlay(int frames = 400)
    {
        return frameUntil(frames, [&] {
            cGMGameLoop* loop = game();
            if (loop == nullptr)
                return false;
            if (loop->getState() == cGMGameLoop::STATE_PLAY)
                return true;
            clickIfShown(loop->getStartPanel(), loop->getStartPanel()->getStartButton());
            clickIfShown(loop->getTrophyPanel(), loop->getTrophyPanel()->getButton());
            clickIfShown(loop->getWinPanel(), loop->getWinPanel()->getButton());
            return false;
        });
    }
    void clickIfShown(cGamePanel* panel, UI::iButton* button)
    {
        if (panel->isVisible() && panel->isReady() && panel->isEnabled() && panel->isIdle())
            click(button);
    }
    // Play on the main menu of a player with no level finished, through the
    // story's first cutscene (skipped) into the level.
    bool playIntoLevel()
    {
        if (!buttonReady(mainScreen()->getPlayButton()))
            return false;
        click(mainScreen()->getPlayButton());
        return frameUntil(800, [&] {
            if (!m_loop->isSwitching() && m_loop->getPhase() == cGeneralLoop::CUTSCENE)
                click(m_loop->getSceneLoop()->getSkipButton());
            return !m_loop->isSwitching() && m_loop->getPhase() == cGeneralLoop::GAME && game() != nullptr;
        });
    }
    void leaveLevel()
    {
        ASSERT_TRUE(inPlay());
        leaveLevelByPausePanel();
    }
    static fs::path userFolder() { return fs::path(toUTF8(iFileManager::getInstance()->getUserPath())); }
};

// A new player's road: the first start asks for a name, Play with no level
// finished opens the story's first cutscene and then the level; the map
// opens once level 1 is done, chooses a level and starts it; after quitting
// and starting the program again the player is remembered and Play on the
// map continues the level last played.
TEST_F(MenuRoadTest, FirstStartNewPlayerMapLevelQuitRestartContinue)
{
    start();
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    // No player yet: the first-start screen, over a main screen at rest, and
    // the opening show of the backdrop waits while the name is typed.
    cPlayerSetupStartScreen* first = menu()->getStartScreen();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(onTop(first));
    EXPECT_TRUE(mainScreen()->isIdle());
    EXPECT_FALSE(menu()->getShowStage()->isActive());
    EXPECT_EQ(menu()->getNoticeScreen(), nullptr);

    type(u"Mara");
    EXPECT_EQ(first->getNameEdit()->getEditString(), WString(u"Mara"));
    pressEnter();
    ASSERT_EQ(prefs()->users.size(), 1u);
    EXPECT_EQ(prefs()->users[0]->name, WString(u"Mara"));
    EXPECT_EQ(prefs()->currentUser, 0);
    ASSERT_TRUE(onTop(mainScreen()));
    EXPECT_TRUE(menu()->getShowStage()->isActive());
    ASSERT_TRUE(buttonReady(mainScreen()->getPlayButton()));
    EXPECT_EQ(mainScreen()->getPlayerNameText()->getText(), WString(u"Hello, Mara!"));

    // This road is the menu's: the lessons of the first levels (which keep
    // no half-played level to continue) are skipped.
    prefs()->set(cGMTutorialManager::KEY_SKIPPED, WString(u"1"));

    // Play: no level finished yet, so the story begins with cutscene 1.
    click(mainScreen()->getPlayButton());
    ASSERT_TRUE(settleIn(cGeneralLoop::CUTSCENE, 800));
    EXPECT_EQ(progress()->getColumn(0).cutscene, 1);
    EXPECT_FALSE(m_loop->isContinueGame());
    cSceneLoop* scene = m_loop->getSceneLoop();
    ASSERT_EQ(scene->getStages().size(), 4u);
    EXPECT_EQ(m_loop->getMusicPlayer()->getMusic(), cMusicPlayer::CUTSCENES);
    frame();
    click(scene->getSkipButton());
    ASSERT_TRUE(settleIn(cGeneralLoop::GAME, 800));

    // Level 1 is won: the same level loop goes on to level 2, which is then
    // left through the pause panel.
    ASSERT_TRUE(inPlay());
    game()->cheatCompleteTask();
    ASSERT_TRUE(frameUntil(300, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; }));
    ASSERT_TRUE(inPlay(600));
    ASSERT_EQ(progress()->getColumn(0).level, 2);
    EXPECT_TRUE(prefs()->hasKey(u"TASK_END_1"));
    EXPECT_TRUE(prefs()->hasKey(u"TASK_START_2"));
    leaveLevel();
    EXPECT_TRUE(m_loop->isContinueGame());
    EXPECT_EQ(prefs()->get(u"last_task_num"), WString(u"2"));

    // Play now opens the map, on the level last played.
    ASSERT_TRUE(buttonReady(mainScreen()->getPlayButton()));
    click(mainScreen()->getPlayButton());
    cMapScreen* map = menu()->getMapScreen();
    ASSERT_TRUE(onTop(map));
    EXPECT_EQ(m_loop->getMusicPlayer()->getMusic(), cMusicPlayer::METAMAP);
    EXPECT_EQ(progress()->getColumn(0).level, 2);
    cLevelButton* level1 = map->getLevelButtons()[0];
    cLevelButton* level2 = map->getLevelButtons()[1];
    EXPECT_TRUE(level1->getPassedPicture()->isVisible());
    EXPECT_TRUE(level2->getUnpassedPicture()->isVisible());
    EXPECT_FALSE(map->getLevelButtons()[2]->isEnabled());

    // Level 1 is not the level last played: it starts anew.
    click(level1);
    EXPECT_EQ(progress()->getColumn(0).level, 1);
    click(map->getPlayButton());
    ASSERT_TRUE(settleIn(cGeneralLoop::GAME, 800));
    EXPECT_FALSE(m_loop->isContinueGame());
    leaveLevel();
    EXPECT_EQ(prefs()->get(u"last_task_num"), WString(u"1"));

    // Quit: Exit, then Yes.
    ASSERT_TRUE(buttonReady(mainScreen()->getExitButton()));
    click(mainScreen()->getExitButton());
    ASSERT_TRUE(frameUntil(100, [&] { return m_loop->getQuitConfirm()->isEnabled(); }));
    click(m_loop->getQuitConfirm()->getYesButton());
    EXPECT_TRUE(quitPosted());
    stop();

    // Again: the player is remembered, and the map continues level 1.
    start();
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    EXPECT_EQ(menu()->getStartScreen(), nullptr);
    ASSERT_EQ(prefs()->users.size(), 1u);
    EXPECT_EQ(prefs()->users[0]->name, WString(u"Mara"));
    ASSERT_TRUE(buttonReady(mainScreen()->getPlayButton()));
    EXPECT_EQ(mainScreen()->getPlayerNameText()->getText(), WString(u"Hello, Mara!"));
    click(mainScreen()->getPlayButton());
    map = menu()->getMapScreen();
    ASSERT_TRUE(onTop(map));
    EXPECT_EQ(progress()->getColumn(0).level, 1);
    EXPECT_EQ(progress()->getColumn(0).bestLevel, 2);
    click(map->getPlayButton());
    ASSERT_TRUE(settleIn(cGeneralLoop::GAME, 800));
    EXPECT_TRUE(m_loop->isContinueGame());
    // The half-played level is resumed; its start snapshot stays as it was.
    ASSERT_TRUE(inPlay());
    EXPECT_FALSE(m_loop->isContinueGame());
}

// The menu's other roads to its exit codes: free play (locked, then
// unlocked and straight into a level), the configuration reload, and a
// level that ends towards the map.
TEST_F(MenuRoadTest, FreePlayReloadAndTheWayBackToTheMap)
{
    start();
    prefs()->currentUser = prefs()->addUser(u"Ann");
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    cFreeplayButton* freeplay = mainScreen()->getFreeplayButton();
    ASSERT_TRUE(buttonReady(freeplay));

    // Locked: the disabled look in every state, no sound, a hint on hover
    // and no click.
    EXPECT_EQ(freeplay->getTextureNormal(), freeplay->getTextureDisabled());
    EXPECT_EQ(freeplay->getTextureHover(), freeplay->getTextureDisabled());
    EXPECT_TRUE(freeplay->getSoundPressed().empty());
    EXPECT_EQ(freeplay->getOnClick(), nullptr);
    const Vector2 at = freeplay->getAbsolutePosition();
    mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
    EXPECT_TRUE(frameUntil(60, [&] { return freeplay->getHint()->isCloudShown(); }));
    // The hint's cloud points its tail at the button, whole on the screen.
    cPopupHint* hint = freeplay->getHint();
    ASSERT_TRUE(frameUntil(60, [&] { return hint->isReady(); }));
    EXPECT_TRUE(Fixtures::pointsAt(hint->getCloud(), Fixtures::cloudTailTip(m_data), Fixtures::hoverBoxOf(hint),
                                   Fixtures::wholeScreen()));
    click(freeplay);
    EXPECT_FALSE(menu()->isFinished());
    mouse(SDL_MOUSEMOTION, 10, 10);
    EXPECT_TRUE(frameUntil(60, [&] { return !freeplay->getHint()->isCloudShown(); }));

    // Unlocked (the debug toggle): restored within a frame; no free-play
    // level finished yet, so Free play goes straight into the first one.
    menu()->toggleFreeplayUnlocked();
    frame();
    EXPECT_NE(freeplay->getTextureNormal(), freeplay->getTextureDisabled());
    EXPECT_FALSE(freeplay->getHint()->isEnabled());
    click(freeplay);
    EXPECT_EQ(progress()->getMode(), 1);
    EXPECT_TRUE(menu()->isFinished());
    EXPECT_FALSE(mainScreen()->isEnabled()); // the fade-out takes no input
    ASSERT_TRUE(settleIn(cGeneralLoop::GAME, 800));
    EXPECT_FALSE(m_loop->isContinueGame());

    // A level that ends towards the map opens the menu on the map, both
    // screens at rest.
    m_loop->getGameLoop()->leaveToMap();
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    EXPECT_FALSE(m_loop->isReturnToMap());
    ASSERT_EQ(menu()->getWindowManager()->getTopWindow(), menu()->getMapScreen());
    EXPECT_TRUE(menu()->getMapScreen()->isIdle());
    EXPECT_TRUE(mainScreen()->isIdle());
    // Later menus fade in from black instead of dissolving the loading picture.
    EXPECT_FLOAT_EQ(menu()->getFirstLoadingBackground()->getAlpha(), 0.0f);

    // Menu on the map: back to the main screen with the menu music.
    ASSERT_TRUE(onTop(menu()->getMapScreen()));
    click(menu()->getMapScreen()->getMenuButton());
    ASSERT_TRUE(onTop(mainScreen()));
    EXPECT_EQ(m_loop->getMusicPlayer()->getMusic(), cMusicPlayer::MENU);

    // The configuration reload ends the menu at once (no fade) for a new one.
    cMenuLoop* old = menu();
    old->reloadConfigs();
    EXPECT_EQ(old->getExitCode(), 6);
    EXPECT_TRUE(old->isReady());
    ASSERT_TRUE(frameUntil(200, [&] { return !m_loop->isSwitching() && menu() != nullptr && !menu()->isFinished(); }));
}

// The first menu of the run dissolves its first-loading picture over the
// loading screen in a second and takes no input until a frame after; the
// menu's buttons fly in once the main screen is on top and out under any
// other window; the options window and the credits work over it and what
// they set is in the settings the program writes when it ends.
TEST_F(MenuRoadTest, FirstMenuOptionsAndCreditsThroughTheTopLoop)
{
    start();
    prefs()->currentUser = prefs()->addUser(u"Ann");
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    EXPECT_FLOAT_EQ(Fade::getBrightness(), 255.0f);
    UI::cPicture* loading = menu()->getFirstLoadingBackground();
    EXPECT_GT(loading->getAlpha(), 0.9f);
    EXPECT_FALSE(menu()->isEnabled());
    const uint32_t started = m_now;
    ASSERT_TRUE(frameUntil(200, [&] { return loading->getAlpha() <= 0.0f; }));
    EXPECT_NEAR(int(m_now - started), 1000, 40);
    EXPECT_FALSE(menu()->isEnabled()); // the end value is held one frame
    frame();
    EXPECT_TRUE(menu()->isEnabled());

    // 1024 x 768 is not wider than 4:3: the plain places.
    EXPECT_FALSE(cMainScreen::isWidescreen());

    ASSERT_TRUE(buttonReady(mainScreen()->getOptionsButton()));
    click(mainScreen()->getOptionsButton());
    cOptions* options = m_loop->getOptions();
    ASSERT_TRUE(frameUntil(100, [&] { return options->isEnabled(); }));
    EXPECT_FALSE(menu()->isEnabled());
    ASSERT_TRUE(frameUntil(100, [&] { return !mainScreen()->getPlayButton()->isVisible(); }));
    click(options->getMuteCheck());
    click(options->getCursorCheck());

    // The credits over the options, and back.
    click(options->getCreditsButton());
    cCreditsPanel* credits = m_loop->getCredits();
    ASSERT_TRUE(frameUntil(100, [&] { return credits->isEnabled(); }));
    EXPECT_FALSE(options->isEnabled());
    EXPECT_EQ(credits->getCurrentPage(), 0);
    ASSERT_GE(credits->getPages().size(), 2u);
    // The first page names the release the build says it is.
    EXPECT_EQ(toUTF8(credits->getPages()[0]->getTitle()->getText()),
              std::string("Palmstead ") + TK::programVersion());
    click(credits->getNextButton());
    EXPECT_EQ(credits->getCurrentPage(), 1);
    click(credits->getOkButton());
    ASSERT_TRUE(frameUntil(100, [&] { return !credits->isVisible() && options->isEnabled(); }));

    click(options->getOkButton());
    ASSERT_TRUE(frameUntil(100, [&] { return !options->isVisible(); }));
    EXPECT_TRUE(menu()->isEnabled());
    ASSERT_TRUE(buttonReady(mainScreen()->getPlayButton()));

    // Written when the program ends.
    const fs::path folder = userFolder();
    stop();
    const std::string settings = readText(folder / "config.ini");
    std::u16string text;
    for (size_t i = 2; i + 1 < settings.size(); i += 2)
        text += char16_t(uint8_t(settings[i]) | uint8_t(settings[i + 1]) << 8);
    EXPECT_NE(text.find(u"mute=\"1\""), std::u16string::npos);
    EXPECT_NE(text.find(u"hardware_cursor=\"1\""), std::u16string::npos);
}

// The trophy room shows every trophy with the current player's state and a
// hint for the one the mouse rests on.
TEST_F(MenuRoadTest, TrophyRoomShowsTheEarnedTrophiesAndHintsOnRest)
{
    start();
    prefs()->currentUser = prefs()->addUser(u"Ann");
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    cGMTrophyManager::getInstance()->earn(TROPHY_NOVICE);
    ASSERT_TRUE(buttonReady(mainScreen()->getTrophyButton()));
    click(mainScreen()->getTrophyButton());
    cTrophyScreen* room = menu()->getTrophyScreen();
    ASSERT_TRUE(onTop(room));
    EXPECT_EQ(m_loop->getMusicPlayer()->getMusic(), cMusicPlayer::TROPHY_ROOM);
    ASSERT_EQ(room->getTrophies().size(), size_t(TROPHY_TYPE_COUNT));
    cTrophy* novice = nullptr;
    for (cTrophy* t : room->getTrophies()) {
        const bool earned = t->getId() == TROPHY_NOVICE;
        EXPECT_EQ(t->getTextureName(0), earned ? t->getEarnedPicture() : t->getNotEarnedPicture()) << t->getId();
        EXPECT_FALSE(t->getNotEarnedPicture().empty()) << t->getId();
        if (earned)
            novice = t;
    }
    ASSERT_NE(novice, nullptr);
    EXPECT_NE(novice->getHintButton()->getText().find(u"Novice"), WString::npos);

    // The hint opens after the mouse has rested a quarter second, and goes
    // when it leaves.
    const Vector2 at = novice->getAbsolutePosition();
    mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
    frame();
    EXPECT_FALSE(novice->getHintPanel()->isVisible());
    EXPECT_TRUE(frameUntil(30, [&] { return novice->getHintPanel()->isVisible(); }));
    mouse(SDL_MOUSEMOTION, 5, 5);
    EXPECT_TRUE(frameUntil(30, [&] { return !novice->getHintPanel()->isVisible(); }));

    click(room->getCloseButton());
    ASSERT_TRUE(onTop(mainScreen()));
    EXPECT_EQ(m_loop->getMusicPlayer()->getMusic(), cMusicPlayer::MENU);
}

// Resting on each trophy of the room in turn opens a cloud whose tail points
// at that trophy: the tail's tip (the lowest point the cloud's picture
// draws, wherever the cloud is turned) lies over the trophy's hover area,
// just above it with the cloud above, or just below it with the cloud upside
// down under it. The whole cloud stays on the screen and in the room, clear
// of the Back button, and its letters stay on its body, above the line drawn
// along its bottom (below it, upside down).
TEST_F(MenuRoadTest, EveryTrophysCloudPointsItsTailAtItsTrophyInsideTheRoom)
{
    const Vector2 tipLocal = Fixtures::cloudTailTip(m_data);
    ASSERT_GT(tipLocal.y, 0.0f);
    // The body's letters keep from 18 of the picture's 116 under its top to
    // above the line along its bottom (84).
    const float bodyTop = 18.0f / 116.0f, bodyBottom = 84.0f / 116.0f;

    start();
    prefs()->currentUser = prefs()->addUser(u"Ann");
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    ASSERT_EQ(iGraphics::getInstance()->getWidth(), 1024u);
    ASSERT_EQ(iGraphics::getInstance()->getHeight(), 768u);
    ASSERT_TRUE(buttonReady(mainScreen()->getTrophyButton()));
    click(mainScreen()->getTrophyButton());
    cTrophyScreen* room = menu()->getTrophyScreen();
    ASSERT_TRUE(onTop(room));

    const Fixtures::ScreenBox screen{0.0f, 0.0f, 1024.0f, 768.0f};
    const Rect& bounds = room->getBounds().getBoundingRect();
    const Vector2 middle = room->getAbsolutePosition();
    const Fixtures::ScreenBox inRoom{middle.x + bounds.leftTop.x, middle.y + bounds.leftTop.y,
                                     middle.x + bounds.rightBottom.x, middle.y + bounds.rightBottom.y};
    auto* back = dynamic_cast<UI::cButton*>(room->getCloseButton());
    ASSERT_NE(back, nullptr);
    const Fixtures::ScreenBox backBox = Fixtures::screenBoxOf(back->getPicture());

    for (cTrophy* trophy : room->getTrophies()) {
        const std::string name = toUTF8(cGMTypeNames::ms_trophy_types.getName(eTrophyType(trophy->getId()))).c_str();
        const Vector2 at = trophy->getAbsolutePosition();
        mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
        cGamePanel* hint = trophy->getHintPanel();
        ASSERT_TRUE(frameUntil(120, [&] { return hint->isVisible() && hint->isIdle(); })) << name;

        auto* cloud = dynamic_cast<UI::cButton*>(trophy->getHintButton());
        ASSERT_NE(cloud, nullptr);
        const Fixtures::ScreenBox box = Fixtures::screenBoxOf(cloud->getPicture());
        const Vector2 tip = Fixtures::screenPointOf(cloud->getPicture(), tipLocal);
        const Rect& area = trophy->getArea().getBoundingRect();
        const bool above = (box.y1 + box.y2) * 0.5f < at.y;
        EXPECT_GE(tip.x, at.x + area.leftTop.x) << name << " tip " << tip.x << " box " << box;
        EXPECT_LE(tip.x, at.x + area.rightBottom.x) << name << " tip " << tip.x << " box " << box;
        if (above) {
            EXPECT_GE(tip.y, at.y + area.leftTop.y - 8.0f) << name << " tip " << tip.y;
            EXPECT_LE(tip.y, at.y + area.leftTop.y + 1.0f) << name << " tip " << tip.y;
        } else {
            EXPECT_GE(tip.y, at.y + area.rightBottom.y - 1.0f) << name << " tip " << tip.y;
            EXPECT_LE(tip.y, at.y + area.rightBottom.y + 8.0f) << name << " tip " << tip.y;
        }
        EXPECT_TRUE(box.inside(screen)) << name << " " << box;
        EXPECT_TRUE(box.inside(inRoom)) << name << " " << box << " in " << inRoom;
        EXPECT_FALSE(box.overlaps(backBox)) << name << " " << box << " over " << backBox;

        const Fixtures::ScreenBox letters = Fixtures::screenBoxOf(cloud->getTextControl());
        ASSERT_FALSE(letters.empty()) << name;
        const float height = box.y2 - box.y1;
        const float top = above ? bodyTop : 1.0f - bodyBottom, bottom = above ? bodyBottom : 1.0f - bodyTop;
        EXPECT_GE(letters.y1, box.y1 + top * height) << name << " " << letters << " on " << box;
        EXPECT_LE(letters.y2, box.y1 + bottom * height) << name << " " << letters << " on " << box;
        EXPECT_GE(letters.x1, box.x1) << name << " " << letters << " on " << box;
        EXPECT_LE(letters.x2, box.x2) << name << " " << letters << " on " << box;
    }
}

// A profile the program cannot read at start is kept aside, and the player
// is told so on the first menu.
TEST_F(MenuRoadTest, ADamagedProfileIsToldOnTheFirstMenu)
{
    startEngine();
    set(u"Game", u"show_logo", u"0");
    {
        std::ofstream damaged(userFolder() / "data.ksgd", std::ios::binary);
        damaged << "KSUD and then nothing a profile holds";
    }
    startLoop();
    ASSERT_TRUE(prefs()->hasLoadFailed());
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    cNoticeScreen* notice = menu()->getNoticeScreen();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(onTop(notice));
    EXPECT_EQ(notice->getText()->getText(), prefs()->getLoadFailureMessage());
    click(notice->getOkButton());
    // Under it, the first start asks for a name (nothing could be read).
    ASSERT_TRUE(onTop(menu()->getStartScreen()));
}

// A user folder of another data version is moved into a dated backup at
// the start; the player, who meets a game with nobody in it, is told once
// on the first menu where the farm went.
TEST_F(MenuRoadTest, AFolderOfAnotherVersionIsToldOnceWithItsBackup)
{
    start();
    prefs()->currentUser = prefs()->addUser(u"Ann");
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    const fs::path user = userFolder();
    stop();
    std::ofstream(user / "version.ini", std::ios::binary | std::ios::trunc) << "[UserData]\nversion=\"older\"\n";

    start();
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    fs::path backup;
    for (const auto& entry : fs::directory_iterator(user))
        if (entry.path().filename().string().rfind("backup-", 0) == 0)
            backup = entry.path();
    ASSERT_FALSE(backup.empty());
    EXPECT_TRUE(fs::exists(backup / "data.ksgd"));
    cNoticeScreen* notice = menu()->getNoticeScreen();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(onTop(notice));
    const std::string text = toUTF8(notice->getText()->getText());
    EXPECT_NE(text.find(" " + backup.filename().string() + "."), std::string::npos) << text;
    EXPECT_NE(text.find("version.ini"), std::string::npos) << "how to bring it back: " << text;
    click(notice->getOkButton());
    ASSERT_TRUE(onTop(menu()->getStartScreen()));
    stop();

    start();
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    ASSERT_TRUE(onTop(menu()->getStartScreen()));
    EXPECT_EQ(menu()->getNoticeScreen(), nullptr);
}

// One flipped bit in a new player's progress (level 1 becomes 1,073,741,825)
// is repaired when the record is read: the next start shows the menu with
// the player on level 1, and Play starts that level at once instead of
// searching a billion levels for a snapshot.
TEST_F(MenuRoadTest, ADamagedProgressRecordIsRepairedAndItsLevelStarts)
{
    start();
    prefs()->currentUser = prefs()->addUser(u"Ann");
    prefs()->set(cGMTutorialManager::KEY_SKIPPED, WString(u"1"));
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    // The menu writes the progress to the profile when the program ends;
    // then bit 30 of the campaign's stored level flips (the progress's owner
    // never holds a level past the best one, so the damage is done to the
    // file). The record follows its magic "HDUG" and the cutscene.
    const fs::path profile = userFolder() / "data.ksgd";
    stop();
    std::string bytes;
    {
        std::ifstream in(profile, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string magic("HDUG");
    const size_t at = bytes.find(magic);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(magic, at + 1), std::string::npos);
    ASSERT_EQ(bytes.compare(at + 8, 4, std::string("\x01\x00\x00\x00", 4)), 0) << "level 1 is stored";
    bytes[at + 11] = '\x40';
    {
        std::ofstream out(profile, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    start();
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    EXPECT_EQ(progress()->getColumn(0).level, 1);
    EXPECT_EQ(progress()->getColumn(0).bestLevel, 1);
    EXPECT_NE(gameLog().find("repaired to 1 and 1"), std::string::npos) << gameLog();
    ASSERT_TRUE(playIntoLevel());
    ASSERT_TRUE(inPlay());
    EXPECT_EQ(progress()->getColumn(0).level, 1);
    EXPECT_EQ(game()->getLevelTaskManager()->getCurrentGoal().level, 1);
}

// The day a player leaves half-played is kept in the profile, and the
// profile's text of the last level played only points at it. With one
// digit of that text damaged (pointing past the best level, or back a
// level), Continue on the map still finds the kept day and resumes it with
// its money, its clock, its goal and its farm.
TEST_F(MenuRoadTest, ContinueResumesTheKeptDayWhateverTheLastLevelTextSays)
{
    for (const char16_t damaged : {u'3', u'1'}) {
        SCOPED_TRACE(toUTF8(WString(1, damaged)));
        start();
        prefs()->currentUser = prefs()->addUser(u"Ann");
        prefs()->set(cGMTutorialManager::KEY_SKIPPED, WString(u"1"));
        const fs::path profile = userFolder() / "data.ksgd";
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
        ASSERT_TRUE(playIntoLevel());
        // Level 1 won, level 2 played for a while and left half-way.
        ASSERT_TRUE(inPlay());
        game()->cheatCompleteTask();
        ASSERT_TRUE(frameUntil(300, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; }));
        ASSERT_TRUE(inPlay(600));
        ASSERT_EQ(progress()->getColumn(0).level, 2);
        cGMLevelTask& goal = game()->getLevelTaskManager()->runningGoal();
        ASSERT_FALSE(goal.neededItems.empty());
        goal.neededItems.begin()->second = 1;
        progress()->restoreBalance(4321);
        for (int i = 0; i < 120; ++i)
            frame();
        const size_t objects = game()->getObjectManager()->getObjects().size();
        const auto keptGoal = goal.neededItems;
        // Read before leaving: the level's goal goes with the level.
        const float keptTime = goal.timeLeft;
        ASSERT_LT(keptTime, goal.time);
        leaveLevel();
        ASSERT_EQ(prefs()->get(u"last_task_num"), WString(u"2"));
        stop();

        // One digit of the text flips on the disk.
        std::string bytes = readText(profile);
        const std::u16string key = u"last_task_num";
        std::string marker("\x0D\x00\x00\x00", 4);
        for (char16_t unit : key)
            marker += std::string{char(unit & 0xFF), char(unit >> 8)};
        const size_t at = bytes.find(marker);
        ASSERT_NE(at, std::string::npos);
        const size_t digit = at + marker.size() + 4 + 4; // its type, then its length
        ASSERT_EQ(bytes.substr(digit, 2), std::string("2\0", 2));
        bytes[digit] = char(damaged);
        std::ofstream(profile, std::ios::binary | std::ios::trunc) << bytes;

        start();
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
        EXPECT_EQ(prefs()->get(u"last_task_num"), WString(1, damaged));
        ASSERT_TRUE(buttonReady(mainScreen()->getPlayButton()));
        click(mainScreen()->getPlayButton());
        cMapScreen* map = menu()->getMapScreen();
        ASSERT_TRUE(onTop(map));
        EXPECT_EQ(progress()->getColumn(0).level, 2) << "the map stands on the kept day's level";
        click(map->getPlayButton());
        ASSERT_TRUE(settleIn(cGeneralLoop::GAME, 800));
        EXPECT_TRUE(m_loop->isContinueGame());
        ASSERT_TRUE(inPlay());
        cGMLevelTask& resumed = game()->getLevelTaskManager()->runningGoal();
        EXPECT_EQ(resumed.level, 2);
        EXPECT_EQ(int(progress()->getBalance()), 4321);
        EXPECT_NEAR(resumed.timeLeft, keptTime, 0.5f);
        EXPECT_EQ(resumed.neededItems, keptGoal);
        EXPECT_EQ(game()->getObjectManager()->getObjects().size(), objects);
        stop();
        fs::remove(profile);
    }
}

// A named pipe where the profile should be would block the start for good:
// it is refused like any unreadable profile, kept aside, and told.
TEST_F(MenuRoadTest, ANamedPipeInPlaceOfTheProfileIsToldAndSetAside)
{
    startEngine();
    set(u"Game", u"show_logo", u"0");
    const fs::path profile = userFolder() / "data.ksgd";
    ASSERT_EQ(::mkfifo(profile.c_str(), 0600), 0);
    startLoop();
    ASSERT_TRUE(prefs()->hasLoadFailed());
    EXPECT_TRUE(fs::is_fifo(userFolder() / "data.ksgd.bad-1"));
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    cNoticeScreen* notice = menu()->getNoticeScreen();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(onTop(notice));
    click(notice->getOkButton());
    ASSERT_TRUE(onTop(menu()->getStartScreen()));
    type(u"Mara");
    pressEnter();
    ASSERT_EQ(prefs()->users.size(), 1u);
    // The new player went to a regular file in the pipe's place.
    EXPECT_TRUE(fs::is_regular_file(profile));
}
} // namespace

// The opening cutscene of the shipped story, started as the program starts
// it from its command line: its first caption fades in over the caption
// strip in the cutscene font.
TEST_F(MenuRoadTest, TheOpeningCutsceneShowsItsCaption)
{
    startEngine();
    set(u"Game", u"show_logo", u"0");
    startLoop("cutscene 1");
    ASSERT_TRUE(settleIn(cGeneralLoop::CUTSCENE, 1500));
    cSceneLoop* scene = m_loop->getSceneLoop();
    ASSERT_FALSE(scene->getStages().empty());
    cStage* first = scene->getStages().front();
    ASSERT_FALSE(first->getTexts().empty());
    cTextFX* caption = first->getTexts().front();
    ASSERT_TRUE(frameUntil(300, [&] { return caption->getAlpha() >= 1.0f; })) << "alpha " << caption->getAlpha();
    EXPECT_FALSE(caption->getFontName(UI::cText::FONT_REGULAR).empty());
    EXPECT_FALSE(caption->getText().empty());
    EXPECT_TRUE(caption->isVisible());
    // In front of every picture of its stage, the caption strip above all.
    for (const cPanelFX* picture : first->getPictures())
        EXPECT_GT(caption->getAbsoluteDeep(), picture->getAbsoluteDeep());
}

// The whole campaign as a player goes through it (each level won by the
// cheat): the opening cutscene, the story's cutscenes before the levels the
// table names, the final cutscene after the last level, then the menu, where
// the options lead to the credits and their pages.
TEST_F(MenuRoadTest, TheCampaignRunsThroughItsCutscenesToTheFinalOneAndTheCredits)
{
    start();
    prefs()->currentUser = prefs()->addUser(u"Ann");
    prefs()->set(cGMTutorialManager::KEY_SKIPPED, WString(u"1"));
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    ASSERT_TRUE(buttonReady(mainScreen()->getPlayButton()));
    click(mainScreen()->getPlayButton());
    ASSERT_TRUE(settleIn(cGeneralLoop::CUTSCENE, 800));

    std::vector<int> cutscenes;
    // Each cutscene is skipped; each level is won: a step for every level
    // and every cutscene, with room for a longer campaign.
    for (int step = 0; step < 100; ++step) {
        ASSERT_TRUE(frameUntil(1500, [&] {
            return !m_loop->isSwitching() && (m_loop->getPhase() == cGeneralLoop::CUTSCENE ||
                                              m_loop->getPhase() == cGeneralLoop::MENU ||
                                              (game() != nullptr && game()->getState() == cGMGameLoop::STATE_PLAY) ||
                                              (game() != nullptr && inPlay(1)));
        })) << "step " << step;
        if (m_loop->getPhase() == cGeneralLoop::MENU)
            break;
        if (m_loop->getPhase() == cGeneralLoop::CUTSCENE) {
            cutscenes.push_back(progress()->getColumn(0).cutscene);
            ASSERT_TRUE(frameUntil(800, [&] {
                return m_loop->getPhase() != cGeneralLoop::CUTSCENE ||
                       (!m_loop->isSwitching() && m_loop->getSceneLoop() != nullptr);
            }));
            cSceneLoop* scene = m_loop->getSceneLoop();
            ASSERT_NE(scene, nullptr) << "cutscene " << cutscenes.back() << " shows something";
            EXPECT_FALSE(scene->getStages().empty()) << "cutscene " << cutscenes.back();
            frame();
            click(scene->getSkipButton());
            ASSERT_TRUE(frameUntil(1500, [&] { return m_loop->getPhase() != cGeneralLoop::CUTSCENE && !m_loop->isSwitching(); }));
            continue;
        }
        ASSERT_TRUE(inPlay(600)) << "step " << step;
        const int level = progress()->getColumn(0).level;
        game()->cheatCompleteTask();
        ASSERT_TRUE(frameUntil(300, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; })) << level;
        // The win panel leads on: the next level in the same loop, or a
        // cutscene first.
        ASSERT_TRUE(frameUntil(1500, [&] {
            if (m_loop->getPhase() != cGeneralLoop::GAME || m_loop->isSwitching())
                return true;
            return inPlay(1) && progress()->getColumn(0).level == level + 1;
        })) << level;
    }
    ASSERT_EQ(m_loop->getPhase(), cGeneralLoop::MENU);
    // The story: the opening, three on the way, the final one.
    EXPECT_EQ(cutscenes, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(progress()->getColumn(0).bestLevel, cGMLevelTaskManager::getInstance()->getLevelCount());

    // Options, then credits, page by page.
    ASSERT_TRUE(onTop(mainScreen(), 900));
    ASSERT_TRUE(buttonReady(mainScreen()->getOptionsButton()));
    click(mainScreen()->getOptionsButton());
    cOptions* options = m_loop->getOptions();
    ASSERT_TRUE(frameUntil(300, [&] { return options->isVisible() && options->isEnabled() && options->isIdle(); }));
    click(options->getCreditsButton());
    cCreditsPanel* credits = m_loop->getCredits();
    ASSERT_TRUE(frameUntil(300, [&] { return credits->isVisible() && credits->isEnabled() && credits->isIdle(); }));
    ASSERT_GT(credits->getPages().size(), 1u);
    EXPECT_EQ(credits->getCurrentPage(), 0);
    click(credits->getNextButton());
    EXPECT_TRUE(frameUntil(60, [&] { return credits->getCurrentPage() == 1; }));
}

// Every cutscene the campaign table plays before a level, each started as the
// program starts it from its command line: it has stages, every stage loaded
// (a picture outside the cutscene's own folder and the shared ones is not
// loaded for it and fails the load), every picture has its texture, and
// every caption names a text of the string table (a missing key stands for
// itself).
TEST_F(MenuRoadTest, EveryCutsceneOfTheCampaignLoadsWithItsPicturesAndCaptions)
{
    start();
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance();
    ASSERT_NE(tasks, nullptr);
    std::set<unsigned> cutscenes;
    for (int level = 1; level <= tasks->getLevelCount(); ++level)
        if (tasks->getComics(level) != 0)
            cutscenes.insert(tasks->getComics(level));
    ASSERT_FALSE(cutscenes.empty());
    // Besides them, the first cutscene opens the story and the fifth ends it.
    cutscenes.insert(1);
    cutscenes.insert(5);

    // One cutscene's phase, as far as it got.
    const auto check = [&](unsigned number) {
        stop();
        startEngine();
        set(u"Game", u"show_logo", u"0");
        startLoop(("cutscene " + std::to_string(number)).c_str());
        ASSERT_TRUE(settleIn(cGeneralLoop::CUTSCENE, 1500));
        cSceneLoop* scene = m_loop->getSceneLoop();
        ASSERT_NE(scene, nullptr);
        ASSERT_FALSE(scene->getStages().empty());
        for (size_t s = 0; s < scene->getStages().size(); ++s) {
            SCOPED_TRACE("stage " + std::to_string(s + 1));
            cStage* stage = scene->getStages()[s];
            EXPECT_GT(stage->getDuration(), 0.0f);
            ASSERT_FALSE(stage->getPictures().empty());
            for (cPanelFX* panel : stage->getPictures())
                for (UI::cControl* child : panel->getPinnedChildren())
                    if (auto* picture = dynamic_cast<UI::cPicture*>(child)) {
                        const std::string name = toUTF8(picture->getTextureName(0));
                        SCOPED_TRACE(name);
                        ASSERT_FALSE(name.empty());
                        iTexture* texture = picture->getTexture(0);
                        ASSERT_NE(texture, nullptr);
                        EXPECT_GT(texture->getSize().x, 0);
                        EXPECT_GT(texture->getSize().y, 0);
                    }
            ASSERT_FALSE(stage->getTexts().empty());
            for (cTextFX* caption : stage->getTexts()) {
                EXPECT_FALSE(caption->getTextID().empty());
                EXPECT_FALSE(caption->getText().empty());
                EXPECT_NE(caption->getText(), caption->getTextID()) << toUTF8(caption->getTextID());
            }
        }
    };
    for (unsigned number : cutscenes) {
        SCOPED_TRACE("cutscene " + std::to_string(number));
        try {
            check(number);
        } catch (const Debug::Exception& e) {
            ADD_FAILURE() << "the cutscene did not load: " << toUTF8(e.getMessage());
        }
    }
}
