#include "core/ForceLog.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The force log is written from any thread that logs; one lock keeps its
// lines whole. The file stays open until the process ends.
std::mutex g_forceLogLock;
int g_forceLogFd = -1;
std::string g_forceLogPath;

// The temporary folder is shared with every user of the machine, so the file
// is created, never opened: O_EXCL and O_NOFOLLOW refuse an existing name or a
// planted link, and only the owner may read it. The name keeps the start time
// in seconds; when that name is taken (a second start in the same second, or
// someone else's file) a random suffix is added instead of truncating it.
int createForceLogFile(const std::string& folder, int64_t seconds, std::string& path, std::string& taken)
{
    std::string stem = folder;
    if (!stem.empty() && stem.back() != '/')
        stem += '/';
    stem += "TallowKiln_" + std::to_string(seconds);

    path = stem + ".log";
    int fd = Platform::createNewFile(path, 0600);
    if (fd >= 0 || errno != EEXIST)
        return fd;
    taken = path + " is taken by " + Platform::describeEntry(path);
    return Platform::createUniqueFile(stem + "_", ".log", path);
}
// Whether a name is one this program gives its start-up logs:
// "TallowKiln_<seconds>.log" or "TallowKiln_<seconds>_<suffix>.log".
bool isForceLogName(const std::string& name)
{
    const std::string prefix = "TallowKiln_";
    size_t at = prefix.size();
    const size_t digits = at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9')
        ++at;
    if (at == digits)
        return false;
    const std::string rest = name.substr(at);
    return rest == ".log" || (rest.size() > 5 && rest[0] == '_' && rest.compare(rest.size() - 4, 4, ".log") == 0 &&
                              rest.find('/') == std::string::npos);
}

// Every start writes a log, second starts that only hand over to the running
// copy too: the older ones of this user beyond the last few go, so that the
// temporary folder does not fill up with them.
void removeOldForceLogs(const std::string& folder, const std::string& current)
{
    std::vector<Platform::OwnFile> logs = Platform::listOwnFiles(folder, "TallowKiln_", ".log");
    std::erase_if(logs, [](const Platform::OwnFile& file) { return !isForceLogName(file.name); });
    const std::string base = !folder.empty() && folder.back() != '/' ? folder + "/" : folder;
    const size_t kept = static_cast<size_t>(TK::KEPT_FORCE_LOGS);
    for (size_t i = 0; i + kept < logs.size(); ++i)
        if (base + logs[i].name != current)
            Platform::removeFile(base + logs[i].name);
}
} // namespace

namespace TK
{
std::string toLogBytes(const WString& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char16_t ch = text[i];
        if (ch <= 0xFF)
        {
            bytes += static_cast<char>(ch);
            continue;
        }
        bytes += '?';
        bool highSurrogate = ch >= 0xD800 && ch <= 0xDBFF;
        if (highSurrogate && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
    }
    return bytes;
}

void prepareForceLogIn(const std::string& folder)
{
    std::string path;
    std::string taken;
    int fd = createForceLogFile(folder, Platform::epochSeconds(), path, taken);
    if (fd >= 0)
        removeOldForceLogs(folder, path);
    // Its first line says what stood in the way of its usual name; when no
    // file can be made at all, the terminal is told, once.
    const std::string note = fd >= 0 ? (taken.empty() ? std::string() : taken + "; this log has another name\n")
                                     : "The start-up log cannot be created in " + folder + ": " +
                                           Platform::errorText(errno) + "\n";
    if (!note.empty())
        Platform::writeAll(fd >= 0 ? fd : STDERR_FILENO, note.data(), note.size());

    std::lock_guard<std::mutex> lock(g_forceLogLock);
    if (g_forceLogFd >= 0)
        ::close(g_forceLogFd);
    g_forceLogFd = fd;
    g_forceLogPath = fd >= 0 ? path : std::string();
}

void prepareForceLog()
{
    prepareForceLogIn(Platform::temporaryFolder());
}

void forceLog(const WString& text)
{
    std::string line = toLogBytes(text);
    line += '\n';
    std::lock_guard<std::mutex> lock(g_forceLogLock);
    // Each line goes out in one write on an unbuffered descriptor, so it is
    // on disk even when the process ends right after. On a full disk or a
    // lost file the line is lost and the program goes on.
    if (g_forceLogFd >= 0)
        Platform::writeAll(g_forceLogFd, line.data(), line.size());
}

bool isForceLogOpen()
{
    std::lock_guard<std::mutex> lock(g_forceLogLock);
    return g_forceLogFd >= 0;
}

std::string forceLogPath()
{
    std::lock_guard<std::mutex> lock(g_forceLogLock);
    return g_forceLogPath;
}
} // namespace TK
