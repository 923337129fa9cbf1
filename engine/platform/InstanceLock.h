#pragma once

#include "base/Export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
// A lock that one process at a time holds under a name, visible to every user
// of the machine, through which a later copy can reach the holder. It is an
// abstract-namespace Unix socket: it exists exactly as long as the holder's
// socket is open, so a crashed holder leaves nothing stale behind, and the
// kernel tells the holder's user (SO_PEERCRED) to whoever connects.
//
// Names longer than an abstract socket address holds (107 bytes of UTF-8) are
// cut to that length.
class TK_API InstanceLock
{
public:
    enum class Result
    {
        Acquired, // this process holds the lock now
        InUse,    // another holder has it
        Failed,   // the system refused a socket
    };

    // Tries to take the lock. Holds it (non-null) only with Acquired.
    static std::unique_ptr<InstanceLock> acquire(const std::string& name, Result& result);

    // Releases the lock and drops every connection not read yet.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    const std::string& name() const { return m_name; }

    // Takes every waiting connection and reads what has arrived, without
    // blocking; a connection whose request has not arrived yet is read again
    // at a later call. Returns how many raise requests came in.
    int pollRaiseRequests();

private:
    InstanceLock(std::string name, int fd);

    std::string m_name;
    int m_fd = -1;
    struct Pending
    {
        int fd;
        std::string received;
        int polls;
    };
    std::vector<Pending> m_pending;
};

// Who holds the lock of a name, as seen by connecting to it.
enum class LockHolder
{
    None,        // nobody holds it
    SameUser,    // a process of this user
    OtherUser,   // a process of another user account
    Unreachable, // it is held, but the holder takes no connection now
};
struct LockHolderInfo
{
    LockHolder holder = LockHolder::None;
    int pid = 0; // the holder's process id when known
};

// The user id of this process, for names that must be per user.
TK_API uint32_t currentUserId();

// Connects, reads the holder's credentials and hangs up, sending nothing.
TK_API LockHolderInfo findLockHolder(const std::string& name);
// Asks the holder of a lock of this user to raise its window. True when the
// request was handed over (the holder acts on it at its next poll).
TK_API bool sendRaiseRequest(const std::string& name);
} // namespace Platform
