/*
 * Turns a string with optional markup into measured lines, then into child pictures, one for each
 * character placed. Data passes through three steps: parseMarkup gives every working character a
 * font slot and a colour, recalcSizes breaks and measures the lines, and recalcLayout positions
 * the letters. Setters mark the sizes or the layout stale; size queries refresh the measurements,
 * and process() redoes a stale layout. The letters stay in m_letters and are reused from one
 * layout to the next. Fonts and textures are held by name and fetched from the resource manager on
 * use.
 */
#include "ui/Text.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/Point2.h"
#include "core/Rect.h"
#include "core/UIni.h"
#include "core/Utils.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "resources/StringManager.h"
#include "ui/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace UI
{
// Indexed by eFontType, so the order has to follow the enum. loadUIni appends these to its key
// names.
const WString cText::ms_font_type_tag_add[cText::FONT_TYPE_COUNT] = {u"_regular", u"_bold"};

namespace
{
constexpr char16_t LINE_FEED = u'\n';
constexpr char16_t CARRIAGE_RETURN = u'\r';
constexpr char16_t SPACE = u' ';
// Packed opaque white: the markup's "no colour open".
constexpr uint32_t NO_COLOR = 0xFFFFFFFFu;
// This and EMPTY are handed out by address or reference, so they must outlive every call that
// returns them.
const iFont::sSymbolParameters ZERO_GLYPH{};
const WString EMPTY;

// The unsigned parameter turns a negative value into a huge one, so a single comparison rejects
// both ends.
bool validType(unsigned type)
{
    return type < cText::FONT_TYPE_COUNT;
}

bool startsAt(const WString& text, size_t pos, const char16_t* tag)
{
    const size_t length = std::char_traits<char16_t>::length(tag);
    return pos + length <= text.size() && text.compare(pos, length, tag) == 0;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. Centred text has negative positions, and this way its letters round in the same direction
// across the origin.
float roundHalfUp(float value)
{
    return std::floor(value + 0.5f);
}
} // namespace

cText::cText(cComponent* parent) : cPanel(parent) {}

cText::~cText()
{
    // The letters come from new in createLetter and are freed here, before the base class is torn
    // down.
    hide();
    disable();
    deactivate();
    for (cPicture* letter : m_letters)
        delete letter;
    m_letters.clear();
}

// --- text ---------------------------------------------------------------------

void cText::setTextID(const WString& key)
{
    iStringManager* strings = iStringManager::getInstance();
    // Without a string manager the key itself becomes the displayed text.
    const WString text = strings != nullptr ? strings->get(key) : key;
    if (text == m_text)
        return;
    m_text_id = key;
    m_text = text;
    markSizes();
}

// Sets the displayed text without a lookup; the stored key stays as it was.
void cText::setTextIndirect(const WString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    markSizes();
}

void cText::copyTextFrom(const cText& source)
{
    // The displayed text and its key as they are: looking the displayed text
    // up as a key would fail (or store a wrong key) for any text that is not
    // itself a key.
    if (source.m_text != m_text)
        markSizes();
    // Assigned only after the comparison above, which needs the old text.
    m_text = source.m_text;
    m_text_id = source.m_text_id;
}

// --- settings -----------------------------------------------------------------

void cText::setLineSpacing(unsigned spacing)
{
    if (spacing == m_line_spacing)
        return;
    m_line_spacing = spacing;
    m_height = static_cast<float>(m_line_widths.size()) * static_cast<float>(m_line_spacing);
}

void cText::setJustify(bool justify)
{
    if (justify == m_justify)
        return;
    m_justify = justify;
    markLayout();
}

void cText::setAlignHor(TextAlign align)
{
    if (align == m_align_hor)
        return;
    m_align_hor = align;
    markLayout();
}

void cText::setAlignHor(const WString& align)
{
    setAlignHor(decodeAlignHor(align));
}

void cText::setAlignVer(TextAlign align)
{
    if (align == m_align_ver)
        return;
    m_align_ver = align;
    markLayout();
}

void cText::setAlignVer(const WString& align)
{
    setAlignVer(decodeAlignVer(align));
}

cText::TextAlign cText::decodeAlignHor(const WString& text)
{
    if (text == u"CENTER")
        return ALIGN_CENTER;
    if (text == u"RIGHT")
        return ALIGN_RIGHT;
    // Any other word, the empty one included, means left.
    return ALIGN_LEFT;
}

cText::TextAlign cText::decodeAlignVer(const WString& text)
{
    if (text == u"CENTER")
        return ALIGN_CENTER;
    if (text == u"BOTTOM")
        return ALIGN_BOTTOM;
    return ALIGN_TOP;
}

void cText::setTextRectWidth(float width)
{
    if (width == m_text_width)
        return;
    // The width at which recalcSizes breaks lines; 0 turns wrapping off.
    m_text_width = width;
    markSizes();
}

void cText::setNeedParse(bool parse)
{
    if (parse == m_parse_tags)
        return;
    m_parse_tags = parse;
    markSizes();
}

void cText::setTextWrap(bool wrap)
{
    m_wrap = wrap;
    markSizes();
}

void cText::setFontName(const WString& path, eFontType type)
{
    if (!validType(type) || path == m_font_names[type])
        return;
    // Only checked here: the font is fetched again by name whenever it is
    // used, as the font textures are, so releasing its group never leaves
    // the text holding a freed font.
    if (!path.empty()) {
        iResourceManager* resources = iResourceManager::getInstance();
        if (resources == nullptr)
            Debug::raise(u"error_resource_not_loaded", {{u"#name#", path}});
        resources->getFont(path);
    }
    m_font_names[type] = path;
    markSizes();
}

const WString& cText::getFontName(eFontType type) const
{
    return validType(type) ? m_font_names[type] : EMPTY;
}

// Null for a slot without a name, which callers take as "no font here" and not as an error.
iFont* cText::getFont(eFontType type) const
{
    if (!validType(type) || m_font_names[type].empty())
        return nullptr;
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources == nullptr)
        Debug::raise(u"error_resource_not_loaded", {{u"#name#", m_font_names[type]}});
    return resources->getFont(m_font_names[type]);
}

void cText::setFontTextureName(const WString& path, eFontType type)
{
    if (!validType(type) || path == m_font_texture_names[type])
        return;
    m_font_texture_names[type] = path;
    markSizes();
}

const WString& cText::getFontTextureName(eFontType type) const
{
    return validType(type) ? m_font_texture_names[type] : EMPTY;
}

void cText::setFilteringType(FilteringType type)
{
    m_filtering_type = type;
    markLayout();
    recalcLayout();
}

void cText::forceRecalcLayout()
{
    // Marking first gets past the early return in recalcLayout, so parsing, measuring and placing
    // run again even when no setting has changed.
    markSizes();
    recalcLayout();
}

void cText::setShaderName(const WString& name)
{
    if (name == getShaderName())
        return;
    // Each letter carries its own shader name. Existing ones are told here, and createLetter
    // passes the name on to those made later.
    for (cPicture* letter : m_letters)
        letter->setShaderName(name);
    cControl::setShaderName(name);
}

void cText::setRenderSetupCallback(RenderCallback callback)
{
    cControl::setRenderSetupCallback(callback);
    for (cPicture* letter : m_letters)
        letter->setRenderSetupCallback(callback);
}

// --- queries ------------------------------------------------------------------

Vector2 cText::getSize()
{
    recalcSizes();
    return Vector2(m_width, m_height);
}

float cText::getWidth()
{
    recalcSizes();
    return m_width;
}

float cText::getHeight()
{
    recalcSizes();
    return m_height;
}

unsigned cText::getLineCount()
{
    recalcSizes();
    return static_cast<unsigned>(m_line_widths.size());
}

cPicture* cText::getLetter(unsigned long i) const
{
    // The list can be longer than the text now laid out, because letters left from a longer text
    // remain in it, hidden. A valid index is therefore no proof that the letter is in use.
    return i < m_letters.size() ? m_letters[i] : nullptr;
}

const iFont::sSymbolParameters& cText::getLetterParams(unsigned long i, eFontType type) const
{
    cPicture* letter = getLetter(i);
    if (letter == nullptr)
        return ZERO_GLYPH;
    // recalcLayout stores the character code itself in the user data pointer. It is a number to
    // convert back, not an address to follow.
    const auto code = static_cast<char16_t>(reinterpret_cast<uintptr_t>(letter->getUserData()));
    const iFont::sSymbolParameters* glyph = findGlyph(code, type);
    return glyph != nullptr ? *glyph : ZERO_GLYPH;
}

// The text after parsing: tags are gone, and the spaces at which lines were wrapped have become
// line feeds. The per-character queries below take indexes into this string, not into the text
// that was set.
const WString& cText::getWorkingText()
{
    recalcSizes();
    return m_working_text;
}

cText::eFontType cText::getCharFontType(size_t index)
{
    recalcSizes();
    return index < m_char_font_types.size() ? m_char_font_types[index] : FONT_REGULAR;
}

const Color& cText::getCharColor(size_t index)
{
    static const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    recalcSizes();
    return index < m_char_colors.size() ? m_char_colors[index] : white;
}

float cText::getLineWidth(unsigned line)
{
    recalcSizes();
    return line < m_line_widths.size() ? m_line_widths[line] : 0.0f;
}

float cText::getLineSpaceCount(unsigned line)
{
    recalcSizes();
    return line < m_line_space_counts.size() ? m_line_space_counts[line] : 0.0f;
}

// A hard line ends at a line feed of the text or at its end, a soft one where wrapping broke it.
// Justification stretches soft lines only.
bool cText::isLineHard(unsigned line)
{
    recalcSizes();
    return line < m_hard_line_ends.size() ? static_cast<bool>(m_hard_line_ends[line]) : true;
}

// --- fonts --------------------------------------------------------------------

const iFont::sSymbolParameters* cText::findGlyph(char16_t code, eFontType type) const
{
    // Null means that the slot has no font, ZERO_GLYPH that the font lacks the code. Measuring
    // gives both no width, and recalcLayout places no letter for either.
    iFont* font = getFont(type);
    if (font == nullptr)
        return nullptr;
    // Asking the font for a code it lacks would add an empty glyph to it,
    // which later makes hasSymbol answer true for that code.
    if (!font->hasSymbol(code))
        return &ZERO_GLYPH;
    return &font->getSymbol(code);
}

Vector2 cText::fontTextureSize(eFontType type) const
{
    // Glyph metrics are fractions of the font texture, and this size turns them into pixels: an
    // advance of 0.05 on a texture 512 wide moves the pen 25.6 pixels.
    const WString& name = getFontTextureName(type);
    // A slot without a texture measures 0 wide and places no letters, so a
    // control that shows no text (a picture-only button) needs no font.
    if (name.empty())
        return Vector2(0.0f, 0.0f);
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources == nullptr)
        Debug::raise(u"error_resource_not_loaded", {{u"#name#", name}});
    iTexture* texture = resources->getTexture(name);
    // Without the texture the size is 0 by 0, so the lines measure 0 and the glyph rectangles come
    // out empty, which keeps the letters hidden.
    if (texture == nullptr)
        return Vector2(0.0f, 0.0f);
    const Point2& size = texture->getSize();
    return Vector2(static_cast<float>(size.x), static_cast<float>(size.y));
}

