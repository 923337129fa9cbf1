// Plain buttons: the four states driven by mouse events, callbacks and
// interface sounds, per-state looks from configuration, click regions, size,
// and copies.

#include "core/Input.h"
#include "support/ButtonStage.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

using UI::cButton;
using UI::iButton;

namespace
{
using Events = std::vector<std::string>;

// Keys without a state suffix are the values for all states, and a key with a suffix overrides one
// of them. Hover differs by its red text and its fonts, pressed by its offset, and disabled has
// one unreadable value and one that is too large for a byte.
const char16_t* const BUTTON_INI = u"[btn]\r\n"
                                   u"position=400,300\r\n"
                                   u"texture_normal=tex/normal.png\r\n"
                                   u"texture_hover=tex/hover.png\r\n"
                                   u"texture_pressed=tex/pressed.png\r\n"
                                   u"texture_disabled=tex/disabled.png\r\n"
                                   u"sound_active=hover.wav\r\n"
                                   u"sound_pressed=press.wav\r\n"
                                   u"font_regular=fonts/test.tkf\r\n"
                                   u"line_spacing=20\r\n"
                                   u"font_normal=fonts/test.png\r\n"
                                   u"font_hover=fonts/test_hover.png\r\n"
                                   u"font_pressed=fonts/test.png\r\n"
                                   u"font_disabled=fonts/test.png\r\n"
                                   u"font_hover_bold=fonts/test_hover.png\r\n"
                                   u"text_color=255,255,255,255\r\n"
                                   u"text_color_hover=255,0,0,255\r\n"
                                   u"text_offset_pressed=2,3\r\n"
                                   u"text_scale=1.5,1.5\r\n"
                                   u"text_scale_disabled=x\r\n"
                                   u"text_alpha=200\r\n"
                                   u"text_alpha_disabled=300\r\n";

class ButtonTest : public Fixtures::ButtonStage
{
protected:
    void SetUp() override
    {
        // The base class comes first; the font and the textures are added to the stage it
        // prepares.
        ButtonStage::SetUp();
        addTestFont();
        // All four textures share one size, so a change of state does not by itself move the edges
        // of the click region.
        for (const char16_t* path : {u"tex/normal.png", u"tex/hover.png", u"tex/pressed.png", u"tex/disabled.png"})
            addTexture(path, 64, 32);
    }

    // A root button loaded from the section, with the three callbacks set.
    std::unique_ptr<cButton> load(const std::u16string& text, const WString& section = u"btn")
    {
        // The file name is fixed because other configurations include it: [given] further down
        // refers to "ui/buttons.ini" and works only after a load.
        iUIni* ini = addIni(u"ui/buttons.ini", text);
        // The button has no parent, so the smart pointer is its only owner.
        std::unique_ptr<cButton> button(static_cast<cButton*>(cButton::createButton(nullptr)));
        button->loadUIni(ini, section);
        recordCallbacks(*button);
        return button;
    }

    // Reads what the picture shows now, not the name stored for a state, so it reveals whether a
    // state was really applied.
    static std::string texture(cButton& button) { return toUTF8(button.getPicture()->getTextureName(0)); }
};
} // namespace

