// Texts: markup, measuring and wrapping, line offsets and justification,
// letter placement from glyph metrics and kerning, the letter pool, the
// string-table key path, loading and copying. The font is written here: a few
// glyphs with round pixel sizes on a 128 x 16 regular and a 256 x 32 bold
// texture.

#include "core/Exception.h"
#include "resources/FontFile.h"
#include "resources/StringManager.h"
#include "support/RaisedMessage.h"
#include "support/UIFixtures.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using Fixtures::raisedMessage;
using UI::cText;

namespace
{
constexpr float TW = 128.0f;  // regular texture width
constexpr float TH = 16.0f;   // regular texture height

// Glyphs in pixels of the regular texture:
//   'a' rect (0,0) 8x16, advance 8
//   'b' rect (8,0) 10x16, advance 10
//   'W' rect (18,0) 16x16, advance 16, drawn 1 right and 1 up
//   'h' rect (34,0) 2x8, advance 2.5
//   ' ' no rect, advance 4
// Kerning: (a,b) x -2; (b,W) y +2; (W,b) y +1.
std::vector<uint8_t> testFont()
{
    auto g = [](char16_t code, float left, float width, float height, float advance, float ox = 0, float oy = 0) {
        FontFile::sGlyph glyph;
        glyph.code = code;
        glyph.left = left / TW;
        glyph.top = 0;
        glyph.width = width / TW;
        glyph.height = height / TH;
        glyph.advance = advance / TW;
        glyph.offset_x = ox / TW;
        glyph.offset_y = oy / TH;
        return glyph;
    };
    std::vector<FontFile::sGlyph> glyphs = {
        g(u'a', 0, 8, 16, 8), g(u'b', 8, 10, 16, 10), g(u'W', 18, 16, 16, 16, 1, -1), g(u'h', 34, 2, 8, 2.5f),
        g(u' ', 0, 0, 0, 4),
    };
    std::vector<FontFile::sKerning> kerning = {
        {u'a', u'b', -2 / TW, 0},
        {u'b', u'W', 0, 2 / TH},
        {u'W', u'b', 0, 1 / TH},
    };
    return FontFile::encode(glyphs, kerning);
}

class TextTest : public Fixtures::UIStage
{
protected:
    void SetUp() override
    {
        UIStage::SetUp();
        files.put(u"fonts/test.tkf", testFont());
        resources->load(u"fonts/test.tkf", 0);
        addTexture(u"fonts/regular.png", 128, 16);
        addTexture(u"fonts/bold.png", 256, 32);
    }

    // A text with both font slots set, line spacing 16.
    std::unique_ptr<cText> make(const std::u16string& text, float width = 0)
    {
        auto t = std::make_unique<cText>(nullptr);
        t->setFontTextureName(u"fonts/regular.png", cText::FONT_REGULAR);
        t->setFontName(u"fonts/test.tkf", cText::FONT_REGULAR);
        t->setFontTextureName(u"fonts/bold.png", cText::FONT_BOLD);
        t->setFontName(u"fonts/test.tkf", cText::FONT_BOLD);
        t->setLineSpacing(16);
        t->setTextRectWidth(width);
        t->setTextIndirect(text);
        t->show();
        t->activate();
        return t;
    }

    static std::vector<Vector2> letterPositions(cText& t)
    {
        std::vector<Vector2> out;
        for (unsigned long i = 0; i < t.getLetterCount(); ++i)
            out.push_back(t.getLetter(i)->getPosition());
        return out;
    }
};

std::string show(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c == u'\n' ? std::string("\\n") : std::string(1, static_cast<char>(c));
    return out;
}
} // namespace

// --- markup -------------------------------------------------------------------

