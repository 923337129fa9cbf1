// A click lands on what the player sees under the pointer, on the shipped
// data through the real level: a bag answers only over the sack and the
// packets it draws, not over the ground beside them; an animal that walks
// under a pointer resting on the ground or on an object does not take the
// click meant for those, nor does a bubble that comes up over what the
// pointer rests on; a bought bag is not put down over another object,
// and the farmer says why; and a factory's roof does not take the clicks on
// the well behind it beside its slopes. A click on a hen house whose eggs
// lie in its nest takes them, unless the farmer brings its bowl water it
// has room for. A star a chased thief left where its picture stands over a
// building is collected by a click on it, and the farmer stays. A ready hen
// clicked while he has no coop to carry it in makes him say that the coop
// is missing, not that his hands are full.

#include "game/CampaignPlayer.h"
#include "shell/PictureHL.h"
#include "shell/ScreenBox.h"
#include "zora/Bag.h"
#include "zora/Factory.h"
#include "zora/HenHouse.h"
#include "zora/Star.h"
#include "world/ObjectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
class ClickTargetsTest : public Fixtures::CampaignPlayer
{
protected:
    // A day past the lessons whose farm has bags, goats and the well.
    static constexpr int FARM_DAY = 6;

    cGMTerrain* terrain() const { return game()->getTerrain(); }
    // What the field takes a click at the screen point for, the cursor
    // brought there.
    iGMTerrainObject* under(const Vector2& at)
    {
        mouse(SDL_MOUSEMOTION, int(std::lround(at.x)), int(std::lround(at.y)));
        frame();
        return game()->getObjectManager()->getHovered();
    }
    void enterFarm()
    {
        startWithPlayer();
        ASSERT_NO_FATAL_FAILURE(enterPlayedStart(FARM_DAY));
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    }
    // A bare screen point (nothing under it) near the object and clear of
    // every animal, the view brought to it; false when none is found.
    bool bareNear(const iGMTerrainObject* object, Vector2& at)
    {
        const Vector2 foot = const_cast<iGMTerrainObject*>(object)->getPosition();
        for (const Vector2 offset : {Vector2(0.0f, 110.0f), Vector2(-130.0f, 70.0f), Vector2(130.0f, 70.0f),
                                     Vector2(0.0f, 170.0f), Vector2(-180.0f, 0.0f), Vector2(180.0f, 0.0f)}) {
            const Vector2 point = foot + offset;
            bringIntoView(point);
            at = terrain()->terrainToScreen(point);
            bool clear = true;
            for (iGMAnimal* animal : objectsOf<iGMAnimal>())
                clear = clear && (animal->getPosition() - point).length() > 120.0f;
            if (clear && under(at) == nullptr)
                return true;
        }
        return false;
    }
    // The animal stood where its body covers the terrain point (as if it
    // had walked there); false when no stand found does.
    static bool bringUnder(iGMAnimal* animal, const Vector2& point)
    {
        const Rect area = animal->getClickArea().getBoundingRect();
        const Vector2 middle = (area.leftTop + area.rightBottom) * 0.5f;
        for (const Vector2 guess : {Vector2(0.0f, 0.0f), middle, Vector2(0.0f, -20.0f), Vector2(0.0f, -40.0f)}) {
            animal->setPosition(point - guess);
            if (animal->testHover(point))
                return true;
        }
        return false;
    }
};