TEST_F(ButtonTest, StatesFollowTheMouseWithCallbacksAndSounds)
{
    auto button = load(BUTTON_INI);
    button->setTextIndirect(u"OK");
    frame();
    // The first step of the table assumes a button at rest, so the test stops if it isn't.
    ASSERT_EQ(button->getState(), iButton::BS_NORMAL);

    // The region is the 64 x 32 texture centred on (400, 300).
    struct Step
    {
        // The label is printed with a failure, as the steps have no other name.
        const char* what;
        char action;  // m(ove), p(ress), r(elease)
        int x, y;
        iButton::eBtnState state;
        const char* texture;
        Events events;
    };
    // The region covers x 368 to 432 and y 284 to 316, so (430, 314) is just inside and (433, 314)
    // just outside. The steps form one story: each starts from the state the previous one left. A
    // release calls "up" wherever the cursor is, but "click" needs a press that was not dragged
    // out in between.
    const Step steps[] = {
        {"enter", 'm', 430, 314, iButton::BS_HOVER, "tex/hover.png", {"sound hover.wav"}},
        {"press inside", 'p', 430, 314, iButton::BS_PRESSED, "tex/pressed.png", {"sound press.wav", "down"}},
        {"release inside", 'r', 430, 314, iButton::BS_HOVER, "tex/hover.png", {"up", "click"}},
        {"leave", 'm', 433, 314, iButton::BS_NORMAL, "tex/normal.png", {}},
        {"release outside, never pressed", 'r', 500, 500, iButton::BS_NORMAL, "tex/normal.png", {"up"}},
        {"press outside", 'p', 500, 500, iButton::BS_NORMAL, "tex/normal.png", {}},
        {"press inside again", 'p', 400, 300, iButton::BS_PRESSED, "tex/pressed.png", {"sound press.wav", "down"}},
        {"drag out: normal at once", 'm', 10, 10, iButton::BS_NORMAL, "tex/normal.png", {}},
        {"back in: hover, not pressed", 'm', 400, 300, iButton::BS_HOVER, "tex/hover.png", {"sound hover.wav"}},
        {"release: no click", 'r', 400, 300, iButton::BS_HOVER, "tex/hover.png", {"up"}},
    };
    for (const Step& step : steps) {
        // Cleared before each action, so the comparison holds the events of that step alone, in
        // their order: the press sound comes before the "down" callback.
        events.clear();
        if (step.action == 'm')
            moveFrame(step.x, step.y);
        else if (step.action == 'p')
            pressFrame(step.x, step.y);
        else
            releaseFrame(step.x, step.y);
        EXPECT_EQ(button->getState(), step.state) << step.what;
        EXPECT_EQ(texture(*button), step.texture) << step.what;
        EXPECT_EQ(events, step.events) << step.what;
        EXPECT_EQ(button->isHover(), step.state == iButton::BS_HOVER) << step.what;
        EXPECT_EQ(button->isPressed(), step.state == iButton::BS_PRESSED) << step.what;
    }
    // Every recorded callback must have been given the button itself as its argument.
    for (cComponent* caller : callers)
        EXPECT_EQ(caller, button.get());
}

TEST_F(ButtonTest, HoverRaisesTheCursorFlag)
{
    auto button = load(BUTTON_INI);
    frame();
    // Lowered first, so that a raised flag can come from nothing but the move onto the button.
    mouse->input().setCursorState(false);
    moveFrame(400, 300);
    EXPECT_TRUE(mouse->input().getCursorState());
    // The game's cursor clears the one-frame flag after reading it; a button
    // that stays hovered raises it again every frame, and stops once left.
    for (int i = 0; i < 3; ++i) {
        // Plays the part of the game's cursor, which clears the flag after reading it. With no
        // mouse movement in between, the button has to raise it again by itself.
        mouse->input().setCursorState(false);
        frame();
        EXPECT_TRUE(mouse->input().getCursorState()) << "frame " << i;
    }
    // The last pass of the loop left the flag raised, so it is cleared before the cursor leaves.
    mouse->input().setCursorState(false);
    moveFrame(10, 10);
    EXPECT_FALSE(mouse->input().getCursorState());
}

