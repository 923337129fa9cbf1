// The shipped animations of the farmer and the helper, as the build makes
// them: every entry a worker selects loads, every side's sheet exists with
// whole frames, every frame shows the figure, and the entries' offsets stand
// the figure's feet on the worker's position.

#include "support/TestPaths.h"
#include "core/UIni.h"
#include "support/PngFiles.h"
#include "world/AnimationSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path DATA = fs::path(Fixtures::buildDir()) / "Data";

std::unique_ptr<cUIni> readIni(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_unique<cUIni>(ANSI::fromUTF8(path.string()), bytes.data(), bytes.size());
}

// The entries a worker loads: index, section, direction mode.
const struct
{
    uint32_t index;
    const char16_t* section;
    int32_t mode;
} ENTRIES[] = {
    {0, u"STAND", 0}, {1, u"HOLD", 0}, {2, u"RUN", 3},    {3, u"CARRY", 3},
    {4, u"WORK", 0},  {5, u"SLEEP", 0}, {6, u"REPAIR", 0}, {7, u"WATERING", 0},
};

// The lowest row of a cell that is mostly opaque (soft shadows do not count);
// -1 for an empty cell.
int lowestSolidRow(const Fixtures::RgbaImage& sheet, int left, int top, int w, int h)
{
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            if (sheet.alpha(left + x, top + y) > 128)
                return y;
    return -1;
}
} // namespace

class WorkerArtTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(WorkerArtTest, EverySideOfEveryEntryShowsTheFigureStandingOnItsPosition)
{
    const fs::path file = DATA / "config" / "Game" / GetParam();
    ASSERT_TRUE(fs::exists(file)) << "build the target \"data\" first";
    std::unique_ptr<cUIni> ini = readIni(file);

    UI::cPicture* noPicture = nullptr;
    cAnimationSet set(noPicture);
    for (const auto& e : ENTRIES) {
        set.loadAnimation(ini.get(), e.index, e.mode, e.section);
        const cAnimationSet::sEntry& entry = set.entryAt(e.index);
        const int sides = e.mode == cAnimationSet::MODE_EIGHT_WAY ? 8 : 1;
        for (int s = 0; s < sides; ++s) {
            const cAnimationSet::sAnim& anim = entry.sides[s];
            const std::string picture = toUTF8(anim.picture);
            SCOPED_TRACE(toUTF8(e.section) + " side " + std::to_string(s) + " " + picture);
            EXPECT_EQ(anim.mirrorY, s >= 5) << "left-hand sides are the right-hand drawings mirrored";
            EXPECT_GT(anim.length, 0.0f);
            EXPECT_TRUE(anim.looped);
            ASSERT_FALSE(anim.frames.empty());

            const Fixtures::RgbaImage sheet = Fixtures::readPng(DATA / picture);
            ASSERT_GT(sheet.width, 0) << "missing or unreadable sheet";
            const int fw = static_cast<int>(anim.frameSize.x), fh = static_cast<int>(anim.frameSize.y);
            ASSERT_GT(fw, 2);
            ASSERT_GT(fh, 2);
            ASSERT_EQ(sheet.width % fw, 0);
            ASSERT_EQ(sheet.height % fh, 0);
            const uint32_t columns = static_cast<uint32_t>(sheet.width / fw);
            const uint32_t cells = columns * static_cast<uint32_t>(sheet.height / fh);
            for (uint32_t frame : anim.frames) {
                ASSERT_GE(frame, 1u);
                ASSERT_LE(frame, cells);
                const int left = static_cast<int>((frame - 1) % columns) * fw;
                const int top = static_cast<int>((frame - 1) / columns) * fh;
                const int feet = lowestSolidRow(sheet, left, top, fw, fh);
                ASSERT_GE(feet, 0) << "frame " << frame << " is empty";
                // The picture is drawn centred on the worker plus its offset:
                // the feet land within a few pixels of the worker's position.
                const float landing = static_cast<float>(feet) - fh / 2.0f + anim.offset.y;
                EXPECT_NEAR(landing, 0.0f, 4.0f) << "frame " << frame;
            }
        }
        if (e.mode == cAnimationSet::MODE_EIGHT_WAY) {
            // Carried items follow the mirrored drawings.
            for (int s = 1; s <= 3; ++s)
                EXPECT_EQ(entry.sides[8 - s].itemOffset.x, -entry.sides[s].itemOffset.x) << s;
        }
    }
    EXPECT_EQ(set.getEntryCount(), 8u);

    const Fixtures::RgbaImage shadow = Fixtures::readPng(DATA / toUTF8(ini->get(u"SHADOW", u"picture")));
    EXPECT_GT(shadow.width, 0) << "the worker's shadow";
}

INSTANTIATE_TEST_SUITE_P(Workers, WorkerArtTest, ::testing::Values("character.ini", "helper.ini"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });
