/*
 * Uses a bound abstract Unix socket both as a machine-wide lock and as the way to reach its
 * holder. acquire binds and listens; the descriptor it keeps is the lock, and it closes with the
 * InstanceLock. Other processes come in through connectTo: findLockHolder only reads the peer's
 * credentials, while sendRaiseRequest also writes one short request. The holder notices neither
 * until it calls pollRaiseRequests, which moves accepted connections into m_pending and reads them
 * there over one or more calls. The sockets are non-blocking, so apart from the short retries in
 * connectTo no call waits for a peer.
 */
#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// Sent and compared without the terminating zero (sizeof - 1), so six bytes travel and both sides
// must agree on them.
const char RAISE_REQUEST[] = "raise\n";
// A connection that has sent nothing after this many polls is dropped.
constexpr int kMaxPollsWithoutRequest = 200;
constexpr size_t kMaxPending = 16;

struct Address
{
    sockaddr_un address{};
    socklen_t length = 0;
};

// The abstract address: a zero byte, then the name (no terminator).
Address addressOf(const std::string& name)
{
    Address a;
    a.address.sun_family = AF_UNIX;
    const size_t room = sizeof(a.address.sun_path) - 1;
    const size_t length = name.size() < room ? name.size() : room;
    a.address.sun_path[0] = 0;
    std::memcpy(a.address.sun_path + 1, name.data(), length);
    // The length counts only the bytes in use, because in an abstract address each counted byte,
    // zeros included, belongs to the name. For "abc" it is the offset of sun_path plus 4; passing
    // sizeof(sockaddr_un) on one side only would address a different name.
    a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    return a;
}

void pause(int ms)
{
    timespec wait{0, static_cast<long>(ms) * 1000000L};
    // nanosleep writes the time left back into wait, so an interrupted pause goes on instead of
    // starting over.
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

bool peerCredentials(int fd, ucred& credentials)
{
    socklen_t size = sizeof(credentials);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof(credentials);
}

// Connects to the holder of the name. A refused connection can mean that the
// holder has bound the name and is a moment away from listening, so it is
// tried again briefly. Returns the socket, or -1 with holder set.
int connectTo(const std::string& name, LockHolder& holder)
{
    const Address a = addressOf(name);
    for (int attempt = 0; attempt < 5; ++attempt) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            holder = LockHolder::Unreachable;
            return -1;
        }
        int rc;
        do {
            rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&a.address), a.length);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0)
            return fd;
        // Saved at once, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error != ECONNREFUSED) {
            // A full queue (EAGAIN) or anything else: someone holds the name
            // but cannot be talked to now.
            holder = LockHolder::Unreachable;
            return -1;
        }
        pause(2);
    }
    // Five refusals, about 10 ms in all, count as nobody holding the name.
    holder = LockHolder::None;
    return -1;
}

void closeQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}
} // namespace

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& name, Result& result)
{
    result = Result::Failed;
    // SOCK_CLOEXEC keeps the descriptor out of programs this process starts; an inherited copy
    // would go on holding the name after this process is gone.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return nullptr;
    const Address a = addressOf(name);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a.address), a.length) != 0) {
        // The kernel lets one socket bind the name, so bind alone decides who wins. errno has to
        // be read before the close below.
        result = errno == EADDRINUSE ? Result::InUse : Result::Failed;
        ::close(fd);
        return nullptr;
    }
    if (::listen(fd, 16) != 0) {
        ::close(fd);
        return nullptr;
    }
    result = Result::Acquired;
    return std::unique_ptr<InstanceLock>(new InstanceLock(name, fd));
}

InstanceLock::InstanceLock(std::string name, int fd) : m_name(std::move(name)), m_fd(fd)
{
}

InstanceLock::~InstanceLock()
{
    for (const Pending& p : m_pending)
        closeQuietly(p.fd);
    closeQuietly(m_fd);
}

int InstanceLock::pollRaiseRequests()
{
    if (m_fd < 0)
        return 0;
    const uid_t self = ::getuid();
    for (;;) {
        int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break; // EAGAIN: nobody else is waiting
        }
        ucred credentials{};
        // Only this user's copies may ask; anyone else is hung up on.
        if (!peerCredentials(client, credentials) || credentials.uid != self) {
            ::close(client);
            continue;
        }
        // A seventeenth connection pushes out the oldest, so silent connections cannot fill the
        // list for good.
        if (m_pending.size() >= kMaxPending) {
            closeQuietly(m_pending.front().fd);
            m_pending.erase(m_pending.begin());
        }
        m_pending.push_back(Pending{client, std::string(), 0});
    }

    int requests = 0;
    for (size_t i = 0; i < m_pending.size();) {
        Pending& p = m_pending[i];
        bool done = false;
        char buffer[64];
        for (;;) {
            ssize_t got = ::recv(p.fd, buffer, sizeof(buffer), 0);
            if (got > 0) {
                // Reading goes on until the socket is drained, but received stops growing once it
                // holds 64 bytes.
                if (p.received.size() < 64)
                    p.received.append(buffer, static_cast<size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            // 0: the sender hung up; an error other than "nothing yet" ends it too.
            done = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        // Tested even when done is set, so a sender that writes and hangs up at once still counts.
        // A part such as "rai" does not match yet and waits for the rest at a later poll while the
        // sender stays connected.
        const bool isRaise = p.received.compare(0, sizeof(RAISE_REQUEST) - 1, RAISE_REQUEST) == 0;
        if (isRaise || done || ++p.polls > kMaxPollsWithoutRequest) {
            if (isRaise)
                ++requests;
            ::close(p.fd);
            // The next entry moves into slot i, so i is not advanced.
            m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    return requests;
}

uint32_t currentUserId()
{
    return static_cast<uint32_t>(::getuid());
}

LockHolderInfo findLockHolder(const std::string& name)
{
    LockHolderInfo info;
    int fd = connectTo(name, info.holder);
    if (fd < 0)
        return info;
    ucred credentials{};
    if (peerCredentials(fd, credentials)) {
        info.holder = credentials.uid == ::getuid() ? LockHolder::SameUser : LockHolder::OtherUser;
        info.pid = static_cast<int>(credentials.pid);
    } else {
        info.holder = LockHolder::Unreachable;
    }
    ::close(fd);
    return info;
}

bool sendRaiseRequest(const std::string& name)
{
    LockHolder holder = LockHolder::None;
    int fd = connectTo(name, holder);
    if (fd < 0)
        return false;
    ucred credentials{};
    bool sent = false;
    if (peerCredentials(fd, credentials) && credentials.uid == ::getuid()) {
        const size_t size = sizeof(RAISE_REQUEST) - 1;
        ssize_t written;
        do {
            written = ::send(fd, RAISE_REQUEST, size, MSG_NOSIGNAL);
        } while (written < 0 && errno == EINTR);
        // The bytes wait in the socket's buffer, so the send can succeed before the holder has
        // accepted, and they stay readable after the close below.
        sent = written == static_cast<ssize_t>(size);
    }
    ::close(fd);
    return sent;
}
} // namespace Platform