// --- markup -------------------------------------------------------------------

void cText::parseMarkup()
{
    // These three run in parallel, one font slot and one colour for each working character. Both
    // branches below must keep their lengths equal, since recalcSizes and recalcLayout use one
    // index for all of them.
    m_working_text.clear();
    m_char_font_types.clear();
    m_char_colors.clear();

    if (!m_parse_tags) {
        m_working_text = m_text;
        m_char_font_types.assign(m_text.size(), FONT_REGULAR);
        m_char_colors.assign(m_text.size(), Color(NO_COLOR));
        return;
    }

    const WString& t = m_text;
    const size_t L = t.size();
    eFontType font = FONT_REGULAR;
    uint32_t color = NO_COLOR;
    // Captures font and color by reference, so a character gets whatever is open at the moment it
    // is added.
    auto append = [&](char16_t c) {
        m_working_text.push_back(c);
        m_char_font_types.push_back(font);
        m_char_colors.emplace_back(color);
    };

    size_t p = 0;
    while (p < L) {
        const char16_t c = t[p];
        // A slash followed by n makes one line break: a/nb becomes a, line feed, b.
        if (c == u'/' && p + 1 < L && t[p + 1] == u'n') {
            append(LINE_FEED);
            p += 2;
            continue;
        }
        if (c == u'<' && p + 2 < L) {
            if (t[p + 1] == u'/') {
                // An end tag counts only while its font or colour is open. Otherwise it falls
                // through to the append at the bottom and shows as ordinary text.
                if (t[p + 2] == u'b' && p + 3 < L && t[p + 3] == u'>' && font == FONT_BOLD) {
                    font = FONT_REGULAR;
                    p += 4;
                    continue;
                }
                if (t[p + 2] == u'c' && p + 7 < L && startsAt(t, p, u"</color>") && color != NO_COLOR) {
                    color = NO_COLOR;
                    p += 8;
                    continue;
                }
            } else {
                // Bold opens only when an end tag follows somewhere later, so an unfinished tag
                // stays visible and does not turn the rest of the text bold. The colour tag below
                // follows the same rule.
                if (t[p + 1] == u'b' && t[p + 2] == u'>' && font == FONT_REGULAR &&
                    t.find(u"</b>", p + 1) != WString::npos) {
                    font = FONT_BOLD;
                    p += 3;
                    continue;
                }
                if (t[p + 1] == u'b' && p + 3 < L && t[p + 2] == u'r' && t[p + 3] == u'>') {
                    append(LINE_FEED);
                    p += 4;
                    continue;
                }
                // The shortest complete colour run has 16 characters: seven up to the space, one
                // closing bracket and eight for the end tag. p + 15 is the last of them.
                if (t[p + 1] == u'c' && p + 15 < L) {
                    const size_t close = t.find(u'>', p);
                    if (close != WString::npos && startsAt(t, p, u"<color ") && color == NO_COLOR &&
                        t.find(u"</color>", p + 1) != WString::npos) {
                        // Counts from the opening to the closing bracket. With a value of five
                        // characters length is 13, and substr skips the first seven and takes 13 -
                        // 8 = 5.
                        const size_t length = close - p + 1;
                        const Color parsed = Utils::parseColorWithAlpha(Color(NO_COLOR), t.substr(p + 7, length - 8));
                        color = parsed.getDXColor();
                        p += length;
                        continue;
                    }
                }
            }
        }
        append(c);
        ++p;
    }
}