TEST_F(ButtonTest, EachStateTakesItsLookFromTheConfiguration)
{
    auto button = load(BUTTON_INI);
    button->setTextIndirect(u"OK");
    UI::cText* text = button->getTextControl();

    struct Look
    {
        // One row holds everything a state decides about the text. An empty bold font means that
        // the state names none.
        iButton::eBtnState state;
        Vector2 offset, scale;
        Color color;
        int alpha;
        const char* font;
        const char* bold;
    };
    // White and red differ in green and blue, so comparing green alone is enough to tell them
    // apart.
    const Color white(1, 1, 1, 1), red(1, 0, 0, 1);
    // Reading a row: pressed takes its own offset (2, 3) but the common scale 1.5. For disabled,
    // "x" leaves the scale at 1.5, and alpha 300 becomes 300 - 256 = 44.
    const Look looks[] = {
        {iButton::BS_NORMAL, {0, 0}, {1.5f, 1.5f}, white, 200, "fonts/test.png", ""},
        {iButton::BS_HOVER, {0, 0}, {1.5f, 1.5f}, red, 200, "fonts/test_hover.png", "fonts/test_hover.png"},
        {iButton::BS_PRESSED, {2, 3}, {1.5f, 1.5f}, white, 200, "fonts/test.png", ""},
        // An unreadable state value keeps the value for all states; the
        // alpha keeps the low 8 bits of 300.
        {iButton::BS_DISABLED, {0, 0}, {1.5f, 1.5f}, white, 44, "fonts/test.png", ""},
    };
    // This pass reads the stored values and needs no state at all; the text child is checked
    // separately below.
    for (const Look& look : looks) {
        EXPECT_EQ(button->getTextOffset(look.state), look.offset) << look.state;
        EXPECT_EQ(button->getTextScale(look.state), look.scale) << look.state;
        EXPECT_EQ(button->getTextColor(look.state).g, look.color.g) << look.state;
        EXPECT_EQ(button->getTextAlpha(look.state), look.alpha) << look.state;
    }

    // The text child shows the look of whatever state the button is in.
    auto expectShown = [&](const Look& look) {
        EXPECT_EQ(text->getPosition(), look.offset) << look.state;
        EXPECT_EQ(text->getScale(), look.scale) << look.state;
        EXPECT_FLOAT_EQ(text->getColor().g, look.color.g) << look.state;
        EXPECT_EQ(text->getAlphaByte(), look.alpha) << look.state;
        EXPECT_EQ(toUTF8(text->getFontTextureName(UI::cText::FONT_REGULAR)), look.font) << look.state;
        // The bold font set for hover must disappear again in the pressed state, which has none. A
        // state that merely skipped missing fonts would leave the old one in place.
        EXPECT_EQ(toUTF8(text->getFontTextureName(UI::cText::FONT_BOLD)), look.bold) << look.state;
    };
    // The states are visited in the order a user would reach them, so each look has to replace the
    // one before it.
    frame();
    expectShown(looks[0]);
    moveFrame(400, 300);
    expectShown(looks[1]);
    pressFrame(400, 300);
    expectShown(looks[2]);
    // No frame follows, so the disabled look has to be applied within the call.
    button->disableButton();
    expectShown(looks[3]);
    EXPECT_EQ(texture(*button), "tex/disabled.png");
}

TEST_F(ButtonTest, PerStateSettersStoreOneOrAllStatesAndApplyTheCurrentOne)
{
    auto button = load(BUTTON_INI);
    frame();
    UI::cText* text = button->getTextControl();

    // One call fills the values of all four states, and the loop reads each of them back.
    button->setTextColor(Color(0, 0, 1, 1), iButton::BS_ALL);
    for (unsigned s = 0; s < 4; ++s)
        EXPECT_EQ(button->getTextColor(iButton::eBtnState(s)).b, 1.0f);
    // The text was white until now, so a red part of 0 proves that the new blue has reached it
    // without a frame.
    EXPECT_EQ(text->getColor().r, 0.0f);  // recoloured at once

    // Stored for a state that isn't shown, so the text stays where it is until the cursor enters
    // the button.
    button->setTextOffset(Vector2(5, 6), iButton::BS_HOVER);
    EXPECT_EQ(text->getPosition(), Vector2(0, 0));  // normal is shown
    moveFrame(400, 300);
    EXPECT_EQ(text->getPosition(), Vector2(5, 6));
    // Leaving out the state means all of them. Hover is current, so the text moves at once, and
    // the disabled state has the new offset as well.
    button->setTextOffset(Vector2(7, 8));  // all states
    EXPECT_EQ(text->getPosition(), Vector2(7, 8));
    EXPECT_EQ(button->getTextOffset(iButton::BS_DISABLED), Vector2(7, 8));

    // Hover is still the current state, so this shows immediately, while the scale set for normal
    // two lines further down must not.
    button->setTextAlpha(10, iButton::BS_HOVER);
    EXPECT_EQ(text->getAlphaByte(), 10);
    button->setTextScale(Vector2(3, 3), iButton::BS_NORMAL);
    EXPECT_EQ(text->getScale(), Vector2(1.5f, 1.5f));
}

