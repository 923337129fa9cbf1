// The texture saver: raw images, device surfaces and textures written as PNG
// and JPEG and read back with the libraries; its errors; files and folders.

#include "render/Texture.h"
#include "render/TextureSaver.h"
#include "support/FileFixtures.h"
#include "support/NullRenderer.h"
#include "support/RaisedMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace
{
struct RGB
{
    int r, g, b;
};

// A smooth picture (JPEG keeps it close) with distinct pixels.
RGB sample(unsigned x, unsigned y)
{
    return RGB{60 + 12 * int(x), 100 + 15 * int(y), 200 - 10 * int(x)};
}

struct Picture
{
    unsigned width = 0, height = 0;
    bool alpha = false;
    std::vector<uint8_t> rgb;  // packed R, G, B
    RGB at(unsigned x, unsigned y) const
    {
        const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
        return RGB{p[0], p[1], p[2]};
    }
};

bool readPNG(const std::string& path, Picture& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    out.alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGB;
    out.width = image.width;
    out.height = image.height;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

bool readJPEG(const std::string& path, Picture& out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<size_t>(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

// The image in one of the three raw formats; 16-bit pixels keep 5, 6, 5 bits.
struct RawImage
{
    std::vector<unsigned char> bytes;
    sImageBuffer buffer;
};

RawImage makeImage(int format, unsigned width, unsigned height)
{
    RawImage raw;
    unsigned bpp = sImageBuffer::bytesPerPixel(format);
    raw.bytes.resize(static_cast<size_t>(width) * height * bpp);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            RGB c = sample(x, y);
            unsigned char* p = raw.bytes.data() + (static_cast<size_t>(y) * width + x) * bpp;
            if (format == sImageBuffer::IF_R5G6B5) {
                uint16_t v = uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
                p[0] = uint8_t(v);
                p[1] = uint8_t(v >> 8);
            } else {
                p[0] = uint8_t(c.b);
                p[1] = uint8_t(c.g);
                p[2] = uint8_t(c.r);
                if (bpp == 4)
                    p[3] = uint8_t(x * 50);  // alpha, which the files drop
            }
        }
    raw.buffer.format = format;
    raw.buffer.width = width;
    raw.buffer.height = height;
    raw.buffer.size = static_cast<unsigned>(raw.bytes.size());
    raw.buffer.data = raw.bytes.data();
    return raw;
}

// What a pixel of the sample reads as after the format: 16-bit pixels lose
// their low bits, which come back as zero.
RGB expected(int format, unsigned x, unsigned y)
{
    RGB c = sample(x, y);
    if (format == sImageBuffer::IF_R5G6B5 || format == PF_R5G6B5)
        return RGB{c.r & 0xF8, c.g & 0xFC, c.b & 0xF8};
    return c;
}

// Every pixel within the tolerance; JPEG pictures (tolerance above 0) must
// also stay close on average, which a lost or swapped channel would not.
void expectPicture(const Picture& picture, int format, unsigned width, unsigned height, int tolerance)
{
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    double total = 0.0;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            RGB want = expected(format, x, y), got = picture.at(x, y);
            EXPECT_NEAR(got.r, want.r, tolerance) << x << "," << y;
            EXPECT_NEAR(got.g, want.g, tolerance) << x << "," << y;
            EXPECT_NEAR(got.b, want.b, tolerance) << x << "," << y;
            total += std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b);
        }
    if (tolerance > 0) {
        EXPECT_LT(total / (3.0 * width * height), 10.0);
    }
}

// Small pictures at the default quality (75, colour at half resolution)
// stray by up to about 25 at their edges.
const int JPEG_TOLERANCE = 32;

class TextureSaverTest : public NullRendererTest
{
protected:
    void SetUp() override
    {
        NullRendererTest::SetUp();
        make();
        saver = iTextureSaver::getInstance();
        ASSERT_NE(saver, nullptr);
    }
    std::string file(const std::string& name) const { return temp / name; }
    WString path(const std::string& name) const { return ANSI::fromUTF8(file(name)); }

    // A device texture of the format holding the sample picture.
    iRDTexture* deviceTexture(uint32_t format, unsigned width, unsigned height)
    {
        iRDTexture* texture = nullptr;
        EXPECT_EQ(device().createTexture(width, height, 1, 0, format, POOL_MANAGED, &texture), RD_OK);
        if (texture == nullptr || PixelFormat::isCompressed(format))
            return texture;
        sLockedRect locked;
        texture->lockRect(0, locked, nullptr, 0);
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                RGB c = sample(x, y);
                auto* p = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch;
                const unsigned bpp = PixelFormat::bytesPerPixel(format);
                if (bpp == 2) {
                    // Every 16-bit format gets the 5-6-5 pattern; only R5G6B5 is saved.
                    uint16_t v = uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
                    p[x * 2] = uint8_t(v);
                    p[x * 2 + 1] = uint8_t(v >> 8);
                } else {
                    p[x * bpp] = uint8_t(c.b);
                    p[x * bpp + 1] = uint8_t(c.g);
                    p[x * bpp + 2] = uint8_t(c.r);
                    if (bpp == 4)
                        p[x * bpp + 3] = 0;  // fully transparent: the file keeps the colours
                }
            }
        texture->unlockRect(0);
        return texture;
    }

    Fixtures::TempFolder temp;
    iTextureSaver* saver = nullptr;
};
} // namespace

