// Edit boxes: typing through the input service's character capture, the
// character filter (symbol list, classes, font glyphs, drawn width), caret
// keys and placement, the blink on the frame clock, Enter/Escape and focus
// callbacks, focus by mouse, and giving the capture back.

#include "core/Input.h"
#include "core/Time.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "resources/FontFile.h"
#include "support/KeyInput.h"
#include "support/MouseInput.h"
#include "support/UIFixtures.h"
#include "ui/EditBox.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using UI::cEditBox;
using UI::cText;

namespace
{
std::vector<std::string> g_events;
cEditBox* g_delete_on_enter = nullptr;

void recordEnter(cComponent*)
{
    g_events.push_back("enter");
}
void recordEsc(cComponent*)
{
    g_events.push_back("esc");
}
void recordFocus(cComponent* box)
{
    g_events.push_back(static_cast<cEditBox*>(box)->inFocus() ? "focus on" : "focus off");
}
void deleteOnEnter(cComponent*)
{
    g_events.push_back("enter");
    delete g_delete_on_enter;
    g_delete_on_enter = nullptr;
}

void processRoot(cComponent* root)
{
    root->process();
}

using Events = std::vector<std::string>;

// Every glyph is 10 px wide on a 100 x 20 texture. U+0416 is a Cyrillic
// letter, U+00E9 a Latin-1 letter; U+200B takes no room; the tab and a lone
// surrogate have glyphs but must still be refused. 'z' and '5' are missing.
std::vector<uint8_t> editFont()
{
    std::vector<FontFile::sGlyph> glyphs;
    const std::u16string codes = u" abcdeAB012.!-\u00E9\u0416\t";
    auto add = [&](char16_t code, float advance) {
        FontFile::sGlyph g;
        g.code = code;
        g.width = 0.1f;
        g.height = 1.0f;
        g.advance = advance;
        glyphs.push_back(g);
    };
    for (char16_t c : codes)
        add(c, 0.1f);
    add(0x200B, 0.0f);
    add(0xD800, 0.1f);
    return FontFile::encode(glyphs, {});
}

// The box at (400, 300), click rectangle 200 x 40, text at (5, 0).
const char16_t* const BOXES =
    u"[base]\r\nposition=\"400,300\"\r\nsize=\"200,40\"\r\ntext_offset=\"5,0\"\r\n"
    u"texture_regular=\"fonts/test.png\"\r\nfont_regular=\"fonts/test.tkf\"\r\nline_spacing=\"20\"\r\n"
    u"cursor=\"|\"\r\ncursor_speed=\"0.1\"\r\nmax_text_size=\"50\"\r\n"
    u"picture_normal=\"tex/normal.png\"\r\npicture_active=\"tex/active.png\"\r\n"
    u"add_letters=\"1\"\r\nadd_digits=\"1\"\r\nadd_space=\"1\"\r\nadd_punctuation=\"1\"\r\n"
    u"[letters]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\nadd_digits=\"0\"\r\nadd_space=\"0\"\r\nadd_punctuation=\"0\"\r\n"
    u"[digits]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\nadd_letters=\"0\"\r\nadd_space=\"0\"\r\nadd_punctuation=\"0\"\r\n"
    u"[spaces]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\nadd_letters=\"0\"\r\nadd_digits=\"0\"\r\nadd_punctuation=\"0\"\r\n"
    u"[punctuation]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\nadd_letters=\"0\"\r\nadd_digits=\"0\"\r\nadd_space=\"0\"\r\n"
    u"[symbols]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\navailable_symbols=\"abc\"\r\n"
    u"[unlimited]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\nmax_text_size=\"1000\"\r\n"
    u"[nolimit]\r\nposition=\"400,300\"\r\nsize=\"200,40\"\r\ntexture_regular=\"fonts/test.png\"\r\n"
    u"font_regular=\"fonts/test.tkf\"\r\nadd_letters=\"1\"\r\n"
    u"[scaled]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\ntext_scale=\"2,2\"\r\n"
    u"[centred]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\nalign_hor=\"CENTER\"\r\nmax_text_size=\"1000\"\r\n"
    u"[kept]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\nalways_in_focus=\"1\"\r\n"
    u"[outline]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\nv1=\"0,0\"\r\nv2=\"100,0\"\r\nv3=\"100,50\"\r\nv4=\"0,50\"\r\n"
    u"[hint]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\ntext=\"name\"\r\nmax_text_size=\"1000\"\r\n"
    u"text_color=\"255,0,0,255\"\r\ntext_alpha=\"300\"\r\n"
    u"[longhint]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\ntext=\"abcdefgh\"\r\n"
    u"[placed]\r\nini=\"ui/edit.ini\"\r\ntag=\"base\"\r\ndeep=\"5\"\r\nangle=\"30\"\r\nmirror_x=\"1\"\r\n"
    u"transform_offset=\"3,4\"\r\n"
    u"[noactive]\r\nposition=\"400,300\"\r\nsize=\"200,40\"\r\ntexture_regular=\"fonts/test.png\"\r\n"
    u"font_regular=\"fonts/test.tkf\"\r\npicture_normal=\"tex/normal.png\"\r\n"
    u"[pictureonly]\r\nposition=\"400,300\"\r\nsize=\"200,40\"\r\ntexture_regular=\"fonts/test.png\"\r\n"
    u"font_regular=\"fonts/test.tkf\"\r\npicture=\"tex/normal.png\"\r\npicture_active=\"tex/active.png\"\r\n";

class EditBoxTest : public Fixtures::UIStage
{
protected:
    void SetUp() override
    {
        UIStage::SetUp();
        g_events.clear();
        Platform::setClockSource([this] { return m_now; });
        time = std::make_unique<cTime>();
        files.put(u"fonts/test.tkf", editFont());
        resources->load(u"fonts/test.tkf", 0);
        addTexture(u"fonts/test.png", 100, 20);
        addTexture(u"tex/normal.png", 200, 40);
        addTexture(u"tex/active.png", 200, 40);
        ini = addIni(u"ui/edit.ini", BOXES);
        mouse = std::make_unique<Fixtures::MouseInput>(window);
    }
    void TearDown() override
    {
        mouse.reset();
        time.reset();
        Platform::setClockSource({});
        UIStage::TearDown();
    }

