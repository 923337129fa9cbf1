// The sprite-sheet tool, run as the build runs it: recipes with templates,
// variants, derived parameters and separate drawings become sheets whose
// cells hold the right frames; broken recipes fail with the place named.

#include "support/TestPaths.h"
#include "support/PngFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The path goes into a shell command unquoted, as do the recipe and output paths, so none of them
// may contain blanks.
const std::string TOOL = std::string(Fixtures::buildDir()) + "/sheetmaker";

std::string readText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A marker square of 4 x 4 pixels at x, in the colour, on a transparent frame.
const char* const MARKER_SVGT =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"8\" viewBox=\"0 0 16 8\">\n"
    "  <rect x=\"{{x}}\" y=\"{{top}}\" width=\"4\" height=\"4\" fill=\"{{colour}}\"/>\n"
    "</svg>\n";

class SheetMakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so a missing tool is reported
        // once and plainly instead of as a failed run.
        ASSERT_TRUE(fs::exists(TOOL)) << "build the sheetmaker tool first";
        dir = fs::temp_directory_path() / ("sheetmaker_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The output folder is made beforehand, as each run names it as the tool's last argument.
        fs::create_directories(dir / "out");
        write("marker.svgt", MARKER_SVGT);
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& text)
    {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }

    // Runs the tool on a recipe; the exit status, and what it said in errors.
    int run(const std::string& recipe, const std::string& extra = "")
    {
        // Standard output is redirected first and standard error then joins it, so said.txt holds
        // both; in the other order the errors would miss the file. The extra options come before
        // the recipe.
        const std::string command = TOOL + " " + extra + " " + (dir / recipe).string() + " " + (dir / "out").string() +
                                    " > " + (dir / "said.txt").string() + " 2>&1";
        // This is the raw status from std::system, where an exit with 1 usually reads as 256, so
        // callers may only compare it with zero.
        return std::system(command.c_str());
    }
    std::string said() { return readText(dir / "said.txt"); }

    fs::path dir;
};

// The colour at the centre of the marker square drawn for x in a 16 x 8 cell.
void expectMarker(const Fixtures::RgbaImage& sheet, int cellX, int cellY, int x, int top, uint32_t rgb, const std::string& what)
{
    // Cells are 16 x 8 and the marker is 4 x 4, so adding 2 lands inside the square, clear of its
    // edges. Cell (1, 0) with x 4 and top 0 reads pixel (22, 2).
    const uint8_t* p = sheet.at(cellX * 16 + x + 2, cellY * 8 + top + 2);
    EXPECT_EQ(p[3], 255) << what;
    // Packs the three colour bytes as 0xRRGGBB, so pure red compares equal to 0xFF0000.
    EXPECT_EQ((p[0] << 16) | (p[1] << 8) | p[2], static_cast<int>(rgb)) << what;
}
} // namespace

TEST_F(SheetMakerTest, FramesFillTheCellsRowByRowForEachVariant)
{
    // The template path is relative to the part's own folder: from parts/, ../marker.svgt leads
    // back to the file SetUp wrote.
    write("parts/common.sheetpart",
          "# shared by every sheet of the test\n"
          "template ../marker.svgt\n"
          "size 16 8\n"
          "set colour=#ff0000 top=0\n");
    // "frames 2" and the single "frame" make three frames. In two columns they need two rows,
    // which leaves the fourth cell empty. The blue variant overrides the colour and top that the
    // included part set.
    write("dots.sheet",
          "include parts/common.sheetpart\n"
          "columns 2\n"
          "# x follows the frame number; top is per frame\n"
          "set x={{frame*4}}\n"
          "variant red\n"
          "variant blue colour=#0000ff top=4\n"
          "frames 2\n"
          "frame top=2\n");
    ASSERT_EQ(run("dots.sheet", "--depfile " + (dir / "dots.d").string()), 0) << said();

    for (const char* name : {"dots_red.png", "dots_blue.png"}) {
        const Fixtures::RgbaImage sheet = Fixtures::readPng(dir / "out" / name);
        ASSERT_EQ(sheet.width, 32) << name;   // two columns of 16
        ASSERT_EQ(sheet.height, 16) << name;  // two rows of 8
        const bool blue = std::string(name) == "dots_blue.png";
        const uint32_t rgb = blue ? 0x0000FF : 0xFF0000;
        const int top = blue ? 4 : 0;
        // The frame number counts from 0 in the recipe, so x={{frame*4}} gives 0, 4 and 8 for the
        // three frames.
        expectMarker(sheet, 0, 0, 0, top, rgb, std::string(name) + " frame 1");
        expectMarker(sheet, 1, 0, 4, top, rgb, std::string(name) + " frame 2");
        // The top=2 on the frame itself wins over both the shared top=0 and the blue variant's
        // top=4, so both sheets expect 2 here.
        expectMarker(sheet, 0, 1, 8, 2, rgb, std::string(name) + " frame 3, its own top");
        // Outside the markers the sheet stays clear, the empty fourth cell too.
        EXPECT_EQ(sheet.at(14, 1)[3], 0) << name;
        // Pixel (26, 12) lies in the fourth cell, which no frame fills.
        EXPECT_EQ(sheet.at(16 + 10, 8 + 4)[3], 0) << name;
    }

    const std::string dep = readText(dir / "dots.d");
    // Searching backwards from position 0 can only match at the very start, so this asks that the
    // dependency file begin with the first variant's sheet as its target.
    EXPECT_EQ(dep.rfind((dir / "out" / "dots_red.png").string() + ":", 0), 0u) << dep;
    // The template was reached through parts/.., but the dependency file must name it by its
    // shortened path; the unshortened form would not contain the text searched for.
    for (const char* source : {"dots.sheet", "parts/common.sheetpart", "marker.svgt"})
        EXPECT_NE(dep.find((dir / source).lexically_normal().string()), std::string::npos) << source << "\n" << dep;
}

