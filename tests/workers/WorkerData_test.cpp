// The shipped files of carried items and order markers: every item a worker
// can hold has a picture that the data set has, every key names an item
// kind, every container but bare hands holds something, and both markers
// exist with the frames their sections read.

#include "core/Convert.h"
#include "core/UIni.h"
#include "shell/TypeNames.h"
#include "support/PngFiles.h"
#include "workers/CharacterHands.h"
#include "workers/Waypoint.h"
#include "world/ShippedData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <memory>

namespace
{
using WorkerDataTest = World::ShippedDataTest;
} // namespace

// The second loop walks the item kinds rather than the keys in the file, so a new kind that
// getContainerKind puts in a container fails here until COMMON names a picture for it. The first
// loop covers the other direction, a key that is no item kind.
TEST_F(WorkerDataTest, EveryCarriedItemHasAPictureAndEveryContainerARoom)
{
    // The call needs this-> because the local variable ini hides the fixture's method of the same
    // name from its own initializer on.
    iUIni* ini = this->ini(cGMCharacterHands::CONFIG);
    ASSERT_NE(ini, nullptr);

    std::list<WString> keys;
    ini->getKeys(u"COMMON", keys);
    for (const WString& key : keys)
        EXPECT_NE(itemKindFromName(key), ITEM_NONE) << toUTF8(key);
    for (int32_t item = 0; item < ITEM_TYPE_COUNT; ++item) {
        const int32_t container = cGMCharacterHands::getContainerKind(item);
        // Items carried in bare hands are passed over. So are the crate, the bucket and the coop,
        // whose empty pictures are looked up under SPECIAL_ITEMS below.
        if (container == cGMCharacterHands::CONTAINER_HANDS || item == ITEM_CRATE || item == ITEM_BUCKET ||
            item == ITEM_COOP)
            continue;
        const WString name = cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(item));
        const WString picture = ini->get(u"COMMON", name);
        // An empty name ends the test with the item's name in the message; the check below would
        // print just the empty path.
        ASSERT_FALSE(picture.empty()) << toUTF8(name);
        EXPECT_TRUE(std::filesystem::is_regular_file(World::SHIPPED_DATA / toUTF8(picture))) << toUTF8(picture);
    }
    for (const char16_t* key : {u"mixed_crate", u"mixed_basket", u"empty_bucket", u"empty_crate", u"empty_coop"})
        EXPECT_TRUE(std::filesystem::is_regular_file(World::SHIPPED_DATA / toUTF8(ini->get(u"SPECIAL_ITEMS", key)))) << toUTF8(key);

    cGMCharacterHands hands(nullptr, nullptr);
    // Starting at 1 leaves out the bare hands, which relies on their being container 0.
    for (int32_t container = 1; container < cGMCharacterHands::CONTAINER_COUNT; ++container)
        EXPECT_GT(hands.getCapacity(container), 0u) << container;
}

TEST_F(WorkerDataTest, BothOrderMarkersExistWithTheirFrames)
{
    iUIni* file = ini(cGMWaypoint::CONFIG);
    ASSERT_NE(file, nullptr);
    for (const char16_t* section : {u"PICTURE_BASE", u"PICTURE_BASE_TEST"}) {
        const WString picture = file->get(section, u"picture");
        const std::filesystem::path png = World::SHIPPED_DATA / toUTF8(picture);
        ASSERT_TRUE(std::filesystem::is_regular_file(png)) << toUTF8(picture);
        Vector2 frame;
        Utils::fromWString(frame, file->get(section, u"anim_frame_size"));
        int frames = 0;
        Utils::fromWString(frames, file->get(section, u"anim_frame_count"));
        const Fixtures::RgbaImage image = Fixtures::readPng(png.string());
        // The frames lie side by side in a single row, so a marker with 4 frames of 64 by 48 needs
        // a sheet of exactly 256 by 48.
        EXPECT_EQ(image.width, static_cast<int>(frame.x) * frames) << toUTF8(picture);
        EXPECT_EQ(image.height, static_cast<int>(frame.y)) << toUTF8(picture);
    }
}
