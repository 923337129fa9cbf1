#include "shell/SerializationManager.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// A saved object: a number, and a partner it links to under link id 0.
class Thing : public iSerializable
{
public:
    int32_t value = 0;
    Thing* partner = nullptr;
    int loads = 0;
    int links = 0;

    void save(sSerializationRecord& record) override
    {
        record.data.writeValue(value);
        if (partner != nullptr)
            record.links[0] = partner->getKey();
    }
    void load(sSerializationRecord& record) override
    {
        ++loads;
        record.data.readValue(value);
    }
    void resolveLinks(sSerializationRecord& record) override
    {
        ++links;
        partner = dynamic_cast<Thing*>(SerializationManager::findObject(record.getLink()));
    }
};

// The factory and object manager of a level, for clids 0-9 only.
class Level : public iSerializationFactory
{
public:
    std::vector<std::unique_ptr<Thing>> objects;
    std::vector<int32_t> asked;

    Thing* make(int32_t clid)
    {
        auto thing = std::make_unique<Thing>();
        SerializationManager::rekey(thing.get(), clid);
        objects.push_back(std::move(thing));
        return objects.back().get();
    }
    iSerializable* createObject(int32_t clid) override
    {
        asked.push_back(clid);
        if (clid < 0 || clid > 9)
            return nullptr;
        auto* thing = new Thing;
        SerializationManager::rekey(thing, clid);
        return thing;
    }
    void adoptObject(iSerializable* object) override
    {
        objects.emplace_back(static_cast<Thing*>(object));
    }
    Thing* byValue(int32_t value)
    {
        for (auto& t : objects)
            if (t->value == value)
                return t.get();
        return nullptr;
    }
};

class SerializationTest : public ::testing::Test
{
protected:
    void SetUp() override { SerializationManager::setFactory(&level); }
    void TearDown() override
    {
        SerializationManager::clear();
        SerializationManager::setFactory(nullptr);
    }

    // The registry holds exactly the keys of the live objects.
    void expectRegistryMatchesLiveObjects()
    {
        const auto& live = SerializationManager::getLiveObjects();
        EXPECT_EQ(SerializationManager::getRegisteredCount(), live.size());
        for (iSerializable* object : live)
            EXPECT_TRUE(SerializationManager::isRegistered(object->getKey()));
    }

    std::vector<std::string> warnings() const
    {
        std::vector<std::string> out;
        for (const auto& [level, text] : logs.log.lines)
            if (level == LOG_WARNING)
                out.push_back(text);
        return out;
    }

    Fixtures::RecordingLogs logs;
    Level level;
};

// Each test runs in a process of its own, so this one sees a fresh registry:
// the first key of clid 0 would be 0, which links read as "no object".
TEST_F(SerializationTest, NoObjectGetsKeyZero)
{
    Thing* first = level.make(0);
    EXPECT_NE(first->getKey(), 0u);
    Thing* follower = level.make(3);
    follower->partner = first;
    sByteStream blob;
    SerializationManager::save(blob);
    level.objects.clear();
    ASSERT_TRUE(SerializationManager::load(blob));
    SerializationManager::resolveLinks();
    ASSERT_EQ(level.objects.size(), 2u);
    Thing* loaded = level.objects[0]->getClid() == 3 ? level.objects[0].get() : level.objects[1].get();
    EXPECT_NE(loaded->partner, nullptr) << "the link to the first object survives";
}