// --- measuring ----------------------------------------------------------------

void cText::recalcSizes()
{
    if (!m_sizes_stale)
        return;

    // Parsing has to start again from m_text each time, because the loop below overwrites spaces
    // in m_working_text with line feeds. Reusing the old string would keep breaks that belong to
    // an earlier width or font.
    parseMarkup();

    const float textureWidth[FONT_TYPE_COUNT] = {fontTextureSize(FONT_REGULAR).x,
                                                 m_font_texture_names[FONT_BOLD].empty() ? 0.0f : fontTextureSize(FONT_BOLD).x};

    m_line_widths.clear();
    m_line_space_counts.clear();
    m_hard_line_ends.clear();

    const float wrap = m_text_width;
    // W is the width of the current line so far, M the widest line, S the spaces on the current
    // line, and Ws the width before lastSpace, to which W returns when the line breaks there.
    float W = 0.0f;
    float M = 0.0f;
    float S = 0.0f;
    float Ws = 0.0f;
    size_t lastSpace = WString::npos;
    bool hasPrevious = false;
    char16_t previous = 0;
    // Set when a wrap has already recorded its line as soft. endLine then adds no second entry,
    // which keeps the three per-line vectors at the same length.
    bool hardAppended = false;

    auto endLine = [&]() {
        M = std::max(M, W);
        m_line_widths.push_back(W);
        m_line_space_counts.push_back(S);
        if (!hardAppended)
            m_hard_line_ends.push_back(true);
        W = 0.0f;
        S = 0.0f;
        Ws = 0.0f;
        lastSpace = WString::npos;
        hasPrevious = false;
        hardAppended = false;
    };
    auto advanceOf = [&](char16_t c, eFontType type) {
        const iFont::sSymbolParameters* glyph = findGlyph(c, type);
        return glyph != nullptr ? glyph->advance : 0.0f;
    };

    size_t i = 0;
    while (i < m_working_text.size()) {
        const char16_t c = m_working_text[i];
        // A carriage return has no width and ends no line, so a CR LF pair gives a single break.
        if (c == CARRIAGE_RETURN) {
            ++i;
            continue;
        }
        if (c == LINE_FEED) {
            endLine();
            ++i;
            continue;
        }
        // The line is already full when this space comes, for example after one word wider than
        // the wrap width with no earlier space to break at. The space itself becomes the break.
        if (c == SPACE && wrap != 0.0f && W >= wrap) {
            m_working_text[i] = LINE_FEED;
            m_hard_line_ends.push_back(false);
            hardAppended = true;
            endLine();
            ++i;
            continue;
        }
        if (c == SPACE) {
            S += 1.0f;
            lastSpace = i;
            Ws = W;
        }
        const eFontType type = m_char_font_types[i];
        W += advanceOf(c, type) * textureWidth[type];
        // Reaching the width exactly already breaks. With glyphs 10 wide and a width of 80, "aaaa
        // bbbb" reaches 80 at the third b: W returns to 40, the space becomes a line feed, and all
        // four b are measured again on the second line, giving 40.
        if (wrap != 0.0f && W >= wrap && lastSpace != WString::npos) {
            // Break at the last space and measure what follows it again on
            // the next line; the space itself is neither drawn nor counted.
            S -= 1.0f;
            W = Ws;
            m_working_text[lastSpace] = LINE_FEED;
            m_hard_line_ends.push_back(false);
            hardAppended = true;
            // Going back to the replaced character lets the line feed branch close the line. That
            // position is no longer a space, so it cannot be chosen again and the loop moves on.
            i = lastSpace;
            continue;
        }
        // Kerning belongs to a pair on the same line, which is why endLine clears hasPrevious. It
        // is added after the wrap test, so it counts towards the width only from the next
        // character on.
        if (hasPrevious) {
            iFont* font = getFont(type);
            if (font != nullptr)
                W += font->getKerningX(previous, c) * textureWidth[type];
        }
        previous = c;
        hasPrevious = true;
        ++i;
    }
    // Closes the last line, which has no line feed of its own. An empty text therefore still has
    // one line, of width 0.
    endLine();

    // The width is that of the widest line, not the wrap width, and justified lines are stretched
    // to it.
    m_width = M;
    m_height = static_cast<float>(m_line_spacing) * static_cast<float>(m_line_widths.size());
    m_sizes_stale = false;
}

Vector2 cText::calcOffset(unsigned line)
{
    recalcSizes();
    // Signed float arithmetic: centring and bottom alignment give negative
    // offsets, and n / 2 is a true half so that an odd line count centres.
    const float n = static_cast<float>(m_line_widths.size());
    const float s = static_cast<float>(m_line_spacing);
    const float l = static_cast<float>(line);

    Vector2 offset(0.0f, 0.0f);
    switch (m_align_ver) {
    case ALIGN_TOP: offset.y = l * s; break;
    case ALIGN_CENTER: offset.y = (l - n / 2.0f) * s; break;
    case ALIGN_BOTTOM: offset.y = -(n - l) * s; break;
    default: break;
    }

    if (m_align_hor == ALIGN_CENTER || m_align_hor == ALIGN_RIGHT) {
        const bool hard = line < m_hard_line_ends.size() ? static_cast<bool>(m_hard_line_ends[line]) : true;
        const float lineWidth = line < m_line_widths.size() ? m_line_widths[line] : 0.0f;
        // A justified soft line is stretched to the full text width when it is laid out, so it is
        // aligned by that width and not by the one measured.
        const float width = (!hard && m_justify) ? m_width : lineWidth;
        offset.x = m_align_hor == ALIGN_CENTER ? -width / 2.0f : -width;
    }
    return offset;
}

