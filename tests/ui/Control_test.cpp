// The control base: transforms, colours, configuration keys and includes,
// lazily fetched textures and shaders, copying.

#include "core/Exception.h"
#include "render/Texture.h"
#include "support/UIFixtures.h"
#include "ui/Control.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using UI::cControl;

namespace
{
// A control that draws nothing and counts its show hooks.
class Box : public cControl
{
public:
    explicit Box(cComponent* parent = nullptr) : cControl(parent) {}
    // The copy is built under the parent passed in, not under this control's parent, and then
    // assigned. Box's implicit assignment runs the base assignment and also copies shows, so a
    // clone starts with the source's hook count.
    cControl* clone(cComponent* parent) override
    {
        auto* copy = new Box(parent);
        *copy = *this;
        return copy;
    }
    void draw() override {}
    int shows = 0;
    using cControl::operator=;

protected:
    // Counts runs of the hook, not changes of visibility: a load that shows an already visible
    // control adds one too. The tests below read the number of load passes from it.
    void onShow() override
    {
        cControl::onShow();
        ++shows;
    }
};

Vector2 apply(cControl& control, Vector2 p)
{
    return control.getCombinedTransform() * p;
}

// Compares each axis on its own. The tolerance absorbs the float rounding that a rotation brings,
// since the cosine of a converted 90 degrees is not exactly zero.
void expectNear(Vector2 actual, Vector2 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

class ControlTest : public Fixtures::UIStage
{
};
} // namespace

// The rows separate the order of the steps. In the first, (1,0) scales to (2,0), turns by 90
// degrees to (0,2) and moves to (100,52). An offset of (10,0) with scale 2 and position (1,1)
// gives 10*2+1 = 21; applied after scaling it would give 11. Turned by 90 degrees, the same offset
// lands on (0,10), which an offset added after rotation could not do.
TEST_F(ControlTest, LocalTransformIsOffsetScaleRotationThenPosition)
{
    struct Case
    {
        const char* name;
        Vector2 scale;
        float angle;
        Vector2 position, offset, centering;
        uint32_t flags;
        Vector2 point, expected;
    } cases[] = {
        {"scaled, turned 90 degrees, moved", {2, 1}, 90, {100, 50}, {0, 0}, {0, 0}, cControl::TF_CENTERED, {1, 0}, {100, 52}},
        {"mirror x turns upside down", {1, 1}, 0, {0, 0}, {0, 0}, {0, 0}, cControl::TF_MIRROR_X | cControl::TF_CENTERED, {0, 1}, {0, -1}},
        {"mirror y turns left to right", {1, 1}, 0, {0, 0}, {0, 0}, {0, 0}, cControl::TF_MIRROR_Y | cControl::TF_CENTERED, {1, 0}, {-1, 0}},
        {"not centred adds the centering offset", {1, 1}, 0, {0, 0}, {0, 0}, {32, 16}, 0, {0, 0}, {32, 16}},
        {"centred ignores the centering offset", {1, 1}, 0, {5, 5}, {0, 0}, {32, 16}, cControl::TF_CENTERED, {0, 0}, {5, 5}},
        {"offset before scaling", {2, 2}, 0, {1, 1}, {10, 0}, {0, 0}, cControl::TF_CENTERED, {0, 0}, {21, 1}},
        {"offset before rotation", {1, 1}, 90, {0, 0}, {10, 0}, {0, 0}, cControl::TF_CENTERED, {0, 0}, {0, 10}},
    };
    for (const Case& c : cases) {
        Box box;
        box.setScale(c.scale);
        box.setAngle(c.angle);
        box.setPosition(c.position);
        box.setTransformOffset(c.offset);
        box.setCenteringOffset(c.centering);
        // Each of the three flags is set or cleared explicitly, so a row does not depend on the
        // flags a new control starts with.
        for (auto flag : {cControl::TF_MIRROR_X, cControl::TF_MIRROR_Y, cControl::TF_CENTERED})
            box.setTransformFlag(flag, (c.flags & flag) != 0);
        expectNear(apply(box, c.point), c.expected, c.name);
    }

    Box radians;
    // Pi/2 set in radians must read back as 90 degrees through the other getter, so both pairs of
    // accessors share one angle.
    radians.setAngleRadians(3.14159265f / 2);
    EXPECT_NEAR(radians.getAngle(), 90.0f, 1e-4f);
    EXPECT_NEAR(radians.getAngleRadians(), 3.14159265f / 2, 1e-6f);
}

TEST_F(ControlTest, CombinedTransformIsLocalThenParentAndFollowsTheParent)
{
    Box parent;
    parent.setPosition(Vector2(100, 0));
    parent.setScale(2.0f);
    auto* child = new Box(&parent);
    child->setPosition(Vector2(10, 0));
    // Being a child is not enough: until the parent transform is switched on, the parent's
    // position and scale are left out.
    expectNear(apply(*child, Vector2(0, 0)), Vector2(10, 0), "not chained");

    child->setUseParentTransform(true);
    // The child's own transform comes first: the origin moves to (10,0), the parent's scale
    // doubles that to (20,0), and its position adds 100. In the opposite order the result would be
    // (110,0).
    expectNear(apply(*child, Vector2(0, 0)), Vector2(120, 0), "chained");
    expectNear(child->getAbsolutePosition(), Vector2(120, 0), "absolute position");
    expectNear(child->getAbsoluteScale(), Vector2(2, 2), "absolute scale");

    // A plain control brings its combined transform up to date at every use.
    parent.setPosition(Vector2(0, 50));
    // Nothing is called on the child between the move and this use, so the change must be noticed
    // from the child's side: (1,0) becomes (11,0), doubles to (22,0) and moves down by 50.
    expectNear(apply(*child, Vector2(1, 0)), Vector2(22, 50), "after the parent moved");
}

TEST_F(ControlTest, CombinedColourIsColourTimesParentColour)
{
    Box box;
    // The parent colour is a value stored on the control itself; this box has no parent component
    // at all.
    box.setParentColor(Color(1, 1, 1, 0.5f));
    box.setAlpha(0.5f);
    EXPECT_FLOAT_EQ(box.getCombinedAlpha(), 0.25f);
    EXPECT_EQ(box.getCombinedColor().r, 1.0f);

    // Setting a whole colour also replaces the alpha of 0.5 set above, so the combined alpha is 1
    // again. The product is taken per channel: red 0.5*0.5, green 1*0.5.
    box.setColor(Color(0.5f, 1, 1, 1));
    box.setParentColor(Color(0.5f, 0.5f, 1, 1));
    EXPECT_EQ(box.getCombinedColor(), Color(0.25f, 0.5f, 1, 1));

    // The byte is divided by 255, not 256, and must come back as the same byte without losing a
    // step to rounding.
    box.setAlphaByte(128);
    EXPECT_FLOAT_EQ(box.getAlpha(), 128.0f / 255.0f);
    EXPECT_EQ(box.getAlphaByte(), 128);
}

TEST_F(ControlTest, ConfigurationKeys)
{
    iUIni* ini = addIni(u"ui/keys.ini",
                        u"[all]\r\ndeep=\"0.5\"\r\nposition=\"10,20\"\r\nscale=\"2,3\"\r\nangle=\"45\"\r\n"
                        u"transform_offset=\"1,2\"\r\ncolor=\"255 0 0 128\"\r\nalpha=\"64\"\r\n"
                        u"overlay=\"1\"\r\nuse_filtering=\"1\"\r\nwrite_stencil=\"1\"\r\n"
                        u"[names]\r\npicture=\"tex/a.png\"\r\npicture2=\"tex/b.png\"\r\nshader=\"sh/s.sh\"\r\n"
                        u"[flags]\r\ntransform_flags=\"7\"\r\nmirror_x=\"0\"\r\n"
                        u"[numeric_only]\r\ntransform_flags=\"3\"\r\n"
                        u"[alpha_high]\r\nalpha=\"300\"\r\n"
                        u"[alpha_low]\r\nalpha=\"-3\"\r\n"
                        u"[color_only]\r\ncolor=\"0 255 0 51\"\r\n");

    Box all;
    all.loadUIni(ini, u"all");
    EXPECT_EQ(all.getDeep(), 0.5f);
    EXPECT_EQ(all.getPosition(), Vector2(10, 20));
    EXPECT_EQ(all.getScale(), Vector2(2, 3));
    EXPECT_EQ(all.getAngle(), 45.0f);
    // This offset carries the point (-1,-2) used below to the origin, where scale and angle have
    // no effect, so that check expects the bare position.
    EXPECT_EQ(all.getTransformOffset(), Vector2(1, 2));
    // The section gives alpha twice: 128 inside color and 64 under its own key. The separate key
    // wins, and red, green and blue still come from color.
    EXPECT_EQ(all.getColor(), Color(1, 0, 0, 64.0f / 255.0f));
    EXPECT_EQ(all.getCombinedColor(), Color(1, 0, 0, 64.0f / 255.0f));
    // Compares the whole mask, so it also fails if loading sets a flag that the section does not
    // name.
    EXPECT_EQ(all.getRenderFlags(), static_cast<unsigned long>(iGraphics::RF_OVERLAY | iGraphics::RF_USE_FILTERING | iGraphics::RF_WRITE_STENCIL));
    // Directly stored transform values take effect.
    expectNear(apply(all, Vector2(-1, -2)), Vector2(10, 20), "loaded transform");
    Box names;
    // No texture or shader of these names exists in this test, so loading may only store the
    // names; a fetch at this point would raise.
    names.loadUIni(ini, u"names");
    EXPECT_EQ(names.getTextureName(0), u"tex/a.png");
    EXPECT_EQ(names.getTextureName(1), u"tex/b.png");
    EXPECT_EQ(names.getShaderName(), u"sh/s.sh");

    Box flags;
    // The number 7 turns on all three flags, then mirror_x="0" takes one away: the single key is
    // applied over the numeric one, whatever the number says.
    flags.loadUIni(ini, u"flags");
    EXPECT_FALSE(flags.getTransformFlag(cControl::TF_MIRROR_X));
    EXPECT_TRUE(flags.getTransformFlag(cControl::TF_MIRROR_Y));
    EXPECT_TRUE(flags.getTransformFlag(cControl::TF_CENTERED));
    Box numeric;
    numeric.loadUIni(ini, u"numeric_only");
    EXPECT_TRUE(numeric.getTransformFlag(cControl::TF_MIRROR_X));
    EXPECT_FALSE(numeric.getTransformFlag(cControl::TF_CENTERED));

    // A separate alpha is clamped to the byte range before it is scaled: 300 ends as 1 and -3 as
    // 0. Without that key the fourth number of color counts, here 51/255 = 0.2.
    const struct
    {
        const char16_t* section;
        Color color;
    } colours[] = {
        {u"alpha_high", Color(1, 1, 1, 1)},
        {u"alpha_low", Color(1, 1, 1, 0)},
        {u"color_only", Color(0, 1, 0, 0.2f)},  // alpha defaults to the colour's
    };
    for (const auto& c : colours) {
        Box box;
        box.loadUIni(ini, c.section);
        EXPECT_EQ(box.getColor(), c.color) << toUTF8(WString(c.section));
    }

    // Missing keys keep what the control holds.
    Box kept;
    kept.setPosition(Vector2(7, 8));
    kept.setRenderFlag(iGraphics::RF_IGNORE_ALPHA, true);
    // This section holds nothing but alpha, so position and render flag must survive the load.
    kept.loadUIni(ini, u"alpha_high");
    EXPECT_EQ(kept.getPosition(), Vector2(7, 8));
    EXPECT_TRUE(kept.getRenderFlag(iGraphics::RF_IGNORE_ALPHA));
}

TEST_F(ControlTest, IncludedSectionsLoadFirstAtEveryLoaderLevel)
{
    // The included file has to be registered before the load, because including one that is not
    // loaded raises.
    addIni(u"ui/base.ini", u"[base]\r\nposition=\"5,6\"\r\nangle=\"30\"\r\nvisible=\"0\"\r\n");
    iUIni* ini = addIni(u"ui/screen.ini",
                        u"[button]\r\nini=\"ui/base.ini\"\r\ntag=\"base\"\r\nangle=\"60\"\r\n"
                        u"[self]\r\nini=\"ui/screen.ini\"\r\ntag=\"self\"\r\n");
    Box box;
    // The angle is written more than once: 30 by the included section, then 60 by the section
    // itself. The position appears only in the included section and so stays.
    box.loadUIni(ini, u"button");
    EXPECT_EQ(box.getPosition(), Vector2(5, 6));  // from the included section
    EXPECT_EQ(box.getAngle(), 60.0f);             // the including section wins
    EXPECT_TRUE(box.isVisible());                 // flags never come from an include
    // The included passes hide it; only the section's own pass shows it.
    EXPECT_EQ(box.shows, 1);

    // A section that includes itself raises instead of recursing forever.
    Box cycle;
    EXPECT_THROW(cycle.loadUIni(ini, u"self"), Debug::Exception);
}

TEST_F(ControlTest, IncludePassesRunTheHooksEachTime)
{
    // The included section has no visible key, so its passes default to visible and run the show
    // hook as well. With visible="0", as in the test above, they would not count.
    addIni(u"ui/base.ini", u"[base]\r\ncolor=\"0 0 255 255\"\r\n");
    iUIni* ini = addIni(u"ui/screen.ini", u"[panel]\r\nini=\"ui/base.ini\"\r\ntag=\"base\"\r\n");
    Box box;
    box.loadUIni(ini, u"panel");
    // The control's loader and the component's each include once, then the
    // section itself: three loads, one show each.
    EXPECT_EQ(box.shows, 3);
    EXPECT_EQ(box.getColor(), Color(0, 0, 1, 1));
}

TEST_F(ControlTest, TexturesAndShadersAreFetchedLazilyByName)
{
    Box box;
    box.setTextureName(u"tex/late.png", 0);
    // Not loaded: the fetch raises and the layer stays marked...
    EXPECT_THROW(box.getTexture(0), Debug::Exception);
    // Bringing the parameters up to date fetches marked layers too, so it raises for the same
    // missing texture as the getter, and the failed attempt before it has not cleared the mark.
    EXPECT_THROW(box.updateParams(), Debug::Exception);
    // ...so it is tried again once the texture exists.
    addTexture(u"tex/late.png", 8, 8);
    iTexture* late = box.getTexture(0);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->getName(), u"tex/late.png");
    // A layer that was never given a name yields null instead of raising.
    EXPECT_EQ(box.getTexture(1), nullptr);

