#pragma once

#include "core/Color.h"
#include "base/Export.h"
#include "core/Poly.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/TmpPanel.h"

#include <cstdint>
#include <memory>

namespace UI
{
class cText;

// A one-line text entry: a background picture ("picture_normal", or
// "picture_active" while focused), the edited string in a text control and a
// blinking caret made of a second text. While focused and enabled it holds the
// input service's character capture, so exactly one edit box receives typed
// characters. Characters are filtered by an explicit symbol list or by
// character classes, by the glyphs of the font, and by the drawn width.
// Enter, Escape and every focus change run callbacks.
class TK_API cEditBox : public cTmpPanel
{
public:
    // Called with the edit box.
    using Callback = void (*)(cComponent* box);

    explicit cEditBox(cComponent* parent);
    cEditBox(const cEditBox&) = delete;
    cEditBox& operator=(const cEditBox&) = delete;
    ~cEditBox() override;

    eClassID getClassID() const override { return CLASS_EDIT_BOX; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_CONTROL || id == CLASS_EDIT_BOX || id == CLASS_PANEL;
    }
    void loadUIni(iUIni* ini, const WString& section) override;
    // Blinks the caret while focused, then runs the children.
    void process() override;

    virtual Callback getOnEnter() const { return m_on_enter; }
    virtual void setOnEnter(Callback callback) { m_on_enter = callback; }
    virtual Callback getOnEsc() const { return m_on_esc; }
    virtual void setOnEsc(Callback callback) { m_on_esc = callback; }
    virtual void setOnFocusChange(Callback callback) { m_on_focus_change = callback; }

    WString getEditString() const { return m_edit_string; }
    // Shows the string and puts the caret at its end.
    void setEditString(const WString& text);

    // When not empty, the only characters accepted; the classes then do not
    // count.
    void setAvailableSymbols(const WString& symbols) { m_available_symbols = symbols; }
    const WString& getAvailableSymbols() const { return m_available_symbols; }
    void setAddDigits(bool add) { m_add_digits = add; }
    void setAddLetters(bool add) { m_add_letters = add; }
    void setAddPunctuation(bool add) { m_add_punctuation = add; }
    void setAddSpace(bool add) { m_add_space = add; }
    bool isAddDigits() const { return m_add_digits; }
    bool isAddLetters() const { return m_add_letters; }
    bool isAddPunctuation() const { return m_add_punctuation; }
    bool isAddSpace() const { return m_add_space; }

    bool inFocus() const { return m_focused; }
    // Takes the focus; the character capture only while enabled.
    void setFocus();
    void removeFocus();

    int getCaretIndex() const { return m_caret_index; }
    bool isCaretVisible() const { return m_caret_visible; }
    // The text that shows the edited string, and the caret.
    cText* getTextControl() const { return m_text; }
    cText* getCaretControl() const { return m_caret; }

    // The character tests of the filter: the space is U+0020 alone, digits
    // are 0-9, letters and punctuation follow the Unicode classes. Control
    // characters and surrogate halves belong to no class.
    static bool isSpaceChar(char16_t c);
    static bool isDigitChar(char16_t c);
    static bool isLetterChar(char16_t c);
    static bool isPunctuationChar(char16_t c);

protected:
    void onHide() override;
    void onEnable() override;
    void onDisable() override;

    // The filter and the width limit, then insertion at the caret.
    void addChar(char16_t c);
    // Removes the character before the caret.
    void backspace();
    // Places the caret after the first m_caret_index characters.
    void updateCursorPosition();
    // The caret shows on the next frame, whatever phase the blink was in.
    void restartBlink();
    // Visible, active, enabled and focused: editing keys act only then.
    bool canEdit() const;
    // Runs a callback; false when the edit box was deleted by it.
    bool runCallback(Callback callback);

    cText* m_text = nullptr;
    cText* m_caret = nullptr;
    cText* m_measure = nullptr;

    WString m_edit_string;
    Vector2 m_text_offset{0.0f, 0.0f};
    unsigned m_max_text_size = 0;
    Vector2 m_text_scale{1.0f, 1.0f};
    Color m_text_color{1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t m_text_alpha = 255;
    WString m_cursor_string;
    float m_cursor_speed = 0.0f;
    int m_caret_index = 0;
    float m_blink_timer = 0.0f;
    bool m_caret_visible = false;
    Callback m_on_enter = nullptr;
    Callback m_on_esc = nullptr;
    Callback m_on_focus_change = nullptr;
    WString m_available_symbols;
    bool m_add_digits = false;
    bool m_add_space = false;
    bool m_add_letters = false;
    bool m_add_punctuation = false;
    bool m_always_in_focus = false;
    bool m_focused = false;
    Vector2 m_size{0.0f, 0.0f};
    Poly m_active_region;
    WString m_picture_normal;
    WString m_picture_active;

private:
    static void onEnterKey(cComponent* user);
    static void onEscKey(cComponent* user);
    static void onDeleteKey(cComponent* user);
    static void onLeftKey(cComponent* user);
    static void onRightKey(cComponent* user);
    static void onMouseUp(cComponent* user);
    static void onChar(char16_t unit, cComponent* user);

    void takeCapture();
    void showBackground();
    void releaseCapture();
    void closeWith(Callback callback);
    void moveCaret(int step);
    void deleteAtCaret();
    void mouseUp();
    bool cursorInside();

    // Cleared when the edit box dies, so a callback that deletes it is seen.
    std::shared_ptr<bool> m_alive;
};
} // namespace UI
