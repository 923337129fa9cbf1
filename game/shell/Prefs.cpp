#include "shell/Prefs.h"

#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/Settings.h"
#include "core/StringUtils.h"
#include "resources/StringManager.h"
#include "shell/ByteStream.h"
#include "shell/GameLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

const char16_t* const cPrefs::PROFILE_PATH = u"$user$/data.ksgd";
const char16_t* const cPrefs::TEMP_PATH = u"$user$/temp_data.ksgd";

namespace
{
// Smallest user record: magic, empty name, three volumes, chunk count.
constexpr uint32_t MIN_RECORD_BYTES = 4 + 4 + 3 * 4 + 4;
// Smallest chunk: empty key, type, empty value.
constexpr uint32_t MIN_CHUNK_BYTES = 4 + 4 + 4;

void logError(const WString& text)
{
    GameLog::write(LOG_ERROR, text);
}

void logWarning(const WString& text)
{
    GameLog::write(LOG_WARNING, text);
}

void warnKeyNotFound(const WString& key)
{
    logWarning(u"cPrefs::get - key \"" + key + u"\" not found");
}

// A volume of the "Sound" settings: a number 0..100, as 0..1.
float settingsVolume(const char16_t* key)
{
    float value = -1.0f;
    if (iSettings* settings = iSettings::getInstance())
        Utils::fromWString(value, settings->get(u"Sound", key));
    if (!(value >= 0.0f))
        return cPrefs::DEFAULT_VOLUME;
    return std::min(value / 100.0f, 1.0f);
}

// A volume read from the file: kept within 0..1; a value that is no number
// at all gives the fallback.
float saneVolume(float value, float fallback)
{
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, 0.0f, 1.0f);
}

// Strict readers over the profile file: each takes a whole field or nothing
// and says which. Counts are checked against the bytes left of the size the
// file had when it was opened. The file is read through a small buffer, and
// large values straight into their own storage, so the megabytes of level
// blobs in a profile are copied once.
class cProfileReader
{
public:
    cProfileReader(iFile& file, uint32_t size) : m_file(file), m_size(size), m_buffer(BUFFER_BYTES) {}

    uint32_t left() const { return m_size - m_consumed; }

    bool value(uint32_t& out, const char16_t* what)
    {
        uint8_t in[4];
        if (!take(in, 4, what))
            return false;
        out = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
        return true;
    }
    bool value(int32_t& out, const char16_t* what)
    {
        uint32_t bits = 0;
        if (!value(bits, what))
            return false;
        out = int32_t(bits);
        return true;
    }
    bool value(float& out, const char16_t* what)
    {
        uint32_t bits = 0;
        if (!value(bits, what))
            return false;
        std::memcpy(&out, &bits, 4);
        return true;
    }

    // An i32 count that must lie in 0..limit.
    bool count(uint32_t& out, uint32_t limit, const char16_t* what)
    {
        int32_t raw = 0;
        if (!value(raw, what))
            return false;
        if (raw < 0 || uint32_t(raw) > limit)
            return fail(WString(what) + u" " + Utils::toWString(raw) + u" does not fit");
        out = uint32_t(raw);
        return true;
    }

