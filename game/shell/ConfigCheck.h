#pragma once

#include "core/WString.h"

#include <initializer_list>

class iUIni;

namespace Shell
{
// The loaded configuration file at the path, checked for the sections the
// caller cannot do without. A file that is not loaded raises
// "error_resource_not_loaded"; one without such a section (an empty or
// unreadable file reads as having none) raises "error_config_damaged". Both
// texts name the file, so the error dialog says which one to mend.
iUIni* requireConfig(const WString& path, std::initializer_list<const char16_t*> sections);
// The loaded configuration file at the path, or null when it is not loaded
// (for files whose absence only means defaults).
iUIni* findConfig(const WString& path);
// The resource (any type) at the path is loaded.
bool isLoaded(const WString& path);
// A key of the section read into the value (float, int, unsigned, Vector2,
// WString); a missing or unreadable key keeps it.
template <class T>
void readKey(iUIni* ini, const WString& section, const char16_t* key, T& value);
} // namespace Shell
