// Multicast events: order of calls, listeners that add and remove delegates
// while the event fires, removal by probe, nested firing, and an event that
// dies or fails inside its own firing.

#include "workers/Event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Event = cEvent0<void>;

// A listener that writes its name into a shared journal when called and can
// be given one extra action to run inside its call.
struct Listener
{
    Listener(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}

    void onFire()
    {
        journal.push_back(name);
        if (action) {
            auto once = std::move(action);
            action = nullptr;
            once();
        }
    }
    void onOther() { journal.push_back(name + "*"); }

    MethodDelegate0<Listener, void>* delegate() { return new MethodDelegate0<Listener, void>(this, &Listener::onFire); }

    std::string name;
    std::vector<std::string>& journal;
    std::function<void()> action;
};

// A delegate that counts its own destruction, to see who deletes what.
struct CountedDelegate : iDelegate0<void>
{
    CountedDelegate(int id, int& deaths) : id(id), deaths(deaths) {}
    ~CountedDelegate() override { ++deaths; }
    void invoke() override { ++calls; }
    bool isEqual(const iDelegate0<void>* other) const override
    {
        const auto* same = dynamic_cast<const CountedDelegate*>(other);
        return same != nullptr && same->id == id;
    }
    int id;
    int& deaths;
    int calls = 0;
};

class EventTest : public ::testing::Test
{
protected:
    std::vector<std::string> journal;
    Listener a{"a", journal}, b{"b", journal}, c{"c", journal};
    Event event;

    void addAll()
    {
        event.add(a.delegate());
        event.add(b.delegate());
        event.add(c.delegate());
    }
    std::vector<std::string> fired()
    {
        journal.clear();
        event.fire();
        return journal;
    }
};

using Names = std::vector<std::string>;
} // namespace

TEST_F(EventTest, FiresInRegistrationOrderAndKeepsTheOrder)
{
    EXPECT_EQ(fired(), Names{});  // nothing registered: nothing happens
    addAll();
    EXPECT_EQ(fired(), (Names{"a", "b", "c"}));
    EXPECT_EQ(fired(), (Names{"a", "b", "c"}));
    EXPECT_EQ(event.size(), 3u);
    EXPECT_FALSE(event.isFiring());
}

TEST_F(EventTest, DelegateAddedWhileFiringIsCalledFromTheNextFiringOn)
{
    Listener late("late", journal);
    event.add(a.delegate());
    event.add(b.delegate());
    a.action = [&] { event.add(late.delegate()); };
    EXPECT_EQ(fired(), (Names{"a", "b"}));
    // It joins the delegates already called in that firing, so it may come
    // before the ones that were still waiting; each is called once.
    Names next = fired();
    std::sort(next.begin(), next.end());
    EXPECT_EQ(next, (Names{"a", "b", "late"}));
    EXPECT_EQ(event.size(), 3u);
}

TEST_F(EventTest, DelegatesRemovedWhileFiring)
{
    addAll();
    // a takes c off before c's turn; b takes itself off while it runs.
    a.action = [&] { event.remove(c.delegate()); };
    b.action = [&] { event.remove(b.delegate()); };
    EXPECT_EQ(fired(), (Names{"a", "b"}));
    EXPECT_EQ(event.size(), 1u);
    EXPECT_EQ(fired(), (Names{"a"}));
}

TEST_F(EventTest, RemoveTakesOnlyTheFirstEqualDelegateAndAlwaysDeletesTheProbe)
{
    int deaths = 0;
    event.add(new CountedDelegate(1, deaths));
    event.add(new CountedDelegate(2, deaths));
    event.add(new CountedDelegate(2, deaths));

    event.remove(new CountedDelegate(7, deaths));  // matches nothing
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(event.size(), 3u);

    event.remove(new CountedDelegate(2, deaths));  // the first of two equal ones, and the probe
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(event.size(), 2u);

    event.remove(nullptr);
    event.add(nullptr);
    EXPECT_EQ(event.size(), 2u);

    event.clear();
    EXPECT_EQ(deaths, 5);
    EXPECT_TRUE(event.empty());
}

