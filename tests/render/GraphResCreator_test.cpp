// Textures and vertex shaders made by the graphics resource creator on the
// null device, and the pixel-format conversion they go through.

#include "core/Exception.h"
#include "platform/NullRenderDevice.h"
#include "platform/PixelConversion.h"
#include "platform/VertexShader.h"
#include "render/GraphResCreator.h"
#include "render/ImageDecoder.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Both macros are checked because compilers announce AddressSanitizer in different ways. The
// __has_feature test sits in its own nested #if, since a preprocessor that lacks it could not
// parse the expression. Defining the macro twice with the same text is legal, so both branches may
// apply.
#define TK_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TK_TEST_SANITIZED 1
#endif

// While set, every allocation through operator new of at least this many
// bytes fails, so the engine meets a std::bad_alloc where a big image would
// not fit. It takes its memory from malloc like the library's own, whose
// operator delete frees it. The sanitizers bring their own allocator and are
// left alone.
static std::atomic<size_t> g_failAllocationsFrom{0};
#ifndef TK_TEST_SANITIZED
// Replacing this one function covers the whole program, because the default array and nothrow
// forms of new call it too. A limit of 0 means no injection, and the limit itself is included:
// with 8 MiB set, a request of exactly 8 MiB fails.
void* operator new(size_t size)
{
    // Read once, so the test for zero and the comparison use the same value even if another thread
    // changes the limit in between.
    const size_t limit = g_failAllocationsFrom.load();
    if (limit != 0 && size >= limit)
        throw std::bad_alloc();
    // malloc may return null for a size of 0, which would look like exhausted memory here, while
    // operator new must return a valid pointer for it. Asking for one byte avoids that.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
#endif

namespace
{
// A baseline JPEG of one grey colour, written by libjpeg (with the JFIF start).
std::vector<uint8_t> greyJpeg(unsigned w, unsigned h)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // errors through it. The standard handler ends the process on a fatal error, so there is no
    // failure path to handle here.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Starting from a null pointer and size 0 makes libjpeg allocate the output with malloc and
    // enlarge it as needed. The buffer then belongs to the caller, hence the std::free below.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that field must be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3, 128);
    while (info.next_scanline < h) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Only after jpeg_finish_compress do out and outSize describe the complete file. Destroying
    // the compressor does not free this buffer, so copying from it here is still valid.
    std::vector<uint8_t> file(out, out + outSize);
    std::free(out);
    return file;
}

// A 32-bit BMP with an alpha bit field, rows bottom-up; pixels given as ARGB.
std::vector<uint8_t> bmp32(unsigned w, unsigned h, const std::vector<uint32_t>& argb)
{
    // The header is the 40-byte basic one plus four 4-byte channel masks, so pixels begin at 14 +
    // 56 = 70. A 2 x 1 image gives a file of 78 bytes. Rows of 4-byte pixels are already multiples
    // of four, so no row padding is needed.
    const uint32_t headerSize = 56, offset = 14 + headerSize, size = offset + w * h * 4;
    std::vector<uint8_t> f(size, 0);
    // Writes the low byte first, as BMP requires, whatever the byte order of the host. An ARGB
    // value therefore lands in the file as B, G, R, A.
    auto put = [&](size_t at, uint32_t v, int bytes = 4) {
        for (int i = 0; i < bytes; ++i)
            f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    f[0] = 'B', f[1] = 'M';
    put(2, size);
    put(10, offset);
    put(14, headerSize);
    put(18, w);
    put(22, h);
    put(26, 1, 2);
    put(28, 32, 2);
    put(30, 3);  // bit fields
    put(54, 0x00FF0000), put(58, 0x0000FF00), put(62, 0x000000FF), put(66, 0xFF000000);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            put(offset + ((h - 1 - y) * w + x) * 4, argb[y * w + x]);
    return f;
}

// Each test gets a fresh device and creator through SetUp. A test that needs other capabilities
// calls TearDown and then make again. The old creator has to go first, because a second one cannot
// be constructed while it lives.
class Creator : public ::testing::Test
{
protected:
    // The capabilities are set before createDevice so that the device and the creator both start
    // out with them. A vsVersion of 0 stands for a device without hardware vertex shaders. A
    // failed ASSERT leaves only this function, not the test that called it.
    void make(bool pow2, uint32_t vsVersion = 0xFFFE0101u)
    {
        system.caps.pow2Textures = pow2;
        system.caps.vertexShaderVersion = vsVersion;
        sPresentParams params;
        params.backBufferWidth = 64;
        params.backBufferHeight = 64;
        iRenderDevice* d = nullptr;
        ASSERT_EQ(system.createDevice(nullptr, 0, params, &d), RD_OK);
        device = static_cast<cNullRenderDevice*>(d);
        creator = std::make_unique<cGraphResCreator>(device);
    }
    void SetUp() override { make(false); }
    // The creator was built on the device pointer, so it is destroyed before the device is
    // released. The pointer is not cleared here, so a test calling this itself must call make
    // afterwards, before the framework runs TearDown again.
    void TearDown() override
    {
        creator.reset();
        if (device)
            device->release();
    }
    std::vector<uint8_t> level0(iRDTexture* t)
    {
        // The cast relies on the textures coming from the null device, whose implementation keeps
        // its pixels in readable memory. The result is returned by value, so it can be compared
        // after the texture is released.
        return static_cast<cRDTextureImpl*>(t)->levelData(0);
    }

    cNullRenderSystem system;
    cNullRenderDevice* device = nullptr;
    std::unique_ptr<cGraphResCreator> creator;
};
} // namespace

TEST(PixelConversion, QuantisesToEachFormatLikeTheHandComputedValues)
{
    // Two pixels: (r 255, g 128, b 0, a 200) and (r 8, g 4, b 252, a 100).
    sDecodedImage src;
    src.width = 2;
    src.height = 1;
    src.format = PF_A8R8G8B8;
    // Bytes are in B, G, R, A order. For R5G6B5 the first pixel gives r (255 * 31 + 127) / 255 =
    // 31, g (128 * 63 + 127) / 255 = 32 and b 0. Packed, that is 0xFC00, stored low byte first as
    // 00 FC. In the X formats the unused bits are expected to be set, which is why X1R5G5B5 ends
    // in 0x84 where A1R5G5B5 has 0x04.
    src.pixels = {0, 128, 255, 200, 252, 4, 8, 100};
    struct sCase
    {
        uint32_t format;
        std::vector<uint8_t> bytes;
    } cases[] = {
        // Channels are rounded: q = (v * max + 127) / 255.
        {PF_A8R8G8B8, {0, 128, 255, 200, 252, 4, 8, 100}},
        {PF_X8R8G8B8, {0, 128, 255, 255, 252, 4, 8, 255}},
        {PF_R8G8B8, {0, 128, 255, 252, 4, 8}},
        {PF_R5G6B5, {0x00, 0xFC, 0x3F, 0x08}},       // 31,32,0 | 1,1,31 (g 4 -> 1)
        {PF_A1R5G5B5, {0x00, 0xFE, 0x1F, 0x04}},     // alpha 200 -> 1, 100 -> 0; g 4 -> 0
        {PF_X1R5G5B5, {0x00, 0xFE, 0x1F, 0x84}},
        {PF_A4R4G4B4, {0x80, 0xCF, 0x0F, 0x60}},     // a 12, r 15, g 8, b 0 | a 6, r 0, g 0, b 15
        {PF_R3G3B2, {0xF0, 0x03}},
        {PF_A8R3G3B2, {0xF0, 0xC8, 0x03, 0x64}},
        {PF_A8, {200, 100}},
    };
    for (const sCase& c : cases) {
        sDecodedImage out;
        ASSERT_TRUE(ImageDecoder::convert(src, c.format, out)) << PixelFormat::name(c.format);
        EXPECT_EQ(out.format, c.format);
        EXPECT_EQ(out.pixels, c.bytes) << PixelFormat::name(c.format);
    }
    // Expanding back: 5 and 6 bits widen to the nearest 8-bit value.
    std::vector<uint8_t> bgra;
    // 0xFC00 holds r 31, g 32, b 0. Green becomes 32 * 255 / 63 = 129.5, rounded to 130, so the
    // 128 it came from is not restored. A format without alpha reads back as opaque.
    const uint8_t r565[2] = {0x00, 0xFC};
    ASSERT_TRUE(PixelConversion::toBGRA(PF_R5G6B5, r565, 1, 1, bgra));
    EXPECT_EQ(bgra, (std::vector<uint8_t>{0, 130, 255, 255}));
    // 0xCF80 holds a 12, r 15, g 8, b 0. Four bits widen by a factor of 17, giving 204, 255, 136
    // and 0.
    const uint8_t a4[2] = {0x80, 0xCF};
    ASSERT_TRUE(PixelConversion::toBGRA(PF_A4R4G4B4, a4, 1, 1, bgra));
    EXPECT_EQ(bgra, (std::vector<uint8_t>{0, 136, 255, 204}));
}

TEST(PixelConversion, BlockFormatsKeepTheAlphaTheirFormatHolds)
{
    // 4x4, top half opaque red, bottom half blue at alpha 100.
    sDecodedImage src;
    src.width = src.height = 4;
    for (int i = 0; i < 16; ++i) {
        const bool top = i < 8;
        const uint8_t px[4] = {static_cast<uint8_t>(top ? 0 : 255), 0, static_cast<uint8_t>(top ? 255 : 0),
                               static_cast<uint8_t>(top ? 255 : 100)};
        src.pixels.insert(src.pixels.end(), px, px + 4);
    }
    // The expected values belong to the bottom half after a round trip. DXT1 loses the blue as
    // well, because alpha 100 falls on the transparent side and transparent texels decode as
    // black. DXT5 keeps 100 exactly, since a block with only two alpha values can store both as
    // its endpoints. In DXT4 the blue is scaled by alpha: 255 * 100 / 255 = 100.
    struct sCase
    {
        uint32_t format;
        int bottomAlpha;
        int bottomBlue;
    } cases[] = {
        {PF_DXT1, 0, 0},      // 1-bit alpha: transparent black
        {PF_DXT3, 102, 255},  // 4 bits: 100 -> 6 -> 102
        {PF_DXT5, 100, 255},
        {PF_DXT4, 100, 100},  // premultiplied colour
    };
    for (const sCase& c : cases) {
        sDecodedImage dxt, back;
        ASSERT_TRUE(ImageDecoder::convert(src, c.format, dxt));
        // A 4 x 4 image is exactly one block, which takes 8 bytes in DXT1 and 16 in the other
        // formats.
        EXPECT_EQ(dxt.pixels.size(), c.format == PF_DXT1 ? 8u : 16u);
        ASSERT_TRUE(ImageDecoder::convert(dxt, PF_A8R8G8B8, back));
        EXPECT_EQ(back.pixels[0 * 4 + 2], 255) << PixelFormat::name(c.format) << " top red";
        EXPECT_EQ(back.pixels[0 * 4 + 3], 255) << PixelFormat::name(c.format) << " top alpha";
        EXPECT_EQ(back.pixels[12 * 4 + 3], c.bottomAlpha) << PixelFormat::name(c.format);
        // Pixel 12 is the first of the bottom row. Colour endpoints have only 5 bits for blue, so
        // the premultiplied 100 is stored as 12 and comes back as 99, hence the tolerance of 1.
        EXPECT_NEAR(back.pixels[12 * 4 + 0], c.bottomBlue, 1) << PixelFormat::name(c.format);
    }
}

TEST_F(Creator, TextureFromMemoryTakesTheRequestedFormat)
{
    // These are the two pixels of the quantisation test written as ARGB, so the level data
    // expected below is that test's A1R5G5B5 row.
    const std::vector<uint8_t> file = bmp32(2, 1, {0xC8FF8000u, 0x640804FCu});
    iRDTexture* texture = nullptr;
    sImageInfo info;
    creator->createTextureFromMemory(file.data(), static_cast<unsigned>(file.size()), &texture, PF_A1R5G5B5, POOL_MANAGED, &info);
    ASSERT_NE(texture, nullptr);
    sSurfaceDesc desc;
    texture->getLevelDesc(0, desc);
    EXPECT_EQ(desc.format, static_cast<uint32_t>(PF_A1R5G5B5));
    EXPECT_EQ(desc.pool, static_cast<uint32_t>(POOL_MANAGED));
    EXPECT_EQ(texture->getLevelCount(), 1u);
    EXPECT_EQ(level0(texture), (std::vector<uint8_t>{0x00, 0xFE, 0x1F, 0x04}));
    EXPECT_EQ(info.width, 2u);
    EXPECT_EQ(info.height, 1u);
    // The info describes the file, not the texture: it reports 32-bit pixels although the texture
    // was made with 16.
    EXPECT_EQ(info.format, static_cast<uint32_t>(PF_A8R8G8B8));
    EXPECT_EQ(info.imageFileFormat, static_cast<uint32_t>(IFF_BMP));
    texture->release();

    // The automatic format is the file's own.
    creator->createTextureFromMemory(file.data(), static_cast<unsigned>(file.size()), &texture, PF_UNKNOWN, POOL_MANAGED, nullptr);
    texture->getLevelDesc(0, desc);
    EXPECT_EQ(desc.format, static_cast<uint32_t>(PF_A8R8G8B8));
    texture->release();
}

TEST_F(Creator, PowerOfTwoDevicesGetPaddedTextures)
{
    // The capability is fixed when the device is made, so the one from SetUp is replaced by one
    // that demands power-of-two sides.
    TearDown();
    make(true);
    // The colour is opaque, so an alpha of 0 can only come from padding and never from the
    // picture.
    std::vector<uint32_t> argb(100 * 60, 0xFF336699u);
    const std::vector<uint8_t> file = bmp32(100, 60, argb);
    iRDTexture* texture = nullptr;
    sImageInfo info;
    creator->createTextureFromMemory(file.data(), static_cast<unsigned>(file.size()), &texture, PF_UNKNOWN, POOL_MANAGED, &info);
    sSurfaceDesc desc;
    texture->getLevelDesc(0, desc);
    EXPECT_EQ(desc.width, 128u);
    EXPECT_EQ(desc.height, 64u);
    EXPECT_EQ(info.width, 100u);
    EXPECT_EQ(info.height, 60u);
    const std::vector<uint8_t> px = level0(texture);
    // Rows are now 128 pixels wide, so the last picture pixel, column 99 of row 59, is number 59 *
    // 128 + 99 = 7651. The next column is already padding.
    EXPECT_EQ(px[(59 * 128 + 99) * 4 + 0], 0x99) << "image in the top-left corner";
    EXPECT_EQ(px[(59 * 128 + 100) * 4 + 3], 0) << "padding is empty";
    texture->release();

    // Raw pixels too.
    std::vector<uint8_t> rgb(3 * 5 * 3, 7);
    sImageBuffer image;
    image.format = sImageBuffer::IF_R8G8B8;
    image.width = 5;
    image.height = 3;
    image.size = static_cast<unsigned>(rgb.size());
    image.data = rgb.data();
    // The info still holds the values of the 100 x 60 BMP, so the width of 5 checked below shows
    // that this call fills it too.
    creator->createTextureFromPixels(image, &texture, POOL_MANAGED, &info);
    texture->getLevelDesc(0, desc);
    EXPECT_EQ(desc.width, 8u);
    EXPECT_EQ(desc.height, 4u);
    EXPECT_EQ(desc.format, static_cast<uint32_t>(PF_R8G8B8));
    EXPECT_EQ(info.width, 5u);
    EXPECT_EQ(info.mipLevels, 0u);
    // Sides of 5 and 3 grow to 8 and 4. The last picture pixel is column 4 of row 2, at byte (2 *
    // 8 + 4) * 3 = 60, and the pixel after it is padding.
    EXPECT_EQ(level0(texture)[(2 * 8 + 4) * 3], 7);
    EXPECT_EQ(level0(texture)[(2 * 8 + 5) * 3], 0);
    texture->release();
}

TEST_F(Creator, TextureFromPixelsCopiesEachFormat)
{
    for (int format : {sImageBuffer::IF_R5G6B5, sImageBuffer::IF_R8G8B8, sImageBuffer::IF_A8R8G8B8}) {
        const unsigned bpp = sImageBuffer::bytesPerPixel(format);
        std::vector<uint8_t> pixels(3 * 2 * bpp);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 7 + 1);
        sImageBuffer image{format, 3, 2, static_cast<unsigned>(pixels.size()), pixels.data()};
        iRDTexture* texture = nullptr;
        creator->createTextureFromPixels(image, &texture, POOL_MANAGED, nullptr);
        sSurfaceDesc desc;
        texture->getLevelDesc(0, desc);
        EXPECT_EQ(desc.format, static_cast<uint32_t>(sImageBuffer::toPixelFormat(format)));
        EXPECT_EQ(level0(texture), pixels) << "format " << format;
        texture->release();
    }
}

