// The level's shop on the shipped data: which products it offers, each
// product's state by money, level, objects on the field and room for
// poults, the "new" tags, purchases by mouse as the player makes them (and
// the ones that must not go through), the tabs and their scrolling, and the
// seen-products block of the level's save.

#include "hud/HudStage.h"
#include "hud/NewMark.h"
#include "hud/ShopButton.h"
#include "hud/ShopHint.h"
#include "hud/ShopPanel.h"
#include "hud/ShopTab.h"
#include "resources/StringManager.h"
#include "support/ScreenBoxes.h"
#include "shell/ByteStream.h"
#include "shell/GameLog.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"
#include "world/ObjectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

namespace
{
using Hud::HudStage;
using State = cSHShopButton::eShopButtonState;

class ShopTest : public HudStage
{
protected:
    void SetUp() override
    {
        HudStage::SetUp();
        makeShop();
    }
    void TearDown() override
    {
        panels.shop = nullptr;
        shop.reset();
        HudStage::TearDown();
    }
    void makeShop()
    {
        panels.shop = nullptr;
        shop.reset();
        shop = std::make_unique<cSHShopPanel>(root.get());
        panels.shop = shop.get();
    }
    cSHShopButton* product(const WString& name)
    {
        for (const auto& [tabName, tab] : shop->getTabs())
            if (cSHShopButton* button = tab->findButton(name))
                return button;
        ADD_FAILURE() << "no product " << toUTF8(name);
        return nullptr;
    }
    // Opens the shop and lets every animation end.
    void open()
    {
        shop->appear(false);
        settle();
    }
    void settle() { playUntil(0.05f, 200, [&] { return shop->isReady() && !shop->getIncomingTab() && !shop->getOutgoingTab(); }); }
    void openTab(const WString& tab)
    {
        click(shop->getTabButton(tab));
        settle();
        ASSERT_EQ(shop->getCurrentTab(), tab);
    }

    std::unique_ptr<cSHShopPanel> shop;
};
} // namespace

TEST_F(ShopTest, OffersEveryListedProductOnItsTab)
{
    const std::map<WString, size_t> counts = {{u"TAB_SEEDS", 10},    {u"TAB_ANIMALS", 5},   {u"TAB_BUILDINGS", 14},
                                              {u"TAB_FACTORIES", 10}, {u"TAB_UPGRADES", 7}};
    ASSERT_EQ(shop->getTabs().size(), 5u);
    for (const auto& [name, tab] : shop->getTabs()) {
        EXPECT_EQ(tab->getButtons().size(), counts.at(name)) << toUTF8(name);
        for (const cSHShopButton* button : tab->getButtons()) {
            EXPECT_FALSE(button->getCosts().empty()) << toUTF8(button->getProductName());
            for (int state = 0; state < cSHShopButton::STATE_COUNT; ++state)
                EXPECT_FALSE(button->getHintText(State(state)).empty()) << toUTF8(button->getProductName());
        }
    }
    EXPECT_EQ(logged(LOG_ERROR), "");
    // The first farm sells what it needs: seeds and the fixtures of level 1.
    shop->setLevel(1);
    for (const char16_t* name : {u"BAG_TANGERINE", u"WELL", u"BUCKETS", u"CRATES"})
        EXPECT_NE(product(name)->getState(), cSHShopButton::LOCKED) << toUTF8(name);
}

