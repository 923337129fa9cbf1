#include "core/Exception.h"
#include "ui/IncludedPass.h"
#include "ui/Scavenger.h"
#include "core/Timer.h"
#include "resources/ResourceManager.h"
#include "core/UIni.h"
#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"
#include "support/MouseInput.h"
#include "ui/Component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

    // Activated and deactivated again before the pass: the later call wins,
    // so an inactive root never joins the update.
    root.activate();
    root.deactivate();
    g_journal.clear();
    cComponent::processHierarchy(&runProcess);
    cComponent::processHierarchy(&runProcess);
    EXPECT_TRUE(g_journal.empty());
    EXPECT_FALSE(cComponent::getActiveRoots().contains(&root));
    g_journal.clear();
}

TEST_F(ComponentTest, ARootActivatedDuringTheUpdateRunsFromTheNextPass)
{
    struct Starter : Probe
    {
        using Probe::Probe;
        cComponent* other = nullptr;
        void process() override
        {
            Probe::process();
            if (other != nullptr)
                other->activate();
        }
    };
    // Whichever comes first by address, the late root waits a frame.
    Starter first("first");
    Probe late("late");
    first.other = &late;
    first.activate();
    g_journal.clear();
    cComponent::processHierarchy(&runProcess);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"first:process", "late:activate"}));
    first.other = nullptr;
    g_journal.clear();
    cComponent::processHierarchy(&runProcess);
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "late:process"), 1);
    first.deactivate();
    late.deactivate();
    cComponent::processHierarchy(&runProcess);
    g_journal.clear();
}

namespace
{
class Timed : public cComponent
{
public:
    using cComponent::cComponent;
    using cComponent::getTickTimeGame;
    using cComponent::getTickTimeMenu;
    using cComponent::setTimer;
};
} // namespace

