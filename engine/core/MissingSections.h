#pragma once

#include "base/Export.h"
#include "core/WString.h"

// A watch on the configuration files' reads: every key read from a section
// that its file does not have is told to the observer. None by default; a
// data check sets one while a headless game plays, to find the sections that
// the code asks for and the shipped data lacks. Main thread only.
namespace MissingSections
{
using Observer = void (*)(const WString& file, const WString& section);
TK_API void setObserver(Observer observer);
TK_API void tell(const WString& file, const WString& section);
} // namespace MissingSections
