// One level loop playing level after level on the shipped data: what each
// level start sets anew (nights, the level's trophies), how the end of play
// is decided and recorded, what a level closed after its result keeps for
// the menu's continue, that a level closed at any moment of its end records
// what its panels record, the ripening cheat on a planted farm, and the
// orders the farmer goes for and cannot carry out.

#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/ForceLog.h"
#include "frontend/TrophyScreen.h"
#include "core/UIni.h"
#include "hud/Counter.h"
#include "hud/FxProduct.h"
#include "hud/RatingProgress.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/SunPanel.h"
#include "hud/TaskRequestPanel.h"
#include "progression/HumanThief.h"
#include "progression/SkillManager.h"
#include "progression/Thief.h"
#include "progression/ThiefManager.h"
#include "progression/TrophyManager.h"
#include "resources/StringManager.h"
#include "shell/ConfigCheck.h"
#include "shell/ItemIcons.h"
#include "shell/LevelSnapshot.h"
#include "shell/Statistics.h"
#include "shell/WindowManager.h"
#include "ui/ProgressBar.h"
#include "ui/Text.h"
#include "workers/Character.h"
#include "workers/CharacterHands.h"
#include "workers/ItemsTablet.h"
#include "shell/PanelHL.h"
#include "workers/WaypointManager.h"
#include "workers/WorkTargets.h"
#include "level/LevelStage.h"
#include "level/LevelWorld.h"
#include "shell/PictureHL.h"
#include "shell/ScreenBox.h"
#include "shell/ScreenCover.h"
#include "support/ScreenBoxes.h"
#include "support/TempHome.h"
#include "world/Feeder.h"
#include "world/ItemSource.h"
#include "world/Overlay.h"
#include "world/Progress.h"
#include "world/Net.h"
#include "world/SoilNet.h"
#include "world/Terrain.h"
#include "world/ObjectManager.h"
#include "world/ObjectFactory.h"
#include "workers/Tray.h"
#include "shell/ProgressDiscrete.h"
#include "zora/Factory.h"
#include "support/DrawnOver.h"
#include "zora/FeederForage.h"
#include "zora/DrinkingBowl.h"
#include "zora/HenHouse.h"
#include "zora/ProductArrow.h"
#include "zora/TrayItem.h"
#include "zora/Plant.h"
#include "zora/Soil.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
class LevelRunTest : public Fixtures::LevelStage
{
protected:
    // The program with statistics reports on, a player who skipped the
    // lessons, on the menu.
    void begin()
    {
        startEngine();
        set(u"Game", u"show_logo", u"0");
        set(u"Statistics", u"use", u"1");
        startLoop();
        prefs()->currentUser = prefs()->addUser(u"Ann");
        prefs()->set(cGMTutorialManager::KEY_SKIPPED, WString(u"1"));
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    }
    // A tangerine kitchen put down on the field at the first of the screen
    // points the field takes, its fruit input filled so that it waits for
    // the rest of its inputs; null, with a failure, where none takes it.
    cGMFactory* kitchenAtFirstOf(const std::vector<Vector2>& points)
    {
        cGMObjectManager* objects = game()->getObjectManager();
        cGMTerrain* terrain = game()->getTerrain();
        auto* kitchen = dynamic_cast<cGMFactory*>(cGMObjectCreator::create(terrain, OBJECT_TYPE_FACTORY_TANGERINE_JAM));
        if (kitchen == nullptr) {
            ADD_FAILURE() << "no kitchen is made";
            return nullptr;
        }
        const auto fits = std::find_if(points.begin(), points.end(), [&](const Vector2& point) {
            kitchen->setPosition(terrain->screenToTerrain(point));
            return objects->canPlace(kitchen);
        });
        if (fits == points.end()) {
            delete kitchen;
            ADD_FAILURE() << "no place in the field takes the kitchen";
            return nullptr;
        }
        objects->placeObject(kitchen, false);
        objects->addObject(kitchen);
        iGMFeeder* fruit = kitchen->getFeeder(ITEM_TANGERINE);
        if (fruit == nullptr) {
            ADD_FAILURE() << "the kitchen takes no tangerines";
            return nullptr;
        }
        while (fruit->canLoad())
            fruit->load();
        return kitchen;
    }
    // A kitchen put down to the upper left of the screen.
    cGMFactory* kitchenInTheUpperLeft()
    {
        const auto [width, height] = Shell::screenSize();
        return kitchenAtFirstOf({Vector2(width * 0.12f, height * 0.42f), Vector2(width * 0.16f, height * 0.42f),
                                 Vector2(width * 0.12f, height * 0.46f), Vector2(width * 0.08f, height * 0.38f),
                                 Vector2(width * 0.12f, height * 0.36f), Vector2(width * 0.08f, height * 0.46f)});
    }
    // A kitchen waiting for its inputs, its sign shown, as near the screen
    // point as the field takes it (rightwards, a little up or down); null,
    // with a failure, where none takes it.
    cGMFactory* waitingKitchenNear(const Vector2& from)
    {
        std::vector<Vector2> points;
        for (float right = 0.0f; right < 300.0f; right += 16.0f)
            for (float down : {0.0f, 32.0f, -32.0f, 64.0f})
                points.push_back(from + Vector2(right, down));
        cGMFactory* kitchen = kitchenAtFirstOf(points);
        if (kitchen != nullptr && !signsAskForInputs({kitchen})) {
            ADD_FAILURE() << "the kitchen shows no sign";
            return nullptr;
        }
        return kitchen;
    }
    // Frames until every kitchen's sign says it waits for an input.
    bool signsAskForInputs(const std::vector<cGMFactory*>& kitchens)
    {
        const int waitFrames = static_cast<int>(cGMFactory::WAIT_DELAY * 1000.0f / 16.0f) + 30;
        return frameUntil(waitFrames, [&] {
            return std::all_of(kitchens.begin(), kitchens.end(),
                               [](cGMFactory* k) { return k->getWaitShown() == cGMFactory::WAIT_INPUT; });
        });
    }
    // A new game of the campaign, in play on level 1.
    void playFirstLevel()
    {
        ASSERT_NO_FATAL_FAILURE(begin());
        enterLevel(1);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    }
    // The program closed as its window closes, and started again on the
    // same home: the player is remembered.
    void restart()
    {
        stop();
        start();
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    }
    cGMTrophyManager* trophies() const { return cGMTrophyManager::getInstance(); }
    cGMOverlay* overlay() const { return game()->getOverlay(); }
    WString trophyName(eTrophyType trophy) const
    {
        WString name, description;
        trophies()->getTexts(trophy, 0, 0, 0, true, name, description);
        return name;
    }
    // Runs frames until the loop is in the state, pressing on the way the
    // buttons a player going on presses; returns the names the trophy panel
    // showed, in turn.
    std::vector<WString> trophiesShownUntil(int32_t state, int frames = 600)
    {
        std::vector<WString> shown;
        const bool reached = frameUntil(frames, [&] {
            cGMGameLoop* loop = game();
            if (loop == nullptr)
                return false;
            if (loop->getState() == state)
                return true;
            cGMTrophyPanel* panel = loop->getTrophyPanel();
            if (panel->isVisible() && panel->isReady() && panel->isEnabled()) {
                shown.push_back(panel->getNameText()->getText());
                press(panel->getButton());
            }
            pressIfShown(loop->getStartPanel(), loop->getStartPanel()->getStartButton());
            pressIfShown(loop->getWinPanel(), loop->getWinPanel()->getButton());
            return false;
        });
        EXPECT_TRUE(reached) << "state " << state << ", in " << (game() != nullptr ? game()->getState() : -1);
        return shown;
    }
    // The goal finished by the cheat (with a second left, or the whole day
    // for the expert one), then frames until the state as trophiesShownUntil.
    std::vector<WString> finishUntil(int32_t state, bool expert = false)
    {
        if (expert)
            game()->cheatFinishExpert();
        else
            game()->cheatCompleteTask();
        EXPECT_TRUE(frameUntil(60, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; }));
        return trophiesShownUntil(state);
    }
    // The level loop's own trophy rooms among its children.
    size_t trophyRooms() const
    {
        struct Children : cComponent
        {
            using cComponent::getChildren;
        };
        size_t count = 0;
        for (cComponent* child : (game()->*(&Children::getChildren))())
            count += dynamic_cast<cTrophyScreen*>(child) != nullptr ? 1 : 0;
        return count;
    }
    // The last line of the player's statistics report.
    std::string lastReportLine() const
    {
        cStatistics* statistics = m_loop->getStatistics();
        if (statistics == nullptr || statistics->getReportFile().empty())
            return {};
        iFileManager* files = iFileManager::getInstance();
        const std::string text = readText(toUTF8(files->resolvePath(statistics->getReportFile() + u".txt")));
        const size_t end = text.find_last_not_of('\n');
        if (end == std::string::npos)
            return {};
        const size_t start = text.rfind('\n', end);
        return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
    }
    // The stored result of a level of the campaign: completed, expert.
    std::vector<uint8_t> levelResult(int level) const
    {
        const WString key = u"TASK_" + Utils::toWString(static_cast<unsigned>(level));
        std::vector<uint8_t> chunk(2, 0);
        if (!prefs()->hasKey(key))
            return {};
        prefs()->get(key, chunk.data(), 2);
        return chunk;
    }
    cGMCharacter* farmer() const { return dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter()); }
    // A new object of the type put down on the first free place of the
    // field, as a bought one; null when none takes it.
    iGMTerrainObject* putDown(int32_t type, float fromY = 300.0f)
    {
        cGMObjectManager* objects = game()->getObjectManager();
        iGMTerrainObject* object = cGMObjectCreator::create(game()->getTerrain(), type);
        if (object == nullptr)
            return nullptr;
        const Vector2 size = game()->getTerrain()->getTerrainSize();
        for (float y = fromY; y < size.y - 300.0f; y += 48.0f)
            for (float x = 300.0f; x < size.x - 300.0f; x += 48.0f) {
                object->setPosition(Vector2(x, y));
                if (objects->canPlace(object)) {
                    objects->placeObject(object, false);
                    objects->addObject(object);
                    return object;
                }
            }
        delete object;
        return nullptr;
    }
    // The first bed without a plant.
    cGMSoil* emptyBed() const
    {
        for (size_t n = 0; auto* soil = dynamic_cast<cGMSoil*>(objectOfKind(OBJECT_KIND_SOIL, n)); ++n)
            if (soil->getPlant() == nullptr)
                return soil;
        return nullptr;
    }
    // The first bed without a plant, sown by the farmer by clicks with the
    // tangerine bag's seeds; null when that fails.
    cGMSoil* sownBed()
    {
        iGMTerrainObject* bag = objectOfType(OBJECT_TYPE_BAG_TANGERINE);
        cGMSoil* bed = emptyBed();
        if (bag == nullptr || bed == nullptr || !clickObject(bag) || !clickObject(bed) || !farmerDone())
            return nullptr;
        return bed->getPlant() != nullptr ? bed : nullptr;
    }
    // A ripe tree sown by clicks, the farmer with seeds in hand set just
    // behind it, and the cursor resting on its crown.
    cGMSoil* farmerJustBehindARipeTree()
    {
        EXPECT_NO_FATAL_FAILURE(playFirstLevel());
        iGMTerrainObject* bag = objectOfType(OBJECT_TYPE_BAG_TANGERINE);
        cGMSoil* bed = sownBed();
        EXPECT_TRUE(bag != nullptr && bed != nullptr);
        if (bag == nullptr || bed == nullptr)
            return nullptr;
        game()->cheatRipenPlants();
        EXPECT_TRUE(clickObject(bag) && farmerDone());
        EXPECT_TRUE(farmer()->getTablet()->isVisible()) << "seeds in hand show on his board";
        farmer()->setPosition(bed->getPosition() - Vector2(0.0f, 24.0f));
        farmer()->updateDeep();
        cGMPlant* tree = bed->getPlant();
        const Vector2 crown = game()->getTerrain()->terrainToScreen(bed->getTerrainOrigin() + tree->getPosition() +
                                                                     Vector2(0.0f, tree->getCrownTop() * 0.5f));
        mouse(SDL_MOUSEMOTION, int(crown.x), int(crown.y));
        frame();
        EXPECT_LT(farmer()->getAbsoluteDeep(), tree->getAbsoluteDeep()) << "the tree stands in front of him";
        return bed;
    }
    // The refusals shown while the farmer works off his orders, in turn
    // (counted from the given count of refusals shown, else from now).
    std::vector<cGMCharacter::eReason> refusalsUntilDone(std::optional<uint32_t> from = std::nullopt)
    {
        std::vector<cGMCharacter::eReason> shown;
        uint32_t seen = from.value_or(farmer()->countRefusals());
        EXPECT_TRUE(frameUntil(4000, [&] {
            if (farmer()->countRefusals() != seen) {
                seen = farmer()->countRefusals();
                EXPECT_NE(farmer()->getRefusalSign(), nullptr);
                EXPECT_TRUE(farmer()->getRefusalPlate()->isVisible());
                shown.push_back(farmer()->getRefusalReason());
            }
            return game()->getWaypointManager()->countWaypoints(farmer()) == 0 && farmer()->isIdle();
        }));
        return shown;
    }
    bool silent() { return frameUntil(600, [&] { return playing(cGMCharacter::REFUSED_SOUND) == 0; }); }
    bool farmerDone(int frames = 3000)
    {
        return frameUntil(frames, [&] {
            return game()->getWaypointManager()->countWaypoints(farmer()) == 0 && farmer()->isIdle();
        });
    }
    // The level and the money of a stored snapshot; -1 for both when the
    // key is missing or its blob does not unwrap.
    std::vector<int32_t> snapshotHead(const WString& key) const
    {
        std::vector<int32_t> head{-1, -1};
        if (!prefs()->hasKey(key))
            return head;
        std::vector<uint8_t> stored(prefs()->getSize(key));
        prefs()->get(key, stored.data(), static_cast<unsigned>(stored.size()));
        sByteStream payload;
        if (LevelSnapshot::unwrap(stored, payload) && !(payload.readWhole(head[0]) && payload.readWhole(head[1])))
            head = {-1, -1};
        return head;
    }

    // What the end of level 1 leaves in the profile, read after the program
    // closed and started again, and what the menu's continue then brings.
    struct sKept
    {
        int32_t level = 0;
        int32_t bestLevel = 0;
        WString lastLevel;
        std::vector<uint8_t> result;
        std::vector<int32_t> end, nextStart, current;
        std::vector<uint8_t> trophyChunk;
        int32_t continuedLevel = 0;
        int32_t continuedMoney = 0;
        bool runningFarmer = false;
        int32_t winRun = -1;
    };
    // The program started on a home of its own, as a new player's first.
    void freshProgram()
    {
        stop();
        m_home.reset();
        m_home = std::make_unique<Fixtures::TempHome>("palmstead-program-kept-" + std::to_string(++m_homes));
        TK::prepareForceLogIn(m_home->tmp().string());
        ASSERT_NO_FATAL_FAILURE(begin());
    }
    // Level 1 played by a player on a run of one win: the day ends while
    // the farmer stores the last two tangerines, which meet the goal (won)
    // or leave one missing (failed). The program then closes in the state
    // given, or, with RUN_OUT, once the panels have run to their end: the
    // next level's start panel after a win, the fail panel after a loss.
    static constexpr int32_t RUN_OUT = -1;
    void playLevelEnd(bool win, int32_t closeIn, sKept& kept)
    {
        ASSERT_NO_FATAL_FAILURE(freshProgram());
        enterLevel(1);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        trophies()->setCounter(TROPHY_NOVICE, 1);
        trophies()->setCounter(TROPHY_APPRENTICE, 1);
        trophies()->checkProgress();
        iGMTerrainObject* storehouse = objectOfKind(OBJECT_KIND_STOREHOUSE);
        ASSERT_NE(storehouse, nullptr);
        ASSERT_NE(farmer(), nullptr);
        cGMCharacterHands* hands = &farmer()->iGMWorker::getHands();
        hands->addItem(ITEM_CRATE);
        hands->addItem(ITEM_TANGERINE);
        hands->addItem(ITEM_TANGERINE);
        goal().neededItems = {{ITEM_TANGERINE, win ? 2 : 3}};
        ASSERT_TRUE(clickObject(storehouse));
        ASSERT_TRUE(frameUntil(1500, [&] { return game()->world().isFarmerStoring(); }));
        goal().timeLeft = 0.0f;
        ASSERT_TRUE(frameUntil(1500, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; }));
        ASSERT_EQ(game()->getResult(), win ? cGMGameLoop::RESULT_WON : cGMGameLoop::RESULT_FAILED);
        if (closeIn == cGMGameLoop::STATE_EFFECTS) {
            ASSERT_TRUE(frameUntil(200, [&] { return !cFxProductFly::isNoneLive(); }));
            ASSERT_EQ(game()->getState(), cGMGameLoop::STATE_EFFECTS) << "the goods fly to the goal strip";
        } else if (closeIn != RUN_OUT) {
            trophiesShownUntil(closeIn);
            ASSERT_EQ(game()->getState(), closeIn);
        } else if (win) {
            trophiesShownUntil(cGMGameLoop::STATE_START_PANEL);
            ASSERT_EQ(goal().level, 2);
        } else {
            cGMFailPanel* panel = game()->getFailPanel();
            trophiesShownUntil(cGMGameLoop::STATE_PANEL);
            ASSERT_TRUE(frameUntil(300, [&] { return panel->isVisible() && panel->isReady(); }));
        }
        ASSERT_NO_FATAL_FAILURE(restart());

        kept.level = progress()->getColumn(0).level;
        kept.bestLevel = progress()->getColumn(0).bestLevel;
        kept.lastLevel = prefs()->get(cGMGameLoop::lastLevelKey());
        kept.result = levelResult(1);
        kept.end = snapshotHead(cGMGameLoop::endKey(1));
        kept.nextStart = snapshotHead(cGMGameLoop::startKey(2));
        kept.current = snapshotHead(cGMGameLoop::currentKey());
        kept.trophyChunk.resize(prefs()->getSize(cGMTrophyManager::PROFILE_KEY));
        prefs()->get(cGMTrophyManager::PROFILE_KEY, kept.trophyChunk.data(), unsigned(kept.trophyChunk.size()));

        enterLevel(kept.level, 0, 2);
        ASSERT_TRUE(frameUntil(600, [&] { return game()->getState() == cGMGameLoop::STATE_START_PANEL; }));
        kept.continuedLevel = goal().level;
        kept.continuedMoney = int(progress()->getBalance());
        kept.runningFarmer = trophies()->earned[TROPHY_RUNNING_FARMER];
        kept.winRun = trophies()->trophies[TROPHY_NOVICE].current;
    }
    int m_homes = 0;
};

