#pragma once

#include "core/Export.h"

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

template <>
struct std::hash<WString>
{
    size_t operator()(const WString& s) const noexcept { return std::hash<std::u16string>()(s); }
};