float cText::calcSpaceWidthForLine(unsigned line)
{
    recalcSizes();
    if (line >= m_line_widths.size())
        return 0.0f;
    const float k = m_line_space_counts[line];
    const float extra = m_width - m_line_widths[line];
    // 0 tells recalcLayout to keep the normal space. That covers lines without spaces, which would
    // otherwise divide by zero, hard lines, and the widest line, which has nothing to fill.
    if (!(k > 0.0f) || m_hard_line_ends[line] || !(extra > 0.0f))
        return 0.0f;
    const iFont::sSymbolParameters* space = findGlyph(SPACE, FONT_REGULAR);
    const float a = space != nullptr ? space->advance : 0.0f;
    const float tw = fontTextureSize(FONT_REGULAR).x;
    // The missing width is shared equally among the spaces: two spaces of 10 pixels and 30 pixels
    // to fill give (20 + 30) / 2 = 25 each.
    return (a * k * tw + extra) / k;
}

// --- layout -------------------------------------------------------------------

cPicture* cText::createLetter()
{
    auto* letter = new cPicture(this);
    letter->setShaderName(getShaderName());
    letter->setAngle(0.0f);
    letter->setAlpha(1.0f);
    letter->setScale(1.0f);
    letter->setDeep(0.01f);
    letter->setPosition(Vector2(0.0f, 0.0f));
    letter->setTransformFlag(TF_CENTERED, false);
    if (m_filtering_type == FILTERING_AUTO)
        letter->setAutoFiltering(true);
    else if (m_filtering_type == FILTERING_ALWAYS)
        letter->setRenderFlag(iGraphics::RF_USE_FILTERING, true);
    // New letters get the text's setup callback too, so the whole text keeps
    // one render setup whenever it grows.
    letter->setRenderSetupCallback(getRenderSetupCallback());
    m_letters.push_back(letter);
    pinChild(letter, true);
    return letter;
}

