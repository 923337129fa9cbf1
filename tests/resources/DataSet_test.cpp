// The shipped data set, as the build assembles it: every file the engine
// reads at start exists in the form its reader takes, and the string table
// holds every key the engine raises.

#include "support/TestPaths.h"
#include "core/BuiltInTexts.h"
#include "core/Settings.h"
#include "core/UIni.h"
#include "resources/Font.h"
#include "resources/ResourceManager.h"
#include "resources/StringManager.h"

#include "support/MemoryFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// This is the output folder of the build, so the tests judge the data as last assembled there, not
// its sources.
const std::filesystem::path DATA = std::filesystem::path(Fixtures::buildDir()) / "Data";

// Reads give an empty string and writes are dropped, so no stored user choice can influence the
// result.
class NoSettings : public iSettings
{
public:
    WString get(const WString&, const WString&) const override { return WString(); }
    void set(const WString&, const WString&, const WString&) override {}
    WString getShipped(const WString&, const WString&) const override { return WString(); }
};

struct DataSetTest : ::testing::Test
{
    MemoryFileManager files;
    void SetUp() override
    {
        // A fatal failure in SetUp() makes the framework skip the test body, so a missing folder
        // is reported once with its remedy instead of as a long list of missing files.
        ASSERT_TRUE(std::filesystem::is_directory(DATA)) << "build the target \"data\" first";
        files.read_chunk = UINT32_MAX;
        files.putFolder(DATA.string());
    }
};
} // namespace

TEST_F(DataSetTest, ConfigurationFilesHoldWhatStartUpReads)
{
    // Each row names a file, a section and the keys that must have a value there. A file may take
    // several rows, one for each section. When start-up code begins to read another key, add it
    // here.
    const struct
    {
        const char16_t* file;
        const char16_t* section;
        std::vector<const char16_t*> keys;
    } needs[] = {
        {u"config/config.ini", u"Game", {u"app_folder", u"language", u"str_mode"}},
        {u"config/config.ini", u"Debug", {u"enable_debug_features", u"resource_output", u"wireframe", u"show_fps"}},
        {u"config/config.ini", u"Graphics",
         {u"base_width", u"base_height", u"width", u"height", u"colorbit", u"v_sync", u"max_fps", u"widescreen",
          u"fullscreen", u"reserve_sprite_count", u"sys_font_color"}},
        {u"config/config.ini", u"Performance", {u"check_hardware_requirements", u"enable_full_effects"}},
        {u"config/config.ini", u"SideFiller", {u"filler_type", u"color"}},
        {u"config/config.ini", u"Sleep", {u"max_fps_minimized", u"max_fps_inactive", u"max_fps_lost_device"}},
        {u"Config/version.ini", u"UserData", {u"version"}},
        {u"Config/performance.ini", u"HardwareRequirements_NTDesktop", {u"cpu_frequency", u"system_memory", u"video_memory"}},
        {u"Config/performance.ini", u"HardwareRequirements_NTLaptop", {u"cpu_frequency", u"system_memory", u"video_memory"}},
        {u"Config/language.ini", u"Localization", {u"use", u"Language"}},
    };
    for (const auto& need : needs)
    {
        // The file is opened anew for each row, so no row depends on what an earlier one read.
        cUIni ini(need.file);
        for (const char16_t* key : need.keys)
            EXPECT_FALSE(ini.get(need.section, key).empty())
                << toUTF8(need.file) << " [" << toUTF8(need.section) << "] " << toUTF8(key);
    }
    // The loop above accepts any text that is not empty; this key is also held to its exact value.
    EXPECT_EQ(cUIni(u"config/config.ini").get(u"Game", u"app_folder"), WString(u"Palmstead"));
}

