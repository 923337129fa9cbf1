// The pictures of the farm objects and the items as the build makes them:
// every picture the catalogue (data/Game/ART.md) lists is built at the size
// and with the frames it states, every item kind has its icon, every picture
// an object's configuration names exists and holds the frames it reads, soil
// beds join without seams, and plants stand on their root with their fruits
// on them.

#include "support/TestPaths.h"
#include "core/UIni.h"
#include "core/WString.h"
#include "shell/TypeNames.h"
#include "support/PngFiles.h"
#include "ui/Animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path DATA = fs::path(Fixtures::buildDir()) / "Data";
const fs::path CATALOGUE = fs::path(Fixtures::sourceDir()) / "data" / "Game" / "ART.md";

// Opaque enough to count as drawn: soft shadows (25 %) do not.
const int SOLID = 128;

// One picture of the catalogue.
struct Entry
{
    std::string path;
    int width = 0, height = 0;
    int frames = 1, columns = 1, rows = 1, frameWidth = 0, frameHeight = 0;
    bool empty = false; // drawn on purpose with nothing in it
};

struct Catalogue
{
    std::map<std::string, std::vector<std::string>> lists; // "<crop>" -> names
    std::vector<Entry> entries;                            // placeholders expanded
};

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Every path the pattern stands for: each "<list>" replaced by each name of its list.
void expand(const std::string& pattern, const Catalogue& catalogue, std::vector<std::string>& out)
{
    const size_t open = pattern.find('<');
    if (open == std::string::npos) {
        out.push_back(pattern);
        return;
    }
    const size_t close = pattern.find('>', open);
    const std::string list = pattern.substr(open, close - open + 1);
    const auto names = catalogue.lists.find(list);
    ASSERT_NE(names, catalogue.lists.end()) << "no name list " << list;
    for (const std::string& name : names->second)
        expand(pattern.substr(0, open) + name + pattern.substr(close + 1), catalogue, out);
}

// The name lists ("- `<crop>`: a b c") and the picture rows
// ("| `path` | W x H | frames | ... |") of the catalogue.
Catalogue readCatalogue()
{
    Catalogue catalogue;
    std::ifstream in(CATALOGUE);
    const std::regex listLine(R"(^- `(<\w+>)`: (.*)$)");
    const std::regex row(R"(^\| `([^`]+\.png)` \| (\d+) x (\d+) \| ([^|]*)\|)");
    const std::regex sheet(R"((\d+): (\d+) x (\d+) of (\d+) x (\d+))");
    std::vector<std::pair<std::string, Entry>> patterns;
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, listLine)) {
            catalogue.lists[m[1]] = words(m[2]);
        } else if (std::regex_search(line, m, row)) {
            Entry e;
            e.width = std::stoi(m[2]);
            e.height = std::stoi(m[3]);
            const std::string frames = m[4];
            std::smatch f;
            if (std::regex_search(frames, f, sheet)) {
                e.frames = std::stoi(f[1]);
                e.columns = std::stoi(f[2]);
                e.rows = std::stoi(f[3]);
                e.frameWidth = std::stoi(f[4]);
                e.frameHeight = std::stoi(f[5]);
            } else {
                e.frameWidth = e.width;
                e.frameHeight = e.height;
            }
            e.empty = frames.find("empty") != std::string::npos;
            patterns.emplace_back(m[1], e);
        }
    }
    for (const auto& [pattern, entry] : patterns) {
        std::vector<std::string> paths;
        expand(pattern, catalogue, paths);
        for (const std::string& path : paths) {
            Entry e = entry;
            e.path = path;
            catalogue.entries.push_back(e);
        }
    }
    return catalogue;
}

std::unique_ptr<cUIni> readIni(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_unique<cUIni>(ANSI::fromUTF8(path.string()), bytes.data(), bytes.size());
}

std::string value(const cUIni& ini, const std::string& section, const std::string& key)
{
    return toUTF8(ini.get(ANSI::fromUTF8(section), ANSI::fromUTF8(key)));
}

// "x,y" -> (x, y); (0, 0) when missing, as the game reads it.
std::pair<float, float> pairOf(const std::string& text)
{
    float x = 0, y = 0;
    std::sscanf(text.c_str(), "%f,%f", &x, &y);
    return {x, y};
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ';'))
        out.push_back(piece);
    return out;
}

