/*
 * Checks how text turns into numbers, booleans, vectors, rectangles and colours, and how values
 * turn back into text. The reading tests go through readFrom, which presets a variable, so a read
 * that fails shows up as an unchanged value. The writing test compares finished strings and also
 * sends values through the text stream and a standard wide stream. The last test joins both
 * directions by writing numbers and reading them back.
 */
#include "core/Convert.h"

#include "core/Color.h"
#include "core/Point2.h"
#include "core/Rect.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>

namespace
{
// Reads text into a variable preset to `start` and returns the result.
template <class T>
T readFrom(T start, const char16_t* text)
{
    T value = start;
    T& result = Utils::fromWString(value, WString(text));
    // Compares addresses, not values: fromWString has to hand back the very variable it was given.
    // The last check in this file uses that returned reference directly.
    EXPECT_EQ(&result, &value);
    return value;
}
} // namespace

TEST(Convert, IntegerReading)
{
    struct Case
    {
        const char16_t* text;
        int expected; // 77 is the preset: unchanged
    };
    // Leading white space and one sign are accepted, then digits are read up to the first
    // character that cannot continue the number. In "0x10" the x ends the number after the 0, so
    // the result is 0 and not 16.
    const Case cases[] = {
        {u"", 77},
        {u"abc", 77},
        {u"-", 77},
        {u"-5abc", -5},
        {u"  12", 12},
        {u"\t\n+7", 7},
        {u"12 34", 12},
        {u"0x10", 0},
        {u"2147483647", 2147483647},
        {u"-2147483648", std::numeric_limits<int>::min()},
        {u"2147483648", 77}, // out of range fails and keeps the value
        {u"-2147483649", 77},
        {u"99999999999999999999999", 77},
        {u"\uFF11", 77}, // full-width digits are not digits here
    };
    for (const auto& c : cases)
        EXPECT_EQ(readFrom(77, c.text), c.expected) << toUTF8(WString(c.text));

    // This needs a 64-bit long. With a 32-bit long the text would be out of range and the preset 1
    // would stay.
    EXPECT_EQ(readFrom<long>(1, u"-9223372036854775808"), std::numeric_limits<long>::min());
    // One more than the largest 64-bit signed value, so the read fails and the preset 1 stays.
    EXPECT_EQ(readFrom<long long>(1, u"9223372036854775808"), 1);
    EXPECT_EQ(readFrom<unsigned long>(1, u"18446744073709551615"), std::numeric_limits<unsigned long>::max());
    EXPECT_EQ(readFrom<unsigned int>(1, u"4294967296"), 1u);
    EXPECT_EQ(readFrom<unsigned int>(1, u"-1"), 4294967295u); // a sign on unsigned wraps, as a stream does
    // 40000 is above the short maximum of 32767 and is refused, whereas the unsigned char reads
    // below cut a large number down to its low bits.
    EXPECT_EQ(readFrom<short>(1, u"40000"), 1);
}

TEST(Convert, SmallAndBooleanReading)
{
    // 300 is 256 + 44, so 44 is left.
    EXPECT_EQ(readFrom<unsigned char>(9, u"300"), 44); // read wide, low 8 bits kept
    EXPECT_EQ(readFrom<unsigned char>(9, u"255"), 255);
    EXPECT_EQ(readFrom<unsigned char>(9, u"x"), 9);

    // Words are not read as booleans. Each preset is the opposite of the word, so a reader that
    // understood the word would fail here.
    EXPECT_EQ(readFrom(false, u"true"), false);
    EXPECT_EQ(readFrom(true, u"false"), true);
    EXPECT_EQ(readFrom(false, u"1"), true);
    EXPECT_EQ(readFrom(true, u" 0"), false);
    // 2 is neither 0 nor 1, so it does not turn the false preset into true.
    EXPECT_EQ(readFrom(false, u"2"), false);
    EXPECT_EQ(readFrom(true, u"-1"), true);
    EXPECT_EQ(readFrom(false, u"1abc"), true);
}

