// The farmer's items board in a level at the game's 1024 x 768 on the
// shipped data: wherever the farmer stands under a fixed piece of the
// interface (the sun dial, the status bar, the skill bar, the goal strip's
// board, the open shop), his board stands whole on the screen, clear of
// everything those pieces show, beside or below him rather than over him;
// in the open field it stays over his head. The bubble and the words of a
// refused order keep clear of the interface the same way.

#include "hud/RatingProgress.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/StretchPlate.h"
#include "hud/SunPanel.h"
#include "hud/TaskRequestPanel.h"
#include "level/LevelStage.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialPointers.h"
#include "progression/TutorialSteps.h"
#include "shell/PictureHL.h"
#include "support/ComponentTree.h"
#include "support/ScreenBoxes.h"
#include "ui/ProgressBar.h"
#include "ui/Text.h"
#include "ui/UIManager.h"
#include "workers/Character.h"
#include "workers/CharacterHands.h"
#include "workers/ItemsTablet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using Fixtures::ScreenBox;

class WorkerTabletTest : public Fixtures::LevelStage
{
protected:
    void SetUp() override
    {
        LevelStage::SetUp();
        startWithPlayer(!lessons);
        enterLevel(1);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 600));
        ASSERT_EQ(iGraphics::getInstance()->getWidth(), 1024u);
        ASSERT_EQ(iGraphics::getInstance()->getHeight(), 768u);
        // The cursor in the middle, where it scrolls nothing.
        mouse(SDL_MOUSEMOTION, 512, 400);
        cGMTaskRequestPanel* strip = game()->getTaskRequestPanel();
        ASSERT_TRUE(frameUntil(300, [&] { return strip->getPosition() == strip->getTarget(); }));
        farmer = dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter());
        ASSERT_NE(farmer, nullptr);
        // Four seed packets, as the second day's lesson hands him.
        for (int i = 0; i < 4; ++i)
            farmer->getHands().addItem(ITEM_TANGERINE_SEED);
        tablet = farmer->getTablet();
        ASSERT_TRUE(tablet->isVisible());
    }

    // The farmer moved so that the top middle of his body (his head) lies
    // on the screen point; a frame places his board.
    void putHeadAt(const Vector2& point)
    {
        for (int i = 0; i < 3; ++i) {
            const ScreenBox body = Fixtures::screenBoxOf(farmer->getBody());
            const Vector2 scale = farmer->getAbsoluteScale();
            const Vector2 off = point - Vector2((body.x1 + body.x2) * 0.5f, body.y1);
            farmer->setPosition(farmer->getPosition() + Vector2(off.x / scale.x, off.y / scale.y));
        }
        frame();
    }

    // Every picture (letters included) the interface's fixed pieces show,
    // but the light the sun dial sheds over the field (its flares and rays:
    // faint, and turning).
    std::vector<UI::cPicture*> interfacePictures()
    {
        cGMSunPanel* sun = game()->getSunPanel();
        std::vector<const UI::cPicture*> light(sun->getRays().begin(), sun->getRays().end());
        light.push_back(sun->getFlare(0));
        light.push_back(sun->getFlare(1));
        const cComponent* pieces[] = {game()->getStatusPanel(), game()->getSunPanel(), game()->getTaskRequestPanel(),
                                      game()->getShopPanel()};
        std::vector<UI::cPicture*> out;
        for (UI::cControl* control : UI::cUIManager::getVisibleControls()) {
            auto* picture = dynamic_cast<UI::cPicture*>(control);
            if (picture == nullptr || picture->getTextureName(0).empty() || !picture->isVisible() ||
                std::find(light.begin(), light.end(), picture) != light.end())
                continue;
            for (const cComponent* piece : pieces)
                if (Fixtures::isUnder(picture, piece))
                    out.push_back(picture);
        }
        return out;
    }

    // The board stands whole on the screen, clear of every interface
    // picture; off its place over the head it is clear of its worker too,
    // and, where he stands by a piece's edge rather than deep under it,
    // stays near him.
    void expectBoardClear(bool near)
    {
        const ScreenBox board = Fixtures::screenBoxOf(tablet->getPicture());
        ASSERT_FALSE(board.empty());
        EXPECT_TRUE(board.inside(ScreenBox{0.0f, 0.0f, 1024.0f, 768.0f})) << board << " is cut by the screen's edge";
        const std::vector<UI::cPicture*> pictures = interfacePictures();
        EXPECT_GT(pictures.size(), 20u);
        for (UI::cPicture* picture : pictures) {
            const ScreenBox covering = Fixtures::screenBoxOf(picture);
            EXPECT_FALSE(covering.overlaps(board)) << "the board " << board << " lies under "
                                                   << std::string(picture->getTextureName(0).begin(),
                                                                  picture->getTextureName(0).end())
                                                   << " " << covering;
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Fixtures::screenBoxOf(tablet->getSlot(i)).inside(board)) << "slot " << i;
        const ScreenBox body = Fixtures::screenBoxOf(farmer->getBody());
        const float middle = (body.x1 + body.x2) * 0.5f;
        const bool overHead = std::fabs((board.x1 + board.x2) * 0.5f - middle) < 4.0f && board.y2 <= body.y1 + 8.0f &&
                              board.y2 >= body.y1 - 30.0f;
        if (!overHead) {
            EXPECT_FALSE(board.overlaps(body)) << "the board " << board << " covers its worker " << body;
        }
        if (!near)
            return;
        // Near him: no farther from his body than half a board.
        const float apartX = std::max({0.0f, board.x1 - body.x2, body.x1 - board.x2});
        const float apartY = std::max({0.0f, board.y1 - body.y2, body.y1 - board.y2});
        EXPECT_LE(std::max(apartX, apartY), (board.y2 - board.y1) * 0.5f)
            << "the board " << board << " left its worker " << body;
    }

    // The shown refusal's bubble and plate stand whole on the screen, clear
    // of every interface picture and of a standing lesson's hint, the
    // words on the plate; the box around bubble and plate.
    ScreenBox expectRefusalClear()
    {
        UI::cPicture* sign = farmer->getRefusalSign();
        EXPECT_NE(sign, nullptr);
        if (sign == nullptr)
            return {};
        EXPECT_TRUE(farmer->getRefusalPlate()->isVisible());
        const ScreenBox screen{0.0f, 0.0f, 1024.0f, 768.0f};
        ScreenBox group;
        for (UI::cPicture* piece : {sign, farmer->getRefusalPlate()}) {
            const ScreenBox box = Fixtures::screenBoxOf(piece);
            group.add(box.x1, box.y1);
            group.add(box.x2, box.y2);
            EXPECT_TRUE(box.inside(screen)) << box << " is cut by the screen's edge";
            for (UI::cPicture* picture : interfacePictures()) {
                const ScreenBox covering = Fixtures::screenBoxOf(picture);
                EXPECT_FALSE(covering.overlaps(box))
                    << box << " lies under "
                    << std::string(picture->getTextureName(0).begin(), picture->getTextureName(0).end()) << " "
                    << covering;
            }
            for (cGMTutorialHint* hint : cGMTutorialHint::getLive())
                if (!hint->isDismissed() && hint->isVisible()) {
                    const std::array<float, 4> b = hint->getScreenBounds();
                    EXPECT_FALSE(box.overlaps(ScreenBox{b[0], b[1], b[2], b[3]})) << box << " lies under a hint";
                }
        }
        const ScreenBox words = Fixtures::screenBoxOf(farmer->getRefusalText());
        EXPECT_FALSE(words.empty());
        EXPECT_TRUE(words.inside(Fixtures::screenBoxOf(farmer->getRefusalPlate()))) << words;
        return group;
    }

    bool lessons = false;
    cGMCharacter* farmer = nullptr;
    cGMItemsTablet* tablet = nullptr;
};

