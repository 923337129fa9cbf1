// Drawing order of visible controls, the draw filter, the interface-sound hook
// and the UI pass of the frame step.

#include "app/Logic.h"
#include "render/Texture.h"
#include "support/UIFixtures.h"
#include "ui/Control.h"
#include "ui/Picture.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using UI::cControl;
using UI::cUIManager;

namespace
{
// Runs the UI manager's draw pass over small controls that journal what happens to them, then
// compares the recorded names with the expected order. Controls register by being shown, and
// drawn() clears the journal, runs one pass and hands back just the names of drawn controls. The
// draw filter and the sound hook are static state of the manager, so the fixture resets both after
// each test. The last test goes through a whole logic step instead and looks at the vertices the
// device recorded.
std::vector<std::string> g_drawJournal;

class Named : public cControl
{
public:
    explicit Named(std::string name, cComponent* parent = nullptr) : cControl(parent), m_name(std::move(name)) {}
    // Copies the name but neither onDraw nor deleteSelf, so a clone draws without side effects.
    cControl* clone(cComponent* parent) override { return new Named(m_name, parent); }
    void updateParams() override
    {
        // The colon marks this entry as an update; drawn() filters on it, so a control's own name
        // must not contain one.
        g_drawJournal.push_back(m_name + ":update");
        cControl::updateParams();
    }
    void draw() override
    {
        g_drawJournal.push_back(m_name);
        // The name is journaled before the hook runs, so a control that is moved or destroyed by
        // its hook still shows up in that pass.
        if (onDraw)
            onDraw();
        // Must stay the last statement, since no member may be touched afterwards. Set it just for
        // controls made with new that nobody else deletes.
        if (deleteSelf)
            delete this;
    }
    std::function<void()> onDraw;
    bool deleteSelf = false;
    std::string m_name;
};

std::vector<std::string> drawn()
{
    g_drawJournal.clear();
    // The manager picks the controls and their order; the callback updates each one before drawing
    // it.
    cUIManager::draw([](cControl* c) {
        c->updateParams();
        c->draw();
    });
    std::vector<std::string> names;
    for (const auto& line : g_drawJournal)
        if (line.find(':') == std::string::npos)
            names.push_back(line);
    return names;
}

class UIManagerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        cUIManager::setDrawFilter(nullptr);
        cUIManager::setPlayUISoundFunc(nullptr);
    }
};

// Two controls allocated so that a comes at the lower address.
std::pair<std::unique_ptr<Named>, std::unique_ptr<Named>> addressOrdered(const char* low, const char* high)
{
    auto a = std::make_unique<Named>(low);
    auto b = std::make_unique<Named>(high);
    // std::less gives a total order even for pointers to unrelated objects, which a plain < does
    // not promise. Swapping the owners carries the names along, so the names are swapped back:
    // "low" ends up at the lower address again.
    if (std::less<Named*>()(b.get(), a.get())) {
        std::swap(a, b);
        std::swap(a->m_name, b->m_name);
    }
    return {std::move(a), std::move(b)};
}
} // namespace

TEST_F(UIManagerTest, LargerDepthIsDrawnLaterAndTiesGoByAddress)
{
    Named a("0.1"), b("0"), c("0.2");
    a.setDeep(0.1f);
    c.setDeep(0.2f);
    // Shown in the order 0.1, 0, 0.2, so drawing in order of registration would fail the check.
    for (Named* n : {&a, &b, &c})
        n->show();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"0", "0.1", "0.2"}));

    // Re-sorted while registered.
    b.setDeep(0.3f);
    // b keeps its name "0" but now has depth 0.3, which puts it behind 0.1 and 0.2 in the list.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"0.1", "0.2", "0"}));

    auto [low, high] = addressOrdered("low", "high");
    // The higher address is shown first, so the expected order can't come from the order of the
    // show() calls.
    high->show();
    low->show();
    a.hide(), b.hide(), c.hide();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"low", "high"}));
}

