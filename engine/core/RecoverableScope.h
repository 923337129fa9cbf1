#pragma once

#include "base/Export.h"

namespace Debug
{
// While one lives on a thread, an error raised there is only thrown: no
// report, no dialog, no end of the process. The code that opens it catches
// Debug::Exception and recovers (a user's file it can do without); anything
// it cannot recover from it raises again outside the scope.
class TK_API RecoverableScope
{
public:
    RecoverableScope();
    ~RecoverableScope();
    RecoverableScope(const RecoverableScope&) = delete;
    RecoverableScope& operator=(const RecoverableScope&) = delete;

    // True while a scope is open on this thread.
    static bool isOpen();
};
} // namespace Debug
