/*
 * Free helpers that share no state: they split and normalise paths, read and blend colours,
 * compute checksums, shrink images and append to zip archives. The extract functions find their
 * cut with one backward scan that also stops at a colon, whereas formatPath rewrites slashes and
 * backslashes only. The checksum and image routines test their pointers before reading any data.
 * AddToZip is the one that works on files, and its steps depend on order: open the archive, open
 * an entry, write the bytes, close the entry, close the archive.
 */
#include "core/Utils.h"

#include "platform/Files.h"
#include "platform/ImageBuffer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <minizip/zip.h>
#include <zlib.h>

namespace
{
bool isSeparator(char16_t c)
{
    return c == u'/' || c == u'\\' || c == u':';
}

size_t lastSeparator(const WString& path)
{
    // The counter stays one ahead of the character tested, so the unsigned loop can end at 0
    // without wrapping; an empty path goes straight to npos.
    for (size_t i = path.size(); i > 0; --i)
        if (isSeparator(path[i - 1]))
            return i - 1;
    return WString::npos;
}
} // namespace

namespace Utils
{
// ------------------------------------------------------------------ paths

WString extractFileExt(const WString& path)
{
    const size_t dot = path.rfind(u'.');
    if (dot == WString::npos)
        return WString();
    const size_t sep = lastSeparator(path);
    // In "data/a.b/readme" the dot is at 6 and the last separator at 8, so the dot belongs to a
    // folder name.
    if (sep != WString::npos && sep > dot)
        return WString();
    // For "readme." the start equals the length, which substr accepts, and the result is empty
    // just as for a name without a dot.
    return WString(path.substr(dot + 1));
}

WString extractFileName(const WString& path)
{
    const size_t sep = lastSeparator(path);
    if (sep == WString::npos)
        return path;
    // A path that ends in a separator gives an empty name; "c:a.txt" gives "a.txt" because of the
    // colon.
    return WString(path.substr(sep + 1));
}

WString extractPath(const WString& path)
{
    const size_t sep = lastSeparator(path);
    if (sep == WString::npos)
        return path;
    // For "/a.txt" the separator is at 0 and the result is empty, unlike "a.txt", which comes back
    // whole.
    return WString(path.substr(0, sep));
}

// Compacts the text with two cursors. The write cursor never passes the read cursor, so no
// character is overwritten before it has been read. "Data\Tex//A.PNG" becomes "data/tex/a.png".
void formatPath(WString& path)
{
    size_t read = 0;
    size_t write = 0;
    bool afterSeparator = false;
    if (path.size() > 1 && path[0] == u'\\' && path[1] == u'\\')
    {
        // A network path keeps its leading pair; separators right after it go.
        read = write = 2;
        afterSeparator = true;
    }
    for (; read < path.size(); ++read)
    {
        const char16_t c = path[read];
        if (c == u'/' || c == u'\\')
        {
            if (afterSeparator)
                continue;
            path[write++] = u'/';
            afterSeparator = true;
        }
        else
        {
            // Letters outside A to Z keep their case, so two paths that differ only in the case of
            // such a letter remain different after normalising.
            path[write++] = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
            afterSeparator = false;
        }
    }
    // Drops the leftover tail that collapsing runs leaves behind the write cursor.
    path.resize(write);
}

// ---------------------------------------------------------------- colours

Color parseColor(const Color& defaultColor, const WString& text)
{
    // The defaults are scaled up to the range of the text first, so a component that is not read
    // divides back to its default below. A written 255 becomes 1.0.
    float v[3] = {defaultColor.r * 255.0f, defaultColor.g * 255.0f, defaultColor.b * 255.0f};
    readFloats(text, v, 3);
    Color result = defaultColor;
    result.r = v[0] / 255.0f;
    result.g = v[1] / 255.0f;
    result.b = v[2] / 255.0f;
    return result;
}

Color parseColorWithAlpha(const Color& defaultColor, const WString& text)
{
    // Starts from the default, because a component the text does not supply has to come from
    // there.
    Color result = defaultColor;
    fromWString(result, text);
    return result;
}

uint32_t getGradientColor(uint32_t colorA, uint32_t colorB, float t)
{
    uint32_t result = 0;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const float a = static_cast<float>((colorA >> shift) & 0xFFu);
        const float b = static_cast<float>((colorB >> shift) & 0xFFu);
        // With bytes 16 and 32 and t = 0.5 this gives 24. A NaN also passes the negated test
        // below, so it becomes -1.0e9 and never reaches the integer conversion.
        float mixed = t * b + (1.0f - t) * a;
        // Keep the conversion defined for any t; inside 0..1 this changes nothing.
        if (!(mixed > -1.0e9f))
            mixed = -1.0e9f;
        else if (mixed > 1.0e9f)
            mixed = 1.0e9f;
        // The step through a signed integer matters, since converting a negative float straight to
        // unsigned is undefined. Blending 0 towards 200 with t = 2 gives 400, or 0x190, of which
        // 0x90 remains; the mask also keeps the excess out of the neighbouring channels.
        const auto byte = static_cast<uint32_t>(static_cast<int32_t>(mixed)) & 0xFFu;
        result |= byte << shift;
    }
    return result;
}