TEST_F(ComponentTest, TimersReachOnlyChildrenConstructedLater)
{
    Fixtures::ManualTimer level(0.25f, 0.5f);
    Timed root(nullptr);
    auto* before = new Timed(&root);
    root.setTimer(&level);
    auto* after = new Timed(&root);
    auto* grandchild = new Timed(after);

    EXPECT_EQ(root.getTickTimeGame(), 0.25f);
    EXPECT_EQ(root.getTickTimeMenu(), 0.5f);
    EXPECT_EQ(after->getTimer(), &level);
    EXPECT_EQ(grandchild->getTimer(), &level);
    EXPECT_EQ(grandchild->getTickTimeMenu(), 0.5f);
    // Not pushed to a child that already existed: it keeps the clock.
    EXPECT_EQ(before->getTimer(), nullptr);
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

// Components draw from the shared random numbers as they are updated, so
// the walks follow the order they were made in, not where the heap put them.
// Made into memory freed in the order of making, the components sit at
// falling addresses; shown, processed and deleted, roots and children still
// go in the order of making.
TEST_F(ComponentTest, TheTreeIsWalkedInTheOrderItWasMadeWhateverTheAddresses)
{
    g_journal.reserve(64); // no allocation of the journal's between the probes'
    std::vector<Probe*> spare;
    for (int i = 0; i < 5; ++i)
        spare.push_back(new Probe("spare"));
    for (Probe* probe : spare)
        delete probe;
    auto* root = new Probe("r");
    std::vector<Probe*> children;
    for (const char* name : {"a", "b", "c"})
        children.push_back(new Probe(name, root));
    auto* second = new Probe("r2");
    if (!(children.front() > children.back() && root > second)) {
        // An allocator that does not hand freed memory back at once (the
        // address sanitizer's) leaves nothing here to show.
        delete root;
        delete second;
        g_journal.clear();
        GTEST_SKIP() << "the allocator did not reuse the freed memory";
    }
    g_journal.clear();

    for (Probe* child : children) {
        child->show();
        child->activate();
    }
    root->show();
    second->activate();
    root->activate();
    cComponent::processHierarchy(&runProcess);
    delete root;
    delete second;
    EXPECT_EQ(g_journal, (std::vector<std::string>{"a:show", "b:show", "c:show", "r:show", "r2:activate", "a:activate",
                                                   "b:activate", "c:activate", "r:activate", "r:process", "a:process",
                                                   "b:process", "c:process", "r2:process", "r:deleted", "a:deleted",
                                                   "b:deleted", "c:deleted", "r2:deleted"}));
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

namespace
{
// Deletes itself from inside one chosen hook, as a game panel that closes
// itself when hidden does.
class SelfDeleting : public cComponent
{
public:
    SelfDeleting(const std::string& hook, cComponent* parent) : cComponent(parent), m_hook(hook) {}
    ~SelfDeleting() override { g_journal.push_back(m_hook + ":deleted"); }

protected:
    void onShow() override { hook("show"); }
    void onHide() override { hook("hide"); }
    void onEnable() override { hook("enable"); }
    void onDisable() override { hook("disable"); }
    void onActivate() override { hook("activate"); }
    void onDeactivate() override { hook("deactivate"); }

private:
    void hook(const std::string& name)
    {
        if (name == m_hook)
            delete this;
    }
    std::string m_hook;
};
} // namespace

TEST_F(ComponentTest, ChildrenMayDeleteThemselvesInTheHooksOfTheParentsPass)
{
    using Switch = void (cComponent::*)();
    const struct
    {
        const char* hook;
        Switch on;
        Switch off;
        bool turningOn;
    } cases[] = {
        {"show", &cComponent::show, &cComponent::hide, true},
        {"hide", &cComponent::show, &cComponent::hide, false},
        {"enable", &cComponent::enable, &cComponent::disable, true},
        {"disable", &cComponent::enable, &cComponent::disable, false},
        {"activate", &cComponent::activate, &cComponent::deactivate, true},
        {"deactivate", &cComponent::activate, &cComponent::deactivate, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hook);
        g_journal.clear();
        Probe parent("parent");
        std::vector<cComponent*> children;
        for (int i = 0; i < 6; ++i)
            children.push_back(new SelfDeleting(c.hook, &parent));
        // The children are switched on first: while the parent is off their
        // own hooks do not run.
        for (cComponent* child : children)
            (child->*c.on)();
        if (c.turningOn) {
            (parent.*c.on)();
        } else {
            (parent.*c.on)();
            (parent.*c.off)();
        }
        EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), std::string(c.hook) + ":deleted"), 6);
        (parent.*c.off)();
    }
    cComponent::processHierarchy(&runProcess);
    g_journal.clear();
}

// --- loading from configuration -------------------------------------------