    std::unique_ptr<cEditBox> box(const char16_t* section, bool focused = true)
    {
        auto b = std::make_unique<cEditBox>(nullptr);
        b->loadUIni(ini, section);
        b->setOnEnter(&recordEnter);
        b->setOnEsc(&recordEsc);
        b->setOnFocusChange(&recordFocus);
        if (focused)
            b->setFocus();
        g_events.clear();
        return b;
    }

    // One frame of the engine: the clock, input (characters to the capture,
    // then key and button bindings), then every active root.
    void frame(uint32_t ms = 40)
    {
        m_now += ms;
        time->update();
        mouse->frame();
        cComponent::processHierarchy(&processRoot);
    }

    void type(const std::u16string& text)
    {
        for (char16_t c : text)
            mouse->input().pushChar(c);
        frame();
    }

    // A key pressed and released, then a frame.
    void tap(SDL_Scancode scancode)
    {
        Fixtures::sendKeyPress(scancode);
        frame();
    }

    static float caretX(cEditBox& b) { return b.getCaretControl()->getPosition().x; }

    iUIni* ini = nullptr;
    std::unique_ptr<cTime> time;
    std::unique_ptr<Fixtures::MouseInput> mouse;

private:
    uint32_t m_now = 100000;
};
} // namespace

// --- loading ------------------------------------------------------------------

TEST_F(EditBoxTest, LoadsItsTextsAndKeepsTheHintOutOfTheEditString)
{
    auto b = box(u"hint", false);
    EXPECT_EQ(b->getClassID(), CLASS_EDIT_BOX);
    for (eClassID id : {CLASS_COMPONENT, CLASS_CONTROL, CLASS_EDIT_BOX, CLASS_PANEL})
        EXPECT_TRUE(b->isClassID(id)) << id;
    EXPECT_FALSE(b->isClassID(CLASS_TEXT));

    // "text" is shown but not edited; "cursor" is what the caret shows.
    EXPECT_EQ(b->getTextControl()->getText(), u"name");
    EXPECT_EQ(b->getEditString(), u"");
    EXPECT_EQ(b->getCaretControl()->getText(), u"|");
    EXPECT_EQ(b->getTextControl()->getPosition(), Vector2(5, 0));
    EXPECT_EQ(b->getCaretControl()->getPosition(), Vector2(5, 0));
    EXPECT_TRUE(b->getTextControl()->isVisible());
    EXPECT_FALSE(b->getCaretControl()->isVisible());
    EXPECT_FALSE(b->getTextControl()->isNeedParse());
    // Colour and alpha (its low 8 bits: 300 -> 44) reach the texts.
    for (cText* t : {b->getTextControl(), b->getCaretControl()}) {
        EXPECT_EQ(t->getAlphaByte(), 44);
        EXPECT_FLOAT_EQ(t->getColor().r, 1.0f);
        EXPECT_FLOAT_EQ(t->getColor().g, 0.0f);
    }
    EXPECT_EQ(b->getPicture()->getTextureName(0), u"tex/normal.png");

    // The first key replaces the hint.
    b->setFocus();
    type(u"ab");
    EXPECT_EQ(b->getTextControl()->getText(), u"ab");
    EXPECT_EQ(b->getEditString(), u"ab");
}

