#include "platform/DialogSignals.h"

namespace Platform
{
namespace
{
// Puts the default action in place of a handler function; saved gets what
// was there.
void setDefaultInsteadOfHandler(int signal, struct sigaction& saved)
{
    ::sigaction(signal, nullptr, &saved);
    const bool function = (saved.sa_flags & SA_SIGINFO) != 0 ||
                          (saved.sa_handler != SIG_DFL && saved.sa_handler != SIG_IGN);
    if (!function)
        return;
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
}
} // namespace

DialogSignalScope::DialogSignalScope()
{
    setDefaultInsteadOfHandler(SIGINT, m_interrupt);
    setDefaultInsteadOfHandler(SIGTERM, m_terminate);
}

DialogSignalScope::~DialogSignalScope()
{
    ::sigaction(SIGINT, &m_interrupt, nullptr);
    ::sigaction(SIGTERM, &m_terminate, nullptr);
}
} // namespace Platform
