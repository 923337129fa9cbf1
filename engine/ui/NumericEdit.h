#pragma once

#include "base/Export.h"
#include "ui/EditBox.h"

namespace UI
{
class iButton;

// An edit box for an integer in a closed range, with optional increment and
// decrement buttons. Typed text becomes the value on Enter and on every focus
// change; Escape puts the value's text back; the buttons step the value, and
// keep stepping while one stays pressed. Every change of the value calls the
// change callback.
//
// The edit box's Enter, Escape and focus-change callbacks carry this class's
// own hooks; the Enter and Escape accessors here reach separate callbacks that
// the hooks call in turn. The focus-change setter is the edit box's: setting
// it replaces the hook, and focus changes then no longer take the text.
class TK_API cNumericEdit : public cEditBox
{
public:
    explicit cNumericEdit(cComponent* parent);
    cNumericEdit(const cNumericEdit&) = delete;
    cNumericEdit& operator=(const cNumericEdit&) = delete;
    ~cNumericEdit() override;

    eClassID getClassID() const override { return CLASS_NUMERIC_EDIT; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_NUMERIC_EDIT || cEditBox::isClassID(id);
    }
    void loadUIni(iUIni* ini, const WString& section) override;
    // The edit box's frame work, then the repeat of a held step button.
    void process() override;

    Callback getOnEnter() const override { return m_on_enter; }
    void setOnEnter(Callback callback) override { m_on_enter = callback; }
    Callback getOnEsc() const override { return m_on_esc; }
    void setOnEsc(Callback callback) override { m_on_esc = callback; }
    virtual Callback getOnChange() const { return m_on_change; }
    virtual void setOnChange(Callback callback) { m_on_change = callback; }

    int getValue() const { return m_value; }
    // Clamped into the range; the text, the change callback and the buttons
    // follow. Asking for the current value does nothing.
    void setValue(int value);
    // The range is stored as given; a value outside it is brought in.
    void setMin(int min);
    void setMax(int max);
    int getMin() const { return m_min; }
    int getMax() const { return m_max; }
    void setStep(int step) { m_step = step; }
    int getStep() const { return m_step; }

    iButton* getButtonInc() const { return m_button_inc; }
    iButton* getButtonDec() const { return m_button_dec; }

protected:
    void onShow() override;

private:
    static void onEnterHook(cComponent* box);
    static void onEscHook(cComponent* box);
    static void onFocusHook(cComponent* box);
    static void onIncClick(cComponent* button);
    static void onDecClick(cComponent* button);

    // setValue that tells whether this object survived the change callback.
    bool applyValue(int value);
    // Takes the edited text as the value; false when this object is gone.
    bool takeEditString();
    // One step up (+1) or down (-1), kept in the range.
    bool stepValue(int direction);
    void updateButtons();
    // Replaces a step button from a section of the named file.
    void loadButton(iButton*& button, const WString& file, const WString& tag, Callback onClick);
    void setSymbolsForRange();

    iButton* m_button_inc = nullptr;
    iButton* m_button_dec = nullptr;
    int m_value = 0;
    int m_min = 0;
    int m_max = 1;
    int m_step = 1;
    float m_repeat_period = 0.2f;
    float m_repeat_timer = 0.2f;
    bool m_inc_held = false;
    bool m_dec_held = false;
    // The owner's callbacks; the edit box's fields of the same names hold the
    // hooks.
    Callback m_on_enter = nullptr;
    Callback m_on_esc = nullptr;
    Callback m_on_change = nullptr;
};
} // namespace UI
