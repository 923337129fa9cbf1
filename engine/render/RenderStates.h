#pragma once

// Render-state changes that callers outside the renderer make from a
// render-setup callback (iGraphics::RenderCallback), without reaching for the
// device interface itself.

#include "base/Export.h"

#include <cstdint>

class iRenderDevice;

namespace RenderStates
{
// The alpha-test reference value (0..255) of the draws that follow; a null
// device is ignored.
TK_API void setAlphaReference(iRenderDevice* device, uint32_t value);
} // namespace RenderStates
