// Text codecs: UTF-8 to UTF-16 and back, Latin-1 both ways, the ini source
// converter, case and blank trimming; with the round trips they promise.

#include "FuzzSupport.h"

#include "core/UIni.h"

#include <string>

namespace
{
bool hasLoneSurrogate(const WString& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    const ANSI::String bytes(std::string(reinterpret_cast<const char*>(data), size));

    // Any bytes read as UTF-8 give well-formed UTF-16, which comes back the same.
    const WString fromBytes = ANSI::fromUTF8(bytes);
    Fuzz::check(!hasLoneSurrogate(fromBytes), "UTF-8 decoding gives no lone surrogate");
    Fuzz::check(ANSI::fromUTF8(toUTF8(fromBytes)) == fromBytes, "UTF-16 -> UTF-8 -> UTF-16");

    // Any UTF-16 units survive the trip through UTF-8 unless a surrogate is alone.
    const WString units = Fuzz::utf16(data, size);
    const WString back = ANSI::fromUTF8(toUTF8(units));
    Fuzz::check(hasLoneSurrogate(units) || back == units, "well-formed UTF-16 survives UTF-8");

    const WString latin = ANSI::toUNICODE(bytes);
    ANSI::String narrow = toANSI(latin);
    Fuzz::check(narrow.size() <= bytes.size(), "Latin-1 narrowing is no longer than its source");
    toANSI(units);

    WString text = units;
    text.toLower();
    text.toUpper();
    text.trimSpaces();
    ANSI::String copy = bytes;
    copy.toLower();
    copy.trimSpaces();

    Fuzz::run([&] { cUIni::convertSource(bytes); });
    return 0;
}
