/*
 * Checks prefix matching, text replacement and printf-style formatting in the char16_t helpers of
 * Utils and the char helpers of ANSI. Tables list inputs with their expected results, and loops
 * push the rows through the overloads, so a new edge case usually needs just a new row. The
 * formatting tests also fix the length at which a result is cut. No state is shared between the
 * tests.
 */
#include "core/StringUtils.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringUtils, StartsWith)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* prefix;
        bool ignoreCase;
        bool expected;
    };
    const Case cases[] = {
        {u"", u"", false, true},            // an empty prefix always matches
        {nullptr, nullptr, false, true},
        {nullptr, u"", true, true},
        {u"", u"data", false, false},       // a non-empty prefix never matches empty text
        {nullptr, u"data", false, false},
        {u"DATA/x", u"data", false, false},
        {u"DATA/x", u"data", true, true},
        {u"data/x", u"DATA", true, true},
        {u"da", u"data", true, false},      // text shorter than the prefix
        {u"\u00C4b", u"\u00E4b", true, false}, // folding is ASCII only
        {u"data", u"data", false, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Utils::stringStartsWith(c.text, c.prefix, c.ignoreCase), c.expected);
        // WString objects are built only when both pointers are set, so the null rows exercise the
        // pointer overload alone. The other rows must give the same answer for object with object,
        // object with pointer and pointer with object.
        if (c.text != nullptr && c.prefix != nullptr)
        {
            const WString text(c.text), prefix(c.prefix);
            EXPECT_EQ(Utils::stringStartsWith(text, prefix, c.ignoreCase), c.expected);
            EXPECT_EQ(Utils::stringStartsWith(text, c.prefix, c.ignoreCase), c.expected);
            EXPECT_EQ(Utils::stringStartsWith(c.text, prefix, c.ignoreCase), c.expected);
        }
    }

    EXPECT_TRUE(ANSI::stringStartsWith("DATA/x", "data", true));
    EXPECT_FALSE(ANSI::stringStartsWith("DATA/x", "data", false));
    // The cast gives the null the type const char*, which settles overload resolution. Null text
    // counts as empty here, so an empty prefix matches it.
    EXPECT_TRUE(ANSI::stringStartsWith(static_cast<const char*>(nullptr), ""));
    EXPECT_FALSE(ANSI::stringStartsWith(ANSI::String(""), ANSI::String("a")));
    EXPECT_TRUE(ANSI::stringStartsWith(ANSI::String("abc"), "ab"));
    EXPECT_TRUE(ANSI::stringStartsWith("abc", ANSI::String("ab")));
}

TEST(StringUtils, ReplaceAll)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* search;
        const char16_t* replacement;
        const char16_t* expected;
    };
    // For "aaa" the match at index 0 becomes "b" and the search resumes at index 2, where a single
    // "a" is left, hence "ba" and not "ab".
    const Case cases[] = {
        {u"File #name# not found in #name#.", u"#name#", u"a.txt", u"File a.txt not found in a.txt."},
        {u"aaa", u"aa", u"b", u"ba"},     // left to right, no overlap
        {u"aa", u"a", u"aa", u"aaaa"},    // inserted text is not searched again
        {u"abc", u"x", u"y", u"abc"},
        {u"abc", u"", u"y", u"abc"},      // an empty search text changes nothing
        {u"", u"a", u"b", u""},
        {u"abab", u"ab", u"", u""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Utils::stringReplaceAll(WString(c.text), WString(c.search), WString(c.replacement)), WString(c.expected));
        // The same rows serve the narrow version. They hold ASCII text only, so converting them
        // loses nothing.
        EXPECT_EQ(ANSI::stringReplaceAll(toANSI(c.text), toANSI(c.search), toANSI(c.replacement)), toANSI(c.expected));
    }
}

