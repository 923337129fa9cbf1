/*
 * Runs the fontmaker tool as a separate process and checks what it writes: the font file is loaded
 * through cFont, and the PNG atlas is read as pixels and compared with the rectangles the font
 * reports. The second test looks only at the exit status for bad arguments. Both need the built
 * tool on disk, and the first also needs the DejaVu font installed.
 */
#include "support/TestPaths.h"
#include "resources/Font.h"

#include "support/MemoryFiles.h"
#include "support/PngFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>

namespace
{
const std::string TOOL = std::string(Fixtures::buildDir()) + "/fontmaker";
const std::string DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The atlas as RGBA rows.
using Atlas = Fixtures::RgbaImage;
using Fixtures::readPng;
} // namespace

TEST(FontMakerTest, WritesAFontTheEngineReadsBack)
{
    ASSERT_TRUE(std::filesystem::exists(TOOL)) << "build the fontmaker tool first";
    ASSERT_TRUE(std::filesystem::exists(DEJAVU)) << "fonts-dejavu-core is required";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("fontmaker_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string base = (dir / "sans").string();
    // The list mixes single codes and ranges: 32 is the space, 65-90 is A to Z, 97-122 is a to z
    // and 228 is ä, which makes the 54 glyphs counted below.
    const std::string command =
        TOOL + " --font " + DEJAVU + " --size 32 --chars 32,65-90,97-122,228 --width 256 --out " + base + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    MemoryFileManager files;
    files.putReal(u"fonts/sans.tkf", base + ".tkf");
    cFont font(0, u"fonts/sans.tkf");
    const Atlas atlas = readPng(base + ".png");
    ASSERT_EQ(atlas.width, 256);
    ASSERT_GT(atlas.height, 0);
    // A power of two shares no bit with the number before it: 64 & 63 is 0, while 96 & 95 leaves
    // 64.
    EXPECT_EQ(atlas.height & (atlas.height - 1), 0) << "height is a power of two";

    EXPECT_EQ(font.getGlyphs().size(), 1u + 26u + 26u + 1u);
    EXPECT_TRUE(font.hasSymbol(u'ä'));
    EXPECT_FALSE(font.hasSymbol(u'0'));

    // The space advances but has no picture.
    const iFont::sSymbolParameters space = font.getSymbol(u' ');
    EXPECT_GT(space.advance, 0.0f);
    EXPECT_EQ(space.width, 0.0f);

    // Each rectangle lies in the atlas, holds the glyph's coverage and
    // nothing of it leaks out around it.
    for (const auto& entry : font.getGlyphs())
    {
        const iFont::sSymbolParameters& g = entry.second;
        if (g.width == 0.0f)
            continue;
        SCOPED_TRACE(static_cast<int>(entry.first));
        // Rectangles are stored as fractions of the atlas, so a left of 0.125 is column 32 of 256.
        // Rounding absorbs a float that lands just below the whole pixel.
        const int left = static_cast<int>(std::lround(g.left * atlas.width));
        const int top = static_cast<int>(std::lround(g.top * atlas.height));
        const int width = static_cast<int>(std::lround(g.width * atlas.width));
        const int height = static_cast<int>(std::lround(g.height * atlas.height));
        // A free pixel on each side also keeps the border sampling below inside the image.
        ASSERT_GE(left, 1);
        ASSERT_GE(top, 1);
        ASSERT_LE(left + width, atlas.width - 1);
        ASSERT_LE(top + height, atlas.height - 1);
        int inside = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                inside += atlas.alpha(x, y);
        EXPECT_GT(inside, 0);
        int border = 0;
        // The two rows run one pixel past both ends and so take in the corners; the columns below
        // leave the corners out and count no pixel twice.
        for (int x = left - 1; x <= left + width; ++x)
            border += atlas.alpha(x, top - 1) + atlas.alpha(x, top + height);
        for (int y = top; y < top + height; ++y)
            border += atlas.alpha(left - 1, y) + atlas.alpha(left + width, y);
        EXPECT_EQ(border, 0);
        EXPECT_GT(g.advance, 0.0f);
    }

    // Capitals hang from the line top by the same amount; a descender goes lower.
    EXPECT_FLOAT_EQ(font.getSymbol(u'H').offset_y, font.getSymbol(u'T').offset_y);
    EXPECT_GT(font.getSymbol(u'p').offset_y + font.getSymbol(u'p').height,
              font.getSymbol(u'o').offset_y + font.getSymbol(u'o').height);
    // The font's kerning comes through for a classic pair, in one direction.
    EXPECT_LT(font.getKerningX(u'A', u'V'), 0.0f);
    EXPECT_EQ(font.getKerningY(u'A', u'V'), 0.0f);

    std::filesystem::remove_all(dir);
}

TEST(FontMakerTest, RefusesBadArguments)
{
    // A shell that cannot find the tool also returns non-zero, so without this check the refusals
    // would pass with no tool built.
    ASSERT_TRUE(std::filesystem::exists(TOOL));
    EXPECT_NE(std::system((TOOL + " --size 20 2> /dev/null").c_str()), 0);
    EXPECT_NE(std::system((TOOL + " --font /nonexistent.ttf --size 20 --out /tmp/x 2> /dev/null").c_str()), 0);
    // 55296 is 0xD800, the first surrogate code, which is no character by itself.
    EXPECT_NE(std::system((TOOL + " --font " + DEJAVU + " --size 20 --chars 55296 --out /tmp/x 2> /dev/null").c_str()), 0);
}