TEST_F(ShopTest, StateAndPriceFollowMoneyLevelFieldAndRoom)
{
    const int32_t buckets = cGMObjectCreator::typeByName(u"BUCKETS");
    const struct
    {
        const char16_t* product;
        int level;
        int money;
        uint32_t onField;
        bool henHouseRoom;
        State state;
        unsigned cost;
    } cases[] = {
        {u"BAG_TANGERINE", 1, 30, 0, true, cSHShopButton::NORMAL, 30}, // the price exactly is enough
        {u"BAG_TANGERINE", 1, 29, 0, true, cSHShopButton::DISABLED, 30},
        {u"BAG_CARAMBOLA", 3, 1000, 0, true, cSHShopButton::LOCKED, 40},
        {u"BAG_CARAMBOLA", 4, 1000, 0, true, cSHShopButton::NORMAL, 40},
        {u"BUCKETS", 1, 1000, 0, true, cSHShopButton::NORMAL, 20},
        {u"BUCKETS", 1, 1000, 1, true, cSHShopButton::NORMAL, 40},
        {u"BUCKETS", 1, 30, 5, true, cSHShopButton::DISABLED, 40}, // past the list: its last price
        {u"ANIMAL_POULT", 6, 1000, 0, false, cSHShopButton::LIMITED, 30},
        {u"ANIMAL_POULT", 6, 0, 0, false, cSHShopButton::LIMITED, 30}, // room is asked before money
        {u"ANIMAL_POULT", 6, 1000, 0, true, cSHShopButton::NORMAL, 30},
        {u"ANIMAL_CHICKEN", 6, 1000, 0, false, cSHShopButton::LIMITED, 40}, // a hen needs a place as well
        {u"ANIMAL_CHICKEN", 6, 1000, 0, true, cSHShopButton::NORMAL, 40},
        {u"UPG_CHAR_SPEED", 2, 1000, 3, true, cSHShopButton::NORMAL, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUTF8(c.product) + " level " + std::to_string(c.level) + " money " + std::to_string(c.money));
        setMoney(c.money);
        host.objects[buckets] = c.onField;
        host.henHouseRoom = c.henHouseRoom;
        shop->setLevel(c.level);
        play(0.01f);
        cSHShopButton* button = product(c.product);
        EXPECT_EQ(button->getState(), c.state);
        EXPECT_EQ(button->getCost(), c.cost);
        EXPECT_EQ(button->getButton()->getText(), u"$ " + Utils::toWString(c.cost));
        EXPECT_EQ(button->getHint()->getTextID(), button->getHintText(c.state));
        const WString& picture = button->getPicture()->getTextureName(0);
        EXPECT_EQ(picture == u"Game/Interface/Shop/locked.png", c.state == cSHShopButton::LOCKED);
        // What cannot be had now (a hen without a hen house with room) is
        // greyed; a price out of reach keeps its colours.
        EXPECT_EQ(button->getPicture()->getColor() == cSHShopButton::UNAVAILABLE_COLOR,
                  c.state == cSHShopButton::LIMITED);
    }
    // A bought upgrade stays bought whatever the money, and looks it: greyed,
    // "Owned" where its price stood.
    upgrades->buyUpgrade(0);
    setMoney(100000);
    play(0.01f);
    cSHShopButton* speed = product(u"UPG_CHAR_SPEED");
    EXPECT_EQ(speed->getState(), cSHShopButton::PURCHASED);
    EXPECT_EQ(speed->getHint()->getTextID(), u"shop_purchased");
    EXPECT_EQ(speed->getButton()->getText(), iStringManager::getInstance()->get(cSHShopButton::OWNED_TEXT));
    EXPECT_NE(speed->getButton()->getText(), WString(cSHShopButton::OWNED_TEXT)) << "a text of the table";
    EXPECT_TRUE(speed->getPicture()->getColor() == cSHShopButton::UNAVAILABLE_COLOR);
    EXPECT_TRUE(product(u"UPG_BUCKET")->getPicture()->getColor() == Color()) << "one not bought keeps its colours";
}

TEST_F(ShopTest, ProductsNewAtTheirLevelUntilBought)
{
    shop->setLevel(1);
    EXPECT_FALSE(shop->hasNewProducts()); // level 1 has nothing new, though it unlocks seeds

    shop->setLevel(2);
    open();
    EXPECT_TRUE(product(u"BAG_YAVAN_APPLE")->isNew());
    EXPECT_TRUE(product(u"BAG_GRASS")->isNew());
    EXPECT_TRUE(product(u"UPG_CHAR_SPEED")->isNew());
    EXPECT_FALSE(product(u"BAG_TANGERINE")->isNew());
    EXPECT_FALSE(product(u"BAG_CARAMBOLA")->isNew()); // still locked
    EXPECT_TRUE(shop->hasNewProducts());
    EXPECT_TRUE(shop->getTabNewMark(u"TAB_SEEDS")->isVisible());
    EXPECT_TRUE(shop->getTabNewMark(u"TAB_UPGRADES")->isVisible());
    EXPECT_FALSE(shop->getTabNewMark(u"TAB_ANIMALS")->isVisible());

    shop->markProductSeen(u"BAG_YAVAN_APPLE");
    EXPECT_FALSE(product(u"BAG_YAVAN_APPLE")->isNew());
    EXPECT_FALSE(product(u"BAG_YAVAN_APPLE")->getNewMark()->isVisible());
    EXPECT_TRUE(shop->getTabNewMark(u"TAB_SEEDS")->isVisible()) << "the grass bag is still new";
    shop->markProductSeen(u"BAG_GRASS");
    EXPECT_FALSE(shop->getTabNewMark(u"TAB_SEEDS")->isVisible());
    EXPECT_EQ(shop->getSeenProducts(), (std::set<WString>{u"BAG_YAVAN_APPLE", u"BAG_GRASS"}));

    // A bought upgrade loses its tag through the purchase itself.
    upgrades->buyUpgrade(0);
    play(0.01f);
    EXPECT_FALSE(product(u"UPG_CHAR_SPEED")->isNew());
    EXPECT_FALSE(shop->hasNewProducts());
    EXPECT_TRUE(shop->getSeenProducts().count(u"UPG_CHAR_SPEED"));

    // The profile remembers the products met and those still new.
    shop->setLevel(4);
    ASSERT_TRUE(product(u"BAG_CARAMBOLA")->isNew());
    panels.shop = nullptr;
    shop.reset();
    EXPECT_TRUE(prefs->hasKey(u"SHOP_BAG_TANGERINE"));
    EXPECT_TRUE(prefs->hasKey(u"SHOP_NEW_BAG_CARAMBOLA"));
    EXPECT_FALSE(prefs->hasKey(u"SHOP_NEW_BAG_YAVAN_APPLE"));
    EXPECT_FALSE(prefs->hasKey(u"SHOP_FACTORY_YARN")); // locked: never met
}