void cText::recalcLayout()
{
    // Stale sizes alone are enough to go on, since letters placed from old line breaks would be
    // wrong.
    if (!m_layout_stale && !m_sizes_stale)
        return;
    recalcSizes();

    // An upper limit, since carriage returns and characters without a glyph are counted too but
    // take no letter. It guarantees that m_letters[count] exists in the loop below.
    size_t needed = 0;
    for (char16_t c : m_working_text)
        if (c != LINE_FEED)
            ++needed;
    while (m_letters.size() < needed)
        createLetter();

    // All letters are switched off first and the loop below turns on those it uses, so leftovers
    // from a longer text do not stay visible.
    for (cPicture* letter : m_letters) {
        letter->hide();
        letter->disable();
        letter->deactivate();
    }

    // Texture sizes are fetched once per slot and layout, when a character of
    // that slot is placed.
    bool sizeKnown[FONT_TYPE_COUNT] = {false, false};
    Vector2 textureSize[FONT_TYPE_COUNT];
    auto sizeOf = [&](eFontType type) -> const Vector2& {
        if (!sizeKnown[type]) {
            textureSize[type] = fontTextureSize(type);
            sizeKnown[type] = true;
        }
        return textureSize[type];
    };

    const unsigned lineCount = static_cast<unsigned>(m_line_widths.size());
    Vector2 pen = calcOffset(0);
    float J = m_justify ? calcSpaceWidthForLine(0) : 0.0f;
    float K = 0.0f;
    bool hasPrevious = false;
    char16_t previous = 0;
    unsigned long count = 0;
    unsigned line = 0;

    for (size_t i = 0; i < m_working_text.size(); ++i) {
        const char16_t c = m_working_text[i];
        if (c == CARRIAGE_RETURN)
            continue;
        if (c == LINE_FEED) {
            // Wrapped spaces are line feeds by now, so one counter follows both kinds of break and
            // matches the per-line vectors of recalcSizes.
            ++line;
            if (line == lineCount)
                break;
            pen = calcOffset(line);
            J = m_justify ? calcSpaceWidthForLine(line) : 0.0f;
            K = 0.0f;
            hasPrevious = false;
            continue;
        }

        const eFontType type = m_char_font_types[i];
        const iFont::sSymbolParameters* glyph = findGlyph(c, type);
        // No font for the slot, or no glyph: no letter, no movement. A slot
        // without a texture name has nothing to show either.
        if (glyph == nullptr || !(glyph->advance > 0.0f) || m_font_texture_names[type].empty()) {
            previous = c;
            hasPrevious = true;
            continue;
        }
        const Vector2& size = sizeOf(type);
        const float tw = size.x;
        const float th = size.y;

        // J replaces the advance of a space only on a line that is being stretched.
        const float A = (c == SPACE && m_justify && J != 0.0f) ? J : glyph->advance * tw;
        if (hasPrevious) {
            // A glyph was found above, so the slot has a font and the pointer needs no test.
            iFont* font = getFont(type);
            pen.x += font->getKerningX(previous, c) * tw;
            const float ky = font->getKerningY(previous, c) * th;
            // Vertical kerning adds up over neighbouring pairs and drops back to the baseline at
            // the first pair without any: shifts of 2, 3 and 0 give K = 2, 5 and 0.
            K = ky != 0.0f ? K + ky : 0.0f;
        } else {
            K = 0.0f;
        }

        cPicture* letter = m_letters[count];
        // Letters land on whole pixels while the pen keeps its fraction, so rounding errors do not
        // build up: an advance of 10.4 puts letters at 0, 10 and 21.
        letter->setPosition(Vector2(roundHalfUp(pen.x) + roundHalfUp(glyph->offset_x * tw),
                                    roundHalfUp(pen.y + K) + roundHalfUp(glyph->offset_y * th)));
        letter->setTextureName(m_font_texture_names[type], 0);
        // The glyph rectangle is left, top, width, height.
        const Rect rect(glyph->left * tw, glyph->top * th, (glyph->left + glyph->width) * tw,
                        (glyph->top + glyph->height) * th);
        letter->setTextureRect(rect, 0);
        letter->setColor(m_char_colors[i]);
        letter->setUserData(reinterpret_cast<void*>(static_cast<uintptr_t>(c)));
        // A glyph with an empty rectangle (a space) would show the whole font
        // texture, since an empty rectangle means "all of it" to a picture.
        if (rect.getWidth() > 0.0f && rect.getHeight() > 0.0f)
            letter->show();
        // A space uses up a letter as well, hidden but active, so letter indexes include the
        // spaces.
        letter->enable();
        letter->activate();
        ++count;

        pen.x += A;
        previous = c;
        hasPrevious = true;
    }

    m_letter_count = static_cast<uint32_t>(count);
    m_layout_stale = false;
}

