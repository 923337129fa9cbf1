// The renderer's debug overlay on the null device: the composed text and its
// glyph quads, the switches that govern it, the built-in font, and the debug
// points and lines.

#include "core/Time.h"
#include "render/DebugOverlay.h"
#include "render/SpriteBatch.h"
#include "support/MouseInput.h"
#include "support/NullRenderer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// The overlay's draws: triangle lists from user memory with the font texture.
std::vector<const sRecordedDraw*> textDraws(const cNullRenderDevice& device, const cGraphics& g)
{
    std::vector<const sRecordedDraw*> out;
    for (const sRecordedDraw& d : device.draws())
        if (d.call.kind == sDrawCall::USER_POINTER && d.call.type == PT_TRIANGLELIST &&
            d.state.textures[0] == g.getOverlayFont()->getTexture())
            out.push_back(&d);
    return out;
}

class OverlayTest : public NullRendererTest
{
protected:
    void debug(const char16_t* key, const char16_t* value = u"1")
    {
        set(u"Debug", u"enable_debug_features", u"1");
        set(u"Debug", key, value);
    }
    // A frame with one sprite in the 2D pass; extra runs inside the frame.
    template <class F>
    void frame(F&& extra)
    {
        graphics->beginFrame();
        device().clearRecords();
        graphics->begin2D();
        iGraphics::sSprite sprite;
        iGraphics::sSpriteDrawParams params;
        params.sprite = &sprite;
        graphics->drawSprite(params);
        graphics->end2D();
        extra();
        graphics->endFrame();
    }
    void frame()
    {
        frame([] {});
    }
};
} // namespace

