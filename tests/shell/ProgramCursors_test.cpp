/*
 * Reads each entry of the cursor table from the built data folder, decodes it and indexes it by
 * identifier, then compares the two sets pair by pair.
 */
#include "support/TestPaths.h"
#include "shell/ProgramCursors.h"

#include "core/WString.h"
#include "render/ImageDecoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace
{
const std::filesystem::path SHIPPED_DATA = std::filesystem::path(Fixtures::buildDir()) / "Data";

// A file that cannot be opened gives an empty vector, which the caller's emptiness check reports
// with the path.
std::vector<uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every cursor of both sets is a picture the shipped data has, and the
// classic set ("force_cursor" = 1) looks different from the current one
// kind by kind, with the same hot spots.
TEST(ProgramCursorsTest, BothSetsAreShippedAndTheClassicSetHasPicturesOfItsOwn)
{
    ASSERT_TRUE(std::filesystem::is_directory(SHIPPED_DATA)) << "build the target \"data\" first";
    int count = 0;
    const sCursorResource* table = programCursors(count);
    // 36 is 18 kinds in two sets, so with unique identifiers the pair loop below accounts for the
    // whole table.
    ASSERT_EQ(count, 36);
    std::map<int, const sCursorResource*> byId;
    std::map<int, std::vector<uint8_t>> pixels;
    for (int i = 0; i < count; ++i) {
        const sCursorResource& entry = table[i];
        const std::string path = toUTF8(entry.path);
        const std::vector<uint8_t> bytes = readFile(SHIPPED_DATA / path);
        ASSERT_FALSE(bytes.empty()) << path;
        sDecodedImage image;
        ASSERT_TRUE(ImageDecoder::decode(bytes.data(), bytes.size(), image)) << path;
        EXPECT_EQ(image.width, 32u) << path;
        EXPECT_EQ(image.height, 32u) << path;
        // emplace keeps the first entry of a repeated identifier and returns false, so a duplicate
        // fails here.
        EXPECT_TRUE(byId.emplace(entry.id, &entry).second) << "identifier " << entry.id << " twice";
        pixels[entry.id] = image.pixels;
    }
    // The classic twin is 1000 higher: 10000 pairs with 11000, 10017 with 11017. Both counts are
    // asserted first because operator[] on a missing identifier would insert a null pointer,
    // dereferenced for the hot spots.
    for (int id = 10000; id < 10018; ++id) {
        ASSERT_EQ(byId.count(id), 1u) << id;
        ASSERT_EQ(byId.count(id + 1000), 1u) << id + 1000;
        EXPECT_NE(pixels[id], pixels[id + 1000]) << "classic cursor " << id + 1000 << " is the current one";
        EXPECT_EQ(byId[id]->hotX, byId[id + 1000]->hotX);
        EXPECT_EQ(byId[id]->hotY, byId[id + 1000]->hotY);
    }
}
} // namespace
