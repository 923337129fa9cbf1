#pragma once

#include "core/WString.h"

#include <vector>

namespace Utils
{
// Appends to out every piece of the text before an occurrence of the
// delimiter, each trimmed of spaces (a piece may be empty: two delimiters in
// a row), then the rest after the last delimiter only when it is not empty
// after trimming. An empty text or delimiter gives the whole text as its one
// piece, or nothing when that is empty.
void splitString(std::vector<WString>& out, const WString& text, const WString& delimiter);
} // namespace Utils
