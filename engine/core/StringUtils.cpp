/*
 * Formats printf-style texts and provides prefix tests and replacement for both 16-bit WString and
 * 8-bit ANSI::String. The wide formatter walks the format itself, since the C library's printf
 * family has no conversion for char16_t strings: it rebuilds each numeric spec as narrow text for
 * snprintf, pads strings and characters by hand, and sends the output through one bounded buffer.
 * The 8-bit formatter hands its whole format to vsnprintf, and both cut the result at
 * FORMAT_LIMIT. The prefix and replacement overloads are thin wrappers over templates shared by
 * the two character types.
 */
#include "core/StringUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
// Room of the formatting buffers, terminating NUL included.
constexpr size_t FORMAT_BUFFER = 16380;
constexpr size_t FORMAT_LIMIT = FORMAT_BUFFER - 1;

// Output with a hard limit: what does not fit is dropped.
class BoundedOutput
{
public:
    explicit BoundedOutput(size_t limit) : m_limit(limit) { m_text.reserve(256); }

    void put(char16_t c)
    {
        if (m_text.size() < m_limit)
            m_text.push_back(c);
    }
    // Widens byte by byte without decoding, which suits the ASCII that snprintf makes of numbers.
    // The cast to unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    void putNarrow(const char* s, size_t n)
    {
        for (size_t i = 0; i < n && m_text.size() < m_limit; ++i)
            m_text.push_back(static_cast<unsigned char>(s[i]));
    }
    // n must not exceed s.size(), as s is indexed unchecked; putPadded's callers clamp their count
    // for this.
    void put(const std::u16string& s, size_t n)
    {
        for (size_t i = 0; i < n && m_text.size() < m_limit; ++i)
            m_text.push_back(s[i]);
    }
    // Stopping at the limit also bounds the work: a width of a billion costs at most 16379 steps.
    void pad(size_t n)
    {
        for (size_t i = 0; i < n && m_text.size() < m_limit; ++i)
            m_text.push_back(u' ');
    }
    // Gives the collected text away, so it has to be the last call on the object.
    WString take() { return WString(std::move(m_text)); }

private:
    size_t m_limit;
    std::u16string m_text;
};

// Accepts ASCII digits only, so the caller can subtract u'0' and narrow the character to char
// without loss.
bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Formats one numeric conversion with the C library, given the narrow spec.
template <class T>
void formatNumber(BoundedOutput& out, const std::string& spec, T value)
{
    // Numbers of ordinary width fit here, which spares them a heap allocation.
    char small[128];
    const int needed = std::snprintf(small, sizeof small, spec.c_str(), value);
    // snprintf reports an error as a negative value, for instance for a field wider than int can
    // count; the conversion then adds nothing.
    if (needed < 0)
        return;
    // needed leaves out the terminating NUL, so 127 characters still fit and 128 take the path
    // below.
    if (static_cast<size_t>(needed) < sizeof small)
    {
        out.putNarrow(small, static_cast<size_t>(needed));
        return;
    }
    // Wide fields (huge widths or precisions): measure, but never beyond the limit.
    const size_t size = std::min<size_t>(static_cast<size_t>(needed), FORMAT_LIMIT) + 1;
    // size includes the NUL. A field of 20000 characters gives size 16380, of which 16379 are
    // passed on.
    std::string big(size, '\0');
    std::snprintf(big.data(), size, spec.c_str(), value);
    out.putNarrow(big.data(), size - 1);
}

// Pads with spaces to width, on the right when left is set. Count 2 and width 5 add 3 spaces; text
// longer than the width is never cut here, only by count.
void putPadded(BoundedOutput& out, const std::u16string& text, size_t count, int width, bool left)
{
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    const size_t padding = w > count ? w - count : 0;
    if (!left)
        out.pad(padding);
    out.put(text, count);
    if (left)
        out.pad(padding);
}

std::u16string narrowUtf8ToWide(const char* s)
{
    return ANSI::fromUTF8(ANSI::String(s));
}
} // namespace

