// List boxes: the grid layout of the visible items, scrolling with the list
// box's own bar, the item list operations, and selection by left clicks
// through the input service.

#include "support/MouseInput.h"
#include "support/UIFixtures.h"
#include "ui/ListBox.h"
#include "ui/Panel.h"
#include "ui/ScrollBar.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

using UI::cControl;
using UI::cListBox;
using UI::cPanel;
using UI::cScrollBar;

namespace
{
// A control that says when it dies.
class Entry : public cPanel
{
public:
    Entry(cComponent* parent, bool* died = nullptr) : cPanel(parent), m_died(died) {}
    ~Entry() override
    {
        if (m_died != nullptr)
            *m_died = true;
    }

private:
    bool* m_died;
};

// An item that keeps its own selected flag, as the game's entries do.
class Item : public cListBox::cItem
{
public:
    explicit Item(cControl* control, bool ownership = true) : cItem(control, ownership) {}
    void select() override { selected = true; }
    void deselect() override { selected = false; }
    bool isSelected() override { return selected; }
    bool selected = false;
};

// A 300 x 100 container of 100 x 50 cells (3 columns, 2 rows) at (100, 100)
// on the screen; the bar of each orientation.
const char16_t* const LISTS =
    u"[list]\r\nposition=\"100,100\"\r\ncontainer_pos=\"0,0\"\r\nitem_size=\"100,50\"\r\n"
    u"container_size=\"300,100\"\r\nscroll_tag=\"vbar\"\r\n"
    u"[wide]\r\nini=\"ui/lists.ini\"\r\ntag=\"list\"\r\nscroll_tag=\"hbar\"\r\n"
    u"[vbar]\r\nposition=\"320,50\"\r\nvertical=\"1\"\r\nmin=\"0\"\r\nmax=\"5\"\r\ncurrent=\"3\"\r\n"
    u"min_slider_pos_v=\"0,40\"\r\nmax_slider_pos_v=\"0,-40\"\r\nslider_size_v=\"10,10\"\r\n"
    u"[hbar]\r\nposition=\"150,120\"\r\nvertical=\"0\"\r\nmin_slider_pos_h=\"-140,0\"\r\nmax_slider_pos_h=\"140,0\"\r\n"
    u"slider_size_h=\"10,10\"\r\n"
    u"[dots]\r\nposition=\"100,100\"\r\nitem_size=\"0.5,50\"\r\ncontainer_size=\"300,100\"\r\n";

class ListBoxTest : public Fixtures::UIStage
{
protected:
    void SetUp() override
    {
        UIStage::SetUp();
        ini = addIni(u"ui/lists.ini", LISTS);
        mouse = std::make_unique<Fixtures::MouseInput>(window);
    }
    void TearDown() override
    {
        mouse.reset();
        UIStage::TearDown();
    }

    // A loaded list box (visible, enabled, active) with n owned items.
    std::unique_ptr<cListBox> list(const char16_t* section, int n)
    {
        auto box = std::make_unique<cListBox>(nullptr);
        box->loadUIni(ini, section);
        for (int i = 0; i < n; ++i)
            add(*box);
        return box;
    }
    Item* add(cListBox& box)
    {
        auto* item = new Item(new Entry(&box));
        box.add(item);
        return item;
    }
    Item* item(cListBox& box, int i) { return static_cast<Item*>(box.getItems()[size_t(i)]); }
    // Which items are shown, as their indices.
    std::vector<int> shown(cListBox& box)
    {
        std::vector<int> out;
        for (size_t i = 0; i < box.getItems().size(); ++i)
            if (box.getItems()[i]->getControl()->isVisible())
                out.push_back(int(i));
        return out;
    }
    void click(int x, int y)
    {
        mouse->pressFrame(x, y);
        mouse->releaseFrame(x, y);
    }
    std::vector<bool> selection(cListBox& box)
    {
        std::vector<bool> out;
        for (size_t i = 0; i < box.getItems().size(); ++i)
            out.push_back(item(box, int(i))->selected);
        return out;
    }