// --- typing and the filter ------------------------------------------------------

TEST_F(EditBoxTest, FilterByClassSymbolListAndFont)
{
    const struct
    {
        const char16_t* section;
        std::u16string typed;
        std::u16string expected;
    } cases[] = {
        {u"letters", u"aB1 .\u00E9\u0416z", u"aB\u00E9\u0416"},
        {u"digits", u"a12 5", u"12"},  // '5' has no glyph
        {u"spaces", u" a\t ", u"  "},  // only U+0020 is a space
        {u"punctuation", u"a.!-1 ", u".!-"},
        // The symbol list beats the classes: no digits, no 'd'.
        {u"symbols", u"a1b2cd", u"abc"},
        // Control characters (Enter and Escape arrive as characters too) and
        // surrogate halves are refused even when everything else is allowed.
        {u"unlimited", u"a\r\x1B\t\u200Bb", u"ab"},
        {u"unlimited", std::u16string(u"a") + char16_t(0xD800) + u"b", u"ab"},
        // Without a width limit nothing at all can be typed.
        {u"nolimit", u"abc", u""},
    };
    for (const auto& c : cases) {
        auto b = box(c.section);
        type(c.typed);
        EXPECT_EQ(toUTF8(b->getEditString()), toUTF8(c.expected)) << toUTF8(c.section);
        EXPECT_EQ(b->getCaretIndex(), static_cast<int>(c.expected.size())) << toUTF8(c.section);
    }
}

TEST_F(EditBoxTest, SymbolListWithControlOrZeroWidthCharactersStillRefusesThem)
{
    auto b = box(u"unlimited");
    b->setAvailableSymbols(u"a\t\u200B");
    type(u"a\t\u200B\u200B\u200Ba");
    EXPECT_EQ(b->getEditString(), u"aa");
}

TEST_F(EditBoxTest, ShowingAMissingCharacterDoesNotTeachTheFilterIt)
{
    // Laying out a text with 'z' must not add a glyph for it to the font.
    auto b = box(u"unlimited");
    b->setEditString(u"zz");
    frame();
    frame();
    b->setEditString(u"");
    type(u"z");
    EXPECT_EQ(b->getEditString(), u"");
}

TEST_F(EditBoxTest, AHintWiderThanTheLimitDoesNotBlockTyping)
{
    // The hint takes 80 px against a limit of 50; what is typed counts.
    auto b = box(u"longhint");
    ASSERT_EQ(b->getTextControl()->getText(), u"abcdefgh");
    type(u"abcde");
    EXPECT_EQ(b->getEditString(), u"abcd");
}

TEST_F(EditBoxTest, WidthLimitRefusesTheCharacterThatWouldReachIt)
{
    // 10 px a character against 50: the fifth would make 50 and is taken back.
    auto b = box(u"base");
    type(u"abcde");
    EXPECT_EQ(b->getEditString(), u"abcd");
    EXPECT_EQ(b->getCaretIndex(), 4);
    type(u"a");
    EXPECT_EQ(b->getEditString(), u"abcd");

    // The text scale counts: 20 px a character.
    auto s = box(u"scaled");
    type(u"abc");
    EXPECT_EQ(s->getEditString(), u"ab");
}