TEST(Convert, FloatReading)
{
    struct Case
    {
        const char16_t* text;
        float expected; // -7 is the preset: unchanged
    };
    // The comparison is exact, without a tolerance. That works because each expected value, such
    // as 0.25 or 3.25, has an exact binary form.
    const Case cases[] = {
        {u"1.5", 1.5f},
        {u"  3.25xyz", 3.25f},
        {u"-.5", -0.5f},
        {u"+2.", 2.0f},
        {u"2e3", 2000.0f},
        {u"2.5E-1", 0.25f},
        {u"1e+2x", 100.0f},
        {u"1.5.3", 1.5f},   // the second point cannot continue the number
        {u"4e2e1", 400.0f}, // nor can a second exponent
        {u"1e", -7.0f},     // exponent mark without digits: the field does not convert
        {u"1e-", -7.0f},
        {u"e5", -7.0f},
        {u".", -7.0f},
        {u"", -7.0f},
        {u"nan", -7.0f},
        {u"inf", -7.0f},
        {u"1e50", -7.0f}, // out of range for float
        {u"0", 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readFrom(-7.0f, c.text), c.expected) << toUTF8(WString(c.text));

    EXPECT_EQ(readFrom(-7.0, u"1e50"), 1e50); // fits a double
    EXPECT_EQ(readFrom(-7.0f, u"1e-50"), 0.0f); // underflow reads as zero, as in a stream
}

TEST(Convert, CompoundReading)
{
    const Vector2 v2(-1.0f, -2.0f);
    EXPECT_EQ(readFrom(v2, u"7"), Vector2(7.0f, -2.0f)); // x only
    EXPECT_EQ(readFrom(v2, u"3;4"), Vector2(3.0f, 4.0f));
    EXPECT_EQ(readFrom(v2, u"3, 4"), Vector2(3.0f, 4.0f));   // space after the separator is skipped
    EXPECT_EQ(readFrom(v2, u"3 4"), Vector2(3.0f, 4.0f));
    // After 3 the space is taken as the separator. The comma that follows is not a number, so y
    // keeps -2.
    EXPECT_EQ(readFrom(v2, u"3 , 4"), Vector2(3.0f, -2.0f)); // exactly one separator character
    EXPECT_EQ(readFrom(v2, u"x,4"), v2);                     // a failed component stops the rest
    EXPECT_EQ(readFrom(v2, u"3,"), Vector2(3.0f, -2.0f));

    const Vector3 v3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(readFrom(v3, u"4,5,6"), Vector3(4.0f, 5.0f, 6.0f));
    // The second comma makes y fail, and z is then not tried although a 6 follows.
    EXPECT_EQ(readFrom(v3, u"4,,6"), Vector3(4.0f, 2.0f, 3.0f));

    const Point2 p(5, 6);
    EXPECT_EQ(readFrom(p, u"-3x9"), Point2(-3, 9));
    // x stops at 1, the point is consumed, y reads 5, and the remaining ",2" is ignored.
    EXPECT_EQ(readFrom(p, u"1.5,2"), Point2(1, 5)); // "." is taken as the separator

    const Rect r(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(readFrom(r, u"10 20 30 40"), Rect(10.0f, 20.0f, 30.0f, 40.0f));
    EXPECT_EQ(readFrom(r, u"10,20,30"), Rect(10.0f, 20.0f, 30.0f, 4.0f));
}

TEST(Convert, ColorReading)
{
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // Text components use a scale of 0 to 255 and are divided by 255, so 128 becomes about 0.502.
    Color c = readFrom(white, u"0,0,0,128");
    EXPECT_FLOAT_EQ(c.r, 0.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);

    c = readFrom(white, u"255, 128, 0");
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f); // alpha not given: kept

    // 510 / 255 gives 2.0; the components not named in the text keep their presets.
    c = readFrom(Color(0.5f, 0.25f, 0.0f, 0.5f), u"510");
    EXPECT_FLOAT_EQ(c.r, 2.0f); // no clamping
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);

    c = readFrom(Color(0.5f, 0.25f, 0.0f, 0.5f), u"");
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
}

TEST(Convert, Writing)
{
    // Holds text that is already converted, so that one table can cover many argument types.
    struct Case
    {
        WString actual;
        const char16_t* expected;
    };
    // Floating point values get six significant digits without trailing zeros, which turns
    // 123456789 into 1.23457e+08.
    const Case cases[] = {
        {Utils::toWString(-5), u"-5"},
        {Utils::toWString(0), u"0"},
        {Utils::toWString(4000000000ul), u"4000000000"},
        {Utils::toWString(int64_t(-9000000000000000000)), u"-9000000000000000000"},
        {Utils::toWString(7u), u"7"},
        {Utils::toWString(true), u"1"},
        {Utils::toWString(false), u"0"},
        {Utils::toWString(0.5f), u"0.5"},
        {Utils::toWString(2.0f), u"2"},
        {Utils::toWString(-1.25), u"-1.25"},
        {Utils::toWString(123456789.0f), u"1.23457e+08"},
        {Utils::toWString(0.0000001), u"1e-07"},
        {Utils::toWString(1.0f / 3.0f), u"0.333333"},
        {Utils::toWString(Vector2(3.0f, 4.5f)), u"3, 4.5"},
        {Utils::toWString(Point2(-3, 4)), u"-3, 4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, WString(c.expected)) << toUTF8(c.actual);

    Utils::WTextStream stream;
    // precision returns the previous setting, here the default 6, and the new one also applies to
    // the components of a vector: 1.23456 is written as 1.23.
    EXPECT_EQ(stream.precision(3), 6);
    stream << u"pos " << Vector2(1.23456f, 2.0f) << u'!';
    EXPECT_EQ(stream.str(), WString(u"pos 1.23, 2!"));

    std::wostringstream wide;
    wide << Vector2(1.5f, -2.0f) << L" " << Point2(7, 8);
    EXPECT_EQ(wide.str(), L"1.5, -2 7, 8");
}

TEST(Convert, WrittenNumbersReadBack)
{
    const float values[] = {0.1f, -123.456f, 1e-5f, 98765.4f};
    for (float v : values)
    {
        Utils::WTextStream stream;
        stream.precision(9); // enough digits for an exact float round trip
        stream << v;
        // None of the values is 0, so a read that fails cannot pass by accident.
        float back = 0.0f;
        Utils::fromWString(back, stream.str());
        EXPECT_EQ(back, v);
    }
    int n = 0;
    // Written as a subtraction because 2147483648 does not fit an int; the literal with a minus
    // sign would select a wider overload.
    EXPECT_EQ(Utils::fromWString(n, Utils::toWString(-2147483647 - 1)), std::numeric_limits<int>::min());
}
