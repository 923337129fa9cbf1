#pragma once

// Reading PNG files that tools and the data build write, as RGBA rows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Fixtures
{
struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // rows top first, 4 bytes a pixel

    bool empty() const { return width == 0; }
    const uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
};

// The picture, or an empty one when the file is missing or unreadable.
RgbaImage readPng(const std::string& path);
} // namespace Fixtures