TEST_F(EditBoxTest, InsertsAtTheCaretAndEditsWithBackspaceDeleteAndArrows)
{
    auto b = box(u"unlimited");
    type(u"abd");
    tap(SDL_SCANCODE_LEFT);
    type(u"c");
    EXPECT_EQ(b->getEditString(), u"abcd");
    EXPECT_EQ(b->getCaretIndex(), 3);

    type(u"\b");
    EXPECT_EQ(b->getEditString(), u"abd");
    EXPECT_EQ(b->getCaretIndex(), 2);
    tap(SDL_SCANCODE_DELETE);
    EXPECT_EQ(b->getEditString(), u"ab");
    EXPECT_EQ(b->getCaretIndex(), 2);
    // Delete at the end does nothing.
    tap(SDL_SCANCODE_DELETE);
    EXPECT_EQ(b->getEditString(), u"ab");

    // Backspace at the start does nothing; Delete there removes the first.
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(b->getCaretIndex(), 0);
    type(u"\b\b");
    EXPECT_EQ(b->getEditString(), u"ab");
    EXPECT_EQ(b->getCaretIndex(), 0);
    tap(SDL_SCANCODE_DELETE);
    EXPECT_EQ(b->getEditString(), u"b");

    tap(SDL_SCANCODE_RIGHT);
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(b->getCaretIndex(), 1);

    // Backspace on an empty string.
    b->setEditString(u"");
    type(u"\b");
    EXPECT_EQ(b->getEditString(), u"");
}

TEST_F(EditBoxTest, KeysAndCharactersNeedAFocusedEnabledVisibleActiveBox)
{
    auto b = box(u"unlimited", false);
    type(u"a");
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(b->getEditString(), u"");
    EXPECT_TRUE(g_events.empty());

    b->setFocus();
    b->setEditString(u"ab");
    b->deactivate();
    type(u"c");
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(b->getEditString(), u"ab");
    EXPECT_EQ(b->getCaretIndex(), 2);
    EXPECT_EQ(g_events, (Events{"focus on"}));
}

// --- caret ----------------------------------------------------------------------

TEST_F(EditBoxTest, CaretBlinksOnTheMenuClockAndShowsAtOnceAfterArrows)
{
    auto b = box(u"base");
    // Focusing starts a hidden phase that ends at the next frame; then each
    // phase lasts "cursor_speed" 0.1 s: three 40 ms frames.
    std::string phases;
    for (int i = 0; i < 7; ++i) {
        frame();
        phases += b->isCaretVisible() ? 'V' : '-';
        EXPECT_EQ(b->getCaretControl()->isVisible(), b->isCaretVisible()) << i;
    }
    EXPECT_EQ(phases, "VVV---V");

    // In the middle of a visible phase, Left at the start (the caret stays)
    // restarts it: visible again for three frames.
    frame();
    frame();
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(b->getCaretIndex(), 0);
    EXPECT_TRUE(b->isCaretVisible());
    phases.clear();
    for (int i = 0; i < 4; ++i) {
        frame();
        phases += b->isCaretVisible() ? 'V' : '-';
    }
    EXPECT_EQ(phases, "VV--");

    // Losing the focus hides the caret for good.
    b->removeFocus();
    EXPECT_FALSE(b->getCaretControl()->isVisible());
    frame();
    frame();
    EXPECT_FALSE(b->getCaretControl()->isVisible());
}

TEST_F(EditBoxTest, CaretSitsAfterTheCharactersBeforeIt)
{
    // Left aligned: text x + width of the first n characters x text scale.
    auto b = box(u"unlimited");
    type(u"abc");
    EXPECT_FLOAT_EQ(caretX(*b), 5 + 30);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_FLOAT_EQ(caretX(*b), 5 + 20);

    auto s = box(u"scaled");
    type(u"a");
    EXPECT_FLOAT_EQ(caretX(*s), 5 + 20);

    // Centred: the text spans x +- width/2, so the caret starts at its left.
    auto c = box(u"centred");
    type(u"abcd");
    EXPECT_FLOAT_EQ(caretX(*c), 5 + 40 - 20);
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_FLOAT_EQ(caretX(*c), 5 + 20 - 20);
    EXPECT_EQ(c->getCaretControl()->getAlignHor(), cText::ALIGN_LEFT);
}

// --- callbacks ------------------------------------------------------------------

