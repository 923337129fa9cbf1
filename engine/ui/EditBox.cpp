#include "ui/EditBox.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/Math.h"
#include "core/Rect.h"
#include "core/UIni.h"
#include "platform/DikCodes.h"
#include "resources/Font.h"
#include "resources/ResourceManager.h"
#include "ui/Text.h"
#include "ui/UIManager.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace UI
{
namespace
{
constexpr char16_t CHAR_BACKSPACE = 8;

// The wide character classes of the C library depend on the process locale;
// the filter asks a fixed UTF-8 locale instead, so that letters typed in any
// script are classed the same whatever the player's environment says.
locale_t unicodeLocale()
{
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (l == static_cast<locale_t>(nullptr))
            l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return locale;
}

bool isControlOrSurrogate(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF);
}

// Without a UTF-8 locale: Latin-1, Latin Extended, Greek and Cyrillic.
bool fallbackLetter(char16_t c)
{
    if (c == 0xAA || c == 0xB5 || c == 0xBA)
        return true;
    if (c >= 0xC0 && c <= 0x24F)
        return c != 0xD7 && c != 0xF7;
    return (c >= 0x386 && c <= 0x3FF && c != 0x387) || (c >= 0x400 && c <= 0x52F && (c < 0x482 || c > 0x489));
}

bool fallbackPunctuation(char16_t c)
{
    return (c >= 0xA1 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA) || c == 0xD7 || c == 0xF7;
}

// The box that has the focus; one at a time, or the keys each focused box
// binds would edit them all.
cEditBox* s_focused = nullptr;

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Code units of the character before / at index: 2 for a surrogate pair,
// which is one character and is never split.
size_t unitsBefore(const WString& text, size_t index)
{
    return index >= 2 && isLowSurrogate(text[index - 1]) && isHighSurrogate(text[index - 2]) ? 2 : 1;
}

size_t unitsAt(const WString& text, size_t index)
{
    return index + 1 < text.size() && isHighSurrogate(text[index]) && isLowSurrogate(text[index + 1]) ? 2 : 1;
}

const eControl BOUND_CONTROLS[] = {
    keyReleased(DIK_ESCAPE), keyReleased(DIK_RETURN), keyReleased(DIK_DELETE),
    keyReleased(DIK_LEFT),   keyReleased(DIK_RIGHT),  mouseReleased(0),
};
} // namespace

// --- character classes --------------------------------------------------------

bool cEditBox::isSpaceChar(char16_t c)
{
    return c == u' ';
}

