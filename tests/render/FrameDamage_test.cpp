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
constexpr int W = 320, H = 240;

// A pass built by hand: quads in screen pixels (the matrix maps pixels to
// clip space as the 2D projection does), one batch per texture change.
struct Pass
{
    std::vector<sSpriteBatch> batches;
    std::vector<sSpriteVertex> vertices;
    std::vector<uint16_t> indices;

    Pass& quad(float x, float y, float w, float h, iRDTexture* texture = nullptr, uint32_t color = 0xFFFFFFFFu)
    {
        if (batches.empty() || batches.back().textures[0] != texture) {
            sSpriteBatch b;
            b.textures[0] = texture;
            b.startIndex = uint32_t(indices.size());
            b.firstVertex = b.baseVertex = uint32_t(vertices.size());
            batches.push_back(b);
        }
        sSpriteBatch& b = batches.back();
        const uint16_t base = uint16_t(vertices.size() - b.baseVertex);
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
        {"a sprite gone", Pass().quad(0, 0, W, H, texA).quad(10, 10, 20, 20, texB), {{200, 100, 230, 130}}, W * H},
    };
    for (const Case& c : cases) {
        cFrameDamage damage;
        EXPECT_FALSE(compare(damage, before)) << c.what << ": the first pass is drawn whole";
        ASSERT_TRUE(compare(damage, c.after)) << c.what;
        for (const auto& r : c.mustCover)
            EXPECT_TRUE(covers(damage.rects(), r[0], r[1], r[2], r[3])) << c.what << " at " << r[0] << "," << r[1];
        EXPECT_LE(areaOf(damage.rects()), c.mostArea) << c.what;
        EXPECT_EQ(c.mustCover.empty(), damage.rects().empty()) << c.what;
    }
}

TEST(FrameDamage, MarksNeverOverlapAndStayFewWhenManySpritesMove)
{
    Pass before, after;
    before.quad(0, 0, W, H);
    after.quad(0, 0, W, H);
    for (int i = 0; i < 40; ++i) {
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
        EXPECT_TRUE(damage.rects().empty()) << what;
    }
}
