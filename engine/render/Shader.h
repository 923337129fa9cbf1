#pragma once

// Vertex shader resources: a ".sh" file holding a compiled vs.1.x token
// stream, made into a device vertex shader bound to the sprite vertex. The
// file's bytes are kept so the shader can be made again after a device reset.

#include "base/Export.h"
#include "core/Resource.h"
#include "core/WString.h"

#include <cstdint>
#include <vector>

class TK_API iShader
{
public:
    iShader() = default;
    iShader(const iShader&) = default;
    iShader& operator=(const iShader&) = default;

    virtual const WString& getName() const = 0;
    virtual int getGroup() const = 0;

protected:
    virtual ~iShader() = default;
};

class TK_API cShader : public iResource, public iShader
{
public:
    cShader(int group, const WString& path);
    ~cShader() override;

    int getType() const override { return RESOURCE_SHADER; }
    const WString& getName() const override { return m_name; }
    int getGroup() const override { return m_group; }
    // Releases the device shader; the handle becomes 0.
    void onDeviceLost() override;
    // Makes the device shader from the kept file bytes.
    void onDeviceReset() override;
    // Reads the file again; the new bytes and shader replace the old ones only
    // once both are made, so bad data leaves the working shader in place.
    void reload() override;

    // The device's vertex shader handle, 0 while none exists (engine-internal).
    uint32_t getHandle() const { return m_handle; }

private:
    void read(std::vector<uint8_t>& out) const;
    // A new device shader from the data; raises when the device refuses it.
    uint32_t create(const std::vector<uint8_t>& data) const;

    int m_group;
    WString m_name;
    uint32_t m_handle = 0;
    std::vector<uint8_t> m_data;
};

namespace Render
{
// Registers textures ("dds", "bmp", "png", "jpg", "jpeg") and shaders ("sh")
// with the resource manager, including textures made from pixels. The
// renderer calls it once its graphics resource creator exists.
TK_API void registerTextureAndShaderTypes();
TK_API void unregisterTextureAndShaderTypes();
} // namespace Render
