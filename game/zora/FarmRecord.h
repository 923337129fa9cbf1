#pragma once

#include "core/WString.h"

#include <cstdint>

struct sByteStream;

// What the farm objects' save records share.
namespace FarmRecord
{
// Reads a saved item count into count. False, with count untouched, when the
// record ends first or the count is above limit; the second case is logged as
// the owner's ("cGMTrayItem") and leaves the object (its "tray") as it is.
bool readCount(sByteStream& in, uint64_t limit, const WString& owner, const WString& what, uint32_t& count);
} // namespace FarmRecord