void cText::process()
{
    // Several changes between two calls cost one layout. Size queries in between measure the text
    // but leave the letters where they are.
    if (m_layout_stale)
        recalcLayout();
    cPanel::process();
}

// --- loading ------------------------------------------------------------------

void cText::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    // Runs before the keys below are read, so values given in this section are applied on top.
    loadIncludedSection(ini, section);
    cControl::loadUIni(ini, section);

    const WString key = ini->get(section, u"string");
    if (!key.empty())
        setTextID(key);

    // The keys are texture_regular, font_regular, texture_bold and font_bold; an empty value
    // leaves the slot as it is.
    for (unsigned slot = 0; slot < FONT_TYPE_COUNT; ++slot) {
        const auto type = static_cast<eFontType>(slot);
        const WString texture = ini->get(section, u"texture" + ms_font_type_tag_add[slot]);
        if (!texture.empty())
            setFontTextureName(texture, type);
        const WString font = ini->get(section, u"font" + ms_font_type_tag_add[slot]);
        if (!font.empty())
            setFontName(font, type);
    }

    Utils::fromWString(m_line_spacing, ini->get(section, u"line_spacing"));
    Utils::fromWString(m_justify, ini->get(section, u"justify"));
    Utils::fromWString(m_text_width, ini->get(section, u"text_width"));
    unsigned filtering = m_filtering_type;
    Utils::fromWString(filtering, ini->get(section, u"filtering_type"));
    m_filtering_type = static_cast<FilteringType>(filtering);
    Utils::fromWString(m_parse_tags, ini->get(section, u"parse_tags"));

    const WString alignHor = ini->get(section, u"align_hor");
    if (!alignHor.empty())
        m_align_hor = decodeAlignHor(alignHor);
    const WString alignVer = ini->get(section, u"align_ver");
    if (!alignVer.empty())
        m_align_ver = decodeAlignVer(alignVer);

    // The fields above were written without their setters, so the text is marked here once for all
    // of them.
    markSizes();
}