TEST_F(UIManagerTest, DepthCombinesWithTheParentDepthWhenAsked)
{
    Named back("back"), front("front");
    front.setDeep(0.5f);
    back.setDeep(0.2f);
    back.setParentDeep(1.0f);  // not used yet
    back.show(), front.show();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"back", "front"}));
    // 0.2 of its own plus 1.0 from the parent gives 1.2, which passes the 0.5 of front.
    back.setUseParentDeep(true);  // 1.2 now
    EXPECT_FLOAT_EQ(back.getAbsoluteDeep(), 1.2f);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"front", "back"}));
}

TEST_F(UIManagerTest, HiddenControlsAreNotDrawnAndKeepTheirDepthForLater)
{
    Named a("a"), b("b"), hidden("hidden");
    a.setDeep(1), b.setDeep(3);
    a.show(), b.show();
    hidden.setDeep(2);  // while hidden
    EXPECT_EQ(drawn(), (std::vector<std::string>{"a", "b"}));
    hidden.show();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"a", "hidden", "b"}));

    // A hidden parent hides the subtree; a destroyed control is gone.
    Named parent("parent");
    auto* child = new Named("child", &parent);
    // Shown itself, yet not visible until the parent is; the parent's show() is then enough,
    // without a second call on the child.
    child->show();
    EXPECT_FALSE(cUIManager::isVisibleControl(child));
    parent.show();
    EXPECT_TRUE(cUIManager::isVisibleControl(child));
    delete child;
    parent.hide();
    hidden.hide();
    cUIManager::removeVisible(&hidden);  // not registered: nothing happens
    EXPECT_EQ(drawn(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(UIManagerTest, TheDrawFilterSkipsBothUpdateAndDrawOfOneControl)
{
    Named keep("keep"), veto("veto");
    keep.show(), veto.show();
    // The cast holds because the controls visible in this test are both Named.
    cUIManager::setDrawFilter([](const cControl* c) { return static_cast<const Named*>(c)->m_name != "veto"; });
    // The returned names are ignored: the counts below read the journal itself, which also holds
    // the update entries.
    drawn();
    EXPECT_EQ(std::count(g_drawJournal.begin(), g_drawJournal.end(), "keep:update"), 1);
    EXPECT_EQ(std::count(g_drawJournal.begin(), g_drawJournal.end(), "keep"), 1);
    EXPECT_EQ(std::count(g_drawJournal.begin(), g_drawJournal.end(), "veto:update"), 0);
    EXPECT_EQ(std::count(g_drawJournal.begin(), g_drawJournal.end(), "veto"), 0);

    cUIManager::ms_draw_filter = nullptr;  // the game resets it directly
    EXPECT_EQ(drawn().size(), 2u);
}

TEST_F(UIManagerTest, ADrawMayHideOrDestroyAnyControl)
{
    auto* first = new Named("first");
    auto* second = new Named("second");
    auto* third = new Named("third");
    Named fourth("fourth");
    // The first three live on the heap because they are deleted during the pass; the fourth is a
    // local and must outlast it.
    first->setDeep(1), second->setDeep(2), third->setDeep(3), fourth.setDeep(4);
    for (Named* n : {first, second, third, &fourth})
        n->show();
    // The second control destroys the one before it, the one after it and
    // itself; the pass goes on with the fourth.
    second->onDraw = [&] {
        // first was already drawn, so its name stays in this pass's journal; third goes before its
        // turn and is never journaled.
        delete first;
        delete third;
    };
    second->deleteSelf = true;
    EXPECT_EQ(drawn(), (std::vector<std::string>{"first", "second", "fourth"}));
    EXPECT_EQ(drawn(), (std::vector<std::string>{"fourth"}));

    // Showing a control in front during the pass draws it in the same pass.
    Named late("late");
    late.setDeep(5);
    // Depth 5 lies beyond the 4 being drawn, so the pass still has to reach it.
    fourth.onDraw = [&] { late.show(); };
    EXPECT_EQ(drawn(), (std::vector<std::string>{"fourth", "late"}));
    fourth.onDraw = nullptr;
}

TEST_F(UIManagerTest, AControlMovedForwardWhileItDrawsIsDrawnOnce)
{
    Named a("a"), b("b"), c("c");
    a.setDeep(1), b.setDeep(2), c.setDeep(3);
    a.show(), b.show(), c.show();
    // a comes to the front during its own draw, b during another's.
    a.onDraw = [&] { a.setDeep(5); };
    // a jumps from 1 to 5, past b and c, but has had its turn; the new order shows in the next
    // pass.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"a", "b", "c"}));
    a.onDraw = nullptr;
    EXPECT_EQ(drawn(), (std::vector<std::string>{"b", "c", "a"}));
    b.onDraw = [&] { b.setDeep(4); };
    c.onDraw = [&] { b.setDeep(6); };
    // Starts as b 2, c 3, a 5. b moves to 4 during its own draw and c then pushes it to 6, each
    // time ahead of the pass, and it still appears once.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"b", "c", "a"}));
}

namespace
{
std::vector<std::string> g_sounds;
void recordSound(const WString& name)
{
    g_sounds.push_back(toUTF8(name));
}
} // namespace

TEST_F(UIManagerTest, TheSoundHookIsSilentUntilTheGameInstallsOne)
{
    // Relies on no other hook being installed at this point, so that the value read is the silent
    // default.
    cUIManager::PlayUISoundFunc initial = cUIManager::getPlayUISoundFunc();
    ASSERT_NE(initial, nullptr);
    initial(u"sound/click.ogg");  // dropped silently

    g_sounds.clear();
    cUIManager::setPlayUISoundFunc(&recordSound);
    cUIManager::getPlayUISoundFunc()(u"sound/click.ogg");
    EXPECT_EQ(g_sounds, (std::vector<std::string>{"sound/click.ogg"}));

    // Removing the hook gives the silent one back rather than a null call.
    cUIManager::setPlayUISoundFunc(nullptr);
    EXPECT_EQ(cUIManager::getPlayUISoundFunc(), initial);
    cUIManager::getPlayUISoundFunc()(u"sound/click.ogg");
    // Still the one sound from before: the recorder was not called after its removal.
    EXPECT_EQ(g_sounds.size(), 1u);
}

namespace
{
class FrameStepTest : public Fixtures::UIStage
{
};
} // namespace

TEST_F(FrameStepTest, TheFramesUIPassDrawsVisibleControlsInsideTheSpritePass)
{
    addTexture(u"tex/a.png", 16, 16);
    UI::cPicture back(nullptr), front(nullptr), hidden(nullptr);
    for (UI::cPicture* p : {&back, &front, &hidden})
        p->setTextureName(u"tex/a.png", 0);
    back.setPosition(Vector2(100, 100));
    front.setPosition(Vector2(300, 100));
    // Places back before front in the batch, so its four vertices come first.
    back.setDeep(-1.0f);
    back.show(), front.show();

    cLogic logic;
    logic.process();
    // Both pictures share texture and state: one batch, back first.
    ASSERT_EQ(device().draws().size(), 1u);
    const sRecordedDraw& draw = device().draws()[0];
    // Four vertices for each of the two shown pictures; the hidden one would have made it 12.
    ASSERT_EQ(draw.vertices.size(), 8 * sizeof(sSpriteVertex));
    // A 16 pixel texture centred on 100 starts 8 to the left: 100 - 8 - 0.5 = 91.5. Vertex 4 opens
    // the second picture at 291.5.
    EXPECT_FLOAT_EQ(vertexAt(draw, 0).x, 100 - 8 - 0.5f);
    EXPECT_FLOAT_EQ(vertexAt(draw, 4).x, 300 - 8 - 0.5f);
}
