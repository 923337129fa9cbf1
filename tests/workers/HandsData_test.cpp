// The shipped carried-items file: every item a worker can hold has a picture
// that the data set has, every key names an item kind, and every container
// but bare hands holds something.

#include "core/Convert.h"
#include "resources/ResourceManager.h"
#include "resources/UIni.h"
#include "shell/TypeNames.h"
#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"
#include "workers/CharacterHands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <memory>

namespace
{
const std::filesystem::path DATA = std::filesystem::path(TK_BUILD_DIR) / "Data";
}

TEST(HandsData, EveryCarriedItemHasAPictureAndEveryContainerARoom)
{
    ASSERT_TRUE(std::filesystem::is_directory(DATA)) << "build the target \"data\" first";
    MemoryFileManager files;
    MemorySettings settings;
    files.read_chunk = UINT32_MAX;
    files.putFolder(DATA.string());
    auto resources = std::make_unique<cResourceManager>();
    const WString path = cGMCharacterHands::CONFIG;
    resources->load(path, 0);
    iUIni* ini = resources->getUIni(path);
    ASSERT_NE(ini, nullptr);

    // This loop goes from the file to the code: a misspelt key maps to ITEM_NONE and fails. The
    // next loop goes the other way, from the item kinds to the file, so together they catch both a
    // stray key and a missing one.
    std::list<WString> keys;
    ini->getKeys(u"COMMON", keys);
    for (const WString& key : keys)
        EXPECT_NE(itemKindFromName(key), ITEM_NONE) << toUTF8(key);
    for (int32_t item = 0; item < ITEM_TYPE_COUNT; ++item) {
        // The test asks no COMMON picture for items carried in bare hands. The crate, the bucket
        // and the coop are containers themselves, and their empty pictures are looked up under
        // SPECIAL_ITEMS below.
        const int32_t container = cGMCharacterHands::getContainerKind(item);
        if (container == cGMCharacterHands::CONTAINER_HANDS || item == ITEM_CRATE || item == ITEM_BUCKET ||
            item == ITEM_COOP)
            continue;
        const WString name = cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(item));
        const WString picture = ini->get(u"COMMON", name);
        // An item without an entry ends the test here, while a picture missing on disk is noted
        // and the loop goes on.
        ASSERT_FALSE(picture.empty()) << toUTF8(name);
        EXPECT_TRUE(std::filesystem::is_regular_file(DATA / toUTF8(picture))) << toUTF8(picture);
    }
    for (const char16_t* key : {u"mixed_crate", u"mixed_basket", u"empty_bucket", u"empty_crate", u"empty_coop"})
        EXPECT_TRUE(std::filesystem::is_regular_file(DATA / toUTF8(ini->get(u"SPECIAL_ITEMS", key)))) << toUTF8(key);

    cGMCharacterHands hands(nullptr, nullptr);
    // Counting from 1 leaves out bare hands, and running to CONTAINER_COUNT brings a container
    // kind added later under the check by itself.
    for (int32_t container = 1; container < cGMCharacterHands::CONTAINER_COUNT; ++container)
        EXPECT_GT(hands.getCapacity(container), 0u) << container;
}