namespace Utils
{
// Supports the C conversions with one difference in strings: %s and %S take char16_t text, %hs
// takes UTF-8. For example "%-4s|%03d" with u"ab" and 7 gives "ab  |007": the string is padded by
// putPadded, the number by snprintf. A null format gives an empty text.
WString vstringFormat(const char16_t* format, va_list args)
{
    BoundedOutput out(FORMAT_LIMIT);
    if (format == nullptr)
        return out.take();

    va_list ap;
    // Arguments are consumed from a copy, so the caller's list is not advanced and stays the
    // caller's to end.
    va_copy(ap, args);
    const char16_t* p = format;
    while (*p != 0)
    {
        if (*p != u'%')
        {
            out.put(*p++);
            continue;
        }
        // Remembers the percent sign so that a spec that is cut off or unknown can be copied to
        // the output unchanged.
        const char16_t* const start = p++;
        std::string spec = "%";
        bool left = false;
        // flags
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0' || *p == u'\'')
        {
            // Only %s and %c need this, as they are padded here; snprintf reads the same flag from
            // spec.
            if (*p == u'-')
                left = true;
            spec.push_back(static_cast<char>(*p++));
        }
        // width
        int width = 0;
        if (*p == u'*')
        {
            width = va_arg(ap, int);
            ++p;
            // As in C, a negative width argument means left alignment: -5 becomes the flag '-' and
            // width 5. INT32_MIN has no positive counterpart in int, so negating it would
            // overflow; it becomes INT32_MAX.
            if (width < 0)
            {
                left = true;
                spec.push_back('-');
                width = width == INT32_MIN ? INT32_MAX : -width;
            }
            spec += std::to_string(width);
        }
        else
        {
            while (isAsciiDigit(*p))
            {
                // Stops growing once above 100000000, so the largest value reached is 1000000009,
                // which still fits an int.
                width = width > 100000000 ? width : width * 10 + (*p - u'0');
                spec.push_back(static_cast<char>(*p++));
            }
        }
        // precision
        int precision = -1;
        if (*p == u'.')
        {
            ++p;
            if (*p == u'*')
            {
                // A negative argument counts as no precision at all: it is left out of spec and
                // ignored by %s.
                precision = va_arg(ap, int);
                ++p;
            }
            else
            {
                // A dot without digits means precision 0, so "%.s" prints nothing.
                precision = 0;
                while (isAsciiDigit(*p))
                {
                    precision = precision > 100000000 ? precision : precision * 10 + (*p - u'0');
                    ++p;
                }
            }
            if (precision >= 0)
                spec += "." + std::to_string(precision);
        }
        // length
        std::string length;
        // Collects a run of modifiers, so that "hh" and "ll" arrive as one text to compare below.
        while (*p == u'h' || *p == u'l' || *p == u'j' || *p == u'z' || *p == u't' || *p == u'L' || *p == u'q')
            length.push_back(static_cast<char>(*p++));
        if (length == "q")
            length = "ll";

        const char16_t conversion = *p;
        if (conversion == 0)
        {
            // A spec cut off by the end of the format is copied as it stands.
            for (const char16_t* q = start; q != p; ++q)
                out.put(*q);
            break;
        }
        ++p;
        // The modifier has to follow width and precision, directly before the conversion letter,
        // for snprintf to accept the spec.
        spec += length;
        switch (conversion)
        {
        case u'%':
            out.put(u'%');
            break;
        case u'd':
        case u'i':
            spec.push_back(static_cast<char>(conversion));
            // The type read must match the modifier, or this and later arguments would be read
            // wrongly. char and short arrive promoted to int, and snprintf narrows them again:
            // "%hhd" with 300 prints 44. Any modifier not listed falls back to a plain int
            // conversion without flags, width or precision.
            if (length == "l")
                formatNumber(out, spec, va_arg(ap, long));
            else if (length == "ll")
                formatNumber(out, spec, va_arg(ap, long long));
            else if (length == "j")
                formatNumber(out, spec, va_arg(ap, intmax_t));
            else if (length == "z" || length == "t")
                formatNumber(out, spec, va_arg(ap, ptrdiff_t));
            else if (length.empty() || length == "h" || length == "hh")
                formatNumber(out, spec, va_arg(ap, int));
            else
                formatNumber(out, "%" + spec.substr(spec.size() - 1), va_arg(ap, int));
            break;
        case u'o':
        case u'u':
        case u'x':
        case u'X':
            spec.push_back(static_cast<char>(conversion));
            // The same selection as for signed numbers, with the unsigned type of each size.
            if (length == "l")
                formatNumber(out, spec, va_arg(ap, unsigned long));
            else if (length == "ll")
                formatNumber(out, spec, va_arg(ap, unsigned long long));
            else if (length == "j")
                formatNumber(out, spec, va_arg(ap, uintmax_t));
            else if (length == "z" || length == "t")
                formatNumber(out, spec, va_arg(ap, size_t));
            else if (length.empty() || length == "h" || length == "hh")
                formatNumber(out, spec, va_arg(ap, unsigned int));
            else
                formatNumber(out, "%" + spec.substr(spec.size() - 1), va_arg(ap, unsigned int));
            break;
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            spec.push_back(static_cast<char>(conversion));
            // Only "L" changes the argument type, because float is promoted to double in a
            // variable argument list.
            if (length == "L")
                formatNumber(out, spec, va_arg(ap, long double));
            else
            {
                // "l" means nothing for floating point; drop any modifier.
                if (!length.empty())
                    spec.erase(spec.size() - 1 - length.size(), length.size());
                // By now the modifier is cut out from before the last letter: "%.2lf" has become
                // "%.2f".
                formatNumber(out, spec, va_arg(ap, double));
            }
            break;
        case u'p':
            // Flags, width and precision are not passed on for pointers.
            formatNumber(out, "%p", va_arg(ap, void*));
            break;
        case u'c':
        {
            // Characters arrive promoted to int; "h" keeps the low byte, otherwise the low 16 bits
            // form one UTF-16 unit.
            const int value = va_arg(ap, int);
            const std::u16string text(1, length == "h" ? static_cast<char16_t>(static_cast<unsigned char>(value)) : static_cast<char16_t>(value));
            putPadded(out, text, 1, width, left);
            break;
        }
        case u's':
        case u'S':
        {
            std::u16string text;
            if (length == "h")
            {
                // The whole narrow text is converted before any precision applies, so it must be
                // terminated even when a precision is given.
                const char* narrow = va_arg(ap, const char*);
                text = narrow != nullptr ? narrowUtf8ToWide(narrow) : u"(null)";
            }
            else
            {
                const char16_t* wide = va_arg(ap, const char16_t*);
                if (wide == nullptr)
                    text = u"(null)";
                else if (precision >= 0)
                {
                    // Read no further than the precision allows: the text need not be terminated.
                    size_t n = 0;
                    while (n < static_cast<size_t>(precision) && wide[n] != 0)
                        ++n;
                    text.assign(wide, n);
                }
                else
                    text = wide;
            }
            size_t count = text.size();
            // Precision counts UTF-16 units, for %hs too, where it applies to the converted text
            // rather than to the UTF-8 bytes.
            if (precision >= 0 && static_cast<size_t>(precision) < count)
                count = static_cast<size_t>(precision);
            putPadded(out, text, count, width, left);
            break;
        }
        case u'n':
            // Writing through an argument pointer is never wanted from a format text.
            (void)va_arg(ap, void*);
            break;
        default:
            // Unknown conversion: copied as it stands, no argument taken.
            for (const char16_t* q = start; q != p; ++q)
                out.put(*q);
            break;
        }
    }
    va_end(ap);
    return out.take();
}