    // The same name again marks nothing, another name is fetched, an empty
    // one drops the texture.
    addTexture(u"tex/other.png", 4, 4);
    box.setTextureName(u"tex/late.png", 0);
    EXPECT_EQ(box.getTexture(0), late);
    box.setTextureName(u"tex/other.png", 0);
    EXPECT_EQ(box.getTexture(0)->getName(), u"tex/other.png");
    box.setTextureName(u"", 0);
    box.updateParams();
    EXPECT_EQ(box.getTexture(0), nullptr);

    // resetResources fetches again at once.
    box.setTextureName(u"tex/late.png", 1);
    EXPECT_NE(box.getTexture(1), nullptr);
    // Layer 0 has an empty name by now, so layer 1 is the one whose fetch fails. Its texture was
    // already fetched, so the raise shows that the reset does not rely on the pointer it holds.
    resources->release(u"tex/late.png");
    EXPECT_THROW(box.resetResources(), Debug::Exception);

    box.setShaderName(u"sh/none.sh");
    EXPECT_THROW(box.getShader(), Debug::Exception);
    box.setShaderName(u"");
    EXPECT_EQ(box.getShader(), nullptr);

    // Layers outside the two are nothing.
    box.setTextureName(u"tex/other.png", 2);
    EXPECT_TRUE(box.getTextureName(2).empty());
    EXPECT_EQ(box.getTexture(2), nullptr);
}