TEST_F(ClickTargetsTest, ABagAnswersOverItsSackAndPacketsButNotOverTheGroundBeside)
{
    ASSERT_NO_FATAL_FAILURE(enterFarm());
    const std::vector<cGMBag*> bags = objectsOf<cGMBag>();
    int seen = 0;
    for (cGMBag* bag : bags) {
        if (!bag->isVisible() || bag->isEmpty())
            continue;
        SCOPED_TRACE("bag type " + std::to_string(bag->getClid()));
        bringIntoView(bag->getPosition());
        const float zoom = terrain()->getAbsoluteScale().x;
        const std::vector<cPictureHL*>& portions = bag->getPortionPictures();
        ASSERT_FALSE(portions.empty());
        const Vector2 sack = portions.front()->getAbsolutePosition();
        // Drawn: the sack's picture (64 x 64, its sack 50 wide from x 8 and
        // 54 high from y 6) and each packet's (24 x 27 round its centre, as
        // far as its lean turns it), a few pixels' grace round them.
        auto drawn = [&](const Vector2& at) {
            const Vector2 d = (at - sack) * (1.0f / zoom);
            if (d.x > -28.0f && d.x < 30.0f && d.y > -30.0f && d.y < 32.0f)
                return true;
            for (size_t i = 1; i < portions.size(); ++i)
                if (portions[i]->isVisible() && (at - portions[i]->getAbsolutePosition()).length() < 22.0f * zoom)
                    return true;
            return false;
        };
        // A tree grown in front of a bag hides it, as drawn.
        if (under(sack) != bag)
            continue;
        ++seen;
        int beside = 0;
        for (size_t i = 0; i < portions.size(); ++i) {
            if (!portions[i]->isVisible())
                continue;
            const Vector2 centre = portions[i]->getAbsolutePosition();
            if (i > 0) {
                EXPECT_EQ(under(centre), bag) << "the middle of packet " << i;
            }
            // Round each picture, a little beyond what it draws.
            const float reach = (i == 0 ? 36.0f : 26.0f) * zoom;
            for (int k = 0; k < 16; ++k) {
                const float angle = 6.2831853f * float(k) / 16.0f;
                const Vector2 at = centre + Vector2(std::cos(angle), std::sin(angle)) * reach;
                if (drawn(at))
                    continue;
                ++beside;
                EXPECT_NE(under(at), bag) << "a click " << reach / zoom << " px beside portion " << i << " at angle "
                                          << k * 360 / 16;
            }
        }
        EXPECT_GT(beside, 0) << "no point beside the bag was tried";
    }
    EXPECT_GE(seen, 3) << "too few bags in sight";
}

TEST_F(ClickTargetsTest, AnAnimalWalkingUnderARestingPointerLeavesTheClickToWhatWasAimedAt)
{
    ASSERT_NO_FATAL_FAILURE(enterFarm());
    iGMTerrainObject* well = objectOfType(OBJECT_TYPE_WELL);
    ASSERT_NE(well, nullptr);
    std::vector<iGMAnimal*> goats;
    for (iGMAnimal* animal : objectsOf<iGMAnimal>())
        if (animal->getAnimalType() == ANIMAL_GOAT)
            goats.push_back(animal);
    ASSERT_FALSE(goats.empty());
    iGMAnimal* goat = goats.front();

    // Aimed at the ground, then at the well: the hand rests there while the
    // goat walks in under it.
    for (const bool onWell : {false, true}) {
        SCOPED_TRACE(onWell ? "resting on the well" : "resting on the ground");
        Vector2 at;
        int x = 0, y = 0;
        if (onWell) {
            ASSERT_TRUE(pointAt(well, x, y));
            at = Vector2(float(x), float(y));
        } else {
            ASSERT_TRUE(bareNear(well, at));
        }
        ASSERT_EQ(under(at), onWell ? well : nullptr);
        frame();
        const Vector2 point = terrain()->screenToTerrain(at);
        ASSERT_TRUE(bringUnder(goat, point));
        frame();
        ASSERT_TRUE(goat->testHover(point)) << "the goat walked off the point again";
        EXPECT_EQ(game()->getObjectManager()->getHovered(), onWell ? well : nullptr);

        const uint32_t refusals = farmer()->countRefusals();
        const uint32_t toWell = game()->getWaypointManager()->countWaypointsTo(well);
        const uint32_t orders = game()->getWaypointManager()->countWaypoints(farmer());
        leftClickAt(int(at.x), int(at.y));
        EXPECT_EQ(farmer()->countRefusals(), refusals) << "a refusal for a click on the goat";
        EXPECT_FALSE(goat->isKicked()) << "the goat was chased";
        if (onWell) {
            EXPECT_GT(game()->getWaypointManager()->countWaypointsTo(well), toWell);
        } else {
            EXPECT_GT(game()->getWaypointManager()->countWaypoints(farmer()), orders);
        }
        rightClickAt(int(at.x), int(at.y));
        // Aimed at anew, the goat under the pointer is what it points at.
        EXPECT_TRUE(pointAt(goat, x, y));
        goat->setPosition(point + Vector2(0.0f, 400.0f));
        frame();
    }
}

