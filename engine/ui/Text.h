#pragma once

#include "core/Color.h"
#include "base/Export.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "resources/Font.h"
#include "ui/Panel.h"

#include <cstdint>
#include <vector>

namespace UI
{
class cPicture;

// The text control: a panel that shows a string in up to two bitmap fonts, a
// regular and a bold one. It reads a small markup ("/n" and "<br>" break the
// line, "<b>...</b>" is bold, "<color r,g,b,a>...</color>" colours), breaks
// the text into lines at a wrap width, places the lines by a horizontal and a
// vertical alignment, can justify wrapped lines, and shows every character as
// a letter: a picture of its own, pinned to the text so that it follows the
// text's transform, colour and depth. The text draws nothing itself.
//
// Everything is lazy: setters mark the sizes and/or the layout stale; size
// queries rebuild the sizes, process rebuilds the layout.
class TK_API cText : public cPanel
{
public:
    enum TextAlign : uint32_t
    {
        ALIGN_CENTER = 0,
        ALIGN_LEFT = 1,
        ALIGN_RIGHT = 2,
        ALIGN_TOP = 3,
        ALIGN_BOTTOM = 4,
    };
    // Indexes the two font slots.
    enum eFontType : uint32_t
    {
        FONT_REGULAR = 0,
        FONT_BOLD = 1,
    };
    static constexpr unsigned FONT_TYPE_COUNT = 2;
    // Applied to letters when they are created.
    enum FilteringType : uint32_t
    {
        FILTERING_NONE = 0,
        FILTERING_AUTO = 1,    // the letter's automatic filtering
        FILTERING_ALWAYS = 2,  // the render flag "use filtering"
    };

    // "_regular" and "_bold": appended to "texture" and "font" to name the
    // configuration key of each slot.
    static const WString ms_font_type_tag_add[FONT_TYPE_COUNT];

    explicit cText(cComponent* parent);
    // A memberwise copy would share the letters; texts are duplicated with
    // clone and operator=.
    cText(const cText&) = delete;
    ~cText() override;

    eClassID getClassID() const override { return CLASS_TEXT; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_CONTROL || id == CLASS_PANEL || id == CLASS_TEXT;
    }
    void loadUIni(iUIni* ini, const WString& section) override;
    // Places the letters when the layout is stale, then runs the children.
    void process() override;
    cControl* clone(cComponent* parent) override;
    void setRenderSetupCallback(RenderCallback callback) override;
    void setShaderName(const WString& name) override;

    // The text of the string-table key; nothing changes (the key included)
    // when it equals the current text.
    void setTextID(const WString& key);
    // The text as given; the key stays.
    void setTextIndirect(const WString& text);
    const WString& getText() const { return m_text; }
    const WString& getTextID() const { return m_text_id; }

    void setLineSpacing(unsigned spacing);
    unsigned getLineSpacing() const { return m_line_spacing; }
    void setJustify(bool justify);
    bool isJustify() const { return m_justify; }
    void setAlignHor(TextAlign align);
    void setAlignHor(const WString& align);
    void setAlignVer(TextAlign align);
    void setAlignVer(const WString& align);
    TextAlign getAlignHor() const { return m_align_hor; }
    TextAlign getAlignVer() const { return m_align_ver; }
    // "CENTER" -> centre, "RIGHT" -> right, anything else -> left.
    static TextAlign decodeAlignHor(const WString& text);
    // "CENTER" -> centre, "BOTTOM" -> bottom, anything else -> top.
    static TextAlign decodeAlignVer(const WString& text);

    // The wrap width in pixels; 0 does not wrap.
    void setTextRectWidth(float width);
    float getTextRectWidth() const { return m_text_width; }
    void setNeedParse(bool parse);
    bool isNeedParse() const { return m_parse_tags; }
    // Kept for callers; line breaking depends on the wrap width alone.
    void setTextWrap(bool wrap);
    bool isTextWrap() const { return m_wrap; }

