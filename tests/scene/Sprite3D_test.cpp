// 3D sprites: sheet cells, texture rectangles and whole textures, the frame
// sequence over time with wrapping and clamping, animations and their
// errors, loading from configuration, and the quad the renderer draws.

#include "core/Convert.h"
#include "scene/Sprite3D.h"
#include "render/Texture.h"
#include "support/RaisedMessage.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using Fixtures::raisedMessage;

namespace
{
// On the 256 x 128 sheet, the 64 x 64 cells used by makeSheet give 4 columns and 2 rows. Cells and
// sequence entries are both counted from 1, left to right and then down, so cell n sits in column
// (n - 1) % 4 and row (n - 1) / 4.
class Sprite3DTest : public Fixtures::UIStage
{
protected:
    void SetUp() override
    {
        UIStage::SetUp();
        addTexture(u"tex/sheet.png", 256, 128);
    }
    // Refreshes the sprite the way a scene draw does (outside a frame the
    // renderer ignores the request).
    static void refresh(G3D::cSprite& sprite)
    {
        Matrix4 identity;
        identity.makeIdentity();
        sprite.updateAndDraw(identity);
    }
    // Compares the stored rectangle of one layer, so a refresh must have run after the last change
    // of cell, rectangle or texture. v0 belongs to the lower edge and v1 to the upper one, which
    // is why v0 is the larger value.
    static void expectUV(const G3D::cSprite& sprite, unsigned long layer, float u0, float v0, float u1, float v1)
    {
        const iGraphics::sUVRect& uv = sprite.getSprite().uvRects[layer];
        EXPECT_FLOAT_EQ(uv.u0, u0);
        EXPECT_FLOAT_EQ(uv.v0, v0);
        EXPECT_FLOAT_EQ(uv.u1, u1);
        EXPECT_FLOAT_EQ(uv.v1, v1);
    }
    // A sprite on a sheet texture with one frame sequence.
    void makeSheet(G3D::cSprite& sprite, std::vector<uint32_t> frames, float length, bool looped = true)
    {
        UI::sAnimation animation;
        animation.picture = u"tex/sheet.png";
        animation.frames = std::move(frames);
        animation.length = length;
        animation.looped = looped;
        animation.frameSize = Vector2(64, 64);
        sprite.setAnimation(animation, UI::AO_START, 0.0f, 0);
    }
};

// Outlives the single tests, so a test that uses it has to set it to 0 first.
int g_ends = 0;
// The user pointer comes back exactly as it was given to setOnAnimationEnd. It must point to an
// int that lives as long as the sprite may still be refreshed.
void countEnd(void* user)
{
    ++*static_cast<int*>(user);
}
} // namespace

TEST_F(Sprite3DTest, SheetCellsGiveTheTextureRectangleAndTheQuad)
{
    G3D::cSprite sprite(nullptr);
    // A sequence with one entry holds the sprite on that cell at every position. Cell 6 spans u
    // from 64 / 256 to 128 / 256 and v from 128 / 128 down to 64 / 128.
    makeSheet(sprite, {6}, 1.0f);
    EXPECT_EQ(sprite.getAnimFrameCount(0), 8u);
    refresh(sprite);
    // Cell 6 of 4 x 2: column 1, row 1; bottom v first.
    expectUV(sprite, 0, 0.25f, 1.0f, 0.5f, 0.5f);
    EXPECT_EQ(sprite.getSize(), Vector2(64, 64));
    const iGraphics::sSprite& record = sprite.getSprite();
    // The corner order is lower left, lower right, upper left, upper right, with y pointing up.
    // The quad is centred on the origin, so a 64 wide cell reaches from -32 to 32.
    const float xs[4] = {-32, 32, -32, 32};
    const float ys[4] = {-32, -32, 32, 32};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(record.corners[k].x, xs[k]) << k;
        EXPECT_FLOAT_EQ(record.corners[k].y, ys[k]) << k;
    }

    // The same texture name again changes nothing (no reset to the whole texture).
    sprite.setTextureName(u"tex/sheet.png", 0);
    expectUV(sprite, 0, 0.25f, 1.0f, 0.5f, 0.5f);
}

