#pragma once

#include <cstdint>

#include "base/Export.h"

// Pixel formats of textures and surfaces. The numbers are those of the
// Direct3D 8 format codes, so texture descriptions, stored tags and tables
// keep their meaning.
enum ePixelFormat : uint32_t
{
    PF_UNKNOWN = 0,
    PF_R8G8B8 = 20,
    PF_A8R8G8B8 = 21,
    PF_X8R8G8B8 = 22,
    PF_R5G6B5 = 23,
    PF_X1R5G5B5 = 24,
    PF_A1R5G5B5 = 25,
    PF_A4R4G4B4 = 26,
    PF_R3G3B2 = 27,
    PF_A8 = 28,
    PF_A8R3G3B2 = 29,
    PF_X4R4G4B4 = 30,
    PF_INDEX16 = 101,
    PF_INDEX32 = 102,
    // Block-compressed formats are four-character codes.
    PF_DXT1 = 0x31545844u,  // "DXT1"
    PF_DXT2 = 0x32545844u,  // "DXT2"
    PF_DXT3 = 0x33545844u,  // "DXT3"
    PF_DXT4 = 0x34545844u,  // "DXT4"
    PF_DXT5 = 0x35545844u,  // "DXT5"
};

// A raw image: rows of `width` pixels, top row first, packed back to back.
// The record does not own `data`; whoever fills it allocates and frees the
// pixels.
struct TK_API sImageBuffer
{
    enum eFormat : int
    {
        IF_R5G6B5 = 0,    // 16-bit pixels
        IF_R8G8B8 = 1,    // 3 bytes per pixel, memory order B, G, R
        IF_A8R8G8B8 = 2,  // 32-bit pixels, memory order B, G, R, A
    };

    int format = IF_A8R8G8B8;
    unsigned width = 0;
    unsigned height = 0;
    unsigned size = 0;              // bytes of data
    unsigned char* data = nullptr;  // width * height * bytesPerPixel(format) bytes

    // Bytes per pixel of an image format, 0 for a format outside 0..2.
    static unsigned bytesPerPixel(int format)
    {
        switch (format) {
        case IF_R5G6B5: return 2;
        case IF_R8G8B8: return 3;
        case IF_A8R8G8B8: return 4;
        default: return 0;
        }
    }

    // The device format that holds pixels of an image format.
    static ePixelFormat toPixelFormat(int format)
    {
        switch (format) {
        case IF_R5G6B5: return PF_R5G6B5;
        case IF_R8G8B8: return PF_R8G8B8;
        case IF_A8R8G8B8: return PF_A8R8G8B8;
        default: return PF_UNKNOWN;
        }
    }

    // True when the format is known and size matches width * height.
    bool isConsistent() const
    {
        unsigned bpp = bytesPerPixel(format);
        return bpp != 0 && (data != nullptr || size == 0) &&
               static_cast<uint64_t>(width) * height * bpp == size;
    }
};