// Free play from its first level: the same loop goes on to level 2 (a day
// level) and level 3 (the first with nights). Each level start sets the
// night anew, so level 3's clock runs into its night; the night that starts
// clears the NIGHT_HARVESTER count a night cut short by its level's end had
// left, and each level's start snapshot is of that level.
TEST_F(LevelRunTest, EachLevelStartSetsItsNightInsideOneLoop)
{
    begin();
    enterLevel(1, 1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    cGMGameLoop* loop = game();
    cGMLevelTaskManager* goals = loop->getLevelTaskManager();
    ASSERT_EQ(goals->getNight(1), 0u);
    ASSERT_EQ(goals->getNight(2), 0u);
    ASSERT_NE(goals->getNight(3), 0u);
    EXPECT_FALSE(overlay()->isNightLevel());

    for (int next : {2, 3}) {
        SCOPED_TRACE(next);
        finishUntil(cGMGameLoop::STATE_PLAY);
        ASSERT_EQ(game(), loop) << "one loop plays the levels";
        ASSERT_EQ(goal().level, next);
        EXPECT_EQ(overlay()->isNightLevel(), goals->getNight(next) != 0);
        EXPECT_EQ(snapshotLevel(u"TASK_START_F_" + Utils::toWString(static_cast<unsigned>(next))), next);
    }

    // Level 3's day runs on to its night.
    ASSERT_FALSE(overlay()->isNight());
    const float before = overlay()->getTime();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_GT(overlay()->getTime(), before) << "the day's clock runs on a night level";
    trophies()->trophies[TROPHY_NIGHT_HARVESTER].current = 3;
    overlay()->setTime(overlay()->getPhaseLength() - 0.05f);
    ASSERT_TRUE(frameUntil(60, [&] { return overlay()->isNight(); }));
    EXPECT_TRUE(trophies()->nightFlag);
    EXPECT_EQ(trophies()->trophies[TROPHY_NIGHT_HARVESTER].current, 0) << "a new night counts from nothing";
}

// Three wins in a row in one loop: the trophies the end of a level settles
// (RUNNING_FARMER at the first quick finish, NOVICE at the third win) reach
// the trophy panel of the level that earned them, and a level that earns
// nothing shows none. The panel's room is the level's one trophy room.
TEST_F(LevelRunTest, LevelEndTrophiesReachThePanelOfTheirLevel)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    EXPECT_EQ(trophyRooms(), 0u) << "no room is built before it is visited";

    // A finish with a second left: a quick one.
    ASSERT_TRUE(finishUntil(cGMGameLoop::STATE_TROPHIES).empty());
    cGMTrophyPanel* panel = game()->getTrophyPanel();
    ASSERT_TRUE(frameUntil(60, [&] { return panel->isVisible() && panel->isReady() && panel->isEnabled(); }));
    EXPECT_EQ(panel->getNameText()->getText(), trophyName(TROPHY_RUNNING_FARMER));
    press(panel->getRoomButton());
    ASSERT_NE(panel->getTrophyRoom(), nullptr);
    EXPECT_EQ(game()->getWindowManager()->getTopWindow(), panel->getTrophyRoom());
    EXPECT_EQ(trophyRooms(), 1u);
    auto* room = dynamic_cast<cTrophyScreen*>(panel->getTrophyRoom());
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(frameUntil(120, [&] { return room->isReady() && room->isEnabled(); }));
    press(room->getCloseButton());
    ASSERT_TRUE(frameUntil(120, [&] { return !room->isVisible(); })) << "the room closes back to the panel";
    press(panel->getButton());
    trophiesShownUntil(cGMGameLoop::STATE_PLAY);
    EXPECT_EQ(goal().level, 2);
    EXPECT_TRUE(game()->getWindowManager()->isEmpty()) << "the closed trophy panel holds no window open";

    EXPECT_EQ(finishUntil(cGMGameLoop::STATE_PLAY), std::vector<WString>{}) << "nothing new on the second win";
    EXPECT_EQ(goal().level, 3);
    EXPECT_TRUE(trophies()->newlyEarned.empty()) << "the level's list starts empty";

    // (A cutscene follows level 3's win panel.)
    EXPECT_EQ(finishUntil(cGMGameLoop::STATE_PANEL), std::vector<WString>{trophyName(TROPHY_NOVICE)});
    EXPECT_TRUE(trophies()->earned[TROPHY_NOVICE]);
}

// A level closed with its result decided: a won one, closed on its result,
// its trophies or its win panel, goes on at the next level with its reward
// paid once; a failed one, left by the map, starts again with a whole day.
TEST_F(LevelRunTest, AClosedLevelKeepsWhatItsResultLeft)
{
    struct sRow
    {
        const char* name;
        int32_t closedIn;
    };
    const sRow rows[] = {
        {"won, closed on the result", cGMGameLoop::STATE_RESULT},
        {"won, closed on the trophies", cGMGameLoop::STATE_TROPHIES},
        {"won, closed on the win panel", cGMGameLoop::STATE_PANEL},
    };
    begin();
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Level 1 won in its full day (no trophy for speed), on to level 2.
        enterLevel(1);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        finishUntil(cGMGameLoop::STATE_PLAY, true);
        ASSERT_EQ(goal().level, 2);
        // Level 2 won with a second left earns a trophy to show.
        trophies()->earned[TROPHY_RUNNING_FARMER] = false;
        const int paid = int(progress()->getBalance()) + goal().reward;
        finishUntil(row.closedIn);
        ASSERT_EQ(game()->getResult(), cGMGameLoop::RESULT_WON);
        EXPECT_EQ(int(progress()->getBalance()), paid);
        restart();

        EXPECT_EQ(progress()->getColumn(0).level, 3);
        EXPECT_EQ(levelResult(2).at(0), 1) << "the map shows level 2 finished";
        enterLevel(progress()->getColumn(0).level, 0, 2);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        EXPECT_EQ(goal().level, 3);
        EXPECT_FALSE(goal().neededItems.empty());
        EXPECT_EQ(goal().timeLeft, goal().time);
        EXPECT_EQ(int(progress()->getBalance()), paid) << "the reward is paid once";
        EXPECT_TRUE(trophies()->earned[TROPHY_RUNNING_FARMER]) << "the trophy level 2 earned is kept";
        game()->confirmMenu();
        answer(true);
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    }

    SCOPED_TRACE("failed, left by the map");
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    finishUntil(cGMGameLoop::STATE_PLAY, true);
    ASSERT_EQ(goal().level, 2);
    goal().timeLeft = 0.0f;
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PANEL));
    ASSERT_EQ(game()->getResult(), cGMGameLoop::RESULT_FAILED);
    ASSERT_TRUE(frameUntil(120, [&] { return game()->getFailPanel()->isVisible() && game()->getFailPanel()->isReady(); }));
    game()->confirmMap();
    answer(true);
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    EXPECT_FALSE(prefs()->hasKey(u"TASK_CURRENT")) << "no snapshot of a lost day";
    enterLevel(2, 0, 2);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    EXPECT_EQ(goal().level, 2);
    EXPECT_EQ(goal().timeLeft, goal().time);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(game()->getState(), cGMGameLoop::STATE_PLAY) << "the level is played, not failed at once";
}

// Closed at any moment of a level's end, from the goods flying to the goal
// strip to the win or fail panel, a level keeps in the profile what letting
// its panels run to their end keeps: the reward once, the end and next
// start snapshots, the progress, the level's result on the map, its
// trophies and the win run.
TEST_F(LevelRunTest, ALevelClosedAnywhereInItsEndRecordsWhatItsPanelsRecord)
{
    struct sRow
    {
        const char* name;
        bool win;
        std::vector<int32_t> closedIn;
    };
    const sRow rows[] = {
        {"won", true,
         {cGMGameLoop::STATE_EFFECTS, cGMGameLoop::STATE_RESULT, cGMGameLoop::STATE_TROPHIES, cGMGameLoop::STATE_PANEL}},
        {"failed", false, {cGMGameLoop::STATE_EFFECTS, cGMGameLoop::STATE_RESULT}},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        sKept ran;
        ASSERT_NO_FATAL_FAILURE(playLevelEnd(row.win, RUN_OUT, ran));
        // What the panels leave, so that the closes are held to a sound record.
        if (row.win) {
            EXPECT_EQ(ran.continuedLevel, 2);
            EXPECT_EQ(ran.end[0], 1);
            EXPECT_EQ(ran.nextStart[0], 2);
            EXPECT_EQ(ran.continuedMoney, ran.end[1]) << "the continue plays on with the reward";
            EXPECT_TRUE(ran.runningFarmer);
            EXPECT_EQ(ran.winRun, 2);
        } else {
            EXPECT_EQ(ran.continuedLevel, 1);
            EXPECT_EQ(ran.end[0], -1);
            EXPECT_EQ(ran.winRun, 0) << "a lost day ends the run of wins";
        }
        for (int32_t state : row.closedIn) {
            SCOPED_TRACE("closed in state " + std::to_string(state));
            sKept closed;
            ASSERT_NO_FATAL_FAILURE(playLevelEnd(row.win, state, closed));
            EXPECT_EQ(closed.level, ran.level);
            EXPECT_EQ(closed.bestLevel, ran.bestLevel);
            EXPECT_EQ(toUTF8(closed.lastLevel), toUTF8(ran.lastLevel));
            EXPECT_EQ(closed.result, ran.result);
            EXPECT_EQ(closed.end, ran.end);
            EXPECT_EQ(closed.nextStart, ran.nextStart);
            EXPECT_EQ(closed.current, ran.current);
            EXPECT_EQ(closed.trophyChunk, ran.trophyChunk);
            EXPECT_EQ(closed.continuedLevel, ran.continuedLevel);
            EXPECT_EQ(closed.continuedMoney, ran.continuedMoney);
            EXPECT_EQ(closed.runningFarmer, ran.runningFarmer);
            EXPECT_EQ(closed.winRun, ran.winRun);
        }
    }
}

// A balance at the top of the range (an edited save) takes a reward without
// wrapping round into debt.
TEST_F(LevelRunTest, ARewardOnTheMostMoneyStaysAtTheMost)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    ASSERT_GT(goal().reward, 0);
    progress()->restoreBalance(std::numeric_limits<int>::max());
    finishUntil(cGMGameLoop::STATE_TROPHIES);
    ASSERT_EQ(game()->getResult(), cGMGameLoop::RESULT_WON);
    EXPECT_EQ(int(progress()->getBalance()), std::numeric_limits<int>::max());
}

// A level kept midway whose balance no play can reach (an edited or damaged
// save) is not continued as it stands: the level starts again from its start
// save, with the money the player began the day with.
TEST_F(LevelRunTest, AKeptLevelWithABalanceOutOfRangeStartsFromItsStart)
{
    for (const int edited : {sMoney::MOST_SAVED + 1, -1}) {
        SCOPED_TRACE(edited);
        ASSERT_NO_FATAL_FAILURE(begin());
        enterLevel(5);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        const int started = int(progress()->getBalance());
        progress()->restoreBalance(edited);
        ASSERT_NO_FATAL_FAILURE(restart());
        EXPECT_EQ(snapshotHead(cGMGameLoop::currentKey()).at(1), edited) << "the level was kept with the edit";

        enterLevel(5, 0, 2);
        ASSERT_TRUE(frameUntil(600, [&] { return game()->getState() == cGMGameLoop::STATE_START_PANEL; }));
        EXPECT_EQ(goal().level, 5);
        EXPECT_EQ(int(progress()->getBalance()), started);
        stop();
    }
}

