/*
 * Reads and writes RGBA PNGs through libpng and checks rendered pictures against stored ones. In
 * update mode the comparison writes the reference and returns without comparing. Otherwise it
 * loads the reference, requires equal dimensions, then counts differing pixels.
 */
#include "support/TestPaths.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Fixtures
{
bool readRgbaPng(const std::string& path, std::vector<uint8_t>& rgba, unsigned& w, unsigned& h)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    w = image.width;
    h = image.height;
    // When decoding fails here, rgba, w and h have already been changed.
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

bool writeRgbaPng(const std::string& path, const std::vector<uint8_t>& rgba, unsigned w, unsigned h)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

void compareWithReference(const std::string& name, const std::vector<uint8_t>& rgba, unsigned w, unsigned h)
{
    const std::string path = std::string(Fixtures::fixturesDir()) + "/render/" + name + ".png";
    const char* update = std::getenv("TK_UPDATE_REFERENCES");
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        ASSERT_TRUE(writeRgbaPng(path, rgba, w, h)) << path;
        std::printf("wrote %s: check it by eye\n", path.c_str());
        return;
    }
    std::vector<uint8_t> expected;
    unsigned ew = 0, eh = 0;
    ASSERT_TRUE(readRgbaPng(path, expected, ew, eh))
        << path << " is missing; run with TK_UPDATE_REFERENCES=1 and check the image by eye";
    // Equal dimensions keep the loop's reads of expected in range, provided rgba holds w * h * 4
    // bytes.
    ASSERT_EQ(ew, w);
    ASSERT_EQ(eh, h);
    const int tolerance = 3;
    size_t bad = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Alpha is not compared. A channel difference of 3 passes and 4 fails, and the break
        // counts a pixel once however many channels differ.
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(rgba[i + c]) - int(expected[i + c])) > tolerance) {
                ++bad;
                break;
            }
        }
    }
    // The division rounds down: 800x600 allows 480 bad pixels, while under 1000 pixels none may
    // differ. EXPECT, unlike ASSERT, carries on, so the picture below still gets written.
    EXPECT_LE(bad, size_t(w) * h / 1000) << bad << " pixels differ from " << path;
    if (bad > size_t(w) * h / 1000)
        writeRgbaPng(std::string(Fixtures::buildDir()) + "/" + name + ".actual.png", rgba, w, h);
}
} // namespace Fixtures