// format is a plain pointer because va_start needs a last named parameter that is not a reference.
WString formatVarArgs(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    WString result = vstringFormat(format, args);
    va_end(args);
    return result;
}
} // namespace Utils

// ------------------------------------------------------------ shared helpers

namespace
{
// Folds A to Z only, independent of the locale; other letters, accented ones included, compare
// exactly even when case is ignored.
template <class Char>
Char foldAscii(Char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c + ('a' - 'A')) : c;
}

// Needs a terminated, non-null text; lengthOf adds the null check.
template <class Char>
size_t textLength(const Char* s)
{
    size_t n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

// An empty or null prefix matches everything, even a null text, so that test has to come first.
// The length check keeps the loop inside text. With ignoreCase, "Config" starts with "con".
template <class Char>
bool startsWith(const Char* text, size_t textLen, const Char* prefix, size_t prefixLen, bool ignoreCase)
{
    if (prefix == nullptr || prefixLen == 0)
        return true;
    if (text == nullptr || textLen == 0 || textLen < prefixLen)
        return false;
    for (size_t i = 0; i < prefixLen; ++i)
    {
        Char a = text[i];
        Char b = prefix[i];
        if (ignoreCase)
        {
            a = foldAscii(a);
            b = foldAscii(b);
        }
        if (a != b)
            return false;
    }
    return true;
}

// Lets the pointer overloads pass null on to startsWith, where it counts as empty.
template <class Char>
size_t lengthOf(const Char* s)
{
    return s != nullptr ? textLength(s) : 0;
}

// Scans once from left to right and never searches inserted text again, so replacing "a" by "aa"
// ends. Matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
template <class Str>
Str replaceAll(const Str& text, const Str& search, const Str& replacement)
{
    // An empty search text would match at every cursor without moving it, and the loop would not
    // end.
    if (search.empty())
        return text;
    Str result;
    size_t cursor = 0;
    for (;;)
    {
        const size_t match = text.find(search, cursor);
        if (match == Str::npos)
            break;
        result.append(text, cursor, match - cursor);
        result.append(replacement);
        cursor = match + search.size();
    }
    // Adds what follows the last match, or the whole text when nothing matched.
    result.append(text, cursor, Str::npos);
    return result;
}

template <class Str, class Char>
void replaceChar(Str& text, Char from, Char to)
{
    for (auto& c : text)
        if (c == from)
            c = to;
}
} // namespace

