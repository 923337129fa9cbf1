#pragma once

#include "core/Settings.h"

#include <map>

// Settings held in memory, for tests of what reads them: a key never set
// reads as empty. Creating one makes it the settings instance.
class MemorySettings : public iSettings
{
public:
    WString get(const WString& section, const WString& key) const override
    {
        const auto it = values.find(section + u"/" + key);
        return it == values.end() ? WString() : it->second;
    }
    void set(const WString& section, const WString& key, const WString& value) override
    {
        values[section + u"/" + key] = value;
    }
    WString getShipped(const WString& section, const WString& key) const override
    {
        const auto it = shipped.find(section + u"/" + key);
        return it == shipped.end() ? WString() : it->second;
    }
    // By "section/key".
    std::map<WString, WString> values;
    // What the game ships, by "section/key"; empty unless a test sets it.
    std::map<WString, WString> shipped;
};