bool frameIsDrawn(const Fixtures::RgbaImage& image, int left, int top, int w, int h)
{
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x)
            if (image.alpha(x, y) > SOLID)
                return true;
    return false;
}

// The lowest row of the picture with a solid pixel; -1 when there is none.
int lowestSolidRow(const Fixtures::RgbaImage& image)
{
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x)
            if (image.alpha(x, y) > SOLID)
                return y;
    return -1;
}

// Of the picture's solid pixels that are among those counted, how many are
// picked, and how many were counted.
template <typename Among, typename Pick>
std::pair<int, int> solidPixels(const Fixtures::RgbaImage& image, Among among, Pick pick)
{
    int picked = 0, counted = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            if (image.alpha(x, y) < SOLID || !among(p))
                continue;
            ++counted;
            picked += pick(p) ? 1 : 0;
        }
    return {picked, counted};
}

// Coverage of a small piece of terrain: pictures laid over each other as the
// renderer blends them ("over"), coverage only.
struct Coverage
{
    int width, height;
    std::vector<float> alpha;
    Coverage(int w, int h) : width(w), height(h), alpha(static_cast<size_t>(w) * h, 0.0f) {}

    // The picture centred on (cx, cy).
    void draw(const Fixtures::RgbaImage& image, int cx, int cy)
    {
        const int left = cx - image.width / 2, top = cy - image.height / 2;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const int tx = left + x, ty = top + y;
                if (tx < 0 || ty < 0 || tx >= width || ty >= height)
                    continue;
                float& a = alpha[static_cast<size_t>(ty) * width + tx];
                const float s = image.alpha(x, y) / 255.0f;
                a = s + a * (1.0f - s);
            }
    }
    float at(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
};

Fixtures::RgbaImage picture(const std::string& path)
{
    return Fixtures::readPng((DATA / path).string());
}
} // namespace

class ObjectArtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::is_directory(DATA / "Game" / "Objects")) << "build the target \"data\" first";
        catalogue = readCatalogue();
        ASSERT_FALSE(catalogue.entries.empty()) << "no picture rows read from " << CATALOGUE;
    }
    Catalogue catalogue;
};

TEST_F(ObjectArtTest, EveryCataloguedPictureIsBuiltAtItsSizeWithEveryFrameDrawn)
{
    for (const Entry& e : catalogue.entries) {
        SCOPED_TRACE(e.path);
        const Fixtures::RgbaImage image = picture(e.path);
        ASSERT_FALSE(image.empty()) << "missing or unreadable";
        EXPECT_EQ(image.width, e.width);
        EXPECT_EQ(image.height, e.height);
        ASSERT_EQ(e.columns * e.frameWidth, e.width) << "the catalogue's frames do not fill the width";
        ASSERT_EQ(e.rows * e.frameHeight, e.height) << "the catalogue's frames do not fill the height";
        ASSERT_LE(e.frames, e.columns * e.rows);
        if (image.width != e.width || image.height != e.height)
            continue;
        for (int f = 0; f < e.frames; ++f) {
            const bool drawn = frameIsDrawn(image, (f % e.columns) * e.frameWidth, (f / e.columns) * e.frameHeight,
                                            e.frameWidth, e.frameHeight);
            EXPECT_EQ(drawn, !e.empty) << "frame " << f + 1;
        }
    }
}

TEST_F(ObjectArtTest, TheIconsFollowTheItemKindTable)
{
    // The catalogue's item list is the game's table, in order, so a new item
    // kind without an icon fails the test above.
    std::vector<std::string> table;
    for (int v = 0; v < ITEM_TYPE_COUNT; ++v)
        table.push_back(toUTF8(cGMTypeNames::ms_item_types.getName(eItemType(v))));
    EXPECT_EQ(catalogue.lists["<item>"], table);

    // The crops are the item kinds that grow: tangerine up to grass.
    std::vector<std::string> crops(table.begin() + ITEM_TANGERINE, table.begin() + ITEM_GRASS + 1);
    EXPECT_EQ(catalogue.lists["<crop>"], crops);
}

