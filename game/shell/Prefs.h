#pragma once

#include "core/Singleton.h"
#include "core/WString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class iFile;

// The players' profiles: the list of players, which of them plays, and per
// player (and in one global record) named values ("chunks") that the other
// parts of the game keep their state in. All of it lives in one file in the
// user folder, "$user$/data.ksgd", rewritten whole on every save through
// "$user$/temp_data.ksgd" in the same folder, synced and renamed over the
// old file, so that a save cut short leaves the old or the new profile.
//
// The file is read as untrusted input: every count and length is checked
// against what is left of the file and against fixed limits, and anything
// that does not fit stops the reading. A profile that cannot be read whole
// is kept aside under a new name before anything is saved (see
// hasLoadFailed); the players read up to the damage stay.
//
// File layout, little-endian; a string is an i32 count of UTF-16 code units
// and the units:
//   u32 magic "KSUD" (bytes 44 55 53 4B), the global record, i32 user count,
//   i32 current user (-1 none), the user records.
//   User record: u32 0x75646873, name, f32 music, sound and ambient volume,
//   i32 chunk count, then per chunk in ascending key order the key and
//   i32 type (0 binary: i32 length and the bytes; 1 string: the string).
class cPrefs : public cSingleton<cPrefs>
{
public:
    static constexpr uint32_t FILE_MAGIC = 0x4B535544;   // "KSUD"
    static constexpr uint32_t RECORD_MAGIC = 0x75646873;
    // Limits of a profile file beyond what its size allows.
    static constexpr uint32_t MAX_FILE_BYTES = 64u << 20;
    static constexpr uint32_t MAX_USERS = 10000;
    static constexpr uint32_t MAX_CHUNKS = 1000000;
    // Volume of a new record when the "Sound" setting is missing or no number.
    static constexpr float DEFAULT_VOLUME = 0.8f;

    // One stored value: a text (type STRING) or bytes (type BINARY).
    class cChunk
    {
    public:
        enum eType : int32_t
        {
            BINARY = 0,
            STRING = 1,
        };

        int32_t type = STRING;
        WString text;
        std::vector<uint8_t> bytes;

        // Makes the chunk a string chunk holding the text (bytes cleared).
        void setString(const WString& value);
        // Makes the chunk a binary chunk holding a copy of the bytes (text cleared).
        void setBinary(const void* data, uint32_t size);
    };

    // One player, and the shape of the global record.
    struct sUserData
    {
        // A record with that name and the volumes of the "Sound" settings.
        explicit sUserData(const WString& name = u"Anonymus");

        WString name;
        // 0..1 each.
        float soundVolume = DEFAULT_VOLUME;
        float ambientVolume = DEFAULT_VOLUME;
        float musicVolume = DEFAULT_VOLUME;
        // By key, compared code unit by code unit.
        std::map<WString, cChunk> chunks;
    };

    // The steps of a save, in order; the save hook runs after each.
    enum eSaveStep
    {
        SAVE_CREATED,  // the temporary file is created, empty
        SAVE_WRITTEN,  // the whole profile is written to it
        SAVE_SYNCED,   // it is flushed to the disk
        SAVE_CLOSED,   // it is closed; the rename comes next
    };
    // Returning false stops the save right there, as if the program ended at
    // that point (nothing is cleaned up); save then returns false.
    using SaveHook = std::function<bool(eSaveStep)>;

    // Registers the singleton and reads the profile file unless persistent
    // is false (then the store never touches the disk).
    explicit cPrefs(bool persistent);
    ~cPrefs() override;

    // Reads the profile file; the constructor calls it. See the class text.
    void load();
    // Writes the whole profile. False, with an ERROR on "game", when any step
    // fails; the profile file is then unchanged. Always true when not persistent.
    bool save();

    // Appends a player with that name and the settings' volumes; returns its
    // index. The current player stays.
    int addUser(const WString& name);
    // Deletes the player at the index (an index outside the list is ignored).
    // A current player after it moves down with it; removing the current
    // player makes the one before it current (-1 at position 0).
    void removeUser(int index);

    // Keyed operations work on the selected record: the global record while
    // there are no players, else the current player. With players but no
    // valid current one they use the global record and warn.

    // Stores a string chunk in the global record (user -1), the current
    // player's (-2) or that player's; with no players, always the global one.
    void set(const WString& key, const WString& text, int user = -2);
    // The same for a text literal (which the binary form would also take).
    void set(const WString& key, const char16_t* text, int user = -2) { set(key, WString(text), user); }
    // Stores a binary chunk in the selected record.
    void set(const WString& key, const void* data, unsigned size);
    // The text of the key's string chunk; empty (and a warning) for a binary
    // chunk or a missing key.
    WString get(const WString& key);
    // Copies the key's binary chunk into the destination; returns the bytes
    // copied. 0 (and a warning) when it is larger than the destination, a
    // string chunk, or missing.
    unsigned get(const WString& key, void* destination, unsigned size);
    // Bytes of the key's chunk (0 for a string chunk); a missing key warns.
    unsigned getSize(const WString& key);
    bool hasKey(const WString& key);
    void removeKey(const WString& key);

    // The record keyed operations work on (see above).
    sUserData& getSelectedRecord();

    // True when the profile file on disk could not be read whole at start.
    // The damaged file was then kept under getDamagedProfilePath, or, when
    // even that failed, saving stays off so that it is never overwritten.
    bool hasLoadFailed() const { return m_loadFailed; }
    // Real path of the kept copy of a damaged profile; empty when none.
    const WString& getDamagedProfilePath() const { return m_damagedPath; }
    // True when saves are refused because a damaged profile could not be kept.
    bool isSaveBlocked() const { return m_saveBlocked; }
    // The localized text the front end shows the player after a failed load
    // ("error_profile_damaged" or "error_profile_not_kept"); empty when the
    // load did not fail.
    WString getLoadFailureMessage() const;

    // Tuning of the open and create retries of every profile store (11
    // attempts, 500 ms apart).
    static void setRetries(int attempts, uint32_t pauseMs);
    void setSaveHook(SaveHook hook) { m_saveHook = std::move(hook); }

    bool isPersistent() const { return m_persistent; }

    // Read and written directly by their users: the player list (in file
    // order), the current player's index (-1 none), and the global record
    // whose volumes the options and the audio players use.
    std::vector<std::unique_ptr<sUserData>> users;
    int currentUser = -1;
    sUserData globalRecord;

    static const char16_t* const PROFILE_PATH;
    static const char16_t* const TEMP_PATH;

    // The whole profile file as save writes it.
    std::vector<uint8_t> buildFile() const;

private:
    // Reads a whole profile file of that size; false at the first thing that
    // does not fit (logged). What was read whole up to there is kept.
    bool parse(iFile& file, uint32_t size);
    // Keeps the damaged profile file aside and flags the failed load.
    void keepDamagedFile();
    // The file the attempt gives, tried again after a pause while it gives
    // none (the retry settings above).
    static iFile* withRetries(const std::function<iFile*()>& attempt);

    bool m_persistent;
    bool m_loadFailed = false;
    bool m_saveBlocked = false;
    // The last save found the user folder unwritable and said so.
    bool m_toldUnwritable = false;
    WString m_damagedPath;
    static inline int ms_attempts = 11;
    static inline uint32_t ms_pauseMs = 500;
    SaveHook m_saveHook;
};