TEST_F(Sprite3DTest, ColumnsAndRowsAreTruncatedAndNeverZero)
{
    // The count is columns times rows, each rounded down but at least 1: 100 / 30 gives 3 columns
    // and 64 / 64 one row, so 3. In the third case 64 / 128 would give 0 columns; it is raised to
    // 1, and with 2 rows the count is 2. A frame width of 0 also drops the rows, so the count is 1
    // and not 64 / 32 = 2.
    const struct
    {
        unsigned width, height;
        float frameWidth, frameHeight;
        unsigned long count;
    } cases[] = {
        {100, 64, 30, 64, 3},   // 3.33 columns
        {256, 128, 64, 64, 8},
        {64, 64, 128, 32, 2},   // a frame wider than the texture: one column
        {64, 64, 0, 32, 1},     // no frame width: the sheet is one cell
    };
    for (const auto& c : cases) {
        // Two cases share the texture width 64, so the frame width goes into the name as well to
        // keep their textures apart.
        const WString name = u"tex/" + Utils::toWString(c.width) + u"x" + Utils::toWString(c.frameWidth) + u".png";
        addTexture(name, c.width, c.height);
        G3D::cSprite sprite(nullptr);
        // The frame size is set before the texture here, so the count has to come out right
        // although no texture was known yet.
        sprite.setAnimFrameSize(Vector2(c.frameWidth, c.frameHeight), 0);
        sprite.setTextureName(name, 0);
        EXPECT_EQ(sprite.getAnimFrameCount(0), c.count) << c.width << " / " << c.frameWidth;
        UI::sAnimation animation;
        animation.picture = name;
        animation.frames = {1, 2};
        animation.frameSize = Vector2(c.frameWidth, c.frameHeight);
        sprite.setAnimation(animation, UI::AO_POSITION, 0.75f, 0);
        refresh(sprite);  // no division by zero
        // Frame 2 is expected even where the sheet has a single cell: the getter answers from the
        // sequence and does not limit the value to the cells available.
        EXPECT_EQ(sprite.getAnimFrame(0), 2u);
    }
}

TEST_F(Sprite3DTest, TheSequenceFollowsThePosition)
{
    G3D::cSprite sprite(nullptr);
    makeSheet(sprite, {5, 6, 7, 8}, 1.0f);
    // Four entries share a length of 1, so each lasts 0.25. The entry is the whole part of
    // position / length * count, plus 1: 0.99 gives 3.96, so entry 4. At exactly 1.0 this would be
    // entry 5, which is held at the last one.
    const struct
    {
        float position;
        unsigned long frame;
        unsigned long entry;
    } cases[] = {{0.0f, 5, 1}, {0.25f, 6, 2}, {0.5f, 7, 3}, {0.99f, 8, 4}, {1.0f, 8, 4}};
    for (const auto& c : cases) {
        sprite.setAnimPosition(c.position, 0);
        EXPECT_EQ(sprite.getAnimFrame(0), c.frame) << c.position;
        EXPECT_EQ(sprite.getAnimSequenceFrame(0), c.entry) << c.position;
    }
    // Cell 7 of the 4 x 2 sheet: column 2, row 1.
    sprite.setAnimPosition(0.5f, 0);
    refresh(sprite);
    expectUV(sprite, 0, 0.5f, 1.0f, 0.75f, 0.5f);

    // Without a length every getter answers 1.
    sprite.setAnimLength(0.0f, 0);
    EXPECT_EQ(sprite.getAnimFrame(0), 1u);
    EXPECT_EQ(sprite.getAnimSequenceFrame(0), 1u);
}

TEST_F(Sprite3DTest, PositionsPastTheEndWrapOrClampAtTheRefresh)
{
    // A looped layer keeps the remainder: 2.5 becomes 0.5, and -0.25 becomes 0.75 by counting back
    // from the end. Without looping the position stops at the nearer limit, and running back past
    // the start calls the end callback just as running past the end does.
    const struct
    {
        bool looped;
        float roll;
        float position;
        int ends;
    } cases[] = {
        {true, 2.5f, 0.5f, 0},
        {false, 2.5f, 1.0f, 1},
        {true, -0.25f, 0.75f, 0},
        {false, -0.25f, 0.0f, 1},
    };
    for (const auto& c : cases) {
        G3D::cSprite sprite(nullptr);
        makeSheet(sprite, {1, 2, 3, 4}, 1.0f, c.looped);
        int ends = 0;
        sprite.setOnAnimationEnd(&countEnd, &ends, 0);
        sprite.rollAnimation(c.roll, 0);
        refresh(sprite);
        EXPECT_FLOAT_EQ(sprite.getAnimPosition(0), c.position) << c.looped << " " << c.roll;
        EXPECT_EQ(ends, c.ends) << c.looped << " " << c.roll;
    }

    // Rolled on past the end, a layer that does not loop reports it again.
    G3D::cSprite sprite(nullptr);
    makeSheet(sprite, {1, 2}, 1.0f, false);
    g_ends = 0;
    sprite.setOnAnimationEnd(&countEnd, &g_ends, 0);
    // The first refresh clamps 1.5 to 1.0 and reports. Another 0.5 leads to 1.5 again, so the
    // second refresh clamps and reports once more.
    sprite.rollAnimation(1.5f, 0);
    refresh(sprite);
    sprite.rollAnimation(0.5f, 0);
    refresh(sprite);
    EXPECT_EQ(g_ends, 2);
    refresh(sprite);  // nothing changed: no refresh of the layer
    EXPECT_EQ(g_ends, 2);

    // A looped layer without a length stays at 0 instead of becoming NaN.
    G3D::cSprite still(nullptr);
    makeSheet(still, {1, 2}, 0.0f);
    still.rollAnimation(3.0f, 0);
    refresh(still);
    EXPECT_FLOAT_EQ(still.getAnimPosition(0), 0.0f);
}

