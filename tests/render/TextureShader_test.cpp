// Texture and shader resources through the resource manager, on the null device.

#include "platform/NullRenderDevice.h"
#include "platform/VertexShader.h"
#include "render/GraphResCreator.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include "support/MemoryFiles.h"
#include "support/RaisedMessage.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

using Fixtures::raisedMessage;

namespace
{
// A 32-bit BMP of one ARGB colour.
std::vector<uint8_t> bmp(unsigned w, unsigned h, uint32_t argb)
{
    const uint32_t offset = 54, size = offset + w * h * 4;
    std::vector<uint8_t> f(size, 0);
    auto put = [&](size_t at, uint32_t v, int bytes = 4) {
        for (int i = 0; i < bytes; ++i)
            f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    f[0] = 'B', f[1] = 'M';
    put(2, size), put(10, offset), put(14, 40), put(18, w), put(22, h), put(26, 1, 2), put(28, 32, 2);
    for (unsigned i = 0; i < w * h; ++i)
        put(offset + i * 4, argb);
    return f;
}

std::vector<uint8_t> png(unsigned w, unsigned h)
{
    std::vector<uint8_t> file;
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    png_set_write_fn(
        p, &file,
        [](png_structp s, png_bytep data, png_size_t n) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(s));
            out->insert(out->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(p, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(p, info);
    std::vector<uint8_t> row(w * 4);
    for (unsigned y = 0; y < h; ++y) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<uint8_t>(i * 13 + y * 29 + 0x80);
        png_write_row(p, row.data());
    }
    png_write_end(p, nullptr);
    png_destroy_write_struct(&p, &info);
    return file;
}

std::vector<uint8_t> shaderFile()
{
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(VS::assemble("vs.1.1\nm4x4 oPos, v0, c0\nmov oD0, v5\nmov oT0, v7\n", tokens, &error)) << error;
    std::vector<uint8_t> bytes(tokens.size() * 4);
    std::memcpy(bytes.data(), tokens.data(), bytes.size());
    return bytes;
}

class TextureShader : public ::testing::Test
{
protected:
    void SetUp() override { start(true); }
    void start(bool pow2)
    {
        system.caps.pow2Textures = pow2;
        sPresentParams params;
        params.backBufferWidth = params.backBufferHeight = 64;
        iRenderDevice* d = nullptr;
        ASSERT_EQ(system.createDevice(nullptr, 0, params, &d), RD_OK);
        device = static_cast<cNullRenderDevice*>(d);
        creator = std::make_unique<cGraphResCreator>(device);
        files.putUTF16(u"Config/texture.description", u"[Default]\r\nAUTO\r\n[R5G6B5]\r\ntextures/sky.bmp\r\n");
        files.put(u"textures/field.bmp", bmp(100, 60, 0xFF336699u));
        files.put(u"textures/sky.bmp", bmp(4, 4, 0xFFFF8000u));
        files.put(u"textures/disguised.dds", png(8, 8));
        files.put(u"textures/pattern.png", png(11, 5));
        files.put(u"shaders/wave.sh", shaderFile());
        Render::registerTextureAndShaderTypes();
        manager = std::make_unique<cResourceManager>();
    }
    void TearDown() override
    {
        manager.reset();
        Render::unregisterTextureAndShaderTypes();
        creator.reset();
        if (device)
            device->release();
        device = nullptr;
    }
    cTexture* texture(const WString& path) { return static_cast<cTexture*>(manager->getTexture(path)); }
    cShader* shader(const WString& path) { return static_cast<cShader*>(manager->getShader(path)); }

    MemoryFileManager files;
    cNullRenderSystem system;
    cNullRenderDevice* device = nullptr;
    std::unique_ptr<cGraphResCreator> creator;
    std::unique_ptr<cResourceManager> manager;
};
} // namespace

TEST_F(TextureShader, UVScaleIsImageOverSurface)
{
    manager->load(u"textures/field.bmp", 1);
    cTexture* t = texture(u"textures/field.bmp");
    EXPECT_EQ(t->getType(), RESOURCE_TEXTURE);
    EXPECT_EQ(t->getGroup(), 1);
    EXPECT_EQ(t->getSize(), Point2(100, 60));
    EXPECT_EQ(t->getSurfaceSize(), Point2(128, 64));
    EXPECT_FLOAT_EQ(t->getUVScale().x, 0.78125f);
    EXPECT_FLOAT_EQ(t->getUVScale().y, 0.9375f);

    // A surface the size of the image: (1, 1).
    TearDown();
    start(false);
    manager->load(u"textures/field.bmp", 1);
    t = texture(u"textures/field.bmp");
    EXPECT_EQ(t->getSurfaceSize(), Point2(100, 60));
    EXPECT_FLOAT_EQ(t->getUVScale().x, 1.0f);
    EXPECT_FLOAT_EQ(t->getUVScale().y, 1.0f);
}

TEST_F(TextureShader, FormatsComeFromTheDescriptionsAndTheDataPicksTheDecoder)
{
    manager->load(u"textures/sky.bmp", 0);
    manager->load(u"textures/disguised.dds", 0);
    sSurfaceDesc desc;
    texture(u"textures/sky.bmp")->getDeviceTexture()->getLevelDesc(0, desc);
    EXPECT_EQ(desc.format, static_cast<uint32_t>(PF_R5G6B5));
    EXPECT_EQ(desc.pool, static_cast<uint32_t>(POOL_MANAGED));
    // PNG data in a ".dds" file: decoded as PNG.
    EXPECT_EQ(texture(u"textures/disguised.dds")->getSize(), Point2(8, 8));
}

TEST_F(TextureShader, ReloadKeepsTheFormatAndSurvivesAMissingFile)
{
    manager->load(u"textures/sky.bmp", 0);
    cTexture* t = texture(u"textures/sky.bmp");
    files.put(u"textures/sky.bmp", bmp(8, 2, 0xFF0000FFu));
    manager->reload(u"textures/sky.bmp");
    sSurfaceDesc desc;
    t->getDeviceTexture()->getLevelDesc(0, desc);
    EXPECT_EQ(desc.format, static_cast<uint32_t>(PF_R5G6B5)) << "the first load's format";
    EXPECT_EQ(t->getSize(), Point2(8, 2));

    files.remove(u"textures/sky.bmp");
    iRDTexture* before = t->getDeviceTexture();
    EXPECT_NE(raisedMessage([&] { t->reload(); }), "");
    EXPECT_EQ(t->getDeviceTexture(), before) << "a failed reload keeps the texture";
    files.put(u"textures/sky.bmp", std::string("not an image at all, but long enough"));
    EXPECT_EQ(raisedMessage([&] { t->reload(); }), "Unknown texture format");
    EXPECT_EQ(t->getDeviceTexture(), before);
}

TEST_F(TextureShader, PixelTexturesAreMadeAndReplaced)
{
    std::vector<uint8_t> pixels(3 * 2 * 4, 0x11);
    sImageBuffer image{sImageBuffer::IF_A8R8G8B8, 3, 2, static_cast<unsigned>(pixels.size()), pixels.data()};
    manager->createTexture(u"generated/map", 4, &image);
    cTexture* t = texture(u"generated/map");
    EXPECT_EQ(t->getSize(), Point2(3, 2));
    EXPECT_EQ(t->getSurfaceSize(), Point2(4, 2));
    EXPECT_FLOAT_EQ(t->getUVScale().x, 0.75f);

    std::vector<uint8_t> bigger(5 * 5 * 2, 0x22);
    sImageBuffer replacement{sImageBuffer::IF_R5G6B5, 5, 5, static_cast<unsigned>(bigger.size()), bigger.data()};
    manager->updateTexture(u"generated/map", &replacement);
    EXPECT_EQ(t->getSize(), Point2(5, 5));
    EXPECT_EQ(t->getSurfaceSize(), Point2(8, 8));

    // No file behind it: reloading raises the file error and keeps the pixels.
    iRDTexture* before = t->getDeviceTexture();
    EXPECT_EQ(raisedMessage([&] { t->reload(); }).rfind("File not found: ", 0), 0u);
    EXPECT_EQ(t->getDeviceTexture(), before);
}

TEST_F(TextureShader, DeviceLossAndResetKeepTexturesAndRemakeShaders)
{
    manager->load(u"textures/sky.bmp", 0);
    manager->load(u"shaders/wave.sh", 0);
    cTexture* t = texture(u"textures/sky.bmp");
    cShader* s = shader(u"shaders/wave.sh");
    EXPECT_EQ(s->getType(), RESOURCE_SHADER);
    const uint32_t first = s->getHandle();
    ASSERT_NE(first, 0u);
    iRDTexture* deviceTexture = t->getDeviceTexture();
    const std::vector<uint8_t> pixels = static_cast<cRDTextureImpl*>(deviceTexture)->levelData();

    manager->onDeviceLost();
    EXPECT_EQ(s->getHandle(), 0u);
    EXPECT_EQ(device->liveVertexShaderCount(), 0u);
    device->loseDevice();
    ASSERT_EQ(device->reset(device->getPresentParams()), RD_OK);
    manager->onDeviceReset();
    EXPECT_NE(s->getHandle(), 0u);
    EXPECT_NE(s->getHandle(), first) << "a new shader made from the same data";
    EXPECT_EQ(t->getDeviceTexture(), deviceTexture);
    EXPECT_EQ(static_cast<cRDTextureImpl*>(deviceTexture)->levelData(), pixels);

    // A reset without a loss before it replaces the shader instead of leaking it.
    s->onDeviceReset();
    EXPECT_EQ(device->liveVertexShaderCount(), 1u);

    // Reload makes it again; deleting releases it.
    manager->reload(u"shaders/wave.sh");
    EXPECT_EQ(device->liveVertexShaderCount(), 1u);
    manager->release(u"shaders/wave.sh");
    EXPECT_EQ(device->liveVertexShaderCount(), 0u);
}

TEST_F(TextureShader, BrokenShaderFilesAreRefused)
{
    std::vector<uint8_t> bytes = shaderFile();
    bytes.resize(bytes.size() - 4);  // no end token
    files.put(u"shaders/cut.sh", bytes);
    EXPECT_NE(raisedMessage([&] { manager->load(u"shaders/cut.sh", 0); }).find("Invalid vertex shader"), std::string::npos);
    EXPECT_FALSE(manager->isLoaded(u"shaders/cut.sh"));
}

TEST_F(TextureShader, AFailedShaderReloadKeepsTheWorkingShaderForLaterResets)
{
    manager->load(u"shaders/wave.sh", 0);
    cShader* s = shader(u"shaders/wave.sh");
    const uint32_t working = s->getHandle();
    std::vector<uint8_t> cut = shaderFile();
    cut.resize(cut.size() - 4);  // no end token
    files.put(u"shaders/wave.sh", cut);
    EXPECT_NE(raisedMessage([&] { manager->reload(u"shaders/wave.sh"); }).find("Invalid vertex shader"), std::string::npos);
    EXPECT_EQ(s->getHandle(), working);
    EXPECT_EQ(device->liveVertexShaderCount(), 1u);

    // A device reset afterwards remakes it from the good data.
    EXPECT_EQ(raisedMessage([&] {
                  manager->onDeviceLost();
                  manager->onDeviceReset();
              }),
              "");
    EXPECT_NE(s->getHandle(), 0u);
    EXPECT_EQ(device->liveVertexShaderCount(), 1u);
}

// A PNG picture holds its file until something needs its pixels; the first
// draw or lock decodes it (before the draw), as the file would have decoded
// at once.
TEST_F(TextureShader, PngPicturesDecodeWhenFirstDrawnOrLocked)
{
    const std::vector<uint8_t> file = png(11, 5);
    iRDTexture* eager = nullptr;
    creator->createTextureFromMemory(file.data(), static_cast<unsigned>(file.size()), &eager, PF_UNKNOWN, POOL_MANAGED,
                                     nullptr);
    ASSERT_NE(eager, nullptr);
    const std::vector<uint8_t> want = static_cast<cRDTextureImpl*>(eager)->levelData();
    eager->release();

    manager->load(u"textures/pattern.png", 0);
    manager->load(u"textures/disguised.dds", 0);
    cTexture* drawn = texture(u"textures/pattern.png");
    EXPECT_EQ(drawn->getSize(), Point2(11, 5)) << "known before decoding";
    EXPECT_EQ(drawn->getSurfaceSize(), Point2(16, 8));
    EXPECT_FLOAT_EQ(drawn->getUVScale().x, 11.0f / 16.0f);
    auto* impl = static_cast<cRDTextureImpl*>(drawn->getDeviceTexture());
    sSurfaceDesc desc;
    impl->getLevelDesc(0, desc);
    EXPECT_EQ(desc.format, static_cast<uint32_t>(PF_A8R8G8B8));
    EXPECT_TRUE(impl->awaitsSource());

    struct sVertex
    {
        float x, y, z, rhw, u, v;
    };
    const sVertex triangle[3] = {{0, 0, 0, 1, 0, 0}, {16, 0, 0, 1, 1, 0}, {0, 16, 0, 1, 0, 1}};
    device->setTexture(0, impl);
    device->setVertexShader(FVF_XYZRHW | FVF_TEX1);
    ASSERT_EQ(device->beginScene(), RD_OK);
    EXPECT_EQ(device->drawPrimitiveUP(PT_TRIANGLELIST, 1, triangle, sizeof(sVertex)), RD_OK);
    device->endScene();
    device->setTexture(0, nullptr);
    EXPECT_FALSE(impl->awaitsSource()) << "the draw decoded it";
    EXPECT_EQ(impl->levelData(), want);

    // Locked without a draw: the lock reads the decoded pixels.
    auto* locked = static_cast<cRDTextureImpl*>(texture(u"textures/disguised.dds")->getDeviceTexture());
    EXPECT_TRUE(locked->awaitsSource());
    sLockedRect rect;
    ASSERT_EQ(locked->lockRect(0, rect, nullptr, LOCK_READONLY), RD_OK);
    EXPECT_FALSE(locked->awaitsSource());
    EXPECT_EQ(static_cast<const uint8_t*>(rect.bits)[3], 0x80 + 3 * 13) << "the first texel's alpha";
    locked->unlockRect(0);
}

// Damage the chunks show is refused at load as before; damage only decoding
// finds leaves a transparent picture of the file's size.
TEST_F(TextureShader, DamagedPngPicturesFailAtLoadOrStayTransparent)
{
    std::vector<uint8_t> cut = png(11, 5);
    cut.resize(cut.size() - 20);
    files.put(u"textures/cut.png", cut);
    EXPECT_NE(raisedMessage([&] { manager->load(u"textures/cut.png", 0); }), "");
    EXPECT_FALSE(manager->isLoaded(u"textures/cut.png"));

    std::vector<uint8_t> flipped = png(11, 5);
    flipped[45] ^= 0x55;  // inside the image data: its checksum no longer holds
    files.put(u"textures/flipped.png", flipped);
    EXPECT_NE(raisedMessage([&] { manager->load(u"textures/flipped.png", 0); }), "");

    // Image data that cannot be inflated, with its checksum made right again.
    std::vector<uint8_t> garbled = png(11, 5);
    const size_t idat = 8 + 25;
    ASSERT_EQ(std::memcmp(&garbled[idat + 4], "IDAT", 4), 0);
    const uint32_t length = (uint32_t(garbled[idat]) << 24) | (garbled[idat + 1] << 16) | (garbled[idat + 2] << 8) | garbled[idat + 3];
    for (uint32_t i = 0; i < length; ++i)
        garbled[idat + 8 + i] = static_cast<uint8_t>(0xFF - i);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), &garbled[idat + 4], length + 4);
    for (int b = 0; b < 4; ++b)
        garbled[idat + 8 + length + b] = static_cast<uint8_t>(crc >> (24 - 8 * b));
    files.put(u"textures/garbled.png", garbled);
    manager->load(u"textures/garbled.png", 0);
    cTexture* t = texture(u"textures/garbled.png");
    EXPECT_EQ(t->getSize(), Point2(11, 5));
    const std::vector<uint8_t>& pixels = static_cast<cRDTextureImpl*>(t->getDeviceTexture())->levelData();
    EXPECT_EQ(pixels.size(), 16u * 8 * 4);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; }));
}