bool cEditBox::isDigitChar(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool cEditBox::isLetterChar(char16_t c)
{
    if (isControlOrSurrogate(c))
        return false;
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (locale_t l = unicodeLocale(); l != static_cast<locale_t>(nullptr))
        return iswalpha_l(static_cast<wint_t>(c), l) != 0;
    return fallbackLetter(c);
}

bool cEditBox::isPunctuationChar(char16_t c)
{
    if (isControlOrSurrogate(c))
        return false;
    if (c < 0x80)
        return c > u' ' && c < 0x7F && !isDigitChar(c) && !isLetterChar(c);
    if (locale_t l = unicodeLocale(); l != static_cast<locale_t>(nullptr))
        return iswpunct_l(static_cast<wint_t>(c), l) != 0;
    return fallbackPunctuation(c);
}

// --- construction ---------------------------------------------------------------

cEditBox::cEditBox(cComponent* parent) : cTmpPanel(parent), m_alive(std::make_shared<bool>(true))
{
    m_text = new cText(this);
    pinChild(m_text, true);
    m_text->setDeep(0.1f);
    m_text->show();
    m_text->activate();

    m_caret = new cText(this);
    pinChild(m_caret, true);
    m_caret->setDeep(0.2f);
    m_caret->hide();
    m_caret->activate();

    m_measure = new cText(this);
    m_measure->hide();
    m_measure->activate();
}

cEditBox::~cEditBox()
{
    // Our own hooks must run while this is still an edit box: they give back
    // the capture and the key bindings that point here.
    hide();
    disable();
    deactivate();
    if (s_focused == this)
        s_focused = nullptr;
    *m_alive = false;
    delete m_text;
    m_text = nullptr;
    delete m_caret;
    m_caret = nullptr;
    delete m_measure;
    m_measure = nullptr;
}

// --- loading --------------------------------------------------------------------

void cEditBox::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadIncludedSection(ini, section);
    cTmpPanel::loadUIni(ini, section);

    m_text->loadUIni(ini, section);
    m_caret->loadUIni(ini, section);
    m_measure->loadUIni(ini, section);
    // The texts took the box's own depth and placement keys from the section;
    // they follow the box, which applies those already.
    m_text->setDeep(0.1f);
    m_caret->setDeep(0.2f);
    m_measure->setDeep(0.0f);
    for (cText* text : {m_text, m_caret, m_measure})
        text->clearOwnerTransform();

    // A "text" is shown only: the edited string stays as it was, so the text
    // acts as a hint until the first key.
    WString shown = m_text->getText();
    const WString text = ini->get(section, u"text");
    if (!text.empty())
        shown = text;
    m_text->setTextIndirect(shown);

    const WString cursor = ini->get(section, u"cursor");
    if (!cursor.empty())
        m_cursor_string = cursor;
    m_caret->setTextIndirect(m_cursor_string);

    Utils::fromWString(m_text_offset, ini->get(section, u"text_offset"));
    m_text->setPosition(m_text_offset);
    m_caret->setPosition(m_text_offset);

    Utils::fromWString(m_max_text_size, ini->get(section, u"max_text_size"));
    Utils::fromWString(m_cursor_speed, ini->get(section, u"cursor_speed"));
    m_blink_timer = m_cursor_speed;
    Utils::fromWString(m_text_scale, ini->get(section, u"text_scale"));
    Utils::fromWString(m_text_color, ini->get(section, u"text_color"));
    unsigned alpha = m_text_alpha;
    Utils::fromWString(alpha, ini->get(section, u"text_alpha"));
    m_text_alpha = static_cast<uint8_t>(alpha & 0xFFu);
    for (cText* text : {m_text, m_caret, m_measure}) {
        text->setColor(m_text_color);
        text->setAlphaByte(m_text_alpha);
        text->setScale(m_text_scale);
    }

    const WString normal = ini->get(section, u"picture_normal");
    if (!normal.empty()) {
        m_picture_normal = normal;
        setTextureName(m_picture_normal, 0);
    }
    // Without a picture of its own the normal look is the background the
    // panel loaded.
    if (m_picture_normal.empty())
        m_picture_normal = getTextureName(0);
    const WString active = ini->get(section, u"picture_active");
    if (!active.empty())
        m_picture_active = active;

    Utils::fromWString(m_size, ini->get(section, u"size"));
    Utils::fromWString(m_always_in_focus, ini->get(section, u"always_in_focus"));
    m_active_region.loadUIni(ini, section);
    const WString symbols = ini->get(section, u"available_symbols");
    if (!symbols.empty())
        m_available_symbols = symbols;
    Utils::fromWString(m_add_digits, ini->get(section, u"add_digits"));
    Utils::fromWString(m_add_space, ini->get(section, u"add_space"));
    Utils::fromWString(m_add_letters, ini->get(section, u"add_letters"));
    Utils::fromWString(m_add_punctuation, ini->get(section, u"add_punctuation"));

    // Typed text is shown as typed, never read as markup.
    for (cText* text : {m_text, m_caret, m_measure})
        text->setNeedParse(false);
    m_caret->setAlignHor(cText::ALIGN_LEFT);
    m_caret->hide();
    m_measure->hide();
}

// --- the edited string ------------------------------------------------------------

void cEditBox::setEditString(const WString& text)
{
    m_edit_string = text;
    m_text->setTextIndirect(m_edit_string);
    m_caret_index = static_cast<int>(m_edit_string.size());
    updateCursorPosition();
}

// --- focus ------------------------------------------------------------------------

void cEditBox::setFocus()
{
    if (m_focused)
        return;
    if (s_focused != nullptr && s_focused != this)
        s_focused->removeFocus();
    m_focused = true;
    s_focused = this;
    // The background changes first: the callback may take the focus away.
    showBackground();
    if (isEnabled()) {
        takeCapture();
        restartBlink();
        runCallback(m_on_focus_change);
    }
}

void cEditBox::removeFocus()
{
    if (!m_focused)
        return;
    m_focused = false;
    if (s_focused == this)
        s_focused = nullptr;
    releaseCapture();
    m_caret->hide();
    showBackground();
    runCallback(m_on_focus_change);
}

void cEditBox::showBackground()
{
    // An empty "picture_active" keeps the normal look instead of none.
    const WString& name = m_focused && !m_picture_active.empty() ? m_picture_active : m_picture_normal;
    setTextureName(name, 0);
}

void cEditBox::takeCapture()
{
    cComponent::bind(&onChar, this);
}

void cEditBox::releaseCapture()
{
    cComponent::unbind(&onChar, this);
}

