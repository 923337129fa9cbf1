/*
 * Makes device textures from files or raw pixels and records which texture addresses are in use.
 * Both sources end in adopt, which swaps the new device texture in and derives the sizes and the
 * UV scale from it. Two static tables follow each texture's life: construction enters its address
 * as live, and destruction moves the address, with the name, to the released table.
 */
#include "render/Texture.h"

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/ReadAll.h"
#include "render/GraphResCreator.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
iGraphResourceCreator* creator()
{
    // Callers use the result untested, as a missing creator ends in a raised error.
    iGraphResourceCreator* c = iGraphResourceCreator::getInstance();
    if (!c)
        Debug::raiseText(u"No graphics resource creator: textures and shaders need the renderer");
    return c;
}

std::vector<uint8_t> readFile(const WString& path)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        Debug::raise(u"error_file_not_found", {{u"#name#", path}});
    std::unique_ptr<iFile> file(files->openFile(path));
    if (!file)
        Debug::raise(u"error_file_not_found", {{u"#name#", path}});
    return Resources::readAll(*file);
}
// Textures are made and released on the main thread only.
std::unordered_set<const iTexture*>& liveTextures()
{
    static std::unordered_set<const iTexture*> live;
    return live;
}

std::unordered_map<const iTexture*, WString>& releasedTextures()
{
    static std::unordered_map<const iTexture*, WString> released;
    return released;
}

void enter(const iTexture* texture)
{
    liveTextures().insert(texture);
    // A new texture can be given the address of a released one, whose old name must then go.
    releasedTextures().erase(texture);
}

void leave(const iTexture* texture, const WString& name)
{
    liveTextures().erase(texture);
    releasedTextures()[texture] = name;
}
} // namespace

cTexture::cTexture(int group, const WString& path, int format) : m_group(group), m_name(path), m_format(format)
{
    loadFile();
    // Entered last: when the load raises, the destructor does not run, so an earlier entry would
    // stay behind.
    enter(this);
}

cTexture::cTexture(int group, const WString& path, const sImageBuffer* image) : m_group(group), m_name(path), m_format(0)
{
    setPixels(image);
    enter(this);
}

cTexture::~cTexture()
{
    leave(this, m_name);
    if (m_texture)
        m_texture->release();
}

bool cTexture::isLive(const iTexture* texture)
{
    return liveTextures().count(texture) != 0;
}

WString cTexture::releasedName(const iTexture* texture)
{
    const auto found = releasedTextures().find(texture);
    return found != releasedTextures().end() ? found->second : WString();
}

void cTexture::loadFile()
{
    iRDTexture* texture = nullptr;
    sImageInfo info;
    creator()->createTextureFromFile(readFile(m_name), &texture, static_cast<uint32_t>(m_format), POOL_MANAGED, &info, m_name);
    adopt(texture, info);
}

void cTexture::reload() { loadFile(); }

void cTexture::setPixels(const sImageBuffer* image)
{
    if (!image)
        Debug::raiseText(u"Invalid image buffer");
    iRDTexture* texture = nullptr;
    sImageInfo info;
    creator()->createTextureFromPixels(*image, &texture, POOL_MANAGED, &info);
    adopt(texture, info);
}

void cTexture::adopt(iRDTexture* texture, const sImageInfo& info)
{
    sSurfaceDesc desc;
    texture->getLevelDesc(0, desc);
    // The old texture goes only here, after the new one was made, and the reference to the new one
    // is kept until the next swap or the destructor.
    if (m_texture)
        m_texture->release();
    m_texture = texture;
    m_surfaceSize = Point2(static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height));
    m_imageSize = Point2(static_cast<int32_t>(info.width), static_cast<int32_t>(info.height));
    // A 100 x 50 picture on a 128 x 64 surface gives 0.78125 for both axes. The casts come before
    // the division, as integers would give 0.
    m_uvScale = Vector2(static_cast<float>(info.width) / static_cast<float>(desc.width),
                        static_cast<float>(info.height) / static_cast<float>(desc.height));
}