TEST_F(EditBoxTest, EnterAndEscapeRunTheirCallbacksThenDropTheFocus)
{
    auto b = box(u"base");
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(g_events, (Events{"enter", "focus off"}));
    EXPECT_FALSE(b->inFocus());
    EXPECT_FALSE(mouse->input().isCaptured());

    b->setFocus();
    g_events.clear();
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(g_events, (Events{"esc", "focus off"}));
    EXPECT_EQ(b->getPicture()->getTextureName(0), u"tex/normal.png");

    // Kept in focus: the callbacks run, the focus stays.
    auto k = box(u"kept");
    tap(SDL_SCANCODE_RETURN);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(g_events, (Events{"enter", "esc"}));
    EXPECT_TRUE(k->inFocus());
}

TEST_F(EditBoxTest, EnterCallbackMayDeleteTheBox)
{
    g_delete_on_enter = box(u"base").release();
    g_delete_on_enter->setOnEnter(&deleteOnEnter);
    tap(SDL_SCANCODE_RETURN);
    // The deletion itself drops the focus; nothing runs on the dead box after.
    EXPECT_EQ(g_events, (Events{"enter", "focus off"}));
    EXPECT_FALSE(mouse->input().isCaptured());
    frame();
}

// --- focus and the capture ------------------------------------------------------

TEST_F(EditBoxTest, ClicksTakeAndDropTheFocus)
{
    auto b = box(u"base", false);
    mouse->releaseFrame(300, 280);  // a corner of the 200 x 40 rectangle
    EXPECT_TRUE(b->inFocus());
    EXPECT_TRUE(mouse->input().isCaptured());
    EXPECT_EQ(b->getPicture()->getTextureName(0), u"tex/active.png");
    mouse->releaseFrame(350, 300);  // inside again: no second focus call
    mouse->releaseFrame(501, 300);
    EXPECT_FALSE(b->inFocus());
    EXPECT_FALSE(mouse->input().isCaptured());
    EXPECT_EQ(b->getPicture()->getTextureName(0), u"tex/normal.png");
    EXPECT_EQ(g_events, (Events{"focus on", "focus off"}));

    // An outline of three or more points replaces the rectangle; it sits at
    // the box's position.
    auto o = box(u"outline", false);
    mouse->releaseFrame(350, 280);  // inside the rectangle, outside the outline
    EXPECT_FALSE(o->inFocus());
    mouse->releaseFrame(450, 320);
    EXPECT_TRUE(o->inFocus());

    // Kept in focus: a click outside changes nothing.
    auto k = box(u"kept");
    mouse->releaseFrame(10, 10);
    EXPECT_TRUE(k->inFocus());
}

TEST_F(EditBoxTest, OnlyTheLastFocusedBoxReceivesCharacters)
{
    auto first = box(u"unlimited");
    auto second = box(u"unlimited");
    type(u"ab");
    EXPECT_EQ(first->getEditString(), u"");
    EXPECT_EQ(second->getEditString(), u"ab");
}

TEST_F(EditBoxTest, FocusingABoxTakesTheFocusFromTheOtherSoKeysEditOnlyOne)
{
    auto first = box(u"unlimited");
    first->setEditString(u"ba");
    auto second = box(u"unlimited");
    EXPECT_FALSE(first->inFocus());
    EXPECT_EQ(first->getPicture()->getTextureName(0), u"tex/normal.png");
    second->setEditString(u"ab");
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_DELETE);
    EXPECT_EQ(second->getEditString(), u"a");
    EXPECT_EQ(first->getEditString(), u"ba");
    EXPECT_EQ(first->getCaretIndex(), 2);

    // Deleting the focused box leaves no focus behind for the next one.
    second.reset();
    g_events.clear();
    first->setFocus();
    EXPECT_EQ(g_events, (Events{"focus on"}));
    type(u"a");
    EXPECT_EQ(first->getEditString(), u"baa");
}

TEST_F(EditBoxTest, HidingDisablingOrDeletingGivesTheCaptureBack)
{
    const struct
    {
        const char* what;
        void (*act)(std::unique_ptr<cEditBox>&);
    } cases[] = {
        {"hide", [](std::unique_ptr<cEditBox>& b) { b->hide(); }},
        {"disable", [](std::unique_ptr<cEditBox>& b) { b->disable(); }},
        {"delete", [](std::unique_ptr<cEditBox>& b) { b.reset(); }},
    };
    for (const auto& c : cases) {
        auto b = box(u"unlimited");
        ASSERT_TRUE(mouse->input().isCaptured()) << c.what;
        c.act(b);
        EXPECT_FALSE(mouse->input().isCaptured()) << c.what;
        EXPECT_EQ(g_events, (Events{"focus off"})) << c.what;
        type(u"a");
        tap(SDL_SCANCODE_RETURN);
        mouse->releaseFrame(400, 300);
        EXPECT_EQ(g_events, (Events{"focus off"})) << c.what;
        g_events.clear();
    }
}

