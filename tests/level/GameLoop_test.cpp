#include "level/GameLoop.h"

#include "core/Time.h"
#include "core/Timer.h"
#include "core/Convert.h"
#include "hud/EffectMath.h"
#include "shell/GIPicture.h"
#include "core/WindowMessages.h"
#include "frontend/MapScreen.h"
#include "hud/ConfirmPanel.h"
#include "hud/EscPanel.h"
#include "hud/FailPanel.h"
#include "hud/DialogHost.h"
#include "hud/FxProduct.h"
#include "hud/Header.h"
#include "shell/LevelSnapshot.h"
#include "hud/HudHost.h"
#include "hud/LevelEffects.h"
#include "hud/LevelPanels.h"
#include "hud/Message.h"
#include "hud/StartPanel.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/TrophyPanel.h"
#include "hud/WinPanel.h"
#include "resources/ResourceManager.h"
#include "resources/StringManager.h"
#include "core/UIni.h"
#include "support/FakeAnimal.h"
#include "support/FakeSlave.h"
#include "support/Workbook.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "frontend/MenuLoop.h"
#include "progression/LevelTaskManager.h"
#include "progression/AmbientHost.h"
#include "progression/EnvironmentManager.h"
#include "progression/TrophyManager.h"
#include "progression/TutorialManager.h"
#include "shell/ByteStream.h"
#include "shell/Cursor.h"
#include "shell/ExtendedSound.h"
#include "shell/Fade.h"
#include "shell/Prefs.h"
#include "shell/SoundPlayer.h"
#include "shell/UserData.h"
#include "shell/WindowManager.h"
#include "level/LevelStage.h"
#include "workers/WaypointManager.h"
#include "world/Effects.h"
#include "world/LessonHost.h"
#include "world/ObjectHost.h"
#include "world/Actor.h"
#include "level/LevelWorld.h"
#include "world/ObjectManager.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"
#include "zora/Animal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The objects, orders and direct actions a level loop asks for, recorded.
class FakeWorld : public iGMLevelWorld
{
public:
    iGMTerrainObject* getHovered() const override { return hovered; }
    iGMTerrainObject* getCarried() const override { return carried; }
    iGMTerrainObject* getMoved() const override { return moved; }
    void cancelPlacing() override { calls.push_back("cancelPlacing"); }
    void cancelMove() override { calls.push_back("cancelMove"); }
    bool buyCarriedObject() override
    {
        calls.push_back("buy");
        return false;
    }
    void takeObject(iGMTerrainObject*) override { calls.push_back("take"); }
    void placeObject(iGMTerrainObject*, bool) override { calls.push_back("place"); }
    void sellObject(iGMTerrainObject*) override { calls.push_back("sell"); }
    void addWaypoint(iGMTerrainObject*) override { calls.push_back("order object"); }
    void addWaypoint(const Vector2& point) override
    {
        calls.push_back("order point");
        orderPoint = point;
    }
    void cancelLastOrder() override { calls.push_back("cancelLastOrder"); }
    bool isFarmerStoring() const override { return storing; }
    void ringBell(iGMTerrainObject*) override { calls.push_back("ring"); }
    void collectStar(iGMTerrainObject*) override { calls.push_back("collect"); }
    void shakePalm(iGMTerrainObject*) override { calls.push_back("shake"); }

    iGMTerrainObject* hovered = nullptr;
    iGMTerrainObject* carried = nullptr;
    iGMTerrainObject* moved = nullptr;
    bool storing = false;
    Vector2 orderPoint;
    std::vector<std::string> calls;
};

class KindObject : public iGMTerrainObject
{
public:
    explicit KindObject(int32_t kind) : iGMTerrainObject(nullptr), m_kind(kind) {}
    int32_t getKind() const override { return m_kind; }

private:
    int32_t m_kind;
};

class GameLoopTest : public Fixtures::LevelStage
{
protected:
    // A new player wins the first day and plays the second.
    void playIntoDayTwo()
    {
        startWithPlayer();
        enterLevel(1);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        game()->cheatCompleteTask();
        ASSERT_TRUE(inState(cGMGameLoop::STATE_RESULT, 300));
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 600));
        ASSERT_EQ(progress()->getColumn(0).level, 2);
    }
};

