// Combo boxes: unfolding with the button, choosing an item with the mouse,
// the display copy of the choice, choices made in code, erasing and clearing,
// and the deferred deletion of retired display copies.

#include "ui/Scavenger.h"
#include "support/ButtonStage.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/ListBox.h"
#include "ui/Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using UI::cComboBox;
using UI::cControl;
using UI::cListBox;
using UI::cPanel;

namespace
{
// Every destroyed entry, to tell a live copy from a deleted one.
std::set<const void*> g_destroyed;
// Run by a display copy when it sees a left-button release.
void (*g_copy_hook)(cControl* copy) = nullptr;
// Whether the copy was still alive after its hook returned.
std::vector<bool> g_copy_alive_after_hook;

// A control whose clone is a bare entry: fields reach a copy only through an
// assignment, so a test can tell "clone" from "clone and assign".
class ComboEntry : public cPanel
{
public:
    // An address freed earlier may come back for a new entry.
    explicit ComboEntry(cComponent* parent, bool copy = false) : cPanel(parent), m_copy(copy)
    {
        g_destroyed.erase(this);
    }
    ~ComboEntry() override
    {
        disable();
        g_destroyed.insert(this);
    }
    cControl* clone(cComponent* parent) override { return new ComboEntry(parent, true); }
    bool isCopy() const { return m_copy; }

protected:
    void onEnable() override
    {
        cPanel::onEnable();
        if (m_copy)
            bind(mouseReleased(0), &ComboEntry::onRelease, this);
    }
    void onDisable() override
    {
        if (m_copy)
            unbind(mouseReleased(0), &ComboEntry::onRelease, this);
        cPanel::onDisable();
    }

private:
    static void onRelease(cComponent* user)
    {
        if (g_copy_hook == nullptr)
            return;
        g_copy_hook(static_cast<cControl*>(user));
        g_copy_alive_after_hook.push_back(g_destroyed.count(user) == 0);
    }

    bool m_copy;
};

class ComboItem : public cListBox::cItem
{
public:
    explicit ComboItem(cControl* control) : cItem(control, true) {}
    void select() override { selected = true; }
    void deselect() override { selected = false; }
    bool isSelected() override { return selected; }
    bool selected = false;
};

// The combo box at (100, 100); its list 30 px below it, one column of three
// 100 x 20 cells, so item k spans y 130 + 20k to 150 + 20k; its 20 x 20
// button centred on (300, 100).
const char16_t* const COMBO_INI =
    u"[combo]\r\nposition=\"100,100\"\r\nini_listbox=\"ui/combo.ini\"\r\ntag_listbox=\"list\"\r\n"
    u"ini_button=\"ui/combo.ini\"\r\ntag_button=\"button\"\r\nselected_offset=\"5,6\"\r\n"
    u"[list]\r\nposition=\"0,30\"\r\nvisible=1\r\ncontainer_pos=\"0,0\"\r\nitem_size=\"100,20\"\r\n"
    u"container_size=\"100,60\"\r\n"
    u"[button]\r\nbutton_type=\"BUTTON\"\r\nposition=\"200,0\"\r\nsize=\"20,20\"\r\n"
    u"texture_normal=\"tex/b.png\"\r\ntexture_hover=\"tex/b.png\"\r\ntexture_pressed=\"tex/b.png\"\r\n"
    u"texture_disabled=\"tex/b.png\"\r\n"
    u"[other_button]\r\nini=\"ui/combo.ini\"\r\ntag=\"button\"\r\nposition=\"-20,0\"\r\n"
    u"[rebutton]\r\nini_button=\"ui/combo.ini\"\r\ntag_button=\"other_button\"\r\n";

class ComboBoxTest : public Fixtures::ButtonStage
{
protected:
    void SetUp() override
    {
        ButtonStage::SetUp();
        g_destroyed.clear();
        g_copy_hook = nullptr;
        g_copy_alive_after_hook.clear();
        unfoldStates.clear();
        addTexture(u"tex/b.png", 20, 20);
        ini = addIni(u"ui/combo.ini", COMBO_INI);
        combo = std::make_unique<cComboBox>(nullptr);
        combo->loadUIni(ini, u"combo");
        for (int i = 0; i < 3; ++i) {
            items.push_back(new ComboItem(new ComboEntry(combo->getListBox())));
            combo->add(items.back());
        }
        combo->setUnfoldEvent(&onUnfold);
        frame();
    }
    void TearDown() override
    {
        combo.reset();
        cScavenger::flush();
        g_copy_hook = nullptr;
        ButtonStage::TearDown();
    }

