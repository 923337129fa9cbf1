/*
 * Implements the UTF-16 and the byte string class on top of the standard strings, and the
 * conversions between them. Both classes use the same templates for case mapping and trimming, so
 * they behave alike. A UTF conversion runs its decoder twice, first with a sink that counts the
 * output and then with one that appends it, so memory is reserved once. The Latin-1 conversions
 * copy unit by unit instead; they stop at the first NUL and at a length limit, while the UTF ones
 * have neither stop.
 */
#include "core/WString.h"

#include <algorithm>

namespace
{
// Longest results of the Latin-1 conversions (their work buffers hold one more
// element for the terminating NUL).
constexpr size_t ANSI_LIMIT = 8181;
constexpr size_t UNICODE_LIMIT = 16363;

constexpr char16_t REPLACEMENT = 0xFFFD;

template <class Char>
Char lowerAscii(Char c)
{
    // Bytes from 0x80 up fall outside the range whether char is signed or not, so UTF-8 sequences
    // in a byte string pass through unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c + ('a' - 'A')) : c;
}

template <class Char>
Char upperAscii(Char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - ('a' - 'A')) : c;
}

// Only U+0020 counts as a space here: tabs and line breaks are content.
template <class Str>
void trimInPlace(Str& s)
{
    const auto first = s.find_first_not_of(' ');
    // Reached for an empty string as well as for one made of spaces only.
    if (first == Str::npos)
    {
        s.clear();
        return;
    }
    const auto last = s.find_last_not_of(' ');
    // The tail must go first, since both positions refer to the untrimmed text. For "  ab " they
    // are 2 and 3: erasing from 4 leaves "  ab", and erasing two characters at the front leaves
    // "ab".
    s.erase(last + 1);
    s.erase(0, first);
}

template <class Str>
void lowerInPlace(Str& s)
{
    for (auto& c : s)
        c = lowerAscii(c);
}

template <class Str>
void upperInPlace(Str& s)
{
    for (auto& c : s)
        c = upperAscii(c);
}

// Does not check its input; the decoder in front of it passes on neither surrogates nor values
// above U+10FFFF. U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80)
    {
        out.push_back(static_cast<char>(cp));
    }
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The thresholds have to match the branches of appendUtf8, because toUTF8 reserves its buffer from
// these lengths.
size_t utf8Length(uint32_t cp)
{
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Walks UTF-16 text and calls sink(code point) for every scalar value, with
// U+FFFD for each unpaired surrogate.
template <class Sink>
void decodeUtf16(const std::u16string& text, Sink&& sink)
{
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i)
    {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF)
        {
            if (i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                // The extra step after it skips the low half, which would otherwise be reported as
                // unpaired.
                sink(0x10000u + ((static_cast<uint32_t>(u) - 0xD800u) << 10) + (text[i + 1] - 0xDC00u));
                ++i;
            }
            else
            {
                // Only the high half is consumed, so the unit after it is still decoded on its
                // own.
                sink(REPLACEMENT);
            }
        }
        else if (u >= 0xDC00 && u <= 0xDFFF)
        {
            sink(REPLACEMENT);
        }
        else
        {
            sink(u);
        }
    }
}

// Walks UTF-8 bytes and calls sink(code point) for every well-formed sequence.
// Each maximal subpart of an ill-formed sequence (the longest prefix that could
// still have begun a valid sequence, or a single bad byte) yields one U+FFFD.
template <class Sink>
void decodeUtf8(const std::string& text, Sink&& sink)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char b0 = p[i];
        if (b0 < 0x80)
        {
            sink(b0);
            ++i;
            continue;
        }
        // The number of continuation bytes still expected; the lead byte's own payload bits start
        // the code point.
        int need = 0;
        uint32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF)
        {
            need = 1;
            cp = b0 & 0x1F;
        }
        else if (b0 >= 0xE0 && b0 <= 0xEF)
        {
            need = 2;
            cp = b0 & 0x0F;
            if (b0 == 0xE0)
                lo = 0xA0; // no overlongs
            else if (b0 == 0xED)
                hi = 0x9F; // no encoded surrogates
        }
        else if (b0 >= 0xF0 && b0 <= 0xF4)
        {
            need = 3;
            cp = b0 & 0x07;
            if (b0 == 0xF0)
                lo = 0x90; // no overlongs
            else if (b0 == 0xF4)
                hi = 0x8F; // nothing above U+10FFFF
        }
        else
        {
            // A stray continuation byte, C0/C1 (always overlong) or F5..FF.
            sink(REPLACEMENT);
            ++i;
            continue;
        }
        // The lead byte is consumed before anything else is checked, so the outer loop advances
        // even when the text ends in the middle of a sequence.
        ++i;
        bool ok = true;
        for (int k = 0; k < need; ++k)
        {
            // Only the second byte has a narrowed range. ED A0 80 therefore fails at A0 and gives
            // three replacements, one for ED and one for each stray byte.
            const unsigned char lower = k == 0 ? lo : 0x80;
            const unsigned char upper = k == 0 ? hi : 0xBF;
            // On failure the index stays at the offending byte, which the outer loop then reads as
            // a possible new start: E2 82 41 gives one U+FFFD followed by "A".
            if (i >= n || p[i] < lower || p[i] > upper)
            {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
            ++i;
        }
        sink(ok ? cp : REPLACEMENT);
    }
}