TEST(GameLoopBlob, TheHeaderRefusesEveryTruncationABadChecksumAndAnotherVersion)
{
    sByteStream payload;
    payload.writeValue(int32_t(3));
    payload.writeValue(int32_t(450));
    payload.writeString(u"SOIL");
    const std::vector<uint8_t> stored = LevelSnapshot::wrap(payload);
    ASSERT_EQ(stored.size(), LevelSnapshot::HEADER + payload.size());

    sByteStream read;
    ASSERT_TRUE(LevelSnapshot::unwrap(stored, read));
    EXPECT_EQ(read.bytes, payload.bytes);
    for (size_t length = 0; length < stored.size(); ++length) {
        const std::vector<uint8_t> cut(stored.begin(), stored.begin() + static_cast<long>(length));
        EXPECT_FALSE(LevelSnapshot::unwrap(cut, read)) << "cut at " << length;
    }
    std::vector<uint8_t> longer = stored;
    longer.push_back(0);
    EXPECT_FALSE(LevelSnapshot::unwrap(longer, read)) << "trailing byte";
    for (size_t at : {size_t(0), size_t(4), size_t(12), stored.size() - 1}) {
        std::vector<uint8_t> bad = stored;
        bad[at] ^= 0x40;
        EXPECT_FALSE(LevelSnapshot::unwrap(bad, read)) << "byte " << at;
    }
}

// Level 1 from the opening fade to its win: the effects are waited for, the
// reward paid, the end and next start snapshots written, and the same loop
// goes on to level 2. A NO to the map question changes nothing; YES leaves
// to the map and keeps the half-played level 2.
TEST_F(GameLoopTest, AWonLevelGoesOnToTheNextInTheSameLoopAndTheMapQuestionLeavesWithTheCurrentSnapshot)
{
    startWithPlayer();
    enterLevel(1);
    cGMGameLoop* loop = game();
    EXPECT_EQ(loop->getState(), cGMGameLoop::STATE_OPENING);
    EXPECT_TRUE(timerPaused()) << "the opening fade runs on menu time";
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    EXPECT_EQ(Fade::getBrightness(), 255.0f);
    EXPECT_FALSE(timerPaused());
    EXPECT_EQ(snapshotLevel(u"TASK_START_1"), 1);
    EXPECT_EQ(prefs()->get(u"last_task_num"), WString(u"1"));
    EXPECT_FALSE(loop->isLastLevel());
    // The farm of the start file: the farmer, the storehouse, crates, the
    // well, buckets, the tangerine bag, two empty beds and the grass bed, the
    // bowl and the goat, four more empty beds, the grass bag and the
    // firewood, each on its cell; on the beach two palms with their mats,
    // and two shell pools with their nine shells.
    ASSERT_NE(loop->getObjectManager(), nullptr);
    EXPECT_EQ(loop->getObjectManager()->getObjects().size(), 11u + 6u + 4u + 2u + 9u);
    EXPECT_NE(loop->getObjectManager()->getCharacter(), nullptr);
    EXPECT_EQ(gameLog().find("loadStartObjects"), std::string::npos) << gameLog();

    const int money = int(progress()->getBalance());
    const int reward = goal().reward;
    ASSERT_GT(goal().neededItems.size(), 0u);
    auto* effect = new cFxProduct(Vector2(100.0f, 100.0f), ITEM_CRATE);
    loop->cheatCompleteTask();
    ASSERT_TRUE(inState(cGMGameLoop::STATE_EFFECTS));
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(loop->getState(), cGMGameLoop::STATE_EFFECTS) << "a product effect still flies";
    EXPECT_TRUE(timerPaused());
    EXPECT_EQ(cFxProduct::getLive().count(effect), 1u);
    LevelEffects::destroyAll();
    ASSERT_TRUE(inState(cGMGameLoop::STATE_RESULT, 5));
    EXPECT_EQ(cGMMessage::countLive(), 1u);
    EXPECT_EQ(playing(u"WIN"), 1u);
    EXPECT_EQ(int(progress()->getBalance()), money + reward);
    EXPECT_EQ(snapshotLevel(u"TASK_END_1"), 1);
    EXPECT_EQ(snapshotLevel(u"TASK_START_2"), 2);

    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 300));
    EXPECT_EQ(game(), loop) << "the level loop lives on";
    EXPECT_EQ(progress()->getColumn(0).level, 2);
    EXPECT_EQ(progress()->getColumn(0).bestLevel, 2);
    EXPECT_EQ(goal().level, 2);
    EXPECT_EQ(prefs()->get(u"last_task_num"), WString(u"2"));

    loop->confirmMap();
    EXPECT_TRUE(asks(u"STRINGS_MAP"));
    answer(false);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(loop->getState(), cGMGameLoop::STATE_PLAY);
    EXPECT_EQ(loop->getExitCode(), 0);
    EXPECT_FALSE(prefs()->hasKey(u"TASK_CURRENT"));

    loop->confirmMap();
    answer(true);
    EXPECT_EQ(loop->getState(), cGMGameLoop::STATE_LEAVING);
    EXPECT_EQ(loop->getExitCode(), cGMGameLoop::EXIT_MAP);
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    EXPECT_EQ(m_loop->getMenuLoop()->getWindowManager()->getTopWindow(), m_loop->getMenuLoop()->getMapScreen());
    EXPECT_EQ(snapshotLevel(u"TASK_CURRENT"), 2);
    EXPECT_TRUE(m_loop->isContinueGame());
}