// The first day with its lessons running.
class WorkerTabletLessonTest : public WorkerTabletTest
{
protected:
    WorkerTabletLessonTest() { lessons = true; }
};
} // namespace

// Every slot the board shows holds a picture of what is carried or of the
// room left in the container: a blank white square says nothing.
TEST_F(WorkerTabletTest, EverySlotOfTheBoardShowsAPicture)
{
    const std::vector<std::vector<int32_t>> loads = {{ITEM_WOOD},
                                                     {ITEM_CRATE, ITEM_TANGERINE},
                                                     {ITEM_BUCKET},
                                                     {ITEM_TANGERINE_SEED, ITEM_TANGERINE_SEED}};
    for (const std::vector<int32_t>& load : loads) {
        SCOPED_TRACE("load of " + std::to_string(load.size()) + " starting with item " + std::to_string(load.front()));
        farmer->getHands().clear();
        for (int32_t item : load)
            farmer->getHands().addItem(item);
        frame();
        ASSERT_TRUE(tablet->isVisible());
        int shown = 0;
        for (int i = 0; i < cGMItemsTablet::SLOT_COUNT; ++i) {
            UI::cPicture* slot = tablet->getSlot(i);
            if (!slot->isVisible())
                continue;
            ++shown;
            EXPECT_FALSE(slot->getTextureName(0).empty()) << "slot " << i << " is blank";
        }
        EXPECT_GT(shown, 0);
    }
}

