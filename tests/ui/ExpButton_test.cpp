// Stretchable buttons: the three-piece strip around the text or a fixed
// centre, the click rectangle, the text offset, states, bad strips and copies.

#include "support/ButtonStage.h"
#include "ui/ExpButton.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using UI::cExpButton;
using UI::iButton;

namespace
{
using Events = std::vector<std::string>;

// The strip is 96 px wide, so offsets 16 and 80 cut it into a 16 px left cap, a 64 px centre and a
// 16 px right cap. Only the hover state has its own strip texture, which lets a test recognise
// that state by texture name. There is a single section, so keys appended after this string still
// belong to [exp], and a repeated key there replaces the value given here.
const char16_t* const EXP_INI = u"[exp]\r\n"
                                u"position=400,300\r\n"
                                u"texture_normal=tex/strip.png\r\ntexture_hover=tex/strip_hover.png\r\n"
                                u"texture_pressed=tex/strip.png\r\ntexture_disabled=tex/strip.png\r\n"
                                u"left_offset=16\r\nright_offset=80\r\n"
                                u"font_regular=fonts/test.tkf\r\n"
                                u"font_normal=fonts/test.png\r\nfont_hover=fonts/test.png\r\n"
                                u"font_pressed=fonts/test.png\r\nfont_disabled=fonts/test.png\r\n"
                                u"sound_active=on.wav\r\nsound_pressed=press.wav\r\n";

class ExpButtonTest : public Fixtures::ButtonStage
{
protected:
    void SetUp() override
    {
        ButtonStage::SetUp();
        addTestFont();
        // Both strips need the same 96 x 32 size, because one pair of offsets cuts whichever
        // texture the state selects.
        addTexture(u"tex/strip.png", 96, 32);
        addTexture(u"tex/strip_hover.png", 96, 32);
    }

    // Text "ABCDEFGHIJ": 100 wide, as high as the line spacing.
    std::unique_ptr<cExpButton> load(const std::u16string& extra = u"line_spacing=20\r\n")
    {
        // The counter gives each load within a test its own name, "ui/expa.ini", then
        // "ui/expb.ini", so buttons with different extra keys do not share a file. It works for 26
        // loads before the letters run out.
        iUIni* ini = addIni(u"ui/exp" + std::u16string(1, char16_t(u'a' + m_files++)) + u".ini", EXP_INI + extra);
        auto button = std::make_unique<cExpButton>(nullptr);
        button->loadUIni(ini, u"exp");
        button->setTextIndirect(u"ABCDEFGHIJ");
        // Recording starts only after loading and setting the text. No frame has run yet, so tests
        // call frame() before they read the layout.
        recordCallbacks(*button);
        return button;
    }

private:
    int m_files = 0;
};
} // namespace

TEST_F(ExpButtonTest, StripFitsTheTextWithABorder)
{
    auto button = load();
    frame();
    EXPECT_EQ(button->getLeftCap()->getTextureRect(0), Rect(0, 0, 16, 32));
    EXPECT_EQ(button->getCenter()->getTextureRect(0), Rect(16, 0, 80, 32));
    EXPECT_EQ(button->getRightCap()->getTextureRect(0), Rect(80, 0, 96, 32));
    // The centre is the 100 px text plus 6 px of border, and the caps add 16 + 16, which makes
    // 138.
    EXPECT_EQ(button->getSize(), Vector2(138, 32));  // centre 106
    // Pieces are placed by their middles: half the centre plus half a cap is 53 + 8 = 61 on either
    // side.
    EXPECT_EQ(button->getLeftCap()->getPosition(), Vector2(-61, 0));
    EXPECT_EQ(button->getRightCap()->getPosition(), Vector2(61, 0));
    // The centre is stretched from its 64 px of texture: 106 / 64 = 1.65625. The caps keep scale
    // 1.
    EXPECT_EQ(button->getCenter()->getScale(), Vector2(1.65625f, 1));
    EXPECT_EQ(button->getLeftCap()->getScale(), Vector2(1, 1));
    EXPECT_EQ(button->getTextControl()->getPosition(), Vector2(0, 0));
    EXPECT_EQ(button->getLeftCap()->getDeep(), 0.2f);
    EXPECT_EQ(button->getCenter()->getDeep(), 0.0f);
}