// The day runs out: the end waits while the farmer carries goods into the
// storehouse, then the level fails; the fail panel restarts it, which
// stores no current snapshot and builds a new loop on the same level.
TEST_F(GameLoopTest, TimeOverWaitsForStoringThenFailsAndTheRestartStoresNothing)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    cGMGameLoop* loop = game();
    FakeWorld world;
    world.storing = true;
    loop->setWorld(&world);
    goal().timeLeft = 0.0f;
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(loop->getState(), cGMGameLoop::STATE_PLAY) << "the storing is waited for";
    world.storing = false;
    ASSERT_TRUE(inState(cGMGameLoop::STATE_RESULT, 10));
    EXPECT_EQ(playing(u"FAIL"), 1u);
    EXPECT_FALSE(prefs()->hasKey(u"TASK_END_1"));
    const int money = int(progress()->getBalance());

    ASSERT_TRUE(inState(cGMGameLoop::STATE_LEAVING, 300)) << "the fail panel restarts";
    EXPECT_TRUE(loop->isLeaving());
    EXPECT_EQ(loop->getExitCode(), cGMGameLoop::EXIT_LEVEL);
    loop->setWorld(nullptr);
    ASSERT_TRUE(rebuilt());
    EXPECT_FALSE(prefs()->hasKey(u"TASK_CURRENT"));
    EXPECT_FALSE(m_loop->isContinueGame());
    EXPECT_EQ(progress()->getColumn(0).level, 1);
    EXPECT_EQ(int(progress()->getBalance()), money);
}

// The ways out of a level and what each leaves in the profile.
TEST_F(GameLoopTest, LeavePathsSetTheirExitCodesAndOnlyARestartStoresNoCurrentSnapshot)
{
    struct sRow
    {
        const char* name;
        void (cGMGameLoop::*ask)();
        const char16_t* section;
        int exitCode;
        cGeneralLoop::ePhase next;
        bool current;
    };
    const sRow rows[] = {
        {"menu", &cGMGameLoop::confirmMenu, u"STRINGS_MENU", 2, cGeneralLoop::MENU, true},
        {"map", &cGMGameLoop::confirmMap, u"STRINGS_MAP", 4, cGeneralLoop::MENU, true},
        {"restart", &cGMGameLoop::confirmRestart, u"STRINGS_RESTART", 0, cGeneralLoop::GAME, false},
    };
    startWithPlayer();
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (m_loop->getPhase() != cGeneralLoop::GAME)
            enterLevel(1);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        prefs()->removeKey(u"TASK_CURRENT");
        cGMGameLoop* loop = game();
        (loop->*row.ask)();
        EXPECT_TRUE(asks(row.section));
        EXPECT_TRUE(loop->getConfirmPanel()->getYesButton()->isVisible());
        EXPECT_FALSE(loop->getConfirmPanel()->getOkButton()->isVisible());
        answer(true);
        EXPECT_EQ(loop->getExitCode(), row.exitCode);
        if (row.next == cGeneralLoop::GAME)
            ASSERT_TRUE(rebuilt());
        else
            ASSERT_TRUE(settleIn(row.next, 800));
        EXPECT_EQ(prefs()->hasKey(u"TASK_CURRENT"), row.current);
        if (row.current) {
            EXPECT_EQ(snapshotLevel(u"TASK_CURRENT"), 1);
        }
    }
}

// Replay after a win goes back to the level just won; after winning the
// last level of the table (which unlocks free play) it stays on that level.
TEST_F(GameLoopTest, ReplayRestartsTheLevelJustWon)
{
    startWithPlayer();
    for (const bool lastLevel : {false, true}) {
        SCOPED_TRACE(lastLevel ? "last level" : "level 1");
        if (m_loop->getPhase() != cGeneralLoop::GAME)
            enterLevel(1);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        const int last = game()->getLevelTaskManager()->getLevelCount();
        const int won = lastLevel ? last : 1;
        if (lastLevel) {
            progress()->setLevel(last);
            game()->cheatPreviousLevel();
            game()->cheatNextLevel();
            ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
            ASSERT_TRUE(game()->isLastLevel());
        }
        cGMGameLoop* loop = game();
        loop->cheatCompleteTask();
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PANEL, 300));
        EXPECT_EQ(loop->isGameCompleted(), lastLevel);
        // Winning the level of "Config/freeplay.ini" (the last one) opens free play.
        EXPECT_EQ(prefs()->hasKey(u"freeplay_unlocked"), lastLevel);
        loop->confirmReplay();
        answer(true);
        EXPECT_EQ(progress()->getColumn(0).level, won);
        EXPECT_TRUE(loop->isLeaving());
        ASSERT_TRUE(rebuilt());
        EXPECT_EQ(game()->getLevelTaskManager()->getCurrentGoal().level, won);
    }
}