TEST_F(TextTest, MarkupGivesWorkingTextFontTypesAndColours)
{
    // Font types per character: 0 regular, 1 bold. Colours: W white, R red,
    // G green, B blue.
    const struct
    {
        const char16_t* text;
        const char16_t* working;
        const char* types;
        const char* colours;
    } cases[] = {
        {u"a/nb<br>c", u"a\nb\nc", "00000", "WWWWW"},
        {u"<b>ab</b>a", u"aba", "110", "WWW"},
        // No later "</b>": the tag shows and everything stays regular.
        {u"<b>ab", u"<b>ab", "00000", "WWWWW"},
        // "</b>" outside bold shows as text.
        {u"a</b>", u"a</b>", "00000", "WWWWW"},
        // Tags do not nest: "<b>" inside bold shows, in bold.
        {u"<b>a<b>b</b>", u"a<b>b", "11111", "WWWWW"},
        {u"<color 255,0,0,255>ab</color>a", u"aba", "000", "RRW"},
        // Alpha left out stays 255.
        {u"<color 0,255,0>a</color>", u"a", "0", "G"},
        // A colour inside an open colour shows as text; the first "</color>"
        // closes, the second shows.
        {u"<color 255,0,0,255>a<color 0,0,255,255>b</color></color>", u"a<color 0,0,255,255>b</color>",
         "00000000000000000000000000000", "RRRRRRRRRRRRRRRRRRRRRWWWWWWWW"},
        // Opaque white opens no colour, so its "</color>" shows.
        {u"<color 255,255,255,255>a</color>", u"a</color>", "000000000", "WWWWWWWWW"},
        // Too short to be a colour tag, and no colour open to close.
        {u"<c>x</color>", u"<c>x</color>", "000000000000", "WWWWWWWWWWWW"},
        // Bold and colour overlap in any order.
        {u"<b><color 0,0,255,255>a</b>b</color>", u"ab", "10", "BB"},
        // Tag starts too near the end stay text.
        {u"a/", u"a/", "00", "WW"},
        {u"a<b", u"a<b", "000", "WWW"},
    };
    auto colourOf = [](char code) {
        switch (code) {
        case 'R': return Color(1, 0, 0, 1);
        case 'G': return Color(0, 1, 0, 1);
        case 'B': return Color(0, 0, 1, 1);
        default: return Color(1, 1, 1, 1);
        }
    };
    for (const auto& c : cases) {
        auto t = make(c.text);
        const std::string what = show(c.text);
        ASSERT_EQ(show(t->getWorkingText()), show(c.working)) << what;
        for (size_t i = 0; i < t->getWorkingText().size(); ++i) {
            EXPECT_EQ(static_cast<int>(t->getCharFontType(i)), c.types[i] - '0') << what << " at " << i;
            EXPECT_EQ(t->getCharColor(i), colourOf(c.colours[i])) << what << " at " << i;
        }
    }
}

TEST_F(TextTest, ParseFlagOffShowsTagsOnOneLine)
{
    auto t = make(u"a/nb<b>a</b>");
    EXPECT_EQ(t->getLineCount(), 2u);
    t->setNeedParse(false);
    EXPECT_EQ(show(t->getWorkingText()), "a/nb<b>a</b>");
    EXPECT_EQ(t->getLineCount(), 1u);
    for (size_t i = 0; i < t->getWorkingText().size(); ++i)
        EXPECT_EQ(t->getCharFontType(i), cText::FONT_REGULAR);
}

// --- measuring and wrapping ---------------------------------------------------

TEST_F(TextTest, LinesWidthsAndBreaks)
{
    const struct
    {
        const char16_t* text;
        float wrap;
        const char16_t* working;
        std::vector<float> widths;
        std::vector<bool> hard;
        std::vector<float> spaces;
    } cases[] = {
        // An empty text is one empty line.
        {u"", 0, u"", {0}, {true}, {0}},
        // Kerning (a,b) -2; (b,a) has none.
        {u"ab", 0, u"ab", {16}, {true}, {0}},
        {u"ba", 0, u"ba", {18}, {true}, {0}},
        {u"a b", 0, u"a b", {22}, {true}, {1}},
        // Line breaks of the text are hard; a trailing one leaves an empty line.
        {u"a/nb", 0, u"a\nb", {8, 10}, {true, true}, {0, 0}},
        {u"a<br>", 0, u"a\n", {8, 0}, {true, true}, {0, 0}},
        // A carriage return takes no width; no kerning crosses a line end.
        {u"a\r/nb", 0, u"a\r\nb", {8, 10}, {true, true}, {0, 0}},
        // Unknown characters take no width.
        {u"azb", 0, u"azb", {18}, {true}, {0}},
        // Breaks at the last space once the width is passed; the break space
        // is not counted.
        {u"aaa aaa aaa", 30, u"aaa\naaa\naaa", {24, 24, 24}, {false, false, true}, {0, 0, 0}},
        // A letter that brings the line to exactly the width breaks it too.
        {u"a a", 20, u"a\na", {8, 8}, {false, true}, {0, 0}},
        // A space that brings the line to exactly the width breaks there.
        {u"aaa aaa", 28, u"aaa\naaa", {24, 24}, {false, true}, {0, 0}},
        // A space met when the line already reaches the width ends it.
        {u"aaa aaa", 24, u"aaa\naaa", {24, 24}, {false, true}, {0, 0}},
        // A word wider than the width is not broken; its line ends at the
        // next space.
        {u"aaaa a", 20, u"aaaa\na", {32, 8}, {false, true}, {0, 0}},
        {u"aaaaa", 20, u"aaaaa", {40}, {true}, {0}},
        // Spaces before the break stay counted on their line.
        {u"a a aa aaa/nb", 30, u"a a\naa\naaa\nb", {20, 16, 24, 10}, {false, false, true, true}, {1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto t = make(c.text, c.wrap);
        const std::string what = show(c.text);
        ASSERT_EQ(t->getLineCount(), c.widths.size()) << what;
        EXPECT_EQ(show(t->getWorkingText()), show(c.working)) << what;
        float widest = 0;
        for (unsigned l = 0; l < c.widths.size(); ++l) {
            EXPECT_FLOAT_EQ(t->getLineWidth(l), c.widths[l]) << what << " line " << l;
            EXPECT_EQ(t->isLineHard(l), c.hard[l]) << what << " line " << l;
            EXPECT_FLOAT_EQ(t->getLineSpaceCount(l), c.spaces[l]) << what << " line " << l;
            widest = std::max(widest, c.widths[l]);
        }
        EXPECT_FLOAT_EQ(t->getWidth(), widest) << what;
        EXPECT_FLOAT_EQ(t->getHeight(), 16.0f * c.widths.size()) << what;
    }
}

TEST_F(TextTest, BoldCharactersMeasureWithTheBoldTextureWidth)
{
    // The bold texture is twice as wide: the same glyph fractions give twice
    // the advance.
    auto t = make(u"a<b>a</b>");
    EXPECT_FLOAT_EQ(t->getWidth(), 8 + 16);
    // Without a bold texture name the bold width counts as 0 while measuring.
    t->setFontTextureName(u"", cText::FONT_BOLD);
    EXPECT_FLOAT_EQ(t->getWidth(), 8);
}

TEST_F(TextTest, LineSpacingSetsHeightAtOnceAndWrapFlagDoesNotBreak)
{
    auto t = make(u"a/nb/nc");
    EXPECT_EQ(t->getLineCount(), 3u);
    t->setLineSpacing(20);
    EXPECT_FLOAT_EQ(t->getHeight(), 60);
    t->setTextWrap(true);
    EXPECT_EQ(t->getLineCount(), 3u);
    auto single = make(u"aaa aaa");
    single->setTextWrap(true);
    EXPECT_EQ(single->getLineCount(), 1u);
}

// --- placing ------------------------------------------------------------------

TEST_F(TextTest, LettersFollowAdvancesKerningOffsetsAndRounding)
{
    const struct
    {
        const char16_t* text;
        std::vector<Vector2> positions;
    } cases[] = {
        // x kerning pulls b left; y kerning of (b,W) lifts W's line by 2, and
        // W's own offset moves it 1 right and 1 up.
        {u"abW", {{0, 0}, {6, 0}, {17, 1}}},
        // y kerning adds up over a run of kerned pairs and drops back to 0 at
        // the first pair without.
        {u"bWbWa", {{0, 0}, {11, 1}, {26, 3}, {37, 4}, {52, 0}}},
        // The pen keeps fractions; positions round half up.
        {u"hhha", {{0, 0}, {3, 0}, {5, 0}, {8, 0}}},
        // An unknown character takes no letter and does not move the pen.
        {u"azb", {{0, 0}, {8, 0}}},
    };
    for (const auto& c : cases) {
        auto t = make(c.text);
        t->process();
        EXPECT_EQ(letterPositions(*t), c.positions) << show(c.text);
    }
}

TEST_F(TextTest, LettersCarryGlyphRectangleTextureColourAndCode)
{
    auto t = make(u"ab<b><color 255,0,0,255>W</color></b> h");
    t->process();
    ASSERT_EQ(t->getLetterCount(), 5u);
    const struct
    {
        char16_t code;
        Rect rect;
        const char16_t* texture;
        Color colour;
        bool visible;
    } expected[] = {
        {u'a', Rect(0, 0, 8, 16), u"fonts/regular.png", Color(1, 1, 1, 1), true},
        {u'b', Rect(8, 0, 18, 16), u"fonts/regular.png", Color(1, 1, 1, 1), true},
        // Bold: the same fractions of the 256 x 32 bold texture.
        {u'W', Rect(36, 0, 68, 32), u"fonts/bold.png", Color(1, 0, 0, 1), true},
        // A space has an empty glyph rectangle: it uses a letter but shows
        // nothing (an empty rectangle would show the whole font texture).
        {u' ', Rect(0, 0, 0, 0), u"fonts/regular.png", Color(1, 1, 1, 1), false},
        {u'h', Rect(34, 0, 36, 8), u"fonts/regular.png", Color(1, 1, 1, 1), true},
    };
    for (unsigned long i = 0; i < 5; ++i) {
        UI::cPicture* letter = t->getLetter(i);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(letter->getUserData()), expected[i].code) << i;
        EXPECT_EQ(letter->getTextureRect(0), expected[i].rect) << i;
        EXPECT_EQ(toUTF8(letter->getTextureName(0)), toUTF8(expected[i].texture)) << i;
        EXPECT_EQ(letter->getColor(), expected[i].colour) << i;
        EXPECT_EQ(letter->isVisible(), expected[i].visible) << i;
        EXPECT_TRUE(letter->isActive()) << i;
        EXPECT_FALSE(letter->getTransformFlag(UI::cControl::TF_CENTERED)) << i;
        EXPECT_FLOAT_EQ(letter->getDeep(), 0.01f) << i;
    }
    // The glyph of a letter's character, read in either slot's font.
    EXPECT_FLOAT_EQ(t->getLetterParams(1, cText::FONT_REGULAR).advance, 10 / TW);
    EXPECT_FLOAT_EQ(t->getLetterParams(99, cText::FONT_REGULAR).advance, 0);
    EXPECT_EQ(t->getLetter(t->getLetterPoolSize()), nullptr);
}

TEST_F(TextTest, LettersReachTheRendererAtTheTextsPlaceWithCombinedColour)
{
    auto t = make(u"<color 255,0,0,255>a</color>b");
    t->setPosition(Vector2(100, 50));
    t->setAlpha(0.5f);
    t->process();

    drawFrame();
    const std::vector<sSpriteVertex> v = frameVertices();
    ASSERT_EQ(v.size(), 8u);
    // Quads in drawing order are not fixed between letters of equal depth:
    // sort them by their left edge.
    std::vector<std::vector<sSpriteVertex>> quads = {{v.begin(), v.begin() + 4}, {v.begin() + 4, v.end()}};
    std::sort(quads.begin(), quads.end(), [](const auto& p, const auto& q) { return p[0].x < q[0].x; });
    const struct
    {
        float left, right, top, bottom, u0, u1;
        uint32_t diffuse;
    } expected[] = {
        {100, 108, 50, 66, 0, 8 / TW, 0x7FFF0000u},
        {106, 116, 50, 66, 8 / TW, 18 / TW, 0x7FFFFFFFu},
    };
    for (int q = 0; q < 2; ++q) {
        // Corners: top-left, top-right, bottom-left, bottom-right, shifted by
        // the renderer's half pixel.
        EXPECT_FLOAT_EQ(quads[q][0].x, expected[q].left - 0.5f) << q;
        EXPECT_FLOAT_EQ(quads[q][3].x, expected[q].right - 0.5f) << q;
        EXPECT_FLOAT_EQ(quads[q][0].y, expected[q].top - 0.5f) << q;
        EXPECT_FLOAT_EQ(quads[q][3].y, expected[q].bottom - 0.5f) << q;
        EXPECT_NEAR(quads[q][0].u0, expected[q].u0, 0.001f) << q;
        EXPECT_NEAR(quads[q][3].u0, expected[q].u1, 0.001f) << q;
        EXPECT_EQ(quads[q][0].diffuse, expected[q].diffuse) << q;
    }
}

// --- alignment and justification ----------------------------------------------

TEST_F(TextTest, AlignmentAndJustificationPlaceEachLine)
{
    // Lines: "a a" 20 wide (wrapped, one space), "aa" 16 (wrapped), "aaa" 24
    // (ended by "/n"), "b" 10. The widest is 24. The first letters of the
    // lines are letters 0, 3, 5 and 8; letter 2 ends the first line.
    const unsigned firstLetter[4] = {0, 3, 5, 8};
    const struct
    {
        cText::TextAlign hor, ver;
        bool justify;
        float x[4], y[4];
        float lastOfFirstLine;
    } cases[] = {
        {cText::ALIGN_LEFT, cText::ALIGN_TOP, false, {0, 0, 0, 0}, {0, 16, 32, 48}, 12},
        // Justified: the wrapped lines span the widest width; the space of
        // the first line widens from 4 to 8. Hard lines centre on themselves.
        {cText::ALIGN_CENTER, cText::ALIGN_CENTER, true, {-12, -12, -12, -5}, {-32, -16, 0, 16}, -12 + 16},
        {cText::ALIGN_CENTER, cText::ALIGN_TOP, false, {-10, -8, -12, -5}, {0, 16, 32, 48}, -10 + 12},
        {cText::ALIGN_RIGHT, cText::ALIGN_BOTTOM, false, {-20, -16, -24, -10}, {-64, -48, -32, -16}, -20 + 12},
        {cText::ALIGN_RIGHT, cText::ALIGN_TOP, true, {-24, -24, -24, -10}, {0, 16, 32, 48}, -24 + 16},
        // Justify with left alignment still widens the space.
        {cText::ALIGN_LEFT, cText::ALIGN_TOP, true, {0, 0, 0, 0}, {0, 16, 32, 48}, 16},
        // Values the loaders never produce give offset 0.
        {cText::ALIGN_TOP, cText::ALIGN_LEFT, false, {0, 0, 0, 0}, {0, 0, 0, 0}, 12},
    };
    for (const auto& c : cases) {
        auto t = make(u"a a aa aaa/nb", 30);
        t->setAlignHor(c.hor);
        t->setAlignVer(c.ver);
        t->setJustify(c.justify);
        t->process();
        ASSERT_EQ(t->getLetterCount(), 9u);
        const std::string what = "hor " + std::to_string(c.hor) + " ver " + std::to_string(c.ver) +
                                 " justify " + std::to_string(c.justify);
        for (unsigned l = 0; l < 4; ++l) {
            EXPECT_EQ(t->getLetter(firstLetter[l])->getPosition(), Vector2(c.x[l], c.y[l])) << what << " line " << l;
            EXPECT_EQ(t->calcOffset(l), Vector2(c.x[l], c.y[l])) << what << " line " << l;
        }
        EXPECT_FLOAT_EQ(t->getLetter(2)->getPosition().x, c.lastOfFirstLine) << what;
    }
}

TEST_F(TextTest, VerticalOffsetsOfThreeLines)
{
    auto t = make(u"a/na/na");
    t->setLineSpacing(20);
    EXPECT_EQ(t->getLineCount(), 3u);
    t->setAlignVer(cText::ALIGN_BOTTOM);
    EXPECT_FLOAT_EQ(t->calcOffset(0).y, -60);
    EXPECT_FLOAT_EQ(t->calcOffset(1).y, -40);
    EXPECT_FLOAT_EQ(t->calcOffset(2).y, -20);
    // Centred: the block's middle lies on the text's origin.
    t->setAlignVer(cText::ALIGN_CENTER);
    EXPECT_FLOAT_EQ(t->calcOffset(0).y, -30);
    EXPECT_FLOAT_EQ(t->calcOffset(2).y, 10);
}

TEST_F(TextTest, JustifiedSpaceWidth)
{
    auto t = make(u"a a aa aaa/nb", 30);
    // (4 x 1 + (24 - 20)) / 1 on the first line; none on a line without
    // spaces, on hard lines, or past the last line.
    EXPECT_FLOAT_EQ(t->calcSpaceWidthForLine(0), 8);
    EXPECT_FLOAT_EQ(t->calcSpaceWidthForLine(1), 0);
    EXPECT_FLOAT_EQ(t->calcSpaceWidthForLine(2), 0);
    EXPECT_FLOAT_EQ(t->calcSpaceWidthForLine(9), 0);
}

TEST_F(TextTest, DecodeAlignmentWords)
{
    EXPECT_EQ(cText::decodeAlignHor(u"CENTER"), cText::ALIGN_CENTER);
    EXPECT_EQ(cText::decodeAlignHor(u"RIGHT"), cText::ALIGN_RIGHT);
    EXPECT_EQ(cText::decodeAlignHor(u"center"), cText::ALIGN_LEFT);
    EXPECT_EQ(cText::decodeAlignHor(u"BOTTOM"), cText::ALIGN_LEFT);
    EXPECT_EQ(cText::decodeAlignVer(u"CENTER"), cText::ALIGN_CENTER);
    EXPECT_EQ(cText::decodeAlignVer(u"BOTTOM"), cText::ALIGN_BOTTOM);
    EXPECT_EQ(cText::decodeAlignVer(u"RIGHT"), cText::ALIGN_TOP);
    EXPECT_EQ(cText::decodeAlignVer(u""), cText::ALIGN_TOP);
}

// --- laziness and the pool ----------------------------------------------------

TEST_F(TextTest, LayoutWaitsForProcessAndThePoolOnlyGrows)
{
    auto t = make(u"aaaaaa");
    EXPECT_FLOAT_EQ(t->getWidth(), 48);       // measured on query...
    EXPECT_EQ(t->getLetterPoolSize(), 0u);    // ...placed only by process
    t->process();
    EXPECT_EQ(t->getLetterCount(), 6u);
    UI::cPicture* first = t->getLetter(0);

    t->setTextIndirect(u"ab");
    t->process();
    EXPECT_EQ(t->getLetterCount(), 2u);
    EXPECT_EQ(t->getLetterPoolSize(), 6u);
    EXPECT_EQ(t->getLetter(0), first);
    for (unsigned long i = 2; i < 6; ++i) {
        EXPECT_FALSE(t->getLetter(i)->isVisible()) << i;
        EXPECT_FALSE(t->getLetter(i)->isActive()) << i;
    }

    // An alignment change only re-places.
    t->setAlignHor(cText::ALIGN_RIGHT);
    EXPECT_EQ(t->getLetter(0)->getPosition(), Vector2(0, 0));
    t->process();
    EXPECT_EQ(t->getLetter(0)->getPosition(), Vector2(-16, 0));
}

TEST_F(TextTest, NewLettersTakeFilteringShaderAndRenderSetup)
{
    struct
    {
        cText::FilteringType type;
        bool flag;  // "use filtering" set on an unscaled letter
        bool automatic;
    } cases[] = {
        {cText::FILTERING_NONE, false, false},
        {cText::FILTERING_AUTO, false, true},
        {cText::FILTERING_ALWAYS, true, false},
    };
    for (const auto& c : cases) {
        auto t = make(u"");
        t->setFilteringType(c.type);
        t->setTextIndirect(u"a");
        t->process();
        ASSERT_EQ(t->getLetterCount(), 1u);
        EXPECT_EQ(t->getLetter(0)->getRenderFlag(iGraphics::RF_USE_FILTERING), c.flag) << c.type;
        EXPECT_EQ(t->getLetter(0)->isAutoFiltering(), c.automatic) << c.type;
    }

    static iGraphics::RenderCallback callback = [](iRenderDevice*) {};
    // (No filtering, so nothing asks for the shader, which is not loaded.)
    auto t = make(u"a");
    t->setFilteringType(cText::FILTERING_NONE);
    t->setShaderName(u"shaders/glow.sh");
    t->setRenderSetupCallback(callback);
    EXPECT_EQ(toUTF8(t->getLetter(0)->getShaderName()), "shaders/glow.sh");
    EXPECT_EQ(t->getLetter(0)->getRenderSetupCallback(), callback);
    // Letters made later get both as well.
    t->setTextIndirect(u"aaa");
    t->process();
    EXPECT_EQ(toUTF8(t->getLetter(2)->getShaderName()), "shaders/glow.sh");
    EXPECT_EQ(t->getLetter(2)->getRenderSetupCallback(), callback);
}

// --- failures -----------------------------------------------------------------

TEST_F(TextTest, MissingFontsAndTexturesFailSafelyOrAsTheResourceManagerSays)
{
    // No font texture at all (a picture-only button's text): measures 0 and
    // places nothing, rather than asking for a texture named "".
    cText bare(nullptr);
    bare.setTextIndirect(u"ab");
    EXPECT_FLOAT_EQ(bare.getWidth(), 0);
    bare.process();
    EXPECT_EQ(bare.getLetterCount(), 0u);

    // A font texture that is not loaded fails in the resource manager.
    auto t = make(u"a");
    t->setFontTextureName(u"fonts/missing.png", cText::FONT_REGULAR);
    EXPECT_THROW(t->getWidth(), Debug::Exception);
    // So does a font that is not loaded, when it is set.
    EXPECT_THROW(t->setFontName(u"fonts/missing.tkf", cText::FONT_BOLD), Debug::Exception);

    // A regular character with no regular font: no width, no letter.
    auto noFont = make(u"a");
    noFont->setFontName(u"", cText::FONT_REGULAR);
    EXPECT_EQ(noFont->getFont(cText::FONT_REGULAR), nullptr);
    EXPECT_FLOAT_EQ(noFont->getWidth(), 0);
    noFont->process();
    EXPECT_EQ(noFont->getLetterCount(), 0u);
}

TEST_F(TextTest, AReleasedFontIsNeverReadAndALoadedOneIsTakenUp)
{
    auto t = make(u"ab");
    EXPECT_FLOAT_EQ(t->getWidth(), 16);  // 8 + 10, kerning -2
    resources->release(u"fonts/test.tkf");
    t->setTextIndirect(u"ba");
    EXPECT_THROW(t->getWidth(), Debug::Exception);
    // The same font loaded again is the one measured with.
    files.put(u"fonts/test.tkf", testFont());
    resources->load(u"fonts/test.tkf", 0);
    EXPECT_FLOAT_EQ(t->getWidth(), 18);
    t->process();
    EXPECT_EQ(t->getLetterCount(), 2u);
}

TEST_F(TextTest, UnknownCharactersAreNotAddedToTheFont)
{
    auto t = make(u"zaz");
    t->process();
    EXPECT_EQ(t->getLetterCount(), 1u);
    // Measuring and placing must not teach the font an empty glyph: an edit
    // box asks hasSymbol to decide what may be typed.
    EXPECT_FALSE(t->getFont(cText::FONT_REGULAR)->hasSymbol(u'z'));
}

// --- string table, loading, copying -------------------------------------------

namespace
{
class TextStringsTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        std::string xml = "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>";
        for (const auto& [id, en] : std::vector<std::pair<std::string, std::string>>{
                 {"id", "en"}, {"greeting", "ab"}, {"greeting_again", "ab"}, {"farewell", "ba"}})
            xml += "<Row><Cell><Data ss:Type=\"String\">" + id + "</Data></Cell><Cell><Data ss:Type=\"String\">" + en +
                   "</Data></Cell></Row>";
        xml += "</Table></Worksheet></Workbook>\n";
        files.put(u"config/strings.xml", xml);
        strings = std::make_unique<cStringManager>();
    }
    void TearDown() override
    {
        strings.reset();
        TextTest::TearDown();
    }
    std::unique_ptr<cStringManager> strings;
};
} // namespace

