/*
 * Pins down two string types, the 16-bit WString and the byte-wide ANSI::String, and the
 * conversions between them. Most tests feed literal tables through one operation and compare whole
 * values. The Latin-1 conversions are lossy: they stop at a NUL, give up on units above U+00FF and
 * cut long text. The UTF-8 conversions carry the whole stored length and put U+FFFD where input is
 * ill-formed. Decoding and encoding are checked apart against known bytes first, then against each
 * other in round trips, since two matching errors would cancel out there.
 */
#include "core/WString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Goes through the conversion to std::string, so results compare with plain literals and a failed
// expectation prints the content.
std::string bytes(const ANSI::String& s)
{
    return std::string(s);
}
} // namespace

TEST(WString, TrimSpacesRemovesOnlyU0020)
{
    struct Case
    {
        const char16_t* in;
        const char16_t* out;
    };
    // Only U+0020 is trimmed, and any other character ends the trimming on its side: "\ta b "
    // loses its last blank but keeps the tab and the inner blank, and " a\n" loses only the first.
    const Case cases[] = {
        {u"   ", u""},
        {u"", u""},
        {u"\ta b ", u"\ta b"},
        {u"  x  ", u"x"},
        {u" a\n", u"a\n"},
    };
    for (const auto& c : cases)
    {
        // The const object selects the overload that returns a trimmed copy; the same call on the
        // non-const text below changes the object itself.
        const WString constText(c.in);
        EXPECT_EQ(constText.trimSpaces(), WString(c.out));
        EXPECT_EQ(constText, WString(c.in)); // the const form leaves the source alone

        WString text(c.in);
        text.trimSpaces();
        EXPECT_EQ(text, WString(c.out));

        ANSI::String narrow(toANSI(WString(c.in)));
        narrow.trimSpaces();
        EXPECT_EQ(narrow, toANSI(WString(c.out)));
    }
}

TEST(WString, CaseConversionTouchesAsciiLettersOnly)
{
    // Non-ASCII letters of both cases' alphabets stand among the ASCII ones: lower() may change
    // only B and C, upper() only z.
    WString text(u"\u00C4BC\u0416z");
    EXPECT_EQ(text.lower(), WString(u"\u00C4bc\u0416z"));
    EXPECT_EQ(text.upper(), WString(u"\u00C4BC\u0416Z"));
    EXPECT_EQ(text, WString(u"\u00C4BC\u0416z")); // copies only
    EXPECT_EQ(&text.toLower(), &text);
    EXPECT_EQ(text, WString(u"\u00C4bc\u0416z"));
    text.toUpper();
    EXPECT_EQ(text, WString(u"\u00C4BC\u0416Z"));

    // The four signs are the ASCII neighbours of the letter ranges: '@' and '[' enclose A to Z,
    // '`' and '{' enclose a to z. A range one too wide would show here, for example by turning '@'
    // (0x40) into '`' (0x60).
    ANSI::String narrow("aZ\xE4@[`{");
    narrow.toUpper();
    EXPECT_EQ(bytes(narrow), "AZ\xE4@[`{");
    narrow.toLower();
    EXPECT_EQ(bytes(narrow), "az\xE4@[`{");
}

TEST(WString, ConstructionAndAssignment)
{
    EXPECT_TRUE(WString::EMPTY.empty());
    EXPECT_TRUE(ANSI::String::EMPTY.empty());
    // A null pointer is accepted and gives an empty string.
    EXPECT_TRUE(WString(static_cast<const char16_t*>(nullptr)).empty());

    WString a(u"abc");
    WString b;
    const WString& r = (b = a);
    EXPECT_EQ(&r, &b);
    // Written after the assignment, so a buffer shared by a and b would show the 'x' in b too.
    a[0] = u'x';
    EXPECT_EQ(b, WString(u"abc")); // a value copy
}

