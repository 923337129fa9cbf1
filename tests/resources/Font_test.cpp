/*
 * Checks the reading of .tkf fonts by cFont against bytes built in memory, either whole through
 * FontFile::encode or field by field where a test needs a file the encoder would not give. A file
 * is a 6-byte header, 22-byte glyph records, 8 spare bytes, 10-byte offset records and 12-byte
 * kerning pairs up to the end. The tests put such bytes into the in-memory file manager, construct
 * a font by path and look at its glyphs, offsets and kerning, or at the error raised.
 */
#include "resources/Font.h"
#include "resources/FontFile.h"

#include "support/MemoryFiles.h"
#include "support/RaisedMessage.h"

#include <gtest/gtest.h>

using FontFile::sGlyph;
using FontFile::sKerning;

namespace
{
struct FontTest : ::testing::Test
{
    MemoryFileManager files;

    // The key of the error the font raises for these bytes; empty when it loads.
    std::string errorFor(const std::vector<uint8_t>& bytes)
    {
        // The same path is reused on purpose: put replaces the bytes, so each call tests just what
        // it was given.
        files.put(u"f.tkf", bytes);
        return Fixtures::raisedMessage([] { cFont font(0, u"f.tkf"); });
    }
};

// Gives the first 6 bytes of a font: four magic characters and the little-endian glyph count. The
// count is not tied to what follows, so a test can promise more records than it appends.
std::vector<uint8_t> header(uint16_t count, const char* magic = "TFKT")
{
    std::vector<uint8_t> out(magic, magic + 4);
    FontFile::putU16(out, count);
    return out;
}

const std::vector<sGlyph> GLYPHS = {
    {u'A', 0.0f, 0.5f, 0.25f, 0.125f, 0.3f, 0.01f, 0.02f},
    {u'V', 0.25f, 0.5f, 0.25f, 0.125f, 0.28f, -0.01f, 0.03f},
};
} // namespace

TEST_F(FontTest, ByteLayoutIsFieldByFieldLittleEndian)
{
    // The sizes add up as 6 for the header, 22 for a code and five floats, 8 spare, 10 for a code
    // and two floats, and 12 for two codes and two floats: 58 bytes. The glyph therefore starts at
    // byte 6, its offset record at 36 and the kerning pair at 46.
    const std::vector<uint8_t> bytes = FontFile::encode({{0x263A, 1.0f, 0.5f, 0.25f, -2.0f, 0.0f, 3.0f, 4.0f}},
                                                        {{0x41, 0x56, -1.0f, 0.5f}});
    ASSERT_EQ(bytes.size(), 6u + 22u + 8u + 10u + 12u);
    const std::vector<uint8_t> expect_start = {'T', 'F', 'K', 'T', 1, 0, 0x3A, 0x26, 0x00, 0x00, 0x80, 0x3F};
    EXPECT_TRUE(std::equal(expect_start.begin(), expect_start.end(), bytes.begin()));
    // height -2.0f at bytes 20..23: 00 00 00 C0
    EXPECT_EQ(bytes[23], 0xC0);
    // the offset record's code after the 8 spare bytes
    EXPECT_EQ(bytes[36], 0x3A);
    EXPECT_EQ(bytes[37], 0x26);
    // kerning: first, second, x = -1.0f (00 00 80 BF)
    EXPECT_EQ(bytes[46], 0x41);
    EXPECT_EQ(bytes[48], 0x56);
    // The x value fills bytes 50 to 53, so its highest byte, with the sign, comes last.
    EXPECT_EQ(bytes[53], 0xBF);
}

TEST_F(FontTest, ReadsGlyphsOffsetsAndKerning)
{
    std::vector<uint8_t> bytes = FontFile::encode(GLYPHS, {{u'A', u'V', -0.02f, 0.001f}, {u'V', u'A', -0.01f, 0.0f}});
    bytes.push_back(0xEE); // a trailing partial pair is ignored: 25 bytes of kerning
    // Stored and opened under different letter case; both forms reduce to the same key in the file
    // manager.
    files.put(u"Fonts/Main.tkf", bytes);
    cFont font(3, u"fonts/main.tkf");

    EXPECT_EQ(font.getType(), RESOURCE_FONT);
    EXPECT_EQ(font.getGroup(), 3);
    ASSERT_EQ(font.getKerning().size(), 2u);
    const iFont::sSymbolParameters& a = font.getSymbol(u'A');
    EXPECT_FLOAT_EQ(a.left, 0.0f);
    EXPECT_FLOAT_EQ(a.top, 0.5f);
    EXPECT_FLOAT_EQ(a.width, 0.25f);
    EXPECT_FLOAT_EQ(a.height, 0.125f);
    EXPECT_FLOAT_EQ(a.advance, 0.3f);
    EXPECT_FLOAT_EQ(a.offset_x, 0.01f);
    EXPECT_FLOAT_EQ(a.offset_y, 0.02f);
    EXPECT_FLOAT_EQ(font.getKerningX(u'A', u'V'), -0.02f);
    EXPECT_FLOAT_EQ(font.getKerningY(u'A', u'V'), 0.001f);
    EXPECT_FLOAT_EQ(font.getKerningX(u'V', u'A'), -0.01f);
    // A pair without a record has zero kerning, even when one of its codes is unknown to the font.
    EXPECT_FLOAT_EQ(font.getKerningX(u'A', u'A'), 0.0f);
    EXPECT_FLOAT_EQ(font.getKerningY(u'X', u'V'), 0.0f);

    // An unknown code gets an all-zero glyph, which it keeps.
    EXPECT_FALSE(font.hasSymbol(u'Z'));
    // Looking up a missing code inserts it, so hasSymbol must be asked before getSymbol, as above.
    const iFont::sSymbolParameters& z = font.getSymbol(u'Z');
    EXPECT_TRUE(font.hasSymbol(u'Z'));
    EXPECT_EQ(z.advance, 0.0f);
    EXPECT_EQ(z.width, 0.0f);
    EXPECT_EQ(z.offset_y, 0.0f);
}