TEST_F(Creator, BadImagesGiveTheirErrors)
{
    // Returns the text of the engine error, or "no error" if the load succeeded. It also checks
    // that a failed call leaves the caller's pointer null. Any other exception type passes through
    // and fails the test.
    auto message = [&](const std::vector<uint8_t>& data) -> std::string {
        iRDTexture* texture = nullptr;
        try {
            creator->createTextureFromMemory(data.data(), static_cast<unsigned>(data.size()), &texture, PF_UNKNOWN, POOL_MANAGED,
                                             nullptr);
        } catch (const Debug::Exception& e) {
            EXPECT_EQ(texture, nullptr);
            return toUTF8(e.getMessage());
        }
        if (texture)
            texture->release();
        return "no error";
    };
    std::vector<uint8_t> bm54(54, 0);
    bm54[0] = 'B', bm54[1] = 'M';
    EXPECT_EQ(message(bm54), "Unknown texture format") << "a BMP needs more than 54 bytes";
    EXPECT_EQ(message({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}), "Unknown texture format");
    EXPECT_EQ(message({}), "Unknown texture format");
    // The complete file has 70 + 64 = 134 bytes. Cut to 80 it keeps a valid header but only 10
    // bytes of pixels, so it is recognised as a BMP and fails later than the cases above.
    std::vector<uint8_t> bmp = bmp32(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
    bmp.resize(80);  // pixels cut off
    EXPECT_NE(message(bmp).find("D3DXCreateTextureFromFileInMemoryEx(...)"), std::string::npos);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    EXPECT_EQ(message(png), "Undefined PNG Error");

    std::vector<uint8_t> pixels(10, 0);
    // 2 x 2 pixels of four bytes need 16 bytes, but the buffer states 10. The second image has a
    // size that would suit 2 x 1 pixels of four bytes, so there the format number is what is
    // wrong.
    sImageBuffer wrongSize{sImageBuffer::IF_A8R8G8B8, 2, 2, 10, pixels.data()};
    sImageBuffer wrongFormat{7, 2, 1, 8, pixels.data()};
    for (const sImageBuffer& image : {wrongSize, wrongFormat}) {
        iRDTexture* texture = nullptr;
        EXPECT_THROW(creator->createTextureFromPixels(image, &texture, POOL_MANAGED, nullptr), Debug::Exception);
        EXPECT_EQ(texture, nullptr);
    }
}

TEST_F(Creator, HugeImagesEndAsEngineErrors)
{
    // A small file whose frame header claims 16000 x 16000 pixels: within the
    // largest side, far beyond the byte cap. Refused before decoding.
    std::vector<uint8_t> jpeg = greyJpeg(8, 8);
    const uint8_t sof0[2] = {0xFF, 0xC0};
    // The marker FF C0 is followed by a 2-byte length and a 1-byte precision, which puts the
    // height at offset 5 and the width at offset 7, high byte first. 16000 is 0x3E80, so each side
    // becomes 3E 80. In compressed data an FF byte is followed by 00, so the search cannot mistake
    // pixels for the marker.
    auto sof = std::search(jpeg.begin(), jpeg.end(), sof0, sof0 + 2);
    ASSERT_NE(sof, jpeg.end());
    const size_t at = static_cast<size_t>(sof - jpeg.begin());
    jpeg[at + 5] = 16000 >> 8, jpeg[at + 6] = 16000 & 0xFF;  // height
    jpeg[at + 7] = 16000 >> 8, jpeg[at + 8] = 16000 & 0xFF;  // width
    iRDTexture* texture = nullptr;
    try {
        creator->createTextureFromMemory(jpeg.data(), static_cast<unsigned>(jpeg.size()), &texture, PF_UNKNOWN,
                                         POOL_MANAGED, nullptr);
        ADD_FAILURE() << "a 16000 x 16000 JPEG was decoded";
    } catch (const Debug::Exception& e) {
        EXPECT_EQ(toUTF8(e.getMessage()), "JPEG Internal Error or data corrupt: image too large");
    }
    EXPECT_EQ(texture, nullptr);
    if (texture)
        texture->release();

#ifdef TK_TEST_SANITIZED
    // The skip leaves the test here, after the oversized header has already been checked.
    GTEST_SKIP() << "allocation failures are not injected under the sanitizers";
#else
    // An image within the caps that does not fit in memory.
    const std::vector<uint8_t> big = greyJpeg(2048, 2048);
    // Both inputs are built before the limit is set, because this 16 MiB buffer would itself be
    // refused afterwards.
    std::vector<uint8_t> pixels(size_t(2048) * 2048 * 4, 0);
    const sImageBuffer raw{sImageBuffer::IF_A8R8G8B8, 2048, 2048, static_cast<uint32_t>(pixels.size()), pixels.data()};
    // 8 MiB is below the 12 MiB that 2048 x 2048 pixels take at three bytes each and the 16 MiB at
    // four, while small allocations such as error messages still succeed.
    g_failAllocationsFrom = 8u << 20;
    std::string fromMemory, fromPixels;
    try {
        creator->createTextureFromMemory(big.data(), static_cast<unsigned>(big.size()), &texture, PF_UNKNOWN,
                                         POOL_MANAGED, nullptr);
    } catch (const Debug::Exception& e) {
        fromMemory = toUTF8(e.getMessage());
    } catch (const std::bad_alloc&) {
        fromMemory = "std::bad_alloc";
    }
    try {
        creator->createTextureFromPixels(raw, &texture, POOL_MANAGED, nullptr);
    } catch (const Debug::Exception& e) {
        fromPixels = toUTF8(e.getMessage());
    } catch (const std::bad_alloc&) {
        fromPixels = "std::bad_alloc";
    }
    // Reset before anything is checked, since the limit applies to the whole program and the
    // reload below needs the large blocks.
    g_failAllocationsFrom = 0;
    EXPECT_EQ(fromMemory, "Not enough memory for the image");
    EXPECT_EQ(fromPixels, "Not enough memory for the image");
    EXPECT_EQ(texture, nullptr);
    // With the memory there, the same file loads.
    creator->createTextureFromMemory(big.data(), static_cast<unsigned>(big.size()), &texture, PF_UNKNOWN, POOL_MANAGED,
                                     nullptr);
    ASSERT_NE(texture, nullptr);
    texture->release();
#endif
}

TEST_F(Creator, VertexShadersUseTheSpriteDeclaration)
{
    std::vector<uint32_t> tokens;
    std::string error;
    ASSERT_TRUE(VS::assemble("vs.1.1\nm4x4 oPos, v0, c0\nmov oD0, v5\nmov oT0, v7\nmov oT1, v8\n", tokens, &error)) << error;
    uint32_t handle = 0;
    // The length is passed in bytes, four for each token.
    EXPECT_EQ(creator->createVertexShader(tokens.data(), static_cast<unsigned>(tokens.size() * 4), &handle), RD_OK);
    ASSERT_NE(handle, 0u);
    const sVertexShaderEntry* entry = device->findShader(handle);
    ASSERT_NE(entry, nullptr);
    // The declaration has four elements in a 32-byte vertex. Register 5 starts at byte 12, after
    // the position, and the last element starts at 24, leaving it 8 bytes.
    EXPECT_EQ(entry->declaredStride, 32u);
    ASSERT_EQ(entry->elements.size(), 4u);
    EXPECT_EQ(entry->elements[1].reg, 5u);
    EXPECT_EQ(entry->elements[1].offset, 12u);
    EXPECT_EQ(entry->elements[3].offset, 24u);
    EXPECT_EQ(entry->usage, 0u);
    creator->releaseVertexShader(&handle);
    EXPECT_EQ(device->liveVertexShaderCount(), 0u);

    // A truncated stream is refused with a reason instead of a silent zero handle.
    uint32_t bad = 0;
    try {
        // Four bytes fewer drop exactly the last token, which is the end token the error has to
        // mention.
        creator->createVertexShader(tokens.data(), static_cast<unsigned>(tokens.size() * 4 - 4), &bad);
        ADD_FAILURE() << "accepted";
    } catch (const Debug::Exception& e) {
        EXPECT_NE(toUTF8(e.getMessage()).find("end token"), std::string::npos) << toUTF8(e.getMessage());
    }

    // An empty stream is refused rather than searched for an end token.
    EXPECT_THROW(creator->createVertexShader(tokens.data(), 0, &bad), Debug::Exception);
    EXPECT_EQ(device->liveVertexShaderCount(), 0u);

    // Without hardware vertex shaders the software usage is asked for.
    TearDown();
    // Version 0 makes the major version 0 as well. The same tokens are then accepted, but the
    // shader is created with the software usage instead of 0.
    make(false, 0);
    EXPECT_EQ(creator->getVertexShaderMajorVersion(), 0u);
    creator->createVertexShader(tokens.data(), static_cast<unsigned>(tokens.size() * 4), &handle);
    EXPECT_EQ(device->findShader(handle)->usage, VS_SOFTWARE_USAGE);
}

TEST_F(Creator, IsASingleton)
{
    EXPECT_EQ(iGraphResourceCreator::getInstance(), creator.get());
    // An object whose constructor throws is never destroyed, so no destructor of the second
    // creator runs while the fixture's one is in use.
    EXPECT_THROW(cGraphResCreator second(device), Debug::Exception);
}

TEST_F(Creator, PicturesDecodedAheadAreTakenByTheirTexturesAndDecodedOnce)
{
    const std::vector<uint8_t> jpeg = greyJpeg(20, 10);
    const std::vector<uint8_t> other = greyJpeg(6, 4);
    std::vector<uint8_t> broken = jpeg;
    broken.resize(broken.size() / 2);  // a JPEG cut short
    // The counter is not reset between tests, so only differences from this value are compared.
    const uint64_t before = ImageDecoder::decodedPictures();
    // Only the file contents are handed over, without names, so a texture can find its picture
    // only by its data. The two intact pictures differ in width, 20 and 6, which shows below that
    // each texture got its own.
    cGraphResCreator::decodeAhead({jpeg, broken, other});

    // Made at once, while the thread may still be at it: each waits for its own.
    sImageInfo info;
    iRDTexture* texture = nullptr;
    creator->createTextureFromFile(jpeg, &texture, PF_UNKNOWN, POOL_MANAGED, &info, u"first.jpg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(info.width, 20u);
    EXPECT_EQ(info.imageFileFormat, static_cast<uint32_t>(IFF_JPG));
    // JPEG is lossy, so the grey of 128 may come back slightly off.
    EXPECT_NEAR(level0(texture)[0], 128, 2);
    texture->release();
    creator->createTextureFromFile(other, &texture, PF_UNKNOWN, POOL_MANAGED, &info, u"other.jpg");
    EXPECT_EQ(info.width, 6u);
    texture->release();
    // The count of 3 includes the attempt at the broken file, which stands before the last picture
    // in the list.
    EXPECT_EQ(ImageDecoder::decodedPictures() - before, 3u) << "each file decoded once, on the thread";

    // One that did not decode there is the texture's to decode, with its error.
    EXPECT_THROW(creator->createTextureFromFile(broken, &texture, PF_UNKNOWN, POOL_MANAGED, &info, u"broken.jpg"),
                 Debug::Exception);
    // Taken pictures are not kept for a second texture.
    creator->createTextureFromFile(jpeg, &texture, PF_UNKNOWN, POOL_MANAGED, &info, u"again.jpg");
    texture->release();
    // On top of the 3 from the thread come the second attempt at the broken file and the new
    // decode of the first picture.
    EXPECT_EQ(ImageDecoder::decodedPictures() - before, 5u);
    // Pictures decoded ahead are held by the class, not by one creator, so they are dropped here
    // to keep them from reaching a later test.
    cGraphResCreator::dropKeptDecoded();
}
