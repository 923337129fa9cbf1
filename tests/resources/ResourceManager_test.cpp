/*
 * Exercises cResourceManager with files, settings and logs held in memory and with a fake texture
 * type in place of a real graphics device. The fixture registers that type and the description
 * file first; a test then adds its own files, builds the manager with make() and loads, fetches
 * and releases by path. The tests follow reference counts, groups, typed getters, device events,
 * textures made from pixels, texture formats and the dump of resources that were never fetched.
 * Type registrations are static and outlive a manager, so the fixture takes them back after each
 * test.
 */
#include "resources/ResourceManager.h"

#include "core/IniFiles.h"
#include "core/LogManager.h"
#include "core/Settings.h"
#include "core/UIni.h"
#include "resources/BezierFunction.h"
#include "resources/Font.h"
#include "resources/FontFile.h"
#include "resources/XML.h"

#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"
#include "support/RaisedMessage.h"

#include <gtest/gtest.h>

using Fixtures::raisedMessage;

namespace
{
// Records every log line by channel.
class RecordingLogs : public iLogManager
{
public:
    // Keeps the lines of one log in order, together with whether a caller asked for it to be
    // started afresh.
    struct Channel : iLog
    {
        std::vector<std::pair<int, WString>> lines;
        bool fresh = false;
        void write(int level, const WString& text) override { lines.emplace_back(level, text); }
    };
    iLog* getLog(const WString& name, bool fresh) override
    {
        Channel& channel = channels[name];
        // Once a caller has asked for a fresh log the flag stays set, even if a later call does
        // not ask. The pointer returned below remains valid as channels are added, because map
        // nodes do not move.
        channel.fresh = channel.fresh || fresh;
        return &channel;
    }
    // Looks for an exact match of level and text. Asking about a channel that was never opened
    // creates it empty, so a test for absence has to use channels.count instead.
    bool has(const WString& channel, int level, const WString& text)
    {
        for (const auto& line : channels[channel].lines)
            if (line.first == level && line.second == text)
                return true;
        return false;
    }
    std::map<WString, Channel> channels;
};

// A device-bound stand-in for textures: records how it was made and what the
// device did to it.
struct FakeTexture : iResource
{
    FakeTexture(const WString& path, int group, int format) : path(path), group(group), format(format) { ++alive; }
    ~FakeTexture() override { --alive; }
    int getType() const override { return RESOURCE_TEXTURE; }
    const WString& getName() const override { return path; }
    int getGroup() const override { return group; }
    void onDeviceLost() override { ++lost; }
    void onDeviceReset() override { ++reset; }
    void reload() override { ++reloads; }

    WString path;
    int group;
    int format;
    int lost = 0, reset = 0, reloads = 0;
    // Only compared as an address, never read through.
    const sImageBuffer* image = nullptr;
    // Counts living objects, however they were made, and so shows whether a release really
    // destroyed one. The created counter below is raised by the registered factory alone, so
    // textures from the image hooks are not in it.
    static inline int alive = 0;
    static inline int created = 0;
};

FakeTexture* asFake(iTexture* texture)
{
    // FakeTexture does not derive from iTexture, so the way back goes through void*. This holds
    // because the converter registered in SetUp hands out the address of the FakeTexture itself;
    // the iTexture pointer must not be used for calls.
    return static_cast<FakeTexture*>(static_cast<void*>(texture));
}

struct ResourceManagerTest : ::testing::Test
{
    MemoryFileManager files;
    RecordingLogs logs;
    MemorySettings settings;
    std::unique_ptr<cResourceManager> manager;