void cEditBox::restartBlink()
{
    m_blink_timer = 0.0f;
    m_caret_visible = false;
}

bool cEditBox::runCallback(Callback callback)
{
    if (callback == nullptr)
        return true;
    const std::shared_ptr<bool> alive = m_alive;
    callback(this);
    return *alive;
}

// --- hooks ------------------------------------------------------------------------

void cEditBox::onHide()
{
    cTmpPanel::onHide();
    removeFocus();
}

void cEditBox::onEnable()
{
    cTmpPanel::onEnable();
    bind(BOUND_CONTROLS[0], &onEscKey, this);
    bind(BOUND_CONTROLS[1], &onEnterKey, this);
    bind(BOUND_CONTROLS[2], &onDeleteKey, this);
    bind(BOUND_CONTROLS[3], &onLeftKey, this);
    bind(BOUND_CONTROLS[4], &onRightKey, this);
    bind(BOUND_CONTROLS[5], &onMouseUp, this);
    // A box focused while disabled holds no capture yet: take it now, also
    // when it keeps the focus for good (setFocus would see the focus and
    // stop).
    if (m_always_in_focus && !m_focused) {
        setFocus();
    } else if (m_focused) {
        takeCapture();
        restartBlink();
        runCallback(m_on_focus_change);
    }
}

void cEditBox::onDisable()
{
    cTmpPanel::onDisable();
    unbind(BOUND_CONTROLS[0], &onEscKey, this);
    unbind(BOUND_CONTROLS[1], &onEnterKey, this);
    unbind(BOUND_CONTROLS[2], &onDeleteKey, this);
    unbind(BOUND_CONTROLS[3], &onLeftKey, this);
    unbind(BOUND_CONTROLS[4], &onRightKey, this);
    unbind(BOUND_CONTROLS[5], &onMouseUp, this);
    removeFocus();
}

// --- frame ------------------------------------------------------------------------

void cEditBox::process()
{
    if (m_focused) {
        m_blink_timer -= getTickTimeMenu();
        if (m_blink_timer < 0.0f) {
            m_blink_timer = m_cursor_speed;
            m_caret_visible = !m_caret_visible;
        }
        if (m_caret_visible) {
            updateCursorPosition();
            m_caret->show();
        } else {
            m_caret->hide();
        }
    }
    cTmpPanel::process();
}

void cEditBox::updateCursorPosition()
{
    const int length = static_cast<int>(m_edit_string.size());
    const int index = m_caret_index < 0 ? 0 : (m_caret_index > length ? length : m_caret_index);
    m_measure->setTextIndirect(m_edit_string.substr(0, static_cast<size_t>(index)));
    const float sx = m_text_scale.x;
    const float w = m_measure->getWidth() * sx;
    Vector2 position = m_text->getPosition();
    switch (m_text->getAlignHor()) {
    case cText::ALIGN_LEFT:
        position.x += w;
        break;
    case cText::ALIGN_CENTER:
        position.x += w - m_text->getWidth() * sx / 2.0f;
        break;
    case cText::ALIGN_RIGHT:
        position.x += w - m_text->getWidth() * sx;
        break;
    default:
        break;
    }
    m_caret->setPosition(position);
}

// --- editing ----------------------------------------------------------------------

bool cEditBox::canEdit() const
{
    return isVisible() && isActive() && isEnabled() && m_focused;
}

void cEditBox::onEnterKey(cComponent* user)
{
    auto* box = static_cast<cEditBox*>(user);
    if (box->canEdit())
        box->closeWith(box->m_on_enter);
}

void cEditBox::onEscKey(cComponent* user)
{
    auto* box = static_cast<cEditBox*>(user);
    if (box->canEdit())
        box->closeWith(box->m_on_esc);
}

void cEditBox::closeWith(Callback callback)
{
    // The callback may close the dialog and delete the edit box with it.
    if (!runCallback(callback))
        return;
    if (!m_always_in_focus)
        removeFocus();
}

void cEditBox::onDeleteKey(cComponent* user)
{
    auto* box = static_cast<cEditBox*>(user);
    if (box->canEdit())
        box->deleteAtCaret();
}

void cEditBox::deleteAtCaret()
{
    if (m_caret_index < 0 || static_cast<size_t>(m_caret_index) >= m_edit_string.size())
        return;
    const size_t at = static_cast<size_t>(m_caret_index);
    m_edit_string.erase(at, unitsAt(m_edit_string, at));
    m_text->setTextIndirect(m_edit_string);
    updateCursorPosition();
}

