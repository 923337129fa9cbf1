#pragma once

// An automatic player for the campaign: the whole program headless on the
// shipped data, a new player who plays level after level in one level loop
// through the lessons of the first levels. It reads the field as a player
// reads the screen (what stands where, what a plant or an animal asks for,
// what the goal still needs, which lesson step shows) and acts only as a
// player acts: mouse clicks and keys through the window's message queue on
// objects, panels, the shop and free ground. It plans simply: one errand at
// a time, the most urgent first, and waits until the farmer has done it;
// outside the lessons it clicks the next errand's targets while the farmer
// still walks the last leg of one (the goods he carries to the storehouse
// or an input).

#include "core/Math.h"
#include "core/Time.h"
#include "hud/RatingProgress.h"
#include "hud/ShopButton.h"
#include "hud/ShopPanel.h"
#include "hud/ShopTab.h"
#include "hud/StatusPanel.h"
#include "progression/SkillManager.h"
#include "progression/Thief.h"
#include "progression/ThiefManager.h"
#include "progression/ThiefTasks.h"
#include "progression/TrophyManager.h"
#include "progression/TutorialPointers.h"
#include "progression/TutorialSteps.h"
#include "shell/ItemKinds.h"
#include "shell/TypeNames.h"
#include "ui/CheckButton.h"
#include "workers/Character.h"
#include "workers/CharacterHands.h"
#include "workers/Waypoint.h"
#include "workers/Worker.h"
#include "workers/WaypointManager.h"
#include "game/PlayedStarts.h"
#include "level/LevelStage.h"
#include "level/LevelWorld.h"
#include "world/Net.h"
#include "world/SoilNet.h"
#include "world/Task.h"
#include "world/Terrain.h"
#include "world/ObjectFactory.h"
#include "world/UpgradeManager.h"
#include "shell/ObjectTypes.h"
#include "zora/Animal.h"
#include "zora/Bell.h"
#include "zora/CoconutPalm.h"
#include "zora/CoconutPlace.h"
#include "zora/CutHouse.h"
#include "zora/Peacock.h"
#include "zora/DrinkingBowl.h"
#include "zora/Factory.h"
#include "world/Feeder.h"
#include "zora/FeederForage.h"
#include "zora/FollowTasks.h"
#include "zora/HenHouse.h"
#include "workers/Tray.h"
#include "zora/TrayItem.h"
#include "world/ItemSource.h"
#include "zora/Plant.h"
#include "zora/Shell.h"
#include "zora/Slave.h"
#include "zora/Soil.h"
#include "zora/Stall.h"
#include "zora/Storage.h"
#include "world/ObjectHost.h"
#include "world/Overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string_view>
#include <sstream>
#include <string>
#include <vector>

namespace Fixtures
{
class CampaignPlayer : public LevelStage
{
protected:
    // What one level took: game seconds used against the day and the
    // expert's time.
    struct sLevelRun
    {
        int level = 0;
        bool won = false;
        float used = 0.0f;
        // Seconds played, also while a lesson held the clock.
        float played = 0.0f;
        float time = 0.0f;
        float expert = 0.0f;
        // The human thieves and the monkeys that came, and the thieves and
        // monkeys chased off.
        int thieves = 0;
        int monkeys = 0;
        int thievesChased = 0;
        int monkeysChased = 0;
        // Human thieves sent running while thieves may come, by the player,
        // the guard dog or a worker they came too near; not those dawn sends
        // home.
        int thievesMet = 0;
        // The human thieves were all out at once, while thieves may come,
        // for longer than the spawn delay: with no human left to send, the
        // one that came then must have been a monkey.
        bool allHumansLingered = false;
        // The level lets more thieves out at once than there are human
        // ones: room for monkeys.
        bool roomForMonkeys = false;
        // A goat, sheep or peacock ate in the night stall.
        bool stallHosted = false;
        // Loads set down in or taken up from the storage; the goods made
        // by two or more copies of their factory at the day's end; the
        // times the helper was sent as repairer, and the loads and repairs
        // it then brought to the factories.
        int storageUses = 0;
        int secondCopies = 0;
        int repairerSent = 0;
        int repairerLoads = 0;
    };

    // ------------------------------------------------------------ reading

