#pragma once

#include "base/Export.h"

// The program's name and version, as the build gives them (the project's
// version in CMakeLists.txt): shown by --version, the credits and the first
// line of the game's log.
namespace TK
{
TK_API const char* programName();
TK_API const char* programVersion();
} // namespace TK
