#include "core/Exception.h"
#include "app/Logic.h"
#include "ui/Scavenger.h"
#include "core/StaticInitializer.h"
#include "support/second/SecondObject.h"
#include "ui/Component.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <new>
#include <vector>

TEST(Singleton, SecondInstanceThrowsAndFirstStaysRegistered)
{
    auto first = std::make_unique<cLogic>();
    try {
        cLogic second;
        FAIL() << "a second instance was constructed";
    } catch (const Debug::Exception& e) {
        EXPECT_EQ(e.getMessage(), WString(u"Object already exists."));
    }
    EXPECT_EQ(iLogic::getInstance(), first.get());
    first.reset();
    EXPECT_EQ(iLogic::getInstance(), nullptr);
}

TEST(Singleton, OneRegistrationAcrossSharedObjects)
{
    EXPECT_EQ(secondObjectLogicInstance(), nullptr);
    auto logic = std::make_unique<cLogic>();
    EXPECT_EQ(secondObjectLogicInstance(), logic.get());
    // The other object sees the registration and is refused a second instance.
    EXPECT_FALSE(secondObjectCreateLogic());
    logic.reset();
    EXPECT_EQ(secondObjectLogicInstance(), nullptr);
}

namespace
{
class Local : public cSingleton<Local>
{
};
} // namespace

TEST(Singleton, ACopyIsNotRegisteredAndLeavesTheRegistrationAlone)
{
    auto original = std::make_unique<Local>();
    {
        Local copy(*original); // no "Object already exists." either
        EXPECT_EQ(Local::getInstance(), original.get());
    }
    // Destroying the copy must not unregister the original.
    EXPECT_EQ(Local::getInstance(), original.get());
    original.reset();
    EXPECT_EQ(Local::getInstance(), nullptr);
}

namespace
{
// Components built in fixed slots, so that the test chooses the order of
// their addresses and with it the order in which the scavenger takes them.
struct alignas(std::max_align_t) Slot
{
    unsigned char bytes[512];
};
Slot g_slots[2];
int g_nextSlot = 0;
std::vector<int> g_deletedSlots;

class Placed : public cComponent
{
public:
    Placed(int slot, cComponent* parent) : cComponent(parent), m_slot(slot) {}
    ~Placed() override { g_deletedSlots.push_back(m_slot); }

    static void* operator new(std::size_t size)
    {
        if (size > sizeof(Slot))
            throw std::bad_alloc();
        return g_slots[g_nextSlot].bytes;
    }
    static void operator delete(void*) {}

private:
    int m_slot;
};

Placed* place(int slot, cComponent* parent)
{
    g_nextSlot = slot;
    return new Placed(slot, parent);
}
} // namespace

TEST(Scavenger, ParentAndChildDiscardedTogetherAreDeletedOnceInEitherOrder)
{
    struct Case
    {
        int parentSlot;
        int childSlot;
    };
    // The lower address is taken first: the parent first (it deletes the
    // child itself), then the child first (it leaves its parent and the set).
    const Case cases[] = {{0, 1}, {1, 0}};
    for (const Case& c : cases)
    {
        g_deletedSlots.clear();
        Placed* parent = place(c.parentSlot, nullptr);
        Placed* child = place(c.childSlot, parent);
        cScavenger::discard(child);
        cScavenger::discard(parent);
        cScavenger::discard(child); // queued once only
        EXPECT_TRUE(g_deletedSlots.empty()); // nothing before the flush

        cScavenger::flush();
        std::map<int, int> deletions;
        for (int slot : g_deletedSlots)
            ++deletions[slot];
        EXPECT_EQ(deletions, (std::map<int, int>{{0, 1}, {1, 1}})) << "parent in slot " << c.parentSlot;
        EXPECT_TRUE(cScavenger::isEmpty());
    }
}

TEST(Scavenger, ClearedComponentIsNotDeletedByTheFlush)
{
    g_deletedSlots.clear();
    Placed* kept = place(0, nullptr);
    cScavenger::discard(kept);
    cScavenger::clear(kept);
    cScavenger::flush();
    EXPECT_TRUE(g_deletedSlots.empty());

    cScavenger::discard(kept);
    delete kept; // its owner deletes it first: it leaves the set itself
    EXPECT_FALSE(cScavenger::isQueued(kept));
    cScavenger::flush();
    EXPECT_EQ(g_deletedSlots, std::vector<int>{0});
}

namespace
{
int g_initializerCalls = 0;
void countCall()
{
    ++g_initializerCalls;
}
} // namespace

TEST(StaticInitializer, RunsAtConstructionAndIgnoresNull)
{
    g_initializerCalls = 0;
    Utils::StaticInitializer run(&countCall, &g_initializerCalls, 7);
    EXPECT_EQ(g_initializerCalls, 1);
    Utils::StaticInitializer none(nullptr);
    EXPECT_EQ(g_initializerCalls, 1);
    {
        Utils::StaticDeInitializer atEnd(&countCall);
        Utils::StaticDeInitializer nothing(nullptr);
        EXPECT_EQ(g_initializerCalls, 1);
    }
    EXPECT_EQ(g_initializerCalls, 2);
}
