#pragma once

#include "base/Export.h"
#include "core/WString.h"

#include <memory>
#include <string>

namespace Platform
{
class InstanceLock;
}

// Keeps one copy of the game running. The program creates one guard at the
// very start (after the force log) and keeps it for the whole run:
//   - a second copy of the same user asks the running one to bring its window
//     to the front and ends; this also holds while the running copy is still
//     starting up and has no window yet (it raises it once its loop runs);
//   - a copy of another user account runs on its own (the lock is per user).
// The guard also names the game window's class: "Zarivuve-" and the program
// file's name in lower case.
//
// The cross-process object is a lock named "Local\<user id>\" and a name
// for the user folder the copy will write (platform/InstanceLock.h): two
// copies on one player's files would race on them whatever their program
// files are called, while copies with user folders of their own (another
// XDG_DATA_HOME) run side by side. It is one per user, as a desktop
// session's lock is, so another user's running copy never keeps this
// user's from starting. Without a user folder the class name stands for it.
// Only a process of another account holding this user's name (which nothing
// but a deliberate squatter does) gets the other-user message. The lock is
// released when the last guard sharing it goes, or when the process ends.
class TK_API cSingleInstance
{
public:
    cSingleInstance();
    // Releases the lock (when no copy of this guard shares it any more).
    ~cSingleInstance();
    // Copies share the lock.
    cSingleInstance(const cSingleInstance& other) = default;
    cSingleInstance& operator=(const cSingleInstance& other) = default;

    // True when this copy may run. hinstance is the program's instance handle
    // (the program file is the running one). checkUsers false takes no lock:
    // only an already running copy of this user is looked for.
    bool check(void* hinstance, bool checkUsers);

    // "Zarivuve-<program file name>", lower case; empty until check has found
    // the program file.
    static const WString& getWindowClassName();
    // The user folder the copy will write (a real path); set before check.
    // Copies whose folders are one folder (links resolved) share a lock.
    static void setUserFolder(const std::string& folder);
    // The lock's name: "Local\", the user id, "\" and "Zarivuve-user-" with
    // 16 hex digits naming the user folder; the class name when no folder
    // was set.
    static WString getLockName();

    // The running copy's side: answers the raise requests of later copies
    // without blocking. The engine's main loop calls it once per pass; a
    // request that arrives before the window exists is kept until it does.
    static void serveRequests();

    // True while this process holds the lock.
    static bool holdsLock();

private:
    static bool findExeName(void* hinstance);
    static bool findActiveInstance();
    static void switchToActiveInstance();
    bool checkOneUser();

    std::shared_ptr<Platform::InstanceLock> m_mutex;

    // The running copy found by the last search: its process id (another
    // process's window cannot be named here); 0 when none was found, -1 when
    // one holds the lock but could not tell its id.
    static int m_window;
    static WString m_window_class_name;
    static std::string m_user_folder;
};
