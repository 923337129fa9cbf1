#pragma once

#include "base/Export.h"

namespace Platform
{
// True when a debugger (a tracer) is attached to the process.
TK_API bool isDebuggerAttached();

// Throw mode: errors are thrown and caught like any exception instead of
// ending the process. Tests switch it on; so does an attached debugger.
TK_API void setThrowMode(bool on);
TK_API bool isThrowMode();
} // namespace Platform