TEST_F(ControlTest, AssignmentCopiesPlacementAndNamesButNotColour)
{
    addTexture(u"tex/a.png", 4, 4);
    Box source;
    source.setPosition(Vector2(3, 4));
    source.setScale(Vector2(2, 2));
    source.setAngle(10);
    source.setDeep(0.7f);
    source.setColor(Color(1, 0, 0, 1));
    source.setRenderFlags(iGraphics::RF_OVERLAY);
    source.setTextureName(u"tex/a.png", 0);
    source.setStencilValue(5);

    // An ordinary component as parent, with no transform to chain to. It owns the target and
    // deletes it at the end of the test.
    cComponent plainParent(nullptr);
    auto* target = new Box(&plainParent);
    // With nothing left marked as changed, the copy itself has to mark the transform; otherwise
    // the placement check below would still see the old one.
    target->updateParams();  // up to date before the copy
    Box sourceChained;
    sourceChained.setUseParentTransform(true);

    *target = source;
    EXPECT_EQ(target->getPosition(), Vector2(3, 4));
    EXPECT_EQ(target->getDeep(), 0.7f);
    EXPECT_EQ(target->getRenderFlags(), static_cast<unsigned long>(iGraphics::RF_OVERLAY));
    EXPECT_EQ(target->getTextureName(0), u"tex/a.png");
    // The source is red with stencil value 5, but the target keeps the white and the zero it was
    // created with.
    EXPECT_EQ(target->getColor(), Color(1, 1, 1, 1));
    EXPECT_EQ(target->getStencilValue(), 0u);
    expectNear(apply(*target, Vector2(0, 0)), Vector2(3, 4), "copied placement");

    // Chaining needs a control as parent.
    *target = sourceChained;
    // Assignment leaves the target under its own parent, and that parent decides whether the
    // copied wish to chain is honoured. The source has no parent itself, yet its setting still
    // reaches a target whose parent is a control.
    EXPECT_FALSE(target->getUseParentTransform());
    Box controlParent;
    auto* chained = new Box(&controlParent);
    *chained = sourceChained;
    EXPECT_TRUE(chained->getUseParentTransform());
}

TEST_F(ControlTest, NonFiniteDepthsAreIgnored)
{
    Box box;
    box.setDeep(0.25f);
    // A value that is not finite is dropped without raising and the last good depth stays. If NaN
    // were stored, the comparison below would fail, as NaN equals nothing.
    box.setDeep(std::nanf(""));
    box.setDeep(INFINITY);
    box.setParentDeep(-INFINITY);
    EXPECT_EQ(box.getDeep(), 0.25f);
    EXPECT_EQ(box.getParentDeep(), 0.0f);
}
