#pragma once

#include "base/Export.h"
#include "core/WString.h"

#include <cstdint>
#include <string>

// The checks the engine object runs while it starts: whether the user folder
// belongs to this data version (emptying it when not), whether the graphics
// library the renderer needs is there, and, once per installation, whether the
// machine meets the recommended hardware, turning full effects off when not.
namespace Checkup
{
enum eWindowsFamily
{
    WINDOWS_9X = 0,    // a system of major version 4
    WINDOWS_NT = 1,    // everything else, and when the version is unknown
    WINDOWS_VISTA = 2, // a system of major version 6
};

enum eComputerType
{
    COMPUTER_DESKTOP = 0,
    COMPUTER_LAPTOP = 1,
};

// What a machine has, or what the game asks of one.
struct sHardwareInfo
{
    uint32_t cpu_frequency = 0; // MHz
    int64_t system_memory = 0;  // bytes
    int64_t video_memory = 0;   // bytes
};

// The user's copy of the data version, and the one shipped with the data.
TK_API extern const char16_t* const USER_VERSION_FILE;  // "$user$/version.ini"
TK_API extern const char16_t* const DATA_VERSION_FILE;  // "Config/version.ini"
// The hardware requirements, one section per kind of machine.
TK_API extern const char16_t* const PERFORMANCE_FILE;   // "Config/performance.ini"

// Compares "UserData"/"version" of the user's and the shipped version file
// (letter case aside). When they differ, or the user has none, moves the
// user folder's contents (profiles, settings, the old version file) into
// "backup-<date>-<time>" inside it, logs where, and copies the shipped file
// in. The running logs, dot-names and earlier backups stay in place.
TK_API void checkStorageVersion();
// The backup folder (a UTF-8 path) the last checkStorageVersion moved the
// user's data into; empty when it moved nothing. The front end tells the
// player, who would otherwise meet an empty game with no word of the farm.
TK_API const std::string& movedUserDataFolder();

// Raises "error_dx8_required" when the graphics library the renderer draws
// through cannot be loaded. The renderer draws through OpenGL, so the library
// looked for is the system's OpenGL library (libGL.so.1, else
// libOpenGL.so.0); the null window back end, which draws nothing, needs none.
TK_API void checkDXVersion();

// Once per installation (while "Performance"/"check_hardware_requirements"
// is not 0): compares the machine with "Config/performance.ini" and, when it
// falls short, warns the player and sets "Performance"/"enable_full_effects"
// to "0". A value the system cannot tell (video memory on some machines) is
// logged as unknown and not held against the machine; the verdict is kept
// all the same, so the check does not run again at every start.
TK_API void checkHardwareRequirements();

// The system family. Here always WINDOWS_NT: there is no such family split.
TK_API eWindowsFamily getWindowsFamily();
// Laptop when the machine has a system battery.
TK_API eComputerType getComputerType();
// Fills the record from the system's tables; false when a value cannot be
// found (video memory is often unknown before a GL context exists), leaving
// the record as it was.
TK_API bool getHardwareInfo(sHardwareInfo& info);
// The section of "Config/performance.ini" for a machine:
// "HardwareRequirements_" + ("Vista" | "NT") + ("Desktop" | "Laptop").
TK_API WString getRequirementSection(eWindowsFamily family, eComputerType type);

// Deletes a real folder tree (the clean-up moves instead). Names that begin
// with "." are kept at every level, and so are the files this process holds
// open (its running logs) and the folders holding what is kept. Links are
// removed, never followed. Failures are ignored.
TK_API void deleteDirectory(const WString& path);

// Copies the shipped version file into the user folder, trying up to 11
// times 100 ms apart. False, with a WARNING in the log "game", when every
// attempt failed. A missing shipped file raises "error_file_not_found".
TK_API bool copyVersionFile();
} // namespace Checkup