// The goal strip stands whole at the screen's right edge while the day's
// start panel shows: laid out for the day's goal, it slid down from above
// the screen behind the panel, its top counters cut off by the screen's
// edge. A late day asks for many goods: a tall strip.
TEST_F(LevelRunTest, TheGoalStripStandsWholeWhileTheStartPanelShows)
{
    ASSERT_NO_FATAL_FAILURE(begin());
    enterLevel(41);
    ASSERT_TRUE(frameUntil(600, [&] { return game()->getState() == cGMGameLoop::STATE_START_PANEL; }));
    cGMTaskRequestPanel* strip = game()->getTaskRequestPanel();
    ASSERT_GE(goal().neededItems.size(), 4u);
    for (int f = 0; f < 90 && game()->getState() == cGMGameLoop::STATE_START_PANEL; ++f) {
        if (strip->isVisible()) {
            std::vector<cScreenCover::Box> boxes;
            strip->addCoveredBoxes(boxes);
            for (const cScreenCover::Box& box : boxes)
                ASSERT_GE(box[1], 0.0f) << "frame " << f << ": the strip is cut at the screen's top";
            // A counter's ring reaches 30 above its middle.
            for (cGMCounter* counter : strip->getCounters()) {
                if (counter->isVisible()) {
                    ASSERT_GE(counter->getAbsolutePosition().y - 30.0f, 0.0f)
                        << "frame " << f << ": a counter off the top";
                }
            }
        }
        frame();
    }
    EXPECT_EQ(game()->getState(), cGMGameLoop::STATE_START_PANEL) << "the panel went before it was read";
}

// The day ends while the farmer carries the last products to the
// storehouse: the end waits for him, his store meets the goal, and the level
// is won once, everywhere: the win and its reward, the result on the map and
// the statistics line.
TEST_F(LevelRunTest, TheLastStoreAfterTheDayEndsWinsTheLevelAndRecordsIt)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    iGMTerrainObject* storehouse = objectOfKind(OBJECT_KIND_STOREHOUSE);
    ASSERT_NE(storehouse, nullptr);
    ASSERT_NE(farmer(), nullptr);
    ASSERT_TRUE(levelResult(1).empty());

    // The farmer holds a crate with the last tangerines the goal needs.
    cGMCharacterHands* hands = &farmer()->iGMWorker::getHands();
    hands->addItem(ITEM_CRATE);
    hands->addItem(ITEM_TANGERINE);
    hands->addItem(ITEM_TANGERINE);
    ASSERT_EQ(hands->countItems(ITEM_TANGERINE), 2u);
    goal().neededItems = {{ITEM_TANGERINE, 2}};
    const int paid = int(progress()->getBalance()) + goal().reward;
    const std::string day = std::to_string(static_cast<long long>(goal().time));
    const std::string reward = std::to_string(goal().reward);

    ASSERT_TRUE(clickObject(storehouse));
    ASSERT_TRUE(frameUntil(1500, [&] { return game()->world().isFarmerStoring(); }));
    goal().timeLeft = 0.0f;
    frame();
    EXPECT_EQ(game()->getState(), cGMGameLoop::STATE_PLAY) << "the store is waited for";
    ASSERT_TRUE(frameUntil(1500, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; }));
    EXPECT_TRUE(goal().neededItems.empty());
    EXPECT_EQ(game()->getResult(), cGMGameLoop::RESULT_WON);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_RESULT, 300));
    EXPECT_EQ(playing(u"WIN"), 1u);
    EXPECT_EQ(playing(u"FAIL"), 0u);
    EXPECT_EQ(int(progress()->getBalance()), paid);
    EXPECT_EQ(levelResult(1), (std::vector<uint8_t>{1, 0})) << "completed, not expert";
    const std::string line = lastReportLine();
    EXPECT_EQ(line.rfind("1\t", 0), 0u) << line;
    EXPECT_NE(line.find("\tComplete"), std::string::npos) << line;
    EXPECT_EQ(line.find("Fail"), std::string::npos) << line;
    // The goal's figures come from the level: the day's length in seconds
    // and the reward.
    std::vector<std::string> columns;
    for (size_t start = 0, tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        columns.push_back(line.substr(start, tab - start));
    ASSERT_GE(columns.size(), 11u) << line;
    EXPECT_EQ(columns[6], day) << line;
    EXPECT_EQ(columns[10], reward) << line;
}

// The ripening cheat ("G") ripens every growing plant on the field: the
// tangerines just sown in both beds can be harvested at once.
TEST_F(LevelRunTest, TheRipeningCheatRipensEveryGrowingPlant)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    iGMTerrainObject* bag = objectOfType(OBJECT_TYPE_BAG_TANGERINE);
    ASSERT_NE(bag, nullptr);
    std::vector<cGMSoil*> beds;
    for (size_t n = 0; auto* bed = dynamic_cast<cGMSoil*>(objectOfKind(OBJECT_KIND_SOIL, n)); ++n) {
        if (bed->getPlant() == nullptr && beds.size() < 2)
            beds.push_back(bed);
    }
    ASSERT_EQ(beds.size(), 2u);
    for (cGMSoil* bed : beds) {
        ASSERT_TRUE(clickObject(bag));
        ASSERT_TRUE(clickObject(bed));
        ASSERT_TRUE(farmerDone());
        ASSERT_NE(bed->getPlant(), nullptr);
        ASSERT_NE(bed->getPlant()->getState(), cGMPlant::RIPE);
    }

    // What the top loop's "G" asks of the level.
    game()->cheatRipenPlants();
    frame();
    for (cGMSoil* bed : beds) {
        EXPECT_EQ(bed->getPlant()->getState(), cGMPlant::RIPE);
        EXPECT_TRUE(bed->getPlant()->hasItem());
    }
    for (iGMTerrainObject* plant : game()->getObjectManager()->getPlants())
        EXPECT_EQ(dynamic_cast<cGMPlant*>(plant)->getState(), cGMPlant::RIPE);
}
} // namespace

namespace
{
// An order the farmer walks to and cannot carry out is heard and shown
// when he gets there: a ripe tree with no crate in his hands (a bubble with
// a crate over him), the storehouse with nothing to deliver (a plain "no").
// The bubble goes after its time. He then stands free for the next order;
// the same tree with a crate is harvested without the sound or a bubble, and
// the tree picked bare refuses him with a plain "no", his crate being fine.
TEST_F(LevelRunTest, AnOrderTheFarmerCannotCarryOutIsHeardAndShown)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    iGMTerrainObject* bag = objectOfType(OBJECT_TYPE_BAG_TANGERINE);
    iGMTerrainObject* crates = objectOfKind(OBJECT_KIND_CRATES);
    iGMTerrainObject* storehouse = objectOfKind(OBJECT_KIND_STOREHOUSE);
    ASSERT_TRUE(bag && crates && storehouse);
    cGMSoil* bed = emptyBed();
    ASSERT_NE(bed, nullptr);
    ASSERT_TRUE(clickObject(bag));
    ASSERT_TRUE(clickObject(bed));
    ASSERT_TRUE(farmerDone());
    ASSERT_NE(bed->getPlant(), nullptr);
    game()->cheatRipenPlants();
    frame();
    ASSERT_TRUE(bed->getPlant()->hasItem());
    cGMCharacterHands& hands = farmer()->iGMWorker::getHands();
    ASSERT_TRUE(hands.getItems().empty());
    ASSERT_EQ(hands.getContainer(), cGMCharacterHands::CONTAINER_HANDS);

    const struct
    {
        iGMTerrainObject* target;
        cGMCharacter::eRefusal sign;
        const char* name;
    } refusals[] = {
        {bed, cGMCharacter::REFUSAL_CRATE, "tree"},
        {storehouse, cGMCharacter::REFUSAL_OTHER, "storehouse"},
    };
    const int signFrames = static_cast<int>(farmer()->getRefusalTime() * 1000.0f / 16.0f);
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // One at a time: the sound plays once over, the bubble is gone.
        ASSERT_TRUE(silent());
        ASSERT_TRUE(frameUntil(signFrames + 10, [&] { return farmer()->getRefusalSign() == nullptr; }));
        ASSERT_TRUE(clickObject(refusal.target));
        EXPECT_EQ(playing(cGMCharacter::REFUSED_SOUND), 0u) << "not at the click, he has not tried yet";
        EXPECT_EQ(farmer()->getRefusalSign(), nullptr);
        ASSERT_TRUE(farmerDone());
        EXPECT_EQ(playing(cGMCharacter::REFUSED_SOUND), 1u);
        EXPECT_TRUE(bed->getPlant()->hasItem());
        EXPECT_TRUE(hands.getItems().empty());

        // The bubble of what was missing, over his head, on the field.
        UI::cPicture* sign = farmer()->getRefusalSign();
        ASSERT_EQ(sign, farmer()->getRefusalSign(refusal.sign));
        const Fixtures::ScreenBox signBox = Fixtures::screenBoxOf(sign);
        const Fixtures::ScreenBox bodyBox = Fixtures::screenBoxOf(farmer()->getBody());
        EXPECT_GE(signBox.x2 - signBox.x1, 32.0f) << "its picture loaded: " << signBox;
        EXPECT_LT(signBox.y1, bodyBox.y1) << signBox << " over " << bodyBox;
        EXPECT_LT(signBox.y2, bodyBox.y2) << signBox << " over " << bodyBox;
        EXPECT_GT(signBox.x2, bodyBox.x1);
        EXPECT_LT(signBox.x1, bodyBox.x2);
        EXPECT_GT(sign->getAbsoluteDeep(), farmer()->getBody()->getAbsoluteDeep());
        EXPECT_LT(sign->getAbsoluteDeep(), overlay()->getAbsoluteDeep()) << "under the night and the interface";
        EXPECT_LT(farmer()->getRefusalText()->getAbsoluteDeep(), overlay()->getAbsoluteDeep());

        // The cursor still rests on the tree, whose badge comes up where he
        // stands: the words of the refusal are drawn over it, not under.
        int waited = 0;
        if (refusal.target == bed) {
            cGMProgress* badge = bed->getPlant()->getProgress();
            ASSERT_TRUE(frameUntil(60, [&] { return badge->getVisibility() == cGMProgress::SHOWN || (++waited, false); }));
            ASSERT_TRUE(farmer()->getRefusalPlate()->isVisible());
            for (UI::cControl* part : std::initializer_list<UI::cControl*>{
                     badge, badge->getIcon(), badge->getBar(), badge->getBar()->getProgressPicture(), badge->getText()})
                EXPECT_LT(part->getAbsoluteDeep(), farmer()->getRefusalPlate()->getAbsoluteDeep());
        }

        // It stays its time, then goes.
        for (int n = waited; n < signFrames - 10; ++n)
            frame();
        EXPECT_EQ(farmer()->getRefusalSign(), sign) << "gone too soon";
        EXPECT_TRUE(frameUntil(20, [&] { return farmer()->getRefusalSign() == nullptr; }));
    }

    ASSERT_TRUE(silent());
    ASSERT_TRUE(clickObject(crates));
    ASSERT_TRUE(clickObject(bed));
    ASSERT_TRUE(frameUntil(3000, [&] {
        return playing(cGMCharacter::REFUSED_SOUND) > 0 ||
               (game()->getWaypointManager()->countWaypoints(farmer()) == 0 && farmer()->isIdle());
    }));
    EXPECT_GT(hands.countItems(ITEM_TANGERINE), 0u);
    EXPECT_EQ(playing(cGMCharacter::REFUSED_SOUND), 0u);
    EXPECT_EQ(farmer()->getRefusalSign(), nullptr);

    // Sent back with room left in his crate, the tree it had nothing more to
    // give: a plain "no", not the crate he holds.
    ASSERT_EQ(hands.getContainer(), cGMCharacterHands::CONTAINER_CRATE);
    ASSERT_LT(hands.getItems().size(), hands.getCapacity(cGMCharacterHands::CONTAINER_CRATE));
    ASSERT_FALSE(bed->getPlant()->hasItem());
    ASSERT_TRUE(clickObject(bed));
    ASSERT_TRUE(farmerDone());
    EXPECT_EQ(playing(cGMCharacter::REFUSED_SOUND), 1u);
    EXPECT_EQ(farmer()->getRefusalSign(), farmer()->getRefusalSign(cGMCharacter::REFUSAL_OTHER));
}

// Day 4's eggs: with a crate of fruit in his hands the farmer can take no
// egg from the nest, and a click on the hen house itself sends him to fill its
// bowl, which he cannot without water; both are heard. With empty hands
// the nest gives its egg, silently.
// The farmer with seeds in hand stands just behind a ripe tree, and the
// cursor rests on the tree: its badge comes up over him, and his items
// board stays in front of it (the badge used to hide what he carries).
TEST_F(LevelRunTest, TheFarmersItemsBoardStandsOverTheBadgeOfATreeInFrontOfHim)
{
    cGMSoil* bed = farmerJustBehindARipeTree();
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(bed, nullptr);
    cGMItemsTablet* board = farmer()->getTablet();
    cGMPlant* tree = bed->getPlant();
    cGMProgress* badge = tree->getProgress();
    ASSERT_TRUE(frameUntil(120, [&] { return badge->getVisibility() == cGMProgress::SHOWN; }));
    ASSERT_TRUE(board->isVisible());
    for (UI::cControl* part : std::initializer_list<UI::cControl*>{badge, badge->getIcon(), badge->getText()})
        EXPECT_LT(part->getAbsoluteDeep(), board->getAbsoluteDeep());
}

// The farmer behind a grown tree would be lost from sight: the tree lets
// him show through while he stands there, its badge still whole, and is
// whole again once he stands in front of it.
TEST_F(LevelRunTest, AGrownTreeLetsTheFarmerBehindItShowThrough)
{
    cGMSoil* bed = farmerJustBehindARipeTree();
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(bed, nullptr);
    cGMPlant* tree = bed->getPlant();
    UI::cPicture* crown = tree->getStems().front()->getPicture();
    ASSERT_TRUE(frameUntil(120, [&] { return crown->getCombinedAlpha() < 0.6f; })) << "the tree still hides him";
    EXPECT_FLOAT_EQ(tree->getProgress()->getIcon()->getCombinedAlpha(), 1.0f) << "the badge faded with the tree";
    farmer()->setPosition(bed->getPosition() + Vector2(0.0f, 40.0f));
    farmer()->updateDeep();
    EXPECT_TRUE(frameUntil(120, [&] { return crown->getCombinedAlpha() == 1.0f; })) << "the tree stays faded";
}

// A grown melon is low, but wide and near: the farmer just behind it was
// mostly hidden. It lets him show through too, and is whole again once he
// has walked on.
TEST_F(LevelRunTest, AGrownMelonLetsTheFarmerBehindItShowThrough)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    cGMSoil* bed = emptyBed();
    ASSERT_NE(bed, nullptr);
    ASSERT_TRUE(bed->createPlant(ITEM_MELON_SEED));
    game()->cheatRipenPlants();
    cGMPlant* melon = bed->getPlant();
    ASSERT_NE(melon, nullptr);
    ASSERT_GT(melon->getCrownTop(), cGMPlant::TREE_CROWN_TOP) << "the melon is no tree";
    farmer()->setPosition(bed->getPosition() - Vector2(0.0f, 12.0f));
    farmer()->updateDeep();
    frame();
    ASSERT_LT(farmer()->getAbsoluteDeep(), melon->getAbsoluteDeep()) << "the melon stands in front of him";
    UI::cPicture* leaves = melon->getStems().front()->getPicture();
    EXPECT_TRUE(frameUntil(120, [&] { return leaves->getCombinedAlpha() < 0.6f; })) << "the melon still hides him";
    farmer()->setPosition(bed->getPosition() + Vector2(0.0f, 40.0f));
    farmer()->updateDeep();
    EXPECT_TRUE(frameUntil(120, [&] { return leaves->getCombinedAlpha() == 1.0f; })) << "the melon stays faded";
}