TEST_F(ButtonTest, DisabledLookNeedsBothDisabledAndInactive)
{
    auto button = load(BUTTON_INI);
    frame();

    // This turns input off but leaves the button active, so it keeps looking normal.
    button->disable();
    frame();
    EXPECT_EQ(button->getState(), iButton::BS_NORMAL);
    // The events are emptied after disabling, so anything found later must come from the press or
    // the release.
    events.clear();
    pressFrame(400, 300);
    releaseFrame(400, 300);
    // No input reaches a disabled button, not even the up callback.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(button->getState(), iButton::BS_NORMAL);

    // Unlike the plain disable above, this also makes the button inactive, and both together
    // select the disabled look without waiting for a frame.
    button->disableButton();
    EXPECT_EQ(button->getState(), iButton::BS_DISABLED);
    EXPECT_EQ(texture(*button), "tex/disabled.png");

    // Enabled again under the cursor: hover at once, not the disabled look.
    button->enableButton();
    // The cursor still rests at (400, 300) from the release above, inside the region, so enabling
    // goes straight to hover.
    EXPECT_EQ(button->getState(), iButton::BS_HOVER);
    EXPECT_EQ(texture(*button), "tex/hover.png");
}

TEST_F(ButtonTest, ALoadedButtonShowsItsLookAtOnceAndHoversUnderTheCursor)
{
    // The hooks of loading pick a state before the section's textures and
    // looks are read; the loaded button still shows them.
    moveFrame(410, 300);
    auto button = load(BUTTON_INI);
    // Loading alone does not look at the cursor, so the normal look comes first; the next frame
    // finds the cursor inside and switches to hover.
    EXPECT_EQ(texture(*button), "tex/normal.png");
    EXPECT_EQ(button->getTextControl()->getScale(), Vector2(1.5f, 1.5f));
    EXPECT_EQ(button->getTextControl()->getPosition(), Vector2(0, 0));
    frame();
    EXPECT_EQ(button->getState(), iButton::BS_HOVER);
    EXPECT_EQ(texture(*button), "tex/hover.png");

    // Before any state, the texture setters change nothing.
    std::unique_ptr<cButton> fresh(static_cast<cButton*>(cButton::createButton(nullptr)));
    // The name is stored for later, as the last check shows, but the picture stays empty because
    // there is no current state to apply it for.
    fresh->setTextureNormal(u"tex/normal.png");
    EXPECT_EQ(fresh->getState(), iButton::BS_ALL);
    EXPECT_TRUE(fresh->getPicture()->getTextureName(0).empty());
    EXPECT_EQ(toUTF8(fresh->getTextureNormal()), "tex/normal.png");
}

