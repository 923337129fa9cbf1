// Which rectangles of the screen two sprite passes differ in.

#include "render/FrameDamage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Tests how two successive sprite passes are compared to find the screen rectangles that must be
// redrawn. Passes are built by hand as quads and handed to one cFrameDamage in turn: the first
// call gives it something to compare with, and the second returns false when the frame must be
// drawn whole, or true with the marks in rects(). The helpers then measure the marks: they must
// hold what changed, stay under an area limit and share no pixel. One test goes further and paints
// random passes in software, to show that redrawing only inside the marks gives the full new
// picture.
constexpr int W = 320, H = 240;

// A pass built by hand: quads in screen pixels (the matrix maps pixels to
// clip space as the 2D projection does), one batch per texture change.
struct Pass
{
    std::vector<sSpriteBatch> batches;
    std::vector<sSpriteVertex> vertices;
    std::vector<uint16_t> indices;

    // Returns the pass itself so that calls can be chained. When the chain starts from a
    // temporary, the result has to be copied or used within the same expression.
    Pass& quad(float x, float y, float w, float h, iRDTexture* texture = nullptr, uint32_t color = 0xFFFFFFFFu)
    {
        // Only the last batch is looked at, so a texture that returns after another one opens a
        // new batch. Draw order is kept that way.
        if (batches.empty() || batches.back().textures[0] != texture) {
            sSpriteBatch b;
            b.textures[0] = texture;
            b.startIndex = uint32_t(indices.size());
            b.firstVertex = b.baseVertex = uint32_t(vertices.size());
            batches.push_back(b);
        }
        sSpriteBatch& b = batches.back();
        // Indices count from the batch's baseVertex, not from the start of the vertex list: the
        // second quad of a batch has base 4, wherever the batch begins.
        const uint16_t base = uint16_t(vertices.size() - b.baseVertex);
        // Corners go top left, top right, bottom left, bottom right. The indices below make two
        // triangles of them, and paint() relies on the first index being the top left corner and
        // the sixth the bottom right.
        for (auto [px, py] : {std::pair{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}})
            vertices.push_back({px, py, 0, color, 0, 0, 0, 0});
        for (uint16_t i : {0, 1, 2, 2, 1, 3})
            indices.push_back(uint16_t(base + i));
        b.primitiveCount += 2;
        b.vertexCount += 4;
        return *this;
    }
};

Matrix4 pixelsToClip()
{
    Matrix4 m;
    m.makeIdentity();
    // Pixel x runs from 0 to 320 onto -1 to 1, and y is flipped: 0 gives 1 and 240 gives -1. The
    // offsets sit in the last row because points are row vectors.
    m.m[0][0] = 2.0f / W;
    m.m[1][1] = -2.0f / H;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

bool compare(cFrameDamage& damage, const Pass& pass)
{
    return damage.compare(pass.batches, pass.vertices.data(), uint32_t(pass.vertices.size()), pass.indices.data(),
                          uint32_t(pass.indices.size()), pixelsToClip(), W, H);
}

// Whether the marks (which never share a pixel) hold every pixel of the
// rectangle between them.
bool covers(const std::vector<sRDRect>& rects, int x1, int y1, int x2, int y2)
{
    // Adds up the overlap of each mark with the rectangle, so several marks may cover it together.
    // The sum is only a proof while the marks are apart; a shared pixel would count twice and
    // could hide a gap.
    int64_t held = 0;
    for (const sRDRect& r : rects) {
        const int64_t w = int64_t(std::min(r.x2, x2)) - std::max(r.x1, x1);
        const int64_t h = int64_t(std::min(r.y2, y2)) - std::max(r.y1, y1);
        if (w > 0 && h > 0)
            held += w * h;
    }
    return held == int64_t(x2 - x1) * (y2 - y1);
}

// No pixel lies in two marks.
bool apart(const std::vector<sRDRect>& rects)
{
    // The right and bottom edges are exclusive, so marks that merely touch, such as x 0 to 10 and
    // x 10 to 20, count as apart.
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b)
            if (rects[a].x1 < rects[b].x2 && rects[b].x1 < rects[a].x2 && rects[a].y1 < rects[b].y2 &&
                rects[b].y1 < rects[a].y2)
                return false;
    return true;
}

