/*
 * Turns an object type id into a configured terrain object, driven by one compile-time table of
 * types. The table is checked by the compiler, copied into the lookup tables at static
 * initialization, and searched whenever an id has to be validated. Makers are registered
 * separately at run time, so create can build a type only after setMaker has been called for it.
 * For loaded saves the same path is reached through the serialization registry: install sets the
 * owner and the factory, createObject builds on the terrain, and adoptObject passes the result to
 * the owner.
 */
#include "world/ObjectFactory.h"

#include "core/Convert.h"
#include "core/StaticInitializer.h"
#include "shell/ConfigCheck.h"
#include "shell/GameLog.h"
#include "shell/TypeNames.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"

#include <array>

// These three tables must be defined above g_fill_tables: objects of one source file are
// initialized from top to bottom, and the initializer writes into them.
Utils::WTagTable<eObjectType> cGMObjectCreator::ms_names;
Utils::WTagTable<eObjectType> cGMObjectCreator::ms_inis;
Utils::WTagTable<eObjectType> cGMObjectCreator::ms_sections;

namespace
{
// One row of the type table. It holds only constants and pointers to literals, so the whole table
// can be checked during compilation.
struct sTypeEntry
{
    // Doubles as the index into the maker array, so it has to stay below OBJECT_TYPE_NONE.
    eObjectType type;
    const char16_t* name;
    // Several types may name the same file; the bag types all read bag.ini.
    const char16_t* ini;
    // Passed to loadUIni together with the file. It is what separates types that share one:
    // BAG_MELON and BAG_COFFEE differ only here, in their id and in their name.
    const char16_t* section;
    // What the object is (its object kind).
    eObjectKind kind;
};

// Rows follow the order of the type ids, and a row that is missing, doubled or out of place stops
// the build at the static_assert below. A new type needs its row here, and a maker if create is to
// build it.
constexpr sTypeEntry TYPES[] = {
    {OBJECT_TYPE_CHARACTER, u"CHARACTER", u"Config/Game/character.ini", u"", OBJECT_KIND_CHARACTER},
    {OBJECT_TYPE_HELPER, u"HELPER", u"Config/Game/helper.ini", u"", OBJECT_KIND_HELPER},
    {OBJECT_TYPE_STOREHOUSE, u"STOREHOUSE", u"Config/Game/Objects/storehouse.ini", u"", OBJECT_KIND_STOREHOUSE},
    {OBJECT_TYPE_BUCKETS, u"BUCKETS", u"Config/Game/Objects/buckets.ini", u"", OBJECT_KIND_BUCKETS},
    {OBJECT_TYPE_WOOD, u"WOOD", u"Config/Game/Objects/wood.ini", u"", OBJECT_KIND_WOOD},
    {OBJECT_TYPE_CRATES, u"CRATES", u"Config/Game/Objects/crates.ini", u"", OBJECT_KIND_CRATES},
    {OBJECT_TYPE_COOPS, u"COOPS", u"Config/Game/Objects/coops.ini", u"", OBJECT_KIND_COOPS},
    {OBJECT_TYPE_TOOLS, u"TOOLS", u"Config/Game/Objects/tools.ini", u"", OBJECT_KIND_TOOLS},
    {OBJECT_TYPE_DRINKING_BOWL, u"DRINKING_BOWL", u"Config/Game/Objects/drinking_bowl.ini", u"PICTURE_BASE",
     OBJECT_KIND_DRINKING_BOWL},
    {OBJECT_TYPE_WELL, u"WELL", u"Config/Game/Objects/well.ini", u"", OBJECT_KIND_WELL},
    {OBJECT_TYPE_SOIL, u"SOIL", u"Config/Game/Objects/soil.ini", u"", OBJECT_KIND_SOIL},
    {OBJECT_TYPE_HEN_HOUSE, u"HEN_HOUSE", u"Config/Game/Objects/hen_house.ini", u"PICTURE_BASE",
     OBJECT_KIND_HEN_HOUSE},
    {OBJECT_TYPE_CUT_HOUSE, u"CUT_HOUSE", u"Config/Game/Objects/cut_house.ini", u"CUT_HOUSE", OBJECT_KIND_CUT_HOUSE},
    {OBJECT_TYPE_DOG_HOUSE, u"DOG_HOUSE", u"Config/Game/Objects/dog_house.ini", u"DOG_HOUSE", OBJECT_KIND_DOG_HOUSE},
    {OBJECT_TYPE_STALL, u"STALL", u"Config/Game/Objects/stall.ini", u"STALL", OBJECT_KIND_STALL},
    {OBJECT_TYPE_STORAGE, u"STORAGE", u"Config/Game/Objects/storage.ini", u"STORAGE", OBJECT_KIND_STORAGE},
    {OBJECT_TYPE_BELL, u"BELL", u"Config/Game/Objects/bell.ini", u"BELL", OBJECT_KIND_BELL},
    {OBJECT_TYPE_BAG_SOIL, u"BAG_SOIL", u"Config/Game/Objects/bag.ini", u"BAG_SOIL", OBJECT_KIND_BAG},
    {OBJECT_TYPE_BAG_GRASS, u"BAG_GRASS", u"Config/Game/Objects/bag.ini", u"BAG_GRASS", OBJECT_KIND_BAG},
    {OBJECT_TYPE_BAG_TANGERINE, u"BAG_TANGERINE", u"Config/Game/Objects/bag.ini", u"BAG_TANGERINE", OBJECT_KIND_BAG},
    {OBJECT_TYPE_BAG_CARAMBOLA, u"BAG_CARAMBOLA", u"Config/Game/Objects/bag.ini", u"BAG_CARAMBOLA", OBJECT_KIND_BAG},
    {OBJECT_TYPE_BAG_YAVAN_APPLE, u"BAG_YAVAN_APPLE", u"Config/Game/Objects/bag.ini", u"BAG_YAVAN_APPLE",
     OBJECT_KIND_BAG},
    {OBJECT_TYPE_BAG_MELON, u"BAG_MELON", u"Config/Game/Objects/bag.ini", u"BAG_MELON", OBJECT_KIND_BAG},
    {OBJECT_TYPE_BAG_BANANA, u"BAG_BANANA", u"Config/Game/Objects/bag.ini", u"BAG_BANANA", OBJECT_KIND_BAG},
    {OBJECT_TYPE_BAG_PINEAPPLE, u"BAG_PINEAPPLE", u"Config/Game/Objects/bag.ini", u"BAG_PINEAPPLE", OBJECT_KIND_BAG},
    {OBJECT_TYPE_BAG_WATERMELON, u"BAG_WATERMELON", u"Config/Game/Objects/bag.ini", u"BAG_WATERMELON",
     OBJECT_KIND_BAG},
    {OBJECT_TYPE_BAG_COFFEE, u"BAG_COFFEE", u"Config/Game/Objects/bag.ini", u"BAG_COFFEE", OBJECT_KIND_BAG},
    {OBJECT_TYPE_PLANT_GRASS, u"PLANT_GRASS", u"Config/Game/Objects/Plants/grass.ini", u"", OBJECT_KIND_PLANT},
    {OBJECT_TYPE_PLANT_TANGERINE, u"PLANT_TANGERINE", u"Config/Game/Objects/Plants/tangerine.ini", u"",
     OBJECT_KIND_PLANT},
    {OBJECT_TYPE_PLANT_CARAMBOLA, u"PLANT_CARAMBOLA", u"Config/Game/Objects/Plants/carambola.ini", u"",
     OBJECT_KIND_PLANT},
    {OBJECT_TYPE_PLANT_YAVAN_APPLE, u"PLANT_YAVAN_APPLE", u"Config/Game/Objects/Plants/yavan_apple.ini", u"",
     OBJECT_KIND_PLANT},
    {OBJECT_TYPE_PLANT_MELON, u"PLANT_MELON", u"Config/Game/Objects/Plants/melon.ini", u"", OBJECT_KIND_PLANT},
    {OBJECT_TYPE_PLANT_BANANA, u"PLANT_BANANA", u"Config/Game/Objects/Plants/banana.ini", u"", OBJECT_KIND_PLANT},
    {OBJECT_TYPE_PLANT_PINEAPPLE, u"PLANT_PINEAPPLE", u"Config/Game/Objects/Plants/pineapple.ini", u"",
     OBJECT_KIND_PLANT},
    {OBJECT_TYPE_PLANT_WATERMELON, u"PLANT_WATERMELON", u"Config/Game/Objects/Plants/watermelon.ini", u"",
     OBJECT_KIND_PLANT},
    {OBJECT_TYPE_PLANT_COFFEE, u"PLANT_COFFEE", u"Config/Game/Objects/Plants/coffee.ini", u"", OBJECT_KIND_PLANT},
    {OBJECT_TYPE_ANIMAL_GOAT, u"ANIMAL_GOAT", u"Config/Game/Animals/goat.ini", u"", OBJECT_KIND_ANIMAL},
    {OBJECT_TYPE_ANIMAL_SHEEP, u"ANIMAL_SHEEP", u"Config/Game/Animals/sheep.ini", u"", OBJECT_KIND_ANIMAL},
    {OBJECT_TYPE_ANIMAL_PEACOCK, u"ANIMAL_PEACOCK", u"Config/Game/Animals/peacock.ini", u"", OBJECT_KIND_ANIMAL},
    {OBJECT_TYPE_ANIMAL_CHICKEN, u"ANIMAL_CHICKEN", u"Config/Game/Animals/chicken.ini", u"", OBJECT_KIND_ANIMAL},
    {OBJECT_TYPE_ANIMAL_POULT, u"ANIMAL_POULT", u"Config/Game/Animals/poult.ini", u"", OBJECT_KIND_ANIMAL},
    {OBJECT_TYPE_FACTORY_ICE, u"FACTORY_ICE", u"Config/Game/Objects/ice_maker.ini", u"", OBJECT_KIND_FACTORY},
    {OBJECT_TYPE_FACTORY_CARAMBOLA_JUICE, u"FACTORY_CARAMBOLA_JUICE", u"Config/Game/Objects/carambola_juice_maker.ini",
     u"", OBJECT_KIND_FACTORY},
    {OBJECT_TYPE_FACTORY_COCONUT_FLAKE, u"FACTORY_COCONUT_FLAKE", u"Config/Game/Objects/coconut_flake_maker.ini", u"",
     OBJECT_KIND_FACTORY},
    {OBJECT_TYPE_FACTORY_TANGERINE_JAM, u"FACTORY_TANGERINE_JAM", u"Config/Game/Objects/tangerine_jam_maker.ini", u"",
     OBJECT_KIND_FACTORY},
    {OBJECT_TYPE_FACTORY_COFFEE_FRYER, u"FACTORY_COFFEE_FRYER", u"Config/Game/Objects/roasted_coffee_maker.ini", u"",
     OBJECT_KIND_FACTORY},
    {OBJECT_TYPE_FACTORY_FRUIT_ICECREAM, u"FACTORY_FRUIT_ICECREAM", u"Config/Game/Objects/fruit_icecream_maker.ini",
     u"", OBJECT_KIND_FACTORY},
    {OBJECT_TYPE_FACTORY_COCONUT_ICECREAM, u"FACTORY_COCONUT_ICECREAM",
     u"Config/Game/Objects/coconut_icecream_maker.ini", u"", OBJECT_KIND_FACTORY},
    {OBJECT_TYPE_FACTORY_FRUIT_MILK, u"FACTORY_FRUIT_MILK", u"Config/Game/Objects/fruit_milk_maker.ini", u"",
     OBJECT_KIND_FACTORY},
    {OBJECT_TYPE_FACTORY_VEER, u"FACTORY_VEER", u"Config/Game/Objects/veer_maker.ini", u"", OBJECT_KIND_FACTORY},
    {OBJECT_TYPE_FACTORY_YARN, u"FACTORY_YARN", u"Config/Game/Objects/yarn_maker.ini", u"", OBJECT_KIND_FACTORY},
    {OBJECT_TYPE_FAKE, u"FAKE", u"Config/Game/Objects/shell_places.ini", u"", OBJECT_KIND_SHELL_POOL},
    {OBJECT_TYPE_COCONUT, u"COCONUT", u"Config/Game/Objects/coconut_place.ini", u"", OBJECT_KIND_COCONUT_PLACE},
    {OBJECT_TYPE_COCONUT_PALM, u"COCONUT_PALM", u"Config/Game/Objects/coconut_palm.ini", u"",
     OBJECT_KIND_COCONUT_PALM},
    {OBJECT_TYPE_STAR, u"STAR", u"Config/Game/Objects/star.ini", u"", OBJECT_KIND_STAR},
};

// Each type id below OBJECT_TYPE_NONE has its row, in order, but the free
// id, which a new type may take; each row a name.
constexpr bool rowPerType()
{
    int32_t expected = 0;
    for (const sTypeEntry& entry : TYPES) {
        // The free id is skipped only when the row does not use it. With 51 free, the row after 50
        // is 52: expected steps from 51 to 52 and matches. A new row with id 51 would match
        // without the step.
        if (expected == OBJECT_TYPE_FREE_ID && entry.type != expected)
            ++expected;
        // The increment happens after the comparison, so expected already holds the id of the next
        // row when the loop goes on.
        if (entry.type != expected++ || entry.name == nullptr || *entry.name == 0)
            return false;
    }
    // Catches rows missing at the end: without the last one, id 55, expected would stop at 55
    // instead of 56.
    return expected == OBJECT_TYPE_NONE;
}
static_assert(rowPerType(), "the type table has one named row per object type, in order");

// The lookup tables repeat the rows because the public getters return WString references, while a
// row holds only raw literals.
void fillTables()
{
    for (const sTypeEntry& entry : TYPES) {
        cGMObjectCreator::ms_names.add(entry.type, entry.name);
        cGMObjectCreator::ms_inis.add(entry.type, entry.ini);
        cGMObjectCreator::ms_sections.add(entry.type, entry.section);
    }
}

// Its construction ties the filling to static initialization, so the tables are complete before
// main starts.
const Utils::StaticInitializer g_fill_tables(&fillTables);

// Searches by id instead of indexing, because rows and ids part after the free id: type 52 sits in
// row 51. Negative ids, the free id and OBJECT_TYPE_NONE match no row and give null.
const sTypeEntry* findEntry(int32_t type)
{
    for (const sTypeEntry& entry : TYPES)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

// The makers by type id; a type without one makes nothing.
std::array<cGMObjectCreator::Maker, OBJECT_TYPE_NONE>& makers()
{
    // A local static exists from the first call on, whatever the order in which other source files
    // are initialized. The empty braces set every maker to null.
    static std::array<cGMObjectCreator::Maker, OBJECT_TYPE_NONE> table{};
    return table;
}

iGMTerrainObject* construct(UI::cPanel* parent, const sTypeEntry& entry)
{
    // The index needs no range check: the entry comes from the table, whose ids the static_assert
    // keeps below OBJECT_TYPE_NONE.
    const cGMObjectCreator::Maker maker = makers()[entry.type];
    return maker != nullptr ? maker(parent) : nullptr;
}

// The one instance given to the serialization registry. It has no state of its own; uninstall
// compares its address to see whether it is still the registered one.
cGMObjectCreator g_factory;
// Borrowed, not owned. It is null before install and after uninstall, and both callbacks of the
// registry check it.
iGMObjectOwner* g_owner = nullptr;
} // namespace

bool cGMObjectCreator::isValidType(int32_t type)
{
    return findEntry(type) != nullptr;
}

const WString& cGMObjectCreator::typeName(int32_t type)
{
    // The check comes before the cast and the lookup, so the table is asked only for ids it was
    // filled with. Either way the reference is to a static object and stays valid for the caller.
    if (!isValidType(type)) {
        GameLog::write(LOG_WARNING, u"cGMObjectCreator: typeName for undefined type");
        return WString::EMPTY;
    }
    return ms_names.getName(static_cast<eObjectType>(type));
}

int32_t cGMObjectCreator::typeByName(const WString& name)
{
    eObjectType type = OBJECT_TYPE_NONE;
    // An empty name also gives OBJECT_TYPE_NONE but is not logged; only a name that was given and
    // not found is.
    if (!ms_names.findValue(name, type) && !name.empty())
        GameLog::write(LOG_WARNING, u"cGMObjectCreator::typeByName: unknown type name \"" + name + u"\"");
    return type;
}

const WString& cGMObjectCreator::iniPath(int32_t type)
{
    // Unlike typeName, this logs nothing for an id outside the table.
    return isValidType(type) ? ms_inis.getName(static_cast<eObjectType>(type)) : WString::EMPTY;
}

const WString& cGMObjectCreator::section(int32_t type)
{
    return isValidType(type) ? ms_sections.getName(static_cast<eObjectType>(type)) : WString::EMPTY;
}

int32_t cGMObjectCreator::kindOf(int32_t type)
{
    // Several types can share a kind: BAG_MELON and BAG_SOIL both give OBJECT_KIND_BAG, so a kind
    // cannot be turned back into a type.
    const sTypeEntry* entry = findEntry(type);
    return entry != nullptr ? entry->kind : OBJECT_KIND_NONE;
}

iGMTerrainObject* cGMObjectCreator::create(UI::cPanel* parent, int32_t type)
{
    const sTypeEntry* entry = findEntry(type);
    if (entry == nullptr) {
        GameLog::write(LOG_WARNING, u"cGMObjectCreator::create: no object type " + Utils::toWString(type));
        return nullptr;
    }
    iGMTerrainObject* object = construct(parent, *entry);
    if (object == nullptr) {
        // A plant grows in its bed (the bed builds it from a seed); a plant
        // on its own has nowhere to stand.
        const WString why = entry->kind == OBJECT_KIND_PLANT ? u" grows only in a soil bed" : u" has no maker";
        GameLog::write(LOG_WARNING, u"cGMObjectCreator::create: " + WString(entry->name) + why);
        return nullptr;
    }
    // The object gets its type before its file is read, so loadUIni already runs on a typed
    // object. The object manager later sorts objects into its lists by this class id.
    SerializationManager::rekey(object, type);
    // A file that is not loaded is no reason to fail: the object is still returned, and the caller
    // has to delete or adopt it as usual.
    iUIni* ini = Shell::findConfig(entry->ini);
    if (ini == nullptr)
        GameLog::write(LOG_WARNING, u"cGMObjectCreator::create: " + WString(entry->ini) + u" is not loaded; " +
                                        WString(entry->name) + u" keeps its defaults");
    else
        object->loadUIni(ini, entry->section);
    return object;
}

void cGMObjectCreator::setMaker(int32_t type, Maker maker)
{
    // Without this check a negative or too large id would write outside the array. The free id
    // lies inside the array but has no row, so it is refused as well.
    if (!isValidType(type)) {
        GameLog::write(LOG_WARNING, u"cGMObjectCreator::setMaker: no object type " + Utils::toWString(type));
        return;
    }
    // A later call replaces the earlier maker, and null takes it away, after which create fails
    // for the type.
    makers()[type] = maker;
}

void cGMObjectCreator::install(iGMObjectOwner* owner)
{
    // The owner is set before the factory is registered, so the registry cannot call a factory
    // that has no owner yet.
    g_owner = owner;
    SerializationManager::setFactory(&g_factory);
}

void cGMObjectCreator::uninstall()
{
    g_owner = nullptr;
    // Another factory may have been registered since; it is left in place.
    if (SerializationManager::getFactory() == &g_factory)
        SerializationManager::setFactory(nullptr);
}

iSerializable* cGMObjectCreator::createObject(int32_t clid)
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    // Refused before anything is built, since without an owner nobody would take the new object.
    if (terrain == nullptr || g_owner == nullptr) {
        GameLog::write(LOG_WARNING, u"cGMObjectCreator::createObject: no terrain or no owner for loaded objects");
        return nullptr;
    }
    // The class id of a saved object is its type id, so it goes to create unchanged, and create
    // refuses one that is not in the table.
    return create(terrain, clid);
}

void cGMObjectCreator::adoptObject(iSerializable* object)
{
    // The cast gives null for a null pointer and for an object that is not a terrain object;
    // nothing is handed over then.
    auto* terrainObject = dynamic_cast<iGMTerrainObject*>(object);
    if (terrainObject != nullptr && g_owner != nullptr)
        g_owner->adoptObject(terrainObject);
}