// A seed bag's mark in the field's corner lies below the sun dial: the
// farmer standing there, behind the dial, shows through it, and the dial
// is whole again once he has walked on.
TEST_F(LevelRunTest, TheSunDialLetsTheFarmerBehindItShowThrough)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    cGMSunPanel* sun = game()->getSunPanel();
    ASSERT_NE(sun, nullptr);
    const std::array<float, 4> disc = Shell::screenBox(sun->getDisc());
    ASSERT_GT(disc[2], disc[0]);
    auto* body = dynamic_cast<UI::cPicture*>(farmer()->getMainPicture());
    ASSERT_NE(body, nullptr);
    cGMTerrain* terrain = game()->getTerrain();
    const Vector2 under((disc[0] + disc[2]) / 2.0f, disc[3]);
    farmer()->setPosition(terrain->screenToTerrain(under));
    frame();
    ASSERT_TRUE(Shell::overlaps(Shell::screenBox(body), disc)) << "the farmer stands clear of the dial";
    EXPECT_TRUE(frameUntil(120, [&] { return sun->getDisc()->getCombinedAlpha() < 0.5f; })) << "the dial hides him";
    farmer()->setPosition(terrain->screenToTerrain(under + Vector2(300.0f, 300.0f)));
    EXPECT_TRUE(frameUntil(120, [&] { return sun->getDisc()->getCombinedAlpha() == 1.0f; })) << "the dial stays faded";
}

TEST_F(LevelRunTest, TheNestAndTheHenHouseRefuseAFarmerWithACrate)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    auto* house = dynamic_cast<cGMHenHouse*>(putDown(OBJECT_TYPE_HEN_HOUSE));
    ASSERT_NE(house, nullptr);
    iGMTray* nest = house->getEggTray();
    for (int portion = 0; portion < 20 && nest->getCount() == 0; ++portion)
        house->addEggPortion();
    ASSERT_EQ(nest->getCount(), 1u);
    cGMCharacterHands& hands = farmer()->iGMWorker::getHands();

    // A crate with a tangerine, as from a harvest.
    hands.addItem(ITEM_CRATE);
    hands.addItem(ITEM_TANGERINE);
    ASSERT_EQ(hands.getContainer(), cGMCharacterHands::CONTAINER_CRATE);
    for (iGMTerrainObject* target : {static_cast<iGMTerrainObject*>(nest), static_cast<iGMTerrainObject*>(house)}) {
        SCOPED_TRACE(target == house ? "hen house" : "nest");
        ASSERT_TRUE(silent());
        ASSERT_TRUE(clickObject(target));
        ASSERT_TRUE(farmerDone());
        EXPECT_EQ(playing(cGMCharacter::REFUSED_SOUND), 1u);
        EXPECT_EQ(nest->getCount(), 1u);
        EXPECT_EQ(hands.getContainer(), cGMCharacterHands::CONTAINER_CRATE);
    }

    // The tangerine to the storehouse, then the egg.
    ASSERT_TRUE(clickObject(objectOfKind(OBJECT_KIND_STOREHOUSE)));
    ASSERT_TRUE(farmerDone());
    ASSERT_TRUE(hands.getItems().empty());
    ASSERT_TRUE(silent());
    ASSERT_TRUE(clickObject(nest));
    ASSERT_TRUE(farmerDone());
    EXPECT_EQ(hands.countItems(ITEM_EGG), 1u);
    EXPECT_EQ(nest->getCount(), 0u);
    EXPECT_EQ(playing(cGMCharacter::REFUSED_SOUND), 0u);
}

// Water for a full bowl, the hen house's or one on the field, would be
// poured away for nothing: he walks there, says it is full and keeps the
// water. A bowl with room takes it, without a word.
TEST_F(LevelRunTest, AFullBowlRefusesTheFarmersWater)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    auto* house = dynamic_cast<cGMHenHouse*>(putDown(OBJECT_TYPE_HEN_HOUSE));
    ASSERT_NE(house, nullptr);
    auto* field = dynamic_cast<cGMDrinkingBowl*>(putDown(OBJECT_TYPE_DRINKING_BOWL));
    ASSERT_NE(field, nullptr);
    auto* inHouse = dynamic_cast<cGMDrinkingBowl*>(house->getDrinkingBowl());
    ASSERT_NE(inHouse, nullptr);
    cGMCharacterHands& hands = farmer()->iGMWorker::getHands();
    struct sCase
    {
        const char* name;
        iGMTerrainObject* clicked;
        cGMDrinkingBowl* bowl;
        bool full;
    };
    for (const sCase& c : {sCase{"full hen house", house, inHouse, true}, sCase{"full field bowl", field, field, true},
                           sCase{"hen house with room", house, inHouse, false}}) {
        SCOPED_TRACE(c.name);
        hands.clear();
        hands.addItem(ITEM_BUCKET);
        hands.addItem(ITEM_WATER);
        c.bowl->setWater(c.full ? c.bowl->getCapacity() : 0);
        ASSERT_TRUE(silent());
        const uint32_t said = farmer()->countRefusals();
        ASSERT_TRUE(clickObject(c.clicked));
        const std::vector<cGMCharacter::eReason> shown = refusalsUntilDone(said);
        if (c.full) {
            EXPECT_EQ(shown, std::vector<cGMCharacter::eReason>{cGMCharacter::REASON_FULL});
            EXPECT_EQ(hands.countItems(ITEM_WATER), 1u) << "the water was poured away";
        } else {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(hands.countItems(ITEM_WATER), 0u);
            EXPECT_GT(c.bowl->getWater(), 0);
        }
    }
}

// Every refused order says why in words on a plate over the farmer's
// bubble, from his hands and the target: seeds sent to a bed that grows a
// plant are for planting, not a harvest (no crate bubble); an unripe plant
// with a crate in his hands is not ripe; the storehouse with an empty crate
// has nothing to take. Orders queued behind a refused one are each refused
// in turn, each refusal shown anew, none dropped without a sign. A click on
// a ready goat with a crate in his hands says at once that he needs a
// bucket.
TEST_F(LevelRunTest, ARefusedOrderSaysWhyAndEveryQueuedOneIsShown)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    iGMTerrainObject* bag = objectOfType(OBJECT_TYPE_BAG_TANGERINE);
    iGMTerrainObject* crates = objectOfKind(OBJECT_KIND_CRATES);
    iGMTerrainObject* storehouse = objectOfKind(OBJECT_KIND_STOREHOUSE);
    iGMTerrainObject* goat = objectOfType(OBJECT_TYPE_ANIMAL_GOAT);
    cGMSoil* bed = emptyBed();
    ASSERT_TRUE(bag && crates && storehouse && goat && bed);
    ASSERT_TRUE(clickObject(bag));
    ASSERT_TRUE(clickObject(bed));
    ASSERT_TRUE(farmerDone());
    ASSERT_NE(bed->getPlant(), nullptr);
    ASSERT_FALSE(bed->getPlant()->hasItem());
    cGMCharacterHands& hands = farmer()->iGMWorker::getHands();

    // Seeds again, to the bed that grows: he was to plant, and cannot.
    ASSERT_TRUE(clickObject(bag));
    ASSERT_TRUE(farmerDone());
    ASSERT_TRUE(hands.holdsSeeds());
    ASSERT_TRUE(clickObject(bed));
    EXPECT_EQ(refusalsUntilDone(), std::vector<cGMCharacter::eReason>{cGMCharacter::REASON_BED_TAKEN});
    EXPECT_EQ(farmer()->getRefusalSign(), farmer()->getRefusalSign(cGMCharacter::REFUSAL_OTHER))
        << "no crate bubble for a farmer sent to plant";

    // The words: the reason's text, on its plate over the bubble, the plate
    // as wide as the text and inside the screen's picture of the field.
    iStringManager* strings = iStringManager::getInstance();
    const WString words = strings->get(cGMCharacter::REASON_TEXTS[cGMCharacter::REASON_BED_TAKEN]);
    EXPECT_NE(words, WString(cGMCharacter::REASON_TEXTS[cGMCharacter::REASON_BED_TAKEN])) << "a text of the table";
    EXPECT_EQ(farmer()->getRefusalText()->getText(), words);
    const Fixtures::ScreenBox plate = Fixtures::screenBoxOf(farmer()->getRefusalPlate());
    const Fixtures::ScreenBox sign = Fixtures::screenBoxOf(farmer()->getRefusalSign());
    EXPECT_LE(plate.y2, sign.y1 + 4.0f) << plate << " over " << sign;
    EXPECT_GT(farmer()->getRefusalText()->getAbsoluteDeep(), farmer()->getRefusalPlate()->getAbsoluteDeep());
    EXPECT_LT(farmer()->getRefusalPlate()->getAbsoluteDeep(), overlay()->getAbsoluteDeep());
    for (const char16_t* entry : cGMCharacter::REASON_TEXTS) {
        const WString key(entry);
        SCOPED_TRACE(TK::toLogBytes(key));
        EXPECT_NE(strings->get(key), key) << "missing from the table";
        farmer()->getRefusalText()->setTextID(key);
        frame();
        const Fixtures::ScreenBox text = Fixtures::screenBoxOf(farmer()->getRefusalText());
        EXPECT_GE(text.x1, plate.x1) << text << " on " << plate;
        EXPECT_LE(text.x2, plate.x2) << text << " on " << plate;
    }

    // A crate, then three orders queued at once: each refused in turn.
    farmer()->clearHands();
    ASSERT_TRUE(clickObject(crates));
    ASSERT_TRUE(farmerDone());
    ASSERT_EQ(hands.getContainer(), cGMCharacterHands::CONTAINER_CRATE);
    ASSERT_TRUE(clickObject(bed));
    ASSERT_TRUE(clickObject(storehouse));
    ASSERT_TRUE(clickObject(storehouse));
    ASSERT_EQ(game()->getWaypointManager()->countWaypoints(farmer()), 3u);
    EXPECT_EQ(refusalsUntilDone(),
              (std::vector<cGMCharacter::eReason>{cGMCharacter::REASON_NOT_RIPE, cGMCharacter::REASON_EMPTY,
                                                   cGMCharacter::REASON_EMPTY}));
    EXPECT_EQ(farmer()->getRefusalSign(), farmer()->getRefusalSign(cGMCharacter::REFUSAL_OTHER));

    // The goat, not ready, is only chased; ready, with the crate in his
    // hands, it says what he lacks at the click.
    auto* milker = dynamic_cast<iGMFieldAnimal*>(goat);
    ASSERT_TRUE(frameUntil(20000, [&] { return milker->isReady(); }));
    const uint32_t before = farmer()->countRefusals();
    ASSERT_TRUE(clickObject(goat));
    EXPECT_EQ(farmer()->countRefusals(), before + 1);
    EXPECT_EQ(farmer()->getRefusalReason(), cGMCharacter::REASON_BUCKET);
    EXPECT_EQ(farmer()->getRefusalSign(), farmer()->getRefusalSign(cGMCharacter::REFUSAL_BUCKET));
    EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer()), 0u);
}

// Where only water helps, the farmer says what he lacks for it. A bare,
// thirsty plant wants water, whatever his hands hold: not a crate for a
// harvest it does not bear, not "not ripe" to a player who would wait. The
// well sent empty hands wants a bucket to draw into; the hands are not
// "full". With a bucket the well fills it and the plant is watered, unheard.
TEST_F(LevelRunTest, WaterIsWhatAThirstyPlantAndTheWellAskOfHandsWithoutIt)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    iGMTerrainObject* crates = objectOfKind(OBJECT_KIND_CRATES);
    iGMTerrainObject* buckets = objectOfKind(OBJECT_KIND_BUCKETS);
    iGMTerrainObject* well = objectOfKind(OBJECT_KIND_WELL);
    cGMSoil* bed = sownBed();
    ASSERT_TRUE(crates && buckets && well && bed);
    cGMPlant* plant = bed->getPlant();
    plant->setState(cGMPlant::NEED_WATER);
    ASSERT_FALSE(plant->hasItem());
    farmer()->clearHands();
    cGMCharacterHands& hands = farmer()->iGMWorker::getHands();

    const struct
    {
        iGMTerrainObject* holds; // taken first, nullptr for empty hands
        iGMTerrainObject* target;
        cGMCharacter::eReason reason;
        cGMCharacter::eRefusal sign;
        const char* name;
    } cases[] = {
        {nullptr, bed, cGMCharacter::REASON_WATER, cGMCharacter::REFUSAL_WATER, "the plant, empty hands"},
        {nullptr, well, cGMCharacter::REASON_BUCKET, cGMCharacter::REFUSAL_BUCKET, "the well, empty hands"},
        {crates, bed, cGMCharacter::REASON_WATER, cGMCharacter::REFUSAL_WATER, "the plant, a crate"},
        {crates, well, cGMCharacter::REASON_BUCKET, cGMCharacter::REFUSAL_BUCKET, "the well, a crate"},
        {buckets, bed, cGMCharacter::REASON_WATER, cGMCharacter::REFUSAL_WATER, "the plant, an empty bucket"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        farmer()->clearHands();
        if (row.holds != nullptr) {
            ASSERT_TRUE(clickObject(row.holds));
            ASSERT_TRUE(farmerDone());
            ASSERT_NE(hands.getContainer(), cGMCharacterHands::CONTAINER_HANDS);
        }
        ASSERT_TRUE(clickObject(row.target));
        EXPECT_EQ(refusalsUntilDone(), std::vector<cGMCharacter::eReason>{row.reason});
        EXPECT_EQ(farmer()->getRefusalSign(), farmer()->getRefusalSign(row.sign));
        EXPECT_EQ(plant->getState(), cGMPlant::NEED_WATER);
        // His crossed-out water stands beside the plant's own thirst
        // bubble, its words too: both are read.
        ASSERT_NE(plant->getNeedBubble(), nullptr);
        const std::array<float, 4> bubble = Shell::screenBox(plant->getNeedBubble());
        for (UI::cPicture* said : {farmer()->getRefusalSign(), farmer()->getRefusalPlate()})
            EXPECT_FALSE(Shell::overlaps(Shell::screenBox(said), bubble)) << "the farmer's refusal covers the bubble";
    }

    // The bucket (still in his hands), the well, the plant: watered.
    ASSERT_TRUE(frameUntil(60 * 6, [&] { return farmer()->getRefusalSign() == nullptr; }));
    const uint32_t refusals = farmer()->countRefusals();
    ASSERT_TRUE(clickObject(well));
    ASSERT_TRUE(clickObject(bed));
    ASSERT_TRUE(farmerDone());
    EXPECT_EQ(farmer()->countRefusals(), refusals);
    EXPECT_NE(plant->getState(), cGMPlant::NEED_WATER);
}

