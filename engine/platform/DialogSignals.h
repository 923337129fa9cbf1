#pragma once

#include "base/Export.h"

#include <signal.h>

namespace Platform
{
// While a modal dialog runs, SIGINT and SIGTERM end the process the way they
// end any program. Their usual handlers (SDL's, which turn them into a quit
// request for the main loop) are set aside for that time: a dialog runs its
// own loop, which never looks at such a request, so the signal would be lost.
// A signal the process ignores (SIG_IGN, as a program started in the
// background inherits) stays ignored. The handlers come back at the end of
// the scope; scopes may nest.
class TK_API DialogSignalScope
{
public:
    DialogSignalScope();
    ~DialogSignalScope();
    DialogSignalScope(const DialogSignalScope&) = delete;
    DialogSignalScope& operator=(const DialogSignalScope&) = delete;

private:
    struct sigaction m_interrupt;
    struct sigaction m_terminate;
};
} // namespace Platform
