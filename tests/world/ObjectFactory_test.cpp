// The object type registry and factory: names, files and sections of every
// type, the objects it builds and their keys, ids and names outside the
// table, and objects recreated from a saved level by class id, also from
// records that are broken or hostile.

#include "core/Convert.h"
#include "core/StringUtils.h"
#include "shell/ByteStream.h"
#include "ui/Picture.h"
#include "world/ObjectFactory.h"
#include "world/ObjectFixtures.h"
#include "zora/FarmObjectMakers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Takes the objects a load recreates.
class Owner : public iGMObjectOwner
{
public:
    // Keeps the bare pointer and never frees it, so a test that loads objects has to delete what
    // was adopted.
    void adoptObject(iGMTerrainObject* object) override { adopted.push_back(object); }
    std::vector<iGMTerrainObject*> adopted;
};

class ObjectFactoryTest : public World::ObjectStage
{
protected:
    // Only crates and bags are given files here. Tests of other types have to expect a warning
    // about a missing ini.
    void SetUp() override
    {
        ObjectStage::SetUp();
        addTexture(u"Game/Objects/crates.png", 40, 30);
        addTexture(u"Game/Objects/bag_tangerine.png", 20, 30);
        addTexture(u"Game/Objects/bag.png", 20, 30);
        addIniText(u"Config/Game/Objects/crates.ini",
                   "[COMMON]\nheight=\"4\"\n[PIC_CRATES]\npicture=\"Game/Objects/crates.png\"\n");
        // The common section names a different picture than the tangerine section, so a test can
        // tell which of the two a bag took its picture from.
        addIniText(u"Config/Game/Objects/bag.ini", "[COMMON]\npicture=\"Game/Objects/bag.png\"\n"
                                                   "[BAG_TANGERINE]\npicture=\"Game/Objects/bag_tangerine.png\"\n");
    }
    // The factory may still point to an Owner that lived on the test's stack, also when a failed
    // ASSERT left the test early. Uninstalling drops that pointer before the stage is taken down.
    void TearDown() override
    {
        cGMObjectCreator::uninstall();
        ObjectStage::TearDown();
    }

