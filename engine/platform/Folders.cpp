#include "platform/Folders.h"

#include "platform/Files.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Platform
{
namespace
{
// The desktop's list of user folders is a few lines long.
constexpr uint64_t kMaxUserDirsBytes = 64u << 10;

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return withoutTrailingSlash(home);
    // No usable $HOME: ask the user database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir &&
        result->pw_dir[0] == '/')
        return withoutTrailingSlash(result->pw_dir);
    return "/";
}

// An XDG base-directory variable counts only when it holds an absolute path.
std::string xdgBase(const char* variable, const char* fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return withoutTrailingSlash(value);
    return withoutTrailingSlash(homeFolder() + "/" + fallbackUnderHome);
}

// Reads one entry of user-dirs.dirs: lines of the form
//   XDG_DOCUMENTS_DIR="$HOME/Documents"
// whose value is "$HOME" followed by a relative part, or an absolute path.
// Returns an empty text when the entry is missing or unusable.
std::string userDir(const std::string& key)
{
    const std::string file = xdgBase("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs";
    // Read as every file outside the data is: a pipe or a device in its
    // place is refused at once (it would hold the start for good), and so
    // is a file far larger than the few lines it holds.
    std::vector<uint8_t> bytes;
    if (!readFile(file, bytes, kMaxUserDirsBytes))
        return {};
    const std::string text(bytes.begin(), bytes.end());
    std::string found;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t pos = line.find_first_not_of(" \t");
        if (pos == std::string::npos || line[pos] == '#')
            continue;
        if (line.compare(pos, key.size(), key) != 0)
            continue;
        pos += key.size();
        if (pos >= line.size() || line[pos] != '=')
            continue;
        ++pos;
        if (pos >= line.size() || line[pos] != '"')
            continue;
        ++pos;
        std::string value;
        bool closed = false;
        for (; pos < line.size(); ++pos)
        {
            const char c = line[pos];
            if (c == '\\' && pos + 1 < line.size())
                value += line[++pos];
            else if (c == '"')
            {
                closed = true;
                break;
            }
            else
                value += c;
        }
        if (!closed)
            continue;
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            found = homeFolder() + value.substr(5);
        else if (!value.empty() && value[0] == '/')
            found = value;
        else
            continue;
        // A later line for the same key wins, as the shell would read it.
    }
    return found.empty() ? found : withoutTrailingSlash(found);
}

std::string userDirOrHome(const char* key)
{
    std::string dir = userDir(key);
    return dir.empty() ? homeFolder() : dir;
}
} // namespace

std::string applicationDataFolder()
{
    return xdgBase("XDG_DATA_HOME", ".local/share");
}

std::string commonDataFolder()
{
    // Kept per user on purpose: a folder shared between users would have to be
    // writable by all of them.
    return xdgBase("XDG_STATE_HOME", ".local/state");
}

std::string documentsFolder()
{
    return userDirOrHome("XDG_DOCUMENTS_DIR");
}

std::string picturesFolder()
{
    return userDirOrHome("XDG_PICTURES_DIR");
}

std::string desktopFolder()
{
    return userDirOrHome("XDG_DESKTOP_DIR");
}

std::string temporaryFolder()
{
    // TMPDIR is the usual name here; TMP is what the same setting is called
    // on other systems, and some sessions set only that one.
    for (const char* variable : {"TMPDIR", "TMP"})
    {
        const char* tmp = std::getenv(variable);
        if (tmp && tmp[0] == '/')
            return withoutTrailingSlash(tmp);
    }
    return "/tmp";
}

std::string executableFolder()
{
    std::vector<char> buffer(PATH_MAX + 1);
    for (;;)
    {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return ".";
        if (static_cast<size_t>(length) < buffer.size())
        {
            std::string path(buffer.data(), static_cast<size_t>(length));
            const size_t slash = path.rfind('/');
            if (slash == std::string::npos)
                return ".";
            return slash == 0 ? std::string("/") : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2); // the name was cut: try a larger buffer
    }
}
} // namespace Platform
