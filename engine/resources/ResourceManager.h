#pragma once

#include "base/Export.h"
#include "core/IniFiles.h"
#include "core/Resource.h"
#include "core/Singleton.h"
#include "core/WString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

class iShader;
class iTexture;
class iModel;
class iFont;
class iXML;
class iUIni;
class iBezierFunction;
struct sImageBuffer;
namespace Utils
{
template <typename T>
class WTagTable;
}

// The service that loads every resource file once, shares it by path and
// counts its references. The file's extension decides the resource type.
class TK_API iResourceManager : public cSingleton<iResourceManager>
{
public:
    virtual ~iResourceManager() = default;

    // Loads the file, or adds a reference when the path is loaded already.
    virtual void load(const WString& path, int group) = 0;
    // Loads every file the file manager lists for the folder, in listing order.
    virtual void loadAll(const WString& folder, bool recursive, int group) = 0;
    // Drops one reference; a path that is not loaded is ignored.
    virtual void release(const WString& path) = 0;
    // Drops one reference of every resource whose group is the given one.
    virtual void releaseGroup(int group) = 0;
    // Reads the resource again; a path that is not loaded is ignored.
    virtual void reload(const WString& path) = 0;

    // Typed getters: neither load nor add a reference. A path that is not
    // loaded raises "error_resource_not_loaded", another type raises
    // "error_resource_wrong_type".
    virtual iShader* getShader(const WString& path) = 0;
    virtual iTexture* getTexture(const WString& path) = 0;
    virtual iModel* getModel(const WString& path) = 0;
    virtual iFont* getFont(const WString& path) = 0;
    virtual iXML* getXML(const WString& path) = 0;
    virtual iUIni* getUIni(const WString& path) = 0;
    // The curve of that name (any letter case) in the set, or null.
    virtual iBezierFunction* getCurve(const WString& set_path, const WString& curve_name) = 0;

    // Makes a texture from pixels and registers it under the path.
    virtual void createTexture(WString path, int group, const sImageBuffer* image) = 0;
    // Replaces the pixels of a registered texture.
    virtual void updateTexture(WString path, const sImageBuffer* image) = 0;

    // Forwarded from the renderer to every device-bound resource.
    virtual void onDeviceLost() = 0;
    virtual void onDeviceReset() = 0;

    // Sets the type of an extension (case-sensitive; a later call overrides).
    virtual void registerExtension(const WString& extension, int type_id) = 0;

    // Reads the debug settings once the settings store exists (the engine
    // object holds the service through this interface).
    virtual void readSettings() = 0;

    // ---- how resource types are made (shared by every manager instance) ----

    // Creates a resource from its file. format is the pixel format the texture
    // descriptions give for the path (a Direct3D 8 format value, 0 = AUTO); it
    // matters to textures only.
    using Creator = std::function<iResource*(const WString& path, int group, int format)>;
    // The typed interface of a resource of the type (the iTexture*, iShader*,
    // iModel*... the typed getter hands out), as void*; for example
    //   [](iResource* r) -> void* { return static_cast<iTexture*>(static_cast<cTexture*>(r)); }
    using Interface = void* (*)(iResource* resource);

    // Registers how resources of a type id are created, whether they hold
    // device objects and how the typed getter reaches their interface. The
    // renderer plugs textures, shaders and models in here; a later call for
    // the same type replaces the earlier one. XML, ini, font and curve sets
    // are registered from the start.
    static void registerType(int type_id, Creator creator, bool device_bound, Interface to_interface = nullptr);
    static void unregisterType(int type_id);
    static bool isTypeRegistered(int type_id);

    // Textures made from pixels (createTexture/updateTexture).
    using TextureFromImage = std::function<iResource*(const WString& path, int group, const sImageBuffer* image)>;
    using TextureUpdate = std::function<void(iResource* texture, const sImageBuffer* image)>;
    static void registerTextureImageHooks(TextureFromImage create, TextureUpdate update);
};