TEST_F(EventTest, DestructorDeletesTheDelegatesStillRegistered)
{
    int deaths = 0;
    {
        Event local;
        local.add(new CountedDelegate(1, deaths));
        local.add(new CountedDelegate(2, deaths));
    }
    EXPECT_EQ(deaths, 2);
}

TEST(MethodDelegate, EqualOnlyForTheSameClassObjectAndMemberFunction)
{
    std::vector<std::string> journal;
    Listener x("x", journal), y("y", journal);
    MethodDelegate0<Listener, void> probe(&x, &Listener::onFire);
    int deaths = 0;
    CountedDelegate foreign(1, deaths);
    const struct
    {
        const iDelegate0<void>* other;
        bool equal;
    } cases[] = {
        {new MethodDelegate0<Listener, void>(&x, &Listener::onFire), true},
        {new MethodDelegate0<Listener, void>(&y, &Listener::onFire), false},
        {new MethodDelegate0<Listener, void>(&x, &Listener::onOther), false},
        {&foreign, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(probe.isEqual(cases[i].other), cases[i].equal) << i;
        if (cases[i].other != &foreign)
            delete cases[i].other;
    }
    probe.invoke();
    EXPECT_EQ(journal, Names{"x"});
}

TEST_F(EventTest, NestedFiringIsDeferredAndLosesNoDelegate)
{
    addAll();
    // b fires the event again while it runs: the second pass follows the
    // first, every delegate is called once per pass, and all stay registered.
    b.action = [&] { event.fire(); };
    EXPECT_EQ(fired(), (Names{"a", "b", "c", "a", "b", "c"}));
    EXPECT_EQ(event.size(), 3u);
    EXPECT_EQ(fired(), (Names{"a", "b", "c"}));
}

TEST(Event2, NestedFiringKeepsItsOwnArguments)
{
    struct Recorder
    {
        cEvent2<void, int, int>* event = nullptr;
        std::vector<std::pair<int, int>> calls;
        void onPair(int first, int second)
        {
            calls.emplace_back(first, second);
            if (first == 1)
                event->fire(2, 20);
        }
    };
    cEvent2<void, int, int> event;
    Recorder one, two;
    one.event = two.event = &event;
    event.add(new MethodDelegate2<Recorder, void, int, int>(&one, &Recorder::onPair));
    event.add(new MethodDelegate2<Recorder, void, int, int>(&two, &Recorder::onPair));
    event.fire(1, 10);
    // Each firing reaches both listeners with its arguments, the nested ones
    // after the outer pass; the nested pass fires nothing further.
    const std::vector<std::pair<int, int>> expectOne = {{1, 10}, {2, 20}, {2, 20}};
    EXPECT_EQ(one.calls, expectOne);
    EXPECT_EQ(two.calls, expectOne);
    EXPECT_EQ(event.size(), 2u);

    event.remove(new MethodDelegate2<Recorder, void, int, int>(&one, &Recorder::onPair));
    EXPECT_EQ(event.size(), 1u);
}

TEST_F(EventTest, EventDestroyedByItsOwnDelegateStopsFiring)
{
    auto owned = std::make_unique<Event>();
    owned->add(a.delegate());
    owned->add(b.delegate());
    owned->add(c.delegate());
    b.action = [&] { owned.reset(); };
    owned->fire();
    EXPECT_EQ(journal, (Names{"a", "b"}));
    EXPECT_EQ(owned, nullptr);
}

TEST_F(EventTest, ThrowingDelegateLeavesEveryDelegateRegistered)
{
    addAll();
    b.action = [&] {
        event.fire();  // deferred, then dropped with the failed firing
        throw std::runtime_error("listener failed");
    };
    journal.clear();
    EXPECT_THROW(event.fire(), std::runtime_error);
    EXPECT_EQ(journal, (Names{"a", "b"}));
    EXPECT_FALSE(event.isFiring());
    EXPECT_EQ(event.size(), 3u);
    EXPECT_EQ(fired(), (Names{"a", "b", "c"}));
}