namespace
{
// Records the three hooks a load runs.
class Loaded : public cComponent
{
public:
    Loaded() : cComponent(nullptr) {}
    ~Loaded() override { deactivate(); }
    std::vector<std::string> hooks;

protected:
    void onShow() override { hooks.push_back("show"); }
    void onHide() override { hooks.push_back("hide"); }
    void onEnable() override { hooks.push_back("enable"); }
    void onDisable() override { hooks.push_back("disable"); }
    void onActivate() override
    {
        cComponent::onActivate();
        hooks.push_back("activate");
    }
    void onDeactivate() override
    {
        cComponent::onDeactivate();
        hooks.push_back("deactivate");
    }
};

// A loader that builds a part of its own from a further section of its
// file, as windows build their frames and numbered decorations, and notes
// each pass of its loader: the section and whether it was an included one.
class Builder : public cComponent
{
public:
    explicit Builder(cComponent* parent = nullptr) : cComponent(parent) {}
    ~Builder() override { deactivate(); }
    void loadUIni(iUIni* ini, const WString& section) override
    {
        cComponent::loadUIni(ini, section);
        passes.push_back(toUTF8(section).c_str() + std::string(cIncludedPass::isRunning(this) ? " included" : ""));
        if (!cIncludedPass::isRunning(this) && ini->hasSection(section + u"_PART"))
            parts.push_back(ini->get(section + u"_PART", u"name"));
    }
    std::vector<std::string> passes;
    std::vector<WString> parts;
};

class ComponentLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_files.putUTF16(u"Config/texture.description", u"[Default]\r\nAUTO\r\n");
        m_files.putUTF16(u"ui/base.ini", u"[shown]\r\nvisible=\"1\"\r\n[hidden]\r\nvisible=\"0\"\r\n");
        m_files.putUTF16(u"ui/self.ini", u"[loop]\r\nini=\"ui/self.ini\"\r\ntag=\"loop\"\r\n");
        // A section with a part of its own, and one that includes it.
        m_files.putUTF16(u"ui/framed.ini", u"[frame]\r\nvisible=\"1\"\r\n[frame_PART]\r\nname=\"theirs\"\r\n"
                                           u"[outer]\r\nini=\"ui/framed.ini\"\r\ntag=\"frame\"\r\n"
                                           u"[broken]\r\nini=\"ui/missing.ini\"\r\ntag=\"x\"\r\n");
        m_resources = std::make_unique<cResourceManager>();
        m_resources->load(u"ui/base.ini", 0);
        m_resources->load(u"ui/self.ini", 0);
        m_resources->load(u"ui/framed.ini", 0);
    }
    void TearDown() override
    {
        m_resources.reset();
        cComponent::processHierarchy(&runProcess);
    }

    cUIni ini(const std::u16string& text)
    {
        std::u16string withBom = u"\xFEFF" + text;
        std::vector<uint8_t> bytes;
        for (char16_t unit : withBom) {
            bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<uint8_t>(unit >> 8));
        }
        return cUIni(u"test.ini", bytes.data(), bytes.size());
    }

    MemoryFileManager m_files;
    MemorySettings m_settings;
    std::unique_ptr<cResourceManager> m_resources;
};
} // namespace

TEST_F(ComponentLoadTest, EmptySectionShowsEnablesAndActivatesOnce)
{
    cUIni file = ini(u"[panel]\r\n");
    Loaded component;
    component.loadUIni(&file, u"panel");
    EXPECT_TRUE(component.isVisible());
    EXPECT_TRUE(component.isEnabled());
    EXPECT_TRUE(component.isActive());
    EXPECT_EQ(component.hooks, (std::vector<std::string>{"show", "enable", "activate"}));

    // Loading again runs the hooks again, though nothing changes.
    component.hooks.clear();
    component.loadUIni(&file, u"panel");
    EXPECT_EQ(component.hooks, (std::vector<std::string>{"show", "enable", "activate"}));
}

TEST_F(ComponentLoadTest, FlagsComeFromTheIncludingSectionOrDefaultToTrue)
{
    struct Case
    {
        std::u16string section;
        bool visible, enabled, active;
    };
    const Case cases[] = {
        // visible 0 including a section whose visible is 1: hidden
        {u"ini=\"ui/base.ini\"\r\ntag=\"shown\"\r\nvisible=\"0\"\r\n", false, true, true},
        // no visible, including a section whose visible is 0: visible
        {u"ini=\"ui/base.ini\"\r\ntag=\"hidden\"\r\n", true, true, true},
        // anything but 0 or 1 leaves true
        {u"visible=\"yes\"\r\nenabled=\"0\"\r\nactive=\"2\"\r\n", true, false, true},
        // ini without tag, or tag without ini: no include
        {u"ini=\"not/loaded.ini\"\r\nactive=\"0\"\r\n", true, true, false},
        {u"tag=\"hidden\"\r\n", true, true, true},
    };
    for (const Case& c : cases) {
        cUIni file = ini(u"[panel]\r\n" + c.section);
        Loaded component;
        component.loadUIni(&file, u"panel");
        EXPECT_EQ(component.isVisible(), c.visible) << toUTF8(WString(c.section));
        EXPECT_EQ(component.isEnabled(), c.enabled) << toUTF8(WString(c.section));
        EXPECT_EQ(component.isActive(), c.active) << toUTF8(WString(c.section));
    }
}

