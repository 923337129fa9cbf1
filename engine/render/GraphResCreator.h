#pragma once

// The factory through which resources turn file images into device objects:
// textures from image files in memory and from raw pixels, and vertex shaders
// bound to the sprite vertex.

#include "base/Export.h"
#include "core/Singleton.h"
#include "platform/RenderDevice.h"
#include "core/WString.h"
#include "platform/ImageBuffer.h"

#include <cstdint>
#include <vector>

struct sXFileModel;
struct sDecodedImage;

class TK_API iGraphResourceCreator : public cSingleton<iGraphResourceCreator>
{
public:
    ~iGraphResourceCreator() override = default;
    // Reads a text .x model from memory into the description (whose root
    // frame the caller made; see render/XFile.h). source names the data in
    // error texts. Damaged data raises an error; a missing argument gives
    // RDERR_INVALIDCALL.
    virtual int32_t createModel(const void* data, unsigned size, sXFileModel* out, const WString& source = WString()) = 0;
    // Makes a vertex shader from a vs.1.x token stream of `size` bytes with the
    // sprite vertex declaration. Raises an error for a stream the device refuses.
    virtual int32_t createVertexShader(const uint32_t* function, unsigned size, uint32_t* handle) = 0;
    // A texture of the image's size and format holding its pixels.
    virtual void createTextureFromPixels(const sImageBuffer& image, iRDTexture** texture, uint32_t pool, sImageInfo* info) = 0;
    // A texture from a BMP, DDS, PNG or JPEG file image, converted to the format
    // (PF_UNKNOWN: the file's own).
    virtual void createTextureFromMemory(const void* data, unsigned size, iRDTexture** texture, uint32_t format, uint32_t pool,
                                         sImageInfo* info) = 0;
    // The same from a whole file the texture may keep: a PNG whose chunks are
    // whole is decoded when its pixels are first needed (drawn or locked),
    // so a picture loaded and never shown costs its file's bytes alone; its
    // size and format are known at once. Anything else is decoded now, with
    // createTextureFromMemory's errors. name names the picture in the error
    // logged should the later decoding fail (the picture then stays
    // transparent).
    virtual void createTextureFromFile(std::vector<uint8_t> file, iRDTexture** texture, uint32_t format, uint32_t pool,
                                       sImageInfo* info, const WString& name) = 0;
    virtual void releaseVertexShader(const uint32_t* handle) = 0;
};

class TK_API cGraphResCreator : public iGraphResourceCreator
{
public:
    explicit cGraphResCreator(iRenderDevice* device);
    ~cGraphResCreator() override;

    int32_t createModel(const void* data, unsigned size, sXFileModel* out, const WString& source = WString()) override;
    int32_t createVertexShader(const uint32_t* function, unsigned size, uint32_t* handle) override;
    void createTextureFromPixels(const sImageBuffer& image, iRDTexture** texture, uint32_t pool, sImageInfo* info) override;
    void createTextureFromMemory(const void* data, unsigned size, iRDTexture** texture, uint32_t format, uint32_t pool,
                                 sImageInfo* info) override;
    void createTextureFromFile(std::vector<uint8_t> file, iRDTexture** texture, uint32_t format, uint32_t pool,
                               sImageInfo* info, const WString& name) override;
    void releaseVertexShader(const uint32_t* handle) override;

    // A picture its caller had to decode already (to see that it decodes),
    // with the file it came from: the next texture made from the same file
    // takes these pixels instead of decoding the file again. The last few
    // are kept.
    static void keepDecoded(std::vector<uint8_t> file, sDecodedImage image);
    // Decodes the files (PNG or JPEG images) on a thread of its own, each
    // kept as above: the first pictures the program shows decode while it
    // still starts its window. A texture made from one of them meanwhile
    // waits for it. One that does not decode quietly is left to the texture.
    static void decodeAhead(std::vector<std::vector<uint8_t>> files);
    // Waits for the decoding ahead and drops the pictures kept and not taken.
    static void dropKeptDecoded();

    iRenderDevice* getDevice() const { return m_device; }
    unsigned getVertexShaderMajorVersion() const { return m_vsMajor; }

    // The declaration every vertex shader is made with: stream 0, position
    // (3 floats) in v0, diffuse colour in v5, two texture coordinate pairs in
    // v7 and v8, 32 bytes per vertex.
    static const uint32_t SPRITE_DECLARATION[6];

private:
    void createTextureFromValidPixels(const sImageBuffer& image, iRDTexture** texture, uint32_t pool, sImageInfo* info);
    // A texture for a whole PNG that decodes on first use; false when the
    // file or the device does not allow it.
    bool deferTexture(std::vector<uint8_t>& file, iRDTexture** texture, uint32_t format, uint32_t pool, sImageInfo* info,
                      const WString& name);
    void decodeTexture(const void* data, unsigned size, iRDTexture** texture, uint32_t format, uint32_t pool,
                       sImageInfo* info);
    void textureFromDecoded(sDecodedImage& decoded, iRDTexture** texture, uint32_t format, uint32_t pool,
                            sImageInfo* info);

    iRenderDevice* m_device;  // not owned
    unsigned m_vsMajor = 0;
};
