/*
 * Tracks living iSerializable objects and turns those with a class id into a stream of records and
 * back. Constructors and destructors keep the live set and the registered keys up to date in one
 * shared state. Loading takes two steps: load() reads all records, creates the objects through the
 * factory and lets them read their data, then resolveLinks() lets them connect to each other by
 * key and drops the records. The factory must be set before load(), and resolveLinks() must run
 * before clear() or another load() discards the records.
 */
#include "shell/SerializationManager.h"

#include "core/Convert.h"
#include "shell/GameLog.h"

#include <algorithm>

namespace
{
// Smallest wire record: clid, key, data length, link count.
constexpr uint32_t MIN_RECORD_BYTES = 4 + 8 + 4 + 4;
constexpr uint32_t LINK_BYTES = 4 + 8;

struct sState
{
    std::set<iSerializable*> live;
    std::set<uint64_t> keys;
    uint32_t uidCounter = 0;
    std::vector<std::unique_ptr<sSerializationRecord>> loadedRecords;
    std::map<uint64_t, iSerializable*> loadedObjects;
    iSerializationFactory* factory = nullptr;
};

sState& state()
{
    static sState instance;
    return instance;
}

void warn(const WString& text)
{
    GameLog::write(LOG_WARNING, text);
}

// Reads one record in wire form; false when the bytes left cannot hold what
// its counts announce.
bool readRecord(sByteStream& in, sSerializationRecord& record)
{
    int32_t length = 0;
    if (!in.readWhole(record.clid) || !in.readWhole(record.key) || !in.readWhole(length))
        return false;
    if (length < 0 || uint32_t(length) > in.left())
        return false;
    record.data.bytes.assign(in.data() + in.position, in.data() + in.position + length);
    record.data.position = 0;
    in.position += uint32_t(length);

    int32_t linkCount = 0;
    // Dividing the bytes left avoids the overflow that multiplying the count could bring: 30 bytes
    // left allow 2 links of 12. The reads below then need no check of their own.
    if (!in.readWhole(linkCount) || linkCount < 0 || uint32_t(linkCount) > in.left() / LINK_BYTES)
        return false;
    record.links.clear();
    for (int32_t i = 0; i < linkCount; ++i) {
        int32_t id = 0;
        uint64_t key = 0;
        in.readWhole(id);
        in.readWhole(key);
        record.links.insert({id, key});
    }
    return true;
}
} // namespace

// ------------------------------------------------------------------ record

uint64_t sSerializationRecord::getLink() const
{
    const auto it = links.find(0);
    return it != links.end() ? it->second : 0;
}

// Must keep the field order readRecord() expects; 10 data bytes and 2 links make 20 + 10 + 24 = 54
// bytes.
void sSerializationRecord::write(sByteStream& out) const
{
    out.writeValue(clid);
    out.writeValue(key);
    out.writeValue(static_cast<int32_t>(data.size()));
    out.write(data.data(), data.size());
    out.writeValue(static_cast<int32_t>(links.size()));
    for (const auto& [id, linked] : links) {
        out.writeValue(id);
        out.writeValue(linked);
    }
}

// ------------------------------------------------------------ serializable

iSerializable::iSerializable()
{
    SerializationManager::addLive(this);
    // The key is taken under CLID_NONE at first; rekey() or load() replaces it once the class id
    // is settled.
    m_key = SerializationManager::allocUID(SerialKey::CLID_NONE);
}

iSerializable::~iSerializable()
{
    SerializationManager::freeUID(m_key);
    SerializationManager::removeLive(this);
}

// ----------------------------------------------------------------- manager

void SerializationManager::addLive(iSerializable* object)
{
    state().live.insert(object);
}

void SerializationManager::removeLive(iSerializable* object)
{
    sState& s = state();
    s.live.erase(object);
    // A recreated object that dies before the link pass is not linked.
    for (auto it = s.loadedObjects.begin(); it != s.loadedObjects.end();) {
        if (it->second == object)
            it = s.loadedObjects.erase(it);
        else
            ++it;
    }
}

uint64_t SerializationManager::allocUID(int32_t clid)
{
    sState& s = state();
    // The counter is shared by all class ids and moves only past taken keys: with it at 5, the
    // first object of a class takes 5 and leaves it there, the next finds 5 taken and moves it to
    // 6, while another class can still use 6 as well.
    uint32_t uid = s.uidCounter;
    // Key 0 stands for "no object" in links, so clid 0 never gets uid 0.
    while (s.keys.count(SerialKey::make(clid, uid)) != 0 || SerialKey::make(clid, uid) == 0)
        s.uidCounter = ++uid;
    const uint64_t key = SerialKey::make(clid, uid);
    s.keys.insert(key);
    return key;
}

