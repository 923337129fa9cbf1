#pragma once

#include "base/Export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
// POSIX file primitives on UTF-8 paths. None follows symbolic links when
// removing; none creates world-writable files or folders.
struct DirEntry
{
    std::string name; // name on disk, without the folder
    bool isDirectory = false;
    uint64_t size = 0;
};

// Entries of a folder sorted by name, without "." and ".."; links count as what
// they point at. False when the folder cannot be opened.
TK_API bool listDirectory(const std::string& folder, std::vector<DirEntry>& out);
// A regular file of this process's user, and when it was last written
// (nanoseconds since 1970).
struct OwnFile
{
    std::string name; // name on disk, without the folder
    int64_t modifiedNs = 0;
};
// The regular files (links not followed) of the folder whose names begin
// with prefix and end with suffix and that belong to this process's user,
// oldest first: what a program may tidy up after itself in a shared folder.
TK_API std::vector<OwnFile> listOwnFiles(const std::string& folder, const std::string& prefix,
                                         const std::string& suffix);
// What tells a folder's state apart: which folder it is and when an entry of
// it last came, went or was renamed (nanoseconds since 1970).
struct FolderStamp
{
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t changedNs = 0;
    bool operator==(const FolderStamp& other) const = default;
};
// The stamp of a folder (links followed). False when it cannot be examined.
TK_API bool folderStamp(const std::string& folder, FolderStamp& out);
// True for an existing path that is not a folder (links followed).
TK_API bool fileExists(const std::string& path);
TK_API bool directoryExists(const std::string& path);
// True for a regular file itself at the path (a link to one is not).
TK_API bool isPlainFile(const std::string& path);
// True for a folder (links followed) this process may create entries in.
TK_API bool isWritableFolder(const std::string& path);
// True when anything at all is at the path: a file, a folder, a link (also
// one that points nowhere), a named pipe.
TK_API bool pathExists(const std::string& path);
// Creates the folder and every missing parent (mode 0755); on failure errno
// tells why.
TK_API bool createDirectories(const std::string& path);
// Removes a file, or a folder with everything in it; links are removed, never
// followed. False when the path does not exist or something could not be removed
// (the rest is still removed).
TK_API bool removeTree(const std::string& path);
// Removes a file or a link (not a folder).
TK_API bool removeFile(const std::string& path);
// The errno of a path that is neither a regular file nor a folder (a named
// pipe, a device, a socket): no system error number, errorText names it.
constexpr int NOT_REGULAR_FILE = 0x4E52;
// Opens an existing regular file (links followed) for reading and returns
// its descriptor, or -1 with errno telling why: EISDIR for a folder,
// NOT_REGULAR_FILE for anything else. Never waits: a named pipe without a
// writer is refused, not waited on.
TK_API int openRegularFile(const std::string& path);
// What the system says about an errno, with NOT_REGULAR_FILE named too.
TK_API std::string errorText(int error);
// The whole regular file; false, with errno telling why, when it cannot be
// read (anything but a regular file as openRegularFile refuses it). A file
// of more than maxBytes is not read at all: false with errno EFBIG.
TK_API bool readFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes = UINT64_MAX);
// Writes through a temporary file in the same folder (created O_CLOEXEC, 0600),
// flushed to disk, then renamed over the target, so a crash leaves the old or
// the new content, never a mix. The file gets the old file's permissions
// without world write, or 0644; a link at the path is replaced by the file.
// On failure errno tells why.
TK_API bool writeFileAtomic(const std::string& path, const void* data, size_t size);
// Writes a new file that must not exist yet (an existing file or link at the
// path is never replaced: false with errno EEXIST). On failure nothing is
// left behind and errno tells why.
TK_API bool writeNewFile(const std::string& path, const void* data, size_t size);
// Copies a regular file over `to` the same way (temporary file, then
// rename); the copy gets the source's permissions without world write.
TK_API bool copyFile(const std::string& from, const std::string& to);
// Renames a file over `to` (replacing it atomically) and makes the rename
// durable by syncing the target's folder. Both must lie on one file system;
// false when the rename fails (nothing is changed then).
TK_API bool renameFile(const std::string& from, const std::string& to);
// Creates a new, empty file to read and write (permissions 0644, never
// world-writable) and returns its descriptor, or -1 with errno telling why.
// Whatever stands at the path (a file, a link, a named pipe, a device node)
// is removed first, never opened or written through; a folder there is
// refused with EISDIR. A regular file that cannot be removed (its folder
// takes no changes) is emptied in place instead, unless it has another name
// too (a hard link): -1 with errno EMLINK, the other file is never emptied.
TK_API int createFreshFile(const std::string& path);
// Opens a file to append to and returns its descriptor, or -1 with errno
// telling why. A missing file is created, and a link, named pipe or device
// node at the path is replaced by a new file as createFreshFile does; a
// folder is refused with EISDIR. An existing regular file is appended to
// only when the path is its one name: one also reached through another name
// (a hard link) is first copied to a file of its own that takes its place,
// so the other name never receives the bytes. Never waits.
TK_API int openFileToAppend(const std::string& path);
// Appends the bytes to a file, creating it when missing (permissions from the
// umask, never world-writable); false when the file cannot be opened or not
// every byte was written.
TK_API bool appendToFile(const std::string& path, const void* data, size_t size);
// Creates a file that must not exist yet, for writing (never through a
// link or an existing name: -1 with errno EEXIST), with the mode given
// less world write; returns its descriptor.
TK_API int createNewFile(const std::string& path, unsigned mode);
// Creates a new file of its own name: the stem, six random characters, the
// ending; mode 0600. Returns its descriptor and sets path, or -1.
TK_API int createUniqueFile(const std::string& stem, const std::string& ending, std::string& path);
// Whether a failure with this errno may pass when tried again a moment
// later (a file held busy, a shortage of descriptors or memory). A folder,
// a pipe or a device, a link to nothing, a link loop, a read-only file
// system or a missing device never pass: trying again only costs time.
TK_API bool errorMayPass(int error);
// What stands at the path, in words for a log line: "nothing", "a folder",
// "a named pipe", "a device", "a link to nothing", "a link loop", "a link to
// a device", "a regular file of 12 bytes with 2 names (a hard link)"...
TK_API std::string describeEntry(const std::string& path);
// True when something stands at the path that is not a regular file nor a
// link to one: a folder, a pipe, a device, a socket, a link to nothing or a
// link loop.
TK_API bool isOddEntry(const std::string& path);
// Renames whatever stands at the path (a file, a folder, a link, a pipe,
// never opened nor followed) to the first free name path + infix + n,
// n = 1, 2, ...: a name taken by anything is skipped. Returns the new
// name, or an empty text with errno telling why.
TK_API std::string moveAside(const std::string& path, const std::string& infix);
// Writes every byte to an open descriptor, going on after interrupted or
// partial writes. False when the descriptor takes no more (a full disk, a
// closed file); how much was written is then unknown.
TK_API bool writeAll(int fd, const void* data, size_t size);
} // namespace Platform