TEST_F(TextStringsTest, KeyLooksUpTheTextAndKeepsTheKeyWhenTheTextIsTheSame)
{
    auto t = make(u"");
    t->setTextID(u"greeting");
    EXPECT_EQ(toUTF8(t->getText()), "ab");
    EXPECT_EQ(toUTF8(t->getTextID()), "greeting");
    EXPECT_FLOAT_EQ(t->getWidth(), 16);

    // Another key with the same text changes nothing, the key included.
    t->setTextID(u"greeting_again");
    EXPECT_EQ(toUTF8(t->getTextID()), "greeting");

    t->setTextID(u"farewell");
    EXPECT_EQ(toUTF8(t->getTextID()), "farewell");
    EXPECT_FLOAT_EQ(t->getWidth(), 18);

    // A text set directly leaves the key.
    t->setTextIndirect(u"a");
    EXPECT_EQ(toUTF8(t->getTextID()), "farewell");

    // Missing keys follow the string table's mode.
    EXPECT_THROW(t->setTextID(u"no_such_key"), Debug::Exception);
    strings->setStringMode(0);
    t->setTextID(u"no_such_key");
    EXPECT_EQ(toUTF8(t->getText()), "no_such_key");
}

TEST_F(TextStringsTest, CloneAndAssignmentCarryTextAndKeyWithoutLookingUp)
{
    // Under the strict mode, looking the displayed text up as a key would
    // fail: the copies take text and key as they are.
    auto source = make(u"", 30);
    source->setTextID(u"farewell");
    source->setTextIndirect(u"<b>aaa</b> aaa");
    source->setAlignHor(cText::ALIGN_RIGHT);
    source->setAlignVer(cText::ALIGN_BOTTOM);
    source->setJustify(true);
    source->setNeedParse(false);
    source->setFilteringType(cText::FILTERING_ALWAYS);
    source->setPosition(Vector2(5, 6));

    std::unique_ptr<cText> clone(static_cast<cText*>(source->clone(nullptr)));
    EXPECT_EQ(toUTF8(clone->getText()), "<b>aaa</b> aaa");
    EXPECT_EQ(toUTF8(clone->getTextID()), "farewell");
    EXPECT_EQ(clone->getAlignHor(), cText::ALIGN_RIGHT);
    EXPECT_EQ(clone->getAlignVer(), cText::ALIGN_BOTTOM);
    EXPECT_EQ(clone->getLineSpacing(), 16u);
    EXPECT_EQ(toUTF8(clone->getFontTextureName(cText::FONT_BOLD)), "fonts/bold.png");
    EXPECT_TRUE(clone->isJustify());
    EXPECT_FALSE(clone->isNeedParse());
    EXPECT_FLOAT_EQ(clone->getTextRectWidth(), 30);
    EXPECT_EQ(clone->getFilteringType(), cText::FILTERING_AUTO);
    EXPECT_EQ(clone->getPosition(), Vector2(5, 6));
    EXPECT_EQ(clone->getLineCount(), source->getLineCount());

    // Assignment copies the filtering type but not justify or the parse flag.
    auto assigned = make(u"");
    *assigned = *source;
    EXPECT_EQ(toUTF8(assigned->getText()), "<b>aaa</b> aaa");
    EXPECT_EQ(toUTF8(assigned->getTextID()), "farewell");
    EXPECT_EQ(assigned->getFilteringType(), cText::FILTERING_ALWAYS);
    EXPECT_FALSE(assigned->isJustify());
    EXPECT_TRUE(assigned->isNeedParse());
    EXPECT_FLOAT_EQ(assigned->getTextRectWidth(), 30);
    EXPECT_EQ(show(assigned->getWorkingText()), "aaa\\naaa");
}

