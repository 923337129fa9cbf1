/*
 * Keeps an integer, its text in an edit box and two optional step buttons in agreement. New values
 * from typed text, clicks, held buttons and setValue go through applyValue, which clamps, writes
 * the text, runs the change callback and refreshes the buttons. That callback may delete the edit,
 * so applyValue, takeEditString and stepValue return false in that case, and the caller must then
 * leave the object alone.
 */
#include "ui/NumericEdit.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "ui/Button.h"

#include <algorithm>

namespace UI
{
namespace
{
iUIni* fetchIni(const WString& file)
{
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources == nullptr)
        Debug::raise(u"error_resource_not_loaded", {{u"#name#", file}});
    return resources->getUIni(file);
}

// Into [min, max] the way the steps do it: a range given upside down ends at
// max instead of being undefined.
int clampToRange(long long value, int min, int max)
{
    // The upper bound is applied last, so 4 in the range 5..3 becomes 5 and then 3. The result
    // lies between the two int bounds, so the cast loses nothing.
    return static_cast<int>(std::min<long long>(std::max<long long>(value, min), max));
}
} // namespace

cNumericEdit::cNumericEdit(cComponent* parent) : cEditBox(parent)
{
    // The qualified names reach the edit box's fields; unqualified, they would mean this class's
    // own fields, which hold the owner's callbacks.
    cEditBox::m_on_enter = &cNumericEdit::onEnterHook;
    cEditBox::m_on_esc = &cNumericEdit::onEscHook;
    m_on_focus_change = &cNumericEdit::onFocusHook;
}

cNumericEdit::~cNumericEdit()
{
    hide();
    disable();
    deactivate();
    for (iButton** button : {&m_button_inc, &m_button_dec}) {
        if (*button != nullptr) {
            // Unpinning works on the button, so it has to come before the delete.
            unpinChild(*button, true);
            delete *button;
            *button = nullptr;
        }
    }
}

void cNumericEdit::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadIncludedSection(ini, section);
    cEditBox::loadUIni(ini, section);

    loadButton(m_button_inc, ini->get(section, u"ini_button_inc"), ini->get(section, u"tag_button_inc"),
               &cNumericEdit::onIncClick);
    loadButton(m_button_dec, ini->get(section, u"ini_button_dec"), ini->get(section, u"tag_button_dec"),
               &cNumericEdit::onDecClick);

    // Stored as given: the value is brought into the range by the next
    // change or showing.
    Utils::fromWString(m_min, ini->get(section, u"min_value"));
    Utils::fromWString(m_max, ini->get(section, u"max_value"));
    Utils::fromWString(m_step, ini->get(section, u"step_value"));

    setAddDigits(false);
    setAddLetters(false);
    setAddPunctuation(false);
    setAddSpace(false);
    // Must follow the reading of min_value, because the allowed signs depend on m_min.
    setSymbolsForRange();
    // New buttons start as their sections say; make them match the value.
    updateButtons();
}

void cNumericEdit::loadButton(iButton*& button, const WString& file, const WString& tag, Callback onClick)
{
    // A section without a file or tag keeps the button that is already there.
    if (file.empty() || tag.empty())
        return;
    if (button != nullptr) {
        unpinChild(button, true);
        delete button;
        // Cleared before the new button is made, so that a throw from fetchIni or Create leaves no
        // dangling pointer for the destructor to delete.
        button = nullptr;
    }
    // The edit has to be the parent: the click handlers find it through getParent().
    button = iButton::Create(fetchIni(file), tag, this);
    button->setDeep(0.5f);
    pinChild(button, true);
    button->setOnClick(onClick);
}

void cNumericEdit::setSymbolsForRange()
{
    // Signs can be typed only when the range reaches below zero. The maximum plays no part, so
    // setMax has no need to call this.
    setAvailableSymbols(m_min < 0 ? u"-+0123456789" : u"0123456789");
}

// --- value ----------------------------------------------------------------------------

void cNumericEdit::setValue(int value)
{
    applyValue(value);
}

bool cNumericEdit::applyValue(int value)
{
    // This test comes before the clamp, so a current value that lies outside the range is not
    // corrected by asking for it again.
    if (value == m_value)
        return true;
    m_value = clampToRange(value, m_min, m_max);
    setEditString(Utils::toWString(m_value));
    // The callback may delete this edit (closing its dialog).
    if (!runCallback(m_on_change))
        return false;
    updateButtons();
    return true;
}

void cNumericEdit::setMin(int min)
{
    if (min == m_min)
        return;
    m_min = min;
    setSymbolsForRange();
    // With value 5 and maximum 10, a new minimum of 7 moves the value to 7. The clamp is done here
    // because applyValue(m_value) would return at once.
    if (m_value < m_min || m_value > m_max)
        if (!applyValue(clampToRange(m_value, m_min, m_max)))
            return;
    updateButtons();
}