TEST_F(ShopTest, PurchasesByMouse)
{
    shop->setLevel(2);
    setMoney(1000);
    open();
    ASSERT_TRUE(shop->isVisible());
    ASSERT_TRUE(timer->isPaused()) << "the open shop holds the game";

    // An upgrade is bought at once, and the shop stays open.
    openTab(u"TAB_UPGRADES");
    click(product(u"UPG_CHAR_SPEED")->getButton());
    EXPECT_EQ(money(), 850);
    EXPECT_TRUE(upgrades->isBought(0));
    EXPECT_EQ(product(u"UPG_CHAR_SPEED")->getState(), cSHShopButton::PURCHASED);
    EXPECT_TRUE(shop->isVisible());
    EXPECT_TRUE(timer->isPaused());
    // A second click on the bought upgrade takes nothing.
    click(product(u"UPG_CHAR_SPEED")->getButton());
    EXPECT_EQ(money(), 850);

    // In move mode the products cannot be clicked.
    openTab(u"TAB_SEEDS");
    host.mode = iGMObjectHost::MODE_MOVE;
    click(product(u"BAG_TANGERINE")->getButton());
    EXPECT_TRUE(host.placed.empty());
    host.mode = iGMObjectHost::MODE_NORMAL;

    // Too little money: the card cannot be clicked.
    setMoney(10);
    play(0.01f);
    click(product(u"BAG_TANGERINE")->getButton());
    EXPECT_TRUE(host.placed.empty());
    EXPECT_EQ(money(), 10);

    // An object: the carried one is dropped, the new one follows the cursor
    // and is paid when put down; the shop closes.
    setMoney(1000);
    host.carrying = true;
    play(0.01f);
    const int cancels = host.cancels;
    click(product(u"BAG_TANGERINE")->getButton());
    EXPECT_EQ(host.cancels, cancels + 1);
    EXPECT_FALSE(host.carrying && host.placed.empty());
    EXPECT_EQ(host.placed, (std::vector<int32_t>{cGMObjectCreator::typeByName(u"BAG_TANGERINE")}));
    EXPECT_EQ(money(), 1000);
    EXPECT_TRUE(playUntil(0.05f, 100, [&] { return !shop->isVisible(); }));
    EXPECT_TRUE(timer->isPaused()) << "the game waits while the bought object is placed";
}

TEST_F(ShopTest, ProductsTheShopCannotSellAreNotOffered)
{
    panels.shop = nullptr;
    shop.reset();
    files.putUTF16(cSHShopButton::PRODUCTS,
                   u"[TAB_SEEDS]\r\nproduct = \"BAG_TANGERINE, BAG_MELON, UPG_MAGIC, upg_wood, NOT_A_TYPE, NO_SECTION\"\r\n"
                   u"[NEW_MARK]\r\n[BAG_TANGERINE]\r\ncost = \"30\"\r\n[BAG_MELON]\r\npicture = \"x.png\"\r\n"
                   u"[UPG_MAGIC]\r\ncost = \"10\"\r\n[upg_wood]\r\ncost = \"10\"\r\n[NOT_A_TYPE]\r\ncost = \"5\"\r\n");
    resources->reload(cSHShopButton::PRODUCTS);
    makeShop();
    const auto& buttons = shop->getTab(u"TAB_SEEDS")->getButtons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->getProductName(), u"BAG_TANGERINE");
    const std::string errors = logged(LOG_ERROR);
    for (const char* name : {"BAG_MELON", "UPG_MAGIC", "upg_wood", "NOT_A_TYPE", "NO_SECTION"})
        EXPECT_NE(errors.find(name), std::string::npos) << name;
}