// --- copies -------------------------------------------------------------------

cControl* cText::clone(cComponent* parent)
{
    auto* copy = new cText(parent);
    // Only the cControl part is assigned, because cText's own operator would lay the copy out at
    // once. No letters are copied: the new text creates its own when it is laid out.
    copy->cControl::operator=(*this);
    copy->copyTextFrom(*this);
    copy->setLineSpacing(m_line_spacing);
    copy->setAlignHor(m_align_hor);
    copy->setAlignVer(m_align_ver);
    for (unsigned slot = 0; slot < FONT_TYPE_COUNT; ++slot) {
        const auto type = static_cast<eFontType>(slot);
        copy->setFontName(m_font_names[slot], type);
        copy->setFontTextureName(m_font_texture_names[slot], type);
    }
    copy->m_parse_tags = m_parse_tags;
    copy->m_justify = m_justify;
    copy->m_text_width = m_text_width;
    // Needed because the three fields above bypass their setters.
    copy->markSizes();
    return copy;
}

cText& cText::operator=(const cText& source)
{
    if (&source == this)
        return *this;
    // The source's letters are not taken over; this text keeps its own and places them anew from
    // the copied settings.
    cControl::operator=(source);
    setShaderName(source.getShaderName());
    copyTextFrom(source);
    setLineSpacing(source.m_line_spacing);
    setAlignHor(source.m_align_hor);
    setAlignVer(source.m_align_ver);
    for (unsigned slot = 0; slot < FONT_TYPE_COUNT; ++slot) {
        const auto type = static_cast<eFontType>(slot);
        setFontName(source.m_font_names[slot], type);
        setFontTextureName(source.m_font_texture_names[slot], type);
    }
    m_filtering_type = source.m_filtering_type;
    markLayout();
    recalcLayout();
    setTextRectWidth(source.m_text_width);
    return *this;
}
} // namespace UI
