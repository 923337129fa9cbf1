#pragma once

// Image files to pixels: recognising the file type, the BMP, DDS, PNG and
// JPEG decoders, and converting pixels to the format a texture asks for
// (platform/PixelConversion.h does the pixels).

#include "base/Export.h"
#include "platform/RenderDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A decoded image: packed rows, top row first. `format` is the format of
// `pixels` (A8R8G8B8 for everything but DXT data, which stays in blocks);
// `fileFormat` is the format the file itself stores, which a texture created
// with the "automatic" format takes.
struct TK_API sDecodedImage
{
    uint32_t format = PF_A8R8G8B8;
    uint32_t fileFormat = PF_A8R8G8B8;
    uint32_t fileType = IFF_BMP;  // eImageFileFormat
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> pixels;
};

namespace ImageDecoder
{
// Largest width or height accepted from a file.
constexpr unsigned MAX_DIMENSION = 16384;
// Largest decoded image in bytes.
constexpr uint64_t MAX_BYTES = 512ull * 1024 * 1024;

enum eImageType
{
    IMAGE_UNKNOWN,
    IMAGE_BMP,
    IMAGE_DDS,
    IMAGE_PNG,
    IMAGE_JPEG,
};

// Recognises the file by its first bytes: "BM" with more than 54 bytes,
// "DDS " with more than 112, 0x89 "PNG" with more than 4, and a JPEG only with
// the JFIF start FF D8 FF E0 00 10 "JFIF" 00 and at least 12 bytes.
TK_API eImageType sniff(const void* data, size_t size);

// BMP and DDS: RD_OK, or RDERR_INVALIDDATA for data they cannot read
// (truncated, inconsistent or unsupported); `why` says what.
TK_API int32_t decodeBMP(const void* data, size_t size, sDecodedImage& out, std::string* why = nullptr);
TK_API int32_t decodeDDS(const void* data, size_t size, sDecodedImage& out, std::string* why = nullptr);

// PNG and JPEG decode from memory. Failures raise Debug::Exception with the
// texts "png_create_read_struct: failed", "png_create_info_struct: failed",
// "Undefined PNG Error", "JPEG: only 24-bits RGB" and "JPEG Internal Error or
// data corrupt" followed by the library's message. Library messages are also
// logged ("PNG Error: ", "PNG warning: " on the log "game").
TK_API void decodePNG(const void* data, size_t size, sDecodedImage& out);
TK_API void decodeJPEG(const void* data, size_t size, sDecodedImage& out);

// The size a PNG file's header gives, without decoding it, for a file whose
// chunks are whole: each inside the data with its checksum right, the header
// first, image data present and the end chunk last, and the size within the
// caps. False for anything else (decoding it tells what is wrong).
TK_API bool wholePngSize(const void* data, size_t size, unsigned& width, unsigned& height);

// Any of the four types, recognised by sniff, without raising: false (and,
// when why is given, the reason) for data that is not a picture of a known
// type or cannot be decoded. For callers that must go on without the picture.
TK_API bool decode(const void* data, size_t size, sDecodedImage& out, std::string* why = nullptr);

// How many PNG and JPEG pictures were decoded (tried) since the start: a
// picture is costly to decode, and one is not decoded twice where once does.
TK_API uint64_t decodedPictures();

// While one lives on a thread, the decoders on that thread log nothing and
// only note that they would have: a picture decoded ahead on a thread of its
// own is then decoded again where its messages go to the log.
class TK_API QuietDecoding
{
public:
    QuietDecoding();
    ~QuietDecoding();
    QuietDecoding(const QuietDecoding&) = delete;
    QuietDecoding& operator=(const QuietDecoding&) = delete;
    // Whether a decoder had something to say since this began.
    bool spoke() const;
};

// The texture format an image gets when none is asked for: the file's own,
// with 24-bit colour widened to X8R8G8B8 as display hardware stores it.
TK_API uint32_t automaticFormat(const sDecodedImage& image);

// Converts the image to the format (PF_UNKNOWN: automaticFormat). Colour
// loses the bits the format does not have; formats without alpha become
// opaque, A1R5G5B5 keeps alpha >= 128 as opaque, DXT1 likewise, DXT3 keeps 4
// alpha bits and DXT5 8. DXT2 and DXT4 store premultiplied colour. Returns
// false for a format a texture cannot have.
TK_API bool convert(const sDecodedImage& source, uint32_t format, sDecodedImage& out);
// The same from an image no longer needed: where the format stays, its
// pixels move over instead of being copied.
TK_API bool convert(sDecodedImage&& source, uint32_t format, sDecodedImage& out);

// Places the image in the top-left corner of a larger zero-filled one.
TK_API void pad(sDecodedImage& image, unsigned width, unsigned height);
} // namespace ImageDecoder
