#include "resources/ResourceManager.h"

#include "platform/Heap.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "core/Settings.h"
#include "core/Utils.h"
#include "core/WTagTable.h"
#include "resources/BezierFunction.h"
#include "resources/Font.h"
#include "core/ReadAll.h"
#include "core/UIni.h"
#include "resources/XML.h"

#include <list>
#include <vector>

namespace
{
struct sTypeInfo
{
    iResourceManager::Creator creator;
    bool device_bound = false;
    iResourceManager::Interface to_interface = nullptr;
};

std::map<int, sTypeInfo>& typeRegistry()
{
    static std::map<int, sTypeInfo> registry = [] {
        std::map<int, sTypeInfo> types;
        types[RESOURCE_INI] = {[](const WString& path, int group, int) -> iResource* { return new cUIni(path, group); },
                               false,
                               [](iResource* r) -> void* { return static_cast<iUIni*>(static_cast<cUIni*>(r)); }};
        types[RESOURCE_XML] = {[](const WString& path, int group, int) -> iResource* { return new cXML(group, path); },
                               false,
                               [](iResource* r) -> void* { return static_cast<iXML*>(static_cast<cXML*>(r)); }};
        types[RESOURCE_FONT] = {[](const WString& path, int group, int) -> iResource* { return new cFont(group, path); },
                                false,
                                [](iResource* r) -> void* { return static_cast<iFont*>(static_cast<cFont*>(r)); }};
        types[RESOURCE_CURVE] = {
            [](const WString& path, int group, int) -> iResource* { return new cBezierFunctionSet(path, group); }, false,
            [](iResource* r) -> void* { return r; }};
        return types;
    }();
    return registry;
}

struct sTextureHooks
{
    iResourceManager::TextureFromImage create;
    iResourceManager::TextureUpdate update;
};

sTextureHooks& textureHooks()
{
    static sTextureHooks hooks;
    return hooks;
}

void writeLog(const char16_t* channel, int level, const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(channel))
            log->write(level, text);
}

WString normalised(const WString& path)
{
    WString key = path;
    Utils::formatPath(key);
    return key;
}

const WString DESCRIPTION_FILE = u"Config/texture.description";
} // namespace

// ------------------------------------------------------------ type registry

void iResourceManager::registerType(int type_id, Creator creator, bool device_bound, Interface to_interface)
{
    typeRegistry()[type_id] = {std::move(creator), device_bound, to_interface};
}

void iResourceManager::unregisterType(int type_id)
{
    typeRegistry().erase(type_id);
}

bool iResourceManager::isTypeRegistered(int type_id)
{
    return typeRegistry().count(type_id) != 0;
}

void iResourceManager::registerTextureImageHooks(TextureFromImage create, TextureUpdate update)
{
    textureHooks() = {std::move(create), std::move(update)};
}

// ------------------------------------------------------------ manager

cResourceManager::cResourceManager() : m_format_tags(std::make_unique<Utils::WTagTable<int>>())
{
    writeLog(u"game", LOG_NOTICE, u"  register standard extensions");
    registerExtension(u"ini", RESOURCE_INI);
    registerExtension(u"xml", RESOURCE_XML);
    registerExtension(u"sh", RESOURCE_SHADER);
    registerExtension(u"dds", RESOURCE_TEXTURE);
    registerExtension(u"bmp", RESOURCE_TEXTURE);
    registerExtension(u"png", RESOURCE_TEXTURE);
    registerExtension(u"jpg", RESOURCE_TEXTURE);
    registerExtension(u"jpeg", RESOURCE_TEXTURE);
    registerExtension(u"tkf", RESOURCE_FONT);
    registerExtension(u"x", RESOURCE_MODEL);
    registerExtension(u"crv", RESOURCE_CURVE);
    readTextureDescriptions();
}

