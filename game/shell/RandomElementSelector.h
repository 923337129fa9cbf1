#pragma once

#include "core/Math.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Permutes the elements uniformly: position k (from 1) swaps with a random
// index in 0..k, drawn from 15-bit values of the program's generator,
// combined while the range needs more bits, taken modulo k + 1.
template <class T>
void shuffleElements(std::vector<T>& elements)
{
    constexpr int randomBits = 15;
    constexpr uint64_t randomMax = 0x7FFF;
    for (size_t k = 1; k < elements.size(); ++k) {
        const uint64_t range = uint64_t(k) + 1;
        uint64_t width = randomMax;
        uint64_t drawn = uint64_t(Math::rand()) & randomMax;
        while (width < range) {
            width = width << randomBits | randomMax;
            drawn = drawn << randomBits | (uint64_t(Math::rand()) & randomMax);
        }
        std::swap(elements[k], elements[size_t(drawn % range)]);
    }
}

// Hands out its elements in shuffled passes: each element once per pass, in
// a new random order every pass. Draws from the program's random generator,
// so a seed reproduces the order.
template <class T>
class cRandomElementSelector
{
public:
    virtual ~cRandomElementSelector() = default;

    void add(const T& element) { m_elements.push_back(element); }

    // Permutes all elements uniformly (shuffleElements) and starts a new
    // pass.
    void shuffle()
    {
        shuffleElements(m_elements);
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
    std::vector<T> m_elements;
    size_t m_next = 0;
};