// A refusal's sign and words stand long enough for a player who looked
// elsewhere to read them (some four seconds of the day), unless he gives
// his next order first. Where they would stand over a factory's sign, they
// stand beside it, off the farmer's items board too: both stay readable.
TEST_F(LevelRunTest, ARefusalStandsToBeReadUntilTheNextOrderBesideAFactorysSign)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    iGMTerrainObject* crates = objectOfKind(OBJECT_KIND_CRATES);
    iGMTerrainObject* storehouse = objectOfKind(OBJECT_KIND_STOREHOUSE);
    ASSERT_TRUE(crates && storehouse);
    // An empty crate, which the storehouse has nothing to take from.
    ASSERT_TRUE(clickObject(crates));
    ASSERT_TRUE(farmerDone());
    cGMCharacterHands& hands = farmer()->iGMWorker::getHands();
    ASSERT_EQ(hands.getContainer(), cGMCharacterHands::CONTAINER_CRATE);
    const auto refused = [&] {
        const uint32_t before = farmer()->countRefusals();
        return clickObject(storehouse) && frameUntil(3000, [&] { return farmer()->countRefusals() > before; });
    };

    // Read after a look elsewhere: still there three and a half seconds on.
    ASSERT_TRUE(refused());
    frame();
    EXPECT_FALSE(Shell::overlaps(Shell::screenBox(farmer()->getRefusalPlate()),
                                 Shell::screenBox(farmer()->getTablet()->getPicture())))
        << "the farmer's words stand over his items board";
    for (int ms = 0; ms < 3500; ms += 16) {
        frame();
        ASSERT_NE(farmer()->getRefusalSign(), nullptr) << "the sign went after " << ms << " ms";
        ASSERT_TRUE(farmer()->getRefusalText()->isVisible()) << "the words went after " << ms << " ms";
    }
    EXPECT_TRUE(frameUntil(60 * 3, [&] { return farmer()->getRefusalSign() == nullptr; })) << "it never goes";
    EXPECT_FALSE(farmer()->getRefusalPlate()->isVisible());

    // The player's next order (the crate back to its stack): it goes at
    // once.
    ASSERT_TRUE(refused());
    const uint32_t refusals = farmer()->countRefusals();
    ASSERT_TRUE(clickObject(crates));
    frame();
    EXPECT_EQ(farmer()->getRefusalSign(), nullptr) << "it stands over the next order";
    EXPECT_FALSE(farmer()->getRefusalPlate()->isVisible());
    ASSERT_EQ(farmer()->countRefusals(), refusals) << "the order was refused, not given";
    ASSERT_TRUE(farmerDone());
    if (hands.getContainer() != cGMCharacterHands::CONTAINER_CRATE) {
        ASSERT_TRUE(clickObject(crates));
        ASSERT_TRUE(farmerDone());
    }
    ASSERT_EQ(hands.getContainer(), cGMCharacterHands::CONTAINER_CRATE);

    // A fruit-milk maker with milk in and nothing else says what it needs,
    // on a plate put where the farmer's words stand (at the storehouse).
    auto* factory = dynamic_cast<cGMFactory*>(putDown(OBJECT_TYPE_FACTORY_FRUIT_MILK));
    ASSERT_NE(factory, nullptr);
    iGMFeeder* milk = factory->getFeeder(ITEM_MILK);
    ASSERT_NE(milk, nullptr);
    while (milk->canLoad())
        milk->load();
    const int waitFrames = static_cast<int>(cGMFactory::WAIT_DELAY * 1000.0f / 16.0f) + 30;
    ASSERT_TRUE(frameUntil(waitFrames, [&] { return factory->getWaitShown() != cGMFactory::WAIT_NONE; }));
    ASSERT_TRUE(refused());
    ASSERT_TRUE(frameUntil(60 * 6, [&] { return farmer()->getRefusalSign() == nullptr; }));
    const Vector2 words = farmer()->getPosition() + farmer()->getRefusalPlate()->getPosition();
    const Vector2 plate = factory->getPosition() + factory->getWaitPlate()->getPosition();
    factory->setPosition(factory->getPosition() + (words - plate) + Vector2(24.0f, 0.0f));
    ASSERT_TRUE(bringIntoView(farmer()->getPosition()));
    frame();
    ASSERT_TRUE(factory->getWaitPlate()->isVisible());
    ASSERT_TRUE(farmer()->getTablet()->isVisible()) << "the crate shows on his board";
    ASSERT_TRUE(refused());
    frame();
    const auto box = [](UI::cPicture* picture) { return Shell::screenBox(picture); };
    EXPECT_FALSE(Shell::overlaps(box(farmer()->getRefusalPlate()), box(factory->getWaitPlate())))
        << "the farmer's words stand over the factory's sign";
    EXPECT_FALSE(Shell::overlaps(box(farmer()->getRefusalPlate()), box(farmer()->getTablet()->getPicture())))
        << "the farmer's words stand over his items board";
    EXPECT_TRUE(factory->getWaitPlate()->isVisible());
    EXPECT_TRUE(factory->getWaitText()->isVisible());
    EXPECT_TRUE(factory->getWaitIcon()->isVisible());
    EXPECT_TRUE(farmer()->getRefusalText()->isVisible());
    ASSERT_TRUE(frameUntil(60 * 6, [&] { return farmer()->getRefusalSign() == nullptr; }));
    frame();
    EXPECT_TRUE(factory->getWaitPlate()->isVisible());
}

// An order whose object is taken before the farmer gets there is refused
// with "Nothing left", whether it waits in his queue or he is on his way:
// a thief strips the tree or takes the goat, an earlier order of his own
// empties the bag (which leaves the field), a thief kills the tree. The
// orders before it are carried out; none goes without its work or a sign.
TEST_F(LevelRunTest, AnOrderWhoseObjectWentBeforeTheFarmerCameSaysNothingIsLeft)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    cGMSoil* bed = sownBed();
    iGMTerrainObject* bag = objectOfType(OBJECT_TYPE_BAG_TANGERINE);
    iGMTerrainObject* crates = objectOfKind(OBJECT_KIND_CRATES);
    iGMTerrainObject* goat = objectOfType(OBJECT_TYPE_ANIMAL_GOAT);
    ASSERT_TRUE(bag && crates && goat && bed);
    auto* milker = dynamic_cast<iGMFieldAnimal*>(goat);
    ASSERT_TRUE(frameUntil(20000, [&] { return milker->isReady(); }));
    cThiefManager* thieves = cThiefManager::getInstance();
    ASSERT_TRUE(thieves != nullptr && !thieves->getIdleThieves().empty());
    cGMThief* thief = thieves->getIdleThieves().front();
    cGMCharacterHands& hands = farmer()->iGMWorker::getHands();
    auto* seeds = dynamic_cast<iGMItemSource*>(bag);
    ASSERT_NE(seeds, nullptr);

    const struct
    {
        const char* name;
        // The farmer's hands before the orders, and his orders.
        std::function<void()> hold;
        std::function<bool()> order;
        // What takes the object while the orders wait.
        std::function<void()> take;
        // The orders he carries out before the lost one.
        uint32_t done;
    } cases[] = {
        {"a thief strips the tree the queued harvest is for",
         [&] { game()->cheatRipenPlants(); },
         [&] { return clickObject(crates) && clickObject(bed); },
         [&] {
             for (int n = 0; n < 50 && bed->getPlant()->hasItem(); ++n)
                 thief->steal(bed);
         },
         1},
        {"a thief takes the goat the farmer walks to milk",
         [&] { hands.addItem(ITEM_BUCKET); },
         [&] { return clickObject(goat); },
         [&] { thief->steal(goat); },
         0},
        {"an earlier order takes the bag's last seeds",
         [&] {
             while (dynamic_cast<iGMSeedBag*>(bag)->getPortions() > 1)
                 seeds->takeItem();
         },
         [&] {
             const Vector2 away = farmer()->getPosition() + Vector2(-260.0f, 160.0f);
             return clickObject(bag) && clickBareGround(away) && clickObject(bag);
         },
         [] {},
         2},
        {"a thief kills the tree the farmer walks to harvest",
         [&] {
             game()->cheatRipenPlants();
             hands.addItem(ITEM_CRATE);
         },
         [&] { return clickObject(bed); },
         [&] {
             thief->setStealKind(THIEF_ACTION_STEAL_PLANT);
             thief->steal(bed);
         },
         0},
    };
    for (const auto& lost : cases) {
        SCOPED_TRACE(lost.name);
        farmer()->clearHands();
        lost.hold();
        frame();
        const uint32_t done = farmer()->countOrdersDone();
        ASSERT_TRUE(lost.order());
        ASSERT_GT(game()->getWaypointManager()->countWaypoints(farmer()), 0u);
        const uint32_t refusals = farmer()->countRefusals();
        lost.take();
        EXPECT_EQ(refusalsUntilDone(refusals), std::vector<cGMCharacter::eReason>{cGMCharacter::REASON_NOTHING_LEFT});
        EXPECT_EQ(farmer()->countOrdersDone() - done, lost.done);
    }
}

// Goods clicked onto a factory go into the input that takes them, wherever
// on it the player clicks: its building, the input itself, or the sign over
// its roof that asks for them ("Needs" and the good's icon). Wood fills the
// coffee fryer's fire box under it, fruit the fruit-milk maker's hamster's
// trough. An input without room says so over the farmer.
TEST_F(LevelRunTest, GoodsClickedOnAFactoryGoIntoTheInputThatTakesThem)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    cGMCharacterHands& hands = farmer()->iGMWorker::getHands();
    auto* fryer = dynamic_cast<cGMFactory*>(putDown(OBJECT_TYPE_FACTORY_COFFEE_FRYER));
    auto* maker = dynamic_cast<cGMFactory*>(putDown(OBJECT_TYPE_FACTORY_FRUIT_MILK));
    ASSERT_TRUE(fryer && maker);
    enum eWhere
    {
        BUILDING,
        INPUT,
        SIGN,
    };
    const struct
    {
        cGMFactory* factory;
        int32_t item;
        eWhere where;
        const char* name;
    } cases[] = {
        {fryer, ITEM_WOOD, BUILDING, "wood on the fryer's building"},
        {fryer, ITEM_WOOD, INPUT, "wood on the fryer's fire box"},
        {fryer, ITEM_WOOD, SIGN, "wood on the fryer's sign"},
        {maker, ITEM_TANGERINE, BUILDING, "fruit on the maker's building"},
        {maker, ITEM_TANGERINE, INPUT, "fruit on the hamster's trough"},
        {maker, ITEM_TANGERINE, SIGN, "fruit on the maker's sign"},
    };
    const int waitFrames = static_cast<int>(cGMFactory::WAIT_DELAY * 1000.0f / 16.0f) + 30;
    for (const auto& road : cases) {
        SCOPED_TRACE(road.name);
        cGMFactory* factory = road.factory;
        iGMFeeder* input = factory->getFeeder(road.item == ITEM_WOOD ? ITEM_WOOD : ITEM_NONE);
        ASSERT_NE(input, nullptr);
        // The last case's good may have started a cycle: idle again, with
        // room on the tray.
        ASSERT_TRUE(frameUntil(3000, [&] { return factory->getState() == cGMFactory::STATE_IDLE; }));
        while (factory->getTray()->hasItem())
            factory->getTray()->takeItem();
        input->takeItems(input->getCount());
        // The other factory empty: it asks for nothing, and no sign of its
        // own stands over this one.
        for (iGMFeeder* feeder : (factory == fryer ? maker : fryer)->getFeeders())
            feeder->takeItems(feeder->getCount());
        // Every other input full: the factory waits for this one alone and
        // its sign says so.
        for (iGMFeeder* other : factory->getFeeders())
            if (other != input)
                while (other->canLoad())
                    other->load();
        const uint32_t before = input->getCount();
        farmer()->clearHands();
        hands.addItem(road.item);
        frame();
        switch (road.where) {
        case BUILDING:
            ASSERT_TRUE(clickObject(factory));
            break;
        case INPUT:
            ASSERT_TRUE(clickObject(dynamic_cast<iGMTerrainObject*>(input)));
            break;
        case SIGN: {
            ASSERT_TRUE(frameUntil(waitFrames, [&] { return factory->getWaitPlate()->isVisible(); }))
                << "no sign asks for the good";
            ASSERT_TRUE(bringIntoView(factory->getPosition() + factory->getWaitPlate()->getPosition()));
            const Fixtures::ScreenBox sign = Fixtures::screenBoxOf(factory->getWaitPlate());
            leftClickAt(static_cast<int>((sign.x1 + sign.x2) / 2.0f), static_cast<int>((sign.y1 + sign.y2) / 2.0f));
            break;
        }
        }
        EXPECT_TRUE(refusalsUntilDone().empty());
        // In, or taken at once into a cycle it completed.
        EXPECT_TRUE(input->getCount() > before || factory->getState() == cGMFactory::STATE_PRODUCING)
            << "the good did not go in";
        EXPECT_EQ(hands.countItems(road.item), 0u);
    }

    // Filled up, the next load is refused as full.
    for (const auto& road : {cases[0], cases[3]}) {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(frameUntil(3000, [&] { return road.factory->getState() == cGMFactory::STATE_IDLE; }));
        iGMFeeder* input = road.factory->getFeeder(road.item == ITEM_WOOD ? ITEM_WOOD : ITEM_NONE);
        if (auto* trough = dynamic_cast<iGMWorkForage*>(input))
            while (trough->canAcceptForage(road.item))
                trough->loadForage(road.item);
        while (input->canLoad())
            input->load();
        farmer()->clearHands();
        hands.addItem(road.item);
        ASSERT_TRUE(clickObject(road.factory));
        EXPECT_EQ(refusalsUntilDone(), std::vector<cGMCharacter::eReason>{cGMCharacter::REASON_FULL});
        EXPECT_EQ(hands.countItems(road.item), 1u);
    }
}

