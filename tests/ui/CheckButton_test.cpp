// Check buttons: toggling by click, the checked and plain texture sets, the
// untransformed click region, loading and copies.

#include "core/Convert.h"
#include "support/ButtonStage.h"
#include "ui/CheckButton.h"
#include "ui/Panel.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using UI::cCheckButton;
using UI::iButton;

namespace
{
using Events = std::vector<std::string>;

// Drives check buttons through pointer frames and setters, then compares value, state, texture
// name and recorded events. The fixture registers the font and textures, and load() turns this
// base section plus a test's extra lines into a button. The button is centred on (200, 200) with
// size 40 x 20, so its plain region runs from (180, 190) to (220, 210). The eight textures have
// different names, so one name tells both the state and the checked value.
const char16_t* const CHECK_INI = u"[check]\r\n"
                                  u"position=200,200\r\n"
                                  u"size=40,20\r\n"
                                  u"texture_normal=tex/n.png\r\ntexture_hover=tex/h.png\r\n"
                                  u"texture_pressed=tex/p.png\r\ntexture_disabled=tex/d.png\r\n"
                                  u"texture_normal_checked=tex/nc.png\r\ntexture_hover_checked=tex/hc.png\r\n"
                                  u"texture_pressed_checked=tex/pc.png\r\ntexture_disabled_checked=tex/dc.png\r\n"
                                  u"font_normal=fonts/test.png\r\nfont_hover=fonts/test_hover.png\r\n"
                                  u"sound_active=on.wav\r\nsound_pressed=press.wav\r\n"
                                  u"text_offset=30,0\r\ntext_color=0,255,0,255\r\n";

class CheckButtonTest : public Fixtures::ButtonStage
{
protected:
    void SetUp() override
    {
        ButtonStage::SetUp();
        addTestFont();
        for (const char16_t* path : {u"tex/n.png", u"tex/h.png", u"tex/p.png", u"tex/d.png", u"tex/nc.png",
                                     u"tex/hc.png", u"tex/pc.png", u"tex/dc.png"})
            addTexture(path, 40, 20);
    }

    // The extra text is appended to the end of the [check] section, so it must consist of whole
    // key lines ending in \r\n. A key may repeat one from the base text: the region test passes a
    // second position and expects that one to win.
    std::unique_ptr<cCheckButton> load(const std::u16string& extra = u"", cComponent* parent = nullptr)
    {
        // The counter goes up before use, giving check1, check2 and so on, so two loads in one
        // test get separate configurations.
        iUIni* ini = addIni(u"ui/check" + Utils::toWString(++m_files) + u".ini", CHECK_INI + extra);
        auto button = std::make_unique<cCheckButton>(parent);
        button->loadUIni(ini, u"check");
        recordCallbacks(*button);
        return button;
    }

    static std::string texture(cCheckButton& button) { return toUTF8(button.getPicture()->getTextureName(0)); }

private:
    int m_files = 0;
};
} // namespace

TEST_F(CheckButtonTest, ClickTogglesAndShowsTheMatchingSet)
{
    auto button = load();
    frame();
    EXPECT_EQ(texture(*button), "tex/n.png");
    EXPECT_FALSE(button->isChecked());

    // The rows form one continuous session: each starts from the pointer position, state and value
    // that the row before it left. Only a release inside the region flips the value and adds
    // "click"; a release outside still reports "up".
    const struct
    {
        const char* what;
        char action;
        int x, y;
        bool checked;
        const char* texture;
        Events events;
    } steps[] = {
        {"enter", 'm', 215, 205, false, "tex/h.png", {"sound on.wav"}},
        {"press", 'p', 215, 205, false, "tex/p.png", {"sound press.wav", "down"}},
        {"release inside: checked", 'r', 215, 205, true, "tex/hc.png", {"up", "click"}},
        {"leave", 'm', 300, 300, true, "tex/nc.png", {}},
        {"press inside", 'p', 200, 200, true, "tex/pc.png", {"sound press.wav", "down"}},
        {"release outside: unchanged", 'r', 300, 300, true, "tex/nc.png", {"up"}},
        {"press and release again: plain", 'p', 200, 200, true, "tex/pc.png", {"sound press.wav", "down"}},
        {"", 'r', 200, 200, false, "tex/h.png", {"up", "click"}},
    };
    for (const auto& step : steps) {
        // Without this, a row would also see the events of the rows before it.
        events.clear();
        if (step.action == 'm')
            moveFrame(step.x, step.y);
        else if (step.action == 'p')
            pressFrame(step.x, step.y);
        else
            releaseFrame(step.x, step.y);
        EXPECT_EQ(button->isChecked(), step.checked) << step.what;
        EXPECT_EQ(texture(*button), step.texture) << step.what;
        EXPECT_EQ(events, step.events) << step.what;
    }
}