TEST_F(ButtonTest, SizeComesFromTheTextureRaisedToTheTextOrFromTheKey)
{
    auto button = load(BUTTON_INI);
    frame();
    EXPECT_EQ(button->getSize(), Vector2(64, 32));
    // The offset is half of the texture's size: 64 / 2 and 32 / 2.
    EXPECT_EQ(button->getCenteringOffset(), Vector2(32, 16));

    // A text wider than the texture widens the size (and the click region
    // with it) at the next state change.
    button->setTextIndirect(u"ABCDEFGHIJ");  // 100 px
    // The text is already 100 wide, but the region still ends at x = 432, so 445 misses. Entering
    // at 430 changes the state and with it the size to 100, which moves the edge to 400 + 50 =
    // 450. The same point 445 then hits.
    moveFrame(445, 300);
    EXPECT_EQ(button->getSize(), Vector2(64, 32));
    EXPECT_EQ(button->getState(), iButton::BS_NORMAL);
    moveFrame(430, 300);
    EXPECT_EQ(button->getSize(), Vector2(100, 32));
    moveFrame(445, 300);
    EXPECT_EQ(button->getState(), iButton::BS_HOVER);

    // A texture change refreshes the size at once.
    addTexture(u"tex/big.png", 128, 48);
    button->setTextureHover(u"tex/big.png");
    EXPECT_EQ(texture(*button), "tex/big.png");
    // The larger of texture and text counts: 128 beats the text's 100, and the height rises to 48.
    EXPECT_EQ(button->getSize(), Vector2(128, 48));

    // The section takes the whole plain button through its include and adds a size of its own,
    // which wins over the texture.
    iUIni* ini = addIni(u"ui/given.ini", u"[given]\r\nini=ui/buttons.ini\r\ntag=btn\r\nsize=20,10\r\n");
    std::unique_ptr<cButton> given(static_cast<cButton*>(cButton::createButton(nullptr)));
    given->loadUIni(ini, u"given");
    EXPECT_TRUE(given->isSizeGiven());
    EXPECT_EQ(given->getSize(), Vector2(20, 10));
    // The centering offset still follows the 64 x 32 texture; from the given size it would be (10,
    // 5).
    EXPECT_EQ(given->getCenteringOffset(), Vector2(32, 16));
}

TEST_F(ButtonTest, WithoutSizeOrTextureTheRegionIsTheCentrePoint)
{
    // With neither size nor texture the region shrinks to the button's position. Its border
    // belongs to it, so the exact point hits while one pixel to the side misses.
    auto button = load(u"[bare]\r\nposition=100,100\r\n", u"bare");
    frame();
    EXPECT_EQ(button->getSize(), Vector2(0, 0));
    moveFrame(101, 100);
    EXPECT_EQ(button->getState(), iButton::BS_NORMAL);
    moveFrame(100, 100);
    EXPECT_EQ(button->getState(), iButton::BS_HOVER);
}

TEST_F(ButtonTest, PolygonOfThreePointsReplacesTheRectangle)
{
    // A triangle over the right half of the button, in its own space.
    const std::u16string twoPoints = std::u16string(BUTTON_INI) + u"v1=0,-16\r\nv2=32,0\r\n";
    auto button = load(twoPoints);
    frame();
    moveFrame(370, 300);  // left part of the 64 px rectangle
    EXPECT_EQ(button->getState(), iButton::BS_HOVER);

    // The triangle now has its corners at (400, 284), (432, 300) and (400, 316) on screen. That
    // leaves 370 outside, although the rectangle from 368 to 432 contains it, and 410 inside.
    button->addCollidePoint(Vector2(0, 16));
    // Moves away first, so that the next move is a fresh entry and can't profit from the hover
    // state that is still set.
    moveFrame(600, 600);
    moveFrame(370, 300);
    EXPECT_EQ(button->getState(), iButton::BS_NORMAL);
    moveFrame(410, 300);
    EXPECT_EQ(button->getState(), iButton::BS_HOVER);
}

TEST_F(ButtonTest, TheRegionFollowsTheButtonsTransform)
{
    // Doubled, the region is 128 x 64; the quarter turn swaps the sides, giving x 368 to 432 and y
    // 236 to 364. Both points below tell the two apart: without the turn, (400, 360) would miss
    // and (440, 300) would hit.
    auto button = load(std::u16string(BUTTON_INI) + u"scale=2\r\nangle=90\r\n");
    frame();
    // Turned a quarter and doubled, the 64 x 32 region spans 64 x 128.
    moveFrame(400, 360);
    EXPECT_EQ(button->getState(), iButton::BS_HOVER);
    moveFrame(440, 300);
    EXPECT_EQ(button->getState(), iButton::BS_NORMAL);
}