void cNumericEdit::setMax(int max)
{
    if (max == m_max)
        return;
    m_max = max;
    if (m_value < m_min || m_value > m_max)
        if (!applyValue(clampToRange(m_value, m_min, m_max)))
            return;
    updateButtons();
}

bool cNumericEdit::takeEditString()
{
    // Starts as the current value, so text that yields no number asks for no change.
    int typed = m_value;
    Utils::fromWString(typed, getEditString());
    if (!applyValue(typed))
        return false;
    // Text that reads as no number, or as the current value in another
    // spelling ("", "-", "007"), changes no value: show the value again.
    const WString text = Utils::toWString(m_value);
    if (getEditString() != text)
        setEditString(text);
    return true;
}

bool cNumericEdit::stepValue(int direction)
{
    // Computed in 64 bits so that a step from near the int limits cannot overflow. The sum is
    // clamped before applyValue sees it: at the maximum, a step up equals the current value and
    // runs no callback.
    const long long next = static_cast<long long>(m_value) + static_cast<long long>(direction) * m_step;
    return applyValue(clampToRange(next, m_min, m_max));
}

void cNumericEdit::updateButtons()
{
    if (m_button_dec != nullptr) {
        if (m_min < m_value)
            m_button_dec->enableButton();
        else
            m_button_dec->disableButton();
    }
    if (m_button_inc != nullptr) {
        if (m_value < m_max)
            m_button_inc->enableButton();
        else
            m_button_inc->disableButton();
    }
}

// --- hooks in the edit box --------------------------------------------------------------

void cNumericEdit::onEnterHook(cComponent* box)
{
    auto* edit = dynamic_cast<cNumericEdit*>(box);
    // When takeEditString returns false the edit is gone, so its m_on_enter must not be read.
    if (edit == nullptr || !edit->takeEditString())
        return;
    edit->runCallback(edit->m_on_enter);
}

void cNumericEdit::onEscHook(cComponent* box)
{
    auto* edit = dynamic_cast<cNumericEdit*>(box);
    if (edit == nullptr)
        return;
    // The text is restored before the owner's callback runs, so the callback sees the value's text
    // and nothing touches the edit afterwards.
    edit->setEditString(Utils::toWString(edit->m_value));
    edit->runCallback(edit->m_on_esc);
}

void cNumericEdit::onFocusHook(cComponent* box)
{
    if (auto* edit = dynamic_cast<cNumericEdit*>(box))
        edit->takeEditString();
}

void cNumericEdit::onShow()
{
    cEditBox::onShow();
    // Force a refresh of the text, the callback and the buttons: move the
    // value off itself, then ask for it again.
    const int value = m_value;
    m_value = m_value == m_min ? m_max : m_min;
    // For value 0 in 5..10, m_value becomes 5 and the request for 0 is clamped to 5. Nothing may
    // follow this call, since the change callback can delete the edit.
    setValue(value);
}

// --- step buttons -----------------------------------------------------------------------

void cNumericEdit::onIncClick(cComponent* button)
{
    auto* edit = button != nullptr ? dynamic_cast<cNumericEdit*>(button->getParent()) : nullptr;
    if (edit == nullptr)
        return;
    // Set before the step, because the edit may no longer exist after it. The flag lets process()
    // repeat the step while the button stays pressed.
    edit->m_inc_held = true;
    edit->stepValue(1);
}

void cNumericEdit::onDecClick(cComponent* button)
{
    auto* edit = button != nullptr ? dynamic_cast<cNumericEdit*>(button->getParent()) : nullptr;
    if (edit == nullptr)
        return;
    edit->m_dec_held = true;
    edit->stepValue(-1);
}

void cNumericEdit::process()
{
    cEditBox::process();

    int direction = 0;
    if (m_dec_held && m_button_dec != nullptr && m_button_dec->isPressed())
        direction = -1;
    else if (m_inc_held && m_button_inc != nullptr && m_button_inc->isPressed())
        direction = 1;

    if (direction != 0) {
        m_repeat_timer -= getTickTimeMenu();
        // The timer starts at 0.2; with ticks of 0.06 it falls to 0.14, 0.08, 0.02 and -0.04, so
        // the fourth tick steps. It is reset before stepValue, which may end this object's life.
        if (m_repeat_timer <= 0.0f) {
            m_repeat_timer = m_repeat_period;
            stepValue(direction);
        }
    } else if (m_inc_held || m_dec_held) {
        // Once the button is released, the full period is restored for the next press.
        m_inc_held = false;
        m_dec_held = false;
        m_repeat_timer = m_repeat_period;
    }
}
} // namespace UI