TEST_F(SerializationTest, KeysAreUniquePerClidAndFreedOnce)
{
    // Keys of clids nobody else in this process uses.
    const uint64_t a = SerializationManager::allocUID(40);
    const uint64_t b = SerializationManager::allocUID(40);
    EXPECT_EQ(SerialKey::clidOf(a), 40);
    EXPECT_EQ(SerialKey::uidOf(b), SerialKey::uidOf(a) + 1);
    // The counter is only raised past taken keys: another clid may reuse the uid.
    const uint64_t c = SerializationManager::allocUID(41);
    EXPECT_EQ(SerialKey::uidOf(c), SerialKey::uidOf(b));
    EXPECT_EQ(c, SerialKey::make(41, SerialKey::uidOf(b)));
    EXPECT_LT(b, c) << "keys order by clid first";

    SerializationManager::freeUID(a);
    EXPECT_TRUE(warnings().empty());
    SerializationManager::freeUID(a);
    EXPECT_EQ(warnings(), std::vector<std::string>{"SerializationManager::freeUID: Invalid uid for clid 40"});
    SerializationManager::freeUID(b);
    SerializationManager::freeUID(c);

    // An object holds its constructor's key of CLID_NONE until re-keyed.
    {
        Thing loose;
        EXPECT_EQ(loose.getClid(), SerialKey::CLID_NONE);
        EXPECT_EQ(SerialKey::clidOf(loose.getKey()), SerialKey::CLID_NONE);
        EXPECT_TRUE(SerializationManager::isRegistered(loose.getKey()));
        const uint64_t first = loose.getKey();
        SerializationManager::rekey(&loose, 7);
        EXPECT_FALSE(SerializationManager::isRegistered(first));
        EXPECT_EQ(loose.getClid(), 7);
        EXPECT_EQ(SerialKey::clidOf(loose.getKey()), 7);
        expectRegistryMatchesLiveObjects();
    }
    expectRegistryMatchesLiveObjects();
    EXPECT_EQ(warnings().size(), 1u) << "the destructor frees a registered key";

    // Two live objects sharing a key stay registered once and are reported.
    Thing x, y;
    y.setKey(x.getKey());
    SerializationManager::updateUIDS();
    EXPECT_EQ(warnings().back(),
              "SerializationManager::updateUIDS: adding existing uid " + std::to_string(x.getKey()));
    y.setKey(SerializationManager::allocUID(SerialKey::CLID_NONE));
    SerializationManager::updateUIDS();
}

TEST_F(SerializationTest, NothingToSaveWritesAZeroCount)
{
    Thing unsaved; // CLID_NONE
    sByteStream out;
    SerializationManager::save(out);
    EXPECT_EQ(out.bytes, std::vector<uint8_t>(4, 0));
    EXPECT_TRUE(SerializationManager::load(out));
    EXPECT_TRUE(level.asked.empty());
    expectRegistryMatchesLiveObjects();
}

// Save, drop the level, load into a new one: values, keys and links return,
// and an unchanged level saves to the same bytes again.
TEST_F(SerializationTest, SaveLoadAndLinkRoundTrip)
{
    Thing* farmer = level.make(0);
    Thing* sheep = level.make(5);
    Thing* bell = level.make(5);
    Thing* lonely = level.make(9);
    farmer->value = 10;
    sheep->value = 20;
    bell->value = 30;
    lonely->value = 40;
    sheep->partner = farmer;
    bell->partner = sheep;
    Thing unsaved;
    unsaved.value = 99;

    sByteStream blob;
    blob.writeValue(int32_t(1234)); // what the blob holds before the section
    SerializationManager::save(blob);
    blob.writeValue(int32_t(-1)); // and after it
    const std::map<int32_t, uint64_t> keys = {{10, farmer->getKey()}, {20, sheep->getKey()},
                                              {30, bell->getKey()}, {40, lonely->getKey()}};
    level.objects.clear();
    expectRegistryMatchesLiveObjects();

    Level next;
    SerializationManager::setFactory(&next);
    sByteStream in(blob.data(), blob.size());
    int32_t before = 0;
    in.readValue(before);
    ASSERT_TRUE(SerializationManager::load(in));
    int32_t after = 0;
    in.readValue(after);
    EXPECT_EQ(after, -1) << "the section ends where it began to be written";
    EXPECT_EQ(next.objects.size(), 4u);
    for (const auto& [value, key] : keys) {
        Thing* t = next.byValue(value);
        ASSERT_NE(t, nullptr) << value;
        EXPECT_EQ(t->getKey(), key) << "recreated objects carry their saved keys";
        EXPECT_EQ(t->getClid(), SerialKey::clidOf(key));
        EXPECT_EQ(t->loads, 1);
        EXPECT_EQ(t->partner, nullptr) << "links wait for the link pass";
    }
    expectRegistryMatchesLiveObjects();
    EXPECT_EQ(SerializationManager::getLoadedRecords().size(), 4u);

    SerializationManager::resolveLinks();
    EXPECT_EQ(next.byValue(20)->partner, next.byValue(10));
    EXPECT_EQ(next.byValue(30)->partner, next.byValue(20));
    EXPECT_EQ(next.byValue(10)->partner, nullptr);
    EXPECT_TRUE(SerializationManager::getLoadedRecords().empty());

    sByteStream again;
    again.writeValue(int32_t(1234));
    SerializationManager::save(again);
    again.writeValue(int32_t(-1));
    EXPECT_EQ(again.bytes, blob.bytes);
    EXPECT_TRUE(warnings().empty());
    SerializationManager::setFactory(&level);
}