    static void onUnfold(cComponent* box)
    {
        unfoldStates.push_back(static_cast<cComboBox*>(box)->isUnfolded());
    }
    void clickButton() { click(300, 100); }
    void clickItem(int k) { click(150, 140 + 20 * k); }
    void click(int x, int y)
    {
        pressFrame(x, y);
        releaseFrame(x, y);
    }
    cControl* control(int k) { return items[size_t(k)]->getControl(); }
    std::vector<bool> selection()
    {
        std::vector<bool> out;
        for (ComboItem* item : items)
            out.push_back(item->selected);
        return out;
    }
    // The display copy is retired: taken down at once, deleted by the next
    // component update and not before.
    void expectRetired(cControl* copy, const char* what)
    {
        EXPECT_FALSE(copy->isVisible()) << what;
        EXPECT_FALSE(copy->isEnabled()) << what;
        EXPECT_TRUE(cScavenger::isQueued(copy)) << what;
        EXPECT_EQ(g_destroyed.count(copy), 0u) << what;
        frame();
        EXPECT_EQ(g_destroyed.count(copy), 1u) << what;
    }

    iUIni* ini = nullptr;
    std::unique_ptr<cComboBox> combo;
    std::vector<ComboItem*> items;
    static std::vector<bool> unfoldStates;
};

std::vector<bool> ComboBoxTest::unfoldStates;
} // namespace

TEST_F(ComboBoxTest, ConfigurationBuildsAFoldedListAndARegistryButton)
{
    cListBox* list = combo->getListBox();
    EXPECT_EQ(combo->getItemsParent(), list);
    EXPECT_EQ(list->getParent(), combo.get());
    // Its section says visible; the list still starts folded.
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(list->isActive());
    EXPECT_FALSE(combo->isUnfolded());
    EXPECT_EQ(list->getMaxSelected(), 1u);
    EXPECT_FALSE(list->getToggle());
    EXPECT_TRUE(list->getClickProcessing());
    EXPECT_EQ(list->getAbsolutePosition(), Vector2(100, 130));

    UI::iButton* button = combo->getButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isClassID(CLASS_BUTTON));
    EXPECT_EQ(button->getAbsolutePosition(), Vector2(300, 100));
    EXPECT_EQ(combo->getSelectedOffset(), Vector2(5, 6));
    EXPECT_EQ(combo->getClassID(), CLASS_PANEL);
    EXPECT_EQ(combo->getItems(), (std::vector<cControl*>{control(0), control(1), control(2)}));

    // A new button section replaces the button; the old one is deleted.
    combo->loadUIni(ini, u"rebutton");
    ASSERT_NE(combo->getButton(), nullptr);
    EXPECT_NE(combo->getButton(), button);
    EXPECT_EQ(combo->getButton()->getAbsolutePosition(), Vector2(80, 100));
    size_t buttons = 0;
    for (cControl* pinned : combo->getPinnedChildren())
        if (pinned->isClassID(CLASS_IBUTTON))
            ++buttons;
    EXPECT_EQ(buttons, 1u);
    // The replaced button no longer unfolds anything; the new one does.
    click(80, 100);
    EXPECT_TRUE(combo->isUnfolded());
}

