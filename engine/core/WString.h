#pragma once

#include "base/Export.h"

#include <cstdint>
#include <string>

// Wide text of the engine: UTF-16 code units. Lengths and indices count code
// units, as every stored format and configuration text does.
class TK_API WString : public std::u16string
{
public:
    WString() = default;
    WString(const char16_t* text);
    WString(const char16_t* text, size_type count);
    WString(const std::u16string& text);
    WString(std::u16string&& text) noexcept;
    WString(size_type count, char16_t ch);
    WString(const WString&) = default;
    WString(WString&&) noexcept = default;
    virtual ~WString();

    const WString& operator=(const WString& other);
    WString& operator=(WString&& other) noexcept = default;

    WString& toLower();
    WString& toUpper();
    WString lower() const;
    WString upper() const;
    WString& trimSpaces();
    WString trimSpaces() const;

    static const WString EMPTY;
};

namespace ANSI
{
// Narrow (byte) text, used only where a narrow interface needs it.
class TK_API String : public std::string
{
public:
    String() = default;
    String(const char* text);
    String(const char* text, size_type count);
    String(const std::string& text);
    String(std::string&& text) noexcept;
    String(const String&) = default;
    String(String&&) noexcept = default;
    virtual ~String();

    const String& operator=(const String& other);
    String& operator=(String&& other) noexcept = default;

    String& toLower();
    String& toUpper();
    String& trimSpaces();
    String trimSpaces() const;

    static const String EMPTY;
};
} // namespace ANSI

// ------------------------------------------------------------ conversions
// Latin-1 narrowing: every code unit up to U+00FF becomes the byte of the same
// value; a single unit above U+00FF makes the whole result empty. Stops at the
// first NUL; at most 8181 bytes (longer text is cut there).
TK_API ANSI::String toANSI(const WString& text);

// UTF-16 to UTF-8 over the whole stored length, embedded NULs included. A lone
// surrogate is written as U+FFFD.
TK_API ANSI::String toUTF8(const WString& text);

namespace ANSI
{
// Latin-1 widening: every byte becomes the code unit of the same value. Stops at
// the first NUL; at most 16363 code units (longer text is cut there).
TK_API WString toUNICODE(const String& text);

// UTF-8 to UTF-16 over the whole stored length. Ill-formed input (bad lead or
// continuation bytes, truncated or overlong sequences, encoded surrogates,
// values above U+10FFFF) is never rejected: each maximal ill-formed part
// becomes one U+FFFD.
TK_API WString fromUTF8(const String& text);
} // namespace ANSI

// Configuration override: assigns the source to the target unless the source is
// empty, in which case the target keeps its value. Returns the target.
TK_API WString& operator<<(WString& target, const WString& source);

template <>
struct std::hash<WString>
{
    size_t operator()(const WString& s) const noexcept { return std::hash<std::u16string>()(s); }
};
