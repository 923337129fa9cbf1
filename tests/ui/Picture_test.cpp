// Pictures: texture rectangles and sheet cells, timed frame selection, wrap
// and end reporting, automatic filtering, loading, copying, and the sprites
// they hand to the renderer.

#include "core/Exception.h"
#include "support/RaisedMessage.h"
#include "support/UIFixtures.h"
#include "ui/Picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Fixtures::raisedMessage;
using UI::cPicture;

namespace
{
// Drives cPicture through its setters and loader, then compares the sprite it computes, and in
// some tests the vertices captured by drawFrame, with values worked out by hand. Textures and ini
// sections are registered with the stage first, because pictures refer to them by name. Tests that
// push a position with rollAnimation call updateParams before reading the result. Most cases use
// layer 0 and pass the layer as the last argument; layer 1 appears where loading and copying are
// checked. The end callback counts into a global, so a test that uses it must reset the counter
// first.
class PictureTest : public Fixtures::UIStage
{
protected:
    // A picture showing a w x h texture, with the given frames and length on
    // layer 0.
    std::unique_ptr<cPicture> sheet(unsigned w, unsigned h, Vector2 frameSize, std::vector<uint32_t> frames, float length,
                                    bool looped = true)
    {
        addTexture(u"tex/sheet.png", w, h);
        UI::sAnimation anim;
        anim.picture = u"tex/sheet.png";
        anim.frames = std::move(frames);
        anim.length = length;
        anim.looped = looped;
        anim.frameSize = frameSize;
        auto picture = std::make_unique<cPicture>(nullptr);
        picture->setAnimation(anim, UI::AO_START, 0, 0);
        return picture;
    }

    // Adds up the comparison results, one for each captured line that is a warning and contains
    // this text. The text has to match the logged message letter for letter, or the count stays at
    // 0.
    int warnings() const
    {
        int n = 0;
        for (const auto& line : logs.log.lines)
            n += line.first == LOG_WARNING && line.second.find("animation frame size is greater then texture size") != std::string::npos;
        return n;
    }
};

// Compares with the few-ulp tolerance of EXPECT_FLOAT_EQ, since the coordinates come from
// divisions. Pass `what` when one test checks several rectangles, so that a failure tells which
// one.
void expectUV(const iGraphics::sUVRect& uv, float u0, float v0, float u1, float v1, const std::string& what = "")
{
    EXPECT_FLOAT_EQ(uv.u0, u0) << what;
    EXPECT_FLOAT_EQ(uv.v0, v0) << what;
    EXPECT_FLOAT_EQ(uv.u1, u1) << what;
    EXPECT_FLOAT_EQ(uv.v1, v1) << what;
}

// Does two jobs: it counts the reports, and its address is the user data that countEnd expects
// back. It outlives each test, so set it to 0 before counting.
int g_ends = 0;
void countEnd(void* data)
{
    ++g_ends;
    EXPECT_EQ(data, &g_ends);
}
} // namespace