// A factory the player began to fill and that does not run says why, on a
// sign over its building. Fruit clicked onto the fruit-milk maker shows in
// the hamster's trough (its fill and the fruit); the maker still waits for
// milk, and after a moment its sign says it needs some, with milk's icon.
// Then bananas; then, with everything in, a sleeping hamster (a click
// wakes it); running, it shows no sign. A full tray is said too.
TEST_F(LevelRunTest, AFactoryThatDoesNotRunSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    auto* factory = dynamic_cast<cGMFactory*>(putDown(OBJECT_TYPE_FACTORY_FRUIT_MILK));
    ASSERT_NE(factory, nullptr);
    auto* trough = dynamic_cast<cGMFeederForage*>(factory->getFeeder(ITEM_NONE));
    iGMFeeder* milk = factory->getFeeder(ITEM_MILK);
    iGMFeeder* bananas = factory->getFeeder(ITEM_BANANA);
    ASSERT_TRUE(trough && milk && bananas);
    ASSERT_TRUE(bringIntoView(factory->getPosition()));
    const int waitFrames = static_cast<int>(cGMFactory::WAIT_DELAY * 1000.0f / 16.0f) + 30;
    EXPECT_FALSE(frameUntil(waitFrames, [&] { return factory->getWaitShown() != cGMFactory::WAIT_NONE; }))
        << "an empty factory plainly waits for its goods";

    cGMCharacterHands& hands = farmer()->iGMWorker::getHands();
    farmer()->clearHands();
    hands.addItem(ITEM_TANGERINE);
    ASSERT_TRUE(clickObject(factory));
    EXPECT_TRUE(refusalsUntilDone().empty());
    ASSERT_EQ(trough->getCount(), 1u);
    EXPECT_FLOAT_EQ(trough->getFill()->getProgress(), 0.25f);
    EXPECT_TRUE(trough->getFill()->isVisible());
    ASSERT_FALSE(trough->getItemPictures().empty());
    EXPECT_TRUE(trough->getItemPictures()[0]->isVisible()) << "the fruit is not seen in the trough";

    iStringManager* strings = iStringManager::getInstance();
    iUIni* products = Shell::findConfig(ItemIcons::FILE);
    ASSERT_NE(products, nullptr);
    const WString noIcon = products->get(u"NONE", u"picture");
    const struct
    {
        iGMFeeder* filled; // before the check; null: none
        cGMFactory::eWait reason;
        int32_t item;
        const char* name;
    } steps[] = {
        {nullptr, cGMFactory::WAIT_INPUT, ITEM_MILK, "fruit in, no milk"},
        {milk, cGMFactory::WAIT_INPUT, ITEM_BANANA, "milk in, no bananas"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.filled != nullptr)
            while (step.filled->canLoad())
                step.filled->load();
        // The same reason as before may stand a moment for the new item.
        EXPECT_TRUE(frameUntil(waitFrames, [&] {
            return factory->getWaitShown() == step.reason &&
                   factory->getWaitIcon()->getTextureName(0) == ItemIcons::picture(products, step.item);
        }));
        int32_t item = ITEM_NONE;
        EXPECT_EQ(factory->findWhatHoldsItBack(item), step.reason);
        EXPECT_EQ(item, step.item);
        EXPECT_TRUE(factory->getWaitPlate()->isVisible());
        EXPECT_TRUE(factory->getWaitIcon()->isVisible()) << "the icon of what it needs";
        EXPECT_EQ(factory->getWaitIcon()->getTextureName(0), ItemIcons::picture(products, step.item));
        EXPECT_NE(factory->getWaitIcon()->getTextureName(0), noIcon) << "a blank icon beside \"Needs\"";
        EXPECT_EQ(factory->getWaitText()->getText(), strings->get(cGMFactory::WAIT_TEXTS[step.reason]));
        EXPECT_NE(factory->getWaitText()->getText(), WString(cGMFactory::WAIT_TEXTS[step.reason]))
            << "a text of the table";
        // Over the building, on the screen.
        const Fixtures::ScreenBox plate = Fixtures::screenBoxOf(factory->getWaitPlate());
        const Vector2 foot = game()->getTerrain()->terrainToScreen(factory->getTerrainOrigin());
        EXPECT_LT(plate.y2, foot.y) << plate;
        EXPECT_GT(plate.y1, 0.0f) << plate;
        EXPECT_LT(plate.x1, foot.x);
        EXPECT_GT(plate.x2, foot.x);
    }

    // Everything in: the hamster comes by itself unless it sleeps, and a
    // click wakes it; running, the maker shows no sign.
    while (bananas->canLoad())
        bananas->load();
    auto* hamster = dynamic_cast<iGMSlave*>(trough->getSlave());
    ASSERT_NE(hamster, nullptr);
    hamster->setState(iGMSlave::STATE_SLEEP);
    EXPECT_TRUE(frameUntil(waitFrames, [&] { return factory->getWaitShown() == cGMFactory::WAIT_ASLEEP; }));
    EXPECT_FALSE(factory->getWaitIcon()->isVisible());
    EXPECT_EQ(factory->getWaitText()->getText(), strings->get(cGMFactory::WAIT_TEXTS[cGMFactory::WAIT_ASLEEP]));
    ASSERT_TRUE(clickObject(hamster));
    EXPECT_TRUE(frameUntil(3000, [&] { return factory->getState() == cGMFactory::STATE_PRODUCING; }));
    EXPECT_EQ(factory->getWaitShown(), cGMFactory::WAIT_NONE);
    EXPECT_FALSE(factory->getWaitPlate()->isVisible());

    // Its product waits on a full tray, milk in for the next cycle.
    ASSERT_TRUE(frameUntil(6000, [&] { return factory->getState() == cGMFactory::STATE_IDLE; }));
    cGMTrayItem* tray = factory->getTray();
    while (tray->canPut(1))
        tray->put(1);
    while (milk->canLoad())
        milk->load();
    EXPECT_TRUE(frameUntil(waitFrames, [&] { return factory->getWaitShown() == cGMFactory::WAIT_TRAY_FULL; }));
    EXPECT_TRUE(factory->getWaitIcon()->isVisible()) << "the product's icon";
}

// A bed is not dug over a factory's input: the jam kitchen's fire box
// under such a bed could no longer be clicked. The farmer with soil in hand
// sees the place refused, its footprint red and not the soil's highlight,
// and a click there digs nothing and says why (something is in the way),
// where the player clicked. The fire box still answers a click. A free place away from the kitchen is dug
// as before.
TEST_F(LevelRunTest, NoBedIsDugOverAFactorysFireBox)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    auto* kitchen = dynamic_cast<cGMFactory*>(putDown(OBJECT_TYPE_FACTORY_TANGERINE_JAM));
    ASSERT_NE(kitchen, nullptr);
    auto* fireBox = dynamic_cast<iGMTerrainObject*>(kitchen->getFeeder(ITEM_WOOD));
    ASSERT_NE(fireBox, nullptr);
    cGMObjectManager* field = game()->getObjectManager();
    cGMNet* net = game()->getTerrain()->getNet();
    cGMSoilNet* soilNet = game()->getTerrain()->getSoilNet();
    ASSERT_TRUE(bringIntoView(kitchen->getPosition()));
    frame();
    cGMCharacterHands& hands = farmer()->iGMWorker::getHands();
    farmer()->clearHands();
    hands.addItem(ITEM_SOIL);

    // A point of bare ground whose soil cell is free for a bed (the net
    // takes its footprint) and whose bed would cover the fire box.
    const Rect box = fireBox->getClickArea().getBoundingRect();
    const Vector2 middle = fireBox->getAnchor() + (box.leftTop + box.rightBottom) * 0.5f;
    std::optional<Vector2> refused;
    for (float dy = -80.0f; dy <= 80.0f && !refused; dy += 8.0f) {
        for (float dx = -120.0f; dx <= 120.0f && !refused; dx += 8.0f) {
            const Vector2 point = middle + Vector2(dx, dy);
            const cGMCell* cell = soilNet->getCell(point);
            if (cell == nullptr || !cell->isFree() ||
                !net->fits(cell->getPosition() + soilNet->getBedFirstCellOffset(), soilNet->getBedCellsAmount()) ||
                !field->bedCoversAClickSpot(point))
                continue;
            const Vector2 at = game()->getTerrain()->terrainToScreen(point);
            mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
            frame();
            if (field->getHovered() == nullptr)
                refused = point;
        }
    }
    ASSERT_TRUE(refused.has_value()) << "no free bed place covers the fire box";
    const auto redMarks = [&] {
        return std::count_if(net->getMarks().begin(), net->getMarks().end(), [&](UI::cPicture* mark) {
            return mark->isVisible() && mark->getTextureName(0) == net->getRedTexture();
        });
    };
    EXPECT_GT(redMarks(), 0) << "the refused place shows no red footprint";
    EXPECT_FALSE(soilNet->getHighlight()->isVisible()) << "the soil's highlight offers the place";
    EXPECT_FALSE(cGMObjectManager::canDigAt(*refused));

    const auto countBeds = [&] {
        return std::count_if(field->getObjects().begin(), field->getObjects().end(),
                             [](const iGMTerrainObject* object) { return object->getKind() == OBJECT_KIND_SOIL; });
    };
    const auto beds = countBeds();
    // The farmer says why, where the player clicked (or over him when he
    // stands by it), and stays.
    const Vector2 standing = farmer()->getPosition();
    const uint32_t said = farmer()->countRefusals();
    clickGround(*refused);
    ASSERT_TRUE(farmerDone());
    EXPECT_EQ(farmer()->countRefusals(), said + 1) << "the soil stays in his hands and nothing says why";
    EXPECT_EQ(farmer()->getRefusalReason(), cGMCharacter::REASON_IN_THE_WAY);
    EXPECT_EQ(farmer()->getPosition(), standing);
    ASSERT_TRUE(farmer()->getRefusalPlate()->isVisible());
    const std::array<float, 4> plate = Shell::screenBox(farmer()->getRefusalPlate());
    const Vector2 clicked = game()->getTerrain()->terrainToScreen(*refused);
    const std::array<float, 4> body = Shell::screenBox(farmer()->getBody());
    const float fromClick = std::hypot((plate[0] + plate[2]) * 0.5f - clicked.x, plate[3] - clicked.y);
    const float fromHim = std::hypot((plate[0] + plate[2]) * 0.5f - (body[0] + body[2]) * 0.5f, plate[3] - body[1]);
    EXPECT_LT(std::min(fromClick, fromHim), 160.0f) << "the reason stands neither where clicked nor over him";
    if (std::hypot(clicked.x - (body[0] + body[2]) * 0.5f, clicked.y - body[1]) > 400.0f) {
        EXPECT_LT(fromClick, 160.0f) << "far from him, the reason stands over him rather than where clicked";
    }
    EXPECT_EQ(countBeds(), beds) << "a bed was dug over the fire box";
    EXPECT_EQ(hands.countItems(ITEM_SOIL), 1u);
    int x = 0, y = 0;
    EXPECT_TRUE(pointAt(fireBox, x, y)) << "the fire box cannot be clicked";

    // Away from the kitchen the soil makes a bed.
    const Vector2 away = kitchen->getPosition() + Vector2(0.0f, 320.0f);
    ASSERT_TRUE(bringIntoView(away));
    std::optional<Vector2> free;
    for (float dx = -300.0f; dx <= 300.0f && !free; dx += 32.0f)
        if (cGMObjectManager::canDigAt(away + Vector2(dx, 0.0f)))
            free = away + Vector2(dx, 0.0f);
    ASSERT_TRUE(free.has_value());
    clickGround(*free);
    ASSERT_TRUE(farmerDone());
    EXPECT_EQ(countBeds(), beds + 1);
    EXPECT_EQ(hands.countItems(ITEM_SOIL), 0u);
}

// Nor is a bed dug in front of anything else a click must reach: a
// factory's tray, the well, a bowl, a seed bag, a supply pile, the
// storehouse, the storage, the coconuts' place. A place right in front of each, free for a bed as far as the
// net goes, shows red with soil in hand and a click there digs nothing and
// says that something is in the way; the thing still answers a click.
TEST_F(LevelRunTest, NoBedIsDugInFrontOfWhatAClickMustReach)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    auto* kitchen = dynamic_cast<cGMFactory*>(putDown(OBJECT_TYPE_FACTORY_TANGERINE_JAM));
    ASSERT_NE(kitchen, nullptr);
    iGMTerrainObject* bowl = putDown(OBJECT_TYPE_DRINKING_BOWL);
    ASSERT_NE(bowl, nullptr);
    // Each on its own, away from the others, so that only it stands
    // behind the place in front of it.
    iGMTerrainObject* storage = putDown(OBJECT_TYPE_STORAGE, 900.0f);
    iGMTerrainObject* coconuts = putDown(OBJECT_TYPE_COCONUT, 1100.0f);
    cGMObjectManager* field = game()->getObjectManager();
    cGMNet* net = game()->getTerrain()->getNet();
    cGMSoilNet* soilNet = game()->getTerrain()->getSoilNet();
    cGMCharacterHands& hands = farmer()->iGMWorker::getHands();
    const auto countBeds = [&] {
        return std::count_if(field->getObjects().begin(), field->getObjects().end(),
                             [](const iGMTerrainObject* object) { return object->getKind() == OBJECT_KIND_SOIL; });
    };
    const auto redMarks = [&] {
        return std::count_if(net->getMarks().begin(), net->getMarks().end(), [&](UI::cPicture* mark) {
            return mark->isVisible() && mark->getTextureName(0) == net->getRedTexture();
        });
    };
    const std::pair<const char*, iGMTerrainObject*> spots[] = {
        {"the kitchen's tray", kitchen->getTray()},
        {"the well", objectOfType(OBJECT_TYPE_WELL)},
        {"the bowl", bowl},
        {"the tangerine bag", objectOfType(OBJECT_TYPE_BAG_TANGERINE)},
        {"the buckets", objectOfType(OBJECT_TYPE_BUCKETS)},
        {"the storehouse", objectOfType(OBJECT_TYPE_STOREHOUSE)},
        {"the storage", storage},
        {"the coconuts' place", coconuts},
    };
    for (const auto& [name, spot] : spots) {
        SCOPED_TRACE(name);
        ASSERT_NE(spot, nullptr);
        const Rect box = spot->getClickArea().getBoundingRect();
        const Vector2 middle = spot->getAnchor() + (box.leftTop + box.rightBottom) * 0.5f;
        ASSERT_TRUE(bringIntoView(middle));
        frame();
        farmer()->clearHands();
        hands.addItem(ITEM_SOIL);
        // The nearest soil cell in front of its middle, close enough that a
        // tree grown there stands over it, that the net would take a bed on
        // and where the cursor finds bare ground.
        std::optional<Vector2> front;
        for (float dy = 16.0f; dy <= 128.0f && !front; dy += 8.0f) {
            for (float dx : {0.0f, -16.0f, 16.0f, -32.0f, 32.0f, -48.0f, 48.0f, -64.0f, 64.0f}) {
                const cGMCell* cell = soilNet->getCell(middle + Vector2(dx, dy));
                if (cell == nullptr || !cell->isFree())
                    continue;
                const Vector2 offset = cell->getPosition() - middle;
                if (offset.y < 16.0f || offset.y > 128.0f || std::abs(offset.x) > 72.0f ||
                    !net->fits(cell->getPosition() + soilNet->getBedFirstCellOffset(), soilNet->getBedCellsAmount()) ||
                    cGMObjectManager::bedPlaceAt(cell->getPosition()) == BED_NO_ROOM)
                    continue;
                const Vector2 at = game()->getTerrain()->terrainToScreen(cell->getPosition());
                mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
                frame();
                if (field->getHovered() == nullptr) {
                    front = cell->getPosition();
                    break;
                }
            }
        }
        ASSERT_TRUE(front.has_value()) << "no free bed place in front of it";
        EXPECT_GT(redMarks(), 0) << "the place in front of it shows no red footprint";
        EXPECT_FALSE(soilNet->getHighlight()->isVisible()) << "the soil's highlight offers the place";
        EXPECT_EQ(cGMObjectManager::bedPlaceAt(*front), BED_IN_THE_WAY);
        const auto beds = countBeds();
        const uint32_t said = farmer()->countRefusals();
        clickGround(*front);
        ASSERT_TRUE(farmerDone());
        EXPECT_EQ(farmer()->countRefusals(), said + 1) << "the soil stays in his hands and nothing says why";
        EXPECT_EQ(farmer()->getRefusalReason(), cGMCharacter::REASON_IN_THE_WAY);
        EXPECT_EQ(countBeds(), beds) << "a bed was dug in front of it";
        int x = 0, y = 0;
        EXPECT_TRUE(pointAt(spot, x, y)) << "it cannot be clicked";
    }
}

