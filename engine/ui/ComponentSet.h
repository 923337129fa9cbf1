#pragma once

#include "base/Export.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <unordered_map>

class cComponent;

// A set of components kept in the order they were made. The tree is updated
// in this order, and components draw from the shared random numbers as they
// are updated: ordered by address, one run would differ from the next with
// wherever the heap put things. Its creation number is read once, as it goes
// in; a component is looked up by its address alone (never followed, so a
// deleted one may be asked about), and the walks that may delete the
// component they visit keep its number and go on from that.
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
    void clear()
    {
        m_items.clear();
        m_orders.clear();
    }

    // A live component (its number is read).
    void insert(cComponent* component);
    void erase(const cComponent* component);
    bool contains(const cComponent* component) const { return m_orders.count(component) != 0; }
    void erase(const_iterator at)
    {
        m_orders.erase(at.m_at->second);
        m_items.erase(at.m_at);
    }
    // The first component made after the one of this number.
    const_iterator after(uint64_t order) const { return const_iterator(m_items.upper_bound(order)); }

private:
    Map m_items;
    std::unordered_map<const cComponent*, uint64_t> m_orders;
};