    // Counts the warnings logged since the lines were last cleared whose text contains the part.
    // Tests that expect an exact number clear the log first, or count on from an earlier check.
    size_t warnings(const std::string& part) const
    {
        size_t n = 0;
        for (const auto& [level, text] : logs.log.lines)
            n += level == LOG_WARNING && text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(ObjectFactoryTest, EveryTypeHasANameAFileAndASection)
{
    // Valid ids run from 0 up to, but not including, OBJECT_TYPE_NONE, which doubles as the answer
    // for an unknown name.
    for (int32_t type = 0; type < OBJECT_TYPE_NONE; ++type) {
        // Only the free id may be without a row, until a new type takes it.
        if (type == OBJECT_TYPE_FREE_ID && !cGMObjectCreator::isValidType(type))
            continue;
        ASSERT_TRUE(cGMObjectCreator::isValidType(type)) << type;
        const WString& name = cGMObjectCreator::typeName(type);
        EXPECT_FALSE(name.empty()) << type;
        // The round trip also proves the names unique: if two types shared one, the lookup could
        // return only one id and the other type would fail here.
        EXPECT_EQ(cGMObjectCreator::typeByName(name), type) << toUTF8(name);
        EXPECT_TRUE(Utils::stringStartsWith(cGMObjectCreator::iniPath(type), u"Config/Game/")) << type;
    }
    EXPECT_FALSE(cGMObjectCreator::isValidType(OBJECT_TYPE_NONE));

    // The ids are written as plain numbers on purpose of the check: saved records carry them as
    // class ids, so a type that moves to another number fails here even if the enumerators still
    // agree with the table. An empty section is a valid entry.
    const struct
    {
        int32_t type;
        const char16_t* name;
        const char16_t* ini;
        const char16_t* section;
    } rows[] = {
        {0, u"CHARACTER", u"Config/Game/character.ini", u""},
        {8, u"DRINKING_BOWL", u"Config/Game/Objects/drinking_bowl.ini", u"PICTURE_BASE"},
        {12, u"CUT_HOUSE", u"Config/Game/Objects/cut_house.ini", u"CUT_HOUSE"},
        {18, u"BAG_GRASS", u"Config/Game/Objects/bag.ini", u"BAG_GRASS"},
        {30, u"PLANT_YAVAN_APPLE", u"Config/Game/Objects/Plants/yavan_apple.ini", u""},
        {40, u"ANIMAL_POULT", u"Config/Game/Animals/poult.ini", u""},
        {45, u"FACTORY_COFFEE_FRYER", u"Config/Game/Objects/roasted_coffee_maker.ini", u""},
        {52, u"FAKE", u"Config/Game/Objects/shell_places.ini", u""},
        {55, u"STAR", u"Config/Game/Objects/star.ini", u""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(cGMObjectCreator::typeName(row.type), row.name);
        EXPECT_EQ(cGMObjectCreator::iniPath(row.type), row.ini);
        EXPECT_EQ(cGMObjectCreator::section(row.type), row.section);
    }
    EXPECT_EQ(cGMObjectCreator::typeByName(u"BAG_GRASS"), 18);
    EXPECT_EQ(cGMObjectCreator::typeByName(u"FAKE"), 52);
}

TEST_F(ObjectFactoryTest, IdsAndNamesOutsideTheTableGiveNothingAndSaySo)
{
    // Covers the first id past the table, its neighbour, a far one and both small and extreme
    // negatives, so a bounds check that tests only one end fails. Each refused create logs exactly
    // one warning.
    for (int32_t type : {int32_t(OBJECT_TYPE_NONE), -1, OBJECT_TYPE_NONE + 1, 1000, std::numeric_limits<int32_t>::min()}) {
        logs.log.lines.clear();
        EXPECT_EQ(cGMObjectCreator::create(nullptr, type), nullptr) << type;
        EXPECT_EQ(warnings("cGMObjectCreator::create"), 1u) << type;
        EXPECT_TRUE(cGMObjectCreator::iniPath(type).empty());
    }
    logs.log.lines.clear();
    EXPECT_TRUE(cGMObjectCreator::typeName(OBJECT_TYPE_NONE).empty());
    EXPECT_EQ(warnings("cGMObjectCreator: typeName for undefined type"), 1u);
    EXPECT_EQ(cGMObjectCreator::typeName(0), u"CHARACTER");
    // The log was not cleared in between, so a count still at one shows that the valid lookup just
    // before added no warning.
    EXPECT_EQ(warnings("typeName"), 1u);

    EXPECT_EQ(cGMObjectCreator::typeByName(u"TRACTOR"), OBJECT_TYPE_NONE);
    // Names are matched with their case: the same letters in lower case are unknown.
    EXPECT_EQ(cGMObjectCreator::typeByName(u"bag_grass"), OBJECT_TYPE_NONE);
    EXPECT_EQ(cGMObjectCreator::typeByName(u""), OBJECT_TYPE_NONE);
}

TEST_F(ObjectFactoryTest, ObjectsAreTypedKeyedAndLoadedFromTheirSection)
{
    cGMTerrain& field = makeTerrain();
    // Taken after the terrain is made, so that any key registered along with it is already in the
    // count and the bag alone accounts for the difference.
    const size_t registered = SerializationManager::getRegisteredCount();

    // The caller owns what create returns, even though the object was given the field as its
    // panel.
    std::unique_ptr<iGMTerrainObject> bag(cGMObjectCreator::create(&field, 19));
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->getClid(), 19);
    EXPECT_EQ(SerialKey::clidOf(bag->getKey()), 19);
    EXPECT_TRUE(SerializationManager::isRegistered(bag->getKey()));
    // The object's key for "none" was given back when it was typed.
    EXPECT_EQ(SerializationManager::getRegisteredCount(), registered + 1);
    EXPECT_EQ(bag->getKind(), OBJECT_KIND_BAG);
    EXPECT_EQ(bag->getMainPicture()->getTextureName(0), u"Game/Objects/bag_tangerine.png");
    EXPECT_TRUE(bag->isVisible());

    std::unique_ptr<iGMTerrainObject> crates(cGMObjectCreator::create(&field, 5));
    EXPECT_EQ(crates->getKind(), OBJECT_KIND_CRATES);
    // The height stands in the common section and the picture in the type's own, so together these
    // checks show that both sections are read.
    EXPECT_FLOAT_EQ(crates->getHeight(), 4.0f);
    EXPECT_EQ(crates->getMainPicture()->getTextureName(0), u"Game/Objects/crates.png");
    EXPECT_NE(crates->getKey(), bag->getKey());

    // A type whose file is missing is still built, unconfigured, and said so.
    logs.log.lines.clear();
    std::unique_ptr<iGMTerrainObject> well(cGMObjectCreator::create(&field, 9));
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->getKind(), OBJECT_KIND_WELL);
    EXPECT_EQ(warnings("well.ini"), 1u);

    // Kinds are coarser than types: 19 and 26 are different types but both bags. The class id must
    // stay the exact type, since the kind alone could not bring the object back.
    const struct
    {
        int32_t type;
        int32_t kind;
    } kinds[] = {{0, OBJECT_KIND_CHARACTER}, {1, OBJECT_KIND_HELPER}, {2, OBJECT_KIND_STOREHOUSE},
                 {8, OBJECT_KIND_DRINKING_BOWL}, {10, OBJECT_KIND_SOIL}, {11, OBJECT_KIND_HEN_HOUSE},
                 {26, OBJECT_KIND_BAG}, {36, OBJECT_KIND_ANIMAL},
                 {50, OBJECT_KIND_FACTORY}, {52, OBJECT_KIND_SHELL_POOL}, {53, OBJECT_KIND_COCONUT_PLACE},
                 {54, OBJECT_KIND_COCONUT_PALM}, {55, OBJECT_KIND_STAR}};
    for (const auto& k : kinds) {
        std::unique_ptr<iGMTerrainObject> object(cGMObjectCreator::create(&field, k.type));
        EXPECT_EQ(object->getKind(), k.kind) << k.type;
        EXPECT_EQ(object->getClid(), k.type);
    }
    // A plant grows only in its bed: the factory makes none and says so.
    logs.log.lines.clear();
    EXPECT_EQ(cGMObjectCreator::create(&field, 27), nullptr);
    EXPECT_EQ(warnings("soil bed"), 1u);
}

TEST_F(ObjectFactoryTest, ObjectsComeFromTheMakerRegisteredForTheirType)
{
    cGMTerrain& field = makeTerrain();
    // Whatever the registered maker builds is typed and keyed as the type.
    cGMObjectCreator::setMaker(OBJECT_TYPE_CRATES, [](UI::cPanel*) -> iGMTerrainObject* {
        return new World::TestObject(OBJECT_KIND_STAR);
    });
    // The kind stays what the maker's object says, a star, while class id and key follow the type
    // that was asked for. The factory therefore types the object after the maker has returned it.
    std::unique_ptr<iGMTerrainObject> stand_in(cGMObjectCreator::create(&field, OBJECT_TYPE_CRATES));
    ASSERT_NE(stand_in, nullptr);
    EXPECT_EQ(stand_in->getKind(), OBJECT_KIND_STAR);
    EXPECT_EQ(stand_in->getClid(), OBJECT_TYPE_CRATES);
    EXPECT_EQ(SerialKey::clidOf(stand_in->getKey()), OBJECT_TYPE_CRATES);

    // A type left without a maker makes nothing and says so.
    cGMObjectCreator::setMaker(OBJECT_TYPE_CRATES, nullptr);
    logs.log.lines.clear();
    EXPECT_EQ(cGMObjectCreator::create(&field, OBJECT_TYPE_CRATES), nullptr);
    EXPECT_EQ(warnings("CRATES has no maker"), 1u);

    // A maker for an id outside the table is refused.
    logs.log.lines.clear();
    cGMObjectCreator::setMaker(OBJECT_TYPE_NONE, [](UI::cPanel*) -> iGMTerrainObject* { return new World::TestObject(); });
    EXPECT_EQ(warnings("setMaker"), 1u);
    // The refused maker must not have been stored either: creating the id still gives null.
    EXPECT_EQ(cGMObjectCreator::create(&field, OBJECT_TYPE_NONE), nullptr);

    // The farm's makers again, as the program registers them.
    cGMFarmObjectMakers::install();
    // Getting real crates shows that installing the makers replaced the empty entry set above.
    std::unique_ptr<iGMTerrainObject> crates(cGMObjectCreator::create(&field, OBJECT_TYPE_CRATES));
    ASSERT_NE(crates, nullptr);
    EXPECT_EQ(crates->getKind(), OBJECT_KIND_CRATES);
}

TEST_F(ObjectFactoryTest, ASavedFieldComesBackByClassId)
{
    cGMTerrain& field = makeTerrain();
    // The objects live only in the inner block and are gone before the load, so whatever turns up
    // afterwards was recreated from the stream. Only their keys are remembered, for comparison.
    sByteStream saved;
    uint64_t crateKey = 0, bagKey = 0;
    {
        std::unique_ptr<iGMTerrainObject> crates(cGMObjectCreator::create(&field, 5));
        std::unique_ptr<iGMTerrainObject> bag(cGMObjectCreator::create(&field, 19));
        crates->setPosition(Vector2(300, 200));
        bag->setPosition(Vector2(120.5f, 640));
        crateKey = crates->getKey();
        bagKey = bag->getKey();
        // Must run while the objects are still alive, as saving writes those registered at that
        // moment.
        SerializationManager::save(saved);
    }

    Owner owner;
    cGMObjectCreator::install(&owner);
    ASSERT_TRUE(SerializationManager::load(saved));
    // Loading comes in two steps, first the objects and then the links between them, and the
    // checks look at the field only after both.
    SerializationManager::resolveLinks();
    ASSERT_EQ(owner.adopted.size(), 2u);
    for (iGMTerrainObject* object : owner.adopted) {
        if (object->getClid() == 5) {
            EXPECT_EQ(object->getKey(), crateKey);
            EXPECT_EQ(object->getPosition(), Vector2(300, 200));
            // Compared with a tolerance because floats near 1204 lie about 0.00012 apart, so an
            // exact match would hang on rounding.
            EXPECT_NEAR(object->getDeep(), 1204.3f, 1e-3);
        } else {
            EXPECT_EQ(object->getClid(), 19);
            EXPECT_EQ(object->getKey(), bagKey);
            EXPECT_EQ(object->getPosition(), Vector2(120.5f, 640));
        }
        // The installed factory was given only the owner, yet the objects must hang on the terrain
        // again.
        EXPECT_EQ(object->getParent(), &field);
    }
    // The owner holds bare pointers, so the test frees the objects itself, while the field they
    // hang on still exists.
    for (iGMTerrainObject* object : owner.adopted)
        delete object;

    // Without an owner nothing can be recreated.
    cGMObjectCreator::uninstall();
    EXPECT_EQ(SerializationManager::getFactory(), nullptr);
}

TEST_F(ObjectFactoryTest, BrokenAndHostileRecordsCreateOnlyWhatTheyCan)
{
    makeTerrain();
    // Records as a damaged or crafted save holds them: ids that make no
    // object, a position cut short, a position that is no number, a key
    // whose class part disagrees with the record's class id.
    auto record = [](int32_t clid, uint64_t key, std::vector<uint8_t> data) {
        sSerializationRecord r;
        r.clid = clid;
        r.key = key;
        r.data.bytes = std::move(data);
        return r;
    };
    auto position = [](float x, float y) {
        sByteStream s;
        s.writeValue(Vector2(x, y));
        return s.bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first three have class ids outside the table and make nothing. The next three are crates
    // with three bytes of data, too few for two floats, then a NaN and an infinite x. The last is
    // a bag whose key names class 7. That leaves four objects out of seven records.
    const std::vector<sSerializationRecord> records = {
        record(OBJECT_TYPE_NONE + 1, SerialKey::make(OBJECT_TYPE_NONE + 1, 1), position(1, 1)),
        record(99, SerialKey::make(99, 1), position(1, 1)),
        record(-3, SerialKey::make(-3, 1), position(1, 1)),
        record(5, SerialKey::make(5, 901), {0x00, 0x00, 0x80}),
        record(5, SerialKey::make(5, 902), position(nan, 40)),
        record(5, SerialKey::make(5, 903), position(std::numeric_limits<float>::infinity(), 40)),
        record(19, SerialKey::make(7, 904), position(50, 60)),
    };
    // Built by hand in the layout load expects: the number of records, then the records one after
    // another.
    sByteStream section;
    section.writeValue(int32_t(records.size()));
    for (const sSerializationRecord& r : records)
        r.write(section);

    Owner owner;
    cGMObjectCreator::install(&owner);
    logs.log.lines.clear();
    // Load still reports success: a record that makes no object is skipped and the ones after it
    // are read.
    ASSERT_TRUE(SerializationManager::load(section));
    SerializationManager::resolveLinks();
    // One warning for each of the three unknown class ids; the broken positions add none under
    // this name.
    EXPECT_EQ(warnings("cGMObjectCreator::create"), 3u);
    ASSERT_EQ(owner.adopted.size(), 4u);
    for (iGMTerrainObject* object : owner.adopted) {
        // The low part of the key tells the records apart, since three of the four objects share a
        // class id.
        const uint32_t uid = SerialKey::uidOf(object->getKey());
        if (uid == 904) {
            // Where the two disagree, the record's class id decides: 19 and not the 7 in the key.
            // The position is intact and is still applied.
            EXPECT_EQ(object->getClid(), 19);
            EXPECT_EQ(object->getPosition(), Vector2(50, 60));
        } else {
            // Nothing usable to put it anywhere: it stays where it was made.
            EXPECT_EQ(object->getPosition(), Vector2(0, 0)) << uid;
            // The records with a NaN or infinite x had a sound y of 40, yet the whole position is
            // dropped. The depth must not have picked up the bad value either: NaN compares false
            // with everything, so such a depth could not be ordered.
            EXPECT_TRUE(std::isfinite(object->getDeep())) << uid;
        }
    }
    for (iGMTerrainObject* object : owner.adopted)
        delete object;
}