TEST_F(SheetMakerTest, SeparateDrawingsSelectAndArithmetic)
{
    // The expressions work out to the marker's own shape: cos(60) is 0.5, so x is 8; max(2,3)+1
    // makes the width 4; 16/2-(1+3) makes the height 4. That lets expectMarker check this drawing
    // too.
    write("plain.svgt",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"8\">"
          "<rect x=\"{{round(cos(60)*16)}}\" y=\"0\" width=\"{{max(2,3)+1}}\" height=\"{{16/2-(1+3)}}\" fill=\"#00ff00\"/>"
          "</svg>\n");
    // "select two" keeps only the variant with x=8, and the sheet is then named mixed.png with no
    // variant in its name. The second frame names its own drawing in place of the template.
    write("mixed.sheet",
          "template marker.svgt\n"
          "size 16 8\n"
          "set colour=#ff0000 top=0 x=0\n"
          "variant one x=4\n"
          "variant two x=8\n"
          "select two\n"
          "frame\n"
          "frame plain.svgt\n");
    ASSERT_EQ(run("mixed.sheet", "--list"), 0) << said();
    // The comparison is exact and covers standard error as well, so a listing may print nothing
    // but the sheet's path.
    EXPECT_EQ(said(), (dir / "out" / "mixed.png").string() + "\n");
    EXPECT_FALSE(fs::exists(dir / "out" / "mixed.png"));  // listing renders nothing

    ASSERT_EQ(run("mixed.sheet"), 0) << said();
    const Fixtures::RgbaImage sheet = Fixtures::readPng(dir / "out" / "mixed.png");
    ASSERT_EQ(sheet.width, 32);
    ASSERT_EQ(sheet.height, 8);
    expectMarker(sheet, 0, 0, 8, 0, 0xFF0000, "the selected variant's x");
    expectMarker(sheet, 1, 0, 8, 0, 0x00FF00, "x = cos(60 degrees) x 16, 4 wide, 4 high");
    // Row 6 is below the 4 pixel high rectangle; a height worked out wrongly as 8 would colour it.
    EXPECT_EQ(sheet.at(16 + 8 + 2, 6)[3], 0);
}

TEST_F(SheetMakerTest, BrokenRecipesFailAndSayWhere)
{
    // Each recipe has one fault, paired with a part of the message it must cause. In the circle
    // case a needs b and b needs a; in the division case the frame's own x replaces the one from
    // "set", so top/0 is what gets evaluated; the include case names itself.
    const struct
    {
        const char* recipe;
        const char* message;
    } cases[] = {
        {"template marker.svgt\nsize 16 8\nframe colour=#fff top=0\n", "unknown parameter 'x'"},
        {"template marker.svgt\nframe x=1 top=0 colour=red\n", "no \"size\" given"},
        {"template marker.svgt\nsize 16 8\n", "no frames"},
        {"size 16 8\nframe x=1\n", "no drawing and there is no template"},
        {"template marker.svgt\nsize 16 8\nframes 2 x=1 top=0 colour\n", "broken.sheet:3: expected name=value"},
        {"template marker.svgt\nsize 16 0\n", "broken.sheet:2: the frame height must be a whole number"},
        {"template marker.svgt\nsize 16 8\nwiggle 3\n", "broken.sheet:3: unknown statement \"wiggle\""},
        {"template marker.svgt\nsize 16 8\nset a={{b+1}} b={{a+1}} top=0 colour=red x=0\nframe\n",
         "refer to each other in a circle"},
        {"template marker.svgt\nsize 16 8\nset top=0 colour=red x=left/2\nframe x={{top/0}}\n", "division by zero"},
        {"template marker.svgt\nsize 16 8\nselect three\nvariant one\nframe x=0 top=0 colour=red\n",
         "select names \"three\""},
        {"include broken.sheet\n", "nested deeper"},
        {"template missing.svgt\nsize 16 8\nframe\n", "missing.svgt: cannot be read"},
    };
    for (const auto& c : cases) {
        // Every case overwrites the same file, which is why the expected messages can name
        // broken.sheet and a line.
        write("broken.sheet", c.recipe);
        EXPECT_NE(run("broken.sheet"), 0) << c.recipe;
        EXPECT_NE(said().find(c.message), std::string::npos) << c.recipe << "\nsaid: " << said();
        // A failed run must not leave a sheet behind, since a build could take it for a finished
        // one.
        EXPECT_FALSE(fs::exists(dir / "out" / "broken.png")) << c.recipe;
    }
}
