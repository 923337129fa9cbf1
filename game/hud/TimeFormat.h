#pragma once

#include "core/WString.h"

namespace Utils
{
// Whole minutes, ":" and the seconds as two digits ("1:15" for 75); the short
// form gives only the two digits while the minutes are 0 ("45"). Negative
// seconds read as 0.
WString formatTime(int seconds, bool shortForm);
// The value in decimal, padded on the left with "0" to the width; a minus
// sign stays in front.
WString toWStringZeroPadded(int value, int width);
} // namespace Utils