TEST_F(ComponentLoadTest, IncludingAFileThatIsNotLoadedRaisesBeforeAnyFlagIsApplied)
{
    cUIni file = ini(u"[panel]\r\nini=\"ui/missing.ini\"\r\ntag=\"x\"\r\n");
    Loaded component;
    EXPECT_THROW(component.loadUIni(&file, u"panel"), Debug::Exception);
    EXPECT_TRUE(component.hooks.empty());
    EXPECT_FALSE(component.isVisible());
}

TEST_F(ComponentLoadTest, ASectionThatIncludesItselfRaisesInsteadOfRecursing)
{
    iUIni* loop = m_resources->getUIni(u"ui/self.ini");
    Loaded component;
    EXPECT_THROW(component.loadUIni(loop, u"loop"), Debug::Exception);
    // The depth count is back at zero: a normal include still works.
    cUIni file = ini(u"[panel]\r\nini=\"ui/base.ini\"\r\ntag=\"hidden\"\r\nvisible=\"0\"\r\n");
    Loaded other;
    other.loadUIni(&file, u"panel");
    EXPECT_FALSE(other.isVisible());
}

TEST_F(ComponentLoadTest, AnIncludeBringsItsSectionsKeysButNotThePartsOfItsFile)
{
    // The including section's own part replaces nothing and is not doubled:
    // the included file's part is not built at all, at any depth of
    // includes, and a load on its own builds its part as before.
    struct Case
    {
        std::u16string section;
        std::vector<std::string> passes;
        std::vector<WString> parts;
    };
    const Case cases[] = {
        {u"ini=\"ui/framed.ini\"\r\ntag=\"frame\"\r\n[panel_PART]\r\nname=\"ours\"\r\n",
         {"frame included", "panel"},
         {u"ours"}},
        {u"ini=\"ui/framed.ini\"\r\ntag=\"outer\"\r\n", {"frame included", "outer included", "panel"}, {}},
    };
    for (const Case& c : cases) {
        cUIni file = ini(u"[panel]\r\n" + c.section);
        Builder builder;
        builder.loadUIni(&file, u"panel");
        EXPECT_EQ(builder.passes, c.passes) << toUTF8(WString(c.section));
        EXPECT_EQ(builder.parts, c.parts) << toUTF8(WString(c.section));
        EXPECT_FALSE(cIncludedPass::isRunning(&builder));
    }
    Builder alone;
    alone.loadUIni(m_resources->getUIni(u"ui/framed.ini"), u"frame");
    EXPECT_EQ(alone.parts, std::vector<WString>{u"theirs"});
}

TEST_F(ComponentLoadTest, TheIncludedPassIsTheLoadedObjectsOwnAndEndsWithAFailedInclude)
{
    // A child loaded while its parent runs an included pass loads normally.
    struct Parent : Builder
    {
        void loadUIni(iUIni* ini, const WString& section) override
        {
            Builder::loadUIni(ini, section);
            child->loadUIni(ini, section);
        }
        Builder* child = new Builder(this);
    } parent;
    cUIni file = ini(u"[panel]\r\nini=\"ui/framed.ini\"\r\ntag=\"frame\"\r\n");
    parent.loadUIni(&file, u"panel");
    EXPECT_EQ(parent.child->parts, (std::vector<WString>{u"theirs"})) << "the child's own load of the included section";

    // An include inside an included section fails: the object is not left
    // in an included pass.
    cUIni broken = ini(u"[panel]\r\nini=\"ui/framed.ini\"\r\ntag=\"broken\"\r\n");
    Builder failed;
    EXPECT_THROW(failed.loadUIni(&broken, u"panel"), Debug::Exception);
    EXPECT_FALSE(cIncludedPass::isRunning(&failed));
}