TEST(StringUtils, ReplaceCodeUnits)
{
    const WString path(u"a\\b\\c");
    EXPECT_EQ(Utils::stringReplaceAll(path, u'\\', u'/'), WString(u"a/b/c"));
    EXPECT_EQ(path, WString(u"a\\b\\c"));
    WString inPlace(path);
    Utils::stringReplaceAllInplace(inPlace, u'\\', u'/');
    EXPECT_EQ(inPlace, WString(u"a/b/c"));

    ANSI::String narrow("x.y.z");
    EXPECT_EQ(ANSI::stringReplaceAll(narrow, '.', '_'), ANSI::String("x_y_z"));
    // The copying call above must have left narrow as "x.y.z". Had it changed its argument, no dot
    // would be left to replace and the result would be "x_y_z".
    ANSI::stringReplaceAllInplace(narrow, '.', '/');
    EXPECT_EQ(narrow, ANSI::String("x/y/z"));
}

TEST(StringUtils, WideFormat)
{
    struct Case
    {
        WString actual;
        const char16_t* expected;
    };
    // Three letters that are one code unit each but two bytes each in UTF-8. They show that width
    // and precision count code units: %5s adds two blanks, and %.2s keeps two whole letters.
    const char16_t* cyr = u"\u0416\u0443\u043A";
    // In the row with stars, 4 and 1 are taken from the arguments as width and precision. 2.25 is
    // exact in binary, and the tie rounds to the even digit, giving 2.2.
    const Case cases[] = {
        {Utils::stringFormat(u"%d of %d", 3, -12), u"3 of -12"},
        {Utils::stringFormat(u"[%5d|%-5d|%05d]", 42, 42, -42), u"[   42|42   |-0042]"},
        {Utils::stringFormat(u"%u %x %X %o", 4000000000u, 255u, 255u, 8u), u"4000000000 ff FF 10"},
        {Utils::stringFormat(u"%ld %lld %zu", -5L, 1LL << 40, size_t(7)), u"-5 1099511627776 7"},
        {Utils::stringFormat(u"%.2f %g %e", 3.14159, 0.5, 1500.0), u"3.14 0.5 1.500000e+03"},
        {Utils::stringFormat(u"%*d|%.*f", 4, 7, 1, 2.25), u"   7|2.2"},
        {Utils::stringFormat(u"%s and %ls", cyr, u"x"), u"\u0416\u0443\u043A and x"},
        {Utils::stringFormat(u"[%5s|%-4s|%.2s]", cyr, u"ab", cyr), u"[  \u0416\u0443\u043A|ab  |\u0416\u0443]"},
        {Utils::stringFormat(u"%hs", "caf\xC3\xA9"), u"caf\u00E9"},
        {Utils::stringFormat(u"%c%c", int(u'\u0416'), 'a'), u"\u0416a"},
        {Utils::stringFormat(u"100%% \u00E9 %q"), u"100% \u00E9 %q"}, // literal text kept; unknown spec copied
        {Utils::stringFormat(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {Utils::stringFormat(u"trailing %"), u"trailing %"},
        // String objects are passed as their text, never pushed through "..." whole.
        {Utils::stringFormat(u"%s: %hs, %d", WString(u"\u0416"), ANSI::String("x"), 5), u"\u0416: x, 5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, WString(c.expected)) << toUTF8(c.actual);

    // A %n that stored its count would put 2 here, for the two characters before it.
    int untouched = 12345;
    EXPECT_EQ(Utils::stringFormat(u"ab%ncd", &untouched), WString(u"abcd"));
    EXPECT_EQ(untouched, 12345); // %n never writes
}

TEST(StringUtils, FormatTruncatesAtBufferLimit)
{
    // Longer than the limit of 16379 code units, so the result is cut and the "!" is lost.
    const WString longText(20000, u'w');
    EXPECT_EQ(Utils::stringFormat(u"%s!", longText.c_str()).size(), 16379u);
    // The limit also holds for padding that the width produces, not just for copied text.
    EXPECT_EQ(Utils::stringFormat(u"%20000d", 1).size(), 16379u);
    // Text of exactly the limit comes back whole, so 16379 is the greatest length allowed, not the
    // first one refused.
    const WString exact(16379, u'w');
    EXPECT_EQ(Utils::stringFormat(u"%s", exact.c_str()), exact);

    const std::string longNarrow(20000, 'n');
    const ANSI::String narrow = ANSI::stringFormat("%s!", longNarrow.c_str());
    EXPECT_EQ(narrow.size(), 16379u);
    EXPECT_EQ(ANSI::stringFormat("%d-%s", 5, "x"), ANSI::String("5-x"));
}