void SerializationManager::freeUID(uint64_t key)
{
    // Where two live objects share a key, the set holds it once, so the second to free it gets
    // this warning.
    if (state().keys.erase(key) == 0)
        warn(u"SerializationManager::freeUID: Invalid uid for clid " + Utils::toWString(SerialKey::clidOf(key)));
}

void SerializationManager::updateUIDS()
{
    sState& s = state();
    s.keys.clear();
    for (iSerializable* object : s.live)
        if (!s.keys.insert(object->getKey()).second)
            warn(u"SerializationManager::updateUIDS: adding existing uid " +
                 Utils::toWString(static_cast<unsigned long long>(object->getKey())));
}

void SerializationManager::rekey(iSerializable* object, int32_t clid)
{
    // Freed first, so the object does not block its own old key if the class id stays the same.
    freeUID(object->getKey());
    object->setClid(clid);
    object->setKey(allocUID(clid));
}

void SerializationManager::save(sByteStream& out)
{
    // Key order rather than the live set's address order: the same level
    // saves to the same bytes.
    std::vector<iSerializable*> saved;
    for (iSerializable* object : state().live)
        if (object->getClid() != SerialKey::CLID_NONE)
            saved.push_back(object);
    std::sort(saved.begin(), saved.end(),
              [](const iSerializable* a, const iSerializable* b) { return a->getKey() < b->getKey(); });

    out.writeValue(static_cast<int32_t>(saved.size()));
    for (iSerializable* object : saved) {
        sSerializationRecord record;
        record.clid = object->getClid();
        record.key = object->getKey();
        object->save(record);
        record.write(out);
    }
}

bool SerializationManager::load(sByteStream& in)
{
    clear();
    sState& s = state();

    // Every record is read before any object is made, so a damaged section
    // creates nothing.
    int32_t count = 0;
    // Bounds the count by the bytes present: 100 bytes left can hold at most 5 records of 20.
    bool whole = in.readWhole(count) && count >= 0 && uint32_t(count) <= MAX_RECORDS &&
                 uint32_t(count) <= in.left() / MIN_RECORD_BYTES;
    std::set<uint64_t> seen;
    for (int32_t i = 0; whole && i < count; ++i) {
        auto record = std::make_unique<sSerializationRecord>();
        whole = readRecord(in, *record);
        // Records of CLID_NONE are read to step past their bytes but are not kept; after a failed
        // read the loop condition ends the loop.
        if (!whole || record->clid == SerialKey::CLID_NONE)
            continue;
        // Two objects of one key could not be told apart by their links.
        whole = seen.insert(record->key).second;
        s.loadedRecords.push_back(std::move(record));
    }
    if (!whole) {
        clear();
        warn(u"SerializationManager::load: damaged section; no object is loaded");
        return false;
    }

    for (const auto& record : s.loadedRecords) {
        iSerializable* object = s.factory != nullptr ? s.factory->createObject(record->clid) : nullptr;
        if (object == nullptr) {
            warn(u"SerializationManager::load: unable to create object with clid " + Utils::toWString(record->clid));
            continue;
        }
        s.factory->adoptObject(object);
        object->setKey(record->key);
        record->data.position = 0;
        object->load(*record);
        s.loadedObjects.insert({record->key, object});
    }
    // The keys came from the records instead of allocUID(), so the registry is rebuilt from what
    // the live objects carry, dropping the keys taken at construction.
    updateUIDS();
    return true;
}

void SerializationManager::resolveLinks()
{
    sState& s = state();
    for (const auto& record : s.loadedRecords) {
        // A record whose object could not be created or has died since finds nothing here and is
        // skipped. Walking the records rather than the map keeps the loop valid when an object
        // dies during the pass.
        const auto it = s.loadedObjects.find(record->key);
        if (it != s.loadedObjects.end())
            it->second->resolveLinks(*record);
    }
    clear();
}

void SerializationManager::clear()
{
    sState& s = state();
    s.loadedRecords.clear();
    s.loadedObjects.clear();
}

void SerializationManager::setFactory(iSerializationFactory* factory)
{
    state().factory = factory;
}

iSerializationFactory* SerializationManager::getFactory()
{
    return state().factory;
}

iSerializable* SerializationManager::findObject(uint64_t key)
{
    if (key == 0)
        return nullptr;
    // The registry holds bare keys, so the object is found by walking the live set, at a cost that
    // grows with it.
    for (iSerializable* object : state().live)
        if (object->getKey() == key)
            return object;
    return nullptr;
}

const std::set<iSerializable*>& SerializationManager::getLiveObjects()
{
    return state().live;
}

bool SerializationManager::isRegistered(uint64_t key)
{
    return state().keys.count(key) != 0;
}

size_t SerializationManager::getRegisteredCount()
{
    return state().keys.size();
}

const std::vector<std::unique_ptr<sSerializationRecord>>& SerializationManager::getLoadedRecords()
{
    return state().loadedRecords;
}