cResourceManager::~cResourceManager()
{
    writeLog(u"game", LOG_NOTICE, u"  free loaded resources");
    if (m_tracking)
        dumpNeverFetched();
    for (auto& entry : m_resources)
        delete entry.second.resource;
    m_resources.clear();
    m_never_fetched.clear();
    m_texture_formats.clear();
    m_extensions.clear();
}

void cResourceManager::readSettings()
{
    bool output = false;
    bool debug = false;
    if (iSettings* settings = iSettings::getInstance())
    {
        Utils::fromWString(output, settings->get(u"Debug", u"resource_output"));
        Utils::fromWString(debug, settings->get(u"Debug", u"enable_debug_features"));
    }
    m_tracking = output && debug;
}

void cResourceManager::registerExtension(const WString& extension, int type_id)
{
    m_extensions[extension] = type_id;
}

void cResourceManager::load(const WString& path, int group)
{
    const auto ext = m_extensions.find(Utils::extractFileExt(path));
    if (ext == m_extensions.end())
        return;
    const int type_id = ext->second;

    const WString key = normalised(path);
    const auto found = m_resources.find(key);
    if (found != m_resources.end())
    {
        ++found->second.references;
        return;
    }

    const auto type = typeRegistry().find(type_id);
    if (type == typeRegistry().end() || !type->second.creator)
    {
        writeLog(u"resources", LOG_WARNING, u"No loader for the resource type of " + key);
        return;
    }
    const int format = type_id == RESOURCE_TEXTURE ? getTextureFormat(key) : 0;

    // A creator that throws leaves the table as it was.
    iResource* resource = type->second.creator(key, group, format);
    if (!resource)
        return;
    sEntry entry;
    entry.references = 1;
    entry.resource = resource;
    entry.device_bound = type->second.device_bound;
    m_resources.emplace(key, entry);
    if (m_tracking)
        m_never_fetched.insert(key);
}

void cResourceManager::loadAll(const WString& folder, bool recursive, int group)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        return;
    std::list<WString> listing;
    files->listFiles(listing, folder, recursive);
    for (const WString& path : listing)
        load(path, group);
}

void cResourceManager::release(const WString& path)
{
    const auto it = m_resources.find(normalised(path));
    if (it != m_resources.end())
        releaseEntry(it);
}

void cResourceManager::releaseGroup(int group)
{
    std::vector<ResourceTable::iterator> members;
    for (auto it = m_resources.begin(); it != m_resources.end(); ++it)
        if (it->second.resource->getGroup() == group)
            members.push_back(it);
    // Erasing one map entry leaves the other iterators valid.
    for (const auto& it : members)
        releaseEntry(it);
}

void cResourceManager::releaseEntry(ResourceTable::iterator position)
{
    if (position->second.references < 2)
    {
        iResource* resource = position->second.resource;
        m_resources.erase(position);
        delete resource;
    }
    else
        --position->second.references;
}

void cResourceManager::giveBackFreedMemory()
{
    Platform::trimHeap();
}

std::map<WString, uint32_t> cResourceManager::getLoaded() const
{
    std::map<WString, uint32_t> loaded;
    for (const auto& [path, entry] : m_resources)
        loaded.emplace(path, entry.references);
    return loaded;
}

void cResourceManager::reload(const WString& path)
{
    const auto it = m_resources.find(normalised(path));
    if (it != m_resources.end())
        it->second.resource->reload();
}

iResource* cResourceManager::fetch(const WString& path, int type_id)
{
    const WString key = normalised(path);
    const auto it = m_resources.find(key);
    if (it == m_resources.end())
        Debug::raise(u"error_resource_not_loaded", {{u"#name#", key}});
    if (it->second.resource->getType() != type_id)
        Debug::raise(u"error_resource_wrong_type");
    if (m_tracking)
        m_never_fetched.erase(key);
    return it->second.resource;
}

namespace
{
void* typedInterface(iResource* resource, int type_id)
{
    const auto type = typeRegistry().find(type_id);
    if (type == typeRegistry().end() || !type->second.to_interface)
    {
        writeLog(u"resources", LOG_ERROR, u"No typed interface registered for " + resource->getName());
        return nullptr;
    }
    return type->second.to_interface(resource);
}
} // namespace