TEST_F(CheckButtonTest, SetCheckedShowsTheCheckedLookAtOnceWithoutCallbacks)
{
    auto button = load();
    // Hovering first makes the checked hover texture the expected one below; the clear that
    // follows drops what entering recorded.
    moveFrame(200, 200);
    events.clear();
    button->setChecked(true);
    EXPECT_EQ(texture(*button), "tex/hc.png");
    EXPECT_TRUE(events.empty());
    // This replaces the texture of the state being shown, so the picture has to change at once,
    // with no frame in between.
    button->setTextureCheckedHover(u"tex/h.png");
    EXPECT_EQ(texture(*button), "tex/h.png");
    EXPECT_EQ(toUTF8(button->getTextureCheckedHover()), "tex/h.png");

    // The text keeps one look for all states; only its fonts follow.
    UI::cText* text = button->getTextControl();
    EXPECT_EQ(text->getPosition(), Vector2(30, 0));
    EXPECT_EQ(text->getColor().r, 0.0f);
    EXPECT_EQ(toUTF8(text->getFontTextureName(UI::cText::FONT_REGULAR)), "fonts/test_hover.png");
    button->setTextOffset(Vector2(-30, 0));
    EXPECT_EQ(text->getPosition(), Vector2(-30, 0));

    // The value is still checked here, so the disabled texture comes from the checked set.
    button->disableButton();
    EXPECT_EQ(texture(*button), "tex/dc.png");
    EXPECT_EQ(button->getState(), iButton::BS_DISABLED);
}

TEST_F(CheckButtonTest, LoadedValueShowsAtOnce)
{
    // No frame runs between loading and the checks, so loading itself must already pick the
    // checked texture.
    auto button = load(u"checked=1\r\n");
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(texture(*button), "tex/nc.png");
}

TEST_F(CheckButtonTest, RegionUsesTheButtonsOwnScaleAroundItsAbsolutePosition)
{
    // Own scale 2: 80 x 40 around (200, 200).
    auto scaled = load(u"scale=2,2\r\n");
    frame();
    const struct
    {
        // The scaled region spans x 160 to 240 and y 180 to 220. The two outside points miss by
        // one pixel, one on each axis.
        int x, y;
        bool inside;
    } points[] = {{239, 219, true}, {160, 180, true}, {241, 200, false}, {200, 221, false}};
    for (const auto& p : points) {
        moveFrame(p.x, p.y);
        EXPECT_EQ(scaled->getState() == iButton::BS_HOVER, p.inside) << p.x << "," << p.y;
    }
    scaled.reset();

    // A parent's scale moves the button but does not widen its region.
    UI::cPanel parent(nullptr);
    parent.show();
    parent.enable();
    parent.activate();
    parent.setPosition(Vector2(100, 100));
    // The parent's scale multiplies the child's offset: 100 + 3 * 10 = 130, the x expected below.
    parent.setScale(3.0f);
    auto child = load(u"position=10,0\r\n", &parent);
    parent.pinChild(child.get(), true);
    frame();
    EXPECT_EQ(child->getAbsolutePosition(), Vector2(130, 100));
    // The child's half width stays 20, so its region ends at x = 130 + 20 = 150, between the two
    // probes. With the parent's scale applied it would reach 190 and 151 would still hover.
    moveFrame(149, 100);
    EXPECT_EQ(child->getState(), iButton::BS_HOVER);
    moveFrame(151, 100);
    EXPECT_EQ(child->getState(), iButton::BS_NORMAL);
    child.reset();
}

TEST_F(CheckButtonTest, PolygonIsTestedRelativeToTheAbsolutePositionUntransformed)
{
    // A triangle right of the centre; rotation and scale play no part.
    auto button = load(u"angle=180\r\nscale=3\r\nv1=0,-10\r\nv2=20,0\r\nv3=0,10\r\n");
    frame();
    // Relative to the centre this is (10, 0), inside the triangle. The later probe is (-10, 0),
    // which a 180 degree turn would bring inside and which the 40 x 20 rectangle would also
    // accept, so it shows that the unrotated polygon replaces the rectangle.
    moveFrame(210, 200);
    EXPECT_EQ(button->getState(), iButton::BS_HOVER);
    moveFrame(190, 200);
    EXPECT_EQ(button->getState(), iButton::BS_NORMAL);
}

TEST_F(CheckButtonTest, CloneIsACheckButtonWithTheSameConfigurationAndValue)
{
    auto button = load(u"checked=1\r\n");
    // The caller owns the clone, hence the smart pointer around the raw result.
    std::unique_ptr<UI::cControl> copy(button->clone(nullptr));
    auto* check = dynamic_cast<cCheckButton*>(copy.get());
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(check->getSize(), Vector2(40, 20));
    EXPECT_EQ(toUTF8(check->getTextureCheckedPressed()), "tex/pc.png");
    // The click callback and the pressed sound are not carried over, unlike the size, textures and
    // value.
    EXPECT_EQ(check->getOnClick(), nullptr);
    EXPECT_TRUE(check->getSoundPressed().empty());
    // The copy is shown, enabled and activated by hand before its displayed texture is checked.
    check->show();
    check->enable();
    check->activate();
    EXPECT_EQ(toUTF8(check->getPicture()->getTextureName(0)), "tex/nc.png");
}
