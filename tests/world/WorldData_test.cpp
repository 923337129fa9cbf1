// The shipped data of the objects' widgets and of the night: every picture
// their files name is in the data set, every curve they use is in its set
// (a missing one would leave a channel constant), and the prices parse.

#include "core/Convert.h"
#include "core/UIni.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "shell/SplitString.h"
#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"
#include "world/ObjectFactory.h"
#include "world/ShippedData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>

namespace
{
// Follows the names written in the shipped configuration files to what they point at, and fails
// where the target is missing. Each test opens its files through the fixture's ini() and looks the
// values up: pictures in the file set, curves in the resource manager, section names in the object
// creator. A curve set is loaded before its curves are asked for. A loop over empty data would
// pass without checking anything, so the picture and price tests also check how much they found.
const std::filesystem::path& DATA = World::SHIPPED_DATA;
using WorldDataTest = World::ShippedDataTest;
} // namespace

TEST_F(WorldDataTest, EveryPictureTheWidgetsAndLightsNameExists)
{
    const char16_t* configs[] = {u"Config/Game/Terrain/overlay.ini", u"Config/Game/Terrain/flashlight.ini",
                                 u"Config/Game/Terrain/character_flashlight.ini", u"Config/Game/progress.ini",
                                 u"Config/Game/sell_icon.ini", u"Config/Game/Interface/product_arrow.ini",
                                 u"Config/Game/Objects/crates.ini"};
    int pictures = 0;
    for (const char16_t* path : configs) {
        iUIni* file = ini(path);
        std::list<WString> sections;
        file->getSections(sections);
        ASSERT_FALSE(sections.empty()) << toUTF8(path);
        for (const WString& section : sections) {
            std::list<WString> keys;
            file->getKeys(section, keys);
            for (const WString& key : keys) {
                const WString value = file->get(section, key);
                // The length test comes first: for a shorter value size() - 4 would wrap round and
                // substr would throw. "a.png" has 5 characters, so its last 4 start at index 1 and
                // match.
                if (value.size() < 4 || value.substr(value.size() - 4) != u".png")
                    continue;
                ++pictures;
                EXPECT_TRUE(files.fileExists(value)) << toUTF8(path) << " [" << toUTF8(section) << "] "
                                                     << toUTF8(key) << " = " << toUTF8(value);
            }
        }
    }
    // Guards against a walk that finds no pictures and so passes. It counts keys, not different
    // files: a picture named twice adds 2.
    EXPECT_GT(pictures, 15);
}

TEST_F(WorldDataTest, TheNightAndTheBadgesFindAllTheirCurves)
{
    const struct
    {
        const char16_t* file;
        std::vector<const char16_t*> sections;
        std::vector<const char16_t*> channels;
    } users[] = {
        {u"Config/Game/Terrain/overlay.ini", {u"DAY", u"NIGHT"}, {u"r", u"g", u"b", u"a"}},
        {u"Config/Game/Terrain/flashlight.ini", {u"STATE_1", u"STATE_2"}, {u"r", u"g", u"b", u"a"}},
        {u"Config/Game/Terrain/character_flashlight.ini", {u"STATE_1", u"STATE_2"}, {u"r", u"g", u"b", u"a"}},
    };
    for (const auto& user : users) {
        iUIni* file = ini(user.file);
        for (const char16_t* section : user.sections) {
            // A section may name its own curve set; where it has none, the one in COMMON serves.
            WString set = file->get(section, u"curve");
            if (set.empty())
                set = file->get(u"COMMON", u"curve");
            resources->load(set, 0);
            const WString folder = file->get(section, u"folder");
            // A curve's name is the folder, a dot and the channel: folder "night" with channel "a"
            // gives "night.a".
            for (const char16_t* channel : user.channels)
                EXPECT_NE(resources->getCurve(set, folder + u"." + channel), nullptr)
                    << toUTF8(user.file) << " " << toUTF8(folder) << "." << toUTF8(channel);
        }
    }
    // The night is one phase, the day the other; both have a length.
    resources->load(u"Config/Curves/daynight.crv", 0);
    EXPECT_GT(resources->getCurve(u"Config/Curves/daynight.crv", u"night.a")->getEnd(), 0.0f);

    iUIni* sell = ini(u"Config/Game/sell_icon.ini");
    const WString sellCurves = sell->get(u"COMMON", u"curve");
    resources->load(sellCurves, 0);
    // These keys hold folder names, not curves, so each takes two steps: the key's value, then
    // that value with ".alpha" added.
    for (const char16_t* key : {u"folder_show_icon", u"folder_hide_icon", u"folder_show_panel", u"folder_hide_panel"})
        EXPECT_NE(resources->getCurve(sellCurves, sell->get(u"COMMON", key) + u".alpha"), nullptr) << toUTF8(key);

    iUIni* progress = ini(u"Config/Game/progress.ini");
    const WString badge = progress->get(u"COMMON", u"curve");
    resources->load(badge, 0);
    EXPECT_NE(resources->getCurve(badge, u"scale"), nullptr);
    EXPECT_NE(resources->getCurve(badge, u"alpha"), nullptr);
}

TEST_F(WorldDataTest, PricesNameTypesAndParse)
{
    iUIni* prices = ini(u"Config/Game/Shop/sh_products.ini");
    std::list<WString> sections;
    prices->getSections(sections);
    EXPECT_GT(sections.size(), 30u);
    for (const WString& section : sections) {
        // The shop's tab lists and its "new" tag are no prices; the upgrades
        // are priced but no object types.
        if (section.rfind(u"TAB_", 0) == 0 || section.rfind(u"NEW_MARK", 0) == 0)
            continue;
        // Upgrades skip only the type lookup; their costs still go through the check below.
        if (section.rfind(u"UPG_", 0) != 0) {
            EXPECT_NE(cGMObjectCreator::typeByName(section), OBJECT_TYPE_NONE) << toUTF8(section);
        }
        std::vector<WString> pieces;
        // A cost may be a list: "10,20" gives two pieces, and each has to parse by itself.
        Utils::splitString(pieces, prices->get(section, u"cost"), u",");
        EXPECT_FALSE(pieces.empty()) << toUTF8(section);
        for (const WString& piece : pieces) {
            // The start value marks a price not yet written: if the conversion leaves it as it is,
            // the check below fails. A price of 0 passes.
            uint32_t price = 0xFFFFFFFFu;
            Utils::fromWString(price, piece);
            EXPECT_NE(price, 0xFFFFFFFFu) << toUTF8(section) << " " << toUTF8(piece);
        }
    }
}