iShader* cResourceManager::getShader(const WString& path)
{
    return static_cast<iShader*>(typedInterface(fetch(path, RESOURCE_SHADER), RESOURCE_SHADER));
}

iTexture* cResourceManager::getTexture(const WString& path)
{
    return static_cast<iTexture*>(typedInterface(fetch(path, RESOURCE_TEXTURE), RESOURCE_TEXTURE));
}

iModel* cResourceManager::getModel(const WString& path)
{
    return static_cast<iModel*>(typedInterface(fetch(path, RESOURCE_MODEL), RESOURCE_MODEL));
}

iFont* cResourceManager::getFont(const WString& path)
{
    return static_cast<iFont*>(typedInterface(fetch(path, RESOURCE_FONT), RESOURCE_FONT));
}

iXML* cResourceManager::getXML(const WString& path)
{
    return static_cast<iXML*>(typedInterface(fetch(path, RESOURCE_XML), RESOURCE_XML));
}

iUIni* cResourceManager::getUIni(const WString& path)
{
    return static_cast<iUIni*>(typedInterface(fetch(path, RESOURCE_INI), RESOURCE_INI));
}

iBezierFunction* cResourceManager::getCurve(const WString& set_path, const WString& curve_name)
{
    auto* set = dynamic_cast<cBezierFunctionSet*>(fetch(set_path, RESOURCE_CURVE));
    if (!set)
        return nullptr;
    return set->getCurve(curve_name.lower());
}

void cResourceManager::createTexture(WString path, int group, const sImageBuffer* image)
{
    Utils::formatPath(path);
    if (m_resources.count(path) != 0)
        Debug::raise(u"error_resource_already_exists", {{u"#name#", path}});
    if (!textureHooks().create)
        Debug::raiseText(u"Textures cannot be made from pixels: " + path);
    iResource* texture = textureHooks().create(path, group, image);
    if (!texture)
        return;
    sEntry entry;
    entry.references = 1;
    entry.resource = texture;
    entry.device_bound = true;
    m_resources.emplace(path, entry);
}

void cResourceManager::updateTexture(WString path, const sImageBuffer* image)
{
    Utils::formatPath(path);
    const auto it = m_resources.find(path);
    if (it == m_resources.end())
        Debug::raise(u"error_resource_not_loaded", {{u"#name#", path}});
    // Only a texture can take new pixels.
    if (it->second.resource->getType() != RESOURCE_TEXTURE)
        Debug::raise(u"error_resource_wrong_type");
    if (!textureHooks().update)
        Debug::raiseText(u"Textures cannot be made from pixels: " + path);
    textureHooks().update(it->second.resource, image);
}

void cResourceManager::onDeviceLost()
{
    for (auto& entry : m_resources)
        if (entry.second.device_bound)
            entry.second.resource->onDeviceLost();
}

void cResourceManager::onDeviceReset()
{
    for (auto& entry : m_resources)
        if (entry.second.device_bound)
            entry.second.resource->onDeviceReset();
}

bool cResourceManager::isLoaded(const WString& path) const
{
    return m_resources.count(normalised(path)) != 0;
}

uint32_t cResourceManager::getReferenceCount(const WString& path) const
{
    const auto it = m_resources.find(normalised(path));
    return it == m_resources.end() ? 0 : it->second.references;
}

iResource* cResourceManager::getResource(const WString& path) const
{
    const auto it = m_resources.find(normalised(path));
    return it == m_resources.end() ? nullptr : it->second.resource;
}

int cResourceManager::getTextureFormat(const WString& path) const
{
    const auto it = m_texture_formats.find(normalised(path));
    return it == m_texture_formats.end() ? m_default_format : it->second;
}