TEST_F(ClickTargetsTest, ABubbleComingUpUnderARestingPointerLeavesTheClickToWhatWasAimedAt)
{
    ASSERT_NO_FATAL_FAILURE(enterFarm());
    // The thirst hint's arrow would stand for the bed: only the bubble is
    // asked about here.
    lesson()->shownHints.insert(EVENT_C_PLANT_WATER);
    cGMObjectManager* field = game()->getObjectManager();

    // A point where a tree's water bubble will come up, over a still object
    // that is not that tree: the pointer is aimed at the object there.
    cGMPlant* plant = nullptr;
    iGMTerrainObject* aimed = nullptr;
    Vector2 at;
    for (cGMSoil* bed : beds()) {
        cGMPlant* candidate = plantOf(bed);
        if (!alive(candidate) || candidate->getState() == cGMPlant::NEED_WATER)
            continue;
        bringIntoView(bed->getTerrainOrigin());
        const auto box = Shell::screenBox(candidate->getWaterIcon());
        for (float y = box[1] + 4.0f; aimed == nullptr && y < box[3] - 4.0f; y += 6.0f) {
            for (float x = box[0] + 4.0f; aimed == nullptr && x < box[2] - 4.0f; x += 6.0f) {
                iGMTerrainObject* hit = under(Vector2(x, y));
                if (hit != nullptr && hit != candidate && hit != bed && dynamic_cast<iGMActor*>(hit) == nullptr) {
                    aimed = hit;
                    at = Vector2(std::round(x), std::round(y));
                }
            }
        }
        if (aimed != nullptr) {
            plant = candidate;
            break;
        }
    }
    ASSERT_NE(aimed, nullptr) << "no tree's bubble would stand over another object: " << describe();
    SCOPED_TRACE("aimed at kind " + std::to_string(aimed->getKind()) + " type " + std::to_string(aimed->getClid()));
    // The animals are led well away from the point: one that wandered in
    // under the resting pointer and stood there would rightly take the
    // click (and answer a re-aim before the bubble), another rule's road.
    const Vector2 point = terrain()->screenToTerrain(at);
    for (iGMAnimal* animal : objectsOf<iGMAnimal>())
        if (const Vector2 away = animal->getPosition() - point; away.length() < 700.0f)
            animal->setPosition(point + away * (700.0f / std::max(away.length(), 1.0f)));
    frame();
    ASSERT_EQ(under(at), aimed);

    // The tree turns thirsty while the hand rests: its bubble comes up
    // under the pointer, and stays there well past a walker's settling.
    plant->setState(cGMPlant::NEED_WATER);
    ASSERT_TRUE(frameUntil(60, [&] { return plant->getNeedBubble() != nullptr; }));
    const auto bubble = Shell::screenBox(plant->getNeedBubble());
    ASSERT_TRUE(at.x >= bubble[0] && at.x <= bubble[2] && at.y >= bubble[1] && at.y <= bubble[3])
        << "the bubble came up beside the pointer";
    for (int n = 0; n < 120; ++n)
        frame();
    EXPECT_EQ(field->getHovered(), aimed) << "the bubble took the resting pointer";
    const cGMSoil* bed = dynamic_cast<const cGMSoil*>(plant->getOwner());
    const uint32_t toBed = game()->getWaypointManager()->countWaypointsTo(bed);
    leftClickAt(int(at.x), int(at.y));
    EXPECT_EQ(game()->getWaypointManager()->countWaypointsTo(bed), toBed) << "the click ordered the tree watered";

    // Aimed at anew, the bubble is what the pointer points at.
    under(at + Vector2(0.0f, 40.0f));
    EXPECT_EQ(under(at), plant);
}