    // Runs before each test, so the static counters start at zero and a manager can be built at
    // once. Tests that need other files or settings set them before calling make().
    void SetUp() override
    {
        FakeTexture::alive = 0;
        FakeTexture::created = 0;
        iResourceManager::registerType(
            RESOURCE_TEXTURE,
            [](const WString& path, int group, int format) -> iResource* {
                // A path containing "broken" fails as a decoder would, before the counter goes up
                // and before an object exists.
                if (path.find(u"broken") != WString::npos)
                    Debug::raiseText(u"cannot decode " + path);
                ++FakeTexture::created;
                return new FakeTexture(path, group, format);
            },
            true, [](iResource* r) -> void* { return static_cast<FakeTexture*>(r); });
        // The manager reads this file in its constructor and refuses to start without it.
        files.putUTF16(u"Config/texture.description", u"// formats\r\n[Default]\r\nAUTO\r\n");
        files.put(u"textures/crop.png", "png");
        files.put(u"textures/field.png", "png");
    }
    void TearDown() override
    {
        // The manager goes first, so its textures are destroyed while their type is still
        // registered. The fixture's logs and files are members and live on until after this.
        manager.reset();
        iResourceManager::unregisterType(RESOURCE_TEXTURE);
        iResourceManager::registerTextureImageHooks(nullptr, nullptr);
    }
    // Builds the manager from the files and settings as they are now. The new one is constructed
    // before the old pointer is replaced, and a second living manager is an error, so a test that
    // calls this twice has to reset manager in between.
    cResourceManager& make()
    {
        manager = std::make_unique<cResourceManager>();
        return *manager;
    }
};
} // namespace