void cResourceManager::readTextureDescriptions()
{
    writeLog(u"game", LOG_NOTICE, u"  load texture descriptions");
    Utils::WTagTable<int>& tags = *m_format_tags;
    tags.clear();
    tags.add(FORMAT_AUTO, u"AUTO");
    tags.add(FORMAT_R8G8B8, u"R8G8B8");
    tags.add(FORMAT_A8R8G8B8, u"A8R8G8B8");
    tags.add(FORMAT_R5G6B5, u"R5G6B5");
    tags.add(FORMAT_A1R5G5B5, u"A1R5G5B5");
    tags.add(FORMAT_A4R4G4B4, u"A4R4G4B4");
    tags.add(FORMAT_R3G3B2, u"R3G3B2");
    tags.add(FORMAT_A8R3G3B2, u"A8R3G3B2");
    tags.add(FORMAT_DXT1, u"DXT1");
    tags.add(FORMAT_DXT2, u"DXT2");
    tags.add(FORMAT_DXT3, u"DXT3");
    tags.add(FORMAT_DXT4, u"DXT4");
    tags.add(FORMAT_DXT5, u"DXT5");

    iFileManager* files = iFileManager::getInstance();
    if (!files)
        Debug::raiseText(u"Required file not found: " + normalised(DESCRIPTION_FILE));
    // The file is required: opening a missing one raises the file manager's
    // error, which names the real path and the cause also before the string
    // table exists.

    std::vector<uint8_t> bytes;
    {
        std::unique_ptr<iFile> file(files->openFile(DESCRIPTION_FILE));
        bytes = Resources::readAll(*file);
    }

    // UTF-16LE code units; a trailing odd byte is not part of the text.
    const size_t units = bytes.size() / 2;
    if (units == 0 || (bytes[0] | (bytes[1] << 8)) != 0xFEFF)
        return;
    WString text;
    text.reserve(units - 1);
    for (size_t i = 1; i < units; ++i)
        text.push_back(static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));

    int current_format = FORMAT_AUTO;
    WString section;
    bool in_section = false;
    bool section_known = false;

    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find_first_of(u"\r\n", start);
        if (end == WString::npos)
            end = text.size();
        WString line = text.substr(start, end - start);
        start = end + 1;

        for (char16_t& c : line)
            if (c == u'\t')
                c = u' ';
        line.trimSpaces();
        if (line.empty())
            continue;

        if (line.size() >= 2 && line[0] == u'/' && line[1] == u'/')
            continue;
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']')
        {
            section = line.substr(1, line.size() - 2);
            in_section = true;
            section_known = true;
            if (section != u"Default")
            {
                if (tags.hasName(section))
                    current_format = tags.getValue(section);
                else
                {
                    // An unknown format: the section's textures keep no description.
                    section_known = false;
                    writeLog(u"resources", LOG_WARNING, u"Unknown texture format section: [" + section + u"]");
                }
            }
            continue;
        }
        if (!in_section || !section_known)
            continue;
        if (section == u"Default")
        {
            if (tags.hasName(line))
                m_default_format = tags.getValue(line);
            else
                writeLog(u"resources", LOG_WARNING, u"Unknown default texture format: " + line);
            continue;
        }
        const WString path = normalised(line);
        if (!files->fileExists(path))
            writeLog(u"resources", LOG_NOTICE, u"Cant find described texture: " + path);
        m_texture_formats.emplace(path, current_format);
    }
}

void cResourceManager::dumpNeverFetched()
{
    writeLog(u"game", LOG_NOTICE, u"  dump unused resources");
    iLogManager* logs = iLogManager::getInstance();
    if (!logs)
        return;
    iLog* log = logs->getLog(u"unused_resources", true);
    if (!log)
        return;
    log->write(LOG_NOTICE, u"\t*** BEGIN: Unused resources dump ***");
    for (const WString& path : m_never_fetched)
        log->write(LOG_NOTICE, u"\t" + path);
    log->write(LOG_NOTICE, u"\t*** END: Unused resources dump ***");
}
