#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// New files: readable by everyone, writable by the owner only.
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kNewFolderMode = 0755;

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

std::string parentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void syncFolder(const std::string& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        ::fsync(fd.get()); // best effort: makes the rename itself durable
}

// Creates a private temporary file next to `target`. Returns the descriptor
// and its path; the caller renames or unlinks it.
int createTempBeside(const std::string& target, std::string& tempPath)
{
    tempPath = parentFolder(target) + "/." + baseName(target) + ".tmp.XXXXXX";
    std::vector<char> name(tempPath.begin(), tempPath.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC); // created 0600
    if (fd >= 0)
        tempPath.assign(name.data());
    return fd;
}

// The mode a replacing file gets: the old file's permissions without world
// write, or the default for a new file.
mode_t replacementMode(const std::string& target, mode_t fallback)
{
    struct stat st{};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 0777 & ~static_cast<mode_t>(S_IWOTH);
    return fallback;
}

// Keeps errno as it was when the failure happened, through the clean-up.
class ErrnoKeeper
{
public:
    ErrnoKeeper() : m_error(errno) {}
    ~ErrnoKeeper() { errno = m_error; }
    ErrnoKeeper(const ErrnoKeeper&) = delete;
    ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

private:
    int m_error;
};

bool finishReplace(FileDescriptor& fd, const std::string& tempPath, const std::string& target, mode_t mode)
{
    bool ok = ::fchmod(fd.get(), mode) == 0;
    ok = ok && ::fsync(fd.get()) == 0;
    const int raw = fd.release();
    ok = (::close(raw) == 0) && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok)
    {
        ErrnoKeeper keep;
        ::unlink(tempPath.c_str());
        return false;
    }
    syncFolder(parentFolder(target));
    return true;
}

// Empties the open folder `dirFd` (taking ownership of it). Nothing below is
// followed through a link: entries are examined with AT_SYMLINK_NOFOLLOW and
// sub-folders opened with O_NOFOLLOW relative to their parent.
bool emptyFolder(int dirFd)
{
    DIR* dir = ::fdopendir(dirFd);
    if (!dir)
    {
        ::close(dirFd);
        return false;
    }
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.emplace_back(entry->d_name);
    }
    bool ok = true;
    const int fd = ::dirfd(dir);
    for (const std::string& name : names)
    {
        struct stat st{};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        {
            ok = ok && errno == ENOENT;
            continue;
        }
        if (S_ISDIR(st.st_mode))
        {
            const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0 || !emptyFolder(child))
                ok = false;
            if (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0)
                ok = false;
        }
        else if (::unlinkat(fd, name.c_str(), 0) != 0)
            ok = false;
    }
    ::closedir(dir);
    return ok;
}
} // namespace