    iUIni* ini = nullptr;
    std::unique_ptr<Fixtures::MouseInput> mouse;
};
} // namespace

TEST_F(ListBoxTest, VerticalBarFillsRowByRowAndScrollsByRows)
{
    auto box = list(u"list", 7);
    cScrollBar* bar = box->getScrollBar();
    // The loader resets the bar's range and value whatever its section said.
    EXPECT_EQ(bar->getMax(), 0);
    EXPECT_EQ(bar->getValue(), 0);

    box->process();
    EXPECT_EQ(shown(*box), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(item(*box, 4)->getControl()->getPosition(), Vector2(100, 50));  // column 1, row 1
    EXPECT_TRUE(item(*box, 4)->getControl()->isEnabled());
    EXPECT_FALSE(item(*box, 6)->getControl()->isActive());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->getMax(), 1);  // ceil(7 / 3) - 2

    // Scrolling one step shows rows 1 and 2: items 3 to 6.
    bar->setValue(1);
    box->process();
    EXPECT_EQ(shown(*box), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(item(*box, 3)->getControl()->getPosition(), Vector2(0, 0));
    EXPECT_EQ(item(*box, 6)->getControl()->getPosition(), Vector2(0, 50));
    EXPECT_EQ(box->getFirstVisible(), 3);
    EXPECT_EQ(box->getLastVisible(), 7);

    // Back to six items: no bar, its value back to 0, all shown.
    box->erase(item(*box, 6));
    box->process();
    EXPECT_EQ(shown(*box), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(bar->getValue(), 0);
    EXPECT_EQ(bar->getMax(), 0);
}

TEST_F(ListBoxTest, TheListFollowsItsBarAfterTheItemCountShrinksAndGrows)
{
    // 13 items: five rows, the bar runs 0..3; scrolled to the end.
    auto box = list(u"list", 13);
    cScrollBar* bar = box->getScrollBar();
    box->process();
    bar->setValue(3);
    box->process();
    EXPECT_EQ(box->getFirstVisible(), 9);
    // Down to 10 items the end is 2: the bar is cut back without a callback.
    for (int i = 0; i < 3; ++i)
        box->erase(item(*box, 0));
    box->process();
    EXPECT_EQ(bar->getValue(), 2);
    EXPECT_EQ(box->getFirstVisible(), 6);
    // Back to 13: moving the bar to 3 again scrolls the list with it.
    for (int i = 0; i < 3; ++i)
        add(*box);
    box->process();
    bar->setValue(3);
    box->process();
    EXPECT_EQ(box->getFirstVisible(), 9);
    EXPECT_EQ(shown(*box), (std::vector<int>{9, 10, 11, 12}));
}

TEST_F(ListBoxTest, HorizontalBarFillsColumnByColumnAndScrollsByColumns)
{
    auto box = list(u"wide", 9);
    cScrollBar* bar = box->getScrollBar();
    box->process();
    EXPECT_EQ(bar->getMax(), 2);  // ceil(9 / 2) - 3
    EXPECT_EQ(item(*box, 3)->getControl()->getPosition(), Vector2(100, 50));  // column 1, row 1
    EXPECT_EQ(item(*box, 4)->getControl()->getPosition(), Vector2(200, 0));
    bar->setValue(2);
    box->process();
    EXPECT_EQ(shown(*box), (std::vector<int>{4, 5, 6, 7, 8}));
    EXPECT_EQ(item(*box, 8)->getControl()->getPosition(), Vector2(200, 0));

    // The cells step with the list box's own scale.
    box->setScale(Vector2(2, 1));
    box->erase(item(*box, 0));  // marks the layout; the bar's maximum drops to 1
    box->process();
    EXPECT_EQ(box->getFirstVisible(), 2);
    EXPECT_EQ(item(*box, 7)->getControl()->getPosition(), Vector2(400, 50));
}

TEST_F(ListBoxTest, LayoutWaitsForAVisibleListBox)
{
    auto box = list(u"list", 2);
    box->hide();
    box->process();
    EXPECT_TRUE(shown(*box).empty());
    box->show();
    box->process();
    EXPECT_EQ(shown(*box), (std::vector<int>{0, 1}));
}

TEST_F(ListBoxTest, InsertEraseAndContains)
{
    auto box = list(u"list", 0);
    Item* a = add(*box);
    auto* b = new Item(new Entry(box.get()));
    auto* c = new Item(new Entry(box.get()));
    auto* d = new Item(new Entry(box.get()));
    box->insert(static_cast<cListBox::cItem*>(nullptr), b);  // in front
    box->insert(a->getControl(), c);                          // before a, found by its control
    Item stranger(nullptr, false);
    box->insert(&stranger, d);                                // not in the list: at the end
    EXPECT_EQ(box->getItems(), (cListBox::Items{b, c, a, d}));
    EXPECT_TRUE(box->contains(c));
    EXPECT_TRUE(box->contains(d->getControl()));
    EXPECT_FALSE(box->contains(&stranger));
    EXPECT_TRUE(box->getPinnedChildren().count(c->getControl()));

    // An owned control dies with its item; a borrowed one survives, unpinned
    // and back to its own colour and depth.
    bool ownedDied = false, borrowedDied = false;
    auto* owned = new Item(new Entry(nullptr, &ownedDied), true);
    Entry borrowedControl(nullptr, &borrowedDied);
    auto* borrowed = new Item(&borrowedControl, false);
    box->setColor(Color(1, 0, 0, 1));
    box->add(owned);
    box->add(borrowed);
    EXPECT_EQ(borrowedControl.getParentColor(), Color(1, 0, 0, 1));
    box->erase(owned);
    EXPECT_TRUE(ownedDied);
    box->erase(&borrowedControl);
    EXPECT_FALSE(borrowedDied);
    EXPECT_FALSE(box->getPinnedChildren().count(&borrowedControl));
    EXPECT_EQ(borrowedControl.getParentColor(), Color(1, 1, 1, 1));
    EXPECT_FALSE(borrowedControl.isUseParentDeep());
    EXPECT_FALSE(borrowedControl.getUseParentTransform());
    box->erase(&borrowedControl);  // absent now: nothing happens

    box->clear();
    EXPECT_TRUE(box->getItems().empty());
}

TEST_F(ListBoxTest, AnItemAlreadyInTheListIsNotTakenAgain)
{
    auto box = list(u"list", 0);
    bool aDied = false;
    Item* a = new Item(new Entry(nullptr, &aDied));
    Item* b = add(*box);
    box->add(a);
    box->add(a);
    box->insert(b, a);
    box->insert(static_cast<cListBox::cItem*>(nullptr), a);
    box->insert(b->getControl(), a);
    EXPECT_EQ(box->getItems(), (cListBox::Items{b, a}));
    // Each item (and its owned control) is deleted once.
    box->clear();
    EXPECT_TRUE(aDied);
    EXPECT_TRUE(box->getItems().empty());
}

TEST_F(ListBoxTest, ClickSelectsOneAtATimeByDefault)
{
    auto box = list(u"list", 7);
    box->process();
    click(100 + 150, 100 + 25);  // item 1
    EXPECT_EQ(selection(*box), (std::vector<bool>{0, 1, 0, 0, 0, 0, 0}));
    click(100 + 50, 100 + 75);  // item 3 takes over
    EXPECT_EQ(selection(*box), (std::vector<bool>{0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(box->getSelected(), item(*box, 3)->getControl());
    // Clicking the selected item keeps it without toggling...
    click(100 + 50, 100 + 75);
    EXPECT_TRUE(item(*box, 3)->selected);
    // ...and deselects it with toggling.
    box->setToggle(true);
    click(100 + 50, 100 + 75);
    EXPECT_FALSE(item(*box, 3)->selected);
    EXPECT_EQ(box->getSelected(), nullptr);

    // Outside the container, or with clicks switched off: nothing.
    click(100 + 350, 100 + 25);
    box->setClickProcessing(false);
    click(100 + 50, 100 + 25);
    EXPECT_EQ(selection(*box), std::vector<bool>(7, false));
}

TEST_F(ListBoxTest, FullMultipleSelectionIgnoresNewItems)
{
    auto box = list(u"list", 4);
    box->setMaxSelected(2);
    box->process();
    click(100 + 50, 100 + 25);   // 0
    click(100 + 150, 100 + 25);  // 1
    click(100 + 250, 100 + 25);  // 2: two already selected
    EXPECT_EQ(selection(*box), (std::vector<bool>{1, 1, 0, 0}));
    std::list<cListBox::cItem*> selected;
    box->getSelected(selected);
    EXPECT_EQ(selected, (std::list<cListBox::cItem*>{item(*box, 0), item(*box, 1)}));

    box->deselectAll();
    click(100 + 50, 100 + 75);  // 3
    EXPECT_EQ(selection(*box), (std::vector<bool>{0, 0, 0, 1}));
}

TEST_F(ListBoxTest, HiddenItemsCannotBeClicked)
{
    auto box = list(u"list", 7);
    box->process();
    box->getScrollBar()->setValue(1);
    box->process();
    // Item 0 is scrolled away; item 3 now holds the first cell.
    click(100 + 50, 100 + 25);
    EXPECT_EQ(selection(*box), (std::vector<bool>{0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(ListBoxTest, CellsOfNoSizeAreReportedNotDividedBy)
{
    auto box = list(u"dots", 3);
    box->process();
    EXPECT_TRUE(shown(*box).empty());
    EXPECT_FALSE(box->getScrollBar()->isVisible());
    bool warned = false;
    for (const auto& line : logs.log.lines)
        warned = warned || (line.first == LOG_WARNING && line.second.find("item_size") != std::string::npos);
    EXPECT_TRUE(warned);
    click(100 + 10, 100 + 10);
    EXPECT_EQ(selection(*box), std::vector<bool>(3, false));
}

TEST_F(ListBoxTest, ClassAndTheBarsCallbackBelongToTheListBox)
{
    auto box = list(u"list", 7);
    EXPECT_TRUE(box->isClassID(CLASS_LIST_BOX));
    EXPECT_TRUE(box->isClassID(CLASS_PANEL));
    EXPECT_FALSE(box->isClassID(CLASS_SCROLL_BAR));
    EXPECT_NE(box->getScrollBar()->getOnChange(), nullptr);

    // Another bar handing itself to the list box's callback does not make it
    // lay out again (which would show the item hidden here).
    box->process();
    item(*box, 0)->getControl()->hide();
    cScrollBar stray(box.get());
    stray.setMax(1);
    stray.setOnChange(box->getScrollBar()->getOnChange());
    stray.setValue(1);
    box->process();
    EXPECT_FALSE(item(*box, 0)->getControl()->isVisible());
    // Its own bar does.
    box->getScrollBar()->setValue(1);
    box->getScrollBar()->setValue(0);
    box->process();
    EXPECT_TRUE(item(*box, 0)->getControl()->isVisible());
}

TEST_F(ListBoxTest, DraggingItsBarScrollsTheList)
{
    auto box = list(u"list", 7);
    box->process();
    // The bar sits at (320, 50) in the list box: its slider's track runs
    // from y -35 to 35 around it on the screen.
    mouse->pressFrame(100 + 320, 100 + 50 - 35);
    mouse->moveFrame(100 + 320, 100 + 50 + 35);
    mouse->releaseFrame(100 + 320, 100 + 50 + 35);
    EXPECT_EQ(box->getScrollBar()->getValue(), 1);
    box->process();
    EXPECT_EQ(shown(*box), (std::vector<int>{3, 4, 5, 6}));
}
