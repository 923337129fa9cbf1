#pragma once

#include "base/Export.h"
#include "core/Singleton.h"
#include "core/WString.h"

#include <cstdint>
#include <memory>
#include <vector>

class iUIni;
class cUIni;

// The user's settings: text values by section and key, kept in
// "$user$/config.ini" and started from the shipped "config/config.ini" on the
// first run. Changes live in memory until the store is destroyed, which
// writes the whole file back. Callers convert the texts themselves and choose
// their own defaults for missing keys.
class TK_API iSettings : public cSingleton<iSettings>
{
public:
    // The largest settings or language file of the user's that is read; a
    // larger one is refused as damaged, not read or copied whole.
    static constexpr uint64_t MAX_USER_FILE_BYTES = 4u << 20;
    // A user's file (a path the file manager resolves) as it is on disk;
    // false, with the cause, when the system refuses to read it or it is
    // larger than MAX_USER_FILE_BYTES (tooLarge then).
    static bool readUserFile(const WString& path, std::vector<uint8_t>& bytes, WString& why, bool& tooLarge);

    virtual ~iSettings();
    // The value; empty when the section or the key is missing.
    virtual WString get(const WString& section, const WString& key) const = 0;
    // Stores the value in memory, creating the section or key when missing.
    virtual void set(const WString& section, const WString& key, const WString& value) = 0;
    // The value the game ships for the key ("config/config.ini"); empty when
    // it ships none.
    virtual WString getShipped(const WString& section, const WString& key) const = 0;

    // For a value the caller found it cannot use (why says what is wrong):
    // the shipped value takes its place, and a WARNING on the log "game"
    // names the key. False when nothing else is shipped for the key (the
    // caller then uses its own default).
    bool useShipped(const WString& section, const WString& key, const WString& why);
};

// A user's file that people may have opened in an editor is not trusted to
// be in the written form. When it cannot be read as one (no UTF-16 byte-order
// mark, a cut last character, no section at all: an empty file, random
// bytes, UTF-16 without the mark), the store starts from the shipped
// defaults exactly as on a first run and writes them out at once. A file of
// UTF-8 text (with or without its signature, no NUL byte, every sequence
// valid, at least one section) is unambiguous: it is read as UTF-8 and its
// values are laid over the shipped defaults. Either way the old file is kept
// beside the new one as "config.ini.<date>-<time>" (a number is added
// rather than overwrite anything), and the log "game" says where.
//
// A single value the engine cannot run with (see checkValue) falls back to
// the shipped one when the file is read, with a WARNING naming the key; the
// user's other values stay. Callers that find a value unusable later (a
// language file that is no workbook) do the same through useShipped.
class TK_API cSettings : public iSettings
{
public:
    cSettings();
    // Writes the user's file unless this store already wrote what it holds
    // (at the shutdown write); a failure is logged.
    ~cSettings() override;

    WString get(const WString& section, const WString& key) const override;
    void set(const WString& section, const WString& key, const WString& value) override;
    WString getShipped(const WString& section, const WString& key) const override;

    // Why the user's value of the key cannot be used, by the rules every
    // value must keep: a key the game ships as a whole number takes a whole
    // number (no sign: a minus would wrap into a huge one), and the window
    // sizes, the sprite reserve and the frame-rate caps stay in ranges the
    // engine can run with. Empty when the value is usable.
    static WString checkValue(const WString& section, const WString& key, const WString& value,
                              const WString& shipped);

    // Writes the loaded settings as the user's file now (nothing when there
    // is no section). False, with the error's text, when it cannot.
    bool write(WString& error);
    // The same; raises "error_file_cannot_create" when it cannot.
    void save();
    // The engine's write at shutdown, while the string table still exists:
    // a failure is logged at ERROR on the log "game" and shown in a message
    // box with its text, and the program goes on ending. Returns success.
    bool storeAtShutdown();

    const WString& getUserPath() const { return m_user_path; }
    const WString& getDefaultPath() const { return m_default_path; }

    // The user's file as written: the byte-order mark, then UTF-16LE text of
    // every section and key in sorted order, each value in double quotes.
    // Empty when the settings have no section.
    static std::vector<uint8_t> buildFile(const iUIni& ini);

    // How a user's file reads (see the class comment).
    enum class eFileForm
    {
        INI,       // the written form
        UTF8,      // UTF-8 text of sections and keys
        UNREADABLE, // anything else; why says what is wrong
        TOO_LARGE   // more than MAX_USER_FILE_BYTES: not read at all
    };
    static eFileForm classifyFile(const std::vector<uint8_t>& bytes, WString& why);

private:
    iUIni* load(const WString& path);
    // Reads the shipped values, then puts them in place of every user's
    // value checkValue refuses.
    void checkUserValues();
    // The user's file holds what the store holds, as this store wrote it.
    bool isStored() const;
    // Starts from the defaults for a user's file in another form; bytes is
    // null when the file could not be read at all.
    void recover(const std::vector<uint8_t>* bytes, eFileForm form, const WString& why);
    // Copies the bytes beside the user's file under a dated name; the real
    // path of the copy, or empty when none could be made.
    ANSI::String keepAside(const std::vector<uint8_t>& bytes);
    // Renames the user's file to a dated name beside it (never over another
    // file), for a file too large to copy; the same result as keepAside.
    ANSI::String moveAside();

    iUIni* m_ini = nullptr;
    WString m_user_path;
    WString m_default_path;
    // The ini object when no resource manager keeps it.
    std::unique_ptr<cUIni> m_own_ini;
    // The shipped values, apart from the loaded ones (which may be the same
    // file's resource, changed by set).
    std::unique_ptr<cUIni> m_shipped;
    // The bytes this store wrote last.
    std::vector<uint8_t> m_stored;
    // An unreadable user file that could not be kept aside is not replaced.
    bool m_keep_user_file = false;
};
