#include "core/SingleInstance.h"

#include "core/LogManager.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "platform/SystemInfo.h"
#include "platform/Window.h"

#include <cstdint>
#include <cstdio>

int cSingleInstance::m_window = 0;
WString cSingleInstance::m_window_class_name;
std::string cSingleInstance::m_user_folder;

namespace
{
// The lock this process holds, shared with the guards that own it; the main
// loop answers requests through it.
std::weak_ptr<Platform::InstanceLock> s_held;
// A raise request that came before there was a window to raise.
bool s_raisePending = false;
} // namespace

cSingleInstance::cSingleInstance() = default;

cSingleInstance::~cSingleInstance()
{
    m_mutex.reset();
}

const WString& cSingleInstance::getWindowClassName()
{
    return m_window_class_name;
}

void cSingleInstance::setUserFolder(const std::string& folder)
{
    std::string real;
    m_user_folder = Platform::canonicalPath(folder, real) ? real : folder;
    while (m_user_folder.size() > 1 && m_user_folder.back() == '/')
        m_user_folder.pop_back();
}

WString cSingleInstance::getLockName()
{
    const std::string user = std::to_string(Platform::currentUserId());
    WString name = u"Local\\" + WString(std::u16string(user.begin(), user.end())) + u"\\";
    if (m_user_folder.empty())
        return name + m_window_class_name;
    // A lock name holds 107 bytes, a path many more: its FNV-1a hash names it.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : m_user_folder) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return name + u"Zarivuve-user-" + ANSI::fromUTF8(std::string(hex));
}

bool cSingleInstance::holdsLock()
{
    return !s_held.expired();
}

bool cSingleInstance::check(void* hinstance, bool checkUsers)
{
    TK::forceLog(u"cSingleInstance::check");

    TK::forceLog(u"cSingleInstance::findExeName");
    findExeName(hinstance);
    TK::forceLog(u"OK: cSingleInstance::findExeName");

    if (checkUsers && !checkOneUser()) {
        Platform::messageBox("Sorry, but the game is already running under another user account", "Error",
                             Platform::MessageBoxKind::Error);
        return false;
    }

    if (findExeName(hinstance) && findActiveInstance()) {
        switchToActiveInstance();
        // Handing over to the running copy is what a second start is for,
        // not a failure.
        TK::forceLog(u"OK: cSingleInstance::check: a copy already runs on this user folder; it was asked to the "
                     u"front and this start ends");
        return false;
    }

    TK::forceLog(u"OK: cSingleInstance::check");
    return true;
}

bool cSingleInstance::findExeName(void* /*hinstance*/)
{
    // The instance handle stands for the running program here: its file is
    // the one the kernel started.
    const std::string modulePath = Platform::executablePath();
    if (modulePath.empty()) {
        TK::forceLog(u"FAIL: cSingleInstance::GetModuleFileNameW(_h_inst, module_name, MAX_PATH)");
        return false;
    }
    std::string longPath;
    if (!Platform::canonicalPath(modulePath, longPath)) {
        TK::forceLog(u"FAIL: GetLongPathNameW(module_name, long_name, MAX_PATH)");
        return false;
    }
    const size_t separator = longPath.find_last_of("/\\");
    if (separator == std::string::npos) {
        TK::forceLog(u"FAIL: exe_name == long_name");
        return false;
    }
    m_window_class_name = u"Zarivuve-" + ANSI::fromUTF8(longPath.substr(separator + 1)).lower();
    return true;
}

bool cSingleInstance::checkOneUser()
{
    const std::string name = toUTF8(getLockName());
    // A holder that goes away between our attempt and our look at it frees
    // the name: try again a few times before giving up on the answer.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Platform::InstanceLock::Result result;
        std::unique_ptr<Platform::InstanceLock> lock = Platform::InstanceLock::acquire(name, result);
        if (result == Platform::InstanceLock::Result::Acquired) {
            m_mutex = std::shared_ptr<Platform::InstanceLock>(std::move(lock));
            s_held = m_mutex;
            return true;
        }
        if (result == Platform::InstanceLock::Result::Failed) {
            // The system gave no lock at all: that says nothing about another
            // user, so this copy runs unguarded rather than refusing to start.
            TK::forceLog(u"FAIL: cSingleInstance::checkOneUser: no lock available");
            return true;
        }
        switch (Platform::findLockHolder(name).holder) {
        case Platform::LockHolder::OtherUser:
            return false;
        case Platform::LockHolder::SameUser:
        case Platform::LockHolder::Unreachable:
            // This user's copy: the search for the running copy follows.
            return true;
        case Platform::LockHolder::None:
            break;
        }
    }
    return true;
}

bool cSingleInstance::findActiveInstance()
{
    m_window = 0;
    // Holding the lock ourselves means no other copy runs.
    if (holdsLock())
        return false;
    const Platform::LockHolderInfo info = Platform::findLockHolder(toUTF8(getLockName()));
    switch (info.holder) {
    case Platform::LockHolder::SameUser:
        m_window = info.pid != 0 ? info.pid : -1;
        return true;
    case Platform::LockHolder::Unreachable:
        // The name is taken, so a copy runs even if it cannot be asked now.
        m_window = -1;
        return true;
    case Platform::LockHolder::OtherUser:
    case Platform::LockHolder::None:
        break;
    }
    return false;
}

void cSingleInstance::switchToActiveInstance()
{
    // The running copy restores its window when minimized, else brings it to
    // the front.
    Platform::sendRaiseRequest(toUTF8(getLockName()));
}

void cSingleInstance::serveRequests()
{
    std::shared_ptr<Platform::InstanceLock> lock = s_held.lock();
    if (lock != nullptr && lock->pollRaiseRequests() > 0)
        s_raisePending = true;
    if (!s_raisePending)
        return;
    if (Platform::WindowHandle window = Platform::mainWindow()) {
        Platform::raiseWindow(window);
        s_raisePending = false;
    }
}
