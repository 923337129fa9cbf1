/*
 * Drives cWindowManager with three panels whose own depths are 10, 11 and 12, and checks
 * callbacks, depths, enabled state and what is left on the stack. Registrants append "name event"
 * to the shared g_calls, which SetUp empties and tests empty again before a phase they want to
 * look at alone. registerAll ties a registrant to the manager and its destructor unties it.
 * Registrants are locals of the test bodies, so they are gone before TearDown resets the manager.
 */
#include "shell/WindowManager.h"

#include "shell/GamePanel.h"
#include "support/ShellStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_calls;

struct sRegistrant
{
    std::string name;
    cWindowManager* manager = nullptr;
    // When set, this registrant's call removes the victim from the same set.
    sRegistrant* victim = nullptr;
    // Removal passes the same function and user pointer that registerAll added, so the object must
    // stay at one address while registered. A registrant with no manager has nothing to undo.
    ~sRegistrant()
    {
        if (manager != nullptr) {
            manager->removeOpenCallback(&onOpen, this);
            manager->removeCloseCallback(&onClose, this);
            manager->removeChangeCallback(&onChange, this);
        }
    }
    static void onOpen(void* user) { static_cast<sRegistrant*>(user)->record("open"); }
    static void onClose(void* user) { static_cast<sRegistrant*>(user)->record("close"); }
    static void onChange(void* user)
    {
        auto* self = static_cast<sRegistrant*>(user);
        self->record("change");
        if (self->victim != nullptr)
            self->manager->removeChangeCallback(&onChange, self->victim);
    }
    void record(const char* what) { g_calls.push_back(name + " " + what); }
};

class WindowManagerTest : public Fixtures::ShellStage
{
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        g_calls.clear();
        manager = std::make_unique<cWindowManager>(nullptr);
        for (int i = 0; i < 3; ++i) {
            windows.push_back(std::make_unique<cGamePanel>(nullptr));
            // Distinct depths let a test tell which window's saved value came back.
            windows.back()->setDeep(10.0f + i);
        }
    }
    void TearDown() override
    {
        windows.clear();
        manager.reset();
        ShellStage::TearDown();
    }
    void registerAll(sRegistrant& r)
    {
        r.manager = manager.get();
        manager->addOpenCallback(&sRegistrant::onOpen, &r);
        manager->addCloseCallback(&sRegistrant::onClose, &r);
        manager->addChangeCallback(&sRegistrant::onChange, &r);
    }
    std::unique_ptr<cWindowManager> manager;
    std::vector<std::unique_ptr<cGamePanel>> windows;
};

TEST_F(WindowManagerTest, StackFiresOpenChangeAndCloseAndStacksDepths)
{
    sRegistrant watcher{"w"};
    registerAll(watcher);
    manager->showWindow(windows[0].get(), true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"w open", "w change"}));
    manager->showWindow(windows[1].get(), true);
    manager->showWindow(windows[2].get(), true);
    // The two later windows add one call each to the first two, 2 + 2 = 4.
    EXPECT_EQ(g_calls.size(), 4u);
    // The stack starts at 8500 and rises by 100 per window, so the third is at 8500 + 2 * 100 =
    // 8700.
    EXPECT_FLOAT_EQ(windows[0]->getDeep(), 8500.0f);
    EXPECT_FLOAT_EQ(windows[2]->getDeep(), 8700.0f);
    // Only the top takes input.
    EXPECT_FALSE(windows[0]->isEnabled());
    EXPECT_FALSE(windows[1]->isEnabled());
    EXPECT_TRUE(windows[2]->isEnabled());

    // A covered window that has finished stays until it is on top.
    windows[1]->disappear(false);
    step(0.0f);
    EXPECT_EQ(manager->getWindows().size(), 3u);
    windows[2]->disappear(false);
    g_calls.clear();
    step(0.0f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"w change"}));
    EXPECT_FLOAT_EQ(windows[2]->getDeep(), 12.0f); // its own depth back
    // windows[1] finished while covered; now that it is on top, this step takes it out and
    // windows[0] gets the input back.
    step(0.0f);
    EXPECT_EQ(manager->getTopWindow(), windows[0].get());
    EXPECT_TRUE(windows[0]->isEnabled());
    windows[0]->disappear(false);
    g_calls.clear();
    step(0.0f);
    // The last window to leave reports close without a change before it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"w close"}));
    EXPECT_TRUE(manager->isEmpty());
}

TEST_F(WindowManagerTest, UnmanagedDepthComesBackOnlyThroughCloseAll)
{
    manager->showWindow(windows[0].get(), false);
    EXPECT_FLOAT_EQ(windows[0]->getDeep(), 10.0f);
    manager->showWindow(windows[1].get(), true);
    // Moves the window after it was shown, so that the 10 expected below can only be the saved
    // depth and not the current one.
    windows[0]->setDeep(55.0f);
    // Registered after both windows are shown, so g_calls holds just what closeAll causes.
    sRegistrant watcher{"w"};
    registerAll(watcher);
    manager->closeAll();
    // Close once, no change; both windows leave with their saved depths.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"w close"}));
    EXPECT_TRUE(manager->isEmpty());
    EXPECT_FLOAT_EQ(windows[0]->getDeep(), 10.0f);
    EXPECT_FLOAT_EQ(windows[1]->getDeep(), 11.0f);
    EXPECT_FALSE(windows[0]->isVisible());
}

TEST_F(WindowManagerTest, ACallbackThatRemovesAnotherStopsItsCallAndDeadRegistrantsAreNeverCalled)
{
    sRegistrant a{"a"}, b{"b"}, c{"c"};
    registerAll(a);
    registerAll(b);
    registerAll(c);
    // Whoever is called first removes the two others from the change set.
    sRegistrant* order[3] = {&a, &b, &c};
    // The expected calls run in ascending order of registrant address, which declaration order
    // does not guarantee for locals, so the test sorts the addresses. The lowest takes the next
    // one out of the change set, and the third keeps its call.
    std::sort(order, order + 3);
    order[0]->victim = order[1];
    manager->showWindow(windows[0].get(), true);
    const std::string first = order[0]->name, second = order[1]->name, third = order[2]->name;
    EXPECT_EQ(g_calls, (std::vector<std::string>{first + " open", second + " open", third + " open", first + " change",
                                                 third + " change"}));
    {
        // Leaves scope at once; its destructor must unregister it, or the close below would go to
        // a dead object.
        sRegistrant gone{"gone"};
        registerAll(gone);
    }
    g_calls.clear();
    windows[0]->disappear(false);
    step(0.0f);
    // One close each from a, b and c: the victim lost its change registration but kept the close
    // one.
    EXPECT_EQ(g_calls.size(), 3u);
    for (const std::string& call : g_calls)
        EXPECT_EQ(call.find("gone"), std::string::npos) << call;
}

TEST_F(WindowManagerTest, DepthsFromTheConfiguration)
{
    // deep_step is not a number here, and the step is expected to be 100, the spacing the first
    // test sees without a configuration.
    iUIni* ini = addIni(u"wm.ini", u"[COMMON]\r\nstart_deep = 100\r\ndeep_step = x\r\n");
    manager->loadUIni(ini, u"COMMON");
    EXPECT_FLOAT_EQ(manager->getStartDeep(), 100.0f);
    EXPECT_FLOAT_EQ(manager->getDeepStep(), 100.0f);
}
} // namespace