void appendUtf16(std::u16string& out, uint32_t cp)
{
    if (cp < 0x10000)
    {
        out.push_back(static_cast<char16_t>(cp));
    }
    else
    {
        // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits 0x200
        // give DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}
} // namespace

// ------------------------------------------------------------------ WString

const WString WString::EMPTY;

// The standard string must not be built from a null pointer, so null becomes empty text.
WString::WString(const char16_t* text) : std::u16string(text != nullptr ? text : u"") {}
// For null the count is forced to 0 as well; otherwise that many units would be read from the
// empty literal.
WString::WString(const char16_t* text, size_type count) : std::u16string(text != nullptr ? text : u"", text != nullptr ? count : 0) {}
WString::WString(const std::u16string& text) : std::u16string(text) {}
WString::WString(std::u16string&& text) noexcept : std::u16string(std::move(text)) {}
WString::WString(size_type count, char16_t ch) : std::u16string(count, ch) {}
WString::~WString() = default;

// Returns a const reference, so the result of an assignment cannot be modified in the same
// expression.
const WString& WString::operator=(const WString& other)
{
    std::u16string::operator=(other);
    return *this;
}

WString& WString::toLower()
{
    lowerInPlace(*this);
    return *this;
}

WString& WString::toUpper()
{
    upperInPlace(*this);
    return *this;
}

WString WString::lower() const
{
    WString copy(*this);
    return copy.toLower();
}

WString WString::upper() const
{
    WString copy(*this);
    return copy.toUpper();
}

WString& WString::trimSpaces()
{
    trimInPlace(*this);
    return *this;
}

// Chosen for const objects only. On a non-const string the same call picks the overload above and
// changes the string itself.
WString WString::trimSpaces() const
{
    WString copy(*this);
    trimInPlace(copy);
    return copy;
}

// ------------------------------------------------------------- ANSI::String

namespace ANSI
{
const String String::EMPTY;

String::String(const char* text) : std::string(text != nullptr ? text : "") {}
String::String(const char* text, size_type count) : std::string(text != nullptr ? text : "", text != nullptr ? count : 0) {}
String::String(const std::string& text) : std::string(text) {}
String::String(std::string&& text) noexcept : std::string(std::move(text)) {}
String::~String() = default;

const String& String::operator=(const String& other)
{
    std::string::operator=(other);
    return *this;
}

String& String::toLower()
{
    lowerInPlace(*this);
    return *this;
}

String& String::toUpper()
{
    upperInPlace(*this);
    return *this;
}

String& String::trimSpaces()
{
    trimInPlace(*this);
    return *this;
}

String String::trimSpaces() const
{
    String copy(*this);
    trimInPlace(copy);
    return copy;
}

WString toUNICODE(const String& text)
{
    // Without a NUL, find returns npos, the largest size_t, so one of the other two limits wins.
    const size_t end = std::min({text.find('\0'), text.size(), UNICODE_LIMIT});
    WString out;
    out.resize(end);
    // The cast keeps byte 0xE9 as U+00E9; a signed char would be sign-extended to 0xFFE9.
    for (size_t i = 0; i < end; ++i)
        out[i] = static_cast<unsigned char>(text[i]);
    return out;
}

WString fromUTF8(const String& text)
{
    size_t units = 0;
    // Code points from U+10000 up count twice, matching the surrogate pair appendUtf16 writes for
    // them.
    decodeUtf8(text, [&](uint32_t cp) { units += cp >= 0x10000 ? 2 : 1; });
    WString out;
    out.reserve(units);
    decodeUtf8(text, [&](uint32_t cp) { appendUtf16(out, cp); });
    return out;
}
} // namespace ANSI

// -------------------------------------------------------------- conversions

ANSI::String toANSI(const WString& text)
{
    const size_t end = std::min({text.find(u'\0'), text.size(), ANSI_LIMIT});
    ANSI::String out;
    out.resize(end);
    for (size_t i = 0; i < end; ++i)
    {
        // One character above U+00FF discards the whole result, so an empty return can mean empty
        // input or text that does not fit. Characters at or beyond the end computed above are not
        // examined.
        if (text[i] > 0xFF)
            return ANSI::String();
        out[i] = static_cast<char>(text[i]);
    }
    return out;
}

ANSI::String toUTF8(const WString& text)
{
    size_t bytes = 0;
    decodeUtf16(text, [&](uint32_t cp) { bytes += utf8Length(cp); });
    ANSI::String out;
    out.reserve(bytes);
    decodeUtf16(text, [&](uint32_t cp) { appendUtf8(out, cp); });
    return out;
}

// Replaces rather than appends: "a" << "b" leaves "b" in the target, while an empty source leaves
// "a" there.
WString& operator<<(WString& target, const WString& source)
{
    if (!source.empty())
        target = source;
    return target;
}