TEST_F(ClickTargetsTest, ABoughtBagIsNotPutDownOverAnotherObjectAndTheFarmerSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(enterFarm());
    progress()->restoreBalance(5000);
    // A bag that the interface's panels leave in sight.
    cGMBag* standing = nullptr;
    for (cGMBag* bag : objectsOf<cGMBag>()) {
        bringIntoView(bag->getPosition());
        const Vector2 at = terrain()->terrainToScreen(bag->getPosition());
        mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
        frame();
        if (standing == nullptr && !game()->isCursorOverHud())
            standing = bag;
    }
    const std::pair<const char*, iGMTerrainObject*> others[] = {
        {"the bucket pile", objectOfType(OBJECT_TYPE_BUCKETS)},
        {"the crates", objectOfType(OBJECT_TYPE_CRATES)},
        {"the well", objectOfType(OBJECT_TYPE_WELL)},
        {"a bag", standing},
    };
    for (const auto& [name, other] : others) {
        SCOPED_TRACE(name);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(buy(u"BAG_TANGERINE")) << describe();
        iGMTerrainObject* held = game()->getObjectManager()->getCarried();
        ASSERT_NE(held, nullptr);
        const int money = int(progress()->getBalance());
        const uint32_t refusals = farmer()->countRefusals();
        bringIntoView(other->getPosition());
        const Vector2 at = terrain()->terrainToScreen(other->getPosition());
        mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
        frame();
        frame();
        leftClickAt(int(at.x), int(at.y));
        EXPECT_EQ(game()->getObjectManager()->getCarried(), held) << "put down over " << name;
        EXPECT_EQ(int(progress()->getBalance()), money);
        EXPECT_GT(farmer()->countRefusals(), refusals);
        EXPECT_EQ(farmer()->getRefusalReason(), cGMCharacter::REASON_IN_THE_WAY);
        rightClickAt(int(at.x), int(at.y));
        ASSERT_TRUE(frameUntil(30, [&] { return game()->getObjectManager()->getCarried() == nullptr; }));
        closeShop();
    }
    // On free ground it stands, and is paid.
    const size_t bags = objectsOf<cGMBag>().size();
    ASSERT_TRUE(buyAndPlace(u"BAG_TANGERINE")) << describe();
    EXPECT_EQ(objectsOf<cGMBag>().size(), bags + 1);
}
// "Something in the way" said of a bag held over the well no longer holds
// once the bag is down on free ground or put back unbought: the words go at
// once, or they stand over ground where nothing is held.
TEST_F(ClickTargetsTest, TheFarmersWordsOverAHeldBagGoOnceItIsPutDownElsewhereOrPutBack)
{
    ASSERT_NO_FATAL_FAILURE(enterFarm());
    progress()->restoreBalance(5000);
    iGMTerrainObject* well = objectOfType(OBJECT_TYPE_WELL);
    ASSERT_NE(well, nullptr);
    for (const bool putBack : {false, true}) {
        SCOPED_TRACE(putBack ? "put back" : "put down elsewhere");
        ASSERT_TRUE(buy(u"BAG_TANGERINE")) << describe();
        ASSERT_NE(game()->getObjectManager()->getCarried(), nullptr);
        bringIntoView(well->getPosition());
        const Vector2 at = terrain()->terrainToScreen(well->getPosition());
        mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
        frame();
        frame();
        leftClickAt(int(at.x), int(at.y));
        ASSERT_EQ(farmer()->getRefusalReason(), cGMCharacter::REASON_IN_THE_WAY);
        ASSERT_NE(farmer()->getRefusalSign(), nullptr);
        if (putBack) {
            rightClickAt(int(at.x), int(at.y));
            ASSERT_TRUE(frameUntil(30, [&] { return game()->getObjectManager()->getCarried() == nullptr; }));
        } else {
            ASSERT_TRUE(putDown(well->getPosition() + Vector2(0.0f, 300.0f), 48.0f, 110.0f));
        }
        frame();
        EXPECT_EQ(farmer()->getRefusalSign(), nullptr) << "the refusal outlived the bag's place";
        EXPECT_FALSE(farmer()->getRefusalPlate()->isVisible());
        closeShop();
    }
}
TEST_F(ClickTargetsTest, TheWellBehindAFactoryTakesTheClicksWhereNoRoofIsDrawnOverIt)
{
    // Day 41's farm has its well just behind a factory's roof.
    startWithPlayer();
    ASSERT_NO_FATAL_FAILURE(enterPlayedStart(41));
    iGMTerrainObject* well = objectOfType(OBJECT_TYPE_WELL);
    ASSERT_NE(well, nullptr);
    bringIntoView(well->getPosition());
    // The factory house as its picture draws it (200 x 222, relative to the
    // picture's centre), with a few pixels' grace.
    Poly house;
    for (const Vector2 corner : {Vector2(-88, -21), Vector2(-45, -63), Vector2(-36, -69), Vector2(0, -87),
                                 Vector2(36, -106), Vector2(42, -106), Vector2(88, -21), Vector2(81, -15),
                                 Vector2(81, 57), Vector2(0, 101), Vector2(-82, 57), Vector2(-81, -15)})
        house.addPoint(corner * 1.05f);
    const float zoom = terrain()->getAbsoluteScale().x;
    cGMObjectManager* field = game()->getObjectManager();
    const Rect area = well->getClickArea().getBoundingRect();
    int wells = 0;
    int roofs = 0;
    for (float dy = area.leftTop.y; dy <= area.rightBottom.y; dy += 8.0f) {
        for (float dx = area.leftTop.x; dx <= area.rightBottom.x; dx += 8.0f) {
            if (!Math::pointInPolygon(Vector2(dx, dy), well->getClickArea()))
                continue;
            const Vector2 point = well->getAnchor() + Vector2(dx, dy);
            // A factory's sign stands over the well there: the click is for
            // the factory, as drawn.
            if (field->ownerUnderBubble(point) != nullptr)
                continue;
            iGMTerrainObject* hit = under(terrain()->terrainToScreen(point));
            if (hit == well)
                ++wells;
            auto* factory = dynamic_cast<cGMFactory*>(hit);
            if (factory == nullptr)
                continue;
            ++roofs;
            const Vector2 drawnAt = (point - factory->getAnchor());
            EXPECT_TRUE(Math::pointInPolygon(drawnAt, house))
                << "a click on the well at " << dx << "," << dy << " went to the factory, " << drawnAt.x << ","
                << drawnAt.y << " from its picture's centre, where none of it is drawn (zoom " << zoom << ")";
        }
    }
    EXPECT_GT(roofs, 0) << "no factory stands in front of the well";
    EXPECT_GT(wells, 0) << "no point of the well takes a click";
}