// The core's services reach the shared configuration files as iIniFiles.
class TK_API cResourceManager : public iResourceManager, public iIniFiles
{
public:
    // Registers the standard extensions and reads "Config/texture.description".
    cResourceManager();
    ~cResourceManager() override;

    // Reads "Debug"/"resource_output" and "Debug"/"enable_debug_features":
    // the never-fetched tracking is on only when both are true.
    void readSettings() override;

    void load(const WString& path, int group) override;
    void loadAll(const WString& folder, bool recursive, int group) override;
    void release(const WString& path) override;
    void releaseGroup(int group) override;
    void reload(const WString& path) override;
    iShader* getShader(const WString& path) override;
    iTexture* getTexture(const WString& path) override;
    iModel* getModel(const WString& path) override;
    iFont* getFont(const WString& path) override;
    iXML* getXML(const WString& path) override;
    iUIni* getUIni(const WString& path) override;
    iBezierFunction* getCurve(const WString& set_path, const WString& curve_name) override;
    void createTexture(WString path, int group, const sImageBuffer* image) override;
    void updateTexture(WString path, const sImageBuffer* image) override;
    void onDeviceLost() override;
    void onDeviceReset() override;
    void registerExtension(const WString& extension, int type_id) override;

    // ---- inspection (the engine's own tools and tests) ----
    bool isLoaded(const WString& path) const;
    // Reference count of the path; 0 when it is not loaded.
    uint32_t getReferenceCount(const WString& path) const;
    // The resource object of the path, any type; null when it is not loaded.
    iResource* getResource(const WString& path) const;
    // Every loaded path (normalised, in order) with its reference count.
    std::map<WString, uint32_t> getLoaded() const;
    // Hands the heap's free pages back to the system: released groups leave
    // them behind, and the allocator keeps them otherwise.
    static void giveBackFreedMemory();
    // The pixel format the descriptions give the path (the default when none).
    int getTextureFormat(const WString& path) const;
    int getDefaultTextureFormat() const { return m_default_format; }
    bool isTracking() const { return m_tracking; }
    // Paths loaded and never fetched since (only while tracking).
    const std::set<WString>& getNeverFetched() const { return m_never_fetched; }

    // Direct3D 8 pixel formats named in the texture descriptions.
    enum eTextureFormat
    {
        FORMAT_AUTO = 0,
        FORMAT_R8G8B8 = 20,
        FORMAT_A8R8G8B8 = 21,
        FORMAT_R5G6B5 = 23,
        FORMAT_A1R5G5B5 = 25,
        FORMAT_A4R4G4B4 = 26,
        FORMAT_R3G3B2 = 27,
        FORMAT_A8R3G3B2 = 29,
        FORMAT_DXT1 = 0x31545844,
        FORMAT_DXT2 = 0x32545844,
        FORMAT_DXT3 = 0x33545844,
        FORMAT_DXT4 = 0x34545844,
        FORMAT_DXT5 = 0x35545844,
    };

protected:
    struct sEntry
    {
        uint32_t references = 0;
        iResource* resource = nullptr;
        bool device_bound = false;
    };
    using ResourceTable = std::map<WString, sEntry>;

    // The common end of release and releaseGroup.
    virtual void releaseEntry(ResourceTable::iterator position);

private:
    // Looks the path up for a typed getter: raises when it is missing or of
    // another type, and marks it fetched.
    iResource* fetch(const WString& path, int type_id);
    void readTextureDescriptions();
    void dumpNeverFetched();

    std::map<WString, int> m_extensions;
    ResourceTable m_resources;
    bool m_tracking = false;
    std::set<WString> m_never_fetched;
    std::unique_ptr<Utils::WTagTable<int>> m_format_tags;
    std::map<WString, int> m_texture_formats;
    int m_default_format = FORMAT_AUTO;
};