TEST_F(ComboBoxTest, ButtonUnfoldsAndFoldsWithAnEventEachTime)
{
    clickButton();
    EXPECT_TRUE(combo->isUnfolded());
    EXPECT_TRUE(combo->getListBox()->isVisible());
    EXPECT_TRUE(combo->getListBox()->isEnabled());
    clickButton();
    EXPECT_FALSE(combo->isUnfolded());
    EXPECT_FALSE(combo->getListBox()->isVisible());
    EXPECT_EQ(unfoldStates, (std::vector<bool>{true, false}));
}

TEST_F(ComboBoxTest, PressAndReleaseOnAnItemChooseItAndFold)
{
    clickButton();
    clickItem(1);
    EXPECT_EQ(combo->getSelected(), control(1));
    EXPECT_FALSE(combo->isUnfolded());
    EXPECT_FALSE(combo->getListBox()->isVisible());
    EXPECT_EQ(unfoldStates, (std::vector<bool>{true, false}));

    // The head shows a copy, not the item's control.
    auto* shown = dynamic_cast<ComboEntry*>(combo->getDisplay());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isCopy());
    EXPECT_EQ(shown->getParent(), combo.get());
    EXPECT_EQ(shown->getAbsolutePosition(), Vector2(105, 106));
    EXPECT_FLOAT_EQ(shown->getDeep(), 0.1f);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isEnabled());
    EXPECT_TRUE(shown->isActive());
    EXPECT_EQ(combo->getPinnedChildren().count(shown), 1u);

    // Another choice retires the first copy.
    clickButton();
    pressFrame(150, 180);
    mouse->release(150, 180);
    mouse->frame();  // the input only: the component update has not run yet
    EXPECT_EQ(combo->getSelected(), control(2));
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, true}));
    ASSERT_NE(combo->getDisplay(), nullptr);
    EXPECT_NE(combo->getDisplay(), shown);
    EXPECT_EQ(combo->getPinnedChildren().count(shown), 0u);
    expectRetired(shown, "replaced choice");
}

TEST_F(ComboBoxTest, ReleaseWithoutANewSelectionKeepsTheListOpen)
{
    clickButton();
    clickItem(0);
    clickButton();
    unfoldStates.clear();
    cControl* shown = combo->getDisplay();

    // Outside the list, on the combo box's head, and on the item already
    // chosen.
    click(600, 500);
    click(105, 106);
    clickItem(0);
    EXPECT_TRUE(combo->isUnfolded());
    EXPECT_TRUE(combo->getListBox()->isVisible());
    EXPECT_TRUE(unfoldStates.empty());
    EXPECT_EQ(combo->getSelected(), control(0));
    EXPECT_EQ(combo->getDisplay(), shown);
}

TEST_F(ComboBoxTest, ChoiceInCodeByControlOrByItem)
{
    // A control outside the list changes nothing.
    ComboEntry stranger(nullptr);
    combo->setSelected(&stranger);
    ComboItem loose(new ComboEntry(nullptr));
    combo->setSelected(&loose);
    EXPECT_EQ(combo->getSelected(), nullptr);
    EXPECT_EQ(combo->getDisplay(), nullptr);

    // By control: the copy takes the control's fields.
    control(0)->setScale(Vector2(2, 3));
    combo->setSelected(control(0));
    EXPECT_EQ(combo->getSelected(), control(0));
    ASSERT_NE(combo->getDisplay(), nullptr);
    EXPECT_EQ(combo->getDisplay()->getScale(), Vector2(2, 3));
    EXPECT_EQ(combo->getDisplay()->getPosition(), Vector2(5, 6));
    // The list's selection follows, so the two never disagree.
    EXPECT_EQ(selection(), (std::vector<bool>{true, false, false}));

    // By item: a plain clone, and the item is selected alone.
    cControl* first = combo->getDisplay();
    control(1)->setScale(Vector2(4, 4));
    combo->setSelected(items[1]);
    EXPECT_EQ(combo->getSelected(), control(1));
    ASSERT_NE(combo->getDisplay(), nullptr);
    EXPECT_EQ(combo->getDisplay()->getScale(), Vector2(1, 1));
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));
    expectRetired(first, "choice in code");

    // The combo box's own choice is unaffected by a control out of the list.
    combo->setSelected(&stranger);
    EXPECT_EQ(combo->getSelected(), control(1));
}