TEST_F(ButtonTest, TheTextTurnsMirrorsAndShiftsWithTheButtonOnce)
{
    // The text reads the button's section too, but follows the button's
    // transform: a button at 30 degrees shows its text at 30, not 60.
    auto button = load(std::u16string(BUTTON_INI) + u"angle=30\r\nmirror_y=1\r\ntransform_offset=5,7\r\n");
    frame();
    UI::cText* text = button->getTextControl();
    // The text's own angle, offset and mirror flag must stay neutral although its section has
    // those keys. As a child it gets them from the button, and a second helping would double the
    // angle and undo the mirroring.
    EXPECT_EQ(text->getAngle(), 0.0f);
    EXPECT_EQ(text->getTransformOffset(), Vector2(0, 0));
    EXPECT_FALSE(text->getTransformFlag(UI::cControl::TF_MIRROR_Y));
    const Matrix3& own = button->getCombinedTransform();
    const Matrix3& shown = text->getCombinedTransform();
    const float scale = 1.5f;  // text_scale
    // Compares just the part of the matrices that turns, mirrors and scales. The text may differ
    // from the button there by its own scale of 1.5 and by nothing else.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(shown[r][c], own[r][c] * scale, 1e-4f) << r << "," << c;
}

TEST_F(ButtonTest, ACallbackMayDeleteTheButton)
{
    // Static, so that the callback can reach it without capturing anything.
    static std::unique_ptr<cButton> doomed;
    doomed = load(BUTTON_INI);
    doomed->setOnUp([](cComponent*) {
        events.push_back("up");
        // The button is destroyed while its own release handling is still running, so nothing
        // after the callback may touch its members.
        doomed.reset();
    });
    frame();
    pressFrame(400, 300);
    // Drops the events of the press, leaving the release alone to be compared.
    events.clear();
    releaseFrame(400, 300);
    // A press and release inside would normally give "up" and then "click". The click has to be
    // left out here because the button no longer exists.
    EXPECT_EQ(events, Events{"up"});
    EXPECT_EQ(doomed, nullptr);
    // One more frame makes sure that nothing on the stage still tries to visit the deleted button.
    frame();
}

TEST_F(ButtonTest, CloneKeepsTheConfigurationButNotCallbacksSoundsOrLooks)
{
    // Adds a size and a three-point polygon, so that the copy has something to take over besides
    // the textures and the text.
    auto button = load(std::u16string(BUTTON_INI) + u"size=80,40\r\nv1=-1,-1\r\nv2=1,-1\r\nv3=0,1\r\n");
    button->setTextIndirect(u"OK");
    frame();
    std::unique_ptr<cButton> copy(static_cast<cButton*>(button->clone(nullptr)));

    EXPECT_EQ(copy->getClassID(), CLASS_BUTTON);
    EXPECT_EQ(copy->getSize(), Vector2(80, 40));
    EXPECT_TRUE(copy->isSizeGiven());
    EXPECT_EQ(copy->getCollidePoly().getPointCount(), 3u);
    EXPECT_EQ(toUTF8(copy->getTextureHover()), "tex/hover.png");
    EXPECT_EQ(toUTF8(copy->getText()), "OK");
    EXPECT_EQ(copy->getPosition(), Vector2(400, 300));
    EXPECT_EQ(copy->getOnClick(), nullptr);
    EXPECT_TRUE(copy->getSoundActive().empty());
    // The original's hover text is red, with green at 0. Green at 1 shows that the copy did not
    // take over the colours per state.
    EXPECT_EQ(copy->getTextColor(iButton::BS_HOVER).g, 1.0f);
    EXPECT_EQ(copy->getState(), iButton::BS_ALL);
    // The copy has a text child of its own, placed at the copy's depth; sharing it would make one
    // button change the other's text.
    EXPECT_NE(copy->getTextControl(), button->getTextControl());
    EXPECT_EQ(copy->getTextControl()->getParentDeep(), copy->getAbsoluteDeep());
    EXPECT_EQ(copy->getTextControl()->getDeep(), 0.5f);

    // The copy takes the fonts of its states once it has one.
    copy->show();
    copy->enable();
    copy->activate();
    // The state is chosen within these calls, without a frame, and picks up the normal texture and
    // font that were copied by name.
    EXPECT_EQ(copy->getState(), iButton::BS_NORMAL);
    EXPECT_EQ(toUTF8(copy->getPicture()->getTextureName(0)), "tex/normal.png");
    EXPECT_EQ(toUTF8(copy->getTextControl()->getFontTextureName(UI::cText::FONT_REGULAR)), "fonts/test.png");
}

