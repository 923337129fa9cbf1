// Numeric edits: the range and the symbols it allows, typed text taken as the
// value on Enter and on focus changes, Escape, the step buttons with their
// enabled state and repeat, and the refresh on showing.

#include "core/Convert.h"
#include "platform/Window.h"
#include "resources/FontFile.h"
#include "support/ButtonStage.h"
#include "support/KeyInput.h"
#include "ui/Button.h"
#include "ui/NumericEdit.h"
#include "ui/Text.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using UI::cNumericEdit;
using UI::iButton;

namespace
{
using Events = std::vector<std::string>;
Events g_numericEvents;
cNumericEdit* g_delete_on_change = nullptr;

void recordNumericChange(cComponent* edit)
{
    g_numericEvents.push_back("change " + std::to_string(static_cast<cNumericEdit*>(edit)->getValue()));
}
void recordNumericEnter(cComponent*)
{
    g_numericEvents.push_back("enter");
}
void recordNumericEsc(cComponent*)
{
    g_numericEvents.push_back("esc");
}
void recordNumericFocus(cComponent*)
{
    g_numericEvents.push_back("focus");
}
void deleteOnChange(cComponent*)
{
    g_numericEvents.push_back("deleted");
    delete g_delete_on_change;
    g_delete_on_change = nullptr;
}

// Digits, signs and letters, each 10 px wide.
std::vector<uint8_t> numberFont()
{
    std::vector<FontFile::sGlyph> glyphs;
    for (char16_t c : std::u16string(u"0123456789-+abc ")) {
        FontFile::sGlyph g;
        g.code = c;
        g.width = 0.1f;
        g.height = 1.0f;
        g.advance = 0.1f;
        glyphs.push_back(g);
    }
    return FontFile::encode(glyphs, {});
}

// The edit at (400, 300) with a 100 x 20 click area; its increment button
// centred on (470, 300), its decrement button on (330, 300), both 20 x 20.
const char16_t* const NUMBERS =
    u"[num]\r\nposition=\"400,300\"\r\nsize=\"100,20\"\r\ntexture_regular=\"fonts/num.png\"\r\n"
    u"font_regular=\"fonts/num.tkf\"\r\nline_spacing=\"20\"\r\nmax_text_size=\"100\"\r\n"
    u"add_letters=\"1\"\r\nadd_space=\"1\"\r\nmin_value=\"0\"\r\nmax_value=\"10\"\r\nstep_value=\"3\"\r\n"
    u"ini_button_inc=\"ui/num.ini\"\r\ntag_button_inc=\"inc\"\r\n"
    u"ini_button_dec=\"ui/num.ini\"\r\ntag_button_dec=\"dec\"\r\n"
    u"[signed]\r\nini=\"ui/num.ini\"\r\ntag=\"num\"\r\nmin_value=\"-5\"\r\n"
    u"[narrow]\r\nmax_value=\"4\"\r\n"
    u"[inc]\r\nbutton_type=\"BUTTON\"\r\nposition=\"70,0\"\r\nsize=\"20,20\"\r\ntexture_normal=\"tex/b.png\"\r\n"
    u"[dec]\r\nini=\"ui/num.ini\"\r\ntag=\"inc\"\r\nposition=\"-70,0\"\r\n";

class NumericEditTest : public Fixtures::ButtonStage
{
protected:
    void SetUp() override
    {
        ButtonStage::SetUp();
        g_numericEvents.clear();
        files.put(u"fonts/num.tkf", numberFont());
        resources->load(u"fonts/num.tkf", 0);
        addTexture(u"fonts/num.png", 100, 20);
        addTexture(u"tex/b.png", 20, 20);
        ini = addIni(u"ui/num.ini", NUMBERS);
    }

    // A loaded edit holding value, callbacks set and no event recorded yet.
    std::unique_ptr<cNumericEdit> edit(const char16_t* section = u"num", int value = 5)
    {
        auto e = std::make_unique<cNumericEdit>(nullptr);
        e->loadUIni(ini, section);
        e->setValue(value);
        e->setOnChange(&recordNumericChange);
        e->setOnEnter(&recordNumericEnter);
        e->setOnEsc(&recordNumericEsc);
        frame();
        g_numericEvents.clear();
        return e;
    }

    void type(const std::u16string& text)
    {
        for (char16_t c : text)
            mouse->input().pushChar(c);
        frame();
    }
    // Focus, then the text replaced by what is typed.
    void retype(cNumericEdit& e, const std::u16string& text)
    {
        e.setFocus();
        e.setEditString(u"");
        type(text);
    }
    void tap(SDL_Scancode scancode)
    {
        Fixtures::sendKeyPress(scancode);
        frame();
    }
    void click(int x, int y)
    {
        pressFrame(x, y);
        releaseFrame(x, y);
    }
    void clickInc() { click(470, 300); }
    void clickDec() { click(330, 300); }
    static std::u16string shown(cNumericEdit& e) { return e.getTextControl()->getText(); }