// The campaign ends on the last row of its level table, whatever its
// length: with a table one level longer than the shipped one, winning the
// fiftieth day goes on to the fifty-first without opening free play or
// earning the final trophy, and winning that day does both and completes
// the game, its player kept on it.
TEST_F(GameLoopTest, TheLevelTablesLastRowEndsTheCampaign)
{
    constexpr int LEVELS = 51;
    writeData("config/Game/Tasks/tasks.xml", Fixtures::campaignOf(LEVELS));
    startWithPlayer();
    enterLevel(LEVELS - 1);
    ASSERT_EQ(game()->getLevelTaskManager()->getLevelCount(), LEVELS);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    game()->cheatCompleteTask();
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PANEL, 600));
    EXPECT_FALSE(game()->isLastLevel());
    EXPECT_FALSE(game()->isGameCompleted());
    EXPECT_FALSE(prefs()->hasKey(u"freeplay_unlocked"));
    EXPECT_FALSE(cGMTrophyManager::getInstance()->earned[TROPHY_PURPOSEFUL_FARMER]);

    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 1500));
    ASSERT_EQ(goal().level, LEVELS);
    EXPECT_EQ(progress()->getColumn(0).level, LEVELS);
    EXPECT_TRUE(game()->isLastLevel());
    game()->cheatCompleteTask();
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PANEL, 600));
    EXPECT_TRUE(game()->isGameCompleted());
    EXPECT_TRUE(prefs()->hasKey(u"freeplay_unlocked"));
    EXPECT_TRUE(cGMTrophyManager::getInstance()->earned[TROPHY_PURPOSEFUL_FARMER]);
    EXPECT_EQ(progress()->getColumn(0).level, LEVELS);
    EXPECT_EQ(progress()->getColumn(0).bestLevel, LEVELS);
}