TEST_F(ObjectArtTest, EveryPictureTheObjectsNameExistsAndHoldsItsFrames)
{
    int checked = 0;
    const fs::path root = DATA / "config" / "Game" / "Objects";
    ASSERT_TRUE(fs::is_directory(root));
    for (const auto& file : fs::recursive_directory_iterator(root)) {
        if (file.path().extension() != ".ini")
            continue;
        const std::unique_ptr<cUIni> ini = readIni(file.path());
        std::list<WString> sections;
        ini->getSections(sections);
        for (const WString& section : sections) {
            std::list<WString> keys;
            ini->getKeys(section, keys);
            for (const WString& wkey : keys) {
                const std::string key = toUTF8(wkey);
                const bool names = key == "picture" || key.rfind("picture_", 0) == 0 || key.rfind("tex_", 0) == 0;
                if (!names)
                    continue;
                std::string path = toUTF8(ini->get(section, wkey));
                SCOPED_TRACE(fs::relative(file.path(), DATA).string() + " [" + toUTF8(section) + "] " + key + " = " +
                             path);
                // A figure's "#" stands for each drawn side: every figure has
                // its two diagonals (walks add more sides); the frames are
                // checked on the three-quarter front one.
                if (const size_t hash = path.find('#'); hash != std::string::npos) {
                    for (const char* side : {"ur", "dr"})
                        EXPECT_FALSE(picture(path.substr(0, hash) + side + path.substr(hash + 1)).empty()) << side;
                    path.replace(hash, 1, "dr");
                }
                const Fixtures::RgbaImage image = picture(path);
                ASSERT_FALSE(image.empty()) << "the picture is not in the built data";
                ++checked;
                if (key != "picture")
                    continue;
                const auto [fw, fh] = pairOf(value(*ini, toUTF8(section), "anim_frame_size"));
                if (fw <= 0 || fh <= 0)
                    continue;
                EXPECT_EQ(image.width % static_cast<int>(fw), 0);
                EXPECT_EQ(image.height % static_cast<int>(fh), 0);
                const int cells = (image.width / static_cast<int>(fw)) * (image.height / static_cast<int>(fh));
                EXPECT_LE(std::stoi("0" + value(*ini, toUTF8(section), "anim_frame_count")), cells);
            }
        }
    }
    EXPECT_GT(checked, 0) << "no object configuration named a picture";
}

// A picture cut from a sheet names the frames it shows: a count above one or
// a sequence ("1" for a single cell). A frame size alone makes no frames,
// and the picture would show its whole sheet (a hen following the cursor as
// a row of hens).
TEST_F(ObjectArtTest, EveryPictureCutFromASheetNamesItsFrames)
{
    int sheets = 0;
    for (const auto& file : fs::recursive_directory_iterator(DATA / "config")) {
        if (file.path().extension() != ".ini")
            continue;
        const std::unique_ptr<cUIni> ini = readIni(file.path());
        std::list<WString> sections;
        ini->getSections(sections);
        for (const WString& section : sections)
            for (const char16_t* prefix : {u"anim", u"anim2"}) {
                if (ini->get(section, WString(prefix) + u"_frame_size").empty())
                    continue;
                std::vector<uint32_t> frames;
                float length = 1.0f;
                bool looped = true;
                Vector2 frameSize;
                UI::loadAnimationKeys(ini.get(), section, prefix, frames, length, looped, frameSize);
                ++sheets;
                EXPECT_FALSE(frames.empty()) << fs::relative(file.path(), DATA).string() << " [" << toUTF8(section)
                                             << "] " << toUTF8(WString(prefix));
            }
    }
    EXPECT_GT(sheets, 50);
}