int64_t areaOf(const std::vector<sRDRect>& rects)
{
    int64_t a = 0;
    for (const sRDRect& r : rects)
        a += int64_t(r.x2 - r.x1) * (r.y2 - r.y1);
    return a;
}
} // namespace

TEST(FrameDamage, OnlyWhatChangedIsMarkedWhereItWasAndWhereItIs)
{
    // Made-up addresses that serve only as texture identities. No object lies behind them, so they
    // must not be dereferenced.
    iRDTexture* const texA = reinterpret_cast<iRDTexture*>(0x1000);
    iRDTexture* const texB = reinterpret_cast<iRDTexture*>(0x2000);
    iRDTexture* const texC = reinterpret_cast<iRDTexture*>(0x3000);
    const Pass before = Pass().quad(0, 0, W, H, texA).quad(10, 10, 20, 20, texB).quad(200, 100, 30, 30, texB);
    struct Case
    {
        const char* what;
        Pass after;
        std::vector<std::array<int, 4>> mustCover;  // rectangles the marks must hold
        int64_t mostArea;                           // and at most this many pixels in all
    };
    // The area limits leave room for a small margin around each change. The sprite that comes in
    // mid-batch is 10 x 10 and may cost 14 x 14 = 196 pixels, so marking the unchanged 30 x 30
    // sprite after it, now one place later in the batch, would fail. For the two far apart the
    // limit is 3400, while one rectangle around both would take 220 x 124 = 27280. The texture
    // case allows the whole screen and checks coverage only.
    const std::vector<Case> cases = {
        {"nothing changed", before, {}, 0},
        {"a sprite moved", Pass().quad(0, 0, W, H, texA).quad(10, 10, 20, 20, texB).quad(210, 100, 30, 30, texB),
         {{200, 100, 240, 130}}, 60 * 40},
        {"a sprite's colour", Pass().quad(0, 0, W, H, texA).quad(10, 10, 20, 20, texB, 0x80FFFFFFu).quad(200, 100, 30, 30, texB),
         {{10, 10, 30, 30}}, 30 * 30},
        {"two far apart", Pass().quad(0, 0, W, H, texA).quad(12, 10, 20, 20, texB).quad(200, 104, 30, 30, texB),
         {{10, 10, 32, 30}, {200, 100, 230, 134}}, 40 * 40 + 40 * 45},
        {"a batch's texture", Pass().quad(0, 0, W, H, texA).quad(10, 10, 20, 20, texC).quad(200, 100, 30, 30, texC),
         {{10, 10, 30, 30}, {200, 100, 230, 130}}, W * H},
        {"a sprite gone", Pass().quad(0, 0, W, H, texA).quad(10, 10, 20, 20, texB), {{200, 100, 230, 130}}, 34 * 34},
        {"a sprite come in the middle of its batch",
         Pass().quad(0, 0, W, H, texA).quad(10, 10, 20, 20, texB).quad(100, 50, 10, 10, texB).quad(200, 100, 30, 30, texB),
         {{100, 50, 110, 60}}, 14 * 14},
    };
    for (const Case& c : cases) {
        cFrameDamage damage;
        EXPECT_FALSE(compare(damage, before)) << c.what << ": the first pass is drawn whole";
        ASSERT_TRUE(compare(damage, c.after)) << c.what;
        for (const auto& r : c.mustCover)
            EXPECT_TRUE(covers(damage.rects(), r[0], r[1], r[2], r[3])) << c.what << " at " << r[0] << "," << r[1];
        EXPECT_LE(areaOf(damage.rects()), c.mostArea) << c.what;
        // An unchanged pass must return true with no marks at all, which is a different answer
        // from false, where the whole frame is drawn.
        EXPECT_EQ(c.mustCover.empty(), damage.rects().empty()) << c.what;
    }
}