TEST_F(TextureSaverTest, RawImagesOfEveryFormatRoundTripAsRGBFiles)
{
    const int formats[] = {sImageBuffer::IF_R5G6B5, sImageBuffer::IF_R8G8B8, sImageBuffer::IF_A8R8G8B8};
    for (int format : formats) {
        SCOPED_TRACE(format);
        // Five pixels a row: 15 bytes, which is not a multiple of four.
        RawImage raw = makeImage(format, 5, 3);
        std::string name = "image" + std::to_string(format);
        saver->saveImagePNG(raw.buffer, path(name + ".png"));
        saver->saveImageJPEG(raw.buffer, path(name + ".jpg"));
        Picture png, jpeg;
        ASSERT_TRUE(readPNG(file(name + ".png"), png));
        EXPECT_FALSE(png.alpha);
        expectPicture(png, format, 5, 3, 0);
        ASSERT_TRUE(readJPEG(file(name + ".jpg"), jpeg));
        expectPicture(jpeg, format, 5, 3, JPEG_TOLERANCE);
    }
}

TEST_F(TextureSaverTest, SurfacesAreReadThroughACopyInTheirFormat)
{
    struct Case
    {
        uint32_t format;
        const char* error;  // null: saved
    };
    const Case cases[] = {
        {PF_A8R8G8B8, nullptr},
        {PF_X8R8G8B8, nullptr},
        {PF_R5G6B5, nullptr},
        {PF_R8G8B8, "Incorrect pixel format for texture saving"},
        {PF_A1R5G5B5, "Incorrect pixel format for texture saving"},
        {PF_DXT1, "Can't create surface for texture saving"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PixelFormat::name(c.format));
        iRDTexture* texture = deviceTexture(c.format, 6, 4);
        ASSERT_NE(texture, nullptr);
        iRDSurface* surface = nullptr;
        ASSERT_EQ(texture->getSurfaceLevel(0, &surface), RD_OK);
        std::string name = std::string("surface_") + PixelFormat::name(c.format);
        std::string error = Fixtures::raisedMessage([&] { saver->saveSurfacePNG(surface, path(name + ".png")); });
        std::string jpegError = Fixtures::raisedMessage([&] { saver->saveSurfaceJPEG(surface, path(name + ".jpg")); });
        surface->release();
        texture->release();
        if (c.error != nullptr) {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(jpegError, c.error);
            EXPECT_TRUE(Fixtures::readBytes(file(name + ".png")).empty());
            continue;
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(jpegError, "");
        Picture png, jpeg;
        ASSERT_TRUE(readPNG(file(name + ".png"), png));
        EXPECT_FALSE(png.alpha);
        expectPicture(png, int(c.format), 6, 4, 0);
        ASSERT_TRUE(readJPEG(file(name + ".jpg"), jpeg));
        expectPicture(jpeg, int(c.format), 6, 4, JPEG_TOLERANCE);
    }
}

TEST_F(TextureSaverTest, TexturesSaveTheirTopLevelAndATextureWithoutOneWritesNothing)
{
    RawImage raw = makeImage(sImageBuffer::IF_A8R8G8B8, 4, 2);
    cTexture texture(0, u"test/picture.png", &raw.buffer);
    saver->saveTexturePNG(&texture, path("texture.png"));
    saver->saveTextureJPEG(&texture, path("texture.jpg"));
    Picture png, jpeg;
    ASSERT_TRUE(readPNG(file("texture.png"), png));
    expectPicture(png, sImageBuffer::IF_A8R8G8B8, 4, 2, 0);
    ASSERT_TRUE(readJPEG(file("texture.jpg"), jpeg));
    expectPicture(jpeg, sImageBuffer::IF_A8R8G8B8, 4, 2, JPEG_TOLERANCE);

    EXPECT_EQ(Fixtures::raisedMessage([&] { saver->saveTexturePNG(nullptr, path("none.png")); }), "");
    EXPECT_EQ(Fixtures::raisedMessage([&] { saver->saveTextureJPEG(nullptr, path("none.jpg")); }), "");
    EXPECT_TRUE(Fixtures::readBytes(file("none.png")).empty());
    EXPECT_TRUE(Fixtures::readBytes(file("none.jpg")).empty());
}

TEST_F(TextureSaverTest, BadImagesAreRefusedBeforeAnyFileIsWritten)
{
    RawImage raw = makeImage(sImageBuffer::IF_R8G8B8, 4, 4);
    struct Case
    {
        const char* name;
        int format;
        unsigned size;
        const char* error;
    };
    const Case cases[] = {
        {"format 3", 3, raw.buffer.size, "Incorrect pixel format for texture saving"},
        {"format -1", -1, raw.buffer.size, "Incorrect pixel format for texture saving"},
        {"size short of the rows", sImageBuffer::IF_R8G8B8, raw.buffer.size - 1, "Incorrect image size for texture saving"},
        {"size beyond the rows", sImageBuffer::IF_R8G8B8, raw.buffer.size + 3, "Incorrect image size for texture saving"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sImageBuffer image = raw.buffer;
        image.format = c.format;
        image.size = c.size;
        EXPECT_EQ(Fixtures::raisedMessage([&] { saver->saveImagePNG(image, path("bad.png")); }), c.error);
        EXPECT_EQ(Fixtures::raisedMessage([&] { saver->saveImageJPEG(image, path("bad.jpg")); }), c.error);
    }
    sImageBuffer empty;
    EXPECT_EQ(Fixtures::raisedMessage([&] { saver->saveImagePNG(empty, path("bad.png")); }),
              "Incorrect image size for texture saving");
    EXPECT_TRUE(Fixtures::readBytes(file("bad.png")).empty());
    EXPECT_TRUE(Fixtures::readBytes(file("bad.jpg")).empty());
}

TEST_F(TextureSaverTest, FoldersAreCreatedFilesReplacedAndUnwritablePathsRefused)
{
    RawImage raw = makeImage(sImageBuffer::IF_A8R8G8B8, 3, 3);
    saver->saveImagePNG(raw.buffer, path("shots/2024/a.png"));
    Picture picture;
    ASSERT_TRUE(readPNG(file("shots/2024/a.png"), picture));

    // A longer file there before is replaced whole.
    Fixtures::writeBytes(file("b.jpg"), std::vector<uint8_t>(100000, 0xAB));
    saver->saveImageJPEG(raw.buffer, path("b.jpg"));
    std::vector<uint8_t> bytes = Fixtures::readBytes(file("b.jpg"));
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_LT(bytes.size(), 100000u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);

    // A folder where the file should go.
    Fixtures::writeText(file("taken/inside.txt"), "x");
    EXPECT_EQ(Fixtures::raisedMessage([&] { saver->saveImagePNG(raw.buffer, path("taken")); }),
              "Can't open file for texture saving");
}

TEST_F(TextureSaverTest, TheRendererOwnsTheOneSaver)
{
    auto* owned = dynamic_cast<cTextureSaver*>(saver);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->getDevice(), graphics->getDevice());
    EXPECT_EQ(Fixtures::raisedMessage([] { cTextureSaver second(nullptr); }), "Object already exists.");
    graphics.reset();
    EXPECT_EQ(iTextureSaver::getInstance(), nullptr);
}