// Escape opens the pause panel only in play with no window open, and closes
// it again; over the open shop it puts the shop away first; losing the focus
// opens the pause panel within a frame.
TEST_F(GameLoopTest, PausePanelByEscapeAndFocusLoss)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    cGMGameLoop* loop = game();
    cGMEscPanel* pause = loop->getEscPanel();

    loop->confirmMenu();
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    key(SDL_SCANCODE_ESCAPE, false);
    frame();
    EXPECT_FALSE(pause->isVisible()) << "a question is open";
    answer(false);
    ASSERT_TRUE(frameUntil(30, [&] { return loop->getWindowManager()->isEmpty(); }));

    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    key(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(frameUntil(30, [&] { return pause->isVisible() && pause->isEnabled(); }));
    // The panel's ribbon says it: the interface's own label stays hidden.
    EXPECT_TRUE(timerPaused());
    EXPECT_FALSE(loop->getStatusPanel()->getPausedText()->isVisible());
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    key(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(frameUntil(30, [&] { return loop->getWindowManager()->isEmpty(); }));
    EXPECT_FALSE(pause->isVisible());

    // Over the open shop, Escape puts the shop away and the pause stays
    // closed; the next Escape opens it.
    cSHShopPanel* shop = loop->getShopPanel();
    click(dynamic_cast<UI::cControl*>(loop->getStatusPanel()->getShopButton()));
    ASSERT_TRUE(frameUntil(60, [&] { return shop->isVisible() && shop->isReady(); }));
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    key(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(frameUntil(60, [&] { return !shop->isVisible(); }));
    EXPECT_FALSE(pause->isVisible());
    EXPECT_TRUE(loop->getWindowManager()->isEmpty());
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    key(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(frameUntil(30, [&] { return pause->isVisible() && pause->isEnabled(); }));
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    key(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(frameUntil(30, [&] { return loop->getWindowManager()->isEmpty(); }));

    bool passOn = true;
    cGeneralLoop::wndProcHook(WM_ACTIVATE, WA_INACTIVE, 0, passOn);
    frame();
    EXPECT_TRUE(pause->isVisible());
    cGeneralLoop::wndProcHook(WM_ACTIVATE, WA_ACTIVE, 0, passOn);
    EXPECT_EQ(loop->getState(), cGMGameLoop::STATE_PLAY);
}

// A start snapshot that is missing or damaged falls back to the nearest
// earlier end snapshot, which stands for the start of the level after it:
// that level's goal starts fresh. With nothing to fall back on, level 1.
TEST_F(GameLoopTest, StartSnapshotFallbackChain)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    progress()->restoreBalance(777);
    game()->writeSnapshot(u"TASK_END_6", 6);
    const uint8_t junk[20] = {1, 2, 3};
    prefs()->set(u"TASK_START_7", junk, sizeof(junk));

    progress()->setLevel(7);
    progress()->restoreBalance(5);
    cGMGameLoop* loop = game();
    loop->leaveLevel();
    ASSERT_TRUE(rebuilt());
    EXPECT_EQ(progress()->getColumn(0).level, 7);
    EXPECT_EQ(int(progress()->getBalance()), 777);
    EXPECT_EQ(goal().level, 7);
    EXPECT_EQ(goal().timeLeft, goal().time) << "a fresh goal";
    const std::string log = gameLog();
    EXPECT_NE(log.find("Corrupted save for level: 7 in key: TASK_START_7"), std::string::npos) << log;
    EXPECT_NE(log.find("Find previous correct save..."), std::string::npos);

    // Nothing below level 5 to fall back on: level 1 from its start objects.
    for (const char16_t* key : {u"TASK_END_6", u"TASK_START_1", u"TASK_START_5", u"TASK_END_1", u"TASK_START_2"})
        prefs()->removeKey(key);
    progress()->setLevel(5);
    loop = game();
    loop->leaveLevel();
    ASSERT_TRUE(rebuilt());
    EXPECT_EQ(progress()->getColumn(0).level, 1);
    EXPECT_EQ(progress()->getColumn(0).bestLevel, 7);
}

// A day continued from its save is greeted as a day that goes on (its
// clock already shows the time spent), not as a new one; a day begun
// afresh is new again.
TEST_F(GameLoopTest, AResumedDayIsGreetedAsGoingOnNotAsANewDay)
{
    ASSERT_NO_FATAL_FAILURE(playIntoDayTwo());
    // The title of the start panel and the word under its goal.
    const auto greeting = [&] {
        cGMStartPanel* panel = game()->getStartPanel();
        WString title;
        for (cComponent* child : panel->getHeader()->getOwned())
            if (auto* text = dynamic_cast<UI::cText*>(child); text != nullptr && title.empty())
                title = text->getTextID();
        return std::make_pair(title, panel->getLevelText()->getTextID());
    };
    const auto atStartPanel = [&] {
        return frameUntil(600, [&] {
            return game() != nullptr && game()->getState() == cGMGameLoop::STATE_START_PANEL &&
                   game()->getStartPanel()->isVisible();
        });
    };
    const struct
    {
        const char* how;
        int exitCode;
        const char16_t* title;
        const char16_t* word;
    } cases[] = {
        {"continued from its save", 2, u"start_title_resumed", u"start_text_resumed"},
        {"begun afresh", 3, u"start_title", u"start_text_default"},
        {"continued again", 2, u"start_title_resumed", u"start_text_resumed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        goal().timeLeft = goal().time * 0.6f;
        game()->confirmMenu();
        answer(true);
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
        openLevel(2, 0, c.exitCode);
        ASSERT_TRUE(atStartPanel());
        const auto [title, word] = greeting();
        EXPECT_EQ(title, WString(c.title));
        EXPECT_EQ(word, WString(c.word));
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    }
}

// The menu's continue resumes the half-played level with its goal and does
// not overwrite its start snapshot, whatever the text of the last level
// entered says; a level started afresh drops it. Free play keeps its own
// keys.
TEST_F(GameLoopTest, ContinueResumesTheCurrentSnapshotAndFreePlayKeepsItsOwnKeys)
{
    ASSERT_NO_FATAL_FAILURE(playIntoDayTwo());
    const auto stored = [&](const WString& key) {
        std::vector<uint8_t> bytes(prefs()->getSize(key));
        prefs()->get(key, bytes.data(), static_cast<unsigned>(bytes.size()));
        return bytes;
    };
    const std::vector<uint8_t> start = stored(u"TASK_START_2");
    const size_t objects = game()->getObjectManager()->getObjects().size();
    goal().timeLeft = 42.0f;
    game()->confirmMenu();
    answer(true);
    // The day runs on while the question opens; what it showed when left is kept.
    const float left = goal().timeLeft;
    EXPECT_LE(left, 42.0f);
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    ASSERT_TRUE(m_loop->isContinueGame());

    enterLevel(2, 0, 2);
    EXPECT_EQ(goal().level, 2);
    EXPECT_NEAR(goal().timeLeft, left, 0.001f);
    EXPECT_EQ(game()->getObjectManager()->getObjects().size(), objects);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    EXPECT_FALSE(m_loop->isContinueGame());
    EXPECT_EQ(stored(u"TASK_START_2"), start);
    EXPECT_LT(goal().timeLeft, goal().time);

    // Left again; the text of the last level entered now says 3, whose
    // start snapshot does not exist: the kept day of level 2 is still what
    // its continue resumes.
    game()->confirmMenu();
    answer(true);
    const float keptLeft = goal().timeLeft;
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    prefs()->set(u"last_task_num", WString(u"3"));
    enterLevel(2, 0, 2);
    EXPECT_EQ(goal().level, 2);
    EXPECT_NEAR(goal().timeLeft, keptLeft, 0.001f);
    EXPECT_EQ(game()->getObjectManager()->getObjects().size(), objects);

    // A level started afresh leaves no kept day of an earlier one behind:
    // the day last played is the new one.
    game()->confirmMenu();
    answer(true);
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    ASSERT_TRUE(prefs()->hasKey(u"TASK_CURRENT"));
    enterLevel(2);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    EXPECT_EQ(goal().timeLeft, goal().time);
    EXPECT_FALSE(prefs()->hasKey(u"TASK_CURRENT"));

    // Free play.
    game()->confirmMenu();
    answer(true);
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    prefs()->removeKey(u"TASK_START_1");
    enterLevel(1, 1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    EXPECT_EQ(snapshotLevel(u"TASK_START_F_1"), 1);
    EXPECT_FALSE(prefs()->hasKey(u"TASK_START_1"));
    EXPECT_EQ(prefs()->get(u"last_task_num_f"), WString(u"1"));
    EXPECT_EQ(prefs()->get(u"last_task_num"), WString(u"2"));
}

// Clicks in play by mode, in the order of their checks.
TEST_F(GameLoopTest, LeftClicksByModeAndTheirChecks)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    cGMGameLoop* loop = game();
    const int x = 400, y = 300;

    // On the level's own field a click on open ground is an order for the
    // farmer, with its marker.
    auto* farmer = dynamic_cast<iGMActor*>(loop->getObjectManager()->getCharacter());
    ASSERT_NE(farmer, nullptr);
    mouse(SDL_MOUSEMOTION, x, y);
    frame();
    ASSERT_EQ(loop->getObjectManager()->getHovered(), nullptr);
    leftClickAt(x, y);
    EXPECT_EQ(loop->getWaypointManager()->countWaypoints(farmer), 1u);

    FakeWorld world;
    loop->setWorld(&world);

    // The click that answered the quit question does not reach the terrain.
    mouse(SDL_MOUSEMOTION, x, y);
    frame();
    loop->setIgnoreNextClick(true);
    loop->onLeftClick();
    EXPECT_TRUE(world.calls.empty());
    EXPECT_FALSE(loop->isIgnoreNextClick());

    // Empty ground: an order at the terrain point under the cursor.
    leftClickAt(x, y);
    ASSERT_EQ(world.calls, std::vector<std::string>{"order point"});
    const Vector2 expected = loop->getTerrain()->screenToTerrain(Vector2(float(x), float(y)));
    EXPECT_NEAR(world.orderPoint.x, expected.x, 0.5f);
    EXPECT_NEAR(world.orderPoint.y, expected.y, 0.5f);

    // A window open: nothing.
    world.calls.clear();
    loop->confirmMenu();
    leftClickAt(x, y);
    EXPECT_TRUE(world.calls.empty());
    answer(false);
    ASSERT_TRUE(frameUntil(30, [&] { return loop->getWindowManager()->isEmpty(); }));

    struct sRow
    {
        const char* name;
        int32_t kind;
        std::vector<std::string> calls;
        const char16_t* sound;
    };
    const sRow rows[] = {
        {"crate", OBJECT_KIND_CRATES, {"order object"}, u"CLICK_CRATE"},
        {"well", OBJECT_KIND_WELL, {"order object"}, u"CLICK_WATER"},
        {"bed", OBJECT_KIND_SOIL, {"order object"}, nullptr},
        {"star", OBJECT_KIND_STAR, {"collect"}, u"CLICK_STAR"},
        {"palm", OBJECT_KIND_COCONUT_PALM, {"shake"}, u"CLICK_COCONUT_PALM"},
        {"bell", OBJECT_KIND_BELL, {"ring"}, nullptr},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        KindObject object(row.kind);
        world.hovered = &object;
        world.calls.clear();
        const size_t before = row.sound != nullptr ? playing(row.sound) : 0u;
        leftClickAt(x, y);
        EXPECT_EQ(world.calls, row.calls);
        if (row.sound != nullptr) {
            EXPECT_EQ(playing(row.sound), before + 1);
        }
        world.hovered = nullptr;
    }

    // Animals: collectable ones get the farmer; others are kicked when free,
    // else left alone. A working animal is woken, the farmer stays.
    Fixtures::FakeAnimal sheep(ANIMAL_SHEEP);
    sheep.setState(iGMAnimal::STATE_HELD);
    world.hovered = &sheep;
    world.calls.clear();
    leftClickAt(x, y);
    EXPECT_TRUE(world.calls.empty());
    EXPECT_FALSE(sheep.isKicked());
    sheep.setState(iGMAnimal::STATE_IDLE);
    leftClickAt(x, y);
    EXPECT_TRUE(world.calls.empty());
    EXPECT_TRUE(sheep.isKicked());
    sheep.ready = true;
    leftClickAt(x, y);
    EXPECT_EQ(world.calls, std::vector<std::string>{"order object"});
    Fixtures::FakeSlave hamster(nullptr, iGMSlave::SLAVE_HAMSTER);
    world.hovered = &hamster;
    world.calls.clear();
    leftClickAt(x, y);
    EXPECT_EQ(hamster.wakes, 1);
    EXPECT_TRUE(world.calls.empty());
    world.hovered = nullptr;

    // Move and sell modes act on the hovered object.
    KindObject crate(OBJECT_KIND_CRATES);
    world.hovered = &crate;
    loop->setInteractionMode(cGMGameLoop::MODE_MOVE);
    world.calls.clear();
    leftClickAt(x, y);
    EXPECT_EQ(world.calls, std::vector<std::string>{"take"});
    world.moved = &crate;
    world.calls.clear();
    leftClickAt(x, y);
    EXPECT_EQ(world.calls, std::vector<std::string>{"place"});
    world.moved = nullptr;
    loop->setInteractionMode(cGMGameLoop::MODE_SELL);
    world.calls.clear();
    leftClickAt(x, y);
    EXPECT_EQ(world.calls, std::vector<std::string>{"sell"});
    loop->setInteractionMode(cGMGameLoop::MODE_NORMAL);
    world.hovered = nullptr;
    loop->setWorld(nullptr);
}

// A quick move and a click that arrive in one frame act on what lies under
// the click, not on what lay under the cursor at that frame's hover pass.
TEST_F(GameLoopTest, AMoveAndAClickInOneFrameActOnWhatLiesUnderTheClick)
{
    startWithPlayer();
    enterLevel(5);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    cGMGameLoop* loop = game();
    iGMTerrainObject* well = objectOfType(OBJECT_TYPE_WELL);
    ASSERT_NE(well, nullptr);
    int wx = 0, wy = 0;
    ASSERT_TRUE(pointAt(well, wx, wy));
    // The cursor rests on open ground for a frame first.
    bool open = false;
    for (int y = 200; y < 700 && !open; y += 40)
        for (int x = 300; x < 800 && !open; x += 40) {
            mouse(SDL_MOUSEMOTION, x, y);
            frame();
            open = loop->getObjectManager()->getHovered() == nullptr && !loop->isCursorOverHud();
        }
    ASSERT_TRUE(open);
    const uint32_t before = loop->getWaypointManager()->countWaypointsTo(well);
    // The move, the press and the release in one frame.
    mouse(SDL_MOUSEMOTION, wx, wy);
    mouse(SDL_MOUSEBUTTONDOWN, wx, wy);
    mouse(SDL_MOUSEBUTTONUP, wx, wy);
    frame();
    frame();
    EXPECT_EQ(loop->getWaypointManager()->countWaypointsTo(well), before + 1);
}

// The move and sell modes pause the game timer for as long as they last and
// show their cursor; the buttons toggle; the right click cancels.
TEST_F(GameLoopTest, ModesPauseTheTimerShowTheirCursorAndTheRightClickCancels)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    cGMGameLoop* loop = game();
    cCursor* cursor = m_loop->getCursor();
    FakeWorld world;
    loop->setWorld(&world);

    loop->setInteractionMode(cGMGameLoop::MODE_MOVE);
    EXPECT_TRUE(timerPaused());
    EXPECT_EQ(cursor->getKind(), cCursor::MOVE);
    loop->setInteractionMode(cGMGameLoop::MODE_MOVE);
    EXPECT_EQ(loop->getInteractionMode(), cGMGameLoop::MODE_NORMAL);
    EXPECT_FALSE(timerPaused());
    EXPECT_EQ(cursor->getKind(), cCursor::NORMAL);

    loop->setInteractionMode(cGMGameLoop::MODE_MOVE);
    world.calls.clear();
    loop->setInteractionMode(cGMGameLoop::MODE_SELL);
    EXPECT_EQ(world.calls, std::vector<std::string>{"cancelMove"});
    EXPECT_TRUE(timerPaused());
    EXPECT_EQ(cursor->getKind(), cCursor::SELL);
    loop->onRightClick();
    EXPECT_EQ(loop->getInteractionMode(), cGMGameLoop::MODE_NORMAL);
    EXPECT_FALSE(timerPaused());
    EXPECT_EQ(cursor->getKind(), cCursor::NORMAL);

    // Normal mode: the farmer's last order, or the purchase being carried.
    world.calls.clear();
    loop->onRightClick();
    KindObject bought(OBJECT_KIND_CRATES);
    world.carried = &bought;
    loop->onRightClick();
    EXPECT_EQ(world.calls, (std::vector<std::string>{"cancelLastOrder", "cancelPlacing"}));
    world.carried = nullptr;
    loop->setWorld(nullptr);
}
// The level answers its parts for as long as it lives: the interface finds
// its panels, a delivery sends its products flying to the goal strip, the
// scenery stands; once the level is gone every part gets the defaults back
// and no effect or creature of it is left.
TEST_F(GameLoopTest, TheLevelAnswersItsPartsWhileItLivesAndTakesItsAnswersAndEffectsAlong)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    cGMGameLoop* loop = game();
    const sLevelPanels& panels = sLevelPanels::current();
    EXPECT_EQ(panels.shop, loop->getShopPanel());
    EXPECT_EQ(panels.status, loop->getStatusPanel());
    EXPECT_EQ(panels.goalStrip, loop->getTaskRequestPanel());
    EXPECT_EQ(panels.esc, loop->getEscPanel());
    EXPECT_EQ(panels.windows, loop->getWindowManager());
    EXPECT_NE(panels.status, nullptr);
    EXPECT_TRUE(iGMObjectHost::current().isPlaying());
    EXPECT_EQ(iGMDialogHost::current().getLevelLoop(), loop);
    EXPECT_NE(cEnvironmentManager::getInstance(), nullptr);

    // Any object of the field stands in for the storehouse: only its place counts.
    iGMTerrainObject* storehouse = loop->getObjectManager()->getObjects().front();
    iGMEffects::current().emitDelivery(storehouse, {ITEM_CRATE, ITEM_CRATE}, {});
    EXPECT_EQ(cFxProductEmitter::countLive(), 1u);
    iGMEffects::current().emitDelivery(storehouse, {}, {ITEM_CRATE});
    EXPECT_EQ(cFxProductEmitter::countLive(), 1u) << "nothing accepted, nothing flies";

    loop->confirmMenu();
    answer(true);
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    EXPECT_EQ(LevelEffects::countLive(), 0u);
    EXPECT_EQ(cEnvironmentManager::getInstance(), nullptr);
    EXPECT_FALSE(iGMObjectHost::current().hasLevel());
    EXPECT_EQ(iGMDialogHost::current().getLevelLoop(), nullptr);
    const sLevelPanels& none = sLevelPanels::current();
    EXPECT_EQ(none.shop, nullptr);
    EXPECT_EQ(none.status, nullptr);
    EXPECT_EQ(none.goalStrip, nullptr);
    EXPECT_EQ(none.esc, nullptr);
    EXPECT_EQ(none.windows, nullptr);
    EXPECT_FALSE(iGMLessonHost::current().isActive());
    EXPECT_TRUE(iGMLessonHost::current().isObjectAllowed(nullptr));
    iGMAmbientHost::sWalker farmer, helper;
    EXPECT_FALSE(iGMAmbientHost::current().getWorkers(farmer, helper));
}
} // namespace

// A jump to the next day (the cheat keys' X) while the start panel of the
// first stands shows the new day whole: its number, times, rewards and word
// with its goal, not the first day's texts over the new goal.
TEST_F(GameLoopTest, AJumpFromTheStartPanelShowsTheNewDaysTexts)
{
    startWithPlayer();
    enterLevel(1);
    cGMStartPanel* start = game()->getStartPanel();
    ASSERT_TRUE(frameUntil(600, [&] { return start->isVisible() && start->isReady(); }));
    ASSERT_EQ(start->getText(cGMStartPanel::TEXT_DAY)->getText(), WString(u"1"));

    game()->cheatNextLevel();
    const cGMLevelTask& day = game()->getLevelTaskManager()->getCurrentGoal();
    ASSERT_TRUE(frameUntil(120, [&] { return day.level == 2 && start->isVisible() && start->isReady(); }));
    EXPECT_EQ(start->getText(cGMStartPanel::TEXT_DAY)->getText(), WString(u"2"));
    EXPECT_EQ(start->getText(cGMStartPanel::TIME_NORMAL)->getText(), Utils::formatTime(day.time));
    EXPECT_EQ(start->getText(cGMStartPanel::TIME_EXPERT)->getText(), Utils::formatTime(day.timeExpert));
    EXPECT_NE(start->getText(cGMStartPanel::REWARD_NORMAL)->getText().find(Utils::toWString(day.reward)),
              WString::npos);
    EXPECT_NE(start->getText(cGMStartPanel::REWARD_EXPERT)->getText().find(Utils::toWString(day.rewardExpert)),
              WString::npos);
    EXPECT_EQ(start->getLevelText()->getText(), iStringManager::getInstance()->get(u"start_text_default"));
    EXPECT_EQ(start->getLevelPicture()->getTextureName(0), WString(u"Game/Items/icon_yavan_apple.png"));

    // The panel stands once in the window stack: its start button lets the
    // new day begin.
    press(start->getStartButton());
    ASSERT_TRUE(frameUntil(300, [&] { return game()->getState() == cGMGameLoop::STATE_PLAY; }));
    EXPECT_EQ(goal().level, 2);
    EXPECT_EQ(game()->getWindowManager()->getTopWindow(), nullptr);
}
