#pragma once

#include "base/Export.h"
#include "core/WString.h"

namespace Debug
{
// The English text of an engine error that can be raised before the string
// table exists (the errors of files and packs), or null for any other key.
// The texts are those of the shipped string table.
TK_API const char16_t* builtInErrorText(const WString& key);
} // namespace Debug
