#pragma once

// The vertex the render device tests draw sprites with: the layout of the
// engine's sprite vertex (XYZ | DIFFUSE | TEX2, 32 bytes), which the
// platform's tests do not take from the render layer above them.

#include "platform/RenderDevice.h"

#include <cstdint>

namespace Fixtures
{
struct sVertex
{
    float x, y, z;
    uint32_t color;
    float u0, v0, u1, v1;
};
constexpr uint32_t SPRITE_FVF = FVF_XYZ | FVF_DIFFUSE | FVF_TEX2;
} // namespace Fixtures