TEST_F(ButtonTest, FilteringComesFromAutoFilteringThenFilteringType)
{
    // Each section includes the plain button, then names its own keys. The
    // number starts from the text's own filtering type (automatic by
    // default; the text reads "filtering_type" itself), "auto_filtering" and
    // then "filtering_type" are read over it, and anything but 1 or 2 turns
    // filtering off on the text and the picture.
    const struct
    {
        // The rows depend on the order of reading: in "auto_filtering=2, filtering_type=x" the
        // second value is unreadable and the 2 stays, while in "auto_filtering=1,
        // filtering_type=0" the readable 0 replaces the 1.
        const char16_t* keys;
        UI::cText::FilteringType text;
        bool picture;
    } cases[] = {
        {u"", UI::cText::FILTERING_AUTO, true},
        {u"auto_filtering=x\r\n", UI::cText::FILTERING_AUTO, true},
        {u"auto_filtering=0\r\n", UI::cText::FILTERING_NONE, false},
        {u"filtering_type=2\r\n", UI::cText::FILTERING_ALWAYS, true},
        {u"auto_filtering=2\r\nfiltering_type=x\r\n", UI::cText::FILTERING_ALWAYS, true},
        {u"auto_filtering=1\r\nfiltering_type=0\r\n", UI::cText::FILTERING_NONE, false},
        {u"filtering_type=5\r\n", UI::cText::FILTERING_NONE, false},
    };
    std::u16string text = BUTTON_INI;
    // Writes one section per case, named f0, f1 and so on. The index is turned into a single
    // character, so the naming works for up to ten cases.
    for (size_t i = 0; i < std::size(cases); ++i)
        text += u"[f" + std::u16string(1, char16_t(u'0' + i)) + u"]\r\nini=ui/filtering.ini\r\ntag=btn\r\n" +
                cases[i].keys;
    // All sections share this one file, and each includes [btn] from it under the same name it is
    // added with here.
    iUIni* ini = addIni(u"ui/filtering.ini", text);
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::unique_ptr<cButton> button(static_cast<cButton*>(cButton::createButton(nullptr)));
        button->loadUIni(ini, u"f" + std::u16string(1, char16_t(u'0' + i)));
        const std::string what = toUTF8(cases[i].keys);
        EXPECT_EQ(button->getTextControl()->getFilteringType(), cases[i].text) << what;
        // The picture knows just on and off, so types 1 and 2 both turn its filtering on.
        EXPECT_EQ(button->getPicture()->isAutoFiltering(), cases[i].picture) << what;
    }
}

TEST_F(ButtonTest, ClassAndRenderFlags)
{
    auto button = load(BUTTON_INI);
    // The check accepts the button's base classes as well as its own. A picture is a child of the
    // button, not a base, so that ID is refused.
    EXPECT_TRUE(button->isClassID(CLASS_BUTTON));
    EXPECT_TRUE(button->isClassID(CLASS_IBUTTON));
    EXPECT_TRUE(button->isClassID(CLASS_PANEL));
    EXPECT_FALSE(button->isClassID(CLASS_PICTURE));
    // Setting the flag on the button has to pass it on to the picture too.
    button->setRenderFlag(iGraphics::RF_USE_FILTERING, true);
    EXPECT_TRUE(button->getRenderFlag(iGraphics::RF_USE_FILTERING));
    EXPECT_TRUE(button->getPicture()->getRenderFlag(iGraphics::RF_USE_FILTERING));
}