TEST_F(EditBoxTest, FocusGivenWhileDisabledTakesTheCaptureOnEnable)
{
    auto b = box(u"unlimited", false);
    b->disable();
    b->setFocus();
    EXPECT_TRUE(b->inFocus());
    EXPECT_FALSE(mouse->input().isCaptured());
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(b->getPicture()->getTextureName(0), u"tex/active.png");

    b->enable();
    EXPECT_TRUE(mouse->input().isCaptured());
    EXPECT_EQ(g_events, (Events{"focus on"}));
    type(u"a");
    EXPECT_EQ(b->getEditString(), u"a");

    // Disabling drops the focus; a box kept in focus takes it back on enable.
    b->disable();
    EXPECT_FALSE(b->inFocus());
    auto k = box(u"kept", false);
    k->disable();
    k->enable();
    EXPECT_TRUE(k->inFocus());
    EXPECT_TRUE(mouse->input().isCaptured());

    // Kept in focus and focused while disabled: enabling takes the capture
    // even though the focus is already there.
    k->disable();
    auto late = box(u"kept", false);
    late->disable();
    late->setFocus();
    EXPECT_FALSE(mouse->input().isCaptured());
    late->enable();
    EXPECT_TRUE(mouse->input().isCaptured());
    type(u"a");
    EXPECT_EQ(late->getEditString(), u"a");
}

TEST_F(EditBoxTest, TextsTakeTheBoxDepthAndPlacementOnce)
{
    // The texts follow the box: its depth, angle, mirroring and transform
    // offset reach them through the box, not a second time from the section.
    auto b = box(u"placed", false);
    cText* text = b->getTextControl();
    EXPECT_FLOAT_EQ(text->getAbsoluteDeep(), 5.1f);
    EXPECT_FLOAT_EQ(b->getCaretControl()->getAbsoluteDeep(), 5.2f);
    EXPECT_EQ(text->getAngle(), 0.0f);
    EXPECT_EQ(text->getTransformOffset(), Vector2(0, 0));
    EXPECT_FALSE(text->getTransformFlag(UI::cControl::TF_MIRROR_X));
    // The text turns with the box: the same rotation, not twice it.
    const Matrix3& own = b->getCombinedTransform();
    const Matrix3& shown = text->getCombinedTransform();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(shown[r][c], own[r][c], 1e-5f) << r << "," << c;
}

TEST_F(EditBoxTest, AnEmptyActivePictureKeepsTheBackground)
{
    auto b = box(u"noactive", false);
    EXPECT_EQ(b->getPicture()->getTextureName(0), u"tex/normal.png");
    b->setFocus();
    EXPECT_EQ(b->getPicture()->getTextureName(0), u"tex/normal.png");
    b->removeFocus();
    EXPECT_EQ(b->getPicture()->getTextureName(0), u"tex/normal.png");

    // The background from "picture" is the normal look when there is no
    // "picture_normal".
    auto p = box(u"pictureonly", false);
    p->setFocus();
    EXPECT_EQ(p->getPicture()->getTextureName(0), u"tex/active.png");
    p->removeFocus();
    EXPECT_EQ(p->getPicture()->getTextureName(0), u"tex/normal.png");
}

TEST_F(EditBoxTest, KeysNeverSplitASurrogatePair)
{
    const std::u16string face = u"\U0001F600";  // one character, two code units
    auto b = box(u"unlimited");
    b->setEditString(u"a" + face + face + u"b");
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(b->getCaretIndex(), 5);
    type(u"\b");
    EXPECT_EQ(b->getEditString(), u"a" + face + u"b");
    EXPECT_EQ(b->getCaretIndex(), 3);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(b->getCaretIndex(), 1);
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(b->getCaretIndex(), 3);
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_DELETE);
    EXPECT_EQ(b->getEditString(), u"ab");
    EXPECT_EQ(b->getCaretIndex(), 1);
}
