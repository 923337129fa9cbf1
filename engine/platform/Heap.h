#pragma once

#include "base/Export.h"

namespace Platform
{
// Hands the free memory at the top of the heap and in its free pages back to
// the system. A phase change frees a level's pictures and sounds at once,
// many small and middle-sized blocks the allocator would otherwise keep for
// the life of the process. Costs a walk of the heap: call it after a large
// release, not every frame. Does nothing where the allocator cannot do it.
TK_API void trimHeap();
} // namespace Platform