    iUIni* ini = nullptr;
    Fixtures::ManualTime clock;
};
} // namespace

TEST_F(NumericEditTest, LoadsRangeStepButtonsAndTheSymbolsOfTheRange)
{
    auto e = edit();
    EXPECT_EQ(e->getClassID(), CLASS_NUMERIC_EDIT);
    for (eClassID id : {CLASS_COMPONENT, CLASS_CONTROL, CLASS_EDIT_BOX, CLASS_PANEL, CLASS_NUMERIC_EDIT})
        EXPECT_TRUE(e->isClassID(id)) << id;
    EXPECT_FALSE(e->isClassID(CLASS_IBUTTON));
    EXPECT_EQ(e->getMin(), 0);
    EXPECT_EQ(e->getMax(), 10);
    EXPECT_EQ(e->getStep(), 3);
    // The section's character classes give way to the symbol list.
    EXPECT_FALSE(e->isAddLetters());
    EXPECT_FALSE(e->isAddSpace());
    EXPECT_EQ(e->getAvailableSymbols(), u"0123456789");
    EXPECT_EQ(edit(u"signed")->getAvailableSymbols(), u"-+0123456789");

    for (iButton* button : {e->getButtonInc(), e->getButtonDec()}) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isClassID(CLASS_BUTTON));
        EXPECT_FLOAT_EQ(button->getDeep(), 0.5f);
        EXPECT_EQ(e->getPinnedChildren().count(button), 1u);
    }
    EXPECT_EQ(e->getButtonInc()->getAbsolutePosition(), Vector2(470, 300));
    EXPECT_EQ(e->getButtonDec()->getAbsolutePosition(), Vector2(330, 300));

    // A narrower range from configuration leaves the value outside it.
    e->setValue(8);
    e->loadUIni(ini, u"narrow");
    EXPECT_EQ(e->getMax(), 4);
    EXPECT_EQ(e->getValue(), 8);
}

TEST_F(NumericEditTest, OnlyDigitsAndForASignedRangeSignsCanBeTyped)
{
    const struct
    {
        const char16_t* section;
        std::u16string typed, expected;
    } cases[] = {
        {u"num", u"a1-2+ 3", u"123"},
        {u"signed", u"a-1b+2 ", u"-1+2"},
    };
    for (const auto& c : cases) {
        auto e = edit(c.section);
        retype(*e, c.typed);
        EXPECT_EQ(e->getEditString(), c.expected) << toUTF8(c.section);
    }
}

TEST_F(NumericEditTest, EnterTakesTheTypedTextIntoTheRange)
{
    const struct
    {
        const char16_t* section;
        std::u16string typed;
        int value;
        Events events;
    } cases[] = {
        {u"num", u"7", 7, {"change 7", "enter"}},
        {u"num", u"42", 10, {"change 10", "enter"}},
        {u"signed", u"-9", -5, {"change -5", "enter"}},
        {u"signed", u"+3", 3, {"change 3", "enter"}},
        // No number, or the current one spelt otherwise: the value stays and
        // its own text comes back.
        {u"num", u"", 5, {"enter"}},
        {u"signed", u"-", 5, {"enter"}},
        {u"num", u"005", 5, {"enter"}},
    };
    for (const auto& c : cases) {
        auto e = edit(c.section);
        retype(*e, c.typed);
        tap(SDL_SCANCODE_RETURN);
        const std::string what = toUTF8(c.typed);
        EXPECT_EQ(e->getValue(), c.value) << what;
        EXPECT_EQ(e->getEditString(), Utils::toWString(c.value)) << what;
        EXPECT_EQ(shown(*e), Utils::toWString(c.value)) << what;
        EXPECT_EQ(g_numericEvents, c.events) << what;
        EXPECT_FALSE(e->inFocus()) << what;
        g_numericEvents.clear();
    }
}

TEST_F(NumericEditTest, FocusLossTakesTheTextAndEscapeRestoresIt)
{
    auto e = edit();
    retype(*e, u"8");
    click(600, 500);  // outside: the focus goes
    EXPECT_FALSE(e->inFocus());
    EXPECT_EQ(e->getValue(), 8);
    EXPECT_EQ(g_numericEvents, (Events{"change 8"}));

    g_numericEvents.clear();
    retype(*e, u"3");
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(e->getValue(), 8);
    EXPECT_EQ(e->getEditString(), u"8");
    EXPECT_EQ(shown(*e), u"8");
    EXPECT_EQ(g_numericEvents, (Events{"esc"}));

    // The edit box's own setter replaces the hook: focus changes no longer
    // take the text (Enter still does).
    g_numericEvents.clear();
    e->setOnFocusChange(&recordNumericFocus);
    retype(*e, u"2");
    click(600, 500);
    EXPECT_EQ(e->getValue(), 8);
    EXPECT_EQ(e->getEditString(), u"2");
    EXPECT_EQ(g_numericEvents, (Events{"focus", "focus"}));
}

