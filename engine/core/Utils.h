#pragma once

#include "base/Export.h"
#include "core/WString.h"
#include "core/StringUtils.h"
#include "core/Convert.h"
#include "core/Color.h"

#include <cstddef>
#include <cstdint>

struct sImageBuffer;

namespace Utils
{
// ------------------------------------------------------------------ paths
// Separators are "/", "\" and ":".

// The text after the last "." that follows the last separator, without the
// dot; empty when there is no such dot ("data/a.b/readme" gives "").
TK_API WString extractFileExt(const WString& path);
// The text after the last separator; the whole path when there is none.
TK_API WString extractFileName(const WString& path);
// The text before the last separator, without it; the whole path when there
// is none.
TK_API WString extractPath(const WString& path);

// Normalises a virtual path in place: "/" and "\" become "/", runs of them
// collapse to one, ASCII letters are lower-cased. A leading pair of
// backslashes (a network path) is kept as it is. A trailing separator stays;
// "." and ".." are left alone. Every file lookup goes through this.
TK_API void formatPath(WString& path);

// ---------------------------------------------------------------- colours

// Red, green and blue as numbers 0..255 with one separator character between
// them; alpha is the default's. A component that cannot be read keeps the
// default's, and so do all after it. No clamping.
TK_API Color parseColor(const Color& defaultColor, const WString& text);
// The same with a fourth number for alpha.
TK_API Color parseColorWithAlpha(const Color& defaultColor, const WString& text);

// Blends two packed colours (alpha, red, green, blue from the top byte down)
// byte by byte: t * B + (1 - t) * A, truncated. t = 0 gives A, t = 1 gives B
// exactly. Outside 0..1 each byte keeps only its low 8 bits.
TK_API uint32_t getGradientColor(uint32_t colorA, uint32_t colorB, float t);

// -------------------------------------------------------------- checksums
// A count of 0 returns the initial value. "123456789" gives 0xF7, 0x29B1 and
// 0xCBF43926.

// CRC-8/NRSC-5: polynomial 0x31, initial 0xFF, MSB first, no final XOR.
TK_API uint8_t Crc8(const void* data, size_t count);
// CRC-16/IBM-3740 (CCITT-FALSE): polynomial 0x1021, initial 0xFFFF, MSB first.
TK_API uint16_t Crc16(const void* data, size_t count);
// CRC-32 of zip and PNG. 0 as the previous value starts a checksum; the
// result of one part continues it over the next.
TK_API uint32_t Crc32(const void* data, size_t count, uint32_t previous = 0);

// ----------------------------------------------------------------- images

// Reduces a 32-bit image to a quarter of its width and height: each
// destination pixel averages the source window of columns 4x-1..4x+2 and rows
// 4y-1..4y+2 (clipped to the image). Does nothing unless both formats are
// equal, 4 bytes per pixel, the destination is exactly source / 4 (rounded
// down) and not 0 wide, and both buffers hold their pixels. The caller
// allocates the destination's pixels.
TK_API void resizeImage(const sImageBuffer& source, sImageBuffer& destination);

// -------------------------------------------------------------------- zip

// Adds one file to a zip archive, creating the archive if it cannot be opened
// for adding. The entry's name is folderInZip followed by the file's name (the
// part of filePath after its last "/" or "\"); backslashes in the name become
// "/". Names are stored as UTF-8 (general-purpose flag 0x800), no time stamp,
// deflate level 9. Returns true only if the entry and the file were opened,
// the whole file was copied and the archive was closed without error. When the
// file cannot be read the archive keeps an empty entry of that name.
TK_API bool AddToZip(const WString& zipPath, const WString& filePath, const WString& folderInZip);
} // namespace Utils
