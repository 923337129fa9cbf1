// The in-level interface at the game's 1024 x 768 on the shipped data: the
// texts that would otherwise lie on the field stand on boards of their own,
// and the boards cover nothing else of the interface. The goal strip's
// board starts under the status bar and stands clear of the skill bar
// beside it; the "Paused" label of the move mode stands on its tag under
// the status bar; the shop's title stands on its sign above the shop.

#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/StretchPlate.h"
#include "hud/TaskRequestPanel.h"
#include "level/LevelStage.h"
#include "support/ComponentTree.h"
#include "support/ScreenBoxes.h"
#include "ui/Button.h"
#include "ui/CheckButton.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Fixtures::ScreenBox;

std::string textureNameOf(const UI::cControl* control)
{
    std::string out;
    for (char16_t c : control->getTextureName(0))
        out += char(c);
    return out;
}

class HudBoardsTest : public Fixtures::LevelStage
{
protected:
    // The shown pictures of the owner (letters included) but those under
    // the one left out.
    template <class Each>
    void forPictures(const cComponent* owner, const cComponent* leftOut, Each each)
    {
        for (UI::cControl* control : UI::cUIManager::getVisibleControls()) {
            auto* picture = dynamic_cast<UI::cPicture*>(control);
            if (picture != nullptr && !picture->getTextureName(0).empty() && Fixtures::isUnder(picture, owner) &&
                (leftOut == nullptr || !Fixtures::isUnder(picture, leftOut)))
                each(picture);
        }
    }
    // The shown text of the owner that reads so.
    UI::cText* textOf(const cComponent* owner, const std::u16string& reads)
    {
        for (UI::cControl* control : UI::cUIManager::getVisibleControls()) {
            auto* text = dynamic_cast<UI::cText*>(control);
            if (text != nullptr && Fixtures::isUnder(text, owner) && std::u16string(text->getText().c_str()) == reads)
                return text;
        }
        return nullptr;
    }
};
} // namespace

TEST_F(HudBoardsTest, TextsStandOnBoardsThatCoverNothingElse)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 600));
    ASSERT_EQ(iGraphics::getInstance()->getWidth(), 1024u);
    cGMTaskRequestPanel* strip = game()->getTaskRequestPanel();
    cGMStatusPanel* status = game()->getStatusPanel();
    ASSERT_TRUE(frameUntil(300, [&] { return strip->getPosition() == strip->getTarget(); }));

    cGMStretchPlate* plate = strip->getPlate();
    ASSERT_TRUE(plate->isVisible());
    const Rect r = Rect(plate->getRect()).move(strip->getAbsolutePosition());
    const ScreenBox board{r.leftTop.x, r.leftTop.y, r.rightBottom.x, r.rightBottom.y};
    EXPECT_TRUE(board.inside(ScreenBox{0.0f, 0.0f, 1024.0f, 768.0f})) << board;
    int others = 0;
    forPictures(status, nullptr, [&](UI::cPicture* picture) {
        ++others;
        EXPECT_FALSE(Fixtures::screenBoxOf(picture).overlaps(board))
            << textureNameOf(picture) << " " << Fixtures::screenBoxOf(picture) << " under the goal board " << board;
    });
    EXPECT_GT(others, 20);

    // The move mode stops the day: the label on its tag.
    press(status->getMoveButton());
    ASSERT_TRUE(frameUntil(60, [&] { return status->getPausedText()->isVisible(); }));
    frame();
    const ScreenBox tag = Fixtures::screenBoxOf(status->getPausedBack());
    const ScreenBox label = Fixtures::screenBoxOf(status->getPausedText());
    ASSERT_FALSE(label.empty());
    // Within the tag's parchment, under the bar's lower edge.
    const ScreenBox bar = Fixtures::screenBoxOf(status->getBack());
    EXPECT_TRUE(label.inside(ScreenBox{tag.x1 + 7.0f, bar.y2 - 3.0f, tag.x2 - 7.0f, tag.y2 - 7.0f}))
        << label << " off its tag " << tag;
    forPictures(status, nullptr, [&](UI::cPicture* picture) {
        if (picture == status->getPausedBack() || picture == status->getBack() ||
            Fixtures::isUnder(picture, status->getPausedText()))
            return;
        EXPECT_FALSE(Fixtures::screenBoxOf(picture).overlaps(tag))
            << textureNameOf(picture) << " " << Fixtures::screenBoxOf(picture) << " under the paused tag " << tag;
    });
    press(status->getMoveButton());
    ASSERT_TRUE(frameUntil(60, [&] { return !status->getPausedBack()->isVisible(); }));

    // The shop's title on its sign.
    cSHShopPanel* shop = game()->getShopPanel();
    press(status->getShopButton());
    ASSERT_TRUE(frameUntil(200, [&] { return shop->isVisible() && shop->isReady(); }));
    frame();
    UI::cText* title = textOf(shop, u"Market");
    ASSERT_NE(title, nullptr);
    UI::cPicture* sign = nullptr;
    forPictures(shop, nullptr, [&](UI::cPicture* picture) {
        if (textureNameOf(picture) == "Game/Interface/Shop/title_sign.png")
            sign = picture;
    });
    ASSERT_NE(sign, nullptr);
    const ScreenBox signBox = Fixtures::screenBoxOf(sign);
    EXPECT_TRUE(Fixtures::screenBoxOf(title).inside(signBox.inset(7.0f, 7.0f, 7.0f, 7.0f)))
        << Fixtures::screenBoxOf(title) << " off its sign " << signBox;
    EXPECT_GT(sign->getAbsoluteDeep(), shop->getAbsoluteDeep());
    EXPECT_LT(sign->getAbsoluteDeep(), title->getAbsoluteDeep());
}