// -------------------------------------------------------------- checksums

uint8_t Crc8(const void* data, size_t count)
{
    uint8_t crc = 0xFF;
    // Null data gives the same result as a count of 0, so the caller cannot tell the two apart.
    if (data == nullptr)
        return crc;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < count; ++i)
    {
        // A first byte of 0xFF cancels the initial value, and the eight rounds then leave 0.
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? static_cast<uint8_t>((crc << 1) ^ 0x31) : static_cast<uint8_t>(crc << 1);
    }
    return crc;
}

uint16_t Crc16(const void* data, size_t count)
{
    uint16_t crc = 0xFFFF;
    if (data == nullptr)
        return crc;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < count; ++i)
    {
        // The byte goes into the upper half because the register shifts left: within eight rounds
        // each of its bits reaches the 0x8000 test.
        crc ^= static_cast<uint16_t>(p[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

uint32_t Crc32(const void* data, size_t count, uint32_t previous)
{
    // zlib's crc32 is this very function (inverted start and end, reflected
    // 0xEDB88320); it returns 0 for a null buffer, so guard that case.
    if (data == nullptr || count == 0)
        return previous;
    uLong crc = previous;
    const auto* p = static_cast<const Bytef*>(data);
    while (count > 0)
    {
        // zlib takes the length as a uInt, which can be narrower than size_t, so long input is fed
        // in pieces of at most 1 GiB. Each call continues from the previous result, so the split
        // does not change the checksum.
        const uInt piece = static_cast<uInt>(std::min<size_t>(count, 0x40000000u));
        crc = crc32(crc, p, piece);
        p += piece;
        count -= piece;
    }
    return static_cast<uint32_t>(crc);
}

// ----------------------------------------------------------------- images

void resizeImage(const sImageBuffer& source, sImageBuffer& destination)
{
    if (source.format != destination.format || sImageBuffer::bytesPerPixel(source.format) != 4)
        return;
    const unsigned sw = source.width;
    const unsigned sh = source.height;
    const unsigned dw = destination.width;
    const unsigned dh = destination.height;
    // A 10 x 7 source needs a 2 x 1 destination. A height of 0 needs no test of its own, as the
    // row loop then does not run.
    if (dw != sw / 4 || dh != sh / 4 || dw == 0)
        return;
    if (source.data == nullptr || destination.data == nullptr)
        return;
    // The products are widened to 64 bits because 65536 * 65536 would wrap to 0 in 32 bits and let
    // a far too small buffer through.
    if (static_cast<uint64_t>(source.size) < static_cast<uint64_t>(sw) * sh * 4 ||
        static_cast<uint64_t>(destination.size) < static_cast<uint64_t>(dw) * dh * 4)
        return;

    for (unsigned y = 0; y < dh; ++y)
    {
        // Signed arithmetic makes row 0 start at -1, which is clipped to 0. The windows are 0..2,
        // 3..6, 7..10 and so on, without overlap.
        const long rowFirst = std::max(0L, 4L * y - 1);
        const long rowLast = std::min(static_cast<long>(sh) - 1, 4L * y + 2);
        for (unsigned x = 0; x < dw; ++x)
        {
            const long colFirst = std::max(0L, 4L * x - 1);
            const long colLast = std::min(static_cast<long>(sw) - 1, 4L * x + 2);
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            int taken = 0;
            for (long row = rowFirst; row <= rowLast; ++row)
            {
                const unsigned char* pixel = source.data + (static_cast<size_t>(row) * sw + static_cast<size_t>(colFirst)) * 4;
                for (long col = colFirst; col <= colLast; ++col, pixel += 4)
                {
                    for (int c = 0; c < 4; ++c)
                        sum[c] += static_cast<float>(pixel[c]) / 256.0f;
                    // A corner pixel collects 9 samples, an edge pixel 12 and an inner one 16.
                    // Dividing by the real count keeps the top and left borders from turning
                    // darker.
                    ++taken;
                }
            }
            unsigned char* out = destination.data + (static_cast<size_t>(y) * dw + x) * 4;
            for (int c = 0; c < 4; ++c)
            {
                const float average = std::clamp(sum[c] / static_cast<float>(taken), 0.0f, 1.0f);
                // Scaling by 256 both ways returns an even area of 200 as 200; a fractional
                // average is cut down, not rounded.
                const int byte = static_cast<int>(average * 256.0f);
                out[c] = static_cast<unsigned char>(std::min(byte, 255));
            }
        }
    }
}

// -------------------------------------------------------------------- zip

bool AddToZip(const WString& zipPath, const WString& filePath, const WString& folderInZip)
{
    constexpr size_t READ_PIECE = 16384;
    // What a report holds are logs and records, none near this size.
    constexpr uint64_t MAX_ZIPPED_FILE_BYTES = 256u << 20;

    // Unlike extractFileName, this does not treat a colon as a separator.
    size_t nameStart = filePath.find_last_of(u"/\\");
    nameStart = nameStart == WString::npos ? 0 : nameStart + 1;
    // Nothing is put between the two parts, so the folder must bring its own separator: "logs/"
    // gives "logs/a.txt", but "logs" gives "logsa.txt".
    WString entryName = folderInZip + filePath.substr(nameStart);
    stringReplaceAllInplace(entryName, u'\\', u'/');
    const ANSI::String entryUtf8 = toUTF8(entryName);

    const ANSI::String zipUtf8 = toUTF8(zipPath);
    // Opening for adding comes first because it keeps the entries already there; the create mode
    // starts a new archive.
    zipFile zip = zipOpen64(zipUtf8.c_str(), APPEND_STATUS_ADDINZIP);
    if (zip == nullptr)
        zip = zipOpen64(zipUtf8.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;

    zip_fileinfo info{}; // no time stamp, no attributes
    constexpr uLong UTF8_NAMES = 0x800;
    // Negative window bits select raw deflate without a zlib header, which is what zip entries
    // hold. The final 0 declines zip64 sizes, which the byte limit above makes unnecessary.
    const bool entryOpen = zipOpenNewFileInZip4_64(zip, entryUtf8.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                                   Z_DEFLATED, 9, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                                   nullptr, 0, 0, UTF8_NAMES, 0) == ZIP_OK;

    bool fileRead = false;
    bool copied = false;
    if (entryOpen)
    {
        // Read as every file outside the data is: a regular file only,
        // never waiting on a pipe, and not without end.
        std::vector<uint8_t> bytes;
        if (Platform::readFile(toUTF8(filePath), bytes, MAX_ZIPPED_FILE_BYTES))
        {
            fileRead = true;
            // Set before the loop so that an empty file, for which the loop never runs, counts as
            // copied.
            copied = true;
            // 40000 bytes go out as 16384, 16384 and 7232; the first failed write ends the loop.
            for (size_t at = 0; at < bytes.size() && copied; at += READ_PIECE)
            {
                const size_t piece = std::min<size_t>(READ_PIECE, bytes.size() - at);
                copied = zipWriteInFileInZip(zip, bytes.data() + at, static_cast<unsigned>(piece)) == ZIP_OK;
            }
        }
        // Closing the entry flushes the last compressed bytes, so an error here means the copy is
        // incomplete.
        if (zipCloseFileInZip(zip) != ZIP_OK)
            copied = false;
    }
    // Runs after a failed entry too, because it writes the central directory and releases the
    // handle.
    const bool closed = zipClose(zip, nullptr) == ZIP_OK;
    return entryOpen && fileRead && copied && closed;
}
} // namespace Utils