// Records the factory cannot make are logged and skipped; records of CLID_NONE
// are dropped; a link to a key nobody holds resolves to nothing.
TEST_F(SerializationTest, UnknownClassIdsAreSkipped)
{
    auto record = [](sByteStream& out, int32_t clid, uint32_t uid, int32_t value, std::map<int32_t, uint64_t> links) {
        sSerializationRecord r;
        r.clid = clid;
        r.key = SerialKey::make(clid, uid);
        r.data.writeValue(value);
        r.links = std::move(links);
        r.write(out);
    };
    sByteStream blob;
    blob.writeValue(int32_t(6));
    record(blob, 3, 100, 1, {});
    record(blob, 51, 101, 2, {});
    record(blob, SerialKey::CLID_NONE, 102, 3, {});
    record(blob, 4, 103, 4, {{1, SerialKey::make(3, 100)}}); // link id 1 is not link 0
    record(blob, 4, 104, 5, {{0, SerialKey::make(3, 100)}, {2, 77}});
    record(blob, -8, 105, 6, {{0, SerialKey::make(9, 999)}});

    ASSERT_TRUE(SerializationManager::load(blob));
    EXPECT_EQ(level.asked, (std::vector<int32_t>{3, 51, 4, 4, -8}));
    EXPECT_EQ(warnings(), (std::vector<std::string>{"SerializationManager::load: unable to create object with clid 51",
                                                    "SerializationManager::load: unable to create object with clid -8"}));
    ASSERT_EQ(level.objects.size(), 3u);
    SerializationManager::resolveLinks();
    EXPECT_EQ(level.byValue(4)->partner, nullptr);
    EXPECT_EQ(level.byValue(5)->partner, level.byValue(1));
    for (const auto& t : level.objects)
        EXPECT_EQ(t->links, 1);
    expectRegistryMatchesLiveObjects();
}

// A damaged section (cut anywhere, or with counts its bytes cannot hold) is
// refused as a whole: no object is made, nothing is allocated for it.
TEST_F(SerializationTest, DamagedSectionsCreateNothing)
{
    level.make(2)->value = 1;
    Thing* b = level.make(3);
    b->value = 2;
    b->partner = level.objects[0].get();
    sByteStream blob;
    SerializationManager::save(blob);
    level.objects.clear();

    for (uint32_t cut = 0; cut < blob.size(); ++cut) {
        sByteStream in(blob.data(), cut);
        EXPECT_FALSE(SerializationManager::load(in)) << "cut at " << cut;
        EXPECT_TRUE(level.objects.empty()) << "cut at " << cut;
        EXPECT_TRUE(SerializationManager::getLoadedRecords().empty());
    }

    auto u32at = [&](size_t offset) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(blob.bytes[offset + i]) << (8 * i);
        return v;
    };
    auto patched = [&](std::initializer_list<std::pair<size_t, uint32_t>> changes) {
        sByteStream copy(blob.data(), blob.size());
        for (const auto& [offset, value] : changes)
            for (int i = 0; i < 4; ++i)
                copy.bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return copy;
    };
    // The first record (clid 2, no links): clid at 4, key at 8 (uid) and 12
    // (clid), data length 16, data 20, link count 24. The second starts at 28.
    ASSERT_EQ(u32at(4), 2u);
    const std::pair<const char*, sByteStream> cases[] = {
        {"huge record count", patched({{0, 0x7FFFFFFF}})},
        {"negative record count", patched({{0, 0xFFFFFFFF}})},
        {"huge data length", patched({{16, 0x7FFFFFFF}})},
        {"negative data length", patched({{16, 0x80000000}})},
        {"huge link count", patched({{24, 0x10000000}})},
        {"second record with the first one's key", patched({{32, u32at(8)}, {36, u32at(12)}})},
    };
    for (const auto& [name, damaged] : cases) {
        sByteStream in = damaged;
        EXPECT_FALSE(SerializationManager::load(in)) << name;
        EXPECT_TRUE(level.objects.empty()) << name;
    }
    // The whole section still loads.
    sByteStream whole(blob.data(), blob.size());
    EXPECT_TRUE(SerializationManager::load(whole));
    EXPECT_EQ(level.objects.size(), 2u);
}
} // namespace