// Where nothing grows yet, a bed is judged by the tallest crop it may
// carry: a place whose dug soil stands clear of the well but where a tree
// grown on it would stand over the well is refused as on a farm of trees,
// while a place beyond a tree's reach still takes a bed.
TEST_F(LevelRunTest, WithNoPlantOnTheFarmABedStillKeepsItsTreeClear)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    cGMObjectManager* field = game()->getObjectManager();
    cGMNet* net = game()->getTerrain()->getNet();
    cGMSoilNet* soilNet = game()->getTerrain()->getSoilNet();
    for (size_t n = 0; auto* soil = dynamic_cast<cGMSoil*>(objectOfKind(OBJECT_KIND_SOIL, n)); ++n)
        if (soil->getPlant() != nullptr)
            field->removeObject(soil);
    ASSERT_TRUE(frameUntil(600, [&] {
        for (size_t n = 0; auto* soil = dynamic_cast<cGMSoil*>(objectOfKind(OBJECT_KIND_SOIL, n)); ++n)
            if (soil->getPlant() != nullptr)
                return false;
        return true;
    })) << "the plants stay on the farm";

    iGMTerrainObject* well = objectOfType(OBJECT_TYPE_WELL);
    ASSERT_NE(well, nullptr);
    const Rect box = well->getClickArea().getBoundingRect();
    const Vector2 anchor = well->getAnchor();
    const float middle = anchor.x + (box.leftTop.x + box.rightBottom.x) * 0.5f;
    const float bottom = anchor.y + box.rightBottom.y;
    const float halfCell = soilNet->getGrid().getCellSize().y * 0.5f;
    // The free bed places below the well, their soil's top this far below
    // the well's click box.
    const auto placesBelow = [&](float from, float to) {
        std::vector<Vector2> places;
        for (float dy = from; dy <= to; dy += 8.0f)
            for (float dx : {0.0f, -16.0f, 16.0f, -32.0f, 32.0f, -48.0f, 48.0f}) {
                const cGMCell* cell = soilNet->getCell(Vector2(middle + dx, bottom + halfCell + dy));
                if (cell == nullptr || !cell->isFree())
                    continue;
                const Vector2 at = cell->getPosition();
                const float gap = at.y - halfCell - bottom;
                if (gap >= from && gap <= to && std::abs(at.x - middle) <= 72.0f &&
                    net->fits(at + soilNet->getBedFirstCellOffset(), soilNet->getBedCellsAmount()) &&
                    std::find(places.begin(), places.end(), at) == places.end())
                    places.push_back(at);
            }
        return places;
    };
    // A tree's crown reaches some 110 above its bed's centre.
    const std::vector<Vector2> underCrown = placesBelow(1.0f, 48.0f);
    ASSERT_FALSE(underCrown.empty()) << "no free bed place just below the well";
    for (const Vector2& place : underCrown)
        EXPECT_EQ(cGMObjectManager::bedPlaceAt(place), BED_IN_THE_WAY)
            << "a tree grown at " << place.x << "," << place.y << " would hide the well";
    const std::vector<Vector2> beyond = placesBelow(130.0f, 300.0f);
    const bool fitsBeyond = std::any_of(beyond.begin(), beyond.end(), [](const Vector2& place) {
        return cGMObjectManager::bedPlaceAt(place) == BED_FITS;
    });
    EXPECT_TRUE(fitsBeyond) << "no bed fits below the well even beyond a tree's reach";
}

// The jam kitchen the fourth day's lesson builds, its tangerines in and no
// firewood yet: its sign says it needs wood, with wood's own icon beside
// the word, not a blank one.
TEST_F(LevelRunTest, AKitchenWithoutFirewoodShowsWoodOnItsSign)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    auto* kitchen = dynamic_cast<cGMFactory*>(putDown(OBJECT_TYPE_FACTORY_TANGERINE_JAM));
    ASSERT_NE(kitchen, nullptr);
    iGMFeeder* fruit = kitchen->getFeeder(ITEM_TANGERINE);
    ASSERT_NE(fruit, nullptr);
    ASSERT_NE(kitchen->getFeeder(ITEM_WOOD), nullptr);
    while (fruit->canLoad())
        fruit->load();
    const int waitFrames = static_cast<int>(cGMFactory::WAIT_DELAY * 1000.0f / 16.0f) + 30;
    ASSERT_TRUE(frameUntil(waitFrames, [&] { return kitchen->getWaitShown() == cGMFactory::WAIT_INPUT; }));
    int32_t item = ITEM_NONE;
    EXPECT_EQ(kitchen->findWhatHoldsItBack(item), cGMFactory::WAIT_INPUT);
    EXPECT_EQ(item, ITEM_WOOD);
    iUIni* products = Shell::findConfig(ItemIcons::FILE);
    ASSERT_NE(products, nullptr);
    EXPECT_TRUE(kitchen->getWaitIcon()->isVisible());
    EXPECT_NE(kitchen->getWaitIcon()->getTextureName(0), products->get(u"NONE", u"picture"))
        << "a blank icon beside \"Needs\"";
    EXPECT_FALSE(kitchen->getWaitIcon()->getTextureName(0).empty());
}

// A kitchen standing right under the skill bar (a farm's top row, the view
// scrolled up to it) shows its sign whole, clear of the skill bar, the
// status bar and every other piece of the interface, its icon and words on
// its plate.
TEST_F(LevelRunTest, AFactorysSignStandsClearOfTheBarsOverIt)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    const std::array<float, 4> skills =
        Shell::screenBox(game()->getStatusPanel()->getRating()->getBar()->getBackgroundPicture());
    ASSERT_GT(skills[2], skills[0]);
    // Its foot just below the skill bar, as near its middle as the field
    // takes it.
    std::vector<Vector2> points;
    for (float down = 40.0f; down < 260.0f; down += 16.0f)
        for (float side : {0.0f, -48.0f, 48.0f, -96.0f, 96.0f, -160.0f, 160.0f})
            points.emplace_back((skills[0] + skills[2]) * 0.5f + side, skills[3] + down);
    cGMFactory* kitchen = kitchenAtFirstOf(points);
    ASSERT_NE(kitchen, nullptr);
    ASSERT_TRUE(signsAskForInputs({kitchen}));
    frame();
    const std::array<float, 4> plate = Shell::screenBox(kitchen->getWaitPlate());
    ASSERT_GT(plate[2], plate[0]);
    ASSERT_TRUE(kitchen->getWaitPlate()->isVisible());
    const auto [width, height] = Shell::screenSize();
    EXPECT_TRUE(plate[0] >= 0.0f && plate[1] >= 0.0f && plate[2] <= width && plate[3] <= height);
    const std::array<float, 4> bar = Shell::screenBox(game()->getStatusPanel()->getBack());
    EXPECT_FALSE(Shell::overlaps(plate, skills)) << "the sign runs under the skill bar";
    EXPECT_FALSE(Shell::overlaps(plate, bar)) << "the sign runs under the status bar";
    for (const std::array<float, 4>& piece : cScreenCover::coveredBoxes())
        EXPECT_FALSE(Shell::overlaps(plate, piece)) << "the sign runs under a piece of the interface";
    // Icon and words go with the plate.
    EXPECT_TRUE(kitchen->getWaitIcon()->isVisible());
    const Fixtures::ScreenBox onPlate{plate[0], plate[1], plate[2], plate[3]};
    EXPECT_TRUE(Fixtures::screenBoxOf(kitchen->getWaitIcon()).inside(onPlate.inset(-1, -1, -1, -1)));
    EXPECT_TRUE(Fixtures::screenBoxOf(kitchen->getWaitText()).inside(onPlate.inset(-1, -1, -1, -1)));
}

// Two kitchens side by side, each waiting for what it lacks: the second's
// sign stands clear of the first's, whole on the screen, its icon and words
// on it, and stays where it went while both wait.
TEST_F(LevelRunTest, TheSignsOfFactoriesSideBySideDoNotCoverEachOther)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    cGMTerrain* terrain = game()->getTerrain();
    const auto [width, height] = Shell::screenSize();
    std::vector<cGMFactory*> kitchens;
    // The first in the open field, the second as near on its right as the
    // field takes it.
    for (int n = 0; n < 2; ++n) {
        const Vector2 from = n == 0 ? Vector2(width * 0.4f, height * 0.55f)
                                    : terrain->terrainToScreen(kitchens[0]->getTerrainOrigin());
        // The second no farther than its sign is wide nor lower or higher
        // than it is tall (the field's grid sets where it goes).
        std::vector<Vector2> points;
        for (float right = n == 0 ? 0.0f : 60.0f; right < (n == 0 ? 400.0f : 180.0f); right += 8.0f)
            for (float down : {0.0f, 8.0f, -8.0f, 16.0f, -16.0f})
                points.push_back(from + Vector2(right, down));
        cGMFactory* kitchen = kitchenAtFirstOf(points);
        ASSERT_NE(kitchen, nullptr) << "kitchen " << n;
        kitchens.push_back(kitchen);
    }
    ASSERT_TRUE(signsAskForInputs(kitchens));
    frame();
    std::array<std::array<float, 4>, 2> plates{};
    for (int n = 0; n < 2; ++n) {
        plates[n] = Shell::screenBox(kitchens[n]->getWaitPlate());
        ASSERT_TRUE(kitchens[n]->getWaitPlate()->isVisible());
        ASSERT_GT(plates[n][2], plates[n][0]);
    }
    // The first sign stands at home; the second's home lies as far from it
    // as the second kitchen from the first, and the two would overlap there.
    const Vector2 apart = terrain->terrainToScreen(kitchens[1]->getTerrainOrigin()) -
                          terrain->terrainToScreen(kitchens[0]->getTerrainOrigin());
    const std::array<float, 4> home{plates[0][0] + apart.x, plates[0][1] + apart.y, plates[0][2] + apart.x,
                                    plates[0][3] + apart.y};
    ASSERT_TRUE(Shell::overlaps(home, plates[0])) << "the kitchens stand too far apart for their signs to meet";
    EXPECT_FALSE(Shell::overlaps(plates[0], plates[1]))
        << "one kitchen's sign lies over the other's: " << plates[1][0] << "," << plates[1][1] << " over "
        << plates[0][0] << "," << plates[0][1];
    for (int n = 0; n < 2; ++n) {
        const std::array<float, 4>& plate = plates[n];
        EXPECT_TRUE(plate[0] >= 0.0f && plate[1] >= 0.0f && plate[2] <= width && plate[3] <= height);
        const Fixtures::ScreenBox onPlate{plate[0], plate[1], plate[2], plate[3]};
        EXPECT_TRUE(Fixtures::screenBoxOf(kitchens[n]->getWaitIcon()).inside(onPlate.inset(-1, -1, -1, -1)));
        EXPECT_TRUE(Fixtures::screenBoxOf(kitchens[n]->getWaitText()).inside(onPlate.inset(-1, -1, -1, -1)));
    }
    // They hold still: neither pushes the other back and forth.
    for (int i = 0; i < 10; ++i)
        frame();
    for (int n = 0; n < 2; ++n)
        EXPECT_EQ(Shell::screenBox(kitchens[n]->getWaitPlate()), plates[n]) << "kitchen " << n << "'s sign moved";
}

// A kitchen beside another, a little higher, shows its repair bar while the
// cursor is on it where the sign of the kitchen beside it stands: one would
// hide the other. That sign steps off the bar, and both are read.
TEST_F(LevelRunTest, ANeighboursRepairBarLeavesAFactorysSignReadable)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    cGMTerrain* terrain = game()->getTerrain();
    const auto [width, height] = Shell::screenSize();
    cGMFactory* first = waitingKitchenNear(Vector2(width * 0.3f, height * 0.6f));
    ASSERT_NE(first, nullptr);
    // The other to the right, as near as the field takes it, as much higher
    // as puts its bars by the first one's sign.
    const Vector2 scale = first->getAbsoluteScale();
    const Vector2 from = terrain->terrainToScreen(first->getTerrainOrigin());
    std::vector<Vector2> points;
    for (float right = 112.0f; right < 160.0f; right += 8.0f)
        for (float up : {24.0f, 32.0f, 16.0f})
            points.push_back(from + Vector2(right * scale.x, -up * scale.y));
    cGMFactory* beside = kitchenAtFirstOf(points);
    ASSERT_NE(beside, nullptr);
    ASSERT_TRUE(signsAskForInputs({first, beside}));
    frame();
    const std::array<float, 4> home = Shell::screenBox(first->getWaitPlate());

    auto* building = dynamic_cast<UI::cPicture*>(beside->getMainPicture());
    ASSERT_NE(building, nullptr);
    const std::array<float, 4> body = Shell::screenBox(building);
    mouse(SDL_MOUSEMOTION, static_cast<int>((body[0] + body[2]) / 2), static_cast<int>(body[1] + (body[3] - body[1]) / 3));
    cGMProgress* bar = beside->getDurabilityBar();
    ASSERT_TRUE(frameUntil(120, [&] { return bar->getVisibility() == cGMProgress::SHOWN; }))
        << "the cursor on the kitchen beside shows no repair bar";
    frame();
    const std::array<float, 4> barBox = Shell::screenBox(bar->getPicture());
    ASSERT_TRUE(Shell::overlaps(barBox, home)) << "the bar stands away from the sign: the layout does not bring them together";
    const std::array<float, 4> plate = Shell::screenBox(first->getWaitPlate());
    EXPECT_FALSE(Shell::overlaps(barBox, plate)) << "the repair bar of the kitchen beside stands on the sign";
    const Fixtures::ScreenBox icon = Fixtures::screenBoxOf(first->getWaitIcon());
    const Fixtures::ScreenBox words = Fixtures::screenBoxOf(first->getWaitText());
    EXPECT_EQ(Fixtures::drawnOver(first->getWaitIcon(), first, Vector2((icon.x1 + icon.x2) / 2, (icon.y1 + icon.y2) / 2)),
              nullptr)
        << "something is drawn over the sign's icon";
    EXPECT_EQ(Fixtures::drawnOver(first->getWaitText(), first, Vector2((words.x1 + words.x2) / 2, (words.y1 + words.y2) / 2)),
              nullptr)
        << "something is drawn over the sign's words";
}