TEST_F(ShopTest, TabsSwitchOneAtATimeUnlessPinned)
{
    shop->setLevel(1);
    open();
    EXPECT_EQ(shop->getCurrentTab(), u"TAB_SEEDS"); // nothing new: the first tab
    EXPECT_FALSE(shop->getTabButton(u"TAB_SEEDS")->isEnabled());

    click(shop->getTabButton(u"TAB_ANIMALS"));
    ASSERT_NE(shop->getIncomingTab(), nullptr);
    shop->switchTab(false, u"TAB_BUILDINGS"); // a click during the change is ignored
    settle();
    EXPECT_EQ(shop->getCurrentTab(), u"TAB_ANIMALS");
    EXPECT_TRUE(shop->getTab(u"TAB_ANIMALS")->isVisible());
    EXPECT_FALSE(shop->getTab(u"TAB_SEEDS")->isVisible());

    shop->switchTab(false, u"TAB_NOWHERE");
    EXPECT_EQ(shop->getCurrentTab(), u"TAB_ANIMALS");

    // Closed and opened again with nothing new: the tab it was on.
    shop->disappear(false);
    settle();
    EXPECT_FALSE(timer->isPaused());
    open();
    EXPECT_EQ(shop->getCurrentTab(), u"TAB_ANIMALS");

    // The tutorial's pinned switch takes over a change at once, and the next
    // opening shows it even though seeds are new; the opening after chooses.
    shop->setLevel(2);
    click(shop->getTabButton(u"TAB_BUILDINGS"));
    shop->switchTab(true, u"TAB_FACTORIES");
    EXPECT_EQ(shop->getCurrentTab(), u"TAB_FACTORIES");
    shop->disappear(false);
    settle();
    shop->switchTab(true, u"TAB_FACTORIES");
    open();
    EXPECT_EQ(shop->getCurrentTab(), u"TAB_FACTORIES");
    shop->disappear(false);
    settle();
    open();
    EXPECT_EQ(shop->getCurrentTab(), u"TAB_SEEDS");
}

