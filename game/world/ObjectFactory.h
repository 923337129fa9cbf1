#pragma once

#include "core/WString.h"
#include "core/WTagTable.h"
#include "shell/SerializationManager.h"
#include "shell/ObjectTypes.h"

#include <cstdint>

class iGMTerrainObject;

namespace UI
{
class cPanel;
}

// Who owns the objects a loaded save recreates (the object manager).
class iGMObjectOwner
{
public:
    virtual ~iGMObjectOwner() = default;
    virtual void adoptObject(iGMTerrainObject* object) = 0;
};

// The object type registry and factory: for every object type id (0-55, 51
// unused) its name (the section of its price list, the shop's product key,
// the word of the start-object file), its configuration file and the
// section of that file the object reads, and the maker that builds an
// object of the type. The tables of names are filled before the program
// starts and never change; the farm registers the makers of its objects
// when the program starts (a plant has none: its bed makes it).
//
// Installed (install) it is also the serialization registry's factory:
// loading a saved level recreates each record's object by class id on the
// terrain panel and hands it to the owner.
class cGMObjectCreator : public iSerializationFactory
{
public:
    static Utils::WTagTable<eObjectType> ms_names;
    static Utils::WTagTable<eObjectType> ms_inis;
    static Utils::WTagTable<eObjectType> ms_sections;

    // Builds a bare object of one type on the parent panel.
    using Maker = iGMTerrainObject* (*)(UI::cPanel* parent);

    // A new object of the type on the parent (the terrain panel), typed
    // (class id = type, a fresh key of the type) and loaded from its file
    // and section; the caller owns it. Null, with a WARNING on "game", for
    // an id outside the table (OBJECT_TYPE_FREE_ID, OBJECT_TYPE_NONE, below
    // 0 or above the last type) and for a type without a maker. A file that
    // is not loaded leaves the object unconfigured (also logged).
    static iGMTerrainObject* create(UI::cPanel* parent, int32_t type);
    // The type's name; for an id outside the table a WARNING and the empty
    // text.
    static const WString& typeName(int32_t type);
    // The id of a type name; OBJECT_TYPE_NONE for a name outside the table.
    static int32_t typeByName(const WString& name);
    // The id is one of the table's.
    static bool isValidType(int32_t type);
    static const WString& iniPath(int32_t type);
    static const WString& section(int32_t type);
    // What an object of the type is (its object kind); OBJECT_KIND_NONE for
    // an id outside the table.
    static int32_t kindOf(int32_t type);
    // The maker of the type's objects (null: none); an id outside the table
    // is refused with a WARNING.
    static void setMaker(int32_t type, Maker maker);

    // Makes the factory the serialization registry's and loaded objects the
    // owner's; uninstall undoes it (when it is still installed).
    static void install(iGMObjectOwner* owner);
    static void uninstall();

    // iSerializationFactory: an object of the class id on the terrain panel,
    // null without a terrain, an owner or a valid id.
    iSerializable* createObject(int32_t clid) override;
    void adoptObject(iSerializable* object) override;
};
