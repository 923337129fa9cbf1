#pragma once

#include "core/Export.h"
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
    virtual ~iSettings();
    // The value; empty when the section or the key is missing.
    virtual WString get(const WString& section, const WString& key) const = 0;
    // Stores the value in memory, creating the section or key when missing.
    virtual void set(const WString& section, const WString& key, const WString& value) = 0;
};

class TK_API cSettings : public iSettings
{
public:
    cSettings();
    // Writes the user's file.
    ~cSettings() override;

    WString get(const WString& section, const WString& key) const override;
    void set(const WString& section, const WString& key, const WString& value) override;

    // Writes the loaded settings as the user's file now (nothing when there
    // is no section). Raises "error_file_cannot_create" when it cannot.
    void save();

    const WString& getUserPath() const { return m_user_path; }
    const WString& getDefaultPath() const { return m_default_path; }

    // The user's file as written: the byte-order mark, then UTF-16LE text of
    // every section and key in sorted order, each value in double quotes.
    // Empty when the settings have no section.
    static std::vector<uint8_t> buildFile(const iUIni& ini);

private:
    iUIni* load(const WString& path);

    iUIni* m_ini = nullptr;
    WString m_user_path;
    WString m_default_path;
    // The ini object when no resource manager keeps it.
    std::unique_ptr<cUIni> m_own_ini;
};
