#pragma once

#include "core/Math.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Hands out its elements in shuffled passes: each element once per pass, in
// a new random order every pass. Draws from the program's random generator,
// so a seed reproduces the order.
template <class T>
class cRandomElementSelector
{
public:
    virtual ~cRandomElementSelector() = default;

    void add(const T& element) { m_elements.push_back(element); }

    // Permutes all elements uniformly and starts a new pass. Position k
    // (from 1) swaps with a random index in 0..k; the index is drawn from
    // 15-bit values of the generator, combined while the range needs more
    // bits, taken modulo k + 1.
    void shuffle()
    {
        for (size_t k = 1; k < m_elements.size(); ++k) {
            const uint64_t range = uint64_t(k) + 1;
            uint64_t width = RANDOM_MAX;
            uint64_t drawn = uint64_t(Math::rand()) & RANDOM_MAX;
            while (width < range) {
                width = width << RANDOM_BITS | RANDOM_MAX;
                drawn = drawn << RANDOM_BITS | (uint64_t(Math::rand()) & RANDOM_MAX);
            }
            std::swap(m_elements[k], m_elements[size_t(drawn % range)]);
        }
        m_next = 0;
    }

    // The next element of the pass; a finished pass is shuffled anew first.
    // Must not be called while there are no elements.
    const T& next()
    {
        if (m_next >= m_elements.size())
            shuffle();
        return m_elements[m_next++];
    }

    size_t size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }
    const std::vector<T>& elements() const { return m_elements; }

private:
    static constexpr int RANDOM_BITS = 15;
    static constexpr uint64_t RANDOM_MAX = 0x7FFF;

    std::vector<T> m_elements;
    size_t m_next = 0;
};
