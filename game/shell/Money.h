#pragma once

#include <cstdint>
#include <limits>

// An amount of the player's money. It reads and assigns like an int, but
// sums and differences saturate at the ends of the int range: a reward paid
// on top of a huge balance (a damaged or edited save) stays at the top
// instead of wrapping round into debt.
struct sMoney
{
    constexpr sMoney() = default;
    // Explicit, so that a mixed "? :" of money and a number reads as int.
    constexpr explicit sMoney(int value) : m_value(value) {}
    constexpr sMoney& operator=(int value)
    {
        m_value = value;
        return *this;
    }

    constexpr operator int() const { return m_value; }

    // The most a saved balance may hold: far beyond what the campaign and
    // free play pay out, so a larger or negative one is a damaged save.
    static constexpr int MOST_SAVED = 100'000'000;
    static constexpr bool isSaneSaved(int64_t value) { return value >= 0 && value <= MOST_SAVED; }

    constexpr sMoney& operator+=(int64_t amount)
    {
        m_value = saturate(int64_t(m_value) + clampToInt(amount));
        return *this;
    }
    constexpr sMoney& operator-=(int64_t amount)
    {
        m_value = saturate(int64_t(m_value) - clampToInt(amount));
        return *this;
    }

private:
    // Any int64 amount beyond the int range saturates anyway; clamping it
    // first keeps the sum itself within int64.
    static constexpr int64_t clampToInt(int64_t amount)
    {
        constexpr int64_t big = int64_t(1) << 40;
        return amount < -big ? -big : amount > big ? big : amount;
    }
    static constexpr int saturate(int64_t value)
    {
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (value < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return int(value);
    }

    int m_value = 0;
};
