/*
 * Turns a count of seconds into clock text, padding the seconds with zeros; hours are not split
 * off, so 3700 becomes "61:40".
 */
#include "hud/TimeFormat.h"

#include "core/Convert.h"

namespace Utils
{
WString formatTime(int seconds, bool shortForm)
{
    if (seconds < 0)
        seconds = 0;
    const int minutes = seconds / 60;
    const WString rest = toWStringZeroPadded(seconds % 60, 2);
    if (shortForm && minutes == 0)
        return rest;
    return toWString(minutes) + u":" + rest;
}

WString toWStringZeroPadded(int value, int width)
{
    const bool negative = value < 0;
    // Through a wider type, so that the smallest int keeps its digits.
    WString digits = toWString(negative ? -static_cast<long long>(value) : static_cast<long long>(value));
    // The minus sign counts towards the width: -5 at width 3 becomes "-05".
    while (static_cast<int>(digits.size()) < width - (negative ? 1 : 0))
        digits = u"0" + digits;
    return negative ? u"-" + digits : digits;
}
} // namespace Utils
