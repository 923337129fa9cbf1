/*
 * Converts numbers and small value types to wide text and back, without depending on the C locale
 * the process has set. On the way out, the WTextStream operators append to one string, with digits
 * produced by std::to_chars. On the way in, Reader walks a cursor over the text and refuses
 * further reads after the first failure. The compound types share one Reader across their
 * components, so what was read before a failure is stored and the rest keeps its old value. The
 * fromWString functions do not report failure; only readFloats returns a count, so callers set
 * defaults beforehand.
 */
#include "core/Convert.h"

#include "core/Color.h"
#include "core/Point2.h"
#include "core/Rect.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <ostream>
#include <string>
#include <type_traits>

namespace
{
// Formatted extraction over wide text, with the rules of a standard stream in
// the classic locale. Once a read fails, every later read fails too.
class Reader
{
public:
    // Holds pointers into the caller's text and makes no copy, so the text must outlive the reader
    // and stay unchanged while it is in use.
    explicit Reader(const WString& text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    bool good() const { return m_good; }

    // Takes one character, whatever it is (the separator of compound values).
    bool skipOne()
    {
        // Running out of text counts as a failed read: for a Vector2 given "5", x is read, the
        // missing separator fails here and y is left alone.
        if (!m_good || m_p == m_end)
            return m_good = false;
        ++m_p;
        return true;
    }

    // Gathers the digits as an unsigned magnitude and applies the sign and the range of T
    // afterwards. The result is written only on success, so a failed read leaves out untouched.
    template <class T>
    bool readInteger(T& out)
    {
        static_assert(std::is_integral_v<T>);
        if (!m_good)
            return false;
        skipSpace();
        bool negative = false;
        if (m_p != m_end && (*m_p == u'+' || *m_p == u'-'))
        {
            negative = *m_p == u'-';
            ++m_p;
        }
        using Wide = unsigned long long;
        Wide magnitude = 0;
        bool digits = false;
        bool overflow = false;
        while (m_p != m_end && *m_p >= u'0' && *m_p <= u'9')
        {
            const unsigned d = static_cast<unsigned>(*m_p - u'0');
            // Tests before multiplying, because the product itself could wrap. With a 64-bit
            // maximum of 18446744073709551615, a magnitude of 1844674407370955161 may still take
            // the digit 5, but the digit 6 sets overflow.
            if (magnitude > (std::numeric_limits<Wide>::max() - d) / 10)
                overflow = true;
            else
                magnitude = magnitude * 10 + d;
            digits = true;
            ++m_p;
        }
        if (!digits || overflow)
            return m_good = false;
        if constexpr (std::is_signed_v<T>)
        {
            // The negative range reaches one further than the positive one. For short, maxPositive
            // is 32767: "-32768" passes and "32768" fails.
            const Wide maxPositive = static_cast<Wide>(std::numeric_limits<T>::max());
            if (negative)
            {
                if (magnitude > maxPositive + 1)
                    return m_good = false;
                // The minimum is returned directly, since its magnitude does not fit T before the
                // sign is applied (32768 is not a short).
                out = magnitude == maxPositive + 1 ? std::numeric_limits<T>::min() : static_cast<T>(-static_cast<T>(magnitude));
            }
            else
            {
                if (magnitude > maxPositive)
                    return m_good = false;
                out = static_cast<T>(magnitude);
            }
        }
        else
        {
            // The range test looks at the magnitude alone, before the sign. For unsigned short,
            // "65536" fails while "-1" passes and becomes 65535.
            if (magnitude > static_cast<Wide>(std::numeric_limits<T>::max()))
                return m_good = false;
            // A minus sign on an unsigned value wraps, as stream extraction does.
            out = negative ? static_cast<T>(-static_cast<T>(magnitude)) : static_cast<T>(magnitude);
        }
        return true;
    }

    // Collects the characters a stream accepts for a floating-point field
    // (sign, digits, one point, an exponent after mantissa digits), then
    // converts the whole field; a field that does not convert entirely fails.
    template <class T>
    bool readFloat(T& out)
    {
        if (!m_good)
            return false;
        skipSpace();
        std::string field;
        if (m_p != m_end && (*m_p == u'+' || *m_p == u'-'))
            field.push_back(static_cast<char>(*m_p++));
        bool mantissaDigits = false;
        bool point = false;
        bool exponent = false;
        while (m_p != m_end)
        {
            const char16_t c = *m_p;
            if (c >= u'0' && c <= u'9')
            {
                if (!exponent)
                    mantissaDigits = true;
                field.push_back(static_cast<char>(c));
            }
            else if (c == u'.' && !point && !exponent)
            {
                point = true;
                // A second point, or a point after the exponent mark, ends the field instead of
                // failing it: "1.5.2" reads as 1.5 and leaves ".2" for the next read.
                field.push_back('.');
            }
            else if ((c == u'e' || c == u'E') && mantissaDigits && !exponent)
            {
                exponent = true;
                field.push_back('e');
                // A sign is accepted only directly after the exponent mark. The cursor moves onto
                // the sign here, and the increment at the end of the loop then steps past it.
                if (m_p + 1 != m_end && (m_p[1] == u'+' || m_p[1] == u'-'))
                {
                    ++m_p;
                    field.push_back(static_cast<char>(*m_p));
                }
            }
            else
            {
                break;
            }
            ++m_p;
        }
        if (field.empty())
            return m_good = false;

        // Created on first use and kept for the life of the process. Converting with it keeps "."
        // as the decimal point even if the program has set a locale that uses a comma.
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        char* end = nullptr;
        T value;
        if constexpr (std::is_same_v<T, float>)
            value = strtof_l(field.c_str(), &end, classic);
        else
            value = strtod_l(field.c_str(), &end, classic);
        // Rejects a lone sign or point, where nothing converts, and a field such as "1e", where
        // the conversion stops after "1" and leaves the mark over.
        if (end == field.c_str() || *end != '\0')
            return m_good = false;
        // Letters such as "inf" never enter the field, so an infinity can only come from overflow.
        // A value too small to represent is accepted as whatever the conversion returns.
        if (std::isinf(value)) // out of range
            return m_good = false;
        out = value;
        return true;
    }

private:
    // Covers the ASCII blanks only: space, and tab through carriage return. Other Unicode spaces
    // stay in place and make the number read fail.
    void skipSpace()
    {
        while (m_p != m_end && (*m_p == u' ' || (*m_p >= u'\t' && *m_p <= u'\r')))
            ++m_p;
    }

    const char16_t* m_p;
    const char16_t* m_end;
    // Cleared by the first failure and never set again, which is what keeps later components of a
    // compound value from being read out of step.
    bool m_good = true;
};

// Only the start of the text has to be a number: "12px" stores 12, while "px" leaves value as it
// was.
template <class T>
T& readIntegerInto(T& value, const WString& text)
{
    Reader reader(text);
    T temp{};
    if (reader.readInteger(temp))
        value = temp;
    return value;
}

template <class T>
T& readFloatInto(T& value, const WString& text)
{
    Reader reader(text);
    T temp{};
    if (reader.readFloat(temp))
        value = temp;
    return value;
}

template <class Int>
void appendInteger(WString& out, Int value)
{
    // The longest 64-bit integer takes 20 characters with its sign, so the conversion cannot run
    // out of room and its error code needs no check.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    for (const char* p = buffer; p != result.ptr; ++p)
        out.push_back(static_cast<char16_t>(*p));
}

template <class Float>
void appendFloat(WString& out, Float value, int precision)
{
    // Default stream formatting is "%g" with the stream's precision; to_chars
    // gives exactly that without depending on the C locale.
    char buffer[512];
    // WTextStream caps the precision at 100 digits, which keeps the output well inside the buffer.
    // At the default precision of 6, 1234567 is written as "1.23457e+06".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    if (result.ec != std::errc())
        return;
    for (const char* p = buffer; p != result.ptr; ++p)
        out.push_back(static_cast<char16_t>(*p));
}
} // namespace

namespace Utils
{
// ------------------------------------------------------------ WTextStream

WTextStream& WTextStream::operator<<(const WString& text)
{
    m_text += text;
    return *this;
}

WTextStream& WTextStream::operator<<(const std::u16string& text)
{
    m_text += text;
    return *this;
}

WTextStream& WTextStream::operator<<(const char16_t* text)
{
    // A null pointer appends nothing.
    if (text != nullptr)
        m_text += text;
    return *this;
}

WTextStream& WTextStream::operator<<(char16_t ch)
{
    m_text.push_back(ch);
    return *this;
}

WTextStream& WTextStream::operator<<(bool value)
{
    m_text.push_back(value ? u'1' : u'0');
    return *this;
}

WTextStream& WTextStream::operator<<(short value) { appendInteger(m_text, value); return *this; }
WTextStream& WTextStream::operator<<(unsigned short value) { appendInteger(m_text, value); return *this; }
WTextStream& WTextStream::operator<<(int value) { appendInteger(m_text, value); return *this; }
WTextStream& WTextStream::operator<<(unsigned int value) { appendInteger(m_text, value); return *this; }
WTextStream& WTextStream::operator<<(long value) { appendInteger(m_text, value); return *this; }
WTextStream& WTextStream::operator<<(unsigned long value) { appendInteger(m_text, value); return *this; }
WTextStream& WTextStream::operator<<(long long value) { appendInteger(m_text, value); return *this; }
WTextStream& WTextStream::operator<<(unsigned long long value) { appendInteger(m_text, value); return *this; }

WTextStream& WTextStream::operator<<(float value)
{
    appendFloat(m_text, value, m_precision);
    return *this;
}

WTextStream& WTextStream::operator<<(double value)
{
    appendFloat(m_text, value, m_precision);
    return *this;
}

// Returns the previous setting so a caller can restore it later. A negative argument goes back to
// the default of 6.
int WTextStream::precision(int digits)
{
    const int old = m_precision;
    // A precision of 0 means 1 significant digit for "%g"; keep it sane.
    m_precision = digits < 0 ? 6 : (digits > 100 ? 100 : digits);
    return old;
}

// ------------------------------------------------------------- readers

template <>
bool& fromWString<bool>(bool& value, const WString& text)
{
    Reader reader(text);
    // Starting at -1 and testing the number itself means "10" fails as a whole instead of being
    // taken as its first digit; "01" still reads as true.
    long temp = -1;
    if (reader.readInteger(temp) && (temp == 0 || temp == 1))
        value = temp == 1;
    return value;
}

template <>
unsigned char& fromWString<unsigned char>(unsigned char& value, const WString& text)
{
    // Seeded with the current value so that a failed read writes the same byte back. A minus sign
    // wraps first, so "-1" ends as 255.
    unsigned int wide = value;
    readIntegerInto(wide, text);
    value = static_cast<unsigned char>(wide & 0xFFu);
    return value;
}

template <> short& fromWString<short>(short& value, const WString& text) { return readIntegerInto(value, text); }
template <> unsigned short& fromWString<unsigned short>(unsigned short& value, const WString& text) { return readIntegerInto(value, text); }
template <> int& fromWString<int>(int& value, const WString& text) { return readIntegerInto(value, text); }
template <> unsigned int& fromWString<unsigned int>(unsigned int& value, const WString& text) { return readIntegerInto(value, text); }
template <> long& fromWString<long>(long& value, const WString& text) { return readIntegerInto(value, text); }
template <> unsigned long& fromWString<unsigned long>(unsigned long& value, const WString& text) { return readIntegerInto(value, text); }
template <> long long& fromWString<long long>(long long& value, const WString& text) { return readIntegerInto(value, text); }
template <> unsigned long long& fromWString<unsigned long long>(unsigned long long& value, const WString& text) { return readIntegerInto(value, text); }
template <> float& fromWString<float>(float& value, const WString& text) { return readFloatInto(value, text); }
template <> double& fromWString<double>(double& value, const WString& text) { return readFloatInto(value, text); }

size_t readFloats(const WString& text, float* values, size_t count)
{
    Reader reader(text);
    size_t read = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // The separator is a single character, and readFloat then skips blanks. "1, 2" therefore
        // gives both numbers, but in "1 , 2" the space is taken as the separator and the comma
        // fails the second read.
        if (i > 0 && !reader.skipOne())
            break;
        if (!reader.readFloat(values[i]))
            break;
        ++read;
    }
    return read;
}

template <>
Vector2& fromWString<Vector2>(Vector2& value, const WString& text)
{
    // Preloaded with the current components, because readFloats leaves the entries it cannot read
    // untouched and all of them are copied back.
    float v[2] = {value.x, value.y};
    readFloats(text, v, 2);
    value.x = v[0];
    value.y = v[1];
    return value;
}

template <>
Vector3& fromWString<Vector3>(Vector3& value, const WString& text)
{
    float v[3] = {value.x, value.y, value.z};
    readFloats(text, v, 3);
    value.x = v[0];
    value.y = v[1];
    value.z = v[2];
    return value;
}

template <>
Point2& fromWString<Point2>(Point2& value, const WString& text)
{
    Reader reader(text);
    // Components are read as integers straight into the point. A decimal point therefore acts as
    // the separator: "3.5, 7" gives x 3 and y 5.
    if (reader.readInteger(value.x) && reader.skipOne())
        reader.readInteger(value.y);
    return value;
}

template <>
Rect& fromWString<Rect>(Rect& value, const WString& text)
{
    float v[4] = {value.leftTop.x, value.leftTop.y, value.rightBottom.x, value.rightBottom.y};
    readFloats(text, v, 4);
    value.leftTop.x = v[0];
    value.leftTop.y = v[1];
    value.rightBottom.x = v[2];
    value.rightBottom.y = v[3];
    return value;
}

template <>
Color& fromWString<Color>(Color& value, const WString& text)
{
    // Scaled to the 0..255 range of the text so that unread components survive the division below.
    // With "255, 0" and a blue of 0.5, blue goes in as 127.5 and comes back as 0.5.
    float v[4] = {value.r * 255.0f, value.g * 255.0f, value.b * 255.0f, value.a * 255.0f};
    readFloats(text, v, 4);
    value.r = v[0] / 255.0f;
    value.g = v[1] / 255.0f;
    value.b = v[2] / 255.0f;
    value.a = v[3] / 255.0f;
    return value;
}
} // namespace Utils

// ------------------------------------------------------- stream operators

Utils::WTextStream& operator<<(Utils::WTextStream& stream, const Vector2& v)
{
    return stream << v.x << u", " << v.y;
}

Utils::WTextStream& operator<<(Utils::WTextStream& stream, const Point2& p)
{
    // The casts select the int overload whatever integer type the components have.
    return stream << static_cast<int>(p.x) << u", " << static_cast<int>(p.y);
}

std::wostream& operator<<(std::wostream& stream, const Vector2& v)
{
    // Here the number format follows the precision and locale set on the caller's stream, unlike
    // the WTextStream version.
    return stream << v.x << L", " << v.y;
}

std::wostream& operator<<(std::wostream& stream, const Point2& p)
{
    return stream << p.x << L", " << p.y;
}