    // An empty path empties the slot; any other path must name a loaded font.
    void setFontName(const WString& path, eFontType type);
    const WString& getFontName(eFontType type) const;
    // The slot's font fetched by name now: null for an empty slot; a font
    // no longer loaded fails in the resource manager.
    iFont* getFont(eFontType type) const;
    void setFontTextureName(const WString& path, eFontType type);
    const WString& getFontTextureName(eFontType type) const;

    // Stores the type and places the letters at once.
    void setFilteringType(FilteringType type);
    FilteringType getFilteringType() const { return m_filtering_type; }

    // (width of the widest line, line spacing x line count).
    Vector2 getSize();
    float getWidth();
    float getHeight();
    unsigned getLineCount();

    // Letters used by the last layout.
    unsigned long getLetterCount() const { return m_letter_count; }
    // Letter i of the pool; null when i is not below the pool size.
    cPicture* getLetter(unsigned long i) const;
    unsigned long getLetterPoolSize() const { return static_cast<unsigned long>(m_letters.size()); }
    // The glyph, in the font of the slot, of the character letter i shows;
    // an all-zero glyph when there is no such letter or font.
    const iFont::sSymbolParameters& getLetterParams(unsigned long i, eFontType type) const;

    void forceRecalcLayout();

    // The measured result, rebuilt first when stale: the text after markup
    // with the line breaks made by wrapping, and per character its font type
    // and colour; per line its width, counted spaces and whether a line
    // break of the text (or the end) ended it rather than wrapping.
    const WString& getWorkingText();
    eFontType getCharFontType(size_t index);
    const Color& getCharColor(size_t index);
    float getLineWidth(unsigned line);
    float getLineSpaceCount(unsigned line);
    bool isLineHard(unsigned line);

    // Rebuilds the working text and the line measures when stale.
    void recalcSizes();
    // Places the letters when stale (measuring first when needed).
    void recalcLayout();
    // The start of a line, relative to the text's own position (measuring
    // first when stale).
    Vector2 calcOffset(unsigned line);
    // The widened space of a justified wrapped line; 0 when not widened.
    float calcSpaceWidthForLine(unsigned line);

    // Field-selective copy: control state, shader, text, spacing, alignment,
    // fonts, filtering, then the wrap width. Justify and the parse flag stay.
    cText& operator=(const cText& source);

private:
    void markSizes() { m_sizes_stale = true; m_layout_stale = true; }
    void markLayout() { m_layout_stale = true; }
    // Copies the displayed text and its key as they are.
    void copyTextFrom(const cText& source);
    void parseMarkup();
    // The glyph of the code in the slot's font without adding it to the
    // font; null when the slot has no font.
    const iFont::sSymbolParameters* findGlyph(char16_t code, eFontType type) const;
    // Image width and height of the slot's texture; (0, 0) for an empty name.
    Vector2 fontTextureSize(eFontType type) const;
    cPicture* createLetter();

    WString m_text;
    WString m_text_id;
    WString m_working_text;
    std::vector<eFontType> m_char_font_types;
    std::vector<Color> m_char_colors;
    uint32_t m_line_spacing = 0;
    bool m_justify = false;
    TextAlign m_align_hor = ALIGN_LEFT;
    TextAlign m_align_ver = ALIGN_TOP;
    float m_text_width = 0.0f;
    bool m_parse_tags = true;
    bool m_sizes_stale = false;
    bool m_layout_stale = false;
    float m_width = 0.0f;
    float m_height = 0.0f;
    std::vector<float> m_line_widths;
    std::vector<float> m_line_space_counts;
    std::vector<bool> m_hard_line_ends;
    std::vector<cPicture*> m_letters;
    uint32_t m_letter_count = 0;
    WString m_font_names[FONT_TYPE_COUNT];
    WString m_font_texture_names[FONT_TYPE_COUNT];
    FilteringType m_filtering_type = FILTERING_AUTO;
    bool m_wrap = false;
};
} // namespace UI