    cGMCharacter* farmer() const { return dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter()); }
    cGMCharacterHands& hands() const { return farmer()->getHands(); }
    cGMTutorialManager* lesson() const { return cGMTutorialManager::getInstance(); }
    int32_t step() const { return lesson() != nullptr ? lesson()->currentStep : STEP_NONE; }
    iGMTerrainObject* target(eTutorialTarget which) const
    {
        return lesson() != nullptr ? lesson()->getTarget(which) : nullptr;
    }
    // A lesson step's or hint's arrow that is not going away stands on the
    // object.
    bool arrowOn(const iGMTerrainObject* object) const
    {
        for (cGMTutorialArrow* arrow : cGMTutorialArrow::getLive())
            if (!arrow->isDismissed() && arrow->getParent() == static_cast<const cComponent*>(object))
                return true;
        return false;
    }
    // The day goes on (also with the shop or another window open over it);
    // from the day's end on, through its result, trophies and end panel, the
    // field takes no clicks, and a won day's end panel already holds the
    // next day's goal.
    bool playing() const { return game() != nullptr && game()->getState() == cGMGameLoop::STATE_PLAY; }
    bool goalMet() const { return goal().neededItems.empty(); }
    int32_t needed(int32_t item) const { return goal().getNeeded(eItemType(item)); }
    bool farmerIdle() const
    {
        return game()->getWaypointManager()->countWaypoints(farmer()) == 0 && farmer()->isIdle();
    }
    // Frames until the farmer has done his orders (or the day is over);
    // outside the lessons only until he walks the last leg of them to the
    // storehouse or an input, where the next errand's clicks queue behind.
    // A hint that shows meanwhile ends the wait: one that holds the day
    // until the player acts (the skill bar's) holds the farmer too.
    bool farmerDone(int frames = 4000)
    {
        const int32_t shown = step();
        frameUntil(frames, [&] {
            noteComings();
            return !playing() || farmerReady() || (step() != shown && guided());
        });
        return !playing() || farmerReady();
    }
    // The lessons want each step done before the next click; the day
    // after them takes orders queued ahead, as a good player gives them.
    bool queuesAhead() const
    {
        return !m_slow && step() == STEP_NONE && (lesson() == nullptr || !lesson()->isActive());
    }
    // The farmer's only order left takes every good he carries: the
    // storehouse, or a factory's input of their kind with room for them all.
    // His hands count as empty for what comes next.
    bool deliveringLast() const
    {
        cGMWaypointManager* orders = game()->getWaypointManager();
        if (orders->countWaypoints(farmer()) != 1)
            return false;
        const cGMWaypoint* last = orders->getCurrentWaypoint(farmer());
        iGMTerrainObject* to = last != nullptr ? last->getTarget() : nullptr;
        if (to == nullptr || to == objectOfType(OBJECT_TYPE_STOREHOUSE))
            return to != nullptr;
        const auto* input = dynamic_cast<const iGMFeeder*>(to);
        const std::vector<int32_t> held = hands().getItems();
        return input != nullptr && !held.empty() && input->getCount() + held.size() <= input->getCapacity() &&
               std::all_of(held.begin(), held.end(), [&](int32_t item) { return item == input->getItemType(); });
    }
    // The farmer takes the next errand now: idle, or bound to the
    // storehouse with nothing after it where orders may be queued ahead.
    bool farmerReady() const { return farmerIdle() || (queuesAhead() && deliveringLast()); }
    // The goods of the kind in the hands.
    int carried(int32_t item) const { return int(hands().countItems(item)); }
    // The factory's input that the farmer's last order fills with all he
    // carries, or null.
    const iGMFeeder* filling() const
    {
        if (!deliveringLast())
            return nullptr;
        return dynamic_cast<const iGMFeeder*>(game()->getWaypointManager()->getCurrentWaypoint(farmer())->getTarget());
    }
    // What the farmer brings into the input on his last order: counted in
    // it already, or the next errand fetches it twice.
    int incoming(const iGMFeeder* input) const
    {
        return input != nullptr && input == filling() ? int(hands().getItems().size()) : 0;
    }
    // Every object of the field of the class, in the manager's order.
    template <class T>
    std::vector<T*> objectsOf() const
    {
        std::vector<T*> out;
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects())
            if (auto* found = dynamic_cast<T*>(object))
                out.push_back(found);
        return out;
    }
    std::vector<cGMSoil*> beds() const { return objectsOf<cGMSoil>(); }
    static cGMPlant* plantOf(const cGMSoil* bed) { return bed != nullptr ? bed->getPlant() : nullptr; }
    static bool alive(const cGMPlant* plant)
    {
        return plant != nullptr && plant->getState() != cGMPlant::DEAD && plant->getState() != cGMPlant::WITHER &&
               plant->getState() != cGMPlant::REMOVED && plant->getState() != cGMPlant::NONE;
    }
    // A seed bag of the crop with seeds left.
    iGMItemSource* bagOf(int32_t seed) const
    {
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects())
            if (auto* bag = dynamic_cast<iGMItemSource*>(object); bag != nullptr && object->getKind() == OBJECT_KIND_BAG &&
                                                                 bag->getItemType() == seed && bag->hasItem())
                return bag;
        return nullptr;
    }
    // A new player, who has seen no lesson or hint yet, put on the day with
    // the money of one who won every day before it, and past its start panel.
    void playAsNewPlayer(int level)
    {
        startWithPlayer(false);
        enterLevel(level, 0, 3, true);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    }
    // ------------------------------------------------------------ played starts

    // What the day begins with, in words: the purse, the helper, the
    // upgrades bought, the trophies earned, and the farm's objects and
    // plants by type with their counts.
    std::vector<std::pair<std::string, std::string>> dayFacts() const
    {
        std::vector<std::pair<std::string, std::string>> facts;
        facts.emplace_back("purse", std::to_string(int(progress()->getBalance())));
        cGMObjectManager* field = game()->getObjectManager();
        facts.emplace_back("helper", field->getHelper() != nullptr ? "hired" : "none");
        auto names = [](auto&& named) {
            std::string words;
            for (const std::string& name : named)
                words += (words.empty() ? "" : " ") + name;
            return words.empty() ? std::string("none") : words;
        };
        std::vector<std::string> upgrades;
        if (const cGMUpgradeManager* bought = cGMUpgradeManager::getInstance())
            for (int32_t kind = 0; kind < cGMUpgradeManager::KIND_COUNT; ++kind)
                if (bought->isBought(kind))
                    upgrades.push_back(PlayedStarts::escape(cGMTypeNames::ms_upgrade_types.getName(eUpgradeType(kind))));
        facts.emplace_back("upgrades", names(upgrades));
        std::vector<std::string> trophies;
        if (const cGMTrophyManager* earned = cGMTrophyManager::getInstance())
            for (int32_t trophy = 0; trophy < TROPHY_TYPE_COUNT; ++trophy)
                if (earned->earned[trophy])
                    trophies.push_back(PlayedStarts::escape(cGMTypeNames::ms_trophy_types.getName(eTrophyType(trophy))));
        facts.emplace_back("trophies", names(trophies));
        std::map<std::string, int> counts;
        for (iGMTerrainObject* object : field->getObjects()) {
            const WString& type = cGMObjectCreator::isValidType(object->getClid())
                                      ? cGMObjectCreator::typeName(object->getClid())
                                      : WString(u"untyped");
            ++counts[PlayedStarts::escape(type)];
        }
        for (iGMTerrainObject* plant : field->getPlants())
            if (const auto* crop = dynamic_cast<const cGMPlant*>(plant))
                ++counts["plant:" + PlayedStarts::escape(cGMTypeNames::ms_item_types.getName(eItemType(crop->getCropKind())))];
        std::vector<std::string> objects;
        for (const auto& [name, count] : counts)
            objects.push_back(name + "=" + std::to_string(count));
        facts.emplace_back("objects", names(objects));
        return facts;
    }
    // The profile chunks a day's start stands on: all of the player's but
    // the progress columns and the snapshots of other days (a road put on
    // the day sets its progress as the map does).
    static bool belongsToStart(const WString& key, int day)
    {
        const WString own = cGMGameLoop::startKey(day);
        auto begins = [&](const char16_t* prefix) { return key.rfind(prefix, 0) == 0; };
        if (key == own)
            return true;
        return !begins(u"TASK_START_") && !begins(u"TASK_END_") && key != cGMGameLoop::currentKey() &&
               key != cUserData::CHUNK_KEY && key != cGMGameLoop::lastLevelKey();
    }
    // With TK_CAMPAIGN_RECORD=<folder> set, the start of the day now
    // beginning is written there (see PlayedStarts.h).
    void recordStart(int day)
    {
        const char* folder = std::getenv("TK_CAMPAIGN_RECORD");
        if (folder == nullptr || *folder == '\0' || day <= 1)
            return;
        PlayedStarts::sStart start;
        start.day = day;
        start.facts = dayFacts();
        for (const auto& [key, chunk] : prefs()->getSelectedRecord().chunks)
            if (belongsToStart(key, day))
                start.chunks.emplace_back(key, chunk);
        const std::string heading =
            "The start of day " + std::to_string(day) + " as a whole run of the automatic player began it\n" +
            "(TK_CAMPAIGN_SEED=" + std::to_string(campaignSeed()) +
            "): what the day begins with, then the profile chunks that hold it.\n" +
            "Written by scripts/record_starts.sh; not edited by hand.";
        const std::string path = std::string(folder) + "/" + PlayedStarts::fileName(day);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << PlayedStarts::write(start, heading);
        ASSERT_TRUE(file.good()) << "cannot write " << path;
    }
    // A new player put on the day from its start as the whole run of
    // the automatic player began it (the first day from the game's own
    // start), the facts read from the day's file checked against the
    // game's. A day not recorded (yet) begins, as said on the output, from
    // the first day's farm with the money of the plain rewards; a file that
    // does not read fails the road.
    void enterPlayedStart(int day)
    {
        if (day <= 1) {
            enterLevel(day, 0, 3);
            return;
        }
        if (!PlayedStarts::recorded(day)) {
            std::printf("day %d has no played start (scripts/record_starts.sh records them): it begins from the "
                        "first day's farm with the plain rewards' money\n",
                        day);
            enterLevel(day, 0, 3, true);
            return;
        }
        PlayedStarts::sStart start;
        std::string error;
        ASSERT_TRUE(PlayedStarts::load(day, start, error))
            << error << " (the starts are written by scripts/record_starts.sh)";
        takeStartChunks(start);
        if (barred(BAR_HELPER)) {
            ASSERT_NO_FATAL_FAILURE(unbuyUpgrades(day));
        }
        ASSERT_TRUE(prefs()->hasKey(cGMGameLoop::startKey(day))) << "the file holds no stored start of the day";
        enterLevel(day, 0, 3);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
        for (const auto& [name, words] : dayFacts())
            EXPECT_EQ(words, barred(BAR_HELPER) && name == "upgrades" ? std::string("none") : start.fact(name))
                << "day " << day << " begins with another " << name << " than its played start";
        if (barred(BAR_DOG)) {
            ASSERT_NO_FATAL_FAILURE(sellAsTheDayOpens(OBJECT_TYPE_DOG_HOUSE, "the dog house"));
        }
        if (barred(BAR_STALL)) {
            ASSERT_NO_FATAL_FAILURE(sellAsTheDayOpens(OBJECT_TYPE_STALL, "the night stall"));
        }
    }
    // The player barred from the guard dog or the night stall plays without
    // it: one the start holds is sold as the day opens, as a player does, by
    // clicks (the sell mode, a click on it, the mode off; the sell mode
    // stops the clock). The sale's money stays in the purse: a player who
    // never bought it would hold its whole price instead.
    void sellAsTheDayOpens(int32_t type, const char* what)
    {
        iGMTerrainObject* object = objectOfType(type);
        if (object == nullptr)
            return;
        UI::cCheckButton* sell = game()->getStatusPanel()->getSellButton();
        ASSERT_TRUE(sell->isVisible() && sell->isEnabled()) << "the sell button is not there to sell " << what;
        click(sell);
        frame();
        click(object);
        frame();
        if (game()->getInteractionMode() == cGMGameLoop::MODE_SELL)
            click(sell);
        frame();
        ASSERT_EQ(objectOfType(type), nullptr) << what << " was not sold" << describe();
        ASSERT_EQ(game()->getInteractionMode(), cGMGameLoop::MODE_NORMAL);
    }
    // The start's chunks into the current player's record. The menu's
    // trophies go to the profile as the menu leaves: they are read again,
    // the player's as the file has them.
    void takeStartChunks(const PlayedStarts::sStart& start)
    {
        for (const auto& [key, chunk] : start.chunks)
            prefs()->getSelectedRecord().chunks[key] = chunk;
        if (cGMTrophyManager* trophies = cGMTrophyManager::getInstance())
            trophies->load();
    }
    // From the menu, the current player made one who stands on the map at
    // the start's day, and the program ended: the menu writes her progress
    // and the profile as it leaves, as it does for every player. Her record
    // takes the file's chunks; her progress reaches the day, the story's
    // cutscenes before it seen. The file keeps no day's end, and the menu
    // opens the map only to a player who finished the first day: each
    // earlier day's end is the day's start under that day's number, which
    // is what the game writes as the end of the day before it (a damaged
    // start falls back to that one first).
    void writeStartProfile(const PlayedStarts::sStart& start)
    {
        ASSERT_NE(m_loop->getMenuLoop(), nullptr) << "the profile is written from the menu";
        progress()->setMode(cUserData::MODE_CAMPAIGN);
        takeStartChunks(start);
        const WString own = cGMGameLoop::startKey(start.day);
        ASSERT_TRUE(prefs()->hasKey(own)) << "the file holds no stored start of day " << start.day;
        std::vector<uint8_t> stored(prefs()->getSize(own));
        prefs()->get(own, stored.data(), static_cast<unsigned>(stored.size()));
        sByteStream payload;
        ASSERT_TRUE(LevelSnapshot::unwrap(stored, payload)) << "the stored start of day " << start.day << " does not read";
        ASSERT_GE(payload.bytes.size(), sizeof(int32_t));
        unsigned cutscene = 1;
        for (int32_t day = 1; day < start.day; ++day) {
            std::memcpy(payload.bytes.data(), &day, sizeof day);
            const std::vector<uint8_t> end = LevelSnapshot::wrap(payload);
            prefs()->set(cGMGameLoop::endKey(day), end.data(), static_cast<unsigned>(end.size()));
            if (const cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance(); tasks && tasks->getComics(day))
                cutscene = tasks->getComics(day);
        }
        progress()->setLevel(start.day);
        progress()->setCutscene(int(cutscene));
        stop();
    }
    // The player barred from the upgrades never bought them: the day's
    // stored start is made to hold none (its block of bought flags after
    // the level and the money). The helper a played start brings stays
    // on the farm, unsent.
    void unbuyUpgrades(int day)
    {
        const WString key = cGMGameLoop::startKey(day);
        std::vector<uint8_t> stored(prefs()->getSize(key));
        prefs()->get(key, stored.data(), static_cast<unsigned>(stored.size()));
        sByteStream payload;
        ASSERT_TRUE(LevelSnapshot::unwrap(stored, payload));
        const size_t flags = 2 * sizeof(int32_t);
        const size_t size = cGMUpgradeManager::KIND_COUNT * sizeof(int32_t);
        ASSERT_GE(payload.bytes.size(), flags + size);
        std::fill_n(payload.bytes.begin() + ptrdiff_t(flags), size, uint8_t(0));
        const std::vector<uint8_t> start = LevelSnapshot::wrap(payload);
        prefs()->set(key, start.data(), static_cast<unsigned>(start.size()));
    }
    // What a player sees of the field, for a failure's message.
    std::string describe() const
    {
        std::ostringstream out;
        if (game() == nullptr)
            return "no level";
        out << "level " << progress()->getColumn(0).level << " state " << game()->getState() << " step " << step() << " money "
            << int(progress()->getBalance()) << "\nneeds:";
        for (int32_t item = 0; item < ITEM_TYPE_COUNT; ++item)
            if (needed(item) > 0)
                out << " " << item << "x" << needed(item);
        out << "\nhands:";
        if (farmer() != nullptr)
            for (int32_t item : hands().getItems())
                out << " " << item;
        out << "\n";
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects()) {
            out << "type " << object->getClid();
            if (auto* bed = dynamic_cast<cGMSoil*>(object); bed != nullptr && bed->getPlant() != nullptr)
                out << " crop " << bed->getPlant()->getCropKind() << " state " << bed->getPlant()->getState();
            if (auto* animal = dynamic_cast<iGMAnimal*>(object))
                out << " animal state " << animal->getState() << " ready " << animal->isReady();
            if (auto* bowl = dynamic_cast<cGMDrinkingBowl*>(object))
                out << " water " << bowl->getWater();
            if (auto* factory = dynamic_cast<cGMFactory*>(object))
                out << " factory state " << factory->getState();
            out << "\n";
        }
        return out.str();
    }

    // ------------------------------------------------------------ a slow player

    // A slow player (m_slow) reads every lesson step and hint a good while
    // before acting on it, and hesitates before each click the lesson asks
    // for, as a new player does: the farm goes on meanwhile (animals get
    // hungry or ready, plants grow), and the lessons must hold up to it.
    static constexpr float SLOW_READING = 60.0f;
    static constexpr float SLOW_HESITATION = 3.0f;
    bool m_slow = false;
    int32_t m_read_step = STEP_NONE;

    // Seconds of the clock in the longest frames it lets through (a longer
    // one is clamped), so that idling costs few frames.
    // With a step given, the idling ends when that step does (a timed step
    // that ends by itself leaves nothing more to read).
    void idle(float seconds, int32_t reading = -1)
    {
        const uint32_t longest = std::max(16u, uint32_t(1000.0f / iTime::getInstance()->getMinFPS()));
        for (float waited = 0.0f; waited < seconds && playing() && (reading < 0 || step() == reading);
             waited += float(longest) * 0.001f) {
            m_now += longest - 16u;
            frame();
            noteComings();
        }
    }
    // A lesson step or a hint that keeps the player to what it asks.
    bool guided() const
    {
        return step() != STEP_NONE && (TutorialSteps::get(step()).allowed & TutorialSteps::ALLOW_ANYTHING) == 0;
    }
    // The slow player, at a step or hint first seen, reads it.
    bool readNewStep()
    {
        if (!m_slow || step() == m_read_step)
            return false;
        m_read_step = step();
        if (m_read_step == STEP_NONE)
            return false;
        if (tracing())
            std::printf("t=%u reading step %d\n", m_now, m_read_step);
        idle(SLOW_READING, m_read_step);
        return true;
    }
    // The slow player waits a moment before a click the lesson asks for.
    void hesitate()
    {
        if (m_slow && guided())
            idle(SLOW_HESITATION);
    }
    // A click where the step's arrow on the screen points (just past its
    // tip), as a player follows a hint that names a button; false when the
    // step shows no arrow on the screen.
    bool clickUnderArrow()
    {
        for (cGMTutorialArrow* arrow : cGMTutorialArrow::getLive()) {
            if (arrow->isDismissed() || dynamic_cast<iGMTerrainObject*>(arrow->getParent()) != nullptr ||
                arrow->getParent() == static_cast<cComponent*>(game()->getTerrain()))
                continue;
            frameUntil(60, [&] { return arrow->isVisible() && arrow->isReady(); });
            hesitate();
            // An arrow at angle 0 points down; one turned over points up at
            // a button above it.
            const float turn = arrow->getAngleRadians();
            const Vector2 tip =
                arrow->getAbsolutePosition() + Vector2(-std::sin(turn) * ARROW_TIP, std::cos(turn) * ARROW_TIP);
            leftClickAt(int(tip.x), int(tip.y));
            return true;
        }
        return false;
    }
    // From an arrow's centre to just past its tip.
    static constexpr float ARROW_TIP = 52.0f;

    // ------------------------------------------------------------ a hesitant hand

    // A hesitant hand (m_hesitant) decides a click, rests on it while the
    // player reads (HESITANT_SHORTEST to HESITANT_LONGEST seconds, drawn from
    // a generator of its own, seeded), then clicks. The road fails when the
    // click would land on another object than the one decided because the
    // view moved under the resting hand, or because the object the hand
    // rests on stands still and something else (not a walker) came under
    // the cursor; when a click meant to give an order gave none and showed
    // no refusal sign either (an order that vanished at once), or an order
    // later left the farmer's queue with neither its job done nor a sign
    // (watchOrders); and when a hint that asks the player to choose went
    // before his answer.
    static constexpr float HESITANT_SHORTEST = 3.0f;
    static constexpr float HESITANT_LONGEST = 15.0f;
    bool m_hesitant = false;
    std::mt19937 m_hand_draw{60u};
    int m_hesitations = 0;
    float hesitation()
    {
        return std::uniform_real_distribution<float>(HESITANT_SHORTEST, HESITANT_LONGEST)(m_hand_draw);
    }
    static bool walks(const iGMTerrainObject* object)
    {
        return object != nullptr &&
               (object->getKind() == OBJECT_KIND_ANIMAL || object->getKind() == OBJECT_KIND_CHARACTER ||
                dynamic_cast<const iGMSlave*>(object) != nullptr);
    }
    // A click on the object by the hand at its pace: aimed, rested on, then
    // clicked where the hand rests (aimed anew at a walker that walked off).
    bool clickAimed(const iGMTerrainObject* object)
    {
        if (!m_hesitant)
            return clickObject(object);
        int x = 0, y = 0;
        if (!pointAt(object, x, y))
            return false;
        ++m_hesitations;
        const Vector2 view = game()->getTerrain()->getViewOffset();
        idle(hesitation());
        if (!playing() || !onField(object))
            return false;
        EXPECT_TRUE(game()->getTerrain()->getViewOffset() == view)
            << "the view moved under the resting hand (aimed at type " << object->getClid() << ", step " << step()
            << ")";
        iGMTerrainObject* under = game()->getObjectManager()->getHovered();
        if (under != object && !walks(object) && !walks(under) && game()->getTerrain()->getViewOffset() == view)
            ADD_FAILURE() << "the click would land on type " << (under != nullptr ? under->getClid() : -1)
                          << " instead of type " << object->getClid() << " (step " << step() << ")";
        if (under != object && !pointAt(object, x, y))
            return false;
        // The kick the lesson asks for is the goat's chase, and says nothing.
        const iGMTerrainObject* ordered =
            object->getKind() == OBJECT_KIND_ANIMAL && step() == STEP_L2_KICK_GOAT ? nullptr : orderTarget(object);
        const bool expectsOrder = ordered != nullptr && game()->getInteractionMode() == cGMGameLoop::MODE_NORMAL &&
                                  game()->getObjectManager()->getCarried() == nullptr;
        const uint32_t orders = game()->getWaypointManager()->countWaypointsTo(ordered);
        const uint32_t refusals = farmer()->countRefusals();
        leftClickAt(x, y);
        if (expectsOrder && game()->getWaypointManager()->countWaypointsTo(ordered) <= orders &&
            farmer()->getCurrentTarget() != ordered && farmer()->countRefusals() == refusals)
            ADD_FAILURE() << "the click on type " << object->getClid() << " gave no order and no sign (step "
                          << step() << ")";
        return true;
    }
    // What a click on the object orders the farmer to, when it gives him
    // an order or a refusal sign: a tree's bed, the object itself; null for
    // what a click acts on at once (a bell, a star, a palm, a sleeping
    // working animal) and for an animal with nothing to give, which is only
    // chased.
    static const iGMTerrainObject* orderTarget(const iGMTerrainObject* object)
    {
        switch (object->getKind()) {
        case OBJECT_KIND_SLAVE:
        case OBJECT_KIND_BELL:
        case OBJECT_KIND_STAR:
        case OBJECT_KIND_COCONUT_PALM:
            return nullptr;
        case OBJECT_KIND_ANIMAL: {
            const auto* animal = dynamic_cast<const iGMAnimal*>(object);
            return animal != nullptr && animal->isReady() ? object : nullptr;
        }
        case OBJECT_KIND_PLANT:
            if (const iGMTerrainObject* owner = object->getOwner(); owner != nullptr && owner->getKind() == OBJECT_KIND_SOIL)
                return owner;
            return object;
        default:
            return object;
        }
    }
    // The lessons' errands and hints, as a player does them, up to the step.
    void playLessonsUntil(int32_t wanted)
    {
        for (int i = 0; i < 2000 && step() != wanted && playing(); ++i)
            if (!answerHint() && !lessonErrand())
                for (int f = 0; f < 10; ++f)
                    frame();
    }
    // A hint that asks for an answer (Got it, maybe To the shop) waits for
    // it: the player reads it and puts it away with Got it (a hesitant hand
    // after its while, and the hint must still stand then).
    // What a quick player spends on a hint once what it points at stands.
    static constexpr float READING_A_HINT = 1.5f;
    bool answerHint()
    {
        cGMTutorialHint* asking = nullptr;
        for (cGMTutorialHint* hint : cGMTutorialHint::getLive())
            if (!hint->isLeaving() && (hint->getBuyButton()->isVisible() || hint->getCloseButton()->isVisible()))
                asking = hint;
        if (asking == nullptr)
            return false;
        frameUntil(60, [&] { return asking->isReady(); });
        const int32_t asked = step();
        // The hand leaves the field for the hint's button, where the view
        // holds still under it, and the player reads the hint until its
        // arrows stand.
        const Vector2 button = asking->getCloseButton()->getAbsolutePosition();
        mouse(SDL_MOUSEMOTION, int(button.x), int(button.y));
        frameUntil(300, [&] {
            for (cGMTutorialArrow* arrow : cGMTutorialArrow::getLive())
                if (!arrow->isDismissed() && !(arrow->isVisible() && arrow->isReady()))
                    return false;
            return true;
        });
        idle(READING_A_HINT);
        if (m_hesitant) {
            ++m_hesitations;
            idle(hesitation());
            const std::set<cGMTutorialHint*>& live = cGMTutorialHint::getLive();
            if (live.count(asking) == 0 || asking->isLeaving()) {
                ADD_FAILURE() << "the hint of step " << asked << " went before the player answered it";
                return true;
            }
        }
        if (tracing())
            std::printf("t=%u Got it on the hint of step %d\n", m_now, asked);
        click(asking->getCloseButton());
        frame();
        return true;
    }

    // Frames until no step holds the screen, each hint that asks for an
    // answer put away with Got it as a player does; whether none holds it.
    bool clearHints(int frames = 600)
    {
        return frameUntil(frames, [&] { return step() == STEP_NONE || (answerHint(), false); });
    }

    // ------------------------------------------------------------ the order book

    // Every order the farmer was given leaves his queue either carried out
    // or with a refusal sign. Watched frame by frame on every day played:
    // the orders gone from his queue in a frame are matched against the
    // jobs he carried out and the signs he showed in it, and one more gone
    // than these fails the road (an order that vanished).
    // An order as the watch last saw it: what it was aimed at is read while
    // it is queued, since a vanished order is deleted by then.
    struct SeenOrder
    {
        const cGMWaypoint* order;
        int32_t type;  // the target's object type, -1 for bare ground
        int32_t kind;  // the target's kind
        bool working;  // the farmer worked on it
    };
    std::vector<SeenOrder> m_orders_seen;
    uint32_t m_done_seen = 0;
    uint32_t m_refusals_seen = 0;
    void watchOrders()
    {
        cGMCharacter* character = game() != nullptr && game()->getObjectManager() != nullptr ? farmer() : nullptr;
        if (!playing() || character == nullptr) {
            // The day's end clears every queue; a new day counts afresh.
            m_orders_seen.clear();
            return;
        }
        std::vector<SeenOrder> now;
        const auto& queues = game()->getWaypointManager()->getQueues();
        if (const auto queue = queues.find(static_cast<iGMActor*>(character)); queue != queues.end())
            for (cGMWaypoint* order : queue->second) {
                const iGMTerrainObject* target = order->getTarget();
                now.push_back({order, target != nullptr ? target->getClid() : -1,
                               target != nullptr ? target->getKind() : -1,
                               character->getCurrentWaypoint() == order});
            }
        std::string lost;
        int64_t gone = 0;
        for (const SeenOrder& seen : m_orders_seen) {
            if (std::any_of(now.begin(), now.end(), [&](const SeenOrder& o) { return o.order == seen.order; }))
                continue;
            ++gone;
            lost += " type " + std::to_string(seen.type) + " kind " + std::to_string(seen.kind) +
                    (seen.working ? " (worked)" : "");
        }
        const uint32_t done = character->countOrdersDone();
        const uint32_t refusals = character->countRefusals();
        // The counts start again with each day.
        const int64_t answered = done >= m_done_seen && refusals >= m_refusals_seen
                                     ? int64_t(done - m_done_seen) + int64_t(refusals - m_refusals_seen)
                                     : gone;
        if (gone > answered)
            ADD_FAILURE() << gone - answered << " of the farmer's orders went with neither their work done nor a sign"
                          << " (step " << step() << ", t=" << m_now << "; gone:" << lost << "; done "
                          << done - m_done_seen << ", refused " << refusals - m_refusals_seen << ")";
        m_orders_seen = std::move(now);
        m_done_seen = done;
        m_refusals_seen = refusals;
    }

    // ------------------------------------------------------------ chance

    // TK_CAMPAIGN_SEED=n seeds both generators the game draws from (its own
    // and the C library's, which the workers' choices use) with n, so that a
    // run can be played under other draws of chance and each replayed; 0
    // when unset: the draws stay as the engine's start seeded them.
    static uint32_t campaignSeed()
    {
        const char* seed = std::getenv("TK_CAMPAIGN_SEED");
        return seed != nullptr && *seed != '\0' ? uint32_t(std::strtoul(seed, nullptr, 10)) : 0u;
    }
    static void seedChance()
    {
        if (const uint32_t seed = campaignSeed(); seed != 0) {
            Math::srand(seed);
            std::srand(seed);
        }
    }

    // ------------------------------------------------------------ acting

    // TK_CAMPAIGN_TRACE set: errands, clicks and purchases are logged.
    static bool tracing()
    {
        static const bool on = std::getenv("TK_CAMPAIGN_TRACE") != nullptr;
        return on;
    }

    // A click on the object; false when no point shows it. With
    // TK_CAMPAIGN_TRACE set, each click is logged with the lesson step.
    bool click(const iGMTerrainObject* object)
    {
        // An errand's clicks stop where the day ends under them: the
        // field is done with, and a move of a building begun then would
        // outlast the day.
        if (!playing()) {
            if (tracing())
                std::printf("t=%u the day is over: no click\n", m_now);
            return false;
        }
        hesitate();
        // What was listed before an errand's frames may have left the field
        // since (a dead bed fades out), or leave it during the clicks' own
        // frames: it is not followed any more.
        auto gone = [&] { return object != nullptr && !onField(object); };
        bool done = false;
        if (!gone()) {
            done = object != nullptr && clickAimed(object);
            // A building put down in front of it hides it wholly (a tray, an
            // input): the player moves the building aside and clicks again.
            if (!done && object != nullptr && !gone() && uncover(object))
                done = clickAimed(object);
        }
        if (gone()) {
            if (tracing())
                std::printf("t=%u the object left the field\n", m_now);
            return done;
        }
        if (object != nullptr && !done)
            traceHidden(object);
        if (tracing())
            std::printf("t=%u step %d click type %d kind %d -> %d (orders %u idle %d)\n", m_now, step(),
                        object != nullptr ? object->getClid() : -1, object != nullptr ? object->getKind() : -1, int(done),
                        unsigned(game()->getWaypointManager()->countWaypoints(farmer())), int(farmer()->isIdle()));
        return done;
    }
    using LevelStage::click;
    // Traced: where the object stands that no point showed, and what the
    // field had under the cursor where the player aimed last.
    void traceHidden(const iGMTerrainObject* object) const
    {
        if (!tracing())
            return;
        iGMTerrainObject* over = game()->getObjectManager()->getHovered();
        if (!onField(over))
            over = nullptr;
        const Vector2 at = const_cast<iGMTerrainObject*>(object)->getTerrainOrigin();
        const Vector2 screen = game()->getTerrain()->terrainToScreen(at);
        const Vector2 overAt = over != nullptr ? over->getTerrainOrigin() : Vector2(0.0f, 0.0f);
        std::printf("t=%u no point shows type %d (at %.0f,%.0f, on screen %.0f,%.0f); hovered: type %d kind %d at "
                    "%.0f,%.0f\n",
                    m_now, object->getClid(), at.x, at.y, screen.x, screen.y, over != nullptr ? over->getClid() : -1,
                    over != nullptr ? over->getKind() : -1, overAt.x, overAt.y);
    }
    // The building that stands over the object where the player aimed last
    // taken up in the move mode and put down further out, clear of the
    // others; once a minute for each hidden object, and outside lessons.
    bool uncover(const iGMTerrainObject* object)
    {
        cGMObjectManager* field = game()->getObjectManager();
        iGMTerrainObject* over = onField(field->getHovered()) ? field->getHovered() : nullptr;
        // A building in front is moved away from what it hides, also where
        // only a part of it (a tray, an input before a sheep) is in front. An
        // animal, a bed or a tree cannot be moved: when one stands in front
        // of a part of a building (a goat waiting before a tray), the
        // building is moved away from it instead.
        iGMTerrainObject* building = over;
        if (over != nullptr && !field->contains(over))
            building = over->getOwner() != nullptr && field->contains(over->getOwner()) ? over->getOwner() : nullptr;
        Vector2 awayFrom = const_cast<iGMTerrainObject*>(object)->getPosition();
        if (dynamic_cast<iGMActor*>(over) != nullptr || dynamic_cast<cGMSoil*>(over) != nullptr ||
            dynamic_cast<cGMPlant*>(over) != nullptr) {
            iGMTerrainObject* owner = object->getOwner();
            building = owner != nullptr && field->contains(owner) ? owner : nullptr;
            awayFrom = over->getPosition();
        }
        UI::cCheckButton* move = game()->getStatusPanel()->getMoveButton();
        const char* refused = !playing()                                                   ? "the day is over"
                              : building == nullptr                                        ? "nothing movable in front"
                              : building == object                                         ? "it is the building"
                              : m_moving                                                   ? "moving already"
                              : step() != STEP_NONE                                        ? "a lesson"
                              : game()->getInteractionMode() != cGMGameLoop::MODE_NORMAL ? "not in the normal mode"
                              : !move->isVisible() || !move->isEnabled()                   ? "no move button"
                              : movedFor(object)                                           ? "moved for it within the minute"
                                                                                             : nullptr;
        if (refused != nullptr) {
            if (tracing())
                std::printf("t=%u nothing moved aside: %s\n", m_now, refused);
            return false;
        }
        m_uncovered[object] = m_now;
        m_moving = true;
        Vector2 away = building->getPosition() - awayFrom;
        away = away.length() > 1.0f ? away * (220.0f / away.length()) : Vector2(0.0f, 220.0f);
        click(move);
        frame();
        const bool taken = click(building) && frameUntil(30, [&] { return field->getMoved() != nullptr; });
        const bool put = taken && putDown(building->getPosition() + away, 48.0f, 110.0f);
        if (field->getMoved() != nullptr)
            putDown(building->getPosition(), 24.0f);
        if (game()->getInteractionMode() == cGMGameLoop::MODE_MOVE)
            click(move);
        frame();
        m_moving = false;
        if (tracing())
            std::printf("t=%u moved building %d aside: %d\n", m_now, building->getClid(), int(put));
        return put;
    }
    // A building was moved aside for the object within the last minute.
    bool movedFor(const iGMTerrainObject* object) const
    {
        const auto last = m_uncovered.find(object);
        return last != m_uncovered.end() && m_now < last->second + 60000u;
    }
    // A point over an animal that waits where it stands; a building in
    // front of it is moved aside first when no point shows it.
    bool pointAtOrUncover(const iGMTerrainObject* animal, int& x, int& y)
    {
        if (pointAt(animal, x, y))
            return true;
        if (onField(animal))
            traceHidden(animal);
        return onField(animal) && uncover(animal) && pointAt(animal, x, y);
    }
    // An input of a factory clicked. A building put down in front of a
    // factory can hide its inputs wholly; the player then clicks the factory
    // itself, which takes what the farmer carries into its inputs as well.
    bool clickInput(iGMTerrainObject* input)
    {
        if (click(input))
            return true;
        return input != nullptr && input->getOwner() != nullptr && click(input->getOwner());
    }
    // A click on the free ground at the terrain point.
    // The farmer's hands get n of the bag's items: one click each.
    bool takeFromBag(iGMTerrainObject* bag, int n)
    {
        for (int i = 0; i < n; ++i)
            if (!click(bag))
                return false;
        return farmerDone();
    }

    // ------------------------------------------------------------ the shop

    cSHShopPanel* shop() const { return game()->getShopPanel(); }
    cSHShopButton* product(const WString& name) const
    {
        for (const auto& [tabName, tab] : shop()->getTabs())
            if (cSHShopButton* button = tab->findButton(name))
                return button;
        return nullptr;
    }
    bool shopOpen() const { return shop()->isVisible() && shop()->isReady(); }
    bool openShop()
    {
        if (!shopOpen())
            click(game()->getStatusPanel()->getShopButton());
        return frameUntil(200, [&] { return shopOpen(); });
    }
    void closeShop()
    {
        if (shop()->isVisible() && shop()->isReady())
            click(game()->getStatusPanel()->getShopButton());
        frameUntil(200, [&] { return !shop()->isVisible(); });
    }
    // The product bought by clicks (its tab, paging, the product) and, for
    // an object, carried; false when the shop will not sell it now.
    bool buy(const WString& name)
    {
        if (!openShop())
            return false;
        cSHShopButton* offered = product(name);
        if (offered == nullptr) {
            if (tracing())
                std::printf("t=%u the shop has no such product\n", m_now);
            return false;
        }
        if (shop()->getCurrentTab() != offered->getTabName()) {
            click(shop()->getTabButton(offered->getTabName()));
            frameUntil(200, [&] { return shop()->getCurrentTab() == offered->getTabName() && shop()->isReady(); });
        }
        cSHShopTab* tab = shop()->getTab(offered->getTabName());
        for (int page = 0; page < 12 && !offered->getButton()->isVisible(); ++page) {
            click(tab->getScrollRight());
            frameUntil(60, [&] { return offered->getButton()->isVisible(); });
        }
        for (int page = 0; page < 12 && !offered->getButton()->isVisible(); ++page) {
            click(tab->getScrollLeft());
            frameUntil(60, [&] { return offered->getButton()->isVisible(); });
        }
        // A button of a tab that was hidden shows what it offers from its
        // first frame in view on.
        frameUntil(10, [&] { return offered->getButton()->isVisible() && offered->getButton()->isEnabled(); });
        if (!offered->getButton()->isVisible() || !offered->getButton()->isEnabled()) {
            if (tracing())
                std::printf("t=%u the shop will not sell it: visible %d enabled %d\n", m_now,
                            int(offered->getButton()->isVisible()), int(offered->getButton()->isEnabled()));
            return false;
        }
        const int money = int(progress()->getBalance());
        click(offered->getButton());
        const bool bought = frameUntil(30, [&] {
            return game()->getObjectManager()->getCarried() != nullptr || int(progress()->getBalance()) != money;
        });
        if (tracing())
            std::printf("t=%u bought %s: %d (money %d)\n", m_now, toUTF8(name).c_str(), int(bought), money);
        return bought;
    }
    // The object in hand (bought and carried, or picked up to be moved)
    // put down at the first place near the terrain point that takes it,
    // trying points further out in rings of the given spacing.
    // With a clearance, only points that far from every other object of
    // the field, so that what is put down stays in sight and in reach.
    bool putDown(const Vector2& near, float spacing = 48.0f, float clearance = 0.0f)
    {
        cGMObjectManager* field = game()->getObjectManager();
        auto inHand = [&] { return field->getCarried() != nullptr || field->getMoved() != nullptr; };
        auto crowded = [&](const Vector2& point) {
            for (iGMTerrainObject* object : field->getObjects())
                if (object != field->getCarried() && object != field->getMoved() && object->isVisible() &&
                    (object->getPosition() - point).length() < clearance)
                    return true;
            return false;
        };
        for (int ring = 0; ring < 16 && inHand() && playing(); ++ring) {
            for (int side = 0; side < std::max(1, ring * 8) && inHand() && playing(); ++side) {
                const float angle = ring == 0 ? 0.0f : 6.2831853f * float(side) / float(ring * 8);
                const Vector2 point =
                    near + Vector2(std::cos(angle) * ring * spacing, std::sin(angle) * ring * spacing * 0.6f);
                if (clearance > 0.0f && crowded(point))
                    continue;
                bringIntoView(point);
                const Vector2 at = game()->getTerrain()->terrainToScreen(point);
                mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
                frame();
                frame();
                leftClickAt(int(at.x), int(at.y));
            }
        }
        return !inHand();
    }

    // ------------------------------------------------------------ planning

    // One errand of the lesson's current step; false when the step asks for
    // nothing this player does (a timed step, a hint, free play).
    bool lessonErrand()
    {
        switch (step()) {
        case STEP_L1_TAKE_CORN_SEED:
            return takeFromBag(target(TARGET_FRUIT_BAG), 2 - int(hands().countItems(ITEM_TANGERINE_SEED)));
        case STEP_L1_PLANT_CORN_1:
            return click(target(TARGET_BED_A)) && farmerDone();
        case STEP_L1_PLANT_CORN_2:
            return click(target(TARGET_BED_B)) && farmerDone();
        case STEP_L1_TAKE_CRATE:
            return click(target(TARGET_CRATE)) && farmerDone();
        case STEP_L1_HARVEST_CORN:
            // The trees themselves, as the hint asks.
            for (eTutorialTarget bed : {TARGET_BED_B, TARGET_BED_A}) {
                cGMPlant* plant = plantOf(dynamic_cast<cGMSoil*>(target(bed)));
                if (plant != nullptr && plant->getState() == cGMPlant::RIPE)
                    return click(plant) && farmerDone();
            }
            return false;
        case STEP_L1_CORN_TO_STOREHOUSE:
        case STEP_L1_MILK_TO_STOREHOUSE:
            return click(target(TARGET_STOREHOUSE)) && farmerDone();
        case STEP_L1_TAKE_BUCKET:
        case STEP_L3_TAKE_BUCKET:
            return click(target(TARGET_BUCKET)) && farmerDone();
        case STEP_L1_MILK_COW: {
            auto* goat = dynamic_cast<iGMAnimal*>(target(TARGET_GOAT));
            return goat != nullptr && goat->canBeCollected() && click(goat) && farmerDone();
        }
        case STEP_L2_OPEN_SHOP:
        case STEP_L4_OPEN_SHOP_1:
        case STEP_L4_OPEN_SHOP_2:
            hesitate();
            return openShop();
        case STEP_L2_BUY_STRAWBERRY_SEEDS:
            hesitate();
            return buy(u"BAG_YAVAN_APPLE");
        case STEP_L4_BUY_POPCORN_MACHINE:
            hesitate();
            return buy(u"FACTORY_TANGERINE_JAM");
        case STEP_L4_BUY_SOIL:
            hesitate();
            return buy(u"BAG_SOIL");
        case STEP_L2_PLACE_STRAWBERRY_SEEDS:
            return putDown(target(TARGET_BAG_HIGHLIGHT)->getPosition(), 12.0f);
        case STEP_L4_PLACE_POPCORN_MACHINE:
        case STEP_L4_PLACE_BAG_SOIL:
            return putDown(target(TARGET_STOREHOUSE)->getPosition() + Vector2(260.0f, 120.0f));
        case STEP_L2_TAKE_STRAWBERRY_SEEDS:
            return takeFromBag(target(TARGET_YAVAN_BAG), 4 - int(hands().countItems(ITEM_YAVAN_APPLE_SEED)));
        case STEP_L2_PLANT_STRAWBERRY_SEEDS:
        case STEP_L4_PLANT_CORN:
            for (eTutorialTarget bed : {TARGET_BED_A, TARGET_BED_B, TARGET_BED_C, TARGET_BED_D}) {
                auto* soil = dynamic_cast<cGMSoil*>(target(bed));
                if (soil != nullptr && soil->getPlant() == nullptr) {
                    if (!hands().holdsSeeds() && step() == STEP_L4_PLANT_CORN)
                        return takeFromBag(target(TARGET_FRUIT_BAG), 1);
                    return click(soil) && farmerDone();
                }
            }
            return false;
        case STEP_L2_TAKE_GRASS_SEED:
            return takeFromBag(target(TARGET_GRASS_BAG), 1);
        case STEP_L2_PLANT_GRASS_SEED:
            return click(target(TARGET_BED_A)) && farmerDone();
        case STEP_C_ACTIVATE_SPEEDUP:
        case STEP_C_HELPER: {
            // The hint holds the day until the skill it names is started:
            // the player clicks where its arrow points.
            const int32_t shown = step();
            return clickUnderArrow() && frameUntil(60, [&] { return step() != shown; });
        }
        // Hints that wait for the player: the sleeping working animal woken,
        // a palm shaken, the ready sheep led away.
        case STEP_C_DONKEY:
        case STEP_C_SHEEP_READY: {
            // The hint's panel may cover the animal: the view is moved with
            // the arrow keys until it shows elsewhere on the screen.
            const int32_t shown = step();
            iGMTerrainObject* animal = target(TARGET_EVENT);
            if (animal == nullptr)
                return false;
            const Vector2 at = animal->getPosition();
            for (const Vector2 aside : {Vector2(0.0f, 0.0f), Vector2(260.0f, 0.0f), Vector2(-260.0f, 0.0f),
                                        Vector2(0.0f, 170.0f), Vector2(0.0f, -170.0f)}) {
                bringIntoView(at + aside);
                if (click(animal) && frameUntil(120, [&] { return step() != shown; }))
                    return true;
            }
            return false;
        }
        case STEP_C_COCONUT:
            for (auto* palm : objectsOf<cGMCoconutPalm>())
                if (palm->canShake() && click(palm))
                    return frameUntil(120, [&] { return step() != STEP_C_COCONUT; });
            return false;
        case STEP_L2_KICK_GOAT:
            return click(target(TARGET_GOAT));
        case STEP_L3_TAKE_WATER:
            return click(target(TARGET_WELL)) && farmerDone();
        case STEP_L3_FILL_DRINKING_BOWL:
            return click(target(TARGET_DRINKING_BOWL)) && farmerDone();
        case STEP_L3_TURN_ON_MOVE_MODE:
        case STEP_L3_TURN_OFF_MOVE_MODE:
            hesitate();
            click(game()->getStatusPanel()->getMoveButton());
            return true;
        case STEP_L3_PICK_UP_DRINKING_BOWL:
            return click(target(TARGET_DRINKING_BOWL));
        case STEP_L3_PUT_DOWN_DRINKING_BOWL:
            return putDown(target(TARGET_BOWL_HIGHLIGHT)->getPosition(), 12.0f);
        case STEP_L4_TAKE_BAG_SOIL:
            return takeFromBag(target(TARGET_SOIL_BAG), 4 - int(hands().countItems(ITEM_SOIL)));
        case STEP_L4_MAKE_SOILS:
            return digBed();
        case STEP_L4_MAKE_POPCORN:
        case STEP_L4_PUT_WOOD: {
            auto* machine = dynamic_cast<cGMFactory*>(target(TARGET_POPCORN_MACHINE));
            if (machine == nullptr)
                return false;
            if (!hands().getItems().empty())
                return click(machine) && farmerDone();
            if (step() == STEP_L4_MAKE_POPCORN)
                return harvestInto(machine);
            return false;
        }
        case STEP_L4_TAKE_WOOD:
            return click(target(TARGET_EVENT)) && farmerDone();
        case STEP_L4_POPCORN_TO_STOREHOUSE: {
            auto* machine = dynamic_cast<cGMFactory*>(target(TARGET_POPCORN_MACHINE));
            if (machine == nullptr || machine->getTray() == nullptr || machine->getTray()->getCount() == 0)
                return false;
            return click(machine->getTray()) && click(target(TARGET_STOREHOUSE)) && farmerDone();
        }
        default:
            return false;
        }
    }

    // A crate of ripe tangerines from the trees into the machine.
    bool harvestInto(cGMFactory* machine)
    {
        std::vector<cGMPlant*> ripe;
        for (cGMSoil* bed : beds())
            if (cGMPlant* plant = plantOf(bed); plant != nullptr && plant->hasItem() && allowed(plant) &&
                                                machine->getRecipeCount(plant->getCropKind()) > 0)
                ripe.push_back(plant);
        if (ripe.empty())
            return false;
        click(objectOfType(OBJECT_TYPE_CRATES));
        for (size_t i = 0; i < ripe.size() && i < 4; ++i)
            click(ripe[i]);
        return click(machine) && farmerDone();
    }
    // How many of the free cells nearest the beds a player looks at for a
    // new one: round a farm's buildings, wells, bowls and bags many are
    // refused, and during the lessons the interface covers the lower ones.
    static constexpr size_t DIG_LOOKS = 40;
    // A new bed dug with the soil in the hands on the first free soil cell
    // near the others; false when no cell took it.
    bool digBed()
    {
        if (hands().countItems(ITEM_SOIL) == 0)
            return false;
        cGMSoilNet* net = game()->getTerrain()->getSoilNet();
        const std::vector<cGMSoil*> existing = beds();
        Vector2 centre(0.0f, 0.0f);
        for (cGMSoil* bed : existing)
            centre = centre + bed->getPosition() * (1.0f / float(existing.size()));
        // The free cells a bed's width from every bed, nearest the others
        // first.
        std::vector<Vector2> free;
        for (int row = 0; row < net->getRows(); ++row) {
            for (int column = 0; column < net->getColumns(); ++column) {
                cGMCell* cell = net->getCell(column, row);
                if (cell == nullptr || !cell->isFree())
                    continue;
                const Vector2 point = net->getCellPos(column, row);
                bool taken = false;
                for (cGMSoil* bed : existing)
                    taken = taken || (bed->getPosition() - point).length() < 100.0f;
                if (!taken)
                    free.push_back(point);
            }
        }
        std::sort(free.begin(), free.end(), [&](const Vector2& a, const Vector2& b) {
            return (a - centre).length() < (b - centre).length();
        });
        for (size_t i = 0; i < free.size() && i < DIG_LOOKS; ++i) {
            // A player digs where the soil's highlight shows, not where the
            // footprint shows red: a refused click costs the farmer's time.
            if (!digShownAt(free[i])) {
                if (tracing())
                    std::printf("t=%u no bed shown at %.0f,%.0f\n", m_now, free[i].x, free[i].y);
                continue;
            }
            clickGround(free[i]);
            farmerDone();
            if (tracing())
                std::printf("t=%u bed dug at %.0f,%.0f: %d\n", m_now, free[i].x, free[i].y,
                            int(beds().size() > existing.size()));
            if (beds().size() > existing.size())
                return true;
        }
        return false;
    }
    // The soil's highlight stands under the cursor at the point, and a
    // click there reaches the field: a bed may be dug there. Where one
    // would stand in front of what a click must reach (or another place
    // taken) it does not; the hover is settled a frame after the move. A
    // point the view cannot bring out from under the interface (the
    // lessons hold the view) is for the interface's click, whatever the
    // soil under it shows.
    bool digShownAt(const Vector2& point)
    {
        bringIntoView(point);
        cGMTerrain* terrain = game()->getTerrain();
        const Vector2 at = terrain->terrainToScreen(point);
        mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
        frame();
        frame();
        const bool reached = !game()->isCursorOverHud() && terrain->isCursorInViewport() && terrain->isInViewport(at);
        return reached && terrain->getSoilNet()->getHighlight()->isVisible();
    }

    // The errands of free play, most urgent first; false when none is due.
    bool farmErrand()
    {
        if (!hands().getItems().empty() && !deliveringLast() && emptyHands())
            return true;
        const std::pair<const char*, bool (CampaignPlayer::*)()> errands[] = {
            {"helper", &CampaignPlayer::sendHelper},          {"speed up", &CampaignPlayer::speedUp},
            {"shop", &CampaignPlayer::shopForGoal},
            {"repair", &CampaignPlayer::repairFactories},     {"water animals", &CampaignPlayer::waterAnimals}, {"feed animals", &CampaignPlayer::feedAnimals},
            {"bell", &CampaignPlayer::ringBell},              {"milk", &CampaignPlayer::milkGoat},              {"wool", &CampaignPlayer::shearSheep},
            {"chickens", &CampaignPlayer::deliverChickens},   {"feathers", &CampaignPlayer::pluckPeacocks},              {"eggs", &CampaignPlayer::collectEggs},
            {"coconuts", &CampaignPlayer::gatherCoconuts},    {"shells", &CampaignPlayer::gatherShells},
            {"water plants", &CampaignPlayer::waterPlants},   {"storage", &CampaignPlayer::useStorage},
            {"factories", &CampaignPlayer::serveFactories},
            {"harvest", &CampaignPlayer::harvest},            {"stall", &CampaignPlayer::fillStall},
            {"plant", &CampaignPlayer::plant},
        };
        if (tracing()) {
            std::printf("t=%u hands:", m_now);
            for (int32_t item : hands().getItems())
                std::printf(" %d", item);
            std::printf("\n");
        }
        for (const auto& [name, errand] : errands) {
            if (tracing())
                std::printf("t=%u errand %s\n", m_now, name);
            if ((this->*errand)())
                return true;
        }
        return false;
    }
    std::vector<cGMFactory*> factories() const { return objectsOf<cGMFactory>(); }
    // How many more of the item the goal takes, itself or made into what it
    // takes, after what the farm already has of it: in the hands, on the
    // trays of the factories that make it, in a cycle under way, and in the
    // feeders of the factories that use it. A player keeps a factory as busy
    // as the goal wants, not full: the coconuts a flake factory could hold
    // cost the day its harvest.
    int demand(int32_t item, int depth = 0) const
    {
        if (item == ITEM_NONE || depth > 3)
            return 0;
        int more = needed(item);
        for (cGMFactory* factory : factories())
            more += shortOf(factory, item, depth);
        for (cGMFactory* factory : factories()) {
            if (factory->getProduct() != item)
                continue;
            if (factory->getTray() != nullptr)
                more -= int(factory->getTray()->getCount());
            if (factory->getState() == cGMFactory::STATE_PRODUCING)
                more -= int(factory->getProductionCount());
        }
        // Goods set down in the storage are the farm's too.
        more -= stored(item);
        // What the hands carry into an input counts there already.
        const iGMFeeder* input = filling();
        return std::max(0, more - (input != nullptr && input->getItemType() == item ? 0 : carried(item)));
    }
    // What the factory's feeders still lack of the item for the cycles the
    // goal wants of its product.
    int shortOf(cGMFactory* factory, int32_t item, int depth = 0) const
    {
        const int portion = int(factory->getRecipeCount(item));
        if (portion <= 0)
            return 0;
        // Copies of a factory share the products: each is fed for its part.
        const int products = (demand(factory->getProduct(), depth + 1) + copiesOf(factory->getProduct()) - 1) /
                             copiesOf(factory->getProduct());
        const int made = std::max(1, int(factory->getProductionCount()));
        int held = 0;
        for (iGMFeeder* feeder : factory->getFeeders())
            if (feeder->getItemType() == item)
                held += int(feeder->getCount()) + incoming(feeder);
        return std::max(0, (products + made - 1) / made * portion - held);
    }
    // The factories on the field that make the item (at least 1, to
    // divide by).
    int copiesOf(int32_t item) const
    {
        int n = 0;
        for (cGMFactory* factory : factories())
            n += factory->getProduct() == item ? 1 : 0;
        return std::max(1, n);
    }
    // Time a day loses besides a machine's cycles: a round of gathering its
    // first inputs and the carry of its last goods to the storehouse.
    static constexpr float MACHINE_OVERHEAD = 60.0f;
    // A second copy of the factory of the item pays when the one machine
    // cannot make what the goal still wants of the item (itself or made
    // into what it takes) in the time left, and two machines sharing the
    // cycles can: the cycles counted from the recipe's time (upgraded or
    // not) and count, against the day's time left less the cycle under way
    // and MACHINE_OVERHEAD. A player who only sees the inputs run short
    // buys nothing: a second machine waits for them as the first does.
    bool secondCopyPays(int32_t item) const
    {
        cGMFactory* machine = nullptr;
        int copies = 0;
        for (cGMFactory* factory : factories())
            if (factory->getProduct() == item) {
                machine = factory;
                ++copies;
            }
        if (copies != 1)
            return false;
        const int made = std::max(1, int(machine->getProductionCount()));
        const int cycles = (demand(item) + made - 1) / made;
        if (cycles < 2)
            return false;
        const float cycle = machine->getCycleTime();
        const float underWay = machine->getState() == cGMFactory::STATE_PRODUCING ? machine->getTimeLeft() : 0.0f;
        const float time = goal().timeLeft - underWay - MACHINE_OVERHEAD;
        return float(cycles) * cycle > time && float((cycles + 1) / 2) * cycle <= time;
    }
    // The feeder of a factory that makes something wanted and lacks the
    // item for it (a working animal's trough takes any fruit), or null.
    iGMFeeder* feederWanting(int32_t item) const
    {
        for (cGMFactory* factory : factories()) {
            if (!wanted(factory->getProduct()))
                continue;
            for (iGMFeeder* feeder : factory->getFeeders()) {
                if (feeder->getItemType() == item &&
                    feeder->getCount() + uint32_t(incoming(feeder)) < feeder->getCapacity() &&
                    shortOf(factory, item) > 0)
                    return feeder;
                auto* forage = dynamic_cast<cGMFeederForage*>(feeder);
                if (forage != nullptr && forage->canAcceptForage(item))
                    return feeder;
            }
        }
        return nullptr;
    }
    // The factories the shop sells, by their product.
    static constexpr std::pair<int32_t, const char16_t*> MAKERS[] = {
        {ITEM_JAM_TANGERINE, u"FACTORY_TANGERINE_JAM"}, {ITEM_JUICE_CARAMBOLA, u"FACTORY_CARAMBOLA_JUICE"},
        {ITEM_ICE, u"FACTORY_ICE"},                     {ITEM_FRUIT_MILK, u"FACTORY_FRUIT_MILK"},
        {ITEM_YARN, u"FACTORY_YARN"},                   {ITEM_FLAKE_COCONUT, u"FACTORY_COCONUT_FLAKE"},
        {ITEM_FRUIT_ICECREAM, u"FACTORY_FRUIT_ICECREAM"}, {ITEM_VEER, u"FACTORY_VEER"},
        {ITEM_ROASTED_COFFEE, u"FACTORY_COFFEE_FRYER"}, {ITEM_COCONUT_ICECREAM, u"FACTORY_COCONUT_ICECREAM"},
    };
    // The goal wants a factory's goods, whether the factory stands on the
    // farm yet or is still to be bought.
    bool factoryGoodsWanted() const
    {
        for (const auto& [item, maker] : MAKERS)
            if (wanted(item))
                return true;
        for (cGMFactory* factory : factories())
            if (wanted(factory->getProduct()))
                return true;
        return false;
    }
    // Whether the goal wants any fruit, by the item table: every kind the
    // table names that the item kinds call a fruit, so a crop added to the
    // table is seen wherever its id stands.
    bool fruitWanted() const
    {
        for (int32_t item = ITEM_NONE + 1; item < ITEM_TYPE_COUNT; ++item)
            if (ItemKinds::isFruit(item) && wanted(item))
                return true;
        return false;
    }
    // The goal needs the item, or a factory that makes a wanted item takes it.
    bool wanted(int32_t item, int depth = 0) const
    {
        if (item == ITEM_NONE || depth > 3)
            return false;
        if (needed(item) > 0)
            return true;
        for (cGMFactory* factory : factories()) {
            if (factory->getRecipeCount(item) > 0 && wanted(factory->getProduct(), depth + 1))
                return true;
            // A working animal eats any fruit: the cheapest crop is grown
            // for its trough.
            if (item == FORAGE_CROP && trough(factory) != nullptr && wanted(factory->getProduct(), depth + 1))
                return true;
        }
        return false;
    }
    static constexpr int32_t FORAGE_CROP = ITEM_TANGERINE;
    static cGMFeederForage* trough(cGMFactory* factory)
    {
        for (iGMFeeder* feeder : factory->getFeeders())
            if (auto* forage = dynamic_cast<cGMFeederForage*>(feeder))
                return forage;
        return nullptr;
    }
    // The level has nights (a third of its clock: the day's 240 s, then
    // 120 s of night). A goat, sheep or peacock sleeps through the night
    // unless a stall with fruit in its feeder hosts it: there it eats and
    // gets ready as by day.
    bool nightLevel() const { return game()->getOverlay() != nullptr && game()->getOverlay()->isNightLevel(); }
    // What a night's work in the stall brings: milk, wool or feathers the
    // goal takes, itself or made into what it takes.
    bool nightWorkPays() const
    {
        if (!nightLevel())
            return false;
        for (int32_t good : {ITEM_MILK, ITEM_WOOL, ITEM_FEATHERS})
            if (wanted(good, 1))
                return true;
        return false;
    }
    cGMStall* stall() const { return dynamic_cast<cGMStall*>(objectOfType(OBJECT_TYPE_STALL)); }
    // Ripe fruit the goal and the feeders do not take now filled into the
    // stall in a round from the trees, while it has room for a crateful
    // (each fruit fills a portion of its feeder).
    bool fillStall()
    {
        cGMStall* stall = this->stall();
        if (stall == nullptr || !allowed(stall) || !nightWorkPays() || stall->getLoadPortion() == 0)
            return false;
        const uint32_t room = (stall->getCapacity() - std::min(stall->getCapacity(), stall->getLoad())) /
                              stall->getLoadPortion();
        if (room < 2)
            return false;
        std::vector<cGMPlant*> spare;
        for (cGMSoil* bed : beds())
            if (cGMPlant* plant = plantOf(bed); plant != nullptr && plant->hasItem() && !plant->isGrass() &&
                                                ItemKinds::isFruit(plant->getCropKind()) &&
                                                !takes(plant->getCropKind()) && allowed(plant))
                spare.push_back(plant);
        if (spare.empty() || !click(objectOfType(OBJECT_TYPE_CRATES)))
            return false;
        for (size_t i = 0; i < spare.size() && i < std::min<size_t>(room, 4); ++i)
            click(spare[i]);
        return click(stall) && farmerDone();
    }
    // Goods in the hands taken where they are of use: the storehouse while
    // the goal needs them, else a factory's feeder that takes them.
    bool deliver(int32_t item)
    {
        iGMTerrainObject* to = needed(item) > 0 ? objectOfType(OBJECT_TYPE_STOREHOUSE) : feederWanting(item);
        return clickInput(to != nullptr ? to : objectOfType(OBJECT_TYPE_STOREHOUSE)) && farmerDone();
    }
    // The goal or a feeder with room takes the item now; what the hands
    // already carry to the storehouse counts against the goal.
    bool takes(int32_t item) const { return needed(item) > carried(item) || feederWanting(item) != nullptr; }
    // A broken factory of something wanted mended with a repair kit from
    // the tools (bought when the farm has none).
    bool repairFactories()
    {
        for (cGMFactory* factory : factories()) {
            if (!factory->isBroken() || !wanted(factory->getProduct()) || !allowed(factory))
                continue;
            iGMTerrainObject* tools = objectOfType(OBJECT_TYPE_TOOLS);
            if (tools == nullptr)
                return buyAndPlace(u"TOOLS");
            return click(tools) && click(factory) && farmerDone();
        }
        return false;
    }
    // Goods from the trays of the factories, and what their feeders want.
    bool serveFactories()
    {
        for (cGMFactory* factory : factories()) {
            iGMTray* tray = factory->getTray();
            if (tray != nullptr && tray->getCount() > 0 && takes(tray->getItemType()) && allowed(tray))
                return click(tray) && deliver(tray->getItemType());
        }
        // A working animal asleep by a trough with fruit is woken (a click,
        // the farmer does not walk).
        for (cGMFactory* factory : factories()) {
            cGMFeederForage* forage = trough(factory);
            if (forage == nullptr || forage->getCount() == 0 || forage->getSlave() == nullptr ||
                !forage->getSlave()->isSleeping() || !wanted(factory->getProduct()))
                continue;
            // One that slept on after the click is left for half a minute:
            // the day's other errands go on meanwhile.
            const auto* slave = forage->getSlave();
            const auto unwoken = m_not_woken.find(slave);
            if (unwoken != m_not_woken.end() && m_now < unwoken->second + 30000u)
                continue;
            if (click(forage->getSlave())) {
                if (!frameUntil(60, [&] { return !forage->getSlave()->isSleeping(); }))
                    m_not_woken[slave] = m_now;
                return true;
            }
        }
        for (cGMFactory* factory : factories()) {
            if (!wanted(factory->getProduct()))
                continue;
            for (iGMFeeder* feeder : factory->getFeeders()) {
                if (feeder->getCount() + uint32_t(incoming(feeder)) >= feeder->getPortion() || !allowed(feeder))
                    continue;
                if (feeder->getItemType() == ITEM_WOOD && objectOfType(OBJECT_TYPE_WOOD) != nullptr)
                    return click(objectOfType(OBJECT_TYPE_WOOD)) && clickInput(feeder) && farmerDone();
                if (feeder->getItemType() == ITEM_WATER)
                    return fetchWaterFor(feeder);
            }
        }
        return false;
    }
    // The storage: a place where the farmer sets a load down and takes it
    // up again (his hands and its own swap loads). Goods outrun the
    // storehouse when a factory whose product the goal still wants stands
    // idle with a full tray while nothing takes its goods now: the goal
    // asks them only made into another good, and every feeder that uses
    // them is full. The storehouse would feed them to its hamster; the
    // storage keeps them, and the machine makes on.
    cGMStorage* storage() const { return dynamic_cast<cGMStorage*>(objectOfType(OBJECT_TYPE_STORAGE)); }
    int stored(int32_t item) const
    {
        cGMStorage* place = storage();
        return place != nullptr ? int(place->getStorageHands().countItems(item)) : 0;
    }
    // The tray of such a factory, or null.
    iGMTray* outrunTray() const
    {
        for (cGMFactory* factory : factories()) {
            cGMTrayItem* tray = factory->getTray();
            if (tray != nullptr && tray->getCount() > 0 && !tray->canPut(factory->getProductionCount()) &&
                factory->getState() == cGMFactory::STATE_IDLE && !factory->isBroken() &&
                demand(factory->getProduct()) > 0 && !takes(factory->getProduct()) && allowed(tray))
                return tray;
        }
        return nullptr;
    }
    // Stored goods taken up when the goal or a feeder takes them, else an
    // outrun tray set down in the empty storage.
    bool useStorage()
    {
        cGMStorage* place = storage();
        if (place == nullptr || !allowed(place) || !hands().getItems().empty())
            return false;
        const std::vector<int32_t> load = place->getStorageHands().getItems();
        if (!load.empty()) {
            if (!takes(load.front()))
                return false;
            ++m_storage_uses;
            return click(place) && farmerDone() && deliver(load.front());
        }
        iGMTray* tray = outrunTray();
        if (tray == nullptr)
            return false;
        ++m_storage_uses;
        if (tracing())
            std::printf("t=%u a full tray of %d into the storage\n", m_now, tray->getItemType());
        return click(tray) && click(place) && farmerDone();
    }
    // Loads set down in or taken up from the storage on the level.
    int m_storage_uses = 0;
    // Coconuts picked up from the mats under the palms, else a palm with a
    // ripe coconut shaken (a click; the coconut falls onto its mat).
    bool gatherCoconuts()
    {
        if (!takes(ITEM_COCONUT))
            return false;
        for (auto* mat : objectsOf<cGMCoconutPlace>())
            if (mat->getCount() > 0 && allowed(mat))
                return click(mat) && deliver(ITEM_COCONUT);
        for (auto* palm : objectsOf<cGMCoconutPalm>())
            if (palm->canShake() && click(palm)) {
                frameUntil(200, [&] { return !palm->isLoosening(); });
                return true;
            }
        return false;
    }
    // A shell lying on the beach picked up and stored.
    bool gatherShells()
    {
        if (!takes(ITEM_SHELL))
            return false;
        int x = 0, y = 0;
        for (auto* shell : objectsOf<cGMShell>())
            if (shell->hasItem() && allowed(shell) && pointAt(shell, x, y))
                return click(shell) && deliver(ITEM_SHELL);
        return false;
    }
    bool collectEggs()
    {
        auto* house = dynamic_cast<cGMHenHouse*>(objectOfType(OBJECT_TYPE_HEN_HOUSE));
        if (house == nullptr)
            return false;
        // The hens' bowl stands in their house: water poured on the house
        // fills it.
        if (!wanted(ITEM_EGG))
            return false;
        if (house->getBowl() != nullptr && house->getBowl()->getWater() <= 0 && allowed(house))
            return fetchWaterFor(house);
        iGMTray* eggs = house->getEggTray();
        if (eggs == nullptr || eggs->getCount() == 0 || !wanted(ITEM_EGG) || !allowed(eggs))
            return false;
        return click(eggs) && click(objectOfType(OBJECT_TYPE_STOREHOUSE)) && farmerDone();
    }
    // Buys what the goal needs and the farm lacks: a seed bag for a crop,
    // a hen house and hens for eggs, the factory of a product.
    bool shopForGoal()
    {
        if (lesson() != nullptr && lesson()->isShopButtonLocked())
            return false;
        for (int32_t crop : ItemKinds::FRUITS) {
            if (!wanted(crop) || bagOf(cGMPlant::getSeedType(crop)) != nullptr)
                continue;
            WString bag = cGMTypeNames::ms_item_types.getName(eItemType(crop));
            bag.toUpper();
            if (buyAndPlace(u"BAG_" + bag))
                return true;
        }
        // What the goal needs and the farm lacks, most needed first; a
        // purchase the shop refuses (too dear for now) does not keep the
        // others from being tried.
        std::vector<const char16_t*> wishes;
        // One goat gives a can at a time: a second one for a goal of many.
        if (needed(ITEM_MILK) >= 3 && objectOfType(OBJECT_TYPE_ANIMAL_GOAT, 1) == nullptr)
            wishes.push_back(u"ANIMAL_GOAT");
        if ((wanted(ITEM_WOOL) || wanted(ITEM_FEATHERS)) && objectOfType(OBJECT_TYPE_CUT_HOUSE) == nullptr)
            wishes.push_back(u"CUT_HOUSE");
        // Counted also while hidden: in the cut house, or a peacock carried.
        if (wanted(ITEM_FEATHERS) && countOf(OBJECT_TYPE_ANIMAL_PEACOCK) == 0)
            wishes.push_back(u"ANIMAL_PEACOCK");
        if (wanted(ITEM_WOOL) && countOf(OBJECT_TYPE_ANIMAL_SHEEP) == 0)
            wishes.push_back(u"ANIMAL_SHEEP");
        if (needed(ITEM_CHICKEN) > 0 && objectOfType(OBJECT_TYPE_COOPS) == nullptr)
            wishes.push_back(u"COOPS");
        // Hens lay and poults sleep in a hen house.
        if ((wanted(ITEM_EGG) || needed(ITEM_CHICKEN) > 0) && objectOfType(OBJECT_TYPE_HEN_HOUSE) == nullptr)
            wishes.push_back(u"HEN_HOUSE");
        // Poults grow into the chickens the goal asks for; two hens stay
        // to lay while eggs are wanted.
        const int poults = int(countOf(OBJECT_TYPE_ANIMAL_POULT));
        if (needed(ITEM_CHICKEN) > 0 && poults < 2 && hens() + poults < layers() + needed(ITEM_CHICKEN))
            wishes.push_back(u"ANIMAL_POULT");
        if (wanted(ITEM_EGG) && hens() < layers())
            wishes.push_back(u"ANIMAL_CHICKEN");
        for (const auto& [item, maker] : MAKERS) {
            bool have = false;
            for (cGMFactory* factory : factories())
                have = have || factory->getProduct() == item;
            if (wanted(item) && !have)
                wishes.push_back(maker);
            else if (have && !barred(BAR_SECOND_FACTORY) && secondCopyPays(item))
                wishes.push_back(maker);
        }
        if (!barred(BAR_STORAGE) && storage() == nullptr && outrunTray() != nullptr)
            wishes.push_back(u"STORAGE");
        // A guard dog once thieves come, when the goal's wishes are met and
        // the money keeps the reserve for the goal's next needs (a thief
        // carries off a hen, and poults must be bought again).
        if (wishes.empty() && !barred(BAR_DOG) && cThiefManager::getInstance() != nullptr &&
            cThiefManager::getInstance()->allowance > 0 && objectOfType(OBJECT_TYPE_DOG_HOUSE) == nullptr &&
            affordable(u"DOG_HOUSE"))
            wishes.push_back(u"DOG_HOUSE");
        // What pays on every day once the goal's own wishes are met.
        if (wishes.empty())
            investments(wishes);
        for (const char16_t* wish : wishes) {
            // A refused purchase is asked again after half a minute.
            const auto refused = m_refused.find(wish);
            if (refused != m_refused.end() && m_now < refused->second + 30000u)
                continue;
            if (buyAndPlace(wish))
                return true;
            m_refused[wish] = m_now;
        }
        return false;
    }
    bool buyAndPlace(const WString& name)
    {
        bool bought = buy(name);
        // Room to spare round it first; a farm grown full over many days
        // has such room nowhere near, so then closer to its neighbours.
        const Vector2 near = placeFor(name);
        auto placed = [&] {
            for (const float clearance : {170.0f, 110.0f, 60.0f})
                if (putDown(near, 48.0f, clearance))
                    return true;
            return false;
        };
        if (bought && game()->getObjectManager()->getCarried() != nullptr && !placed()) {
            // Nowhere takes it: the right button puts it back, unpaid.
            rightClickAt(512, 400);
            frameUntil(30, [&] { return game()->getObjectManager()->getCarried() == nullptr; });
            bought = false;
        }
        closeShop();
        return bought;
    }
    // Where a bought object is put down: the guard dog's house amid what
    // thieves come for (the trees and the animals; the dog notices a thief
    // only within its reach of the house), the stall amid the animals it
    // hosts, anything else by the storehouse.
    Vector2 placeFor(const WString& name) const
    {
        const Vector2 byStorehouse = objectOfType(OBJECT_TYPE_STOREHOUSE)->getPosition() + Vector2(200.0f, 260.0f);
        const bool dog = name == u"DOG_HOUSE";
        if (!dog && name != u"STALL")
            return byStorehouse;
        Vector2 sum(0.0f, 0.0f);
        int n = 0;
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects()) {
            const int32_t type = object->getClid();
            const bool grazer = type == OBJECT_TYPE_ANIMAL_GOAT || type == OBJECT_TYPE_ANIMAL_SHEEP ||
                                type == OBJECT_TYPE_ANIMAL_PEACOCK;
            auto* bed = dynamic_cast<cGMSoil*>(object);
            const bool stolen = dynamic_cast<iGMAnimal*>(object) != nullptr || plantOf(bed) != nullptr;
            if (object->isVisible() && (dog ? stolen : grazer)) {
                sum = sum + object->getPosition();
                ++n;
            }
        }
        return n > 0 ? sum * (1.0f / float(n)) : byStorehouse;
    }
    bool allowed(const iGMTerrainObject* object) const
    {
        return object != nullptr && (lesson() == nullptr || lesson()->isObjectAllowed(object));
    }
    // Whatever the hands hold goes where it is of use.
    bool emptyHands()
    {
        for (int32_t item : hands().getItems()) {
            if (needed(item) <= 0)
                if (iGMFeeder* feeder = feederWanting(item); feeder != nullptr && allowed(feeder))
                    return clickInput(feeder) && farmerDone();
            if (item == ITEM_WATER) {
                for (cGMSoil* bed : beds())
                    if (cGMPlant* plant = plantOf(bed); plant != nullptr && plant->getState() == cGMPlant::NEED_WATER)
                        return click(plant) && farmerDone();
                auto* house = dynamic_cast<cGMHenHouse*>(objectOfType(OBJECT_TYPE_HEN_HOUSE));
                if (house != nullptr && house->getBowl() != nullptr &&
                    house->getBowl()->getWater() < house->getBowl()->getCapacity())
                    return click(house) && farmerDone();
                auto* bowl = dynamic_cast<cGMDrinkingBowl*>(objectOfType(OBJECT_TYPE_DRINKING_BOWL));
                if (bowl != nullptr && bowl->getWater() < bowl->getCapacity())
                    return click(bowl) && farmerDone();
            }
            if (item == ITEM_REPAIR) {
                for (cGMFactory* factory : factories())
                    if (factory->isBroken() && allowed(factory))
                        return click(factory) && farmerDone();
                // Nothing to mend: the kit stays in the hands until the
                // next crate, bucket or bag taken drops it.
                return false;
            }
            // A peacock carried goes to the cut house, wanted or not: the
            // hands take nothing else while they hold it.
            if (item == ITEM_PEACOCK && objectOfType(OBJECT_TYPE_CUT_HOUSE) != nullptr) {
                auto* house = dynamic_cast<cGMCutHouse*>(objectOfType(OBJECT_TYPE_CUT_HOUSE));
                cGMPeacock* peacock = carriedPeacock();
                if (peacock == nullptr || house->canPutAnimal(static_cast<iGMTerrainObject*>(peacock)))
                    return click(house) && farmerDone();
                // The house's queue is full, and stays so while a full tray
                // holds its animal; these hands cannot empty the tray while
                // they carry the peacock, so it is set down first.
                for (const Vector2& offset : {Vector2(90.0f, 0.0f), Vector2(-90.0f, 0.0f), Vector2(0.0f, 90.0f),
                                              Vector2(0.0f, -90.0f)}) {
                    clickGround(farmer()->getPosition() + offset);
                    farmerDone();
                    if (hands().countItems(ITEM_PEACOCK) == 0)
                        return true;
                }
                return false;
            }
            if (item == ITEM_SOIL && digBed())
                return farmerDone();
            if (ItemKinds::isSeed(item)) {
                // Sown where a bed is free and in reach; else the seeds stay
                // until the next crate or bucket taken drops them.
                const size_t before = hands().getItems().size();
                for (cGMSoil* bed : emptyBeds())
                    if (click(bed) && farmerDone() && hands().getItems().size() < before)
                        return true;
                return false;
            }
        }
        // Goods go to the storehouse, also those of no use now: a crate or
        // basket that holds them takes nothing else (the storehouse's
        // hamster eats what the goal does not need). Wood, kits and bags
        // stay until the next crate or bucket taken drops them.
        const std::vector<int32_t> held = hands().getItems();
        auto good = [](int32_t item) {
            return ItemKinds::isStorable(item) && item != ITEM_CHICKEN;
        };
        if (std::none_of(held.begin(), held.end(), good))
            return false;
        const size_t before = held.size();
        return click(objectOfType(OBJECT_TYPE_STOREHOUSE)) && farmerDone() &&
               (hands().getItems().size() < before || deliveringLast());
    }
    bool fetchWaterFor(iGMTerrainObject* object)
    {
        return click(objectOfType(OBJECT_TYPE_BUCKETS)) && click(objectOfType(OBJECT_TYPE_WELL)) && clickInput(object) &&
               farmerDone();
    }
    bool waterAnimals()
    {
        // A thirsty hen or poult drinks from the bowl in its house (water
        // poured on the house fills it), also where no egg is wanted: a hen
        // waiting for water is not carried off as a chicken.
        auto* house = dynamic_cast<cGMHenHouse*>(objectOfType(OBJECT_TYPE_HEN_HOUSE));
        if (house != nullptr && house->getBowl() != nullptr && house->getBowl()->getWater() <= 0 && allowed(house))
            for (iGMTerrainObject* object : game()->getObjectManager()->getObjects()) {
                const int32_t type = object->getClid();
                auto* bird = dynamic_cast<iGMAnimal*>(object);
                if ((type == OBJECT_TYPE_ANIMAL_CHICKEN || type == OBJECT_TYPE_ANIMAL_POULT) && bird != nullptr &&
                    bird->getState() == iGMAnimal::STATE_WANTS_WATER)
                    return fetchWaterFor(house);
            }
        auto* bowl = dynamic_cast<cGMDrinkingBowl*>(objectOfType(OBJECT_TYPE_DRINKING_BOWL));
        auto* goat = dynamic_cast<iGMAnimal*>(objectOfType(OBJECT_TYPE_ANIMAL_GOAT));
        if (bowl == nullptr || goat == nullptr || bowl->getWater() > 0 || !allowed(bowl))
            return false;
        return fetchWaterFor(bowl);
    }
    // Grass sown on the beds nearest a field animal that asks for food,
    // when no grass grows yet.
    bool feedAnimals()
    {
        iGMAnimal* hungry = nullptr;
        int grazers = 0;
        for (int32_t type : {OBJECT_TYPE_ANIMAL_GOAT, OBJECT_TYPE_ANIMAL_SHEEP, OBJECT_TYPE_ANIMAL_PEACOCK,
                             OBJECT_TYPE_ANIMAL_CHICKEN, OBJECT_TYPE_ANIMAL_POULT})
            for (size_t n = 0; auto* animal = dynamic_cast<iGMAnimal*>(objectOfType(type, n)); ++n, ++grazers)
                if (animal->getState() == iGMAnimal::STATE_WANTS_FOOD && hungry == nullptr)
                    hungry = animal;
        if (hungry == nullptr)
            return false;
        // A bed of grass more than there are grazers, as each eats its bed
        // (four at most: a bed feeds more than one as it grows again).
        int grass = 0;
        for (cGMSoil* bed : beds())
            if (cGMPlant* plant = plantOf(bed); plant != nullptr && plant->isGrass() && alive(plant))
                ++grass;
        if (grass > std::min(grazers, 3))
            return false;
        iGMItemSource* seeds = bagOf(ITEM_GRASS_SEED);
        if (seeds == nullptr)
            return buyAndPlace(u"BAG_GRASS");
        std::vector<cGMSoil*> empty = emptyBeds();
        if (empty.empty())
            return makeBeds(1);
        std::sort(empty.begin(), empty.end(), [&](cGMSoil* a, cGMSoil* b) {
            return (a->getPosition() - hungry->getPosition()).length() < (b->getPosition() - hungry->getPosition()).length();
        });
        const int sow = std::min<int>(2, int(empty.size()));
        if (!allowed(seeds) || !takeFromBag(seeds, sow))
            return false;
        for (int i = 0; i < sow; ++i)
            click(empty[i]);
        return farmerDone();
    }
    // The cut house's goods: its tray of the product emptied into the
    // storehouse, else a ready animal taken to the house (a sheep follows
    // the farmer by the collar, a peacock is carried).
    bool cutHouseErrand(int32_t product, int32_t animalType, iGMTray* (cGMCutHouse::*trayOf)() const)
    {
        auto* house = dynamic_cast<cGMCutHouse*>(objectOfType(OBJECT_TYPE_CUT_HOUSE));
        if (house == nullptr)
            return false;
        iGMTray* tray = (house->*trayOf)();
        const bool full = tray != nullptr && tray->getCount() > 0;
        // An animal waits in the queue while its tray is full: the tray is
        // emptied then, wanted or not, or the queue takes no other animal.
        if (!takes(product) && !(full && !house->getQueue().empty()))
            return false;
        if (full)
            return allowed(tray) && click(tray) && deliver(product);
        for (size_t n = 0; auto* animal = dynamic_cast<iGMAnimal*>(objectOfType(animalType, n)); ++n)
            if (animal->getState() == iGMAnimal::STATE_HELD)
                return click(house) && farmerDone();
        // One animal at a time, led in while the queue is empty and no other
        // animal is on its way.
        if (!house->getQueue().empty() || !takes(product))
            return false;
        for (int32_t type : {OBJECT_TYPE_ANIMAL_SHEEP, OBJECT_TYPE_ANIMAL_PEACOCK})
            for (size_t n = 0; auto* animal = dynamic_cast<iGMAnimal*>(objectOfType(type, n)); ++n)
                if (animal->getState() == iGMAnimal::STATE_HELD)
                    return false;
        int x = 0, y = 0;
        for (size_t n = 0; auto* animal = dynamic_cast<iGMAnimal*>(objectOfType(animalType, n)); ++n) {
            // An animal that did not go in when led is left alone for half a
            // minute: the other errands of the day go on meanwhile.
            const auto stuck = m_not_led.find(animal);
            if (stuck != m_not_led.end() && m_now < stuck->second + 30000u)
                continue;
            if (animal->isReady() && allowed(animal) &&
                house->canPutAnimal(static_cast<iGMTerrainObject*>(animal)) && pointAtOrUncover(animal, x, y)) {
                const bool done = click(animal) && farmerDone() && click(house) && farmerDone();
                // A sheep that fell behind walks the rest of its way in after
                // the farmer has done his errand at the house (the lead is
                // off by then): the player watches it go in, as a click on it
                // now would stop it short of the door.
                if (done)
                    frameUntil(300, [&] { return !animal->isVisible(); });
                // One that went in is hidden in the house.
                if (animal->isVisible() && animal->getState() != iGMAnimal::STATE_HELD) {
                    m_not_led[animal] = m_now;
                    const auto* lead = dynamic_cast<const iGMTaskLead*>(animal->getTask());
                    if (tracing())
                        std::printf("t=%u the animal stayed out: done %d state %d task %d step %d house %d leader %d "
                                    "at %.0f,%.0f, farmer at %.0f,%.0f, house at %.0f,%.0f queue %zu\n",
                                    m_now, int(done), animal->getState(),
                                    animal->getTask() != nullptr ? animal->getTask()->getType() : -1,
                                    lead != nullptr ? lead->getStep() : -1,
                                    int(lead != nullptr && lead->getCutHouse() != nullptr),
                                    int(lead != nullptr && lead->getWorker() != nullptr),
                                    animal->getPosition().x, animal->getPosition().y, farmer()->getPosition().x,
                                    farmer()->getPosition().y, house->getPosition().x, house->getPosition().y,
                                    house->getQueue().size());
                }
                return done;
            }
        }
        return false;
    }
    // The peacock on the farmer's hands, if he carries one.
    cGMPeacock* carriedPeacock() const
    {
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects())
            if (auto* peacock = dynamic_cast<cGMPeacock*>(object); peacock != nullptr && peacock->getCarrier() == farmer())
                return peacock;
        return nullptr;
    }
    // The good a goat, sheep or peacock gives, or none.
    static int32_t goodOf(int32_t type)
    {
        return type == OBJECT_TYPE_ANIMAL_GOAT    ? ITEM_MILK
               : type == OBJECT_TYPE_ANIMAL_SHEEP ? ITEM_WOOL
               : type == OBJECT_TYPE_ANIMAL_PEACOCK ? ITEM_FEATHERS
                                                    : ITEM_NONE;
    }
    // The goats, sheep and peacocks on the field whose good is wanted.
    int wantedGrazers() const
    {
        int n = 0;
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects())
            n += object->isVisible() && goodOf(object->getClid()) != ITEM_NONE && wanted(goodOf(object->getClid()));
        return n;
    }
    // The bell rung (a click, the farmer goes on) while a ready animal
    // whose good is wanted waits far from it: the ready ones come to its
    // places by the storehouse, where the farmer's walk to them is short.
    // Not again while they answer it.
    bool ringBell()
    {
        auto* bell = dynamic_cast<cGMBell*>(objectOfType(OBJECT_TYPE_BELL));
        if (bell == nullptr || !allowed(bell) || !bell->isResting() || m_now < m_rung + BELL_PAUSE)
            return false;
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects()) {
            auto* animal = dynamic_cast<iGMAnimal*>(object);
            const int32_t good = goodOf(object->getClid());
            if (animal == nullptr || good == ITEM_NONE || !animal->isReady() || !takes(good) ||
                animal->getState() == iGMAnimal::STATE_HELD ||
                (animal->getPosition() - bell->getPosition()).length() < BELL_NEAR)
                continue;
            m_rung = m_now;
            click(bell);
            if (tracing())
                std::printf("t=%u rang the bell for type %d\n", m_now, object->getClid());
            return false;
        }
        return false;
    }
    static constexpr float BELL_NEAR = 300.0f;
    static constexpr uint32_t BELL_PAUSE = 20000u;
    uint32_t m_rung = 0;
    bool pluckPeacocks() { return cutHouseErrand(ITEM_FEATHERS, OBJECT_TYPE_ANIMAL_PEACOCK, &cGMCutHouse::getFeatherTray); }
    bool shearSheep() { return cutHouseErrand(ITEM_WOOL, OBJECT_TYPE_ANIMAL_SHEEP, &cGMCutHouse::getWoolTray); }
    // Grown chickens carried in coops to the storehouse, while the goal
    // asks for them.
    bool deliverChickens()
    {
        if (needed(ITEM_CHICKEN) <= 0 || objectOfType(OBJECT_TYPE_COOPS) == nullptr || hens() <= layers())
            return false;
        int x = 0, y = 0;
        for (size_t n = 0; auto* hen = dynamic_cast<iGMAnimal*>(objectOfType(OBJECT_TYPE_ANIMAL_CHICKEN, n)); ++n)
            if (allowed(hen) && pointAt(hen, x, y))
                return click(objectOfType(OBJECT_TYPE_COOPS)) && click(hen) &&
                       click(objectOfType(OBJECT_TYPE_STOREHOUSE)) && farmerDone();
        return false;
    }
    // Objects of the type on the field, also those hidden (a hen asleep in
    // its house).
    size_t countOf(int32_t type) const
    {
        size_t n = 0;
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects())
            n += object->getClid() == type ? 1 : 0;
        return n;
    }
    int hens() const { return int(countOf(OBJECT_TYPE_ANIMAL_CHICKEN)); }
    // Hens kept for their eggs, not carried off as chickens.
    int layers() const { return wanted(ITEM_EGG) ? 2 : 0; }
    bool milkGoat()
    {
        if (!takes(ITEM_MILK))
            return false;
        int x = 0, y = 0;
        for (size_t n = 0; auto* goat = dynamic_cast<iGMAnimal*>(objectOfType(OBJECT_TYPE_ANIMAL_GOAT, n)); ++n)
            if (goat->isReady() && allowed(goat) && pointAtOrUncover(goat, x, y))
                return click(objectOfType(OBJECT_TYPE_BUCKETS)) && click(goat) && deliver(ITEM_MILK);
        return false;
    }
    // The thirsty trees watered in one round from the well: the bucket
    // holds more than one tree's water.
    bool waterPlants()
    {
        std::vector<cGMPlant*> thirsty;
        for (cGMSoil* bed : beds()) {
            cGMPlant* plant = plantOf(bed);
            // Trees of what is wanted, and grass (dry grass feeds no animal).
            if (plant != nullptr && plant->getState() == cGMPlant::NEED_WATER && allowed(plant) &&
                (plant->isGrass() || wanted(plant->getCropKind())))
                thirsty.push_back(plant);
        }
        if (thirsty.empty() || !click(objectOfType(OBJECT_TYPE_BUCKETS)) || !click(objectOfType(OBJECT_TYPE_WELL)))
            return false;
        for (size_t i = 0; i < thirsty.size() && i < 3; ++i)
            click(thirsty[i]);
        return farmerDone();
    }
    // The first skill (the farmer's speed) started whenever it is ready,
    // as a player keen on time does; with a helper to send, the points are
    // kept for the helper's skill unless they pay for both.
    bool speedUp()
    {
        cSkillManager* skills = cSkillManager::getInstance();
        UI::iButton* button = game()->getStatusPanel()->getRating()->getButton(0);
        if (skills == nullptr || !skills->isReady(0) || !button->isVisible() || !button->isEnabled())
            return false;
        // The bar keeps the points of the helper skill that serves the goal
        // now, and on a day of factory goods those of a ready repairer,
        // needed once the factories wait: the bar refills slowly, and a
        // speed-up spent as the day opens leaves the repairer short when
        // the inputs run out.
        int skill = helperSkill();
        if (skill == HELPER_NONE && !barred(BAR_HELPER) && skills->isReady(HELPER_REPAIRER) && factoryGoodsWanted())
            skill = HELPER_REPAIRER;
        if (skill != HELPER_NONE && skills->activeHelperSkill == HELPER_NONE &&
            skills->points < skills->need[HELPER_SPEED_UP] + skills->need[skill])
            return false;
        click(button);
        frame();
        return false;
    }
    // ------------------------------------------------------------ the helper and the investments

    // What a restricted player may not use, to see what it is worth on a
    // day: the helper and the upgrades (the farmer alone, as bought on no
    // day), the storage, a second copy of a factory (one of each kind), the
    // guard dog (thieves chased off by hand alone) or the night stall (the
    // working animals asleep every night).
    enum eBar : unsigned
    {
        BAR_HELPER = 1u << 0,
        BAR_STORAGE = 1u << 1,
        BAR_SECOND_FACTORY = 1u << 2,
        BAR_DOG = 1u << 3,
        BAR_STALL = 1u << 4,
    };
    // The bars' names, as TK_CAMPAIGN_BARRED and the results file write
    // them.
    static constexpr std::pair<eBar, const char*> BAR_NAMES[] = {
        {BAR_HELPER, "helper"}, {BAR_STORAGE, "storage"}, {BAR_SECOND_FACTORY, "factories"}, {BAR_DOG, "dog"},
        {BAR_STALL, "stall"}};
    unsigned m_bars = 0;
    bool barred(eBar bar) const { return (m_bars & bar) != 0; }
    // TK_CAMPAIGN_BARRED: names of bars, comma separated ("storage",
    // "helper,factories"); "1" is the helper and the upgrades, as before
    // the other bars. A word that names none fails the road: a mistyped
    // bar would measure the full player under a restricted name.
    static unsigned barsByEnvironment()
    {
        const char* words = std::getenv("TK_CAMPAIGN_BARRED");
        if (words == nullptr || *words == '\0' || std::string_view(words) == "0")
            return 0;
        if (std::string_view(words) == "1")
            return BAR_HELPER;
        unsigned bars = 0;
        std::stringstream list(words);
        for (std::string word; std::getline(list, word, ',');) {
            unsigned bar = 0;
            for (const auto& [value, name] : BAR_NAMES)
                bar = word == name ? unsigned(value) : bar;
            EXPECT_NE(bar, 0u) << "TK_CAMPAIGN_BARRED names no bar \"" << word
                               << "\" (helper, storage, factories, dog, stall)";
            bars |= bar;
        }
        return bars;
    }
    // The bars as a word: "none", or their names joined by commas.
    std::string barsName() const
    {
        std::string name;
        for (const auto& [value, word] : BAR_NAMES)
            if (barred(value))
                name += (name.empty() ? "" : ",") + std::string(word);
        return name.empty() ? "none" : name;
    }
    bool hasHelper() const { return game()->getObjectManager()->getHelper() != nullptr; }
    unsigned helpersOffered() const { return game()->getLevelTaskManager()->getHelpers(progress()->getColumn(0).level); }
    // The helper skill that serves the goal most now: the gardener while
    // trees of what is wanted bear, thirst or wait to be sown, else the
    // herder while animals' goods are wanted, else none. Only with a helper
    // on the field and the skill offered on the level.
    int helperSkill() const
    {
        if (barred(BAR_HELPER) || !hasHelper() || (lesson() != nullptr && lesson()->isActive() && step() != STEP_NONE))
            return HELPER_NONE;
        const bool crops = fruitWanted();
        bool treesWait = false, animals = false;
        for (cGMSoil* bed : beds())
            if (cGMPlant* plant = plantOf(bed); plant != nullptr && !plant->isGrass() && wanted(plant->getCropKind()) &&
                                                (plant->hasItem() || plant->getState() == cGMPlant::NEED_WATER))
                treesWait = true;
        for (int32_t good : {ITEM_MILK, ITEM_EGG, ITEM_WOOL, ITEM_FEATHERS})
            animals = animals || wanted(good);
        const unsigned offered = helpersOffered();
        // The repairer does every job of the farm and besides mends the
        // factories and keeps them loaded: sent while a factory whose
        // product is wanted stands broken or waits for an input, where the
        // farmer's round to the tools or the inputs would hold up the rest.
        bool factoriesWait = false;
        for (cGMFactory* factory : factories())
            factoriesWait = factoriesWait || (wanted(factory->getProduct()) &&
                                              (factory->isBroken() || factory->getWaitShown() == cGMFactory::WAIT_INPUT));
        if (factoriesWait && offered > unsigned(HELPER_REPAIRER))
            return HELPER_REPAIRER;
        if (crops && (treesWait || !animals) && offered > unsigned(HELPER_GARDENER))
            return HELPER_GARDENER;
        if (animals && offered > unsigned(HELPER_HERDER))
            return HELPER_HERDER;
        return HELPER_NONE;
    }
    // The helper sent to work with the skill bar whenever its skill is
    // ready and none runs. The click only starts it: the farmer goes on
    // with his errands.
    bool sendHelper()
    {
        cSkillManager* skills = cSkillManager::getInstance();
        const int skill = helperSkill();
        if (skills == nullptr || skill == HELPER_NONE || skills->activeHelperSkill != HELPER_NONE)
            return false;
        UI::iButton* button = game()->getStatusPanel()->getRating()->getButton(skill);
        if (!skills->isReady(skill) || !button->isVisible() || !button->isEnabled())
            return false;
        click(button);
        frame();
        if (skills->activeHelperSkill == skill)
            ++m_helper_sent[skill];
        if (tracing())
            std::printf("t=%u helper sent with skill %d: %d\n", m_now, skill, int(skills->activeHelperSkill == skill));
        return false;
    }
    // The times the helper was sent with each skill on the level.
    int m_helper_sent[HELPER_NONE + 1] = {};
    // What the helper brings to the factories while it works as repairer:
    // looked at frame by frame, a frame that began with a load or repair
    // errand on a factory (or one of its feeders) and ended with fewer
    // things in the helper's hands put them into the factory.
    void noteRepairerLoads()
    {
        const cSkillManager* skills = cSkillManager::getInstance();
        auto* helper = dynamic_cast<iGMWorker*>(game()->getObjectManager()->getHelper());
        if (helper == nullptr || skills == nullptr || skills->activeHelperSkill != HELPER_REPAIRER) {
            m_helper_loading = false;
            return;
        }
        const size_t held = helper->getHands().getItems().size();
        if (m_helper_loading && held < m_helper_held)
            ++m_repairer_loads;
        const iGMTask* task = helper->getTask();
        const iGMTerrainObject* target = helper->getCurrentTarget();
        const bool onFactory =
            target != nullptr && (dynamic_cast<const cGMFactory*>(target) != nullptr ||
                                  dynamic_cast<const cGMFactory*>(target->getOwner()) != nullptr);
        m_helper_loading = onFactory && task != nullptr &&
                           (task->getType() == TASK_TYPE_LOAD_RAW || task->getType() == TASK_TYPE_REPAIR);
        m_helper_held = held;
    }
    bool m_helper_loading = false;
    size_t m_helper_held = 0;
    int m_repairer_loads = 0;
    // Money a player keeps for the goal's next purchases (a new day's
    // factory and its animals, the hens a thief carried off) before buying
    // what only speeds the farm: the money of a day comes only at its end.
    static constexpr int RESERVE = 700;
    // The shop offers the product on this level, not bought yet, and the
    // money pays it with the reserve left.
    bool affordable(const char16_t* name) const
    {
        const cSHShopButton* offered = product(name);
        return offered != nullptr && !offered->isPurchased() &&
               offered->getUnlockLevel() <= progress()->getColumn(0).level &&
               int(offered->getCost()) + RESERVE <= int(progress()->getBalance());
    }
    // What pays on the farm now, most paying first: the helper once the
    // skill bar offers a helper skill, the farmer's speed, then the
    // upgrades of what the day's goods use.
    void investments(std::vector<const char16_t*>& wishes) const
    {
        if (barred(BAR_HELPER) || (lesson() != nullptr && lesson()->isActive()))
            return;
        auto wish = [&](const char16_t* name, bool pays) {
            if (pays && affordable(name))
                wishes.push_back(name);
        };
        bool factoryWanted = false, woodWanted = false;
        for (cGMFactory* factory : factories())
            if (wanted(factory->getProduct())) {
                factoryWanted = true;
                woodWanted = woodWanted || factory->getRecipeCount(ITEM_WOOD) > 0;
            }
        bool animals = false;
        for (int32_t good : {ITEM_MILK, ITEM_EGG, ITEM_WOOL, ITEM_FEATHERS})
            animals = animals || wanted(good);
        const bool crops = fruitWanted();
        wish(u"HELPER", !hasHelper() && helpersOffered() > unsigned(HELPER_GARDENER));
        wish(u"UPG_CHAR_SPEED", true);
        wish(u"STALL", stall() == nullptr && !barred(BAR_STALL) && nightWorkPays());
        wish(u"BELL", objectOfType(OBJECT_TYPE_BELL) == nullptr && wantedGrazers() >= 2);
        wish(u"UPG_FACTORY", factoryWanted);
        wish(u"UPG_HELPER", hasHelper());
        wish(u"UPG_ANIMAL", animals);
        wish(u"UPG_BUCKET", crops || wanted(ITEM_ICE));
        wish(u"UPG_WOOD", woodWanted);
        wish(u"UPG_GRASS", animals);
    }

    // A crate filled from the ripe trees of what the goal needs, then stored.
    bool harvest()
    {
        std::vector<cGMPlant*> ripe;
        for (cGMSoil* bed : beds()) {
            cGMPlant* plant = plantOf(bed);
            if (plant != nullptr && plant->hasItem() && takes(plant->getCropKind()) && allowed(plant))
                ripe.push_back(plant);
        }
        if (ripe.empty())
            return false;
        if (!click(objectOfType(OBJECT_TYPE_CRATES)))
            return false;
        for (size_t i = 0; i < ripe.size() && i < 4; ++i)
            click(ripe[i]);
        return farmerDone() && emptyHands();
    }
    // Empty beds sown with a crop the goal needs and few trees bear.
    std::vector<cGMSoil*> emptyBeds() const
    {
        std::vector<cGMSoil*> empty;
        for (cGMSoil* bed : beds())
            if (bed->getPlant() == nullptr && allowed(bed))
                empty.push_back(bed);
        return empty;
    }
    // Empty beds sown with a crop the goal needs and few trees bear; new
    // beds dug when every bed bears.
    bool plant()
    {
        int32_t best = ITEM_NONE;
        int fewest = 3;
        for (int32_t crop : ItemKinds::FRUITS) {
            if (!wanted(crop))
                continue;
            int trees = 0;
            for (cGMSoil* bed : beds())
                if (alive(plantOf(bed)) && plantOf(bed)->getCropKind() == crop)
                    ++trees;
            if (trees < fewest) {
                fewest = trees;
                best = crop;
            }
        }
        if (best == ITEM_NONE)
            return false;
        iGMItemSource* bag = bagOf(cGMPlant::getSeedType(best));
        if (bag == nullptr || !allowed(bag))
            return false;
        if (emptyBeds().empty()) {
            if (!makeBeds(3 - fewest))
                return false;
            // Sown at once where room was made: a hungry grazer's grass
            // would take the bed first in the next round.
            if (emptyBeds().empty())
                return true;
        }
        const std::vector<cGMSoil*> empty = emptyBeds();
        const int sow = std::min<int>(int(empty.size()), 3 - fewest);
        if (!takeFromBag(bag, sow))
            return false;
        // Looked up again: a bed may have gone while the seeds were taken.
        for (int i = 0; i < sow; ++i) {
            const std::vector<cGMSoil*> now = emptyBeds();
            if (i >= int(now.size()))
                break;
            click(now[i]);
        }
        return farmerDone();
    }
    // New beds dug from a soil bag, bought when the farm has none. With no
    // soil left and none the purse (or the lesson) lets it buy, a tree
    // nothing wants makes room, as a player short of money sells one.
    bool makeBeds(int n)
    {
        iGMItemSource* soil = bagOf(ITEM_SOIL);
        if (soil == nullptr)
            return (!(lesson() != nullptr && lesson()->isShopButtonLocked()) && buyAndPlace(u"BAG_SOIL")) ||
                   sellUselessTree();
        if (!allowed(soil) || !takeFromBag(soil, n))
            return false;
        bool dug = false;
        while (hands().countItems(ITEM_SOIL) > 0 && digBed())
            dug = true;
        return dug || sellUselessTree();
    }
    // A farm grown full has no soil cell left to dig: a tree of a crop
    // nothing wants is sold (the sell mode, a click on it, the mode off), so
    // that its bed takes what is wanted.
    bool sellUselessTree()
    {
        UI::cCheckButton* sell = game()->getStatusPanel()->getSellButton();
        for (cGMSoil* bed : beds()) {
            cGMPlant* tree = plantOf(bed);
            if (!alive(tree) || tree->isGrass() || wanted(tree->getCropKind()) || !allowed(bed))
                continue;
            if (!sell->isVisible() || !sell->isEnabled())
                return false;
            const int32_t crop = tree->getCropKind();
            click(sell);
            frame();
            click(bed);
            // The bed is empty the frame after its tree went (or gone with
            // it, at the end of its life).
            auto cleared = [&] {
                const std::vector<cGMSoil*> now = beds();
                return std::find(now.begin(), now.end(), bed) == now.end() || plantOf(bed) == nullptr;
            };
            frameUntil(120, cleared);
            if (game()->getInteractionMode() == cGMGameLoop::MODE_SELL)
                click(sell);
            frame();
            if (tracing())
                std::printf("t=%u sold a tree of %d: %d\n", m_now, crop, int(cleared()));
            return cleared();
        }
        return false;
    }

    // A thief or monkey that has reached what it came for pointed at, as a
    // player chases one off when it is seen at the crops (it drops a star);
    // true when it ran. The cursor only moves: the farmer goes on with his
    // orders.
    bool chaseThieves()
    {
        cThiefManager* thieves = cThiefManager::getInstance();
        if (thieves == nullptr)
            return false;
        const std::vector<iThief*> active(thieves->getActive().begin(), thieves->getActive().end());
        for (iThief* thief : active) {
            if (!thieves->isActive(thief) || !thief->isStealing())
                continue;
            // Noticed at what it came for: its last hop made, or at work.
            const auto* visit = dynamic_cast<const cGMTaskSteal*>(thief->getTask());
            if (visit == nullptr || visit->getTarget() == nullptr || visit->getHopsLeft() > 0)
                continue;
            if (!bringIntoView(thief->getPosition()))
                continue;
            const Vector2 at = game()->getTerrain()->terrainToScreen(thief->getPosition());
            mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
            frame();
            if (thief->getState() == iThief::STATE_SCARED) {
                ++m_chased[thief->isMonkey() ? 1 : 0];
                if (tracing())
                    std::printf("t=%u chased a %s off\n", m_now, thief->isMonkey() ? "monkey" : "thief");
                return true;
            }
        }
        return false;
    }
    // Thieves and monkeys chased off on the level.
    int m_chased[2] = {0, 0};
    // The human thieves and the monkeys that came on the level: one that
    // shows in the active set and was not there when last looked counts
    // once. A thief goes back to its pool after its visit and may come
    // again; the monkeys' pool itself is kept from day to day, so its size
    // says nothing of the day. Looked at while the farmer walks and between
    // errands: a visit lasts far longer.
    void noteComings()
    {
        if (const cGMStall* night = stall(); night != nullptr && !m_stall_hosted)
            m_stall_hosted = night->getOccupant(0) != nullptr || night->getOccupant(1) != nullptr;
        cThiefManager* thieves = cThiefManager::getInstance();
        if (thieves == nullptr)
            return;
        std::vector<const iThief*> out(thieves->getActive().begin(), thieves->getActive().end());
        for (const iThief* thief : out)
            if (std::find(m_out.begin(), m_out.end(), thief) == m_out.end())
                ++m_came[thief->isMonkey() ? 1 : 0];
        m_out = std::move(out);
    }
    // Human thieves and monkeys that came.
    int m_came[2] = {0, 0};
    std::vector<const iThief*> m_out;
    // Looked at frame by frame: each thief's state in the frame before, the
    // human thieves met, and how long all of them have been out at once.
    void noteMeetings()
    {
        cThiefManager* thieves = cThiefManager::getInstance();
        const cGMOverlay* overlay = cGMOverlay::getInstance();
        if (thieves == nullptr || overlay == nullptr) {
            m_states.clear();
            return;
        }
        std::map<const iThief*, int32_t> states;
        bool humanOut = false;
        for (const iThief* thief : thieves->getActive()) {
            const int32_t now = thief->getState();
            humanOut = humanOut || !thief->isMonkey();
            const auto before = m_states.find(thief);
            if (before != m_states.end() && now == iThief::STATE_SCARED && before->second == iThief::STATE_STEALING &&
                overlay->isThiefTime() && !thief->isMonkey())
                ++m_met;
            states[thief] = now;
        }
        m_states = std::move(states);
        // The manager sends the next one only in the normal mode, during
        // thief time and while fewer than the level's allowance are out.
        if (!humanOut || !thieves->getIdleThieves().empty() || !overlay->isThiefTime() ||
            !iGMObjectHost::current().isNormalMode() || thieves->getActive().size() >= thieves->allowance) {
            m_all_out_since = dayClock();
        } else if (dayClock() - m_all_out_since > thieves->getSpawnDelay() + LINGER_SLACK) {
            m_lingered = true;
        }
    }
    // Frames of up to 50 ms and the game's own order within one: well
    // past the spawn delay, a coming is due.
    static constexpr float LINGER_SLACK = 0.5f;
    std::map<const iThief*, int32_t> m_states;
    int m_met = 0;
    // On the day's clock, which the game's own pace (a paused game, a
    // faster one) moves as it moves the thieves' spawn timer.
    float m_all_out_since = 0.0f;
    float dayClock() const { return goal().time - goal().timeLeft; }
    bool m_lingered = false;
    bool m_stall_hosted = false;

    // When the shop last refused each product.
    std::map<std::u16string_view, uint32_t> m_refused;
    // When an animal led to the cut house last stayed out.
    std::map<const iGMAnimal*, uint32_t> m_not_led;
    // When a working animal last slept on after a click.
    std::map<const void*, uint32_t> m_not_woken;
    // When a building was last moved off each object it hid.
    std::map<const iGMTerrainObject*, uint32_t> m_uncovered;
    // A building is being moved aside.
    bool m_moving = false;

    // ------------------------------------------------------------ a level

    // Plays the level in play to its end; what it took.
    sLevelRun playLevel(int64_t frames)
    {
        sLevelRun run;
        m_chased[0] = m_chased[1] = 0;
        m_came[0] = m_came[1] = 0;
        m_states.clear();
        m_met = 0;
        m_all_out_since = dayClock();
        m_lingered = false;
        m_storage_uses = 0;
        std::fill(std::begin(m_helper_sent), std::end(m_helper_sent), 0);
        m_repairer_loads = 0;
        m_helper_loading = false;
        m_out.clear();
        m_rung = 0;
        m_stall_hosted = false;
        noteComings();
        if (const cThiefManager* thieves = cThiefManager::getInstance()) {
            size_t humans = thieves->getIdleThieves().size();
            for (const iThief* thief : thieves->getActive())
                humans += thief->isMonkey() ? 0 : 1;
            run.roomForMonkeys = thieves->allowance > humans;
        }
        run.level = progress()->getColumn(0).level;
        run.time = goal().time;
        run.expert = goal().timeExpert;
        // The day's clock and goal read frame by frame up to its trophies:
        // the end panel of a won day holds the next day's goal, and a day
        // may end in the middle of an errand's frames.
        auto readDay = [this, &run] {
            const int32_t state = game() != nullptr ? game()->getState() : cGMGameLoop::STATE_LEAVING;
            if (state < cGMGameLoop::STATE_PLAY || state > cGMGameLoop::STATE_TROPHIES ||
                progress()->getColumn(0).level != run.level)
                return;
            run.used = goal().time - goal().timeLeft;
            run.played = goal().played;
            run.won = goalMet();
        };
        readDay();
        // The watcher of the frames is this day's alone, and the road's own
        // watcher, if any, goes on looking.
        struct sWatch
        {
            std::function<void()>& slot;
            const std::function<void()> outer;
            ~sWatch() { slot = outer; }
        } watch{watchFrames, watchFrames};
        m_orders_seen.clear();
        watchFrames = [this, &watch, &readDay] {
            if (watch.outer)
                watch.outer();
            readDay();
            watchOrders();
            noteRepairerLoads();
            noteMeetings();
        };
        playUntil(frames, [this] { return goalMet(); });
        noteComings();
        run.thieves = m_came[0];
        run.monkeys = m_came[1];
        run.thievesChased = m_chased[0];
        run.monkeysChased = m_chased[1];
        run.thievesMet = m_met;
        run.allHumansLingered = m_lingered;
        run.stallHosted = m_stall_hosted;
        run.storageUses = m_storage_uses;
        run.repairerSent = m_helper_sent[HELPER_REPAIRER];
        run.repairerLoads = m_repairer_loads;
        std::set<int32_t> made, twice;
        for (cGMFactory* factory : factories())
            if (!made.insert(factory->getProduct()).second)
                twice.insert(factory->getProduct());
        run.secondCopies = int(twice.size());
        // Play stops with the day's result decided.
        frameUntil(900, [&] { return !playing(); });
        return run;
    }
    // Plays the day as a player does until done holds (checked between the
    // player's errands) or the day ends; whether done holds.
    template <class Done>
    bool playUntil(int64_t frames, Done done)
    {
        const uint64_t end = uint64_t(m_now) + uint64_t(frames) * 16u;
        int32_t shown = STEP_NONE;
        while (m_now < end && playing() && !done()) {
            if (step() != shown && tracing())
                std::printf("t=%u lesson step %d\n", m_now, shown = step());
            if (readNewStep() || answerHint() || lessonErrand())
                continue;
            noteComings();
            if (freePlay() && chaseThieves())
                continue;
            if (freePlay() && farmerReady() && farmErrand())
                continue;
            for (int i = 0; i < 10; ++i)
                frame();
        }
        return done();
    }
    // Whether the farm is the player's to plan: no lesson, or a step that
    // lets the player fill the order.
    bool freePlay() const
    {
        if (lesson() == nullptr || !lesson()->isActive())
            return true;
        const uint32_t allows = TutorialSteps::get(step()).allowed;
        return (allows & (TutorialSteps::ALLOW_ANYTHING | TutorialSteps::ALLOW_CRATE)) != 0;
    }
};
} // namespace Fixtures
