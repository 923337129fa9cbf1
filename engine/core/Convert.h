#pragma once

#include "base/Export.h"
#include "core/WString.h"

#include <cstddef>
#include <iosfwd>

class Vector2;
class Vector3;
class Point2;
class Rect;
class Color;

namespace Utils
{
// Wide text builder used where a wide output string stream would be: it writes
// numbers in the default stream formatting (decimal integers, floats like "%g"
// with the current precision, bool as 1 or 0). The standard char16_t streams
// cannot format numbers, so this class stands in for them; the value types add
// their own operator<< for it.
class TK_API WTextStream
{
public:
    WTextStream() = default;
    explicit WTextStream(const WString& text) : m_text(text) {}

    WTextStream& operator<<(const WString& text);
    WTextStream& operator<<(const std::u16string& text);
    WTextStream& operator<<(const char16_t* text);
    WTextStream& operator<<(char16_t ch);
    WTextStream& operator<<(bool value);
    WTextStream& operator<<(short value);
    WTextStream& operator<<(unsigned short value);
    WTextStream& operator<<(int value);
    WTextStream& operator<<(unsigned int value);
    WTextStream& operator<<(long value);
    WTextStream& operator<<(unsigned long value);
    WTextStream& operator<<(long long value);
    WTextStream& operator<<(unsigned long long value);
    WTextStream& operator<<(float value);
    WTextStream& operator<<(double value);

    // Significant digits of floating-point output (6 by default, like a stream).
    int precision() const { return m_precision; }
    int precision(int digits);

    const WString& str() const { return m_text; }
    void str(const WString& text) { m_text = text; }

private:
    WString m_text;
    int m_precision = 6;
};

// Writes the value as text in default stream formatting: "-5", "1"/"0" for
// bool, "0.5" for floats, "3, 4" for a Vector2 or Point2.
template <class T>
WString toWString(const T& value)
{
    WTextStream stream;
    stream << value;
    return stream.str();
}

// Reads the value from the text like a formatted stream extraction: leading
// white space is skipped, reading stops at the first character that cannot
// continue the number and the rest is ignored. On failure (empty text, no
// digits, out of range) the value keeps what it held, so set the default
// first. Compound values take exactly one separator character (whatever it
// is) between components; once a component fails, it and all later ones keep
// their values. Returns the reference passed in.
//
//   bool           only 0 or 1 ("true" and 2 fail)
//   unsigned char  read as unsigned int starting from the current value, then
//                  the low 8 bits are kept (300 gives 44)
//   float, double  decimal or exponent form ("1.5", "-.5", "2e3"); an exponent
//                  mark without digits ("1e") fails, as in a stream
//   Vector2 x,y   Vector3 x,y,z   Point2 x,y   Rect left,top,right,bottom
//   Color          r,g,b,a in 0..255: the current components are scaled by 255,
//                  read, then divided by 255; no clamping
// Unsigned integers accept a minus sign and wrap, as stream extraction does.
template <class T>
T& fromWString(T& value, const WString& text);

template <> TK_API bool& fromWString<bool>(bool& value, const WString& text);
template <> TK_API unsigned char& fromWString<unsigned char>(unsigned char& value, const WString& text);
template <> TK_API short& fromWString<short>(short& value, const WString& text);
template <> TK_API unsigned short& fromWString<unsigned short>(unsigned short& value, const WString& text);
template <> TK_API int& fromWString<int>(int& value, const WString& text);
template <> TK_API unsigned int& fromWString<unsigned int>(unsigned int& value, const WString& text);
template <> TK_API long& fromWString<long>(long& value, const WString& text);
template <> TK_API unsigned long& fromWString<unsigned long>(unsigned long& value, const WString& text);
template <> TK_API long long& fromWString<long long>(long long& value, const WString& text);
template <> TK_API unsigned long long& fromWString<unsigned long long>(unsigned long long& value, const WString& text);
template <> TK_API float& fromWString<float>(float& value, const WString& text);
template <> TK_API double& fromWString<double>(double& value, const WString& text);
template <> TK_API Vector2& fromWString<Vector2>(Vector2& value, const WString& text);
template <> TK_API Vector3& fromWString<Vector3>(Vector3& value, const WString& text);
template <> TK_API Point2& fromWString<Point2>(Point2& value, const WString& text);
template <> TK_API Rect& fromWString<Rect>(Rect& value, const WString& text);
template <> TK_API Color& fromWString<Color>(Color& value, const WString& text);

// Reads up to count floats, one separator character between each two, into
// values; a component that cannot be read keeps its value, and so do all after
// it. Returns how many were read. The compound readers are built on it.
TK_API size_t readFloats(const WString& text, float* values, size_t count);
} // namespace Utils

// "x, y" with each component in the stream's formatting.
TK_API Utils::WTextStream& operator<<(Utils::WTextStream& stream, const Vector2& v);
TK_API Utils::WTextStream& operator<<(Utils::WTextStream& stream, const Point2& p);
// The same for the standard wide (wchar_t) streams, for code that uses them.
TK_API std::wostream& operator<<(std::wostream& stream, const Vector2& v);
TK_API std::wostream& operator<<(std::wostream& stream, const Point2& p);
