/*
 * Writes values into sByteStream, which appends at its end and reads from a separate position, and
 * checks the exact bytes, the values read back and the counts returned. The round trip reads
 * through a second stream built over the first one's bytes. The bytes carry no type marks, so
 * reads must repeat the order and types of the writes. The other tests run reads past the end,
 * give strings false counts and grow the buffer between two reads.
 */
#include "shell/ByteStream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The fixed underlying type makes an enum value exactly four bytes in the stream, and the negative
// member shows that the sign survives.
enum eColour : int32_t
{
    RED = 1,
    BLUE = -2,
};

// Takes ints and cuts each to its low eight bits, so hex numbers and characters can stand in one
// list.
std::vector<uint8_t> bytesOf(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

// Every value kind travels as its little-endian bytes, nothing between them.
TEST(ByteStreamTest, ValuesTravelAsLittleEndianBytesAndComeBack)
{
    sByteStream out;
    EXPECT_EQ(out.writeValue(int32_t(-2)), 4u);
    EXPECT_EQ(out.writeValue(uint32_t(0x11223344)), 4u);
    EXPECT_EQ(out.writeValue(BLUE), 4u);
    EXPECT_EQ(out.writeValue(1.5f), 4u);
    EXPECT_EQ(out.writeValue(true), 1u);
    EXPECT_EQ(out.writeValue(Vector2(2.0f, -0.25f)), 8u);
    EXPECT_EQ(out.writeValue(uint64_t(0x0000000500000003ull)), 8u);
    // The last character lies outside the 16-bit range and takes a surrogate pair, so the text has
    // four units: 4 bytes of count plus 2 * 4 of text make 12.
    EXPECT_EQ(out.writeString(u"h\u00e9\U0001F34A"), 4u + 2 * 4);
    EXPECT_EQ(out.writeString(WString()), 4u);
    EXPECT_EQ(out.position, 0u) << "writes never move the read position";

    // The list has 49 bytes. The vector starts at offset 17, straight after the one-byte bool, so
    // any alignment padding would show up here.
    const std::vector<uint8_t> expected = bytesOf({
        0xFE, 0xFF, 0xFF, 0xFF,             // -2
        0x44, 0x33, 0x22, 0x11,             // 0x11223344
        0xFE, 0xFF, 0xFF, 0xFF,             // BLUE
        0x00, 0x00, 0xC0, 0x3F,             // 1.5f
        0x01,                               // true
        0x00, 0x00, 0x00, 0x40,             // 2.0f
        0x00, 0x00, 0x80, 0xBE,             // -0.25f
        0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, // uid 3, clid 5
        0x04, 0x00, 0x00, 0x00, 'h', 0x00, 0xE9, 0x00, 0x3C, 0xD8, 0x4A, 0xDF,
        0x00, 0x00, 0x00, 0x00,
    });
    EXPECT_EQ(out.bytes, expected);

    sByteStream in(out.data(), out.size());
    int32_t i = 0;
    uint32_t u = 0;
    // The starting values differ from the expected ones, so a read that did nothing would be
    // noticed.
    eColour c = RED;
    float f = 0;
    bool b = false;
    Vector2 v;
    uint64_t k = 0;
    WString s1, s2 = u"kept";
    in.readValue(i);
    in.readValue(u);
    in.readValue(c);
    in.readValue(f);
    in.readValue(b);
    in.readValue(v);
    in.readValue(k);
    // The returned size includes the four bytes of the count.
    EXPECT_EQ(in.readString(s1), 12u);
    EXPECT_EQ(in.readString(s2), 4u);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0x11223344u);
    EXPECT_EQ(c, BLUE);
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(b);
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.y, -0.25f);
    EXPECT_EQ(k, 0x0000000500000003ull);
    EXPECT_EQ(s1, WString(u"h\u00e9\U0001F34A"));
    EXPECT_EQ(s2, WString(u"kept")) << "a saved empty string leaves the text as it was";
    // Nothing left means the reads consumed exactly what the writes produced.
    EXPECT_EQ(in.left(), 0u);

    // Floats keep their bits, NaN included.
    sByteStream nan;
    // NaN is unequal even to itself, so the result is tested with isnan and not compared.
    nan.writeValue(std::nanf(""));
    float back = 0;
    nan.readValue(back);
    EXPECT_TRUE(std::isnan(back));
}

// Reads take only what is left: a value cut short keeps the destination's
// other bytes, and a whole-value read refuses without consuming anything.
TEST(ByteStreamTest, ReadsPastTheEndTakeOnlyWhatIsLeft)
{
    const std::vector<uint8_t> two = bytesOf({0xAA, 0xBB});
    sByteStream in(two.data(), 2);
    int32_t whole = 7;
    EXPECT_FALSE(in.readWhole(whole));
    EXPECT_EQ(whole, 7);
    EXPECT_EQ(in.position, 0u);

    uint32_t partial = 0x11223344;
    // On a little-endian machine the value lies in memory as 44 33 22 11. AA BB replace the first
    // two bytes, which gives 0x1122BBAA.
    EXPECT_EQ(in.readValue(partial), 2u);
    EXPECT_EQ(partial, 0x1122BBAAu) << "the low bytes come from the stream, the rest stay";
    EXPECT_EQ(in.readValue(partial), 0u);
    EXPECT_EQ(partial, 0x1122BBAAu);

    uint8_t buffer[4] = {1, 2, 3, 4};
    sByteStream again(two.data(), 2);
    EXPECT_EQ(again.read(buffer, 4), 2u);
    EXPECT_EQ(buffer[0], 0xAA);
    EXPECT_EQ(buffer[2], 3);
}

TEST(ByteStreamTest, ReadStringClampsItsCountToTheUnitsLeft)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t returned;
        const char16_t* text; // after the read, starting from "old"
        uint32_t position;
    };
    // In "count beyond the end" nine units are claimed but five bytes follow, enough for two whole
    // units, so 4 + 4 bytes are consumed and 'c' stays. The count 0xFFFFFFFF is clamped the same
    // way to the one unit left, 4 + 2 bytes. With fewer than four bytes there is no count to read
    // and nothing is consumed.
    const Case cases[] = {
        {"empty stream", {}, 0, u"old", 0},
        {"three bytes", bytesOf({1, 0, 0}), 0, u"old", 0},
        {"zero count", bytesOf({0, 0, 0, 0, 'x', 0}), 4, u"old", 4},
        {"count beyond the end", bytesOf({9, 0, 0, 0, 'a', 0, 'b', 0, 'c'}), 8, u"ab", 8},
        {"negative count", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 'z', 0}), 6, u"z", 6},
        {"count with no whole unit left", bytesOf({2, 0, 0, 0, 'q'}), 4, u"old", 4},
    };
    for (const Case& c : cases) {
        sByteStream in(c.bytes.data(), uint32_t(c.bytes.size()));
        WString text = u"old";
        EXPECT_EQ(in.readString(text), c.returned) << c.name;
        EXPECT_EQ(text, WString(c.text)) << c.name;
        EXPECT_EQ(in.position, c.position) << c.name;
    }
}

TEST(ByteStreamTest, ReserveKeepsContentAndPosition)
{
    sByteStream s;
    s.writeValue(int32_t(5));
    s.writeValue(int32_t(6));
    int32_t first = 0;
    // Moves the read position off zero before the buffer grows. A reserve that rewound it would
    // make the second read return 5 again.
    s.readValue(first);
    s.reserve(1000);
    EXPECT_GE(s.bytes.capacity(), 1000u);
    int32_t second = 0;
    s.readValue(second);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6);
}
} // namespace
