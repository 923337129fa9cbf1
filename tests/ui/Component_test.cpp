#include "core/Scavenger.h"
#include "ui/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records hooks, frame updates and deletions in one shared journal.
std::vector<std::string> g_journal;

class Probe : public cComponent
{
public:
    Probe(const char* name, cComponent* parent = nullptr) : cComponent(parent), m_name(name) {}
    ~Probe() override { g_journal.push_back(m_name + ":deleted"); }

    void process() override
    {
        g_journal.push_back(m_name + ":process");
        cComponent::process();
    }

    std::string m_name;

protected:
    void onShow() override { g_journal.push_back(m_name + ":show"); }
    void onHide() override { g_journal.push_back(m_name + ":hide"); }
    void onActivate() override
    {
        cComponent::onActivate();
        g_journal.push_back(m_name + ":activate");
    }
};

void runProcess(cComponent* component)
{
    component->process();
}

class ComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_journal.clear();
        cComponent::processHierarchy(&runProcess); // drain queues of earlier tests
        g_journal.clear();
    }
};
} // namespace

TEST_F(ComponentTest, ShowingAParentTellsChildrenFirst)
{
    Probe parent("p");
    auto* child = new Probe("c", &parent);
    child->show(); // parent hidden: no hook yet
    EXPECT_TRUE(g_journal.empty());
    EXPECT_FALSE(child->isVisible());
    parent.show();
    EXPECT_EQ(g_journal, (std::vector<std::string>{"c:show", "p:show"}));
    EXPECT_TRUE(child->isVisible());

    g_journal.clear();
    child->hide();
    child->hide(); // own flag already clear: nothing
    parent.hide();
    EXPECT_EQ(g_journal, (std::vector<std::string>{"c:hide", "p:hide"}));
    g_journal.clear();
}

TEST_F(ComponentTest, RootsJoinTheUpdateAtTheNextHierarchyPass)
{
    Probe root("r");
    new Probe("c", &root);
    root.activate();
    // Activated before the pass: processed in this pass already.
    cComponent::processHierarchy(&runProcess);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"r:activate", "r:process"}));

    g_journal.clear();
    root.deactivate();
    root.activate(); // deactivated and reactivated within one frame: stays
    cComponent::processHierarchy(&runProcess);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"r:activate", "r:process"}));

    g_journal.clear();
    root.deactivate();
    cComponent::processHierarchy(&runProcess);
    EXPECT_TRUE(g_journal.empty());
    g_journal.clear();
}

TEST_F(ComponentTest, ActiveChildrenAreProcessed)
{
    Probe root("r");
    auto* a = new Probe("a", &root);
    auto* b = new Probe("b", &root);
    a->activate();
    root.activate();
    cComponent::processHierarchy(&runProcess);
    std::vector<std::string> processed;
    for (const auto& line : g_journal)
        if (line.find(":process") != std::string::npos)
            processed.push_back(line);
    EXPECT_EQ(processed, (std::vector<std::string>{"r:process", "a:process"}));
    (void)b;
    g_journal.clear();
}

TEST_F(ComponentTest, ScavengerDeletesEachComponentOnceAtTheNextPass)
{
    auto* root = new Probe("root");
    auto* child = new Probe("child", root);
    cScavenger::discard(child);
    cScavenger::discard(root);
    cScavenger::discard(root); // queued twice, deleted once
    cScavenger::discard(nullptr);
    EXPECT_TRUE(g_journal.empty()); // nothing before the next pass

    cComponent::processHierarchy(&runProcess);
    int rootDeleted = 0, childDeleted = 0;
    for (const auto& line : g_journal) {
        rootDeleted += line == "root:deleted";
        childDeleted += line == "child:deleted";
    }
    EXPECT_EQ(rootDeleted, 1);
    EXPECT_EQ(childDeleted, 1);
    EXPECT_TRUE(cScavenger::isEmpty());
}

TEST_F(ComponentTest, DiscardedThenDeletedByOwnerIsNotDeletedAgain)
{
    auto* owned = new Probe("owned");
    cScavenger::discard(owned);
    delete owned;
    EXPECT_FALSE(cScavenger::isQueued(owned));
    g_journal.clear();
    cComponent::processHierarchy(&runProcess);
    EXPECT_TRUE(g_journal.empty());

    Probe never("never");
    cScavenger::clear(&never); // never queued: no effect
    EXPECT_TRUE(cScavenger::isEmpty());
}

TEST_F(ComponentTest, ARootDeletedDuringThePassIsNeverVisited)
{
    // Each root deletes the other when it runs: whichever comes first by
    // address, the second must not be called after its deletion.
    struct Killer : Probe
    {
        using Probe::Probe;
        Killer* victim = nullptr;
        void process() override
        {
            Probe::process();
            if (victim != nullptr) {
                victim->victim = nullptr;
                delete victim;
                victim = nullptr;
            }
        }
    };
    auto* a = new Killer("a");
    auto* b = new Killer("b");
    a->victim = b;
    b->victim = a;
    a->activate();
    b->activate();
    g_journal.clear();
    cComponent::processHierarchy(&runProcess);
    int processed = 0;
    for (const auto& line : g_journal)
        processed += line.find(":process") != std::string::npos;
    EXPECT_EQ(processed, 1);
    // Clean up the survivor.
    for (cComponent* root : std::vector<cComponent*>(cComponent::getActiveRoots().begin(), cComponent::getActiveRoots().end()))
        delete root;
    g_journal.clear();
}

TEST_F(ComponentTest, DeletingAParentDeletesTheSubtree)
{
    auto* root = new Probe("root");
    auto* child = new Probe("child", root);
    new Probe("grandchild", child);
    delete root;
    EXPECT_EQ(g_journal, (std::vector<std::string>{"root:deleted", "child:deleted", "grandchild:deleted"}));
}