TEST_F(ExpButtonTest, CentreSizeTextHeightAndGivenSize)
{
    // A fixed centre_size takes no border: 16 + 200 + 16 = 232. A given size changes what
    // getSize() returns but not the stretch, which still follows the text. The narrower texture
    // rectangle leaves a right cap of 90 - 80 = 10 px, so the width is 16 + 106 + 10 = 132.
    const struct
    {
        const char16_t* extra;
        Vector2 size;
        Vector2 centreScale;
    } cases[] = {
        {u"line_spacing=20\r\ncenter_size=200\r\n", {232, 32}, {200.0f / 64, 1}},
        // A text higher than the strip makes the size higher, not the pieces.
        {u"line_spacing=40\r\n", {138, 40}, {106.0f / 64, 1}},
        {u"line_spacing=20\r\nsize=50,20\r\n", {50, 20}, {106.0f / 64, 1}},
        // Unequal caps through a texture rectangle: the strip sits off centre.
        {u"line_spacing=20\r\ntexture_rect=0,0,90,32\r\n", {132, 32}, {106.0f / 64, 1}},
    };
    for (const auto& c : cases) {
        auto button = load(c.extra);
        frame();
        EXPECT_EQ(button->getSize(), c.size) << toUTF8(c.extra);
        EXPECT_FLOAT_EQ(button->getCenter()->getScale().x, c.centreScale.x) << toUTF8(c.extra);
        EXPECT_EQ(button->getCenter()->getScale().y, 1.0f) << toUTF8(c.extra);
    }
    auto uneven = load(u"line_spacing=20\r\ntexture_rect=0,0,90,32\r\n");
    frame();
    EXPECT_EQ(uneven->getRightCap()->getPosition(), Vector2(58, 0));  // (10 + 106) / 2

    // The given size is the click rectangle: 50 x 20 around (400, 300).
    auto given = load(u"line_spacing=20\r\nsize=50,20\r\n");
    frame();
    // The click rectangle ends at x = 425, so 430 misses it although the drawn strip reaches 469.
    moveFrame(430, 300);
    EXPECT_EQ(given->getState(), iButton::BS_NORMAL);
    moveFrame(420, 300);
    EXPECT_EQ(given->getState(), iButton::BS_HOVER);
}

TEST_F(ExpButtonTest, TextChangesAndOffsetsReachTheLayout)
{
    auto button = load();
    frame();
    button->setTextIndirect(u"ABCDEFGHIJKLMNO");  // 150 px
    frame();
    // 150 + 6 makes a centre of 156, and the caps bring it to 188. The right cap moves to (156 +
    // 16) / 2 = 86.
    EXPECT_EQ(button->getSize(), Vector2(188, 32));
    EXPECT_EQ(button->getRightCap()->getPosition(), Vector2(86, 0));

    // The offset moves the text at once; the next layout centres it again.
    button->setTextOffset(Vector2(5, 5));
    EXPECT_EQ(button->getTextControl()->getPosition(), Vector2(5, 5));
    // A frame without any change does not lay the strip out again, so the offset survives it.
    // Moving the pointer onto the button below changes its state, and the text is back at the
    // centre after that.
    frame();
    EXPECT_EQ(button->getTextControl()->getPosition(), Vector2(5, 5));
    moveFrame(400, 300);
    EXPECT_EQ(button->getTextControl()->getPosition(), Vector2(0, 0));
}

TEST_F(ExpButtonTest, PressAndReleaseInsideRunsCallbacksAndSounds)
{
    auto button = load();
    frame();
    // Drops whatever the first frame recorded, so the exact comparisons below see mouse events
    // only.
    events.clear();
    pressFrame(600, 300);  // outside: no down callback, no sound
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(button->getState(), iButton::BS_NORMAL);
    releaseFrame(600, 300);
    // The up callback runs for a release outside too, but a click needs the press and release
    // inside.
    EXPECT_EQ(events, Events{"up"});
    events.clear();
    pressFrame(400, 300);
    EXPECT_EQ(toUTF8(button->getCenter()->getTextureName(0)), "tex/strip.png");
    releaseFrame(400, 300);
    // The full list also shows that on.wav stays silent here, even though the pointer arrives with
    // the press and the button ends in hover.
    EXPECT_EQ(events, (Events{"sound press.wav", "down", "up", "click"}));
    EXPECT_EQ(toUTF8(button->getLeftCap()->getTextureName(0)), "tex/strip_hover.png");
    EXPECT_EQ(button->getState(), iButton::BS_HOVER);
}

TEST_F(ExpButtonTest, OffsetsOutsideTheStripAreReportedAndNotLaidOut)
{
    // These keys override the valid 16 and 80. Equal offsets leave a centre of 50 - 50 = 0 px,
    // which has no width to stretch from.
    auto button = load(u"line_spacing=20\r\nleft_offset=50\r\nright_offset=50\r\n");
    frame();
    frame();
    int warnings = 0;
    for (const auto& line : logs.log.lines)
        warnings += line.first == LOG_WARNING && line.second.find("left_offset") != std::string::npos;
    // Two frames have run, so a count of one means the warning is not repeated every frame. The
    // untouched scale shows the layout was skipped.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(button->getCenter()->getScale(), Vector2(1, 1));
}

TEST_F(ExpButtonTest, CloneLaysOutTheSameStrip)
{
    auto button = load();
    frame();
    std::unique_ptr<UI::cControl> copy(button->clone(nullptr));
    auto* c = dynamic_cast<cExpButton*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getOnDown(), nullptr);
    // The copy starts without callbacks and in no particular state, so it has to be shown, enabled
    // and activated before a frame lays it out.
    EXPECT_EQ(c->getState(), iButton::BS_ALL);
    c->show();
    c->enable();
    c->activate();
    frame();
    EXPECT_EQ(c->getSize(), button->getSize());
    EXPECT_EQ(c->getCenter()->getScale(), button->getCenter()->getScale());
    EXPECT_EQ(c->getLeftCap()->getTextureRect(0), button->getLeftCap()->getTextureRect(0));
    EXPECT_EQ(c->getRightCap()->getPosition(), button->getRightCap()->getPosition());
    EXPECT_EQ(c->getLeftCap()->getDeep(), 0.2f);
}