// Eggs in the nest: a click on the house, where a hand aiming at the nest
// lands as often as not, is meant for them whenever the farmer cannot water
// the hens (the bowl full, or no water in his hands). He waters them only
// with water in hand and room in the bowl.
TEST_F(ClickTargetsTest, AClickOnTheHenHouseTakesItsEggsUnlessItWatersTheHens)
{
    ASSERT_NO_FATAL_FAILURE(enterFarm());
    auto* house = dynamic_cast<cGMHenHouse*>(objectOfType(OBJECT_TYPE_HEN_HOUSE));
    ASSERT_NE(house, nullptr);
    iGMTray* nest = house->getEggTray();
    auto* bowl = dynamic_cast<iGMWaterHolder*>(house->getDrinkingBowl());
    ASSERT_NE(nest, nullptr);
    ASSERT_NE(bowl, nullptr);
    const struct
    {
        const char* name;
        bool water;
        bool bowlFull;
        bool takesEggs;
    } cases[] = {
        {"water in hand, the bowl full", true, true, true},
        {"empty hands, the bowl empty", false, false, true},
        {"water in hand, the bowl empty", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(farmerDone()) << describe();
        hands().clear();
        if (c.water)
            hands().addItem(ITEM_WATER);
        if (c.bowlFull)
            dynamic_cast<iGMWorkBowl*>(house->getDrinkingBowl())->fill(4);
        else
            bowl->empty();
        ASSERT_EQ(dynamic_cast<iGMWorkBowl*>(house->getDrinkingBowl())->hasRoom(), !c.bowlFull);
        if (nest->getCount() == 0)
            nest->put(1);
        const uint32_t eggs = nest->getCount();
        const uint32_t refusals = farmer()->countRefusals();
        bringIntoView(house->getPosition());
        ASSERT_TRUE(clickObject(house)) << "no point of the hen house shows it";
        ASSERT_TRUE(frameUntil(3000, [&] { return farmerIdle() || farmer()->countRefusals() > refusals; }))
            << describe();
        frameUntil(600, [&] { return farmerIdle(); });
        EXPECT_EQ(farmer()->countRefusals(), refusals) << "the farmer refused the click";
        if (c.takesEggs) {
            EXPECT_EQ(carried(ITEM_EGG), 1);
            EXPECT_EQ(nest->getCount(), eggs - 1);
        } else {
            EXPECT_EQ(nest->getCount(), eggs);
            EXPECT_EQ(carried(ITEM_WATER), 0) << "the water stayed in his hands";
        }
    }
}
// A thief chased beside the storehouse leaves its star there, drawn over the
// building's walls and roof: a click on the star collects it at once and
// sends the farmer nowhere, as it does over bare ground.
TEST_F(ClickTargetsTest, AStarLeftOverABuildingIsCollectedByAClickOnIt)
{
    startWithPlayer();
    ASSERT_NO_FATAL_FAILURE(enterPlayedStart(35));
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    iGMTerrainObject* store = objectOfType(OBJECT_TYPE_STOREHOUSE);
    ASSERT_NE(store, nullptr);
    cGMObjectManager* field = game()->getObjectManager();
    int overStore = 0;
    for (const Vector2 offset : {Vector2(0.0f, -40.0f), Vector2(40.0f, -60.0f), Vector2(-40.0f, -60.0f),
                                 Vector2(60.0f, -20.0f), Vector2(-60.0f, -20.0f), Vector2(0.0f, 0.0f)}) {
        SCOPED_TRACE("the star " + std::to_string(int(offset.x)) + "," + std::to_string(int(offset.y)) +
                     " from the storehouse");
        auto* star = dynamic_cast<cGMStar*>(cGMObjectCreator::create(terrain(), OBJECT_TYPE_STAR));
        ASSERT_NE(star, nullptr);
        star->setPosition(store->getPosition() + offset);
        field->addObject(star);
        bringIntoView(star->getPosition());
        // Its appearing done: the star rests where the player sees it.
        for (int i = 0; i < 90; ++i)
            frame();
        const auto box = Shell::screenBox(dynamic_cast<UI::cPicture*>(star->getMainPicture()));
        const Vector2 middle((box[0] + box[2]) * 0.5f, (box[1] + box[3]) * 0.5f);
        const auto house = Shell::screenBox(dynamic_cast<UI::cPicture*>(store->getMainPicture()));
        if (middle.x > house[0] && middle.x < house[2] && middle.y > house[1] && middle.y < house[3])
            ++overStore;
        const uint32_t orders = game()->getWaypointManager()->countWaypoints(farmer());
        iGMTerrainObject* hit = under(middle);
        EXPECT_EQ(hit, star) << "the middle of the drawn star went to an object of type "
                             << (hit != nullptr ? hit->getClid() : -1);
        leftClickAt(int(std::lround(middle.x)), int(std::lround(middle.y)));
        const std::vector<cGMStar*> lying = objectsOf<cGMStar>();
        EXPECT_EQ(std::find(lying.begin(), lying.end(), star), lying.end()) << "the click on the star left it lying";
        EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer()), orders)
            << "the click on the star sent the farmer";
        mouse(SDL_MOUSEMOTION, 5, 5);
        frame();
    }
    EXPECT_GT(overStore, 0) << "no star stood over the storehouse";
}