TEST_F(ShopTest, TabsScrollByPagesAndOpenOnTheirFirstPage)
{
    cSHShopTab* seeds = shop->getTab(u"TAB_SEEDS");
    ASSERT_EQ(seeds->getMaxButtons(), 6u);
    ASSERT_EQ(seeds->getScrollStep(), 3);
    const auto& buttons = seeds->getButtons();
    const auto shown = [&] {
        std::vector<int> out;
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isVisible())
                out.push_back(int(i));
        return out;
    };
    shop->setLevel(1);
    open();
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    const float d = seeds->getButtonsDistance();
    EXPECT_FLOAT_EQ(buttons[0]->getPosition().x, d * 0.5f - d * 3.0f);
    EXPECT_FALSE(seeds->getScrollLeft()->isVisible());
    EXPECT_TRUE(seeds->getScrollRight()->isVisible());

    click(seeds->getScrollRight());
    EXPECT_EQ(seeds->getFirstVisible(), 3);
    click(seeds->getScrollRight());
    EXPECT_EQ(seeds->getFirstVisible(), 4); // never past the last full page
    EXPECT_EQ(shown(), (std::vector<int>{4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(seeds->getScrollRight()->isVisible());
    EXPECT_FLOAT_EQ(buttons[4]->getPosition().x, d * 0.5f - d * 3.0f);
    click(seeds->getScrollLeft());
    click(seeds->getScrollLeft());
    EXPECT_EQ(seeds->getFirstVisible(), 0);
    EXPECT_FALSE(seeds->getScrollLeft()->isVisible());

    // Level 5 unlocks the fourth seed (index 3): the tab opens on its first
    // page, which shows it beside the seeds bought before, and the soil bag
    // (index 5) for new beds. Left on its second page, it opens on the first
    // again.
    click(seeds->getScrollRight());
    ASSERT_EQ(seeds->getFirstVisible(), 3);
    shop->disappear(false);
    settle();
    shop->setLevel(5);
    ASSERT_TRUE(buttons[3]->isNew());
    ASSERT_EQ(buttons[5]->getProductName(), u"BAG_SOIL");
    open();
    EXPECT_EQ(shop->getCurrentTab(), u"TAB_SEEDS");
    EXPECT_EQ(seeds->getFirstVisible(), 0);
    EXPECT_TRUE(buttons[0]->isVisible());
    EXPECT_TRUE(buttons[3]->isVisible());
    EXPECT_TRUE(buttons[5]->isVisible());
    EXPECT_FALSE(seeds->getNewBeyond()->isVisible()) << "nothing new past the page";

    // A tab of fewer products than places shows them all, centred.
    cSHShopTab* animals = shop->getTab(u"TAB_ANIMALS");
    ASSERT_LT(animals->getButtons().size(), animals->getMaxButtons());
    EXPECT_FALSE(animals->getScrollRight()->isVisible());
    EXPECT_FLOAT_EQ(animals->getButtons()[0]->getPosition().x, d * 0.5f - d * 2.5f);
}

// A lesson that holds the pages and asks for a product past the first page
// opens the tab on that product's page: here the banana bag, the seventh
// seed product, new on the sixth day. Without a lesson the tab opens on its
// first page, where the soil bag stands for a farm whose beds are all sown.
TEST_F(ShopTest, ALessonThatHoldsThePagesOpensTheTabWhereItsProductIs)
{
    shop->setLevel(6);
    host.lessonProduct = u"BAG_BANANA";
    cSHShopTab* seeds = shop->getTab(u"TAB_SEEDS");
    open();
    openTab(u"TAB_SEEDS");
    cSHShopButton* bananas = product(u"BAG_BANANA");
    EXPECT_TRUE(bananas->getButton()->isVisible());
    EXPECT_TRUE(bananas->getButton()->isEnabled());
    EXPECT_NE(seeds->getFirstVisible(), 0);
    EXPECT_FALSE(seeds->getScrollLeft()->isEnabled());

    // Without the lesson the tab opens on its first page again, with the
    // soil bag; the banana bag, new, is further on: the right arrow carries
    // the "new" tag until its page shows.
    shop->disappear(false);
    settle();
    host.lessonProduct.clear();
    open();
    openTab(u"TAB_SEEDS");
    EXPECT_EQ(seeds->getFirstVisible(), 0);
    EXPECT_TRUE(product(u"BAG_SOIL")->getButton()->isVisible());
    ASSERT_TRUE(bananas->isNew());
    EXPECT_FALSE(bananas->isVisible());
    EXPECT_TRUE(seeds->getNewBeyond()->isVisible());
    click(seeds->getScrollRight());
    EXPECT_TRUE(bananas->isVisible());
    EXPECT_FALSE(seeds->getNewBeyond()->isVisible());
}

TEST_F(ShopTest, SeenProductsTravelWithTheLevel)
{
    sByteStream empty;
    shop->saveSeenProducts(empty);
    EXPECT_EQ(empty.bytes, (std::vector<uint8_t>{0, 0, 0, 0}));

    shop->setLevel(2);
    shop->markProductSeen(u"BAG_CARAMBOLA");
    shop->markProductSeen(u"UPG_WOOD");
    sByteStream saved;
    shop->saveSeenProducts(saved);
    makeShop();
    shop->loadSeenProducts(saved);
    EXPECT_EQ(shop->getSeenProducts(), (std::set<WString>{u"BAG_CARAMBOLA", u"UPG_WOOD"}));
    EXPECT_EQ(saved.left(), 0u);

    // Damaged records give what they hold whole and never read past the end.
    const auto name = [](sByteStream& s, const std::u16string& text) { s.writeString(text); };
    struct sCase
    {
        const char* what;
        std::function<void(sByteStream&)> write;
        std::set<WString> expected;
    };
    const std::vector<sCase> cases = {
        {"a count far beyond the names", [&](sByteStream& s) { s.writeValue(int32_t(0x7fffffff)); name(s, u"WELL"); }, {u"WELL"}},
        {"a negative count", [&](sByteStream& s) { s.writeValue(int32_t(-3)); name(s, u"WELL"); }, {}},
        {"a name longer than the stream", [&](sByteStream& s) { s.writeValue(int32_t(2)); name(s, u"WOOD"); s.writeValue(int32_t(1000)); s.writeValue(uint16_t('A')); }, {u"WOOD"}},
        {"a negative length", [&](sByteStream& s) { s.writeValue(int32_t(1)); s.writeValue(int32_t(-1)); }, {}},
        {"no count at all", [&](sByteStream& s) { s.writeValue(uint16_t(1)); }, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        makeShop();
        sByteStream stream;
        c.write(stream);
        shop->loadSeenProducts(stream);
        EXPECT_EQ(shop->getSeenProducts(), c.expected);
    }
}

TEST_F(ShopTest, HintOpensOverTheProductUnderTheCursor)
{
    shop->setLevel(1);
    setMoney(10);
    open();
    cSHShopButton* tangerine = product(u"BAG_TANGERINE");
    cSHShopHint* hint = tangerine->getHint();
    EXPECT_FALSE(hint->isVisible());

    const Vector2 at = tangerine->getButton()->getAbsolutePosition();
    moveFrame(int(at.x), int(at.y));
    EXPECT_TRUE(playUntil(0.05f, 40, [&] { return hint->isVisible() && hint->isReady(); }));
    // Too little money: the hint says so.
    EXPECT_EQ(hint->getTextID(), u"shop_too_expensive");

    moveFrame(int(at.x), int(at.y) - 300);
    EXPECT_TRUE(playUntil(0.05f, 40, [&] { return !hint->isVisible(); }));
    EXPECT_TRUE(hint->isReady());

    // A lesson that asks for another product keeps this one back: its
    // grey card still says why under the pointer.
    host.lessonProduct = u"BAG_CARAMBOLA";
    setMoney(1000);
    play(0.05f);
    ASSERT_FALSE(tangerine->isEnabled());
    moveFrame(int(at.x), int(at.y));
    EXPECT_TRUE(playUntil(0.05f, 40, [&] { return hint->isVisible() && hint->isReady(); }));
    EXPECT_EQ(hint->getTextID(), cSHShopButton::LESSON_LOCKED_TEXT);
    EXPECT_NE(iStringManager::getInstance()->get(cSHShopButton::LESSON_LOCKED_TEXT),
              WString(cSHShopButton::LESSON_LOCKED_TEXT));
    moveFrame(int(at.x), int(at.y) - 300);
    EXPECT_TRUE(playUntil(0.05f, 40, [&] { return !hint->isVisible(); }));

    // A card not on sale yet, under a lesson that asks for another product,
    // still says it is not on sale (a silent padlock looked broken).
    host.lessonProduct = u"BAG_TANGERINE";
    cSHShopButton* carambola = product(u"BAG_CARAMBOLA");
    ASSERT_EQ(carambola->getState(), cSHShopButton::LOCKED);
    ASSERT_TRUE(carambola->isVisible());
    cSHShopHint* lockedHint = carambola->getHint();
    const Vector2 padlock = carambola->getButton()->getAbsolutePosition();
    moveFrame(int(padlock.x), int(padlock.y));
    EXPECT_TRUE(playUntil(0.05f, 40, [&] { return lockedHint->isVisible() && lockedHint->isReady(); }));
    EXPECT_EQ(lockedHint->getTextID(), u"shop_locked");
    moveFrame(int(padlock.x), int(padlock.y) - 300);
    host.lessonProduct.clear();
}

// Every "new" tag shown (of the tabs and of the open tab's products) carries
// its caption on the ribbon's body, clear of its point, at a size that fits.
TEST_F(ShopTest, NewTagsCarryTheirCaptionOnTheRibbon)
{
    auto check = [&](cSHNewMark* tag, const std::string& where) {
        ASSERT_TRUE(tag->isVisible()) << where;
        const Fixtures::ScreenBox ribbon = Fixtures::screenBoxOf(tag->getPicture());
        UI::cText* caption = tag->getCaption();
        ASSERT_GT(caption->getLetterCount(), 0u) << where;
        // The ribbon's body: inside its outline, left of its point.
        const Fixtures::ScreenBox body = ribbon.inset(1.0f, 0.0f, 6.0f, 0.0f);
        for (unsigned long i = 0; i < caption->getLetterCount(); ++i) {
            const Fixtures::ScreenBox letter = Fixtures::screenBoxOf(caption->getLetter(i));
            EXPECT_TRUE(letter.inside(body)) << where << ": letter " << i << " " << letter << " off the ribbon " << ribbon;
        }
    };
    shop->setLevel(2);
    open();
    play(0.05f);
    for (const char16_t* tab : {u"TAB_SEEDS", u"TAB_UPGRADES"})
        check(shop->getTabNewMark(tab), toUTF8(tab));
    check(product(u"BAG_GRASS")->getNewMark(), "BAG_GRASS");
}