TEST(FrameDamage, ABatchThatComesOrGoesMarksOnlyItselfNotTheBatchesAfterIt)
{
    // A sprite passing behind another splits a batch or adds one; every batch
    // after it then sits one place further on. Those draw as they did and
    // must not be marked (a whole frame for a bird flying past the house).
    iRDTexture* const tex[] = {reinterpret_cast<iRDTexture*>(0x1000), reinterpret_cast<iRDTexture*>(0x2000),
                               reinterpret_cast<iRDTexture*>(0x3000), reinterpret_cast<iRDTexture*>(0x4000)};
    // Neighbouring quads differ in texture, so each one is a batch of its own: six without the
    // extras, seven with one of them, eight with both.
    auto field = [&](bool bird, bool split) {
        Pass p;
        p.quad(0, 0, W, H, tex[0]).quad(10, 10, 20, 20, tex[1]);
        if (bird)
            p.quad(60, 60, 10, 10, tex[3]);
        p.quad(100, 10, 20, 20, tex[2]).quad(200, 100, 30, 30, tex[1]);
        if (split)
            p.quad(150, 150, 10, 10, tex[3]);
        p.quad(250, 150, 30, 30, tex[2]).quad(20, 200, 40, 30, tex[1]);
        return p;
    };
    struct Case
    {
        const char* what;
        Pass before, after;
        std::vector<std::array<int, 4>> mustCover;
    };
    // In the last case both passes have seven batches, yet the two between the bird's place and
    // the new sprite move up by one. Comparing batches by position alone would mark them as well.
    const std::vector<Case> cases = {
        {"a batch came", field(false, false), field(true, false), {{60, 60, 70, 70}}},
        {"a batch went", field(true, false), field(false, false), {{60, 60, 70, 70}}},
        {"two came, apart", field(false, false), field(true, true), {{60, 60, 70, 70}, {150, 150, 160, 160}}},
        {"one went, another came", field(true, false), field(false, true), {{60, 60, 70, 70}, {150, 150, 160, 160}}},
    };
    for (const Case& c : cases) {
        cFrameDamage damage;
        compare(damage, c.before);
        ASSERT_TRUE(compare(damage, c.after)) << c.what;
        // Each changed rectangle may grow by 6 pixels in width and height, so a 10 x 10 sprite
        // allows 16 x 16 = 256. Marking one of the later 30 x 30 sprites would break the limit.
        int64_t most = 0;
        for (const auto& r : c.mustCover) {
            EXPECT_TRUE(covers(damage.rects(), r[0], r[1], r[2], r[3])) << c.what << " at " << r[0] << "," << r[1];
            most += int64_t(r[2] - r[0] + 6) * (r[3] - r[1] + 6);  // with the marks' margin
        }
        EXPECT_LE(areaOf(damage.rects()), most) << c.what;
    }
}

// Paints a pass as a renderer would, each sprite opaque in a colour of its
// texture and its corners' colour, later sprites over earlier ones; within
// the rectangles only when they are given.
void paint(const Pass& pass, std::vector<uint32_t>& picture, const std::vector<sRDRect>* within)
{
    for (const sSpriteBatch& b : pass.batches) {
        for (uint32_t q = 0; q < b.primitiveCount / 2; ++q) {
            // The first and sixth index of a quad give its top left and bottom right corner, which
            // is enough to rebuild the rectangle.
            const sSpriteVertex& a = pass.vertices[b.baseVertex + pass.indices[b.startIndex + q * 6]];
            const sSpriteVertex& d = pass.vertices[b.baseVertex + pass.indices[b.startIndex + q * 6 + 5]];
            // In the random test the texture addresses and the varying colour bits do not overlap,
            // so a change of either one gives a different pixel value.
            const uint32_t colour = a.diffuse ^ uint32_t(reinterpret_cast<uintptr_t>(b.textures[0]));
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    // A pixel belongs to the sprite when its centre lies inside, so a quad from 10
                    // to 30 fills pixels 10 to 29.
                    if (!(x + 0.5f >= a.x && x + 0.5f < d.x && y + 0.5f >= a.y && y + 0.5f < d.y))
                        continue;
                    bool inside = within == nullptr;
                    for (size_t r = 0; within != nullptr && r < within->size() && !inside; ++r)
                        inside = x >= (*within)[r].x1 && x < (*within)[r].x2 && y >= (*within)[r].y1 &&
                                 y < (*within)[r].y2;
                    if (inside)
                        picture[size_t(y) * W + size_t(x)] = colour;
                }
        }
    }
}

