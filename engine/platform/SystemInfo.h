#pragma once

#include "base/Export.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
// What the machine has, for the start-up hardware check. Each value is read
// from the kernel's own tables:
//  - processor: the highest clock of cpu0 in /sys (cpufreq cpuinfo_max_freq),
//    else the highest "cpu MHz" line of /proc/cpuinfo;
//  - memory: "MemTotal" of /proc/meminfo;
//  - video memory, from the first source that knows it:
//    1. the kernel, for every graphics card under /sys/class/drm/card*: the
//       amdgpu driver's "mem_info_vram_total", else the size of the card's
//       largest memory window on the PCI bus (its "resource" table), which
//       every PCI graphics driver has: the whole video memory on cards that
//       map all of it, a lower bound (often 256 MiB) on the others;
//    2. the driver, when a GL context is current on this thread:
//       GL_NVX_gpu_memory_info, GL_ATI_meminfo, or Mesa's
//       GLX_MESA_query_renderer;
//    3. with probeGL, and only for the GL back end: the same questions to a
//       short-lived hidden GL context (the game's window does not exist yet
//       when the start-up check runs), whose renderer name is kept too.
//    Machines where none of these answers (software renderers, boards
//    without PCI graphics) leave it unknown;
//  - battery: a power supply of type "Battery" that powers the system (not a
//    device's, such as a wireless mouse's).
// A value that cannot be read is marked unknown, never guessed.
struct HardwareSnapshot
{
    bool cpuKnown = false;
    uint32_t cpuMHz = 0;
    bool memoryKnown = false;
    int64_t memoryBytes = 0;
    bool videoKnown = false;
    int64_t videoBytes = 0;
    bool hasSystemBattery = false;
    // GL_RENDERER of the probing context; empty when none was made.
    std::string renderer;
};

// The snapshot of this machine, or the one set by setHardwareOverride.
TK_API HardwareSnapshot readHardware(bool probeGL = false);
// Tests hand in the machine they want; an empty value goes back to the real one.
TK_API void setHardwareOverride(std::optional<HardwareSnapshot> snapshot);

// The video memory the kernel tells for the cards under drmRoot (normally
// /sys/class/drm): the largest of the cards' values, see above.
TK_API bool readVideoMemoryFromDrm(const std::string& drmRoot, int64_t& bytes);

// Parsers of the kernel's texts, false when the value is not there.
// /proc/cpuinfo: the highest "cpu MHz" value, rounded to whole MHz.
TK_API bool parseCpuInfoMHz(const std::string& cpuinfo, uint32_t& mhz);
// /proc/meminfo: "MemTotal" in bytes (the file counts kB).
TK_API bool parseMemTotal(const std::string& meminfo, int64_t& bytes);

// The GL strings of the context current on this thread; false without one.
struct GLStrings
{
    std::string vendor;
    std::string renderer;
    std::string version;
};
TK_API bool currentGLStrings(GLStrings& out);

// True when the system's OpenGL library can be loaded (libGL.so.1, else the
// vendor-neutral libOpenGL.so.0): the library the GL renderer draws through.
TK_API bool isGLLibraryAvailable();

// ---- the program file ----

// The full path of the running program (/proc/self/exe); empty when it cannot
// be read. Tests may stand another path in; an empty override means failure.
TK_API std::string executablePath();
TK_API void setExecutablePathOverride(std::optional<std::string> path);
// The absolute path with every link and "." / ".." resolved; false when the
// path does not exist.
TK_API bool canonicalPath(const std::string& path, std::string& out);

// ---- files this process holds open, and the clean-up walk that keeps them ----

// Deletes the folder with everything in it, except:
//  - entries whose name begins with "." (at every level),
//  - files this process holds open (a running log must keep its file),
// and the folders that still hold something kept. Links inside are removed,
// never followed; a link in place of the folder itself is left alone.
// Failures are ignored: whatever can go, goes.
TK_API void removeTreeKeepingOpenFiles(const std::string& folder);

// Moves the folder's contents into the folder backup (made when something
// is to move, with its parents) instead of deleting them, keeping in place
// what the removal above keeps: names beginning with "." at every level and
// files this process holds open, with the folders holding them (their other
// contents move into the same place under backup). Entries of the folder
// itself whose name begins with skipPrefix (earlier backups) stay too. Links
// are moved, never followed. True when anything was moved; what cannot be
// moved stays.
TK_API bool moveTreeKeepingOpenFiles(const std::string& folder, const std::string& backup,
                                     const std::string& skipPrefix);

// True when this process has the file open (compared by device and inode,
// links not followed).
TK_API bool isOpenInThisProcess(const std::string& path);
} // namespace Platform