TEST_F(ObjectArtTest, SoilBedsJoinWithoutASeam)
{
    // Three beds in a row along the soil net's diagonal (each the next one's
    // neighbour across its lower-right edge) and one across the first bed's
    // upper-right edge: the soil covers every point of the shared edges.
    const Fixtures::RgbaImage base = picture("Game/Objects/Soil/soil_base.png");
    ASSERT_FALSE(base.empty());
    Coverage ground(480, 240);
    const int bx = 140, by = 100;
    const int beds[][2] = {{0, 0}, {64, 32}, {128, 64}, {64, -32}};
    for (const auto& b : beds)
        ground.draw(base, bx + b[0], by + b[1]);
    // Shared edges: lower-right of bed 1 (from its right corner to its bottom
    // corner), lower-right of bed 2, upper-right of bed 1.
    const int edges[][4] = {{64, 0, 0, 32}, {128, 32, 64, 64}, {0, -32, 64, 0}};
    for (const auto& e : edges)
        for (int i = 2; i <= 62; ++i) {
            const int x = bx + e[0] + (e[2] - e[0]) * i / 64, y = by + e[1] + (e[3] - e[1]) * i / 64;
            for (int dy = -1; dy <= 1; ++dy)
                EXPECT_GE(ground.at(x, y + dy), 0.99f) << "a seam at " << x - bx << "," << y + dy - by;
        }

    // Straight corner pieces continue each other: with a bed beyond the
    // upper-right edge, this bed's right corner shows its second picture and
    // the neighbour's bottom corner its first; together they draw one
    // unbroken lower-right edge through the shared corner.
    const Fixtures::RgbaImage right = picture("Game/Objects/Soil/soil_border_R_second.png");
    const Fixtures::RgbaImage down = picture("Game/Objects/Soil/soil_border_D_first.png");
    ASSERT_FALSE(right.empty());
    ASSERT_FALSE(down.empty());
    Coverage edge(480, 240);
    edge.draw(right, bx + 64, by);      // the bed's right corner
    edge.draw(down, bx + 64, by);       // the neighbour's bottom corner, the same point
    for (int i = -30; i <= 30; ++i) { // along the line from (32,16) through (64,0) to (96,-16)
        const int x = bx + 64 + i, y = static_cast<int>(std::lround(by - i * 0.5));
        EXPECT_GE(edge.at(x, y), 0.5f) << "a gap in the edge at " << x - bx << "," << y - by;
    }

    // A lone bed's corners close its outline all round: every point of its
    // four edges is covered by a corner picture.
    Coverage lone(480, 240);
    const char* corners[] = {"L", "U", "R", "D"};
    const int offsets[][2] = {{-64, 0}, {0, -32}, {64, 0}, {0, 32}};
    for (int c = 0; c < 4; ++c) {
        const Fixtures::RgbaImage piece = picture(std::string("Game/Objects/Soil/soil_border_") + corners[c] + "_corner.png");
        ASSERT_FALSE(piece.empty()) << corners[c];
        lone.draw(piece, bx + offsets[c][0], by + offsets[c][1]);
    }
    const int outline[][4] = {{-64, 0, 0, -32}, {0, -32, 64, 0}, {64, 0, 0, 32}, {0, 32, -64, 0}};
    for (const auto& e : outline)
        for (int i = 0; i <= 64; ++i) {
            const int x = bx + e[0] + (e[2] - e[0]) * i / 64, y = by + e[1] + (e[3] - e[1]) * i / 64;
            EXPECT_GE(lone.at(x, y), 0.5f) << "the outline breaks at " << x - bx << "," << y - by;
        }
}

TEST_F(ObjectArtTest, PlantsStandOnTheirRootWithTheirFruitsOnThem)
{
    for (const std::string& crop : catalogue.lists["<crop>"]) {
        SCOPED_TRACE(crop);
        const std::unique_ptr<cUIni> ini = readIni(DATA / "config" / "Game" / "Objects" / "Plants" / (crop + ".ini"));
        std::string section = crop;
        std::transform(section.begin(), section.end(), section.begin(), ::toupper);
        const auto plant = pairOf(value(*ini, section, "position"));

        for (const char* stemKey : {"stem_1", "stem_dead_1"}) {
            const std::string stem = value(*ini, section, stemKey);
            ASSERT_FALSE(stem.empty()) << stemKey;
            const Fixtures::RgbaImage image = picture(value(*ini, stem, "picture"));
            ASSERT_FALSE(image.empty()) << stem;
            // The panel's transform offset moves the centred picture; the
            // lowest solid row lands on the bed's centre (y = 0).
            const auto panel = pairOf(value(*ini, stem, "position"));
            const auto offset = pairOf(value(*ini, stem, "transform_offset"));
            const float centreY = plant.second + panel.second + offset.second;
            const float root = centreY - image.height / 2.0f + lowestSolidRow(image) + 0.5f;
            // The outline reaches a pixel or two below the root.
            EXPECT_NEAR(root, 1.0f, 2.0f) << stem << ": the plant does not stand on its bed";
        }

        // Every fruit position has its angle, mirror and scale, and its ripe
        // fruit, drawn there, touches the drawn plant.
        const Fixtures::RgbaImage stem = picture(value(*ini, value(*ini, section, "stem_1"), "picture"));
        const Fixtures::RgbaImage fruit = picture(value(*ini, section, "tex_fruit_mature"));
        ASSERT_FALSE(fruit.empty());
        const std::vector<std::string> places = splitList(value(*ini, section, "pos_flowers"));
        ASSERT_FALSE(places.empty());
        EXPECT_GE(splitList(value(*ini, section, "fruits_angle")).size(), places.size());
        EXPECT_GE(splitList(value(*ini, section, "fruits_hflip")).size(), places.size());
        EXPECT_GE(splitList(value(*ini, section, "fruits_scale")).size(), places.size());
        for (const std::string& place : places) {
            const auto [fx, fy] = pairOf(place);
            const int left = static_cast<int>(stem.width / 2 + fx) - fruit.width / 2;
            const int top = static_cast<int>(stem.height / 2 + fy) - fruit.height / 2;
            bool touches = false;
            for (int y = 0; y < fruit.height && !touches; ++y)
                for (int x = 0; x < fruit.width && !touches; ++x) {
                    const int sx = left + x, sy = top + y;
                    touches = sx >= 0 && sy >= 0 && sx < stem.width && sy < stem.height &&
                              fruit.alpha(x, y) > SOLID && stem.alpha(sx, sy) > SOLID;
                }
            EXPECT_TRUE(touches) << "the fruit at " << place << " hangs in the air";
        }
    }
}