TEST_F(Sprite3DTest, AnimationsStartWhereTheOriginSays)
{
    UI::sAnimation animation;
    animation.picture = u"tex/sheet.png";
    animation.frames = {1, 2, 3, 4};
    animation.length = 2.0f;
    animation.frameSize = Vector2(64, 64);

    G3D::cSprite sprite(nullptr);
    // Half of the length 2.0 is position 1.0. With 0.5 per entry that is the start of entry 3.
    sprite.setAnimation(animation, UI::AO_PERCENTAGE, 50.0f, 0);
    EXPECT_EQ(sprite.getAnimSequenceFrame(0), 3u);
    EXPECT_FLOAT_EQ(sprite.getAnimPosition(0), 1.0f);
    // The cells follow the animation's frame size on a fresh sprite too.
    EXPECT_EQ(sprite.getAnimFrameCount(0), 8u);
    EXPECT_EQ(sprite.getTexture(0), resources->getTexture(u"tex/sheet.png"));

    // The end is the full length, not the start of the last entry, which would be 1.5.
    sprite.setAnimation(animation, UI::AO_END, 0.0f, 0);
    EXPECT_FLOAT_EQ(sprite.getAnimPosition(0), 2.0f);
    // The current position survives the new animation, less whole lengths: 4.5 - 2 * 2.0 = 0.5.
    sprite.setAnimPosition(4.5f, 0);
    sprite.setAnimation(animation, UI::AO_CURRENT, 0.0f, 0);  // wrapped into the length
    EXPECT_FLOAT_EQ(sprite.getAnimPosition(0), 0.5f);
    // Each entry lasts 0.5, so 1.6 holds three whole entries and falls back to 1.5.
    sprite.setAnimation(animation, UI::AO_POSITION, 1.6f, 0);  // whole entries only
    EXPECT_FLOAT_EQ(sprite.getAnimPosition(0), 1.5f);

    // The cast needs a value that matches none of the origins; should the enum ever grow to
    // include 5, this check needs another number.
    EXPECT_EQ(raisedMessage([&] { sprite.setAnimation(animation, UI::eAnimationOrigin(5), 0.0f, 0); }),
              "error_control_bad_anim_origin");
    EXPECT_EQ(raisedMessage([&] { sprite.setAnimation(animation, UI::AO_POSITION, -1.0f, 0); }),
              "error_control_bad_anim_frame");

    // Entries 1 to count + 1 are accepted; 0 and beyond are not.
    sprite.setAnimSequenceFrame(5, 0);
    EXPECT_FLOAT_EQ(sprite.getAnimPosition(0), 2.0f);
    for (unsigned long bad : {0ul, 6ul})
        EXPECT_EQ(raisedMessage([&] { sprite.setAnimSequenceFrame(bad, 0); }), "error_control_bad_anim_frame") << bad;
}

TEST_F(Sprite3DTest, RectanglesAndWholeTexturesWithoutASequence)
{
    addTexture(u"tex/a.png", 128, 128);
    addTexture(u"tex/big.png", 256, 256);
    G3D::cSprite sprite(nullptr);
    sprite.setTextureName(u"tex/a.png", 0);
    // The rectangle is left, top, right, bottom in pixels of the texture. Its 64 x 64 extent
    // becomes the quad's size, and its edges divided by 128 become the texture coordinates, bottom
    // edge first.
    sprite.setTextureRect(Rect(10, 20, 74, 84), 0);
    refresh(sprite);
    EXPECT_EQ(sprite.getSize(), Vector2(64, 64));
    expectUV(sprite, 0, 10.0f / 128, 84.0f / 128, 74.0f / 128, 20.0f / 128);

    // A rectangle with a right or bottom of 0 is ignored: the whole texture.
    sprite.setTextureRect(Rect(10, 20, 74, 0), 0);
    refresh(sprite);
    EXPECT_EQ(sprite.getSize(), Vector2(128, 128));
    expectUV(sprite, 0, 0, 1, 1, 0);

    // Layer 1 never changes the quad's size.
    sprite.setTextureName(u"tex/big.png", 1);
    sprite.setTextureRect(Rect(0, 0, 32, 16), 1);
    refresh(sprite);
    EXPECT_EQ(sprite.getSize(), Vector2(128, 128));
    expectUV(sprite, 1, 0, 16.0f / 256, 32.0f / 256, 0);
}

