#pragma once

#include "core/WString.h"

#include <map>

namespace Utils
{
// Two-way table between the values of an enumeration and their names, used by
// configuration readers. Names are compared exactly (case matters). Adding a
// pair whose value or name is already present leaves that existing mapping as
// it was, in each direction separately.
template <class T>
class WTagTable
{
public:
    WTagTable() = default;

    void add(T value, const WString& name)
    {
        m_names.emplace(value, name);
        m_values.emplace(name, value);
    }

    // The value of the name; T() when the table does not hold the name.
    T getValue(const WString& name) const
    {
        const auto it = m_values.find(name);
        return it != m_values.end() ? it->second : T();
    }

    // The name of the value; WString::EMPTY when the table does not hold it.
    const WString& getName(T value) const
    {
        const auto it = m_names.find(value);
        return it != m_names.end() ? it->second : WString::EMPTY;
    }

    // Lookups that tell whether the table holds the key; out is left alone
    // when it does not.
    bool findValue(const WString& name, T& out) const
    {
        const auto it = m_values.find(name);
        if (it == m_values.end())
            return false;
        out = it->second;
        return true;
    }

    bool hasName(const WString& name) const { return m_values.count(name) != 0; }
    bool hasValue(T value) const { return m_names.count(value) != 0; }
    bool empty() const { return m_names.empty() && m_values.empty(); }

    // The two maps themselves: value to name, and name to value.
    const std::map<T, WString>& getNames() const { return m_names; }
    const std::map<WString, T>& getValues() const { return m_values; }

    void clear()
    {
        m_names.clear();
        m_values.clear();
    }

private:
    std::map<T, WString> m_names;
    std::map<WString, T> m_values;
};
} // namespace Utils