TEST_F(ClickTargetsTest, AHenClickedWithoutACoopMakesTheFarmerAskForOne)
{
    ASSERT_NO_FATAL_FAILURE(enterFarm());
    ASSERT_EQ(objectOfType(OBJECT_TYPE_COOPS), nullptr) << "the day's farm has coops already";
    iGMTerrainObject* henObject = objectOfType(OBJECT_TYPE_ANIMAL_CHICKEN);
    auto* hen = dynamic_cast<iGMFieldAnimal*>(henObject);
    ASSERT_NE(hen, nullptr);
    ASSERT_TRUE(frameUntil(20000, [&] { return hen->isReady(); })) << describe();
    const uint32_t coopRoom = hands().getCapacity(cGMCharacterHands::CONTAINER_CHICKEN);
    ASSERT_GT(coopRoom, 0u);
    const struct
    {
        const char* name;
        int32_t holds; // ITEM_NONE for empty hands
        uint32_t count;
        cGMCharacter::eReason reason;
    } cases[] = {
        {"empty hands", ITEM_NONE, 0, cGMCharacter::REASON_COOP},
        {"a bucket", ITEM_BUCKET, 1, cGMCharacter::REASON_COOP},
        {"a coop full of hens", ITEM_CHICKEN, coopRoom, cGMCharacter::REASON_HANDS_FULL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(farmerDone()) << describe();
        hands().clear();
        for (uint32_t n = 0; n < c.count; ++n)
            hands().addItem(c.holds);
        ASSERT_TRUE(frameUntil(20000, [&] { return hen->isReady(); })) << describe();
        const uint32_t refusals = farmer()->countRefusals();
        bringIntoView(henObject->getPosition());
        ASSERT_TRUE(clickObject(henObject)) << "no point of the hen shows it";
        EXPECT_EQ(farmer()->countRefusals(), refusals + 1);
        EXPECT_EQ(farmer()->getRefusalReason(), c.reason);
        EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer()), 0u) << "he went for the hen all the same";
    }
}
} // namespace