// The operator assigns only when the source holds text, so a default set beforehand survives an
// empty value. It returns the target itself.
TEST(WString, OverrideOperatorKeepsTargetOnEmptySource)
{
    WString target(u"default");
    WString empty;
    WString value(u"from ini");
    EXPECT_EQ(&(target << empty), &target);
    EXPECT_EQ(target, WString(u"default"));
    target << value;
    EXPECT_EQ(target, WString(u"from ini"));
}

TEST(WString, LatinOneConversions)
{
    EXPECT_EQ(bytes(toANSI(WString(u"caf\u00E9"))), "caf\xE9");
    EXPECT_TRUE(toANSI(WString(u"ok \u0416")).empty()); // one unit above U+00FF empties all
    // The explicit length 5 puts the NUL and "cd" into the source, so it is the conversion that
    // ends the text after "ab".
    EXPECT_EQ(bytes(toANSI(WString(u"ab\0cd", 5))), "ab"); // stops at NUL

    EXPECT_EQ(ANSI::toUNICODE(ANSI::String("\xE9")), WString(u"\u00E9"));
    // Each byte becomes the unit of the same number, control characters and 0xFF included.
    EXPECT_EQ(ANSI::toUNICODE(ANSI::String("\xFF\x01")), WString(u"\u00FF\u0001"));
    EXPECT_EQ(ANSI::toUNICODE(ANSI::String(std::string("ab\0cd", 5))), WString(u"ab"));

    // Longer texts are cut at the limits of the work buffers, never overflowed.
    EXPECT_EQ(toANSI(WString(20000, u'x')).size(), 8181u);
    // Each direction has its own limit: 20000 characters leave 8181 when narrowed and 16363 when
    // widened. A change to either limit has to be matched here.
    EXPECT_EQ(ANSI::toUNICODE(ANSI::String(std::string(20000, 'x'))).size(), 16363u);
}

TEST(WString, Utf8KnownEncodings)
{
    // Covers one, two and three bytes. U+20AC splits into 0x2, 0x02 and 0x2C, which with the
    // marker bits give E2 82 AC.
    EXPECT_EQ(bytes(toUTF8(WString(u"A\u00E9\u0416\u20AC"))), "A\xC3\xA9\xD0\x96\xE2\x82\xAC");
    // Stored as the two units D83D DE00, which must be joined into one code point before encoding;
    // encoding each half alone would give six bytes instead of four.
    EXPECT_EQ(bytes(toUTF8(WString(u"\U0001F600"))), "\xF0\x9F\x98\x80");
    EXPECT_EQ(ANSI::fromUTF8(ANSI::String("\xF0\x9F\x98\x80")), WString(u"\U0001F600"));
    // The upper edges: U+FFFF is the last code point that fits one unit, U+10FFFF the last there
    // is and needs a surrogate pair.
    EXPECT_EQ(ANSI::fromUTF8(ANSI::String("\xEF\xBF\xBF")), WString(u"\uFFFF"));
    EXPECT_EQ(ANSI::fromUTF8(ANSI::String("\xF4\x8F\xBF\xBF")), WString(u"\U0010FFFF"));
}

