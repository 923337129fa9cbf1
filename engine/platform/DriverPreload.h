#pragma once

#include "base/Export.h"

#include <optional>

namespace Platform
{
// Loading the OpenGL driver (for Mesa a large library with its own compiler)
// is most of what making the first GL window costs. Started early, a
// background thread loads those libraries while the rest of the start-up
// (data index, settings, texts) runs; when the window is made they are
// already there. Nothing happens under a back end that draws without GL.
TK_API void startDriverPreload();
// Whether the GL library loads, as the preload found it: known as soon as
// that library is in, long before the driver is. Asking the loader itself
// meanwhile would wait for the whole driver, since the loader takes one
// library at a time. Empty when no preload runs.
TK_API std::optional<bool> preloadedGLLibrary();
// Waits for the thread and lets go of the libraries it opened; the engine
// calls it when it goes. Harmless when nothing was started.
TK_API void finishDriverPreload();
} // namespace Platform