namespace Utils
{
// The WString overloads compare by stored size, while the pointer overloads end at the first NUL.
bool stringStartsWith(const WString& text, const WString& prefix, bool ignoreCase)
{
    return startsWith(text.data(), text.size(), prefix.data(), prefix.size(), ignoreCase);
}

bool stringStartsWith(const char16_t* text, const WString& prefix, bool ignoreCase)
{
    return startsWith(text, lengthOf(text), prefix.data(), prefix.size(), ignoreCase);
}

bool stringStartsWith(const WString& text, const char16_t* prefix, bool ignoreCase)
{
    return startsWith(text.data(), text.size(), prefix, lengthOf(prefix), ignoreCase);
}

bool stringStartsWith(const char16_t* text, const char16_t* prefix, bool ignoreCase)
{
    return startsWith(text, lengthOf(text), prefix, lengthOf(prefix), ignoreCase);
}

WString stringReplaceAll(const WString& text, const WString& search, const WString& replacement)
{
    return replaceAll<WString>(text, search, replacement);
}

WString stringReplaceAll(const WString& text, char16_t from, char16_t to)
{
    WString copy(text);
    replaceChar(copy, from, to);
    return copy;
}

void stringReplaceAllInplace(WString& text, char16_t from, char16_t to)
{
    replaceChar(text, from, to);
}
} // namespace Utils

namespace ANSI
{
// Here %s takes char text, unlike in the wide formatter. A null format or a failed conversion
// gives an empty string.
String vstringFormat(const char* format, va_list args)
{
    if (format == nullptr)
        return String();
    std::string buffer(FORMAT_BUFFER, '\0');
    va_list ap;
    va_copy(ap, args);
    const int written = std::vsnprintf(buffer.data(), FORMAT_BUFFER, format, ap);
    va_end(ap);
    if (written < 0)
        return String();
    // vsnprintf returns the length the full text would need, which may exceed the buffer: 20000 is
    // cut to 16379. Shrinking also removes the unused zero bytes behind a short text.
    buffer.resize(std::min<size_t>(static_cast<size_t>(written), FORMAT_LIMIT));
    return String(std::move(buffer));
}

String stringFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    String result = vstringFormat(format, args);
    va_end(args);
    return result;
}

bool stringStartsWith(const String& text, const String& prefix, bool ignoreCase)
{
    return startsWith(text.data(), text.size(), prefix.data(), prefix.size(), ignoreCase);
}

bool stringStartsWith(const char* text, const String& prefix, bool ignoreCase)
{
    return startsWith(text, lengthOf(text), prefix.data(), prefix.size(), ignoreCase);
}

bool stringStartsWith(const String& text, const char* prefix, bool ignoreCase)
{
    return startsWith(text.data(), text.size(), prefix, lengthOf(prefix), ignoreCase);
}

bool stringStartsWith(const char* text, const char* prefix, bool ignoreCase)
{
    return startsWith(text, lengthOf(text), prefix, lengthOf(prefix), ignoreCase);
}

String stringReplaceAll(const String& text, const String& search, const String& replacement)
{
    return replaceAll<String>(text, search, replacement);
}

// Works on a copy and leaves text unchanged; the length stays the same because each character is
// replaced by exactly one.
String stringReplaceAll(const String& text, char from, char to)
{
    String copy(text);
    replaceChar(copy, from, to);
    return copy;
}

void stringReplaceAllInplace(String& text, char from, char to)
{
    replaceChar(text, from, to);
}
} // namespace ANSI
