#pragma once

#include "shell/ByteStream.h"
#include "shell/ObjectTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

// Object keys: 64-bit values whose low 32 bits are the uid and whose high 32
// bits are the class id (clid). In a stream a key is 8 bytes, uid first. Keys
// order by clid, then uid.
namespace SerialKey
{
// The class id that is never saved or loaded: an object of no type.
constexpr int32_t CLID_NONE = OBJECT_TYPE_NONE;

constexpr uint64_t make(int32_t clid, uint32_t uid)
{
    return (uint64_t(uint32_t(clid)) << 32) | uid;
}
constexpr int32_t clidOf(uint64_t key)
{
    return int32_t(uint32_t(key >> 32));
}
constexpr uint32_t uidOf(uint64_t key)
{
    return uint32_t(key);
}
} // namespace SerialKey

// One object's saved state: what its save operation appended, and the keys
// of the objects it links to by link id.
struct sSerializationRecord
{
    int32_t clid = SerialKey::CLID_NONE;
    uint64_t key = 0;
    sByteStream data;
    std::map<int32_t, uint64_t> links;

    // The key stored under link id 0; 0 when there is none.
    uint64_t getLink() const;

    // The record's wire form: clid (i32), key (8 bytes), data length (i32)
    // and data, link count (i32), then each link id (i32) and key (8 bytes)
    // in ascending link id.
    void write(sByteStream& out) const;
};

// Every object that can be saved: it is registered while it lives and holds
// one registered key at a time (its constructor's for CLID_NONE, then the
// factory's, then after a load the saved one).
class iSerializable
{
public:
    iSerializable();
    iSerializable(const iSerializable&) = delete;
    iSerializable& operator=(const iSerializable&) = delete;
    virtual ~iSerializable();

    // Reads the object's state from the record's data (from position 0).
    virtual void load(sSerializationRecord& record) = 0;
    // Second load pass: turns the record's link keys into object references.
    virtual void resolveLinks(sSerializationRecord& record) = 0;
    // Appends the object's state to the record's data and puts link keys
    // into its links.
    virtual void save(sSerializationRecord& record) = 0;

    int32_t getClid() const { return m_clid; }
    uint64_t getKey() const { return m_key; }
    void setClid(int32_t clid) { m_clid = clid; }
    void setKey(uint64_t key) { m_key = key; }

private:
    int32_t m_clid = SerialKey::CLID_NONE;
    uint64_t m_key = 0;
};

// What loading needs from the level: objects made by class id (the object
// factory) and someone to own them (the object manager).
class iSerializationFactory
{
public:
    virtual ~iSerializationFactory() = default;
    // A new object of the class id, re-keyed for it
    // (SerializationManager::rekey), or null when the id makes no object.
    virtual iSerializable* createObject(int32_t clid) = 0;
    // Takes over an object createObject made for a loaded record.
    virtual void adoptObject(iSerializable* object) = 0;
};

// The process-wide registry of serializable objects and their keys; writes
// all of them into a stream, recreates them from one and then lets them link
// up again in a second pass.
class SerializationManager
{
public:
    // Upper bounds of a loaded section, beyond what the bytes left allow.
    static constexpr uint32_t MAX_RECORDS = 1000000;

    SerializationManager() = delete;

    // A fresh key for the clid, registered; never 0, which links use for
    // "no object".
    static uint64_t allocUID(int32_t clid);
    // Unregisters the key; a key that is not registered is logged.
    static void freeUID(uint64_t key);
    // Rebuilds the key registry from the keys of the live objects.
    static void updateUIDS();
    // Gives the object a new registered key of the clid in place of its
    // current one (what the object factory does to every object it makes).
    static void rekey(iSerializable* object, int32_t clid);

    // Appends the section: the count of live objects of a clid other than
    // CLID_NONE (i32), then their records in key order.
    static void save(sByteStream& out);
    // Reads the section at the stream's position and recreates its objects
    // through the factory. A damaged section (a count or length that the
    // bytes left cannot hold, two records of one key) is logged and refused:
    // false, nothing is created and the stream's position is unspecified.
    static bool load(sByteStream& in);
    // The link pass over the records of the last load, in file order; then
    // clear(). Runs once the rest of the blob has been read.
    static void resolveLinks();
    // Destroys the loaded records and forgets the loaded objects.
    static void clear();

    // The factory and owner of recreated objects; null makes every record
    // of a load fail to create its object.
    static void setFactory(iSerializationFactory* factory);
    static iSerializationFactory* getFactory();

    // The live object that holds the key; null for 0 or a key nobody holds.
    static iSerializable* findObject(uint64_t key);
    // Every live serializable object (any order).
    static const std::set<iSerializable*>& getLiveObjects();
    static bool isRegistered(uint64_t key);
    static size_t getRegisteredCount();
    // The records of the last load, in file order, until the link pass ends.
    static const std::vector<std::unique_ptr<sSerializationRecord>>& getLoadedRecords();

private:
    friend class iSerializable;
    static void addLive(iSerializable* object);
    static void removeLive(iSerializable* object);
};
