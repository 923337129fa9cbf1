#pragma once

#include "base/Export.h"
#include "core/WString.h"

#include <cstdarg>
#include <string>
#include <type_traits>

namespace Utils
{
// printf-style formatting into a new WString of at most 16379 code units
// (longer results are cut there, never overflowed).
//
// The format is wide text; everything outside conversions is copied unit by
// unit. Conversions follow printf (flags, width, precision, '*', the length
// modifiers hh h l ll j z t L) with these wide-text rules:
//   %s, %ls  a const char16_t* (NUL-terminated UTF-16; pass WString::c_str(),
//            never a WString object); null prints "(null)"
//   %hs      a const char* holding UTF-8
//   %c, %lc  a code unit (passed as int); %hc a narrow char
//   %n       is not supported: its argument is consumed and nothing is written
// Width and precision of %s and %c count UTF-16 code units.
// stringFormat itself is a thin template: a WString (or std::u16string)
// argument is passed as its c_str(), an ANSI::String as its narrow c_str(),
// so "%s" with a WString just works; any other class type is refused at
// compile time instead of being pushed through "...".
TK_API WString formatVarArgs(const char16_t* format, ...);
TK_API WString vstringFormat(const char16_t* format, va_list args);

namespace FormatArg
{
inline const char16_t* pass(const WString& s) { return s.c_str(); }
inline const char16_t* pass(const std::u16string& s) { return s.c_str(); }
inline const char* pass(const ANSI::String& s) { return s.c_str(); }
inline const char* pass(const std::string& s) { return s.c_str(); }
template <class T>
auto pass(const T& value)
{
    static_assert(std::is_trivially_copyable_v<std::decay_t<T>>,
                  "only numbers, pointers and strings can be formatted");
    return value; // arrays decay to pointers here
}
} // namespace FormatArg

template <class... Args>
WString stringFormat(const char16_t* format, const Args&... args)
{
    return formatVarArgs(format, FormatArg::pass(args)...);
}

// True when the prefix is null or empty; otherwise false when the text is null
// or empty; otherwise whether the text begins with the prefix, unit by unit,
// both sides folded to lower case (A-Z only) when ignoreCase is set.
TK_API bool stringStartsWith(const WString& text, const WString& prefix, bool ignoreCase = false);
TK_API bool stringStartsWith(const char16_t* text, const WString& prefix, bool ignoreCase = false);
TK_API bool stringStartsWith(const WString& text, const char16_t* prefix, bool ignoreCase = false);
TK_API bool stringStartsWith(const char16_t* text, const char16_t* prefix, bool ignoreCase = false);

// Every non-overlapping match of search, left to right, replaced; the inserted
// text is not searched again. An empty search text returns the text unchanged.
TK_API WString stringReplaceAll(const WString& text, const WString& search, const WString& replacement);
// Every occurrence of one code unit replaced by another.
TK_API WString stringReplaceAll(const WString& text, char16_t from, char16_t to);
TK_API void stringReplaceAllInplace(WString& text, char16_t from, char16_t to);
} // namespace Utils

namespace ANSI
{
// printf-style formatting (the C library's rules) into a new String of at most
// 16379 bytes; longer results are cut there.
TK_API String stringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
TK_API String vstringFormat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

TK_API bool stringStartsWith(const String& text, const String& prefix, bool ignoreCase = false);
TK_API bool stringStartsWith(const char* text, const String& prefix, bool ignoreCase = false);
TK_API bool stringStartsWith(const String& text, const char* prefix, bool ignoreCase = false);
TK_API bool stringStartsWith(const char* text, const char* prefix, bool ignoreCase = false);

TK_API String stringReplaceAll(const String& text, const String& search, const String& replacement);
TK_API String stringReplaceAll(const String& text, char from, char to);
TK_API void stringReplaceAllInplace(String& text, char from, char to);
} // namespace ANSI
