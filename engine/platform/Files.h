#pragma once

#include "core/Export.h"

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

TK_API bool listDirectory(const std::string& folder, std::vector<DirEntry>& out);
TK_API bool fileExists(const std::string& path);
TK_API bool directoryExists(const std::string& path);
// Creates the folder and every missing parent (mode 0755).
TK_API bool createDirectories(const std::string& path);
// Removes a file, or a folder with everything in it; links are removed, never followed.
TK_API bool removeTree(const std::string& path);
TK_API bool removeFile(const std::string& path);
TK_API bool readFile(const std::string& path, std::vector<uint8_t>& out);
// Writes through a temporary file in the same folder, then renames it over the target.
TK_API bool writeFileAtomic(const std::string& path, const void* data, size_t size);
TK_API bool copyFile(const std::string& from, const std::string& to);
} // namespace Platform