void cEditBox::onLeftKey(cComponent* user)
{
    auto* box = static_cast<cEditBox*>(user);
    if (box->canEdit())
        box->moveCaret(-1);
}

void cEditBox::onRightKey(cComponent* user)
{
    auto* box = static_cast<cEditBox*>(user);
    if (box->canEdit())
        box->moveCaret(1);
}

void cEditBox::moveCaret(int step)
{
    const int length = static_cast<int>(m_edit_string.size());
    int index = m_caret_index;
    if (step < 0 && index > 0 && index <= length)
        index -= static_cast<int>(unitsBefore(m_edit_string, static_cast<size_t>(index)));
    else if (step > 0 && index >= 0 && index < length)
        index += static_cast<int>(unitsAt(m_edit_string, static_cast<size_t>(index)));
    else
        index += step;
    if (index < 0)
        index = 0;
    if (index > length)
        index = length;
    m_caret_index = index;
    updateCursorPosition();
    restartBlink();
}

void cEditBox::onChar(char16_t unit, cComponent* user)
{
    auto* box = static_cast<cEditBox*>(user);
    if (!box->canEdit())
        return;
    if (unit == CHAR_BACKSPACE)
        box->backspace();
    else
        box->addChar(unit);
}

void cEditBox::backspace()
{
    if (m_caret_index <= 0 || m_edit_string.empty())
        return;
    if (static_cast<size_t>(m_caret_index) > m_edit_string.size())
        m_caret_index = static_cast<int>(m_edit_string.size());
    const size_t units = unitsBefore(m_edit_string, static_cast<size_t>(m_caret_index));
    m_edit_string.erase(static_cast<size_t>(m_caret_index) - units, units);
    m_caret_index -= static_cast<int>(units);
    m_text->setTextIndirect(m_edit_string);
    updateCursorPosition();
}

void cEditBox::addChar(char16_t c)
{
    // Control characters (Tab, Enter and Escape arrive as characters too) and
    // halves of surrogate pairs never enter the text, whatever the lists say.
    if (isControlOrSurrogate(c))
        return;
    if (!m_available_symbols.empty()) {
        if (m_available_symbols.find(c) == WString::npos)
            return;
    } else {
        const bool accepted = (isSpaceChar(c) && m_add_space) || (isDigitChar(c) && m_add_digits) ||
                              (isLetterChar(c) && m_add_letters) || (isPunctuationChar(c) && m_add_punctuation);
        if (!accepted)
            return;
    }

    // The width of what was typed, not of a hint the text may still show.
    const float sx = m_text_scale.x;
    m_measure->setTextIndirect(m_edit_string);
    if (!(m_measure->getWidth() * sx < static_cast<float>(m_max_text_size)))
        return;

    const WString& fontName = m_text->getFontName(cText::FONT_REGULAR);
    iResourceManager* resources = iResourceManager::getInstance();
    if (fontName.empty() || resources == nullptr)
        return;
    iFont* font = resources->getFont(fontName);
    if (font == nullptr || !font->hasSymbol(c))
        return;
    // A glyph that takes no room would let the text grow without bound.
    if (!(font->getSymbol(c).advance > 0.0f))
        return;

    if (m_caret_index < 0)
        m_caret_index = 0;
    if (static_cast<size_t>(m_caret_index) > m_edit_string.size())
        m_caret_index = static_cast<int>(m_edit_string.size());
    m_edit_string.insert(static_cast<size_t>(m_caret_index), 1, c);
    ++m_caret_index;
    m_text->setTextIndirect(m_edit_string);
    if (m_text->getWidth() * sx >= static_cast<float>(m_max_text_size))
        backspace();
    updateCursorPosition();
}

// --- focus by mouse ---------------------------------------------------------------

void cEditBox::onMouseUp(cComponent* user)
{
    static_cast<cEditBox*>(user)->mouseUp();
}

bool cEditBox::cursorInside()
{
    const Vector2 cursor = getCursorPos();
    const Vector2 origin = getAbsolutePosition();
    if (m_active_region.getPointCount() >= 3)
        return Math::pointInPolygon(cursor - origin, m_active_region);
    const Vector2& scale = getScale();
    const Vector2 half(m_size.x * scale.x / 2.0f, m_size.y * scale.y / 2.0f);
    return Math::pointInRect(cursor, Rect(origin - half, origin + half));
}

void cEditBox::mouseUp()
{
    if (isVisible() && isActive() && isEnabled() && cursorInside()) {
        if (!m_focused)
            setFocus();
    } else if (!m_always_in_focus) {
        removeFocus();
    }
}
} // namespace UI
