#pragma once

// Writes pictures to image files: a device surface, the top level of a
// texture or a raw image, as JPEG (default quality) or as 8-bit RGB PNG
// without alpha. Paths go through the file manager, so they may use its
// roots ("$pictures$/shot.png"); a missing folder is created. The file is
// encoded in memory first and then written through a temporary file that is
// renamed over the target, so a failed save never leaves a broken file.

#include "base/Export.h"
#include "core/Singleton.h"
#include "core/WString.h"
#include "platform/RenderDevice.h"
#include "platform/ImageBuffer.h"

#include <cstdint>
#include <vector>

class iTexture;

class TK_API iTextureSaver : public cSingleton<iTextureSaver>
{
public:
    ~iTextureSaver() override = default;

    virtual void saveSurfaceJPEG(iRDSurface* surface, const WString& path) = 0;
    // The texture's top level; a texture without one writes nothing.
    virtual void saveTextureJPEG(iTexture* texture, const WString& path) = 0;
    virtual void saveImageJPEG(const sImageBuffer& image, const WString& path) = 0;
    virtual void saveSurfacePNG(iRDSurface* surface, const WString& path) = 0;
    virtual void saveTexturePNG(iTexture* texture, const WString& path) = 0;
    virtual void saveImagePNG(const sImageBuffer& image, const WString& path) = 0;
};

// Pixels of one picture as rows of R, G, B bytes, top row first, packed.
struct sRGBImage
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> rgb;
};

class TK_API cTextureSaver : public iTextureSaver
{
public:
    // The device copies surfaces into readable images; not owned.
    explicit cTextureSaver(iRenderDevice* device);
    ~cTextureSaver() override;

    void saveSurfaceJPEG(iRDSurface* surface, const WString& path) override;
    void saveTextureJPEG(iTexture* texture, const WString& path) override;
    void saveImageJPEG(const sImageBuffer& image, const WString& path) override;
    void saveSurfacePNG(iRDSurface* surface, const WString& path) override;
    void saveTexturePNG(iTexture* texture, const WString& path) override;
    void saveImagePNG(const sImageBuffer& image, const WString& path) override;

    // ---- the steps, for the renderer and tests
    // Reads a surface through an image-surface copy. Raises "Can't create
    // surface for texture saving" or "Incorrect pixel format for texture
    // saving" (formats other than A8R8G8B8, X8R8G8B8 and R5G6B5).
    void readSurface(iRDSurface* surface, sRGBImage& out);
    // Raises "Incorrect pixel format for texture saving" for a format outside
    // 0..2 and "Incorrect image size for texture saving" when the size or the
    // data does not match width x height.
    static void readImage(const sImageBuffer& image, sRGBImage& out);
    // The encoded file. JPEG errors raise "JPEG Internal Error or data
    // corrupt" followed by the library's message; PNG errors are logged and
    // raise "Undefined PNG Error".
    static void encodeJPEG(const sRGBImage& image, std::vector<uint8_t>& out);
    static void encodePNG(const sRGBImage& image, std::vector<uint8_t>& out);
    // Creates the file through the file manager (or at the path as it is
    // without one) and writes the bytes. Raises "Can't open file for texture
    // saving" when the file cannot be written.
    static void writeFile(const WString& path, const std::vector<uint8_t>& bytes);

    iRenderDevice* getDevice() const { return m_device; }

private:
    enum eKind
    {
        JPEG,
        PNG,
    };
    void saveSurface(iRDSurface* surface, const WString& path, eKind kind);
    void saveTexture(iTexture* texture, const WString& path, eKind kind);
    static void save(const sRGBImage& image, const WString& path, eKind kind);

    iRenderDevice* m_device;  // not owned
};