TEST_F(DataSetTest, StringTableHoldsEveryEngineKey)
{
    // These locals are destroyed in reverse order: the string manager goes first and the settings
    // last.
    NoSettings settings;
    cResourceManager resources;
    cStringManager strings;
    // Each key is paired with the placeholders its text must contain. An empty list asks only for
    // a text that is not empty. A new error key belongs here together with the placeholders filled
    // in when it is raised.
    const std::vector<std::pair<const char16_t*, std::vector<const char16_t*>>> keys = {
        {u"window_title", {}},
        {u"warning_low_performance", {}},
        {u"error_dx8_required", {}},
        {u"error_file_not_found", {u"#name#"}},
        {u"error_file_cannot_create", {u"#name#"}},
        {u"error_file_cannot_open", {u"#name#"}},
        {u"error_pack_cannot_open", {u"#pack#"}},
        {u"error_pack_bad_format", {u"#pack#"}},
        {u"error_pack_no_file", {u"#pack#", u"#file#"}},
        {u"error_pack_missing", {u"#pack#"}},
        {u"error_pack_cannot_read", {u"#pack#"}},
        {u"error_pack_read_error", {u"#pack#"}},
        {u"error_pack_wrong_key", {u"#pack#"}},
        {u"error_unsupported_function", {}},
        {u"error_bad_dx_call", {u"#line#", u"#hresult#", u"#error#"}},
        {u"error_cannot_create_d3d", {}},
        {u"error_cannot_create_device", {}},
        {u"error_256_color_mode", {}},
        {u"error_screen_to_client", {}},
        {u"error_bad_pixel_format", {}},
        {u"error_xfile_no_animation", {}},
        {u"error_xfile_unknown_key", {}},
        {u"error_resource_already_exists", {u"#name#"}},
        {u"error_resource_not_loaded", {u"#name#"}},
        {u"error_resource_wrong_type", {}},
        {u"error_xml_attrib_not_found", {u"#file#", u"#name#"}},
        {u"error_curve_no_points", {}},
        {u"error_font_bad_header", {}},
        {u"error_font_bad_format", {}},
        {u"error_font_bad_symbol", {}},
        {u"error_control_bad_anim_origin", {}},
        {u"error_control_bad_anim_frame", {}},
        {u"error_control_bad_anim_sequence", {u"#sequence#"}},
    };
    for (const auto& key : keys)
    {
        SCOPED_TRACE(toUTF8(key.first));
        const WString& text = strings.get(key.first);
        EXPECT_FALSE(text.empty());
        // A text that lost its placeholder would still be shown, but without the file, pack or
        // other detail that belongs in it. The marks are matched literally, including both #
        // signs.
        for (const char16_t* placeholder : key.second)
            EXPECT_NE(text.find(placeholder), WString::npos) << toUTF8(placeholder);
        // Errors raised before the table exists read the same in English.
        if (const char16_t* builtIn = Debug::builtInErrorText(key.first)) {
            // A null pointer means the key has no built-in text, and the comparison is skipped.
            // For the others, an edit to the string table needs the same edit in the built-in
            // text, or this fails.
            EXPECT_EQ(toUTF8(builtIn), toUTF8(text));
        }
    }
    EXPECT_EQ(strings.get(u"window_title"), WString(u"Palmstead"));
    // This looks for a real line break character. A backslash followed by the letter n would not
    // match.
    EXPECT_NE(strings.get(u"error_bad_dx_call").find(u'\n'), WString::npos);
}

TEST_F(DataSetTest, TextureDescriptionsAndFonts)
{
    cResourceManager resources;
    EXPECT_EQ(resources.getDefaultTextureFormat(), cResourceManager::FORMAT_AUTO);
    // This differs from the default checked above, so it shows that the font image has a format of
    // its own in the shipped descriptions.
    EXPECT_EQ(resources.getTextureFormat(u"fonts/regular.png"), cResourceManager::FORMAT_A8R8G8B8);
    for (const char16_t* font : {u"fonts/regular.tkf", u"fonts/bold.tkf"})
    {
        // The font is loaded by name first, then fetched under the same name.
        resources.load(font, 0);
        iFont* f = resources.getFont(font);
        EXPECT_TRUE(f->hasSymbol(u'A'));
        // The euro sign lies outside Latin-1 but fits in one char16_t, so it shows that the symbol
        // range goes beyond Western European basics.
        EXPECT_TRUE(f->hasSymbol(u'€'));
        // A space has nothing to draw, but with a zero advance the words of a text would run
        // together.
        EXPECT_GT(f->getSymbol(u' ').advance, 0.0f);
        // The last three characters are cut and replaced, so fonts/bold.tkf gives fonts/bold.png.
        // The dot stays, which is why the new ending has none.
        EXPECT_TRUE(files.fileExists(WString(font).substr(0, WString(font).size() - 3) + u"png"));
    }
}
