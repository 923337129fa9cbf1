#pragma once

// Texture resources: an image file (BMP, DDS, PNG, JPEG; the data decides the
// decoder) or raw pixels turned into a device texture in the managed pool,
// which survives device resets.

#include "base/Export.h"
#include "core/Point2.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "platform/RenderDevice.h"
#include "platform/ImageBuffer.h"
#include "core/Resource.h"

class TK_API iTexture
{
public:
    iTexture() = default;
    iTexture(const iTexture&) = default;
    iTexture& operator=(const iTexture&) = default;

    virtual const WString& getName() const = 0;
    virtual int getGroup() const = 0;
    // Image size / surface size: the part of the texture the image covers.
    virtual const Vector2& getUVScale() const = 0;
    // Size of the device texture's top level.
    virtual const Point2& getSurfaceSize() const = 0;
    // Size of the source image.
    virtual const Point2& getSize() const = 0;

protected:
    virtual ~iTexture() = default;
};

class TK_API cTexture : public iResource, public iTexture
{
public:
    // From the file at path, converted to the format (0: the file's own).
    cTexture(int group, const WString& path, int format);
    // From raw pixels.
    cTexture(int group, const WString& path, const sImageBuffer* image);
    ~cTexture() override;

    int getType() const override { return RESOURCE_TEXTURE; }
    const WString& getName() const override { return m_name; }
    int getGroup() const override { return m_group; }
    // Managed textures outlive a device reset untouched.
    void onDeviceLost() override {}
    void onDeviceReset() override {}
    // Loads the file again with the format of the first load. The new
    // picture replaces the old one only once it decoded, so a failing reload
    // raises its error and leaves the texture as it was.
    void reload() override;

    const Vector2& getUVScale() const override { return m_uvScale; }
    const Point2& getSurfaceSize() const override { return m_surfaceSize; }
    const Point2& getSize() const override { return m_imageSize; }

    // Replaces the pixels (the resource manager's updateTexture).
    void setPixels(const sImageBuffer* image);
    // The device texture the renderer binds (engine-internal).
    iRDTexture* getDeviceTexture() const { return m_texture; }
    int getFormat() const { return m_format; }

    // Whether the pointer is a texture that exists now. A control keeps the
    // texture it fetched, so a texture its owner released while the control
    // still shows it leaves a dangling pointer; the renderer asks this before
    // it touches one (on the null device, where tests run).
    static bool isLive(const iTexture* texture);
    // The name of the texture that last lived at that address and was
    // released since (empty when none was).
    static WString releasedName(const iTexture* texture);

private:
    void loadFile();
    void adopt(iRDTexture* texture, const sImageInfo& info);

    int m_group;
    WString m_name;
    int m_format;
    iRDTexture* m_texture = nullptr;
    Vector2 m_uvScale{1.0f, 1.0f};
    Point2 m_surfaceSize;
    Point2 m_imageSize;
};