TEST(WString, Utf8RoundTrip)
{
    const WString texts[] = {
        WString(u""),
        WString(u"plain ascii"),
        WString(u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440"), // Cyrillic
        WString(u"\u519C\u573A\u6E38\u620F"),                               // CJK
        WString(u"\U0001F33E \U00020000 \U0010FFFF"),                       // astral plane
        WString(u"nul\0inside", 10),                                        // whole stored length
    };
    for (const WString& text : texts)
    {
        const ANSI::String utf8 = toUTF8(text);
        EXPECT_EQ(ANSI::fromUTF8(utf8), text);
    }
    // Three letters, the NUL and six more letters: unlike toANSI, toUTF8 does not stop at the NUL.
    EXPECT_EQ(toUTF8(WString(u"nul\0inside", 10)).size(), 10u);
}

TEST(WString, IllFormedUtf8BecomesReplacementCharacters)
{
    struct Case
    {
        std::string in;
        std::u16string out;
    };
    // A mark replaces the longest run that could still begin a valid sequence. In E2 82 'x' the
    // first two bytes are such a run, so they share one mark and 'x' is kept. After E0 the next
    // byte must be A0 to BF, so in E0 80 AF the lead stands alone and each later byte is a stray:
    // three marks. ED allows only 80 to 9F next, F0 only 90 to BF and F4 only 80 to 8F, which
    // gives the counts for surrogates, overlong forms and values above U+10FFFF.
    const std::vector<Case> cases = {
        {"\x80", u"\uFFFD"},                                  // stray continuation byte
        {"a\xC3", u"a\uFFFD"},                                // truncated at the end
        {"\xE2\x82x", u"\uFFFDx"},                            // truncated, one mark per maximal part
        {"\xF0\x9F\x98", u"\uFFFD"},                          // truncated four-byte sequence
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                        // overlong two-byte form of '/'
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},              // overlong three-byte form
        {"\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},    // overlong four-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},              // encoded surrogate U+D800
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},    // above U+10FFFF
        {"\xFE\xFF", u"\uFFFD\uFFFD"},                        // bytes that never occur
        {"\xC3\xA9\x80\xC3\xA9", u"\u00E9\uFFFD\u00E9"},      // good text around a bad byte
        {"\xC3" "A", u"\uFFFD" "A"},                          // lead byte followed by ASCII
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(ANSI::fromUTF8(ANSI::String(c.in))), c.out) << "input size " << c.in.size();
}

TEST(WString, LoneSurrogatesBecomeReplacementCharacters)
{
    struct Case
    {
        std::u16string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {std::u16string(u"a") + char16_t(0xD800) + u"b", "a\xEF\xBF\xBD" "b"}, // high without low
        {std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD"},                  // low alone
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD"}, // reversed pair
        {std::u16string(1, char16_t(0xDBFF)), "\xEF\xBF\xBD"},                  // high at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytes(toUTF8(WString(c.in))), c.out);
}

TEST(WString, ArbitraryBytesDecodeToWellFormedText)
{
    // Whatever the bytes, the decoded text holds no unpaired surrogate, so it
    // survives a further round trip unchanged.
    uint32_t seed = 2024;
    for (int round = 0; round < 2000; ++round)
    {
        // Lengths run through 0 to 22, so sequences get cut off at many different places.
        std::string input(static_cast<size_t>(round % 23), '\0');
        for (char& b : input)
        {
            // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same inputs on
            // every run, so a failure can be repeated. The top byte is taken because the low bits
            // of such a generator repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            const uint32_t r = seed >> 24;
            // Bias towards lead and continuation bytes, where the faults hide.
            b = static_cast<char>(r < 64 ? r : (r < 192 ? 0x80 | (r & 0x3F) : r));
        }
        const WString decoded = ANSI::fromUTF8(ANSI::String(input));
        for (size_t i = 0; i < decoded.size(); ++i)
        {
            const char16_t u = decoded[i];
            if (u >= 0xD800 && u <= 0xDBFF)
            {
                // The assertion leaves the test on failure, so the next line cannot read past the
                // end.
                ASSERT_LT(i + 1, decoded.size());
                ASSERT_TRUE(decoded[i + 1] >= 0xDC00 && decoded[i + 1] <= 0xDFFF);
                ++i;
            }
            else
            {
                // Pairs are stepped over whole above, so a low surrogate met here has no high one
                // before it.
                ASSERT_FALSE(u >= 0xDC00 && u <= 0xDFFF);
            }
        }
        // Compared with the decoded text, not the input, whose bad bytes have already become
        // U+FFFD.
        ASSERT_EQ(ANSI::fromUTF8(toUTF8(decoded)), decoded);
    }
}