TEST_F(PictureTest, SheetCellReachesTheRendererWithPositionUVAndColour)
{
    // 256 / 64 gives 4 columns and 128 / 64 gives 2 rows. Eight frames over 0.8 s last 0.1 s each,
    // so 0.55 falls into the sixth.
    auto picture = sheet(256, 128, Vector2(64, 64), {1, 2, 3, 4, 5, 6, 7, 8}, 0.8f);
    picture->setAnimPosition(0.55f, 0);  // the sixth of eight frames
    picture->setPosition(Vector2(400, 300));
    picture->setColor(Color(1, 0.5f, 0, 0.5f));

    const iGraphics::sSprite& sprite = picture->getSprite();
    EXPECT_EQ(picture->getAnimFrameCount(0), 8u);  // 4 columns, 2 rows
    EXPECT_EQ(picture->getAnimFrame(0), 6u);
    // Cells count from 1, row by row: cell 6 is the second column of the second row, so u runs
    // from 64/256 to 128/256 and v from 64/128 to 1.
    expectUV(sprite.uvRects[0], 0.25f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(picture->getSpriteSize(), Vector2(64, 64));
    // Corners are relative to the sprite's centre, so a 64-pixel cell reaches from -32 to 32.
    EXPECT_EQ(sprite.corners[0].x, -32.0f);
    EXPECT_EQ(sprite.corners[3].y, 32.0f);

    picture->show();
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    // Corner order is top-left, top-right, bottom-left, bottom-right: 400 -/+ 32 across and 300
    // -/+ 32 down.
    const float xs[4] = {368, 432, 368, 432}, ys[4] = {268, 268, 332, 332};
    const float us[4] = {0.25f, 0.5f, 0.25f, 0.5f}, vs[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    for (int k = 0; k < 4; ++k) {
        const sSpriteVertex v = vertexAt(draws[0], k);
        // The renderer receives positions moved by half a pixel and texture coordinates moved by
        // 0.0001, so the expected values carry the same shifts.
        EXPECT_FLOAT_EQ(v.x, xs[k] - 0.5f) << k;
        EXPECT_FLOAT_EQ(v.y, ys[k] - 0.5f) << k;
        EXPECT_FLOAT_EQ(v.u0, us[k] + 0.0001f) << k;
        EXPECT_FLOAT_EQ(v.v0, vs[k] + 0.0001f) << k;
        // The bytes are alpha, red, green, blue. A component of 0.5 becomes 127.5, which is cut to
        // 0x7F, not rounded up to 0x80.
        EXPECT_EQ(v.diffuse, 0x7FFF7F00u) << k;
    }
}

TEST_F(PictureTest, FrameSelectionAtTimeBoundaries)
{
    cPicture picture(nullptr);
    UI::sAnimation anim;
    // The frame numbers differ from their places in the sequence, so mixing up getAnimFrame and
    // getAnimSequenceFrame would show. No texture is needed to select a frame.
    anim.frames = {10, 20, 30, 40};
    anim.length = 2.0f;
    picture.setAnimation(anim, UI::AO_START, 0, 0);
    // Each of the four frames lasts 0.5 s and owns its starting instant: 0.49 is still entry 1,
    // 0.5 is already entry 2. Positions before 0 or from 2.0 on select the first or last entry.
    const struct
    {
        float position;
        unsigned long frame, entry;
    } cases[] = {
        {0.0f, 10, 1}, {0.49f, 10, 1}, {0.5f, 20, 2}, {0.99f, 20, 2}, {1.0f, 30, 3},
        {1.99f, 40, 4}, {2.0f, 40, 4}, {2.7f, 40, 4}, {-0.3f, 10, 1},
    };
    for (const auto& c : cases) {
        picture.setAnimPosition(c.position, 0);
        EXPECT_EQ(picture.getAnimFrame(0), c.frame) << c.position;
        EXPECT_EQ(picture.getAnimSequenceFrame(0), c.entry) << c.position;
    }
    EXPECT_EQ(picture.getAnimSequenceLength(0), 4u);

    // Without a length there is no time per frame to divide by. Frame 1 is then reported, not the
    // 10 that heads the sequence.
    picture.setAnimLength(0, 0);
    EXPECT_EQ(picture.getAnimFrame(0), 1u);
    EXPECT_EQ(picture.getAnimSequenceFrame(0), 1u);
    anim.frames = {7};
    // The animation still has its length of 2.0, so its single frame covers the whole of it and
    // 1.5 selects frame 7.
    picture.setAnimation(anim, UI::AO_POSITION, 1.5f, 0);
    EXPECT_EQ(picture.getAnimFrame(0), 7u);
}

TEST_F(PictureTest, LoopedLayersWrapAndOthersStopAndReportEachPushPastAnEnd)
{
    auto picture = sheet(64, 64, Vector2(32, 32), {1, 2, 3, 4}, 2.0f);
    // 5.5 is two whole rounds of 2.0 plus 1.5.
    picture->rollAnimation(5.5f, 0);
    picture->updateParams();
    EXPECT_FLOAT_EQ(picture->getAnimPosition(0), 1.5f);
    // 1.5 - 2.0 = -0.5, and one length added gives 1.5 again, so wrapping works backwards as well.
    picture->rollAnimation(-2.0f, 0);  // -0.5
    picture->updateParams();
    EXPECT_FLOAT_EQ(picture->getAnimPosition(0), 1.5f);

    g_ends = 0;
    picture->setAnimLooped(false, 0);
    picture->setOnAnimationEnd(&countEnd, &g_ends, 0);
    // 1.5 + 1.0 = 2.5 lies past the end: the position stops at 2.0 and one report is made.
    picture->rollAnimation(1.0f, 0);
    picture->updateParams();
    EXPECT_FLOAT_EQ(picture->getAnimPosition(0), 2.0f);
    EXPECT_EQ(g_ends, 1);
    picture->updateParams();  // still at the end: no new report
    EXPECT_EQ(g_ends, 1);
    // A new push past an end the layer already rests on counts again, unlike a bare updateParams.
    picture->rollAnimation(0.1f, 0);
    picture->updateParams();
    EXPECT_EQ(g_ends, 2);
    // 2.0 - 5.0 = -3.0 stops at 0. The start is an end too, so this is the third report.
    picture->rollAnimation(-5.0f, 0);
    picture->updateParams();
    EXPECT_FLOAT_EQ(picture->getAnimPosition(0), 0.0f);
    EXPECT_EQ(g_ends, 3);
    expectUV(picture->getSprite().uvRects[0], 0, 0, 0.5f, 0.5f, "first cell at the start");

    // A looped layer without a length stays at 0 instead of dividing by it.
    picture->setAnimLooped(true, 0);
    picture->setAnimLength(0, 0);
    picture->rollAnimation(3.0f, 0);
    picture->updateParams();
    EXPECT_EQ(picture->getAnimPosition(0), 0.0f);
}

TEST_F(PictureTest, TextureRectangleOrWholeTexture)
{
    addTexture(u"tex/field.png", 100, 100);
    cPicture picture(nullptr);
    picture.setTextureName(u"tex/field.png", 0);
    // The rectangle holds left, top, right and bottom in pixels. Divided by the 100-pixel texture
    // it gives the coordinates below, and its 40 x 20 extent becomes the sprite size, with half of
    // that as the centering offset.
    picture.setTextureRect(Rect(10, 20, 50, 40), 0);
    expectUV(picture.getSprite().uvRects[0], 0.1f, 0.2f, 0.5f, 0.4f);
    EXPECT_EQ(picture.getSpriteSize(), Vector2(40, 20));
    EXPECT_EQ(picture.getCenteringOffset(), Vector2(20, 10));

    // The right edge 0 lies left of 10, so the rectangle has no width and the whole texture is
    // used instead.
    picture.setTextureRect(Rect(10, 20, 0, 40), 0);
    expectUV(picture.getSprite().uvRects[0], 0, 0, 1, 1);
    EXPECT_EQ(picture.getSpriteSize(), Vector2(100, 100));
    EXPECT_EQ(picture.getSprite().corners[1].x, 50.0f);
}

TEST_F(PictureTest, WithoutATextureNothingIsComputed)
{
    cPicture picture(nullptr);
    // A frame this large would draw the size warning on a small texture. With no texture there is
    // nothing to compare it with, so the log must stay quiet.
    picture.setAnimFrameSize(Vector2(500, 500), 0);
    picture.setTextureRect(Rect(1, 1, 5, 5), 0);
    picture.updateParams();
    EXPECT_EQ(picture.getSpriteSize(), Vector2(0, 0));
    expectUV(picture.getSprite().uvRects[0], 0, 0, 0, 0);
    EXPECT_EQ(picture.getAnimFrameCount(0), 1u);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(PictureTest, FramesOutsideTheSheetAreWarnedOrClamped)
{
    // Frame larger than the texture: warned, the texture shown whole.
    auto picture = sheet(64, 64, Vector2(128, 32), {1, 2}, 1.0f);
    picture->updateParams();
    // At least one, because the test does not fix how often the parameters are recomputed.
    EXPECT_GE(warnings(), 1);
    // A 128-pixel frame does not fit into 64 pixels even once, so the sheet has no cells.
    EXPECT_EQ(picture->getAnimFrameCount(0), 0u);
    expectUV(picture->getSprite().uvRects[0], 0, 0, 1, 1);
    EXPECT_NE(logs.log.lines.back().second.find("'tex/sheet.png'"), std::string::npos);

    // Frame 0 and frames past the last cell show the nearest cell.
    UI::sAnimation anim;
    anim.picture = u"tex/sheet.png";
    // Both numbers are outside the 4 cells of a 64 x 64 sheet cut by 32. Each entry lasts 0.5 s,
    // so 0 selects the first and 0.9 the second.
    anim.frames = {0, 9};
    anim.length = 1.0f;
    anim.frameSize = Vector2(32, 32);
    cPicture clamped(nullptr);
    clamped.setAnimation(anim, UI::AO_START, 0, 0);
    expectUV(clamped.getSprite().uvRects[0], 0, 0, 0.5f, 0.5f, "frame 0");
    clamped.setAnimPosition(0.9f, 0);
    expectUV(clamped.getSprite().uvRects[0], 0.5f, 0.5f, 1, 1, "frame 9 of 4 cells");
}

TEST_F(PictureTest, SetAnimationStartsWhereTheOriginSays)
{
    auto picture = sheet(64, 64, Vector2(32, 32), {1, 2, 3, 4}, 2.0f);
    UI::sAnimation next;
    next.picture = u"tex/sheet.png";
    next.frames = {4, 3};
    next.length = 2.0f;
    next.frameSize = Vector2(16, 16);  // same texture: the cell grid stays
    // `value` counts only for the last two origins, as a percentage from 0 to 100 or as a
    // position; the 9 beside AO_START is ignored. AO_END gives the full length, 2.0, and 50
    // percent of it is 1.0.
    const struct
    {
        UI::eAnimationOrigin origin;
        float value, current, expected;
    } cases[] = {
        {UI::AO_START, 9, 1.5f, 0.0f},
        {UI::AO_CURRENT, 0, 5.5f, 1.5f},  // wrapped into the current length
        {UI::AO_END, 0, 0.5f, 2.0f},
        {UI::AO_PERCENTAGE, 50, 0.5f, 1.0f},
        {UI::AO_POSITION, 0.7f, 0.5f, 0.7f},
    };
    UI::sAnimation first;
    first.picture = u"tex/sheet.png";
    first.frames = {1, 2, 3, 4};
    first.length = 2.0f;
    first.frameSize = Vector2(32, 32);
    for (const auto& c : cases) {
        // Brings back the four-frame animation, so no case starts from what the one before it
        // left.
        picture->setAnimation(first, UI::AO_START, 0, 0);
        picture->updateParams();
        picture->setAnimPosition(c.current, 0);
        picture->setAnimation(next, c.origin, c.value, 0);
        EXPECT_FLOAT_EQ(picture->getAnimPosition(0), c.expected) << c.origin;
        EXPECT_EQ(picture->getAnimSequenceLength(0), 2u);
        // (64 / 32) squared is 4; had the 16-pixel frame size been taken over, it would be 16.
        EXPECT_EQ(picture->getAnimFrameCount(0), 4u);
    }

    // An unknown origin must raise before anything is stored: the empty animation passed here
    // would otherwise wipe the texture name and the sequence checked below.
    EXPECT_EQ(raisedMessage([&] { picture->setAnimation(UI::sAnimation(), UI::eAnimationOrigin(5), 0, 0); }),
              "error_control_bad_anim_origin");
    EXPECT_EQ(picture->getTextureName(0), u"tex/sheet.png");
    EXPECT_EQ(picture->getAnimSequenceLength(0), 2u);
}

TEST_F(PictureTest, SequenceEntriesMapToPositions)
{
    cPicture picture(nullptr);
    picture.setAnimSequenceFrame(3, 0);  // no frames: nothing
    EXPECT_EQ(picture.getAnimPosition(0), 0.0f);

    UI::sAnimation anim;
    anim.frames = {1, 2, 3, 4};
    anim.length = 2.0f;
    picture.setAnimation(anim, UI::AO_START, 0, 0);
    // Entry n starts at (n - 1) * length / count: 2 * 2.0 / 4 = 1.0.
    picture.setAnimSequenceFrame(3, 0);
    EXPECT_FLOAT_EQ(picture.getAnimPosition(0), 1.0f);
    EXPECT_EQ(picture.getAnimSequenceFrame(0), 3u);
    picture.setAnimSequenceFrame(5, 0);  // the very end
    EXPECT_FLOAT_EQ(picture.getAnimPosition(0), 2.0f);
    // With four entries, 1 to 5 are accepted, 5 being the end position. These are the nearest
    // values outside.
    for (unsigned long bad : {0ul, 6ul})
        EXPECT_EQ(raisedMessage([&] { picture.setAnimSequenceFrame(bad, 0); }), "error_control_bad_anim_frame") << bad;
}

TEST_F(PictureTest, AutomaticFilteringFollowsTheCombinedTransform)
{
    addTexture(u"tex/a.png", 8, 8);
    // A mirrored picture keeps its size and needs no filtering, while any of these rotations turns
    // it on, even a quarter turn.
    const struct
    {
        const char* name;
        Vector2 scale;
        float angle;
        bool filtered;
    } cases[] = {
        {"unscaled", {1, 1}, 0, false},
        {"scaled", {1.5f, 1.5f}, 0, true},
        {"rotated", {1, 1}, 30, true},
        {"turned a quarter", {1, 1}, 90, true},
        {"mirrored", {-1, 1}, 0, false},
    };
    for (const auto& c : cases) {
        cPicture picture(nullptr);
        picture.setTextureName(u"tex/a.png", 0);
        // Switched on before the scale and angle are set, so the flag has to follow later changes.
        picture.setAutoFiltering(true);
        picture.setScale(c.scale);
        picture.setAngle(c.angle);
        EXPECT_EQ(picture.getRenderFlag(iGraphics::RF_USE_FILTERING), c.filtered) << c.name;
    }

    // Off, the flag is left alone.
    cPicture manual(nullptr);
    manual.setRenderFlag(iGraphics::RF_USE_FILTERING, true);
    manual.setScale(1.0f);
    EXPECT_TRUE(manual.getRenderFlag(iGraphics::RF_USE_FILTERING));
}

TEST_F(PictureTest, LoadsBothLayersFromConfigurationAfterItsInclude)
{
    addTexture(u"tex/a.png", 64, 64);
    addTexture(u"tex/b.png", 128, 32);
    // The included section supplies the picture and rectangle of layer 0. Its multiplier of 3 is
    // there to be overridden by the 2 in the including section.
    addIni(u"ui/base.ini", u"[base]\r\npicture=\"tex/a.png\"\r\ntexture_rect=\"0,0,32,32\"\r\nmultiplier=\"3\"\r\n");
    iUIni* ini = addIni(u"ui/pic.ini",
                        u"[pic]\r\nini=\"ui/base.ini\"\r\ntag=\"base\"\r\nposition=\"100,100\"\r\n"
                        u"multiplier=\"2\"\r\nvertex3_offset=\"4,5\"\r\n"
                        u"picture2=\"tex/b.png\"\r\nanim2_frame_size=\"32,32\"\r\nanim2_frame_count=\"4\"\r\n"
                        u"anim2_frame_delay=\"0.25\"\r\nanim2_looped=\"0\"\r\n"
                        u"auto_filtering=\"1\"\r\nscale=\"2,2\"\r\n");
    cPicture picture(nullptr);
    picture.loadUIni(ini, u"pic");
    EXPECT_TRUE(picture.isVisible());
    EXPECT_EQ(picture.getTextureRect(0), Rect(0, 0, 32, 32));  // from the include
    EXPECT_EQ(picture.getSprite().subdivisions, 2u);            // the section wins
    EXPECT_EQ(picture.getVertexOffset(3), Vector2(4, 5));
    EXPECT_EQ(picture.getAnimSequenceLength(1), 4u);
    // The length is not a key here: 4 frames of 0.25 s make 1.0.
    EXPECT_FLOAT_EQ(picture.getAnimLength(1), 1.0f);
    EXPECT_FALSE(picture.getAnimLooped(1));
    EXPECT_EQ(picture.getAnimFrameCount(1), 4u);  // 4 x 1 cells of the second texture
    EXPECT_TRUE(picture.isAutoFiltering());
    EXPECT_TRUE(picture.getRenderFlag(iGraphics::RF_USE_FILTERING));

    // 0.6 / 0.25 = 2.4, so the third entry shows, the cell with u from 0.5 to 0.75.
    picture.setAnimPosition(0.6f, 1);  // the third frame of the second layer
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    // A 2 x 2 grid: 9 vertices; layer 0 sized from its rectangle, scaled by 2.
    ASSERT_EQ(draws[0].vertices.size(), 9 * sizeof(sSpriteVertex));
    // Vertices run row by row, so 0 is the top-left corner and 8 the bottom-right one, which
    // carries the offset of vertex 3.
    const sSpriteVertex first = vertexAt(draws[0], 0), last = vertexAt(draws[0], 8);
    EXPECT_FLOAT_EQ(first.x, 100 - 32 - 0.5f);
    // Half of the 32-pixel rectangle is 16, doubled by the scale to 32. The offset (4, 5) is
    // scaled too and adds 8 and 10.
    EXPECT_FLOAT_EQ(last.x, 100 + 32 + 8 - 0.5f);
    EXPECT_FLOAT_EQ(last.y, 100 + 32 + 10 - 0.5f);
    EXPECT_FLOAT_EQ(first.u0, 0.0001f);
    // u0 belongs to layer 0, where 32 of 64 pixels give 0.5; u1 belongs to layer 1.
    EXPECT_FLOAT_EQ(last.u0, 0.5001f);
    EXPECT_FLOAT_EQ(first.u1, 0.5001f);
    EXPECT_FLOAT_EQ(last.u1, 0.7501f);
    EXPECT_FLOAT_EQ(last.v1, 1.0001f);
}

TEST_F(PictureTest, CloneAndAssignmentCopyTheLayers)
{
    auto picture = sheet(64, 64, Vector2(32, 32), {1, 2, 3, 4}, 2.0f);
    picture->setAnimPosition(1.2f, 0);
    picture->setTextureRect(Rect(1, 2, 3, 4), 1);
    picture->setVertexOffset(0, Vector2(1, 1));
    picture->setAutoFiltering(true);
    picture->setPosition(Vector2(5, 6));
    picture->show();

    // Declared before the copy, so the copy, owned by its unique_ptr, is destroyed while its
    // parent still exists.
    cComponent owner(nullptr);
    std::unique_ptr<UI::cControl> copy(picture->clone(&owner));
    auto* clone = static_cast<cPicture*>(copy.get());
    EXPECT_EQ(clone->getParent(), &owner);
    // The source was shown, yet a clone starts hidden, disabled and inactive.
    EXPECT_FALSE(clone->isVisible() || clone->isEnabled() || clone->isActive());
    EXPECT_EQ(clone->getClassID(), CLASS_PICTURE);
    EXPECT_FLOAT_EQ(clone->getAnimPosition(0), 1.2f);
    EXPECT_EQ(clone->getAnimSequenceLength(0), 4u);
    EXPECT_EQ(clone->getAnimFrameCount(0), 4u);
    EXPECT_EQ(clone->getTextureRect(1), Rect(1, 2, 3, 4));
    EXPECT_EQ(clone->getVertexOffset(0), Vector2(1, 1));
    EXPECT_TRUE(clone->isAutoFiltering());
    EXPECT_EQ(clone->getAbsolutePosition(), Vector2(5, 6));
    EXPECT_EQ(clone->getSprite().uvRects[0].v0, 0.5f);  // frame 3: second row

    cPicture assigned(nullptr);
    assigned = *picture;
    EXPECT_EQ(assigned.getAnimFrame(0), 3u);
    EXPECT_EQ(assigned.getTextureName(0), u"tex/sheet.png");

    // setSprite keeps the copied offsets and grid, and recomputes the corners.
    iGraphics::sSprite sprite;
    sprite.subdivisions = 3;
    sprite.cornerOffsets[2] = Vector2(7, 7);
    // A corner that cannot be right for this picture. It must give way to -16, half of the
    // 32-pixel cell.
    sprite.corners[0].x = 1000;
    assigned.setSprite(sprite);
    EXPECT_EQ(assigned.getSprite().subdivisions, 3u);
    EXPECT_EQ(assigned.getVertexOffset(2), Vector2(7, 7));
    EXPECT_EQ(assigned.getSprite().corners[0].x, -16.0f);
}

TEST_F(PictureTest, TheSpriteGridStaysWithinWhatTheRendererHolds)
{
    addTexture(u"tex/a.png", 8, 8);
    iUIni* ini = addIni(u"ui/grid.ini", u"[none]\r\nmultiplier=\"0\"\r\n[fine]\r\nmultiplier=\"64\"\r\n"
                                        u"[huge]\r\nmultiplier=\"200\"\r\npicture=\"tex/a.png\"\r\n");
    // Subdivisions are held within 1 to 64: 0 is raised, 64 passes unchanged and 200 is lowered.
    const struct
    {
        const char16_t* section;
        unsigned long subdivisions;
    } cases[] = {{u"none", 1}, {u"fine", 64}, {u"huge", 64}};
    for (const auto& c : cases) {
        cPicture picture(nullptr);
        picture.loadUIni(ini, c.section);
        EXPECT_EQ(picture.getSprite().subdivisions, c.subdivisions) << toUTF8(WString(c.section));
    }

    // The clamped grid is drawn, not dropped.
    cPicture huge(nullptr);
    huge.loadUIni(ini, u"huge");
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    // 64 cells along a side need 65 vertices, so the grid has 65 * 65 = 4225.
    EXPECT_EQ(draws[0].vertices.size(), 65 * 65 * sizeof(sSpriteVertex));

    iGraphics::sSprite sprite;
    // setSprite has to apply the same limits as the loader.
    for (unsigned long n : {0ul, 1000ul}) {
        sprite.subdivisions = n;
        huge.setSprite(sprite);
        EXPECT_EQ(huge.getSprite().subdivisions, n == 0 ? 1u : 64u) << n;
    }
}

TEST_F(PictureTest, LayersAndCornersOutOfRangeChangeNothing)
{
    auto picture = sheet(64, 64, Vector2(32, 32), {1, 2}, 1.0f);
    picture->updateParams();
    UI::sAnimation anim;
    anim.frames = {1};
    // Layers 0 and 1 exist, so 2 is the first invalid one; likewise corner 4 follows the last
    // valid corner, 3.
    picture->setAnimation(anim, UI::AO_START, 0, 2);
    picture->setTextureRect(Rect(1, 2, 3, 4), 2);
    picture->rollAnimation(0.5f, 7);
    picture->setAnimFrameSize(Vector2(8, 8), 2);
    picture->setVertexOffset(4, Vector2(9, 9));
    // Getters given a bad index answer with an empty or zero value.
    EXPECT_EQ(picture->getAnimSequenceLength(2), 0u);
    EXPECT_EQ(picture->getTextureRect(2), Rect());
    EXPECT_EQ(picture->getAnimPosition(7), 0.0f);
    EXPECT_EQ(picture->getVertexOffset(4), Vector2(0, 0));
    EXPECT_EQ(picture->getAnimFrameCount(2), 0u);
    // Layer 0 is untouched.
    EXPECT_EQ(picture->getAnimSequenceLength(0), 2u);
    // If the 8 x 8 frame size had landed on layer 0, there would be 64 cells.
    EXPECT_EQ(picture->getAnimFrameCount(0), 4u);
    EXPECT_EQ(picture->getAnimPosition(0), 0.0f);
}
