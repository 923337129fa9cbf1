// The fixtures: endless item sources of their kinds, the last of the kinds
// that must stay on the field, the coops' tutorial event and the record.

#include "zora/Fixtures.h"

#include "world/ObjectFactory.h"
#include "world/SellIcon.h"
#include "zora/FarmFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds fixture objects through the object factory on the farm stage, with one small ini file per
// kind and a shared picture, so the tests need no game data. The fixtures belong to the tests,
// while the stage's frames drive them and its object list and recording lesson show what they see
// and report.
class FixturesTest : public Farm::FarmStage
{
protected:
    void SetUp() override
    {
        FarmStage::SetUp();
        addTexture(u"Game/pile.png", 64, 64);
        const char* files[][2] = {{"buckets", "PIC_BUCKET"}, {"coops", "PIC_BASE"}, {"crates", "PIC_CRATES"},
                                  {"tools", "PIC_BASE"},     {"well", "PIC_WELL"},  {"wood", "PIC_WOOD"}};
        for (const auto& [name, section] : files)
            addIniText(u"Config/Game/Objects/" + toWString(name) + u".ini",
                       std::string("[COMMON]\nclick_area=\"-30,-30;30,-30;30,30;-30,30\"\n[") + section +
                           "]\npicture=\"Game/pile.png\"\n");
    }
    std::unique_ptr<cGMFixture> make(int32_t type)
    {
        // The caller owns the result. A null or an object of another class fails here, with EXPECT
        // because gtest's ASSERT macros cannot be used in a function that returns a value.
        auto* fixture = dynamic_cast<cGMFixture*>(cGMObjectCreator::create(nullptr, type));
        EXPECT_NE(fixture, nullptr);
        return std::unique_ptr<cGMFixture>(fixture);
    }
    // Widens byte by byte without decoding UTF-8, so it suits ASCII names only.
    static WString toWString(const char* text) { return WString(std::u16string(text, text + std::strlen(text))); }
};

// What the factory must yield for one type; keepLast marks a kind whose only fixture on the field
// shows no sale.
struct FixtureCase
{
    int32_t type;
    int32_t kind;
    int32_t item;
    bool keepLast;
};

const FixtureCase FIXTURES[] = {
    {OBJECT_TYPE_BUCKETS, OBJECT_KIND_BUCKETS, ITEM_BUCKET, true},
    {OBJECT_TYPE_COOPS, OBJECT_KIND_COOPS, ITEM_COOP, false},
    {OBJECT_TYPE_CRATES, OBJECT_KIND_CRATES, ITEM_CRATE, true},
    {OBJECT_TYPE_TOOLS, OBJECT_KIND_TOOLS, ITEM_REPAIR, false},
    {OBJECT_TYPE_WELL, OBJECT_KIND_WELL, ITEM_WATER, true},
    {OBJECT_TYPE_WOOD, OBJECT_KIND_WOOD, ITEM_WOOD, true},
};

TEST_F(FixturesTest, EachGivesItsItemWithoutEnd)
{
    for (const FixtureCase& c : FIXTURES) {
        SCOPED_TRACE(c.type);
        auto fixture = make(c.type);
        EXPECT_EQ(fixture->getKind(), c.kind);
        EXPECT_EQ(fixture->getItemType(), c.item);
        EXPECT_NE(fixture->getMainPicture(), nullptr);
        for (int i = 0; i < 100; ++i)
            fixture->takeItem();
        EXPECT_TRUE(fixture->hasItem());
    }
}

TEST_F(FixturesTest, TheLastOfAKeptKindCannotBeSold)
{
    for (const FixtureCase& c : FIXTURES) {
        SCOPED_TRACE(c.type);
        // The list must hold just this pass's fixtures, as a leftover one would change what counts
        // as the last.
        lists.objects.clear();
        auto first = make(c.type);
        lists.objects.push_back(first.get());
        frame(0.02f);
        EXPECT_EQ(first->getSellIcon()->isNoSale(), c.keepLast);
        auto second = make(c.type);
        lists.objects.push_back(second.get());
        // A well alone is not for sale; with a second one listed, a frame later both are, so the
        // first must drop its earlier mark.
        frame(0.02f);
        EXPECT_FALSE(first->getSellIcon()->isNoSale());
        EXPECT_FALSE(second->getSellIcon()->isNoSale());
        // The list holds plain pointers, so it is emptied before the two owners delete their
        // fixtures at the end of the pass.
        lists.objects.clear();
    }
}

TEST_F(FixturesTest, CoopsTellTheTutorialOnceOnTheirTenthFrame)
{
    auto coops = make(OBJECT_TYPE_COOPS);
    for (int i = 0; i < 9; ++i)
        frame(0.02f);
    EXPECT_TRUE(lesson.events.empty());
    frame(0.02f);
    ASSERT_EQ(lesson.events.size(), 1u);
    EXPECT_EQ(lesson.events[0], (std::pair<int32_t, iGMTerrainObject*>(EVENT_C_COOPS, coops.get())));
    // The lesson answered false to the event, as acceptEvents is unset, yet 20 more frames, 30 in
    // all, must not repeat it.
    for (int i = 0; i < 20; ++i)
        frame(0.02f);
    EXPECT_EQ(lesson.events.size(), 1u);
}

TEST_F(FixturesTest, TheRecordIsThePosition)
{
    auto well = make(OBJECT_TYPE_WELL);
    well->setPosition(Vector2(96, 48));
    sSerializationRecord record;
    well->save(record);
    // Two four-byte floats, x and y, and nothing else.
    EXPECT_EQ(record.data.size(), 8u);
    auto loaded = make(OBJECT_TYPE_WELL);
    loaded->load(record);
    EXPECT_EQ(loaded->getPosition(), Vector2(96, 48));
    sSerializationRecord broken;
    // Four bytes are only half a position: the load must keep 96, 48 whole and not take 5 as the
    // new x.
    broken.data.writeValue(float(5));
    loaded->load(broken);
    EXPECT_EQ(loaded->getPosition(), Vector2(96, 48));
}
} // namespace