TEST_F(ResourceManagerTest, PathsAreNormalisedButExtensionsAreCaseSensitive)
{
    cResourceManager& rm = make();
    rm.load(u"Textures/Crop.png", 0);
    ASSERT_TRUE(rm.isLoaded(u"textures/crop.png"));
    // Upper case, backslashes and doubled separators all reduce to "textures/crop.png".
    FakeTexture* texture = asFake(rm.getTexture(u"TEXTURES\\\\crop.png"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->path, WString(u"textures/crop.png"));
    EXPECT_EQ(asFake(rm.getTexture(u"textures//CROP.png")), texture);

    // The capitalised extension is not registered: nothing happens.
    rm.load(u"Textures/Field.PNG", 0);
    EXPECT_FALSE(rm.isLoaded(u"textures/field.png"));
    // Still one: the refused load did not reach the factory.
    EXPECT_EQ(FakeTexture::created, 1);

    // A later registration makes it a texture extension.
    rm.registerExtension(u"PNG", RESOURCE_TEXTURE);
    rm.load(u"Textures/Field.PNG", 0);
    EXPECT_TRUE(rm.isLoaded(u"textures/field.png"));
}

TEST_F(ResourceManagerTest, ReferenceCountsAndGroups)
{
    cResourceManager& rm = make();
    rm.load(u"textures/crop.png", 5);
    // The second load finds the same resource under another spelling. It adds a reference but
    // makes no new object, and its group 7 is dropped.
    rm.load(u"TEXTURES/crop.png", 7);
    EXPECT_EQ(rm.getReferenceCount(u"textures/crop.png"), 2u);
    EXPECT_EQ(FakeTexture::created, 1);
    EXPECT_EQ(rm.getResource(u"textures/crop.png")->getGroup(), 5); // the first load's group

    // No resource belongs to group 7, so nothing is released; group 5 then takes one of the two
    // references, not both.
    rm.releaseGroup(7);
    EXPECT_EQ(rm.getReferenceCount(u"textures/crop.png"), 2u);
    rm.releaseGroup(5);
    EXPECT_EQ(rm.getReferenceCount(u"textures/crop.png"), 1u);
    rm.release(u"textures/crop.png");
    EXPECT_FALSE(rm.isLoaded(u"textures/crop.png"));
    EXPECT_EQ(FakeTexture::alive, 0);

    // Load twice, release once: kept; release again: gone.
    rm.load(u"textures/field.png", 0);
    rm.load(u"textures/field.png", 0);
    rm.release(u"Textures\\Field.png");
    EXPECT_EQ(FakeTexture::alive, 1);
    rm.release(u"textures/field.png");
    EXPECT_EQ(FakeTexture::alive, 0);
    // Releasing or reloading what is not loaded does nothing.
    rm.release(u"textures/field.png");
    rm.reload(u"textures/field.png");

    // A group release drops one reference of each member, whatever else is loaded.
    rm.load(u"textures/crop.png", 9);
    rm.load(u"textures/field.png", 9);
    rm.load(u"textures/field.png", 9);
    // The crop picture goes from one reference to none and is destroyed, while the field picture
    // goes from two to one and stays.
    rm.releaseGroup(9);
    EXPECT_FALSE(rm.isLoaded(u"textures/crop.png"));
    EXPECT_EQ(rm.getReferenceCount(u"textures/field.png"), 1u);
}

TEST_F(ResourceManagerTest, TypedGettersCheckPresenceAndType)
{
    cResourceManager& rm = make();
    rm.load(u"textures/crop.png", 0);
    // The resource is loaded, so the complaint is about its type; a path that was never loaded
    // gives the other error, with the normalised path in its text.
    EXPECT_EQ(raisedMessage([&] { rm.getUIni(u"textures/crop.png"); }), "error_resource_wrong_type");
    EXPECT_EQ(raisedMessage([&] { rm.getXML(u"textures/crop.png"); }), "error_resource_wrong_type");
    EXPECT_EQ(raisedMessage([&] { rm.getTexture(u"Textures/Never.png"); }), "error_resource_not_loaded: textures/never.png");
    // Getters neither load nor count.
    EXPECT_EQ(rm.getReferenceCount(u"textures/crop.png"), 1u);
    EXPECT_FALSE(rm.isLoaded(u"textures/never.png"));
}

TEST_F(ResourceManagerTest, StandardTypesLoadThroughTheManager)
{
    files.put(u"ui/panel.xml", "<panel w=\"3\"/>");
    files.putUTF16(u"ui/panel.ini", u"[main]\r\nwidth=10\r\n");
    files.put(u"fonts/main.tkf", FontFile::encode({{u'A', 0, 0, 0.1f, 0.1f, 0.1f, 0, 0}}, {}));
    files.put(u"anim/moves.crv",
              "<c count=\"1\"><Curve1 name=\"Jump\" point_count=\"2\">"
              "<Point1 position=\"0,0\" left_anchor=\"0,0\" right_anchor=\"0,0\"/>"
              "<Point2 position=\"1,2\" left_anchor=\"0,0\" right_anchor=\"0,0\"/></Curve1></c>");
    cResourceManager& rm = make();
    // Set before the loads, since each file copies the limit when it is opened. The manager above
    // was still built with 7-byte reads, so its description reader copes with short ones.
    files.read_chunk = UINT32_MAX; // the ini reader takes the file in one read
    // Loads the files directly under "ui", not those deeper down, and puts them into group 3.
    rm.loadAll(u"ui", false, 3);
    rm.load(u"fonts/main.tkf", 3);
    rm.load(u"anim/moves.crv", 3);
    rm.load(u"ui/readme.txt", 3); // no such type: nothing

    EXPECT_EQ(rm.getXML(u"UI/Panel.xml")->getAttribute(u"w"), WString(u"3"));
    EXPECT_EQ(rm.getUIni(u"ui/panel.ini")->get(u"main", u"width"), WString(u"10"));
    EXPECT_TRUE(rm.getFont(u"fonts/main.tkf")->hasSymbol(u'A'));
    EXPECT_EQ(rm.getResource(u"fonts/main.tkf")->getGroup(), 3);

    iBezierFunction* jump = rm.getCurve(u"anim/moves.crv", u"JUMP");
    ASSERT_NE(jump, nullptr);
    // The curve runs from (0,0) to (1,2) with zero anchors, so halfway along it the value is half
    // of 2.
    EXPECT_FLOAT_EQ(jump->getValue(0.5f), 1.0f);
    // A missing curve in a loaded file gives null, whereas a file that is not loaded raises an
    // error.
    EXPECT_EQ(rm.getCurve(u"anim/moves.crv", u"fall"), nullptr);
    EXPECT_EQ(raisedMessage([&] { rm.getCurve(u"anim/other.crv", u"jump"); }), "error_resource_not_loaded: anim/other.crv");

    rm.releaseGroup(3);
    EXPECT_FALSE(rm.isLoaded(u"ui/panel.xml"));
    EXPECT_FALSE(rm.isLoaded(u"anim/moves.crv"));
}

TEST_F(ResourceManagerTest, FailedLoadLeavesTheTableUnchanged)
{
    // The tag is never closed, so parsing fails. The two loads further down fail in the factory
    // and in openFile, and none of the three may leave an entry behind.
    files.put(u"bad.xml", "<a>");
    cResourceManager& rm = make();
    EXPECT_THROW(rm.load(u"bad.xml", 0), Debug::Exception);
    EXPECT_FALSE(rm.isLoaded(u"bad.xml"));
    EXPECT_THROW(rm.load(u"textures/broken.png", 0), Debug::Exception);
    EXPECT_FALSE(rm.isLoaded(u"textures/broken.png"));
    EXPECT_THROW(rm.load(u"missing.tkf", 0), Debug::Exception);
    EXPECT_FALSE(rm.isLoaded(u"missing.tkf"));
}

TEST_F(ResourceManagerTest, DeviceEventsReachDeviceBoundResourcesOnly)
{
    files.put(u"a.xml", "<a/>");
    cResourceManager& rm = make();
    rm.load(u"textures/crop.png", 0);
    rm.load(u"a.xml", 0);
    // One loss and two resets, so that the counters below differ and a mixed-up callback would
    // show.
    rm.onDeviceLost();
    rm.onDeviceReset();
    rm.onDeviceReset();
    FakeTexture* texture = asFake(rm.getTexture(u"textures/crop.png"));
    EXPECT_EQ(texture->lost, 1);
    EXPECT_EQ(texture->reset, 2);
    // The reload works on the existing object, so the pointer fetched earlier is still good.
    rm.reload(u"Textures/Crop.png");
    EXPECT_EQ(texture->reloads, 1);
}

TEST_F(ResourceManagerTest, TexturesFromPixels)
{
    // The first hook makes a texture from an image and the second gives an existing texture a new
    // one. Both just note the image pointer, so the test can see which image arrived.
    iResourceManager::registerTextureImageHooks(
        [](const WString& path, int group, const sImageBuffer* image) -> iResource* {
            auto* texture = new FakeTexture(path, group, 0);
            texture->image = image;
            return texture;
        },
        [](iResource* texture, const sImageBuffer* image) { static_cast<FakeTexture*>(texture)->image = image; });
    files.put(u"a.xml", "<a/>");
    cResourceManager& rm = make();
    // Made-up addresses that serve as two distinct identities; nothing may dereference them.
    const auto* first = reinterpret_cast<const sImageBuffer*>(0x10);
    const auto* second = reinterpret_cast<const sImageBuffer*>(0x20);

    rm.createTexture(u"Gen/Minimap", 4, first);
    FakeTexture* texture = asFake(rm.getTexture(u"gen/minimap"));
    EXPECT_EQ(texture->image, first);
    EXPECT_EQ(texture->group, 4);
    // The name differs only in case, so it normalises to the texture made above and is refused.
    EXPECT_EQ(raisedMessage([&] { rm.createTexture(u"GEN/minimap", 0, first); }),
              "error_resource_already_exists: gen/minimap");

    rm.updateTexture(u"gen\\minimap", second);
    EXPECT_EQ(texture->image, second);
    // An update is no load: the count stays at the one reference that createTexture gave.
    EXPECT_EQ(rm.getReferenceCount(u"gen/minimap"), 1u);
    EXPECT_EQ(raisedMessage([&] { rm.updateTexture(u"gen/none", second); }), "error_resource_not_loaded: gen/none");
    rm.load(u"a.xml", 0);
    EXPECT_EQ(raisedMessage([&] { rm.updateTexture(u"a.xml", second); }), "error_resource_wrong_type");

    // A texture made from pixels hears of device events just like one loaded from a file.
    rm.onDeviceLost();
    EXPECT_EQ(texture->lost, 1);
}

TEST_F(ResourceManagerTest, TextureDescriptionsChooseFormats)
{
    // The text mixes \r\n, \n and a lone \r as line ends, and pads one path with a tab and spaces.
    // The first path stands before any section and gets no format there, so its later entry under
    // R5G6B5 is the one that counts. Paths under the unknown section at the end are left with the
    // default format.
    files.putUTF16(u"Config/texture.description",
                   u"textures/ignored.png\r\n"
                   u"// a comment line\n"
                   u"[DXT5]\r\n"
                   u"\tTextures\\Crop.png  \r\n"
                   u"textures/ghost.png\r"
                   u"[R5G6B5]\n"
                   u"textures/crop.png\n"         // described twice: the first stays
                   u"textures/ignored.png\n"
                   u"[Default]\n"
                   u"A4R4G4B4\n"
                   u"[NOT_A_FORMAT]\n"
                   u"textures/field.png\n");
    cResourceManager& rm = make();
    EXPECT_EQ(rm.getTextureFormat(u"textures/crop.png"), cResourceManager::FORMAT_DXT5);
    EXPECT_EQ(rm.getTextureFormat(u"textures/ignored.png"), cResourceManager::FORMAT_R5G6B5);
    // This path stood under the unknown section, so it falls back to the default that [Default]
    // set.
    EXPECT_EQ(rm.getTextureFormat(u"textures/field.png"), cResourceManager::FORMAT_A4R4G4B4);
    EXPECT_EQ(rm.getDefaultTextureFormat(), cResourceManager::FORMAT_A4R4G4B4);
    // Read from the lowest byte up, 44 58 54 35 are the ASCII letters DXT5.
    EXPECT_EQ(cResourceManager::FORMAT_DXT5, 0x35545844);

    rm.load(u"textures/crop.png", 0);
    rm.load(u"textures/field.png", 0);
    // The format looked up for the path is what the factory receives on load.
    EXPECT_EQ(asFake(rm.getTexture(u"textures/crop.png"))->format, cResourceManager::FORMAT_DXT5);
    EXPECT_EQ(asFake(rm.getTexture(u"textures/field.png"))->format, cResourceManager::FORMAT_A4R4G4B4);

    EXPECT_TRUE(logs.has(u"game", LOG_NOTICE, u"  load texture descriptions"));
    EXPECT_TRUE(logs.has(u"resources", LOG_NOTICE, u"Cant find described texture: textures/ghost.png"));
    // A described file that does not exist is logged, but its entry stays in the table.
    EXPECT_EQ(rm.getTextureFormat(u"textures/ghost.png"), cResourceManager::FORMAT_DXT5);
}

TEST_F(ResourceManagerTest, DescriptionFileVariants)
{
    // Each case gives a whole description file and the default format it must lead to. Without the
    // byte-order mark the text has no effect, and an unknown name leaves the default as it was.
    const struct
    {
        const char* name;
        std::u16string text;
        bool bom;
        int default_format;
    } cases[] = {
        {"no byte-order mark", u"[Default]\r\nDXT1\r\n", false, cResourceManager::FORMAT_AUTO},
        {"no Default section", u"[DXT1]\r\ntextures/crop.png\r\n", true, cResourceManager::FORMAT_AUTO},
        {"last Default line wins", u"[Default]\r\nDXT1\r\nR8G8B8\r\n", true, cResourceManager::FORMAT_R8G8B8},
        {"unknown default ignored", u"[Default]\r\nDXT1\r\nXYZ\r\n", true, cResourceManager::FORMAT_DXT1},
        {"only the mark", u"", true, cResourceManager::FORMAT_AUTO},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        files.putUTF16(u"config/texture.description", c.text, c.bom);
        cResourceManager& rm = make();
        EXPECT_EQ(rm.getDefaultTextureFormat(), c.default_format);
        // Has to happen before the next make(), which would otherwise meet a living manager.
        manager.reset();
    }

    // An odd byte at the end is no part of the text.
    files.putUTF16(u"config/texture.description", u"[Default]\r\nDXT3");
    std::vector<uint8_t> odd;
    {
        std::unique_ptr<iFile> f(files.openFile(u"config/texture.description"));
        odd.resize(f->getSize());
        // One read gives at most 7 bytes, so the 32 bytes (the mark and 15 characters) need five
        // rounds.
        for (uint32_t got = 0; got < odd.size();)
            got += f->read(odd.data() + got, static_cast<uint32_t>(odd.size() - got));
    }
    odd.push_back('x');
    files.put(u"config/texture.description", odd);
    EXPECT_EQ(make().getDefaultTextureFormat(), cResourceManager::FORMAT_DXT3);
    manager.reset();

    // The file is required; the error needs no string table.
    files.remove(u"config/texture.description");
    // The message is readable text and not a bare key, as the manager fails before a string table
    // could be there.
    EXPECT_EQ(raisedMessage([&] { make(); }), "File not found: config/texture.description");
}

TEST_F(ResourceManagerTest, NeverFetchedDump)
{
    settings.set(u"Debug", u"resource_output", u"1");
    settings.set(u"Debug", u"enable_debug_features", u"1");
    cResourceManager& rm = make();
    // The switches are not looked at by the constructor; tracking starts with readSettings, which
    // therefore comes before the loads.
    EXPECT_FALSE(rm.isTracking());
    rm.readSettings();
    EXPECT_TRUE(rm.isTracking());
    rm.load(u"textures/crop.png", 0);
    rm.load(u"textures/field.png", 0);
    // Fetching this one takes it off the list of unused resources, so the dump names only the crop
    // picture.
    rm.getTexture(u"textures/field.png");
    // The dump is written while the manager is destroyed, so the log is read after this.
    manager.reset();

    const auto& dump = logs.channels[u"unused_resources"];
    EXPECT_TRUE(dump.fresh);
    std::vector<WString> lines;
    for (const auto& line : dump.lines)
        lines.push_back(line.second);
    EXPECT_EQ(lines, (std::vector<WString>{u"\t*** BEGIN: Unused resources dump ***", u"\ttextures/crop.png",
                                           u"\t*** END: Unused resources dump ***"}));
    EXPECT_TRUE(logs.has(u"game", LOG_NOTICE, u"  dump unused resources"));
    EXPECT_TRUE(logs.has(u"game", LOG_NOTICE, u"  free loaded resources"));
    EXPECT_EQ(FakeTexture::alive, 0);

    // Either switch off: no tracking, no dump.
    logs.channels.clear();
    // The output switch is still on, so this shows that it is not enough by itself.
    settings.set(u"Debug", u"enable_debug_features", u"0");
    make().readSettings();
    EXPECT_FALSE(manager->isTracking());
    manager->load(u"textures/crop.png", 0);
    manager.reset();
    // Asks the map with count, as indexing it would create the very channel that must be absent.
    EXPECT_EQ(logs.channels.count(u"unused_resources"), 0u);
}

TEST_F(ResourceManagerTest, OnlyOneManager)
{
    make();
    // The failed second construction must not disturb the registered instance, which the next line
    // checks.
    EXPECT_THROW(cResourceManager(), Debug::Exception);
    EXPECT_EQ(iResourceManager::getInstance(), manager.get());
    // The core's services share their ini files through the one manager, and
    // read them on their own once it is gone.
    EXPECT_EQ(iIniFiles::getInstance(), static_cast<iIniFiles*>(manager.get()));
    manager.reset();
    EXPECT_EQ(iIniFiles::getInstance(), nullptr);
}
