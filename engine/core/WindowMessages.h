#pragma once

// The numbers the program's window-message hook (cTallowKiln::setWndProcCallback)
// and its input bindings speak: window messages, their parameters, virtual
// keys and the key codes of the bindings. Only constants; the program reads
// them here rather than in the platform layer.

#include "platform/DikCodes.h"
#include "platform/WinConst.h"

#include <cstdint>

namespace TK
{
// The low and high 16 bits of a message parameter.
constexpr uint32_t loWord(uint32_t value) { return value & 0xFFFFu; }
constexpr uint32_t hiWord(uint32_t value) { return (value >> 16) & 0xFFFFu; }
} // namespace TK