TEST_F(TextStringsTest, LoadReadsEveryKey)
{
    iUIni* ini = addIni(u"ui/text.ini",
                        u"[label]\r\n"
                        u"string = greeting\r\n"
                        u"texture_regular = fonts/regular.png\r\n"
                        u"font_regular = fonts/test.tkf\r\n"
                        u"texture_bold = fonts/bold.png\r\n"
                        u"font_bold = fonts/test.tkf\r\n"
                        u"line_spacing = 20\r\n"
                        u"justify = 1\r\n"
                        u"text_width = 150\r\n"
                        u"filtering_type = 2\r\n"
                        u"parse_tags = 0\r\n"
                        u"align_hor = RIGHT\r\n"
                        u"align_ver = CENTER\r\n"
                        u"position = 10, 20\r\n"
                        u"[plain]\r\n"
                        u"align_hor = middle\r\n");
    cText t(nullptr);
    t.loadUIni(ini, u"label");
    EXPECT_EQ(toUTF8(t.getText()), "ab");
    EXPECT_EQ(toUTF8(t.getTextID()), "greeting");
    EXPECT_EQ(toUTF8(t.getFontTextureName(cText::FONT_REGULAR)), "fonts/regular.png");
    EXPECT_NE(t.getFont(cText::FONT_REGULAR), nullptr);
    EXPECT_EQ(toUTF8(t.getFontName(cText::FONT_BOLD)), "fonts/test.tkf");
    EXPECT_EQ(t.getLineSpacing(), 20u);
    EXPECT_TRUE(t.isJustify());
    EXPECT_FLOAT_EQ(t.getTextRectWidth(), 150);
    EXPECT_EQ(t.getFilteringType(), cText::FILTERING_ALWAYS);
    EXPECT_FALSE(t.isNeedParse());
    EXPECT_EQ(t.getAlignHor(), cText::ALIGN_RIGHT);
    EXPECT_EQ(t.getAlignVer(), cText::ALIGN_CENTER);
    EXPECT_EQ(t.getPosition(), Vector2(10, 20));
    // Loaded values take effect: the height follows the spacing.
    EXPECT_FLOAT_EQ(t.getHeight(), 20);
    EXPECT_TRUE(t.isActive());
    EXPECT_TRUE(t.isVisible());

    // Missing keys keep what was there; an unknown alignment word is left.
    t.loadUIni(ini, u"plain");
    EXPECT_EQ(toUTF8(t.getText()), "ab");
    EXPECT_EQ(t.getLineSpacing(), 20u);
    EXPECT_EQ(t.getAlignHor(), cText::ALIGN_LEFT);
    EXPECT_EQ(t.getAlignVer(), cText::ALIGN_CENTER);
    EXPECT_EQ(t.getClassID(), CLASS_TEXT);
    EXPECT_TRUE(t.isClassID(CLASS_PANEL));
    EXPECT_FALSE(t.isClassID(CLASS_PICTURE));
}