TEST_F(Sprite3DTest, LoaderReadsBothLayers)
{
    addTexture(u"tex/glow.png", 64, 64);
    // The second layer's keys carry a 2 inside the name. The range 8-5 runs downwards as 8, 7, 6,
    // 5, so the first frame is 8. Layer 1 names no sequence and gets its four entries from
    // anim2_frame_count.
    iUIni* ini = addIni(u"cfg/sprites.ini",
                        u"[s]\r\npicture = tex/sheet.png\r\npicture2 = tex/glow.png\r\n"
                        u"anim_frame_size = 64, 64\r\nanim_length = 2\r\nanim_looped = 0\r\nanim_sequence = 8-5\r\n"
                        u"texture2_rect = 0, 0, 32, 32\r\nanim2_frame_count = 4\r\nanim2_length = 1\r\n"
                        u"[bad]\r\nanim_sequence = 1,,2\r\n");
    G3D::cSprite sprite(nullptr);
    sprite.loadUIni(ini, u"s");
    EXPECT_EQ(sprite.getAnimSequenceLength(0), 4u);
    EXPECT_EQ(sprite.getAnimFrame(0), 8u);
    EXPECT_FALSE(sprite.getAnimLooped(0));
    EXPECT_FLOAT_EQ(sprite.getAnimLength(0), 2.0f);
    EXPECT_EQ(sprite.getAnimFrameCount(0), 8u);
    EXPECT_EQ(sprite.getAnimSequenceLength(1), 4u);
    EXPECT_EQ(sprite.getTextureRect(1), Rect(0, 0, 32, 32));
    EXPECT_EQ(sprite.getAnimFrameCount(1), 1u);  // no frame size on layer 1
    EXPECT_TRUE(sprite.isVisible());

    // The empty item between the commas is an error, and the message ends with the sequence text
    // as it was written.
    EXPECT_EQ(raisedMessage([&] { sprite.loadUIni(ini, u"bad"); }), "error_control_bad_anim_sequence: 1,,2");
}

TEST_F(Sprite3DTest, TheRendererDrawsTheQuadWithItsCellAndTransform)
{
    G3D::cSprite sprite(nullptr);
    makeSheet(sprite, {6}, 1.0f);
    sprite.show();
    sprite.setPosition(Vector3(1, 2, 3));
    // Corner 3 is the upper right one, so only its x moves, from 32 to 36; its texture coordinates
    // stay those of the cell.
    sprite.setVertexOffset(3, Vector2(4, 0));
    sprite.setColor(Color(1.0f, 0.0f, 0.0f, 0.5f));

    // Drops draws recorded earlier, so that the search below sees only this frame.
    device().clearRecords();
    graphics->beginFrame();
    graphics->beginScene(iGraphics::sSceneParams());
    Matrix4 identity;
    identity.makeIdentity();
    sprite.updateAndDraw(identity);
    // Asked while the scene is still open; the recorded draws are examined only after the scene
    // and the frame have ended.
    EXPECT_EQ(graphics->getBlendedCount(0), 1u);
    graphics->endScene();
    graphics->endFrame();

    const sRecordedDraw* quad = nullptr;
    for (const sRecordedDraw& draw : device().draws())
        if (draw.call.kind == sDrawCall::INDEXED)
            quad = &draw;
    // Stops the test here if no indexed draw was found, since the lines below dereference the
    // pointer.
    ASSERT_NE(quad, nullptr);
    // The position travels in the last row of the world matrix, while the vertices keep their
    // local coordinates around the origin.
    EXPECT_FLOAT_EQ(quad->state.world.m[3][0], 1.0f);
    EXPECT_FLOAT_EQ(quad->state.world.m[3][2], 3.0f);
    const float xs[4] = {-32, 32, -32, 36};
    const float ys[4] = {-32, -32, 32, 32};
    const float us[4] = {0.25f, 0.5f, 0.25f, 0.5f};
    const float vs[4] = {1.0f, 1.0f, 0.5f, 0.5f};
    for (size_t k = 0; k < 4; ++k) {
        const sSpriteVertex v = vertexAt(*quad, k);
        EXPECT_FLOAT_EQ(v.x, xs[k]) << k;
        EXPECT_FLOAT_EQ(v.y, ys[k]) << k;
        EXPECT_FLOAT_EQ(v.u0, us[k]) << k;
        EXPECT_FLOAT_EQ(v.v0, vs[k]) << k;
        // The colour is packed as alpha, red, green, blue. An alpha of 0.5 is 127.5 of 255 and is
        // cut to 127, hence 7F and not 80.
        EXPECT_EQ(v.diffuse, 0x7FFF0000u) << k;
    }
}