    bool text(WString& out, const char16_t* what)
    {
        uint32_t units = 0;
        if (!count(units, left() >= 4 ? (left() - 4) / 2 : 0, what))
            return false;
        std::vector<uint8_t> raw(size_t(units) * 2);
        if (!take(raw.data(), units * 2, what))
            return false;
        out.resize(units);
        for (uint32_t i = 0; i < units; ++i)
            out[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
        return true;
    }

    bool bytes(std::vector<uint8_t>& out, const char16_t* what)
    {
        uint32_t length = 0;
        if (!count(length, left() >= 4 ? left() - 4 : 0, what))
            return false;
        out.resize(length);
        return take(out.data(), length, what);
    }

    bool fail(const WString& what)
    {
        logError(u"cPrefs::load - damaged profile: " + what + u" at byte " + Utils::toWString(m_consumed));
        return false;
    }

private:
    static constexpr uint32_t BUFFER_BYTES = 64 * 1024;

    // Exactly n bytes, or a failure when the file (which may have shrunk
    // since it was opened) has fewer left.
    bool take(void* out, uint32_t n, const char16_t* what)
    {
        if (n > left())
            return fail(WString(what) + u" cut short");
        if (n == 0)
            return true;  // out may be the null data of an empty buffer
        auto* to = static_cast<uint8_t*>(out);
        const uint32_t buffered = std::min(n, m_bufferEnd - m_bufferPosition);
        std::memcpy(to, m_buffer.data() + m_bufferPosition, buffered);
        m_bufferPosition += buffered;
        uint32_t done = buffered;
        if (n - done >= BUFFER_BYTES) {
            done += m_file.read(to + done, n - done);
        } else if (done < n) {
            m_bufferEnd = m_file.read(m_buffer.data(), std::min(BUFFER_BYTES, left() - done));
            m_bufferPosition = std::min(n - done, m_bufferEnd);
            std::memcpy(to + done, m_buffer.data(), m_bufferPosition);
            done += m_bufferPosition;
        }
        if (done < n) {
            m_size = m_consumed + done;
            return fail(WString(what) + u" cut short");
        }
        m_consumed += n;
        return true;
    }

    iFile& m_file;
    uint32_t m_size;
    uint32_t m_consumed = 0;
    std::vector<uint8_t> m_buffer;
    uint32_t m_bufferPosition = 0;
    uint32_t m_bufferEnd = 0;
};

bool readChunk(cProfileReader& in, cPrefs::cChunk& chunk)
{
    int32_t type = 0;
    if (!in.value(type, u"chunk type"))
        return false;
    if (type == cPrefs::cChunk::BINARY) {
        chunk.type = type;
        return in.bytes(chunk.bytes, u"binary chunk length");
    }
    if (type == cPrefs::cChunk::STRING) {
        chunk.type = type;
        return in.text(chunk.text, u"string chunk length");
    }
    logError(u"cPrefs::cChunk::load - corrupted type loaded");
    return false;
}

bool readRecord(cProfileReader& in, cPrefs::sUserData& record)
{
    uint32_t magic = 0;
    if (!in.value(magic, u"player record"))
        return false;
    if (magic != cPrefs::RECORD_MAGIC) {
        logError(u"cPrefs::sUserData::load - corrupted header loaded");
        return false;
    }
    float music = 0, sound = 0, ambient = 0;
    uint32_t chunks = 0;
    if (!in.text(record.name, u"player name length") || !in.value(music, u"music volume") ||
        !in.value(sound, u"sound volume") || !in.value(ambient, u"ambient volume") ||
        !in.count(chunks, std::min(cPrefs::MAX_CHUNKS, in.left() / MIN_CHUNK_BYTES), u"chunk count"))
        return false;
    record.musicVolume = saneVolume(music, record.musicVolume);
    record.soundVolume = saneVolume(sound, record.soundVolume);
    record.ambientVolume = saneVolume(ambient, record.ambientVolume);
    for (uint32_t i = 0; i < chunks; ++i) {
        WString key;
        cPrefs::cChunk chunk;
        if (!in.text(key, u"key length") || !readChunk(in, chunk))
            return false;
        // A later chunk of the same key replaces an earlier one.
        record.chunks[key] = std::move(chunk);
    }
    return true;
}

void writeRecord(sByteStream& out, const cPrefs::sUserData& record)
{
    out.writeValue(cPrefs::RECORD_MAGIC);
    out.writeString(record.name);
    out.writeValue(record.musicVolume);
    out.writeValue(record.soundVolume);
    out.writeValue(record.ambientVolume);
    out.writeValue(static_cast<int32_t>(record.chunks.size()));
    for (const auto& [key, chunk] : record.chunks) {
        out.writeString(key);
        if (chunk.type == cPrefs::cChunk::BINARY) {
            out.writeValue(int32_t(cPrefs::cChunk::BINARY));
            out.writeValue(static_cast<int32_t>(chunk.bytes.size()));
            out.write(chunk.bytes.data(), uint32_t(chunk.bytes.size()));
        } else {
            out.writeValue(int32_t(cPrefs::cChunk::STRING));
            out.writeString(chunk.text);
        }
    }
}

size_t recordSize(const cPrefs::sUserData& record)
{
    size_t size = MIN_RECORD_BYTES + 2 * record.name.size();
    for (const auto& [key, chunk] : record.chunks)
        size += MIN_CHUNK_BYTES + 2 * key.size() + chunk.bytes.size() + 2 * chunk.text.size();
    return size;
}

void pause(uint32_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

// ------------------------------------------------------------------- chunk

void cPrefs::cChunk::setString(const WString& value)
{
    type = STRING;
    text = value;
    bytes.clear();
}

void cPrefs::cChunk::setBinary(const void* data, uint32_t size)
{
    type = BINARY;
    const auto* begin = static_cast<const uint8_t*>(data);
    if (begin != nullptr && size > 0)
        bytes.assign(begin, begin + size);
    else
        bytes.clear();
    text.clear();
}

cPrefs::sUserData::sUserData(const WString& name_)
    : name(name_), soundVolume(settingsVolume(u"sound_volume")), ambientVolume(settingsVolume(u"ambient_volume")),
      musicVolume(settingsVolume(u"music_volume"))
{
}

// ------------------------------------------------------------------- prefs

cPrefs::cPrefs(bool persistent) : globalRecord(u"Anonymus"), m_persistent(persistent)
{
    load();
}

cPrefs::~cPrefs() = default;

void cPrefs::setRetries(int attempts, uint32_t pauseMs)
{
    ms_attempts = std::max(attempts, 1);
    ms_pauseMs = pauseMs;
}

iFile* cPrefs::withRetries(const std::function<iFile*()>& attempt)
{
    iFile* file = attempt();
    // Only a failure that may pass (a file held busy for a moment) is worth
    // the wait; a folder, a pipe or a link to nothing fails at once.
    iFileManager* files = iFileManager::getInstance();
    for (int n = 1; n < ms_attempts && file == nullptr && files->failureMayPass(); ++n) {
        if (n == 1)
            logWarning(u"cPrefs - the profile's file is busy; trying again");
        pause(ms_pauseMs);
        file = attempt();
    }
    return file;
}

void cPrefs::load()
{
    if (!m_persistent)
        return;
    users.clear();
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return;
    if (!files->fileExists(PROFILE_PATH)) {
        // A folder in the profile's place is no first start: every save
        // would fail on it, and the player would never learn why. It is
        // kept aside and told like any profile that cannot be read.
        if (files->pathTaken(PROFILE_PATH)) {
            logError(u"cPrefs::load - the data file's place is taken by something that is no file");
            keepDamagedFile();
        }
        return;
    }

    std::unique_ptr<iFile> file(withRetries([&] { return files->tryOpenFile(PROFILE_PATH); }));
    if (!file) {
        logError(u"cPrefs::load - can't open data file");
        logError(u"cPrefs::load - what stands there: " + files->describePath(PROFILE_PATH));
        keepDamagedFile();
        return;
    }
    const uint32_t size = file->getSize();
    if (size > MAX_FILE_BYTES) {
        logError(u"cPrefs::load - data file of " + Utils::toWString(size) + u" bytes is too large");
        file.reset();
        keepDamagedFile();
        return;
    }
    const bool whole = parse(*file, size);
    file.reset();
    if (!whole)
        keepDamagedFile();
}

bool cPrefs::parse(iFile& file, uint32_t size)
{
    cProfileReader in(file, size);
    uint32_t magic = 0;
    if (!in.value(magic, u"header") || magic != FILE_MAGIC) {
        logError(u"cPrefs::load - corrupted header loaded");
        return false;
    }

    sUserData global = globalRecord;
    if (!readRecord(in, global))
        return false;
    globalRecord = std::move(global);
    if (iStringManager* strings = iStringManager::getInstance())
        globalRecord.name = strings->get(u"window_title");

    uint32_t count = 0;
    int32_t current = -1;
    bool whole = in.count(count, MAX_USERS, u"player count") && in.value(current, u"current player") &&
                 (count <= in.left() / MIN_RECORD_BYTES || in.fail(u"player count " + Utils::toWString(count) +
                                                                   u" does not fit"));
    for (uint32_t i = 0; whole && i < count; ++i) {
        auto user = std::make_unique<sUserData>(u"Anonymus");
        whole = readRecord(in, *user);
        if (whole)
            users.push_back(std::move(user));
    }
    // Bytes after the last player mean the counts were damaged: a player
    // could be missing.
    if (whole && in.left() != 0)
        whole = in.fail(Utils::toWString(in.left()) + u" bytes after the last player");

    currentUser = whole ? current : -1;
    if (currentUser < -1 || currentUser >= int(users.size())) {
        logWarning(u"cPrefs::load - current player " + Utils::toWString(currentUser) +
                   u" is not in the list; no player is current");
        currentUser = -1;
    }
    return whole;
}

void cPrefs::keepDamagedFile()
{
    m_loadFailed = true;
    iFileManager* files = iFileManager::getInstance();
    // The first name free of anything at all: a folder or a link on a name
    // is skipped, never moved into or written through.
    const WString aside = files->moveAside(PROFILE_PATH, u".bad-");
    if (!aside.empty()) {
        m_damagedPath = aside;
        logError(u"cPrefs::load - the damaged profile is kept as " + m_damagedPath);
        return;
    }
    m_saveBlocked = true;
    logError(u"cPrefs::load - the damaged profile could not be kept aside; the game will not save over it");
}

WString cPrefs::getLoadFailureMessage() const
{
    if (!m_loadFailed)
        return WString();
    const WString key = m_saveBlocked ? u"error_profile_not_kept" : u"error_profile_damaged";
    WString text = key;
    if (iStringManager* strings = iStringManager::getInstance())
        text = strings->get(key);
    WString name = m_damagedPath;
    if (m_saveBlocked)
        if (iFileManager* files = iFileManager::getInstance())
            name = files->resolvePath(PROFILE_PATH);
    return Utils::stringReplaceAll(text, u"#name#", name);
}

std::vector<uint8_t> cPrefs::buildFile() const
{
    size_t size = 4 + recordSize(globalRecord) + 8;
    for (const auto& user : users)
        size += recordSize(*user);
    sByteStream out;
    out.reserve(uint32_t(std::min<size_t>(size, UINT32_MAX)));
    out.writeValue(FILE_MAGIC);
    writeRecord(out, globalRecord);
    out.writeValue(static_cast<int32_t>(users.size()));
    out.writeValue(static_cast<int32_t>(currentUser));
    for (const auto& user : users)
        writeRecord(out, *user);
    return std::move(out.bytes);
}

bool cPrefs::save()
{
    if (!m_persistent)
        return true;
    if (m_saveBlocked) {
        logError(u"cPrefs::save - the damaged profile was not kept aside; not saving over it");
        return false;
    }
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr) {
        logError(u"cPrefs::save - no file system");
        return false;
    }
    const std::vector<uint8_t> image = buildFile();
    if (image.size() > MAX_FILE_BYTES) {
        logError(u"cPrefs::save - the profile of " + Utils::toWString(image.size()) + u" bytes is too large");
        return false;
    }
    auto stop = [&](eSaveStep step) { return m_saveHook && !m_saveHook(step); };

    // Retries help against a file held for a moment, never against a folder
    // that takes no files: that fails at once, and is told once.
    if (!files->canWriteUserFolder()) {
        if (!m_toldUnwritable)
            logError(u"cPrefs::save - the user folder " + files->getUserPath() +
                     u" cannot be written: the profiles are not saved");
        m_toldUnwritable = true;
        return false;
    }
    m_toldUnwritable = false;

    std::unique_ptr<iFile> file(withRetries([&] { return files->tryCreateFile(TEMP_PATH); }));
    if (!file && !files->failureMayPass() && files->pathTaken(TEMP_PATH)) {
        // A folder (the one thing a fresh file does not replace) holds the
        // temporary file's name: it is kept aside, so this save and every
        // later one go through.
        const WString found = files->describePath(TEMP_PATH);
        const WString aside = files->moveAside(TEMP_PATH, u".bad-");
        logError(u"cPrefs::save - " + found + u" stands where the temporary file goes" +
                 (aside.empty() ? WString(u"; it cannot be moved") : u"; it is kept as " + aside));
        if (!aside.empty())
            file.reset(files->tryCreateFile(TEMP_PATH));
    }
    if (!file) {
        logError(u"cPrefs::save - can't open data file for saving");
        return false;
    }
    // A failed step removes the temporary file; the profile file is untouched.
    auto abandon = [&](const char16_t* message) {
        file.reset();
        files->deleteFile(TEMP_PATH);
        logError(message);
        return false;
    };
    if (stop(SAVE_CREATED))
        return false;
    const uint32_t size = uint32_t(image.size());
    if (file->write(image.data(), size) != size)
        return abandon(u"cPrefs::save - can't write the temporary file");
    if (stop(SAVE_WRITTEN))
        return false;
    if (!file->flush())
        return abandon(u"cPrefs::save - can't flush the temporary file to the disk");
    if (stop(SAVE_SYNCED))
        return false;
    file.reset();
    if (stop(SAVE_CLOSED))
        return false;
    if (!files->moveFile(TEMP_PATH, PROFILE_PATH)) {
        // Something no file can replace (a folder) came where the profile
        // goes while the game ran: it is kept aside as the start keeps
        // one, so this save and every later one go through. A regular
        // file there is never moved for it.
        if (!files->holdsOddEntry(PROFILE_PATH))
            return abandon(u"cPrefs::save - can't replace the data file");
        const WString found = files->describePath(PROFILE_PATH);
        const WString aside = files->moveAside(PROFILE_PATH, u".bad-");
        logError(u"cPrefs::save - " + found + u" stands where the profile goes" +
                 (aside.empty() ? WString(u"; it cannot be moved") : u"; it is kept as " + aside));
        if (aside.empty() || !files->moveFile(TEMP_PATH, PROFILE_PATH))
            return abandon(u"cPrefs::save - can't replace the data file");
    }
    return true;
}

int cPrefs::addUser(const WString& name)
{
    users.push_back(std::make_unique<sUserData>(name));
    return int(users.size()) - 1;
}

void cPrefs::removeUser(int index)
{
    if (index < 0 || index >= int(users.size())) {
        logWarning(u"cPrefs::removeUser - no player " + Utils::toWString(index));
        return;
    }
    users.erase(users.begin() + index);
    // The player before a removed current one becomes current; no current
    // player stays none.
    if (currentUser >= index)
        --currentUser;
    if (currentUser < -1)
        currentUser = -1;
}

cPrefs::sUserData& cPrefs::getSelectedRecord()
{
    if (users.empty())
        return globalRecord;
    if (currentUser >= 0 && currentUser < int(users.size()))
        return *users[currentUser];
    logWarning(u"cPrefs - no current player " + Utils::toWString(currentUser) + u"; the global record is used");
    return globalRecord;
}

void cPrefs::set(const WString& key, const WString& text, int user)
{
    sUserData* record = nullptr;
    if (users.empty() || user == -1)
        record = &globalRecord;
    else if (user == -2)
        record = &getSelectedRecord();
    else if (user >= 0 && user < int(users.size()))
        record = users[user].get();
    if (record == nullptr) {
        logWarning(u"cPrefs::set - no player " + Utils::toWString(user) + u" for key \"" + key + u"\"");
        return;
    }
    record->chunks[key].setString(text);
}

void cPrefs::set(const WString& key, const void* data, unsigned size)
{
    getSelectedRecord().chunks[key].setBinary(data, size);
}

WString cPrefs::get(const WString& key)
{
    sUserData& record = getSelectedRecord();
    const auto it = record.chunks.find(key);
    if (it == record.chunks.end()) {
        warnKeyNotFound(key);
        return WString();
    }
    if (it->second.type != cChunk::STRING)
        logWarning(u"cPrefs::cChunk::get() - getting string in binary chunk");
    return it->second.text;
}

unsigned cPrefs::get(const WString& key, void* destination, unsigned size)
{
    sUserData& record = getSelectedRecord();
    const auto it = record.chunks.find(key);
    if (it == record.chunks.end()) {
        warnKeyNotFound(key);
        return 0;
    }
    const cChunk& chunk = it->second;
    if (chunk.type != cChunk::BINARY) {
        logWarning(u"cPrefs::cChunk::get() - getting binary in string chunk");
        return 0;
    }
    if (chunk.bytes.size() > size) {
        logWarning(u"cPrefs::get - destination size incorrect");
        return 0;
    }
    if (!chunk.bytes.empty())
        std::memcpy(destination, chunk.bytes.data(), chunk.bytes.size());
    return unsigned(chunk.bytes.size());
}

unsigned cPrefs::getSize(const WString& key)
{
    sUserData& record = getSelectedRecord();
    const auto it = record.chunks.find(key);
    if (it == record.chunks.end()) {
        warnKeyNotFound(key);
        return 0;
    }
    return it->second.type == cChunk::BINARY ? unsigned(it->second.bytes.size()) : 0;
}

bool cPrefs::hasKey(const WString& key)
{
    return getSelectedRecord().chunks.count(key) != 0;
}

void cPrefs::removeKey(const WString& key)
{
    getSelectedRecord().chunks.erase(key);
}
