#pragma once

#include "base/Export.h"
#include "core/LogManager.h"
#include "core/WString.h"

#include <string>

// The force log: the start-up log in the temporary folder that exists before
// anything else of the engine. TK::prepareForceLog and TK::forceLog are
// declared with the log manager; these are the rest of its surface.
namespace TK
{
// Log files are single-byte text: each character U+0000..U+00FF is stored as
// the byte of the same value. A character above U+00FF (a surrogate pair
// counts as one character) is stored as one '?', so every stored character is
// still one byte and the files read the same in any Latin-1 viewer.
TK_API std::string toLogBytes(const WString& text);

// True once prepareForceLog has opened a file.
TK_API bool isForceLogOpen();
// UTF-8 path of the open force log; empty when none is open.
TK_API std::string forceLogPath();

// How many start-up logs of this user stay in the folder: opening a new one
// removes the oldest beyond these (by the time they were last written).
constexpr int KEPT_FORCE_LOGS = 5;

// Opens the force log in the given folder instead of the temporary folder
// (the start-up call uses Platform::temporaryFolder()). A later call starts a
// new file; the previous one is closed. Start-up logs of this user beyond
// the last KEPT_FORCE_LOGS are removed.
TK_API void prepareForceLogIn(const std::string& folder);
} // namespace TK
