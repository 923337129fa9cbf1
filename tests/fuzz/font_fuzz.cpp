// Bitmap fonts (".tkf"): the file read through the file manager, then every
// glyph and kerning pair looked up.

#include "FuzzSupport.h"

#include "resources/Font.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    Fuzz::setFile(u"fuzz.tkf", data, size);
    Fuzz::run([&] {
        cFont font(0, u"fuzz.tkf");
        for (const auto& glyph : font.getGlyphs())
            Fuzz::check(font.hasSymbol(glyph.first), "a read glyph is there");
        for (const auto& pair : font.getKerning()) {
            font.getKerningX(pair.first.first, pair.first.second);
            font.getKerningY(pair.first.first, pair.first.second);
        }
        font.reload();
    });
    return 0;
}