TEST_F(OverlayTest, TheTextListsFrameRateCursorCountersThenCustomInfoInTheFontColour)
{
    debug(u"show_fps");
    debug(u"show_cursor_pos");
    debug(u"show_triangles");
    debug(u"show_custom_info");
    set(u"Graphics", u"sys_font_color", u"255,128,0,255");
    Fixtures::ManualTime time;
    time.fps = 59.5f;
    make();
    frame([&] {
        graphics->addDebugInfo(u"Hello");
        graphics->addDebugInfo(u"a b");
    });
    // No input service: the cursor reads as the origin.
    EXPECT_EQ(toUTF8(graphics->getOverlayText()),
              "FPS: 59.5\nX: 0\nY: 0\nTriangles: 2\nChunks: 1\n\nHello\na b\n");
    auto draws = textDraws(device(), *graphics);
    ASSERT_EQ(draws.size(), 1u);
    // One quad per visible glyph; blanks and line breaks take none.
    unsigned glyphs = 0;
    for (char16_t c : graphics->getOverlayText())
        glyphs += (c != u' ' && c != u'\n') ? 1 : 0;
    EXPECT_EQ(graphics->getOverlayGlyphCount(), glyphs);
    EXPECT_EQ(draws[0]->call.primitiveCount, 2 * glyphs);
    const sRDState& s = draws[0]->state;
    EXPECT_EQ(s.renderStates[RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(s.renderStates[RS_STENCILENABLE], 0u);
    EXPECT_EQ(s.vertexShader, uint32_t(SPRITE_FVF));
    // The text is laid out in device pixels from the rectangle's corner.
    const auto* v = reinterpret_cast<const cOverlayFont::sVertex*>(draws[0]->vertices.data());
    EXPECT_EQ(v[0].diffuse, 0xFFFF8000u);
    EXPECT_FLOAT_EQ(v[0].x, 5.0f - 0.5f);
    EXPECT_FLOAT_EQ(v[0].y, 5.0f - 0.5f);
    // The custom info lasts one frame.
    frame();
    EXPECT_EQ(toUTF8(graphics->getOverlayText()), "FPS: 59.5\nX: 0\nY: 0\nTriangles: 2\nChunks: 1\n\n");
}

TEST_F(OverlayTest, NothingIsDrawnWithoutSwitchesOrInfo)
{
    // Debug switches are read only with the debug features on.
    set(u"Debug", u"show_fps", u"1");
    set(u"Debug", u"show_custom_info", u"1");
    make();
    frame([&] { graphics->addDebugInfo(u"ignored"); });
    EXPECT_TRUE(graphics->getOverlayText().empty());
    EXPECT_EQ(device().countCalls("drawPrimitiveUP"), 0u);

    // Custom info on but empty: no text either.
    graphics.reset();
    debug(u"show_fps", u"0");
    debug(u"show_custom_info");
    make();
    frame();
    EXPECT_TRUE(graphics->getOverlayText().empty());
    EXPECT_EQ(device().countCalls("drawPrimitiveUP"), 0u);
}

TEST_F(OverlayTest, TheRectangleFollowsTheLetterboxAndClipsWholeGlyphs)
{
    debug(u"show_custom_info");
    set(u"Graphics", u"width", u"1024");
    set(u"Graphics", u"height", u"768");
    set(u"Graphics", u"fullscreen", u"1");
    make(1920, 1080);  // bars of 240 pixels left and right
    sRDRect r = graphics->getOverlayRect();
    EXPECT_EQ(r.x1, 245);
    EXPECT_EQ(r.y1, 5);
    EXPECT_EQ(r.x2, 1920 - 240 - 10);
    EXPECT_EQ(r.y2, 1080 - 10);
    frame([&] { graphics->addDebugInfo(WString(400, u'W')); });
    // (1670 - 245) / 8 whole cells fit on the line.
    EXPECT_EQ(graphics->getOverlayGlyphCount(), 178u);
    auto draws = textDraws(device(), *graphics);
    ASSERT_EQ(draws.size(), 1u);
    const auto* v = reinterpret_cast<const cOverlayFont::sVertex*>(draws[0]->vertices.data());
    float right = 0.0f;
    for (size_t i = 0; i < draws[0]->vertices.size() / sizeof(cOverlayFont::sVertex); ++i)
        right = std::max(right, v[i].x);
    EXPECT_LE(right, float(r.x2));
    EXPECT_FLOAT_EQ(v[0].x, 244.5f);
}

TEST_F(OverlayTest, AnUnscaledScreenshotFrameHasNoOverlay)
{
    debug(u"show_fps");
    make();
    graphics->requestScreenshotUnscaled();
    frame();
    EXPECT_TRUE(graphics->getOverlayText().empty());
    frame();
    EXPECT_FALSE(graphics->getOverlayText().empty());
}

TEST_F(OverlayTest, TheFontSurvivesADeviceReset)
{
    debug(u"show_fps");
    make();
    frame();
    ASSERT_TRUE(graphics->getOverlayFont()->isCreated());
    graphics->setResetPending(true);
    frame();
    EXPECT_TRUE(graphics->getOverlayFont()->isCreated());
    EXPECT_EQ(textDraws(device(), *graphics).size(), 1u);
}

TEST_F(OverlayTest, EveryPrintableGlyphHasItsOwnDotsAndOtherCodesShowAStandIn)
{
    std::set<std::vector<bool>> shapes;
    auto shape = [](char16_t c) {
        std::vector<bool> dots;
        for (unsigned y = 0; y < cOverlayFont::GLYPH_HEIGHT; ++y)
            for (unsigned x = 0; x < cOverlayFont::GLYPH_WIDTH; ++x)
                dots.push_back(cOverlayFont::glyphDot(c, x, y));
        return dots;
    };
    for (char16_t c = 33; c < 127; ++c) {
        std::vector<bool> dots = shape(c);
        EXPECT_NE(std::count(dots.begin(), dots.end(), true), 0) << char(c);
        EXPECT_TRUE(shapes.insert(dots).second) << "glyph " << char(c) << " repeats another";
    }
    std::vector<bool> blank = shape(u' ');
    EXPECT_EQ(std::count(blank.begin(), blank.end(), true), 0);
    EXPECT_EQ(shape(u'\t'), shape(127));
    EXPECT_EQ(shape(u'\u00e9'), shape(127));
    EXPECT_EQ(shapes.count(shape(127)), 0u);
    // A capital I: a bar with serifs.
    EXPECT_TRUE(cOverlayFont::glyphDot(u'I', 2, 3));
    EXPECT_FALSE(cOverlayFont::glyphDot(u'I', 0, 3));
    EXPECT_TRUE(cOverlayFont::glyphDot(u'I', 1, 0));

    // The atlas holds each glyph bold (every dot and the pixel to its right)
    // at its cell, in white with coverage as alpha.
    std::vector<uint32_t> atlas;
    cOverlayFont::buildAtlas(atlas);
    ASSERT_EQ(atlas.size(), size_t(cOverlayFont::ATLAS_SIZE) * cOverlayFont::ATLAS_SIZE);
    const unsigned cell = u'A' - 32, cx = (cell % 16) * 8 + 1, cy = (cell / 16) * 12 + 1;
    for (unsigned y = 0; y < cOverlayFont::GLYPH_HEIGHT; ++y)
        for (unsigned x = 0; x <= cOverlayFont::GLYPH_WIDTH; ++x) {
            bool on = cOverlayFont::glyphDot(u'A', x, y) || (x > 0 && cOverlayFont::glyphDot(u'A', x - 1, y));
            EXPECT_EQ(atlas[(cy + y) * cOverlayFont::ATLAS_SIZE + cx + x], on ? 0xFFFFFFFFu : 0x00FFFFFFu) << x << "," << y;
        }
}

TEST_F(OverlayTest, DebugPointsAndLinesAreDrawnOnceWithTheColourStageOff)
{
    debug(u"show_sys_primitives");
    make();
    frame([&] {
        graphics->drawDebugPoint(Vector2(10.0f, 20.0f), 0xFF00FF00u);
        graphics->drawDebugPoint(Vector2(11.0f, 21.0f), 0xFF00FF00u);
        graphics->drawDebugLine(Vector2(1.0f, 2.0f), Vector2(30.0f, 40.0f), 0xFFFF0000u);
        ASSERT_EQ(graphics->getDebugPoints().size(), 2u);
        ASSERT_EQ(graphics->getDebugLines().size(), 2u);
    });
    std::vector<const sRecordedDraw*> points, lines;
    for (const sRecordedDraw& d : device().draws()) {
        if (d.call.type == PT_POINTLIST)
            points.push_back(&d);
        if (d.call.type == PT_LINELIST)
            lines.push_back(&d);
    }
    ASSERT_EQ(points.size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(points[0]->call.primitiveCount, 2u);
    EXPECT_EQ(lines[0]->call.primitiveCount, 1u);
    const auto* p = reinterpret_cast<const sDebugVertex*>(points[0]->vertices.data());
    EXPECT_EQ(p[1].x, 11.0f);
    EXPECT_EQ(p[1].y, 21.0f);
    EXPECT_EQ(p[1].z, 0.0f);
    EXPECT_EQ(p[1].color, 0xFF00FF00u);
    EXPECT_EQ(p[1].u0, -0.1f);
    EXPECT_EQ(p[1].v1, -0.1f);
    const auto* l = reinterpret_cast<const sDebugVertex*>(lines[0]->vertices.data());
    EXPECT_EQ(l[1].x, 30.0f);
    for (const sRecordedDraw* d : {points[0], lines[0]}) {
        EXPECT_EQ(d->state.stageStates[0][TSS_COLOROP], uint32_t(TOP_DISABLE));
        EXPECT_EQ(d->state.renderStates[RS_ALPHABLENDENABLE], 0u);
        EXPECT_EQ(d->state.renderStates[RS_ZENABLE], uint32_t(ZB_FALSE));
        EXPECT_EQ(d->state.vertexShader, uint32_t(SPRITE_FVF));
    }
    // The colour stage is back for what follows; the lists are spent.
    uint32_t op = 0;
    device().getTextureStageState(0, TSS_COLOROP, &op);
    EXPECT_EQ(op, uint32_t(TOP_MODULATE));
    EXPECT_TRUE(graphics->getDebugPoints().empty());
    EXPECT_TRUE(graphics->getDebugLines().empty());
    frame();
    EXPECT_EQ(device().countCalls("drawPrimitiveUP"), 0u);

    // Without the switch nothing is kept. (The renderer writes its switches
    // back when it goes, so it goes first.)
    graphics.reset();
    set(u"Debug", u"show_sys_primitives", u"0");
    make();
    graphics->drawDebugPoint(Vector2(1.0f, 1.0f), 0xFFFFFFFFu);
    graphics->drawDebugLine(Vector2(1.0f, 1.0f), Vector2(2.0f, 2.0f), 0xFFFFFFFFu);
    EXPECT_TRUE(graphics->getDebugPoints().empty());
    EXPECT_TRUE(graphics->getDebugLines().empty());
}