TEST_F(WorkerTabletTest, TheBoardStandsClearOfEveryInterfacePiece)
{
    cGMStatusPanel* status = game()->getStatusPanel();
    const ScreenBox dial = Fixtures::screenBoxOf(game()->getSunPanel()->getDisc());
    const ScreenBox bar = Fixtures::screenBoxOf(status->getBack());
    const ScreenBox skills = Fixtures::screenBoxOf(status->getRating()->getBar()->getBackgroundPicture());
    cGMStretchPlate* plate = game()->getTaskRequestPanel()->getPlate();
    ASSERT_TRUE(plate->isVisible());
    const ScreenBox strip = Fixtures::screenBoxOf(plate->getMiddle());
    const struct
    {
        const char* where;
        Vector2 head;
        bool near;
    } cases[] = {
        {"under the sun dial", Vector2((dial.x1 + dial.x2) * 0.5f, (dial.y1 + dial.y2) * 0.5f), true},
        {"by the sun dial and the bar's end", Vector2(dial.x2 - 4.0f, dial.y2 - 10.0f), true},
        {"under the status bar", Vector2((bar.x1 + bar.x2) * 0.5f, bar.y2 - 10.0f), true},
        {"under the skill bar", Vector2((skills.x1 + skills.x2) * 0.5f, skills.y2), true},
        {"deep under the goal strip", Vector2((strip.x1 + strip.x2) * 0.5f, (strip.y1 + strip.y2) * 0.5f), false},
        {"by the goal strip's side", Vector2(strip.x1 - 20.0f, (strip.y1 + strip.y2) * 0.5f), true},
        {"in the open field", Vector2(480.0f, 420.0f), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        putHeadAt(c.head);
        expectBoardClear(c.near);
    }
    // In the open field the board stands over his head.
    const ScreenBox board = Fixtures::screenBoxOf(tablet->getPicture());
    const ScreenBox body = Fixtures::screenBoxOf(farmer->getBody());
    EXPECT_NEAR((board.x1 + board.x2) * 0.5f, (body.x1 + body.x2) * 0.5f, 4.0f);
    EXPECT_LE(board.y2, body.y1 + 8.0f);
}

// An order lost where he stands is refused there: the bubble, its plate
// and its words stand whole on the screen, clear of every interface
// picture and of his board, and over his head in the open field.
TEST_F(WorkerTabletTest, TheWordsOfARefusalStandClearOfEveryInterfacePiece)
{
    cGMStatusPanel* status = game()->getStatusPanel();
    const ScreenBox dial = Fixtures::screenBoxOf(game()->getSunPanel()->getDisc());
    const ScreenBox bar = Fixtures::screenBoxOf(status->getBack());
    const struct
    {
        const char* where;
        Vector2 head;
        bool overHead;
    } cases[] = {
        {"under the sun dial", Vector2((dial.x1 + dial.x2) * 0.5f, dial.y2 + 30.0f), false},
        {"under the status bar", Vector2((bar.x1 + bar.x2) * 0.5f, bar.y2 + 20.0f), false},
        {"in the open field", Vector2(480.0f, 420.0f), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        putHeadAt(c.head);
        farmer->refuseLostOrders(1, cGMCharacter::REASON_LESSON);
        frame();
        ASSERT_NE(farmer->getRefusalSign(), nullptr);
        const ScreenBox group = expectRefusalClear();
        // Over his head the plate covers his board for its time; moved
        // off, it keeps clear of it.
        if (!c.overHead) {
            const ScreenBox board = Fixtures::screenBoxOf(tablet->getPicture());
            EXPECT_FALSE(group.overlaps(board)) << group << " lies on his board " << board;
        }
        if (c.overHead) {
            const ScreenBox bubble = Fixtures::screenBoxOf(farmer->getRefusalSign());
            const ScreenBox body = Fixtures::screenBoxOf(farmer->getBody());
            EXPECT_NEAR((bubble.x1 + bubble.x2) * 0.5f, (body.x1 + body.x2) * 0.5f, 4.0f);
            EXPECT_LE(bubble.y2, body.y1 + 8.0f);
        }
        ASSERT_TRUE(frameUntil(600, [&] { return farmer->getRefusalSign() == nullptr; }));
    }
}

// A click the lesson keeps back is refused where the player looks: over
// the clicked storehouse when the farmer stands far from it or off the
// screen, over the farmer when he stands by it; clear of the interface
// and of the lesson's hint wherever.
TEST_F(WorkerTabletLessonTest, ARefusedClickIsSaidWhereThePlayerLooks)
{
    ASSERT_TRUE(frameUntil(900, [&] {
        return cGMTutorialManager::getInstance()->currentStep == STEP_L1_TAKE_CORN_SEED || (pressGotIt(), false);
    }));
    iGMTerrainObject* storehouse = objectOfKind(OBJECT_KIND_STOREHOUSE);
    ASSERT_NE(storehouse, nullptr);
    ASSERT_FALSE(cGMTutorialManager::getInstance()->isObjectAllowed(storehouse));
    auto* picture = dynamic_cast<UI::cPicture*>(storehouse->getMainPicture());
    ASSERT_NE(picture, nullptr);
    const ScreenBox drawn = Fixtures::screenBoxOf(picture);
    const Vector2 middle((drawn.x1 + drawn.x2) * 0.5f, (drawn.y1 + drawn.y2) * 0.5f);
    // Across the field from it, as far as the screen allows.
    const Vector2 across(middle.x < 512.0f ? 900.0f : 120.0f, middle.y < 384.0f ? 640.0f : 260.0f);
    const struct
    {
        const char* where;
        Vector2 head;
        bool overHim;
    } cases[] = {
        {"across the field", across, false},
        {"off the screen", Vector2(-900.0f, 1500.0f), false},
        {"by the storehouse", Vector2(drawn.x2 + 30.0f, (drawn.y1 + drawn.y2) * 0.5f), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(frameUntil(600, [&] { return farmer->getRefusalSign() == nullptr; }));
        putHeadAt(c.head);
        const uint32_t before = farmer->countRefusals();
        ASSERT_TRUE(clickObject(storehouse));
        ASSERT_EQ(farmer->countRefusals(), before + 1);
        EXPECT_EQ(farmer->getRefusalReason(), cGMCharacter::REASON_LESSON);
        frame();
        const ScreenBox group = expectRefusalClear();
        const ScreenBox body = Fixtures::screenBoxOf(farmer->getBody());
        const Vector2 centre((group.x1 + group.x2) * 0.5f, (group.y1 + group.y2) * 0.5f);
        const Vector2 head((body.x1 + body.x2) * 0.5f, body.y1);
        const Vector2 at = c.overHim ? head : middle;
        const float apart = std::hypot(centre.x - at.x, centre.y - at.y);
        EXPECT_LE(apart, 150.0f) << "the refusal " << group << " stands away from " << (c.overHim ? "him" : "the storehouse")
                                 << " " << (c.overHim ? body : drawn);
    }
}

TEST_F(WorkerTabletTest, TheBoardStandsClearOfTheOpenShop)
{
    cSHShopPanel* shop = game()->getShopPanel();
    press(game()->getStatusPanel()->getShopButton());
    ASSERT_TRUE(frameUntil(200, [&] { return shop->isVisible() && shop->isReady(); }));
    // His head deep under the shop's board, and by its top edge.
    for (const float y : {620.0f, 520.0f}) {
        SCOPED_TRACE(y);
        putHeadAt(Vector2(420.0f, y));
        expectBoardClear(y < 600.0f);
    }
}

TEST_F(WorkerTabletLessonTest, TheBoardStandsClearOfALessonsHint)
{
    // The first day opens on the lesson's welcome, a parchment over the
    // top of the field.
    const cGMTutorialHint* hint = nullptr;
    ASSERT_TRUE(frameUntil(300, [&] {
        for (const cGMTutorialHint* live : cGMTutorialHint::getLive())
            if (live->isVisible() && !live->isDismissed())
                hint = live;
        return hint != nullptr;
    }));
    const std::array<float, 4> bounds = const_cast<cGMTutorialHint*>(hint)->getScreenBounds();
    const ScreenBox parchment{bounds[0], bounds[1], bounds[2], bounds[3]};
    ASSERT_FALSE(parchment.empty());
    // The outline it keeps the board from is the parchment the words stand on.
    ASSERT_TRUE(Fixtures::screenBoxOf(hint->getText()).inside(parchment));
    for (const float x : {parchment.x1 + 40.0f, (parchment.x1 + parchment.x2) * 0.5f}) {
        SCOPED_TRACE(x);
        putHeadAt(Vector2(x, parchment.y2 - 10.0f));
        const ScreenBox board = Fixtures::screenBoxOf(tablet->getPicture());
        EXPECT_FALSE(board.overlaps(parchment)) << "the board " << board << " lies under the hint " << parchment;
        EXPECT_TRUE(board.inside(ScreenBox{0.0f, 0.0f, 1024.0f, 768.0f})) << board;
    }
}
