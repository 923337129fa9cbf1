/*
 * Loads vertex shader files and keeps one device shader per resource in step with the device's
 * life, and registers the texture and shader types. The bytes read from the file go through create
 * to become a handle; a device loss gives the handle back and a reset makes a new one from the
 * kept bytes. Wherever a shader is replaced, the new one is made before the old one is released.
 */
#include "render/Shader.h"

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/ReadAll.h"
#include "render/GraphResCreator.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <cstring>
#include <memory>

cShader::cShader(int group, const WString& path) : m_group(group), m_name(path)
{
    read(m_data);
    onDeviceReset();
}

cShader::~cShader() { onDeviceLost(); }

void cShader::read(std::vector<uint8_t>& out) const
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        Debug::raise(u"error_file_not_found", {{u"#name#", m_name}});
    std::unique_ptr<iFile> file(files->openFile(m_name));
    if (!file)
        Debug::raise(u"error_file_not_found", {{u"#name#", m_name}});
    out = Resources::readAll(*file);
}

void cShader::onDeviceLost()
{
    // A handle of 0 makes this harmless to repeat, as when the destructor follows a device loss.
    if (m_handle == 0)
        return;
    if (iGraphResourceCreator* creator = iGraphResourceCreator::getInstance())
        creator->releaseVertexShader(&m_handle);
    m_handle = 0;
}

uint32_t cShader::create(const std::vector<uint8_t>& data) const
{
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (!creator)
        Debug::raiseText(u"No graphics resource creator: textures and shaders need the renderer");
    // The tokens are read from an aligned copy of the bytes.
    std::vector<uint32_t> tokens((data.size() + 3) / 4, 0);
    // The token count rounds up: 5 bytes take 2 tokens, the last 3 bytes staying zero. An empty
    // vector may give a null pointer, which memcpy must not get.
    if (!data.empty())
        std::memcpy(tokens.data(), data.data(), data.size());
    uint32_t handle = 0;
    // The size is passed in bytes, without the padding.
    creator->createVertexShader(tokens.data(), static_cast<unsigned>(data.size()), &handle);
    return handle;
}

void cShader::onDeviceReset()
{
    const uint32_t handle = create(m_data);
    // A reset without a loss before it must not leak the shader made earlier.
    onDeviceLost();
    m_handle = handle;
}

void cShader::reload()
{
    std::vector<uint8_t> data;
    read(data);
    // Made before the old shader goes: data the device refuses leaves the
    // working shader and the bytes every later reset remakes it from.
    const uint32_t handle = create(data);
    onDeviceLost();
    m_data = std::move(data);
    m_handle = handle;
}

namespace Render
{
void registerTextureAndShaderTypes()
{
    iResourceManager::registerType(
        RESOURCE_TEXTURE, [](const WString& path, int group, int format) -> iResource* { return new cTexture(group, path, format); },
        true, [](iResource* r) -> void* { return static_cast<iTexture*>(static_cast<cTexture*>(r)); });
    // The void pointer keeps no type, so it has to hold the address of the iShader part. That part
    // lies elsewhere in the object than the iResource part, hence the cast through cShader.
    iResourceManager::registerType(
        RESOURCE_SHADER, [](const WString& path, int group, int) -> iResource* { return new cShader(group, path); }, true,
        [](iResource* r) -> void* { return static_cast<iShader*>(static_cast<cShader*>(r)); });
    iResourceManager::registerTextureImageHooks(
        [](const WString& path, int group, const sImageBuffer* image) -> iResource* { return new cTexture(group, path, image); },
        [](iResource* texture, const sImageBuffer* image) { static_cast<cTexture*>(texture)->setPixels(image); });
}

void unregisterTextureAndShaderTypes()
{
    iResourceManager::unregisterType(RESOURCE_TEXTURE);
    iResourceManager::unregisterType(RESOURCE_SHADER);
    // The image hooks are set apart from the two types and have to be cleared apart too.
    iResourceManager::registerTextureImageHooks(nullptr, nullptr);
}
} // namespace Render