TEST_F(FontTest, BrokenFilesRaiseTheirKeys)
{
    std::vector<uint8_t> two_glyphs_short = header(2);
    // 30 bytes hold one full 22-byte record and 8 bytes of the second, though the header promises
    // two.
    two_glyphs_short.resize(two_glyphs_short.size() + 30);
    std::vector<uint8_t> short_offsets = FontFile::encode(GLYPHS, {});
    // Cuts the file at 72 bytes: the first offset record is whole and the second has 4 of its 10
    // bytes. Unlike a file that ends before the offsets, this one is refused.
    short_offsets.resize(6 + 2 * 22 + 8 + 10 + 4);

    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"5 bytes", {'T', 'F', 'K', 'T', 0}, "error_font_bad_header"},
        {"other magic", header(0, "TKFT"), "error_font_bad_format"},
        {"glyph record short", two_glyphs_short, "error_font_bad_symbol"},
        {"offset record short", short_offsets, "error_font_bad_format"},
        {"empty font", header(0), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorFor(c.bytes), c.error);
    }
    // A missing file raises the file manager's error.
    EXPECT_THROW(cFont(0, u"missing.tkf"), Debug::Exception);
}

TEST_F(FontTest, FileEndingInOrBeforeTheSpacerHasNoOffsets)
{
    const std::vector<uint8_t> full = FontFile::encode(GLYPHS, {{u'A', u'V', 1.0f, 1.0f}});
    // 50 bytes end right after the two glyph records, and 55 end inside the spare bytes. Both
    // load, with zero offsets and no kerning.
    for (size_t cut : {size_t(6 + 44), size_t(6 + 44 + 5)})
    {
        SCOPED_TRACE(cut);
        files.put(u"f.tkf", std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
        cFont font(0, u"f.tkf");
        EXPECT_EQ(font.getGlyphs().size(), 2u);
        EXPECT_FLOAT_EQ(font.getSymbol(u'V').advance, 0.28f);
        EXPECT_EQ(font.getSymbol(u'V').offset_y, 0.0f);
        EXPECT_TRUE(font.getKerning().empty());
    }
}

TEST_F(FontTest, RepeatsAndOffsetOnlyGlyphs)
{
    // Glyph 'A' twice (the later record wins), an offset record for 'Q' that
    // has no glyph record, and the pair (A, V) twice (the first wins).
    std::vector<uint8_t> bytes = header(2);
    for (float advance : {0.1f, 0.2f})
    {
        FontFile::putU16(bytes, u'A');
        // The order is left, top, width, height, advance; only the advance differs between the two
        // records, so it tells which one was kept.
        for (float v : {0.0f, 0.0f, 0.1f, 0.1f, advance})
            FontFile::putF32(bytes, v);
    }
    bytes.insert(bytes.end(), 8, 0);
    for (char16_t code : {u'A', u'Q'})
    {
        FontFile::putU16(bytes, code);
        FontFile::putF32(bytes, 0.5f);
        FontFile::putF32(bytes, 0.75f);
    }
    for (float k : {1.0f, 2.0f})
    {
        FontFile::putU16(bytes, u'A');
        FontFile::putU16(bytes, u'V');
        FontFile::putF32(bytes, k);
        FontFile::putF32(bytes, k);
    }
    files.put(u"f.tkf", bytes);
    cFont font(0, u"f.tkf");
    EXPECT_FLOAT_EQ(font.getSymbol(u'A').advance, 0.2f);
    EXPECT_FLOAT_EQ(font.getSymbol(u'A').offset_x, 0.5f);
    ASSERT_TRUE(font.hasSymbol(u'Q'));
    EXPECT_EQ(font.getSymbol(u'Q').width, 0.0f);
    EXPECT_EQ(font.getSymbol(u'Q').advance, 0.0f);
    EXPECT_FLOAT_EQ(font.getSymbol(u'Q').offset_y, 0.75f);
    EXPECT_FLOAT_EQ(font.getKerningX(u'A', u'V'), 1.0f);
}

TEST_F(FontTest, ReloadReadsTheNewFileAndKeepsTheOldOnError)
{
    files.put(u"f.tkf", FontFile::encode(GLYPHS, {}));
    cFont font(0, u"f.tkf");
    files.put(u"f.tkf", FontFile::encode({{u'B', 0, 0, 0, 0, 0.5f, 0, 0}}, {}));
    font.reload();
    EXPECT_FALSE(font.hasSymbol(u'A'));
    EXPECT_FLOAT_EQ(font.getSymbol(u'B').advance, 0.5f);
    // Three bytes are too short for a header, so the reload fails; the glyphs from the last good
    // load must still be there.
    files.put(u"f.tkf", std::vector<uint8_t>{1, 2, 3});
    EXPECT_THROW(font.reload(), Debug::Exception);
    EXPECT_TRUE(font.hasSymbol(u'B'));
}