// The arrow at the screen's edge for goods off the screen, drawn over the
// field, stands by a factory's sign at that edge: the sign steps off it,
// and both are read.
TEST_F(LevelRunTest, AnArrowAtTheScreensEdgeLeavesAFactorysSignReadable)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    const auto [width, height] = Shell::screenSize();
    // The jam's kitchen to the upper left, the waiting one right of it: the
    // view then scrolls right until the waiting one stands at the left
    // edge, the jam's off the screen beyond it.
    cGMFactory* jams = kitchenInTheUpperLeft();
    ASSERT_NE(jams, nullptr);
    cGMFactory* kitchen = waitingKitchenNear(Vector2(width * 0.5f, height * 0.72f));
    ASSERT_NE(kitchen, nullptr);
    auto* building = dynamic_cast<UI::cPicture*>(kitchen->getMainPicture());
    ASSERT_NE(building, nullptr);
    key(SDL_SCANCODE_RIGHT, true);
    const bool scrolled = frameUntil(600, [&] { return Shell::screenBox(building)[0] < 0.0f; });
    key(SDL_SCANCODE_RIGHT, false);
    ASSERT_TRUE(scrolled) << "the view does not scroll the kitchen to the edge";
    frame();
    ASSERT_EQ(kitchen->getWaitShown(), cGMFactory::WAIT_INPUT);
    ASSERT_TRUE(cProductArrow::shownBoxes().empty()) << "an arrow shows before the jam is wanted";
    const std::array<float, 4> home = Shell::screenBox(kitchen->getWaitPlate());

    // Jam on the far kitchen's tray, and a goal that wants it.
    jams->getTray()->put(1);
    goal().neededItems[ITEM_JAM_TANGERINE] = 1;
    goal().demandedItems[ITEM_JAM_TANGERINE] = 1;
    ASSERT_TRUE(frameUntil(60, [&] { return !cProductArrow::shownBoxes().empty(); })) << "no arrow for the jam";
    for (int f = 0; f < 30; ++f)
        frame();
    const std::vector<std::array<float, 4>> arrows = cProductArrow::shownBoxes();
    ASSERT_TRUE(std::any_of(arrows.begin(), arrows.end(), [&](const auto& box) { return Shell::overlaps(box, home); }))
        << "the arrow stands away from the sign: the layout does not bring them together";
    const std::array<float, 4> plate = Shell::screenBox(kitchen->getWaitPlate());
    for (const auto& box : arrows)
        EXPECT_FALSE(Shell::overlaps(box, plate)) << "the arrow at the edge covers the kitchen's sign";
}

// Goods waiting side by side off the screen bring their arrows to the same
// place at the screen's edge: each stands clear of the other, both read.
TEST_F(LevelRunTest, ArrowsAtTheScreensEdgeStandClearOfEachOther)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    const auto [width, height] = Shell::screenSize();
    // Two kitchens side by side; the view then scrolls right until both
    // have left it.
    std::vector<cGMFactory*> kitchens;
    for (float x : {0.1f, 0.32f}) {
        std::vector<Vector2> points;
        for (float right = 0.0f; right < 120.0f; right += 16.0f)
            for (float down : {0.0f, 32.0f, -32.0f})
                points.push_back(Vector2(width * x + right, height * 0.45f + down));
        cGMFactory* kitchen = kitchenAtFirstOf(points);
        ASSERT_NE(kitchen, nullptr);
        kitchens.push_back(kitchen);
    }
    auto* last = dynamic_cast<UI::cPicture*>(kitchens.back()->getMainPicture());
    ASSERT_NE(last, nullptr);
    key(SDL_SCANCODE_RIGHT, true);
    const bool scrolled = frameUntil(900, [&] { return Shell::screenBox(last)[2] < -60.0f; });
    key(SDL_SCANCODE_RIGHT, false);
    ASSERT_TRUE(scrolled) << "the view does not scroll the kitchens out of sight";
    for (cGMFactory* kitchen : kitchens)
        kitchen->getTray()->put(1);
    goal().neededItems[ITEM_JAM_TANGERINE] = 2;
    goal().demandedItems[ITEM_JAM_TANGERINE] = 2;
    // Plate and pointer of each shown arrow.
    ASSERT_TRUE(frameUntil(60, [&] { return cProductArrow::shownBoxes().size() == 4; })) << "not two arrows";
    for (int f = 0; f < 30; ++f) {
        frame();
        const std::vector<std::array<float, 4>> boxes = cProductArrow::shownBoxes();
        ASSERT_EQ(boxes.size(), 4u);
        for (size_t a = 0; a < 2; ++a)
            for (size_t b = 2; b < 4; ++b)
                ASSERT_FALSE(Shell::overlaps(boxes[a], boxes[b])) << "frame " << f << ": one arrow covers the other";
    }
}

// The board over the farmer that shows what he carries, and what else
// floats over the field by it (a factory's sign, an arrow at the screen's
// edge), are all read: the sign and the arrow step off the board.
TEST_F(LevelRunTest, TheFarmersItemsBoardLeavesSignsAndEdgeArrowsReadable)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    const auto [width, height] = Shell::screenSize();
    cGMItemsTablet* board = farmer()->getTablet();
    cGMTerrain* terrain = game()->getTerrain();
    // The farmer set so that his board's middle stands on the screen point.
    auto boardOn = [&](const std::array<float, 4>& spot) {
        for (int i = 0; i < 3; ++i) {
            const std::array<float, 4> at = Shell::screenBox(board->getPicture());
            const Vector2 from((at[0] + at[2]) * 0.5f, (at[1] + at[3]) * 0.5f);
            const Vector2 to((spot[0] + spot[2]) * 0.5f, (spot[1] + spot[3]) * 0.5f);
            farmer()->setPosition(farmer()->getPosition() + terrain->screenToTerrain(to) - terrain->screenToTerrain(from));
            frame();
        }
        frame();
        return Shell::screenBox(board->getPicture());
    };
    // The jam's kitchen to the upper left, a waiting one in the open field.
    cGMFactory* jams = kitchenInTheUpperLeft();
    ASSERT_NE(jams, nullptr);
    cGMFactory* kitchen = waitingKitchenNear(Vector2(width * 0.4f, height * 0.55f));
    ASSERT_NE(kitchen, nullptr);
    cGMCharacterHands& hands = farmer()->iGMWorker::getHands();
    hands.addItem(ITEM_CRATE);
    hands.addItem(ITEM_TANGERINE);
    ASSERT_TRUE(frameUntil(10, [&] { return board->isVisible(); })) << "the crate in hand shows on no board";
    {
        const std::array<float, 4> home = Shell::screenBox(kitchen->getWaitPlate());
        const std::array<float, 4> drawn = boardOn(home);
        ASSERT_TRUE(Shell::overlaps(drawn, home)) << "the board does not come to the sign";
        EXPECT_FALSE(Shell::overlaps(drawn, Shell::screenBox(kitchen->getWaitPlate())))
            << "the farmer's board covers the kitchen's sign";
    }

    // Jam waits off the screen: its arrow stands at the screen's edge.
    auto* building = dynamic_cast<UI::cPicture*>(jams->getMainPicture());
    ASSERT_NE(building, nullptr);
    key(SDL_SCANCODE_RIGHT, true);
    const bool scrolled = frameUntil(600, [&] { return Shell::screenBox(building)[2] < -60.0f; });
    key(SDL_SCANCODE_RIGHT, false);
    ASSERT_TRUE(scrolled) << "the view does not scroll the jam's kitchen out of sight";
    jams->getTray()->put(1);
    goal().neededItems[ITEM_JAM_TANGERINE] = 1;
    goal().demandedItems[ITEM_JAM_TANGERINE] = 1;
    ASSERT_TRUE(frameUntil(60, [&] { return !cProductArrow::shownBoxes().empty(); })) << "no arrow for the jam";
    frame();
    const std::vector<std::array<float, 4>> home = cProductArrow::shownBoxes();
    const std::array<float, 4> drawn = boardOn(home.front());
    ASSERT_TRUE(board->isVisible());
    ASSERT_TRUE(std::any_of(home.begin(), home.end(), [&](const auto& box) { return Shell::overlaps(box, drawn); }))
        << "the board does not come to the arrow";
    for (int f = 0; f < 10; ++f) {
        frame();
        const std::array<float, 4> now = Shell::screenBox(board->getPicture());
        for (const auto& box : cProductArrow::shownBoxes())
            ASSERT_FALSE(Shell::overlaps(box, now)) << "frame " << f << ": the arrow at the edge covers the farmer's board";
    }
}

// A kitchen scrolled out of sight keeps its sign by it: the sign is not
// brought in to the screen's edge, where it would stand by whatever lies
// there.
TEST_F(LevelRunTest, AFactoryOutOfSightKeepsItsSignByIt)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    const auto [width, height] = Shell::screenSize();
    cGMFactory* kitchen = waitingKitchenNear(Vector2(width * 0.3f, height * 0.5f));
    ASSERT_NE(kitchen, nullptr);
    auto* building = dynamic_cast<UI::cPicture*>(kitchen->getMainPicture());
    ASSERT_NE(building, nullptr);
    const std::array<float, 4> screen{0.0f, 0.0f, width, height};
    // The view scrolled right until the kitchen has left it on the left.
    key(SDL_SCANCODE_RIGHT, true);
    const bool gone = frameUntil(600, [&] { return !Shell::overlaps(Shell::screenBox(building), screen); });
    key(SDL_SCANCODE_RIGHT, false);
    ASSERT_TRUE(gone) << "the view does not scroll the kitchen out of sight";
    frame();
    const std::array<float, 4> drawn = Shell::screenBox(building);
    const std::array<float, 4> plate = Shell::screenBox(kitchen->getWaitPlate());
    ASSERT_GT(plate[2], plate[0]);
    EXPECT_FALSE(Shell::overlaps(plate, screen))
        << "the sign of a kitchen out of sight stands on the screen at " << plate[0] << "," << plate[1];
    const float apart = std::max({0.0f, plate[0] - drawn[2], drawn[0] - plate[2], plate[1] - drawn[3], drawn[1] - plate[3]});
    EXPECT_LT(apart, 40.0f) << "the sign left its kitchen";
}

// A kitchen behind the open shop, wholly or with its foot showing below
// it, keeps its sign where it stood, behind the shop too: brought out from
// under the window, it would stand over another part of the field and
// speak for what is there.
TEST_F(LevelRunTest, AFactoryBehindTheShopKeepsItsSignByIt)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    const auto [width, height] = Shell::screenSize();
    cGMFactory* kitchen = waitingKitchenNear(Vector2(width * 0.4f, height * 0.5f));
    ASSERT_NE(kitchen, nullptr);
    auto* building = dynamic_cast<UI::cPicture*>(kitchen->getMainPicture());
    ASSERT_NE(building, nullptr);
    frame();
    // Where the sign stands by the kitchen in the open field.
    const std::array<float, 4> home = Shell::screenBox(building);
    const std::array<float, 4> homeSign = Shell::screenBox(kitchen->getWaitPlate());
    cSHShopPanel* shop = game()->getShopPanel();
    shop->appear(false);
    ASSERT_TRUE(frameUntil(200, [&] { return shop->isVisible() && shop->isReady(); }));
    const std::array<float, 4> window = shop->getScreenBounds();
    cGMTerrain* terrain = game()->getTerrain();
    const float tall = home[3] - home[1];
    // The kitchen's middle at the window's, then its foot a little below
    // the window's lower edge.
    for (const float middleY : {(window[1] + window[3]) * 0.5f, window[3] + 30.0f - tall * 0.5f}) {
        SCOPED_TRACE(middleY);
        const std::array<float, 4> at = Shell::screenBox(building);
        const Vector2 from((at[0] + at[2]) * 0.5f, (at[1] + at[3]) * 0.5f);
        const Vector2 to((window[0] + window[2]) * 0.5f, middleY);
        kitchen->setPosition(kitchen->getPosition() + terrain->screenToTerrain(to) - terrain->screenToTerrain(from));
        for (int i = 0; i < 3; ++i)
            frame();
        const std::array<float, 4> drawn = Shell::screenBox(building);
        ASSERT_TRUE(Shell::overlaps(drawn, window) && window[0] <= drawn[0] && window[1] <= drawn[1] && drawn[2] <= window[2])
            << "the shop (" << window[0] << "," << window[1] << " to " << window[2] << "," << window[3]
            << ") does not hide the kitchen (" << drawn[0] << "," << drawn[1] << " to " << drawn[2] << "," << drawn[3] << ")";
        const std::array<float, 4> sign = Shell::screenBox(kitchen->getWaitPlate());
        EXPECT_NEAR(sign[0] - drawn[0], homeSign[0] - home[0], 1.0f) << "the sign moved out from under the shop";
        EXPECT_NEAR(sign[1] - drawn[1], homeSign[1] - home[1], 1.0f) << "the sign moved out from under the shop";
    }
}

// The time left of a running skill stands under its button, below the
// skill bar's picture: it counts in what the interface keeps the field's
// signs and the farmer's words off, so none of them is drawn over it.
TEST_F(LevelRunTest, TheTimesUnderTheSkillBarAreKeptClear)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    cSkillManager* skills = cSkillManager::getInstance();
    ASSERT_NE(skills, nullptr);
    for (float& left : skills->skillTime)
        left = 20.0f;
    frame();
    frame();
    cGMRatingProgress* rating = game()->getStatusPanel()->getRating();
    const std::vector<std::array<float, 4>> covered = cScreenCover::coveredBoxes();
    for (int skill = 0; skill < cSkillManager::SKILL_COUNT; ++skill) {
        SCOPED_TRACE(skill);
        UI::cText* time = rating->getText(skill);
        ASSERT_TRUE(time->isVisible());
        ASSERT_GT(time->getLetterCount(), 0u);
        for (unsigned long i = 0; i < time->getLetterCount(); ++i) {
            const std::array<float, 4> letter = Shell::screenBox(time->getLetter(i));
            EXPECT_TRUE(std::any_of(covered.begin(), covered.end(), [&](const std::array<float, 4>& piece) {
                return piece[0] <= letter[0] && piece[1] <= letter[1] && letter[2] <= piece[2] && letter[3] <= piece[3];
            })) << "letter " << i << " of the time at " << letter[0] << "," << letter[1] << " is kept clear of nothing";
        }
    }
}
} // namespace

namespace
{
// The bubble over a ready goat stands above its head, outside its body: a
// click on it is a click on the goat, which sends the farmer with his
// bucket to milk it.
TEST_F(LevelRunTest, AClickOnAnAnimalsBubbleIsAClickOnTheAnimal)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    iGMTerrainObject* goat = objectOfType(OBJECT_TYPE_ANIMAL_GOAT);
    iGMTerrainObject* buckets = objectOfKind(OBJECT_KIND_BUCKETS);
    ASSERT_TRUE(goat && buckets);
    ASSERT_TRUE(clickObject(buckets));
    ASSERT_TRUE(farmerDone());
    auto* animal = dynamic_cast<iGMFieldAnimal*>(goat);
    ASSERT_TRUE(frameUntil(20000, [&] { return animal->getNeedBubble() != nullptr && animal->canBeCollected(); }));
    ASSERT_TRUE(bringIntoView(goat->getPosition()));
    for (int n = 0; n < 10; ++n)
        frame();
    UI::cPicture* bubble = animal->getNeedBubble();
    ASSERT_NE(bubble, nullptr);
    const std::array<float, 4> box = Shell::screenBox(bubble);
    ASSERT_GT(box[2] - box[0], 8.0f) << "its picture loaded";
    // Its upper half: clear of the goat's own picture.
    const int x = static_cast<int>((box[0] + box[2]) * 0.5f);
    const int y = static_cast<int>(box[1] + (box[3] - box[1]) * 0.3f);
    leftClickAt(x, y);
    frame();
    EXPECT_EQ(game()->getWaypointManager()->countWaypointsTo(goat), 1u);
}
} // namespace