TEST_F(ComboBoxTest, UnfoldingKeepsAChoiceMadeInCode)
{
    combo->setSelected(control(2));
    cControl* shown = combo->getDisplay();
    clickButton();
    EXPECT_TRUE(combo->isUnfolded());
    EXPECT_EQ(combo->getSelected(), control(2));
    EXPECT_EQ(combo->getDisplay(), shown);

    // Whichever release handler runs first: unfold first, then let the
    // combo box's own release handler see the same release.
    clickButton();
    combo->getButton()->getOnClick()(combo->getButton());
    ASSERT_TRUE(combo->isUnfolded());
    releaseFrame(600, 500);
    EXPECT_TRUE(combo->isUnfolded());
    EXPECT_EQ(combo->getSelected(), control(2));
    EXPECT_EQ(combo->getDisplay(), shown);
}

TEST_F(ComboBoxTest, ErasingTheChosenItemDropsTheChoice)
{
    struct Case
    {
        const char* what;
        void (*erase)(cComboBox&, ComboItem*);
        bool onlyThatItem;
    };
    const Case cases[] = {
        {"erase item", [](cComboBox& c, ComboItem* i) { c.erase(i); }, true},
        {"erase control", [](cComboBox& c, ComboItem* i) { c.erase(i->getControl()); }, true},
        {"clear", [](cComboBox& c, ComboItem*) { c.clear(); }, false},
    };
    for (const Case& c : cases) {
        combo->clear();
        frame();
        items.clear();
        for (int i = 0; i < 3; ++i) {
            items.push_back(new ComboItem(new ComboEntry(combo->getListBox())));
            combo->add(items.back());
        }
        combo->setSelected(control(1));
        cControl* shown = combo->getDisplay();

        // Another item goes: the choice stays.
        if (c.onlyThatItem) {
            c.erase(*combo, items[0]);
            EXPECT_EQ(combo->getSelected(), control(1)) << c.what;
            EXPECT_EQ(combo->getDisplay(), shown) << c.what;
        }
        c.erase(*combo, items[1]);
        EXPECT_EQ(combo->getSelected(), nullptr) << c.what;
        EXPECT_EQ(combo->getDisplay(), nullptr) << c.what;
        expectRetired(shown, c.what);
    }
}

TEST_F(ComboBoxTest, ACopyDroppedByItsOwnHandlerLivesUntilTheNextUpdate)
{
    combo->setSelected(control(0));
    cControl* shown = combo->getDisplay();
    static cComboBox* target;
    target = combo.get();
    g_copy_hook = [](cControl*) { target->clear(); };

    mouse->release(600, 500);
    mouse->frame();
    EXPECT_EQ(g_copy_alive_after_hook, (std::vector<bool>{true}));
    EXPECT_EQ(combo->getSelected(), nullptr);
    expectRetired(shown, "own handler");
}

TEST_F(ComboBoxTest, DeletingTheComboBoxTakesPendingCopiesWithIt)
{
    combo->setSelected(control(0));
    cControl* retired = combo->getDisplay();
    combo->setSelected(control(1));
    cControl* shown = combo->getDisplay();
    ASSERT_TRUE(cScavenger::isQueued(retired));

    combo.reset();
    EXPECT_EQ(g_destroyed.count(retired), 1u);
    EXPECT_EQ(g_destroyed.count(shown), 1u);
    EXPECT_TRUE(cScavenger::isEmpty());
    frame();  // nothing left to delete twice
}
