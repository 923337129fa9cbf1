#include "resources/Font.h"

#include "core/Exception.h"
#include "core/FileManager.h"
#include "resources/FontFile.h"

#include <cstring>
#include <memory>

namespace
{
// Reads up to count bytes, as many as the file still gives.
uint32_t readSome(iFile& file, uint8_t* buffer, uint32_t count)
{
    uint32_t total = 0;
    while (total < count)
    {
        const uint32_t got = file.read(buffer + total, count - total);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}
} // namespace

cFont::cFont(int group, const WString& path) : m_group(group), m_name(path)
{
    reload();
}

void cFont::reload()
{
    using namespace FontFile;

    // The file closes on every path, errors included.
    std::unique_ptr<iFile> file(iFileManager::getInstance()->openFile(m_name));

    // Read into fresh maps so that a broken file leaves the font as it was.
    Glyphs glyphs;
    Kerning kerning;
    uint8_t record[GLYPH_SIZE];

    if (readSome(*file, record, HEADER_SIZE) < HEADER_SIZE)
        Debug::raise(u"error_font_bad_header");
    if (std::memcmp(record, MAGIC, 4) != 0)
        Debug::raise(u"error_font_bad_format");
    const uint16_t count = getU16(record + 4);

    for (uint16_t i = 0; i < count; ++i)
    {
        if (readSome(*file, record, GLYPH_SIZE) < GLYPH_SIZE)
            Debug::raise(u"error_font_bad_symbol");
        sSymbolParameters& glyph = glyphs[getU16(record)];
        glyph.left = getF32(record + 2);
        glyph.top = getF32(record + 6);
        glyph.width = getF32(record + 10);
        glyph.height = getF32(record + 14);
        glyph.advance = getF32(record + 18);
        glyph.offset_x = 0.0f;
        glyph.offset_y = 0.0f;
    }

    // A file that ends before the spare bytes are complete has no offsets
    // and no kerning.
    if (readSome(*file, record, SPACER_SIZE) == SPACER_SIZE)
    {
        for (uint16_t i = 0; i < count; ++i)
        {
            if (readSome(*file, record, OFFSET_SIZE) < OFFSET_SIZE)
                Debug::raise(u"error_font_bad_format");
            sSymbolParameters& glyph = glyphs[getU16(record)];
            glyph.offset_x = getF32(record + 2);
            glyph.offset_y = getF32(record + 6);
        }
        while (readSome(*file, record, KERNING_SIZE) == KERNING_SIZE)
        {
            const KerningPair pair(static_cast<char16_t>(getU16(record)), static_cast<char16_t>(getU16(record + 2)));
            kerning.emplace(pair, std::make_pair(getF32(record + 4), getF32(record + 8)));
        }
    }

    m_glyphs.swap(glyphs);
    m_kerning.swap(kerning);
}

const iFont::sSymbolParameters& cFont::getSymbol(uint32_t code)
{
    return m_glyphs[code];
}

bool cFont::hasSymbol(uint32_t code) const
{
    return m_glyphs.count(code) != 0;
}

float cFont::getKerningX(char16_t first, char16_t second) const
{
    const auto it = m_kerning.find(KerningPair(first, second));
    return it == m_kerning.end() ? 0.0f : it->second.first;
}

float cFont::getKerningY(char16_t first, char16_t second) const
{
    const auto it = m_kerning.find(KerningPair(first, second));
    return it == m_kerning.end() ? 0.0f : it->second.second;
}
