#pragma once

#include "base/Export.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>

class cComponent;

// A set of components kept in the order they were made. The tree is updated
// in this order, and components draw from the shared random numbers as they
// are updated: ordered by address, one run would differ from the next with
// wherever the heap put things. A component is looked up by its creation
// number, read while it lives; the walks that may delete the component they
// visit keep the number and go on from it, never from the component.
class TK_API cComponentSet
{
    using Map = std::map<uint64_t, cComponent*>;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = cComponent*;
        using difference_type = std::ptrdiff_t;
        using pointer = cComponent* const*;
        using reference = cComponent* const&;

        const_iterator() = default;
        explicit const_iterator(Map::const_iterator at) : m_at(at) {}
        reference operator*() const { return m_at->second; }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_at;
            return was;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

    private:
        friend class cComponentSet;
        Map::const_iterator m_at;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }

    // A live component (its number is read).
    void insert(cComponent* component);
    void erase(const cComponent* component);
    bool contains(const cComponent* component) const;
    void erase(const_iterator at) { m_items.erase(at.m_at); }
    // The first component made after the one of this number.
    const_iterator after(uint64_t order) const { return const_iterator(m_items.upper_bound(order)); }

private:
    Map m_items;
};