bool listDirectory(const std::string& folder, std::vector<DirEntry>& out)
{
    out.clear();
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return false;
    DIR* dir = ::fdopendir(fd.get());
    if (!dir)
        return false;
    fd.release(); // closedir closes it
    const int dfd = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        DirEntry item;
        item.name = entry->d_name;
        // Links to files or folders inside a data tree count as what they point
        // at; a dangling link shows as a file of size 0.
        struct stat st{};
        if (::fstatat(dfd, entry->d_name, &st, 0) == 0 ||
            ::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
        {
            item.isDirectory = S_ISDIR(st.st_mode);
            item.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
        }
        out.push_back(std::move(item));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}

std::vector<OwnFile> listOwnFiles(const std::string& folder, const std::string& prefix, const std::string& suffix)
{
    std::vector<OwnFile> found;
    std::vector<DirEntry> entries;
    if (!listDirectory(folder, entries))
        return found;
    const std::string base = !folder.empty() && folder.back() != '/' ? folder + "/" : folder;
    const uid_t self = ::geteuid();
    for (const DirEntry& entry : entries)
    {
        const std::string& name = entry.name;
        if (name.size() < prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        struct stat st{};
        if (::lstat((base + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != self)
            continue;
        found.push_back({name, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    std::sort(found.begin(), found.end(), [](const OwnFile& a, const OwnFile& b) {
        return a.modifiedNs != b.modifiedNs ? a.modifiedNs < b.modifiedNs : a.name < b.name;
    });
    return found;
}

bool isPlainFile(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool fileExists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool folderStamp(const std::string& folder, FolderStamp& out)
{
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    out.device = static_cast<uint64_t>(st.st_dev);
    out.inode = static_cast<uint64_t>(st.st_ino);
    out.changedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool directoryExists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    if (directoryExists(path))
        return true;
    size_t pos = 0;
    while (pos != std::string::npos)
    {
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (part.empty() || part.back() == '/')
            continue;
        if (::mkdir(part.c_str(), kNewFolderMode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode))
    {
        errno = ENOTDIR; // something else already has the name
        return false;
    }
    return true;
}

bool removeTree(const std::string& path)
{
    struct stat st{};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.c_str()) == 0; // a file, or a link (never its target)
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool emptied = emptyFolder(fd);
    return ::rmdir(path.c_str()) == 0 && emptied;
}

bool isWritableFolder(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool pathExists(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

bool removeFile(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(path.c_str()) == 0;
}

int openRegularFile(const std::string& path)
{
    // A look first, so that nothing but a regular file is ever opened: even
    // a non-blocking open of a device can act on it.
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode))
    {
        errno = S_ISDIR(st.st_mode) ? EISDIR : NOT_REGULAR_FILE;
        return -1;
    }
    // Non-blocking in case the file was swapped for a named pipe meanwhile:
    // opening one waits for a writer, without end and deaf to signals.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd)
        return -1;
    if (::fstat(fd.get(), &st) != 0)
    {
        ErrnoKeeper keep;
        fd.reset();
        return -1;
    }
    if (!S_ISREG(st.st_mode))
    {
        fd.reset();
        errno = S_ISDIR(st.st_mode) ? EISDIR : NOT_REGULAR_FILE;
        return -1;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    {
        ErrnoKeeper keep;
        fd.reset();
        return -1;
    }
    return fd.release();
}

std::string errorText(int error)
{
    if (error == NOT_REGULAR_FILE)
        return "Not a regular file";
    char buffer[256];
    // The GNU strerror_r: the text may or may not be put into the buffer.
    const char* message = ::strerror_r(error, buffer, sizeof buffer);
    return message != nullptr ? message : "";
}

bool readFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes)
{
    out.clear();
    FileDescriptor fd(openRegularFile(path));
    if (!fd)
        return false;
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0)
    {
        ErrnoKeeper keep;
        fd.reset();
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
    {
        fd.reset();
        errno = EFBIG;
        return false;
    }
    out.reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[65536];
    for (;;)
    {
        // A file that grows while it is read is held to the same limit.
        if (out.size() > maxBytes)
        {
            out.clear();
            fd.reset();
            errno = EFBIG;
            return false;
        }
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            ErrnoKeeper keep;
            out.clear();
            fd.reset();
            return false;
        }
        if (got == 0)
            return true;
        out.insert(out.end(), buffer, buffer + got);
    }
}

bool writeFileAtomic(const std::string& path, const void* data, size_t size)
{
    std::string tempPath;
    FileDescriptor fd(createTempBeside(path, tempPath));
    if (!fd)
        return false;
    if (!writeAll(fd.get(), data, size))
    {
        ErrnoKeeper keep;
        fd.reset();
        ::unlink(tempPath.c_str());
        return false;
    }
    return finishReplace(fd, tempPath, path, replacementMode(path, kNewFileMode));
}

bool writeNewFile(const std::string& path, const void* data, size_t size)
{
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
    if (!fd)
        return false;
    if (!writeAll(fd.get(), data, size) || ::fsync(fd.get()) != 0 || ::close(fd.release()) != 0)
    {
        ErrnoKeeper keep;
        fd.reset();
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool copyFile(const std::string& from, const std::string& to)
{
    FileDescriptor in(openRegularFile(from));
    if (!in)
        return false;
    struct stat st{};
    if (::fstat(in.get(), &st) != 0)
        return false;
    std::string tempPath;
    FileDescriptor out(createTempBeside(to, tempPath));
    if (!out)
        return false;
    uint8_t buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !writeAll(out.get(), buffer, static_cast<size_t>(got))))
        {
            out.reset();
            ::unlink(tempPath.c_str());
            return false;
        }
        if (got == 0)
            break;
    }
    const mode_t mode = st.st_mode & 0777 & ~static_cast<mode_t>(S_IWOTH);
    return finishReplace(out, tempPath, to, mode);
}

bool renameFile(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        return false;
    syncFolder(parentFolder(to));
    return true;
}

namespace
{
// Opens the regular file at the path as it stands (never through a link,
// never waiting), or -1 when something else is there.
int openRegularInPlace(const std::string& path, int flags)
{
    FileDescriptor fd(::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd)
        return -1;
    struct stat st{};
    const int current = ::fcntl(fd.get(), F_GETFL);
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || current < 0 ||
        ::fcntl(fd.get(), F_SETFL, current & ~O_NONBLOCK) != 0)
    {
        fd.reset();
        errno = NOT_REGULAR_FILE;
        return -1;
    }
    // Another name of the same file (a hard link) would receive the bytes.
    if (st.st_nlink > 1)
    {
        fd.reset();
        errno = EMLINK;
        return -1;
    }
    return fd.release();
}
} // namespace

int createFreshFile(const std::string& path)
{
    // Exclusive creation never follows a link or opens what is there; what
    // stands in the way is removed and the creation tried again (once more,
    // should something come back in between).
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, kNewFileMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        struct stat st{};
        const bool found = ::lstat(path.c_str(), &st) == 0;
        if (found && S_ISDIR(st.st_mode))
        {
            errno = EISDIR;
            return -1;
        }
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        {
            // A folder that takes no new entry may still hold a regular file
            // that can be written: it is emptied in place, but only when the
            // name is its only one (a hard link would empty the other file).
            if (found && S_ISREG(st.st_mode) && st.st_nlink <= 1)
                return openRegularInPlace(path, O_RDWR | O_TRUNC);
            if (found && S_ISREG(st.st_mode))
                errno = EMLINK;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

int openFileToAppend(const std::string& path)
{
    struct stat st{};
    const bool found = ::lstat(path.c_str(), &st) == 0;
    if (found && S_ISDIR(st.st_mode))
    {
        errno = EISDIR;
        return -1;
    }
    if (!found || !S_ISREG(st.st_mode))
        return createFreshFile(path);
    // A file with another name too (a hard link) is first copied to a file
    // of its own that takes its place: the other name keeps its bytes.
    if (st.st_nlink > 1 && !copyFile(path, path))
        return -1;
    // Checked again once open, in case the file was swapped meanwhile.
    return openRegularInPlace(path, O_WRONLY | O_APPEND);
}

bool appendToFile(const std::string& path, const void* data, size_t size)
{
    FileDescriptor fd(openFileToAppend(path));
    if (!fd)
        return false;
    if (!writeAll(fd.get(), data, size))
        return false;
    return ::close(fd.release()) == 0;
}

int createNewFile(const std::string& path, unsigned mode)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                  static_cast<mode_t>(mode & 0777 & ~static_cast<unsigned>(S_IWOTH)));
}

int createUniqueFile(const std::string& stem, const std::string& ending, std::string& path)
{
    std::string pattern = stem + "XXXXXX" + ending;
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(ending.size()), O_CLOEXEC); // created 0600
    if (fd >= 0)
        path = pattern;
    return fd;
}

bool errorMayPass(int error)
{
    // Only a shortage of the moment or a file held busy can clear up by
    // itself; a folder, a pipe, a link to nothing, a read-only or missing
    // device stay what they are however often the open is tried.
    switch (error)
    {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINTR:
    case EBUSY:
    case ETXTBSY:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return true;
    default:
        return false;
    }
}

std::string describeEntry(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "nothing" : "an entry that cannot be examined (" + errorText(errno) + ")";
    std::string link;
    if (S_ISLNK(st.st_mode))
    {
        if (::stat(path.c_str(), &st) != 0)
            return errno == ELOOP ? "a link loop" : "a link to nothing";
        link = "a link to ";
    }
    std::string what;
    if (S_ISREG(st.st_mode))
    {
        what = "a regular file of " + std::to_string(static_cast<uint64_t>(st.st_size)) + " bytes";
        if (st.st_nlink > 1)
            what += " with " + std::to_string(static_cast<uint64_t>(st.st_nlink)) + " names (a hard link)";
    }
    else if (S_ISDIR(st.st_mode))
        what = "a folder";
    else if (S_ISFIFO(st.st_mode))
        what = "a named pipe";
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        what = "a device";
    else if (S_ISSOCK(st.st_mode))
        what = "a socket";
    else
        what = "something that is no file";
    return link + what;
}

bool isOddEntry(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (S_ISREG(st.st_mode))
        return false;
    if (S_ISLNK(st.st_mode))
        return ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode);
    return true;
}

std::string moveAside(const std::string& path, const std::string& infix)
{
    for (int n = 1; n < 1000; ++n)
    {
        const std::string aside = path + infix + std::to_string(n);
        struct stat st{};
        if (::lstat(aside.c_str(), &st) == 0 || errno != ENOENT)
            continue; // the name is taken, by anything at all
        // A plain rename keeps whatever stands there as it is: a link is
        // not followed, a pipe or a device is never opened.
        if (!renameFile(path, aside))
            return std::string();
        return aside;
    }
    errno = EEXIST;
    return std::string();
}

bool writeAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
} // namespace Platform
