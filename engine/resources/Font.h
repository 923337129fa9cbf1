#pragma once

#include "base/Export.h"
#include "core/Resource.h"
#include "core/WString.h"

#include <cstdint>
#include <map>
#include <utility>

// A bitmap font: per character, its rectangle in the font texture and its
// placement, plus kerning between pairs. Every value is a fraction of the
// font texture's image width (x values) or height (y values).
class TK_API iFont
{
public:
    struct sSymbolParameters
    {
        float left = 0.0f;   // texture rectangle: left,
        float top = 0.0f;    // top,
        float width = 0.0f;  // width,
        float height = 0.0f; // height
        float advance = 0.0f;
        float offset_x = 0.0f; // drawing offset from the pen position
        float offset_y = 0.0f;
    };

    iFont() = default;
    iFont(const iFont&) = default;
    iFont& operator=(const iFont&) = default;

    virtual const WString& getName() const = 0;
    virtual int getGroup() const = 0;
    // The glyph of the code (a UTF-16 code unit); a code the font lacks gets
    // an all-zero record added and returned.
    virtual const sSymbolParameters& getSymbol(uint32_t code) = 0;
    virtual bool hasSymbol(uint32_t code) const = 0;
    // Kerning of the ordered pair; 0 when the pair is not listed.
    virtual float getKerningX(char16_t first, char16_t second) const = 0;
    virtual float getKerningY(char16_t first, char16_t second) const = 0;

protected:
    virtual ~iFont() = default;
};

// The ".tkf" font resource (type 4).
class TK_API cFont : public iResource, public iFont
{
public:
    using Glyphs = std::map<uint32_t, sSymbolParameters>;
    using KerningPair = std::pair<char16_t, char16_t>;
    using Kerning = std::map<KerningPair, std::pair<float, float>>;

    // Reads the file through the file manager; raises "error_font_bad_header",
    // "error_font_bad_format" or "error_font_bad_symbol" for a broken file.
    cFont(int group, const WString& path);
    ~cFont() override = default;

    // iResource
    int getType() const override { return RESOURCE_FONT; }
    const WString& getName() const override { return m_name; }
    int getGroup() const override { return m_group; }
    void onDeviceLost() override {}
    void onDeviceReset() override {}
    void reload() override;

    // iFont
    const sSymbolParameters& getSymbol(uint32_t code) override;
    bool hasSymbol(uint32_t code) const override;
    float getKerningX(char16_t first, char16_t second) const override;
    float getKerningY(char16_t first, char16_t second) const override;

    const Glyphs& getGlyphs() const { return m_glyphs; }
    const Kerning& getKerning() const { return m_kerning; }

private:
    int m_group = 0;
    WString m_name;
    Glyphs m_glyphs;
    Kerning m_kerning;
};