TEST(FrameDamage, APictureRedrawnInTheMarksIsTheWholeNewPicture)
{
    // Random passes and random changes to them (sprites moved, recoloured,
    // retextured, come or gone): the last picture redrawn only inside the
    // marks must equal the new pass drawn whole.
    uint32_t seed = 12345;
    // The fixed seed makes each run play the same rounds. The low 8 bits are dropped because they
    // repeat quickly in a generator of this kind. n must not be 0, which is why the change loop
    // below stops on an empty list.
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    struct Sprite
    {
        float x, y, w, h;
        uintptr_t texture;
        uint32_t colour;
    };
    auto passOf = [](const std::vector<Sprite>& sprites) {
        Pass p;
        // The background covers the whole screen, so a full paint leaves no pixel at its starting
        // value.
        p.quad(0, 0, W, H, reinterpret_cast<iRDTexture*>(0x100));
        for (const Sprite& s : sprites)
            p.quad(s.x, s.y, s.w, s.h, reinterpret_cast<iRDTexture*>(s.texture), s.colour);
        return p;
    };
    int partial = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<Sprite> sprites;
        // Makes 5 to 24 sprites of 4 to 33 pixels a side. They may hang over the right and bottom
        // edges, so clipping is exercised too.
        for (uint32_t i = 0, n = 5 + next(20); i < n; ++i)
            sprites.push_back({float(next(W)), float(next(H)), float(4 + next(30)), float(4 + next(30)),
                               uintptr_t(0x1000 * (1 + next(4))), 0xFF000000u | next(3)});
        std::vector<Sprite> changed = sprites;
        for (uint32_t k = 0, n = 1 + next(3); k < n && !changed.empty(); ++k) {
            const size_t i = next(uint32_t(changed.size()));
            switch (next(5)) {
            case 0: changed[i].x += float(next(9)) - 4.0f; break;
            case 1: changed[i].colour ^= 1u; break;
            case 2: changed[i].texture = uintptr_t(0x1000 * (1 + next(4))); break;
            case 3: changed.erase(changed.begin() + long(i)); break;
            default:
                // 0x5000 is not among the four random textures, so the new sprite usually splits a
                // batch and shifts those behind it.
                changed.insert(changed.begin() + long(i), {float(next(W)), float(next(H)), 8, 8, 0x5000, 0xFF000000u});
            }
        }
        const Pass before = passOf(sprites), after = passOf(changed);
        cFrameDamage damage;
        compare(damage, before);
        if (!compare(damage, after))
            continue;  // drawn whole
        ++partial;
        std::vector<uint32_t> kept(size_t(W) * H, 0), whole(size_t(W) * H, 0);
        // kept holds the old picture and gets the new pass only inside the marks. A changed pixel
        // that no mark holds keeps its old colour and breaks the comparison with whole.
        paint(before, kept, nullptr);
        paint(after, kept, &damage.rects());
        paint(after, whole, nullptr);
        ASSERT_TRUE(kept == whole) << "round " << round;
    }
    // Rounds drawn whole are skipped above, so without this count the test would pass even if no
    // round ever checked a mark.
    EXPECT_GT(partial, 100) << "most small changes are drawn in part";
}