TEST_F(NumericEditTest, StepButtonsStepOncePerClickAndFollowTheRange)
{
    auto e = edit();
    iButton* inc = e->getButtonInc();
    iButton* dec = e->getButtonDec();
    clock.tickMenu = 1.0f;  // any repeat would be due at every frame

    const struct
    {
        const char* what;
        bool up;
        int value;
        bool incOn, decOn;
    } steps[] = {
        {"up", true, 8, true, true},
        {"up to the top", true, 10, false, true},
        {"up at the top: disabled", true, 10, false, true},
        {"down", false, 7, true, true},
        {"down", false, 4, true, true},
        {"down", false, 1, true, true},
        {"down to the bottom", false, 0, true, false},
    };
    for (const auto& s : steps) {
        s.up ? clickInc() : clickDec();
        frame();
        frame();
        EXPECT_EQ(e->getValue(), s.value) << s.what;
        EXPECT_EQ(e->getEditString(), Utils::toWString(s.value)) << s.what;
        EXPECT_EQ(inc->isEnabled(), s.incOn) << s.what;
        EXPECT_EQ(inc->isActive(), s.incOn) << s.what;
        EXPECT_EQ(dec->isEnabled(), s.decOn) << s.what;
        EXPECT_EQ(dec->isActive(), s.decOn) << s.what;
    }
    EXPECT_EQ(g_numericEvents, (Events{"change 8", "change 10", "change 7", "change 4", "change 1", "change 0"}));
}

TEST_F(NumericEditTest, AButtonPressedAgainAfterItsClickRepeatsTheStep)
{
    auto e = edit(u"num", 0);
    e->setStep(1);
    clock.tickMenu = 0.15f;
    pressFrame(470, 300);
    // The click and a new press in one frame: the button is held.
    mouse->release(470, 300);
    mouse->press(470, 300);
    frame();  // the click's step; the repeat timer runs from this frame on
    EXPECT_EQ(e->getValue(), 1);
    frame();  // 0.2 - 2 x 0.15: due
    EXPECT_EQ(e->getValue(), 2);
    frame();
    EXPECT_EQ(e->getValue(), 2);
    frame();
    EXPECT_EQ(e->getValue(), 3);
    // Dragged off, the button is no longer pressed: the repeat stops.
    moveFrame(600, 500);
    frame();
    frame();
    frame();
    EXPECT_EQ(e->getValue(), 3);
}

TEST_F(NumericEditTest, RangeSettersAndShowingRefreshTheValue)
{
    auto e = edit();
    e->setMin(-5);
    EXPECT_EQ(e->getAvailableSymbols(), u"-+0123456789");
    EXPECT_EQ(e->getValue(), 5);
    e->setMin(6);
    EXPECT_EQ(e->getAvailableSymbols(), u"0123456789");
    EXPECT_EQ(e->getValue(), 6);
    EXPECT_FALSE(e->getButtonDec()->isEnabled());
    e->setMax(8);
    EXPECT_TRUE(e->getButtonInc()->isEnabled());
    e->setMax(6);
    EXPECT_FALSE(e->getButtonInc()->isEnabled());
    EXPECT_EQ(g_numericEvents, (Events{"change 6"}));

    // Showing again writes the value's text and calls back with the value...
    e->setMax(10);
    e->setValue(7);
    g_numericEvents.clear();
    e->hide();
    e->setEditString(u"99");
    e->show();
    EXPECT_EQ(e->getEditString(), u"7");
    EXPECT_EQ(g_numericEvents, (Events{"change 7"}));

    // ...unless the range holds one value only.
    e->setMax(6);
    e->hide();
    e->setEditString(u"99");
    g_numericEvents.clear();
    e->show();
    EXPECT_EQ(e->getEditString(), u"99");
    EXPECT_TRUE(g_numericEvents.empty());
}

TEST_F(NumericEditTest, ChangeCallbackMayDeleteTheEdit)
{
    auto e = edit();
    e->setOnChange(&deleteOnChange);
    g_delete_on_change = e.release();
    retype(*g_delete_on_change, u"9");
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(g_delete_on_change, nullptr);
    EXPECT_EQ(g_numericEvents, (Events{"deleted"}));
}