// A ripe banana reads as ripe: its bright (not outline) pixels are mostly
// a strong yellow, not the pale cream among the plant's light green leaves
// that was taken for unripe.
TEST_F(ObjectArtTest, TheRipeBananaIsAStrongYellow)
{
    const Fixtures::RgbaImage image = picture("Game/Objects/Plants/fruit_ripe_banana.png");
    ASSERT_FALSE(image.empty());
    const auto [yellow, bright] = solidPixels(
        image, [](const uint8_t* p) { return std::max(p[0], p[1]) > 180; }, [](const uint8_t* p) { return p[2] * 2 < p[0]; });
    ASSERT_GT(bright, 0);
    EXPECT_GE(yellow * 4, bright * 3) << yellow << " strong yellow pixels of " << bright << " bright ones";
}

// Of the solid pixels of a picture, how many are pale (every channel
// light), and how many are drawn.
static std::pair<int, int> palePixels(const std::string& path)
{
    return solidPixels(
        picture(path), [](const uint8_t*) { return true; },
        [](const uint8_t* p) { return std::min({p[0], p[1], p[2]}) >= 170; });
}

// The coconut's icon on a factory's sign was read as a coffee bean: a brown
// ball at the sign's size. The white flesh of its open half tells it apart,
// so a good part of what is drawn is that pale flesh.
TEST_F(ObjectArtTest, TheCoconutsIconShowsItsWhiteFlesh)
{
    const auto [pale, drawn] = palePixels("Game/Items/icon_coconut.png");
    ASSERT_GT(drawn, 0);
    EXPECT_GE(pale * 6, drawn) << pale << " pale pixels of " << drawn << " drawn ones";
}

// At the size of a factory's sign three small blue cubes read as a bunch of
// blueberries: the ice is one block whose faces are mostly pale.
TEST_F(ObjectArtTest, TheIceIconIsAPaleBlock)
{
    const auto [pale, drawn] = palePixels("Game/Items/icon_ice.png");
    ASSERT_GT(drawn, 0);
    EXPECT_GE(pale * 2, drawn) << pale << " pale pixels of " << drawn << " drawn ones";
}

// The coconut flakes stand beside the coconut on the items board and in the
// goal strip: much of the nut is brown, of the flakes' icon hardly any, so the two
// are not taken for each other.
TEST_F(ObjectArtTest, TheCoconutFlakesAreToldFromTheCoconut)
{
    const auto brownShare = [](const std::string& path) {
        const Fixtures::RgbaImage image = picture(path);
        return solidPixels(
            image, [](const uint8_t*) { return true; },
            [](const uint8_t* p) { return p[0] > p[1] && p[1] > p[2] && p[0] - p[2] >= 50 && p[0] < 200; });
    };
    const auto [nutBrown, nutDrawn] = brownShare("Game/Items/icon_coconut.png");
    const auto [flakesBrown, flakesDrawn] = brownShare("Game/Items/icon_flake_coconut.png");
    ASSERT_GT(nutDrawn, 0);
    ASSERT_GT(flakesDrawn, 0);
    EXPECT_GE(nutBrown * 4, nutDrawn) << nutBrown << " brown pixels of the coconut's " << nutDrawn;
    EXPECT_LT(flakesBrown * 10, flakesDrawn) << flakesBrown << " brown pixels of the flakes' " << flakesDrawn;
}