TEST(FrameDamage, MarksNeverOverlapAndStayFewWhenManySpritesMove)
{
    Pass before, after;
    before.quad(0, 0, W, H);
    after.quad(0, 0, W, H);
    for (int i = 0; i < 40; ++i) {
        // Scatters the sprites in a fixed pattern. With the step of one pixel they reach x = 308
        // and y = 227 at most, so they stay on the screen and no expected rectangle is cut by its
        // edge.
        const float x = float((i * 37) % 300), y = float((i * 53) % 220);
        before.quad(x, y, 8, 8);
        after.quad(x + 1, y, 8, 8);
    }
    cFrameDamage damage;
    compare(damage, before);
    const bool partly = compare(damage, after);
    if (!partly)
        return;  // drawn whole: nothing to check about the marks
    const auto& rects = damage.rects();
    EXPECT_LE(rects.size(), cFrameDamage::MAX_RECTS);
    EXPECT_TRUE(apart(rects)) << "a pixel in two marks would be blended twice";
    for (int i = 0; i < 40; ++i) {
        const int x = (i * 37) % 300, y = (i * 53) % 220;
        // Nine pixels wide: the old place x to x + 8 joined with the new one, x + 1 to x + 9.
        EXPECT_TRUE(covers(rects, x, y, x + 9, y + 8)) << "sprite " << i;
    }
}

TEST(FrameDamage, MarksThatMeetKeepApartInsteadOfGrowingIntoTheirUnion)
{
    // A large sign that bobs, a small cloud that drifts across its corner
    // and a bird beyond the cloud: their union would hold much that never
    // changed.
    auto pass = [](float shift) {
        Pass p;
        // With a shift of 1 the sign and the cloud share x 130 to 140, and the cloud and the bird
        // x 165 to 171, so all three changes form a chain that simple merging would turn into one
        // rectangle.
        p.quad(0, 0, W, H).quad(20, 20 + shift, 120, 80).quad(130 + shift, 90, 40, 20).quad(165, 100 + shift, 30, 30);
        return p;
    };
    cFrameDamage damage;
    compare(damage, pass(0));
    ASSERT_TRUE(compare(damage, pass(1)));
    const auto& rects = damage.rects();
    EXPECT_TRUE(apart(rects));
    EXPECT_TRUE(covers(rects, 20, 20, 140, 101));
    EXPECT_TRUE(covers(rects, 130, 90, 171, 110));
    EXPECT_TRUE(covers(rects, 165, 100, 195, 131));
    // The three with their margins, against about 180 x 115 for the union.
    EXPECT_LE(areaOf(rects), 125 * 86 + 46 * 25 + 35 * 36);
}

TEST(FrameDamage, PassesThatCannotBeComparedAreDrawnWhole)
{
    const Pass plain = Pass().quad(0, 0, 50, 50);
    // Each case gets an object that has already seen the plain pass, so a refusal comes from the
    // case itself and not from a missing first pass. Those that alter the pass work on a copy,
    // which keeps plain intact for the next case.
    const std::vector<std::pair<const char*, std::function<bool(cFrameDamage&)>>> cases = {
        {"a batch drawn by a callback", [&](cFrameDamage& d) {
             Pass p = plain;
             p.batches[0].renderCallback = [](iRenderDevice*) {};
             return compare(d, p);
         }},
        {"after forget()", [&](cFrameDamage& d) {
             d.forget();
             return compare(d, plain);
         }},
        {"another projection", [&](cFrameDamage& d) {
             Matrix4 m = pixelsToClip();
             m.m[0][0] *= 2;
             return d.compare(plain.batches, plain.vertices.data(), uint32_t(plain.vertices.size()), plain.indices.data(),
                              uint32_t(plain.indices.size()), m, W, H);
         }},
        {"indices past the vertices handed in", [&](cFrameDamage& d) {
             // Only 2 of the 4 vertices are declared, while the indices go up to 3.
             return d.compare(plain.batches, plain.vertices.data(), 2, plain.indices.data(), uint32_t(plain.indices.size()),
                              pixelsToClip(), W, H);
         }},
        {"a corner that is no number", [&](cFrameDamage& d) {
             Pass p = plain;
             p.vertices[3].x = std::nanf("");
             return compare(d, p);
         }},
        {"most of the screen changed", [&](cFrameDamage& d) { return compare(d, Pass().quad(0, 0, W, H - 10)); }},
    };
    for (const auto& [what, run] : cases) {
        cFrameDamage damage;
        compare(damage, plain);
        EXPECT_FALSE(run(damage)) << what;
        // rects() is also empty when nothing changed, so a caller has to go by the returned value
        // and not by the lack of marks.
        EXPECT_TRUE(damage.rects().empty()) << what;
    }
}
