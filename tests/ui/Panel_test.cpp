// Panels carry pinned children along with their transform, colour and depth;
// temporary panels add a background picture loaded from their own section.

#include "support/UIFixtures.h"
#include "ui/Panel.h"
#include "ui/Picture.h"
#include "ui/TmpPanel.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using UI::cPanel;
using UI::cPicture;
using UI::cTmpPanel;

namespace
{
// Builds small control trees with real textures and checks them from two sides: the combined
// values the controls report, and the sprites that a drawn frame produces. The tests show their
// panels explicitly, and since panels add no sprite of their own, one visible picture means
// exactly one draw to inspect.
class PanelTest : public Fixtures::UIStage
{
protected:
    void SetUp() override
    {
        // The base stage is set up first because addTexture works on it. With an 8 x 8 texture, a
        // centred, unscaled picture has its corner 4 px up and left of its position, which is
        // where the "- 4" terms in the tests come from.
        UIStage::SetUp();
        addTexture(u"tex/dot.png", 8, 8);
    }
    // A visible 8 x 8 picture under parent.
    cPicture* dot(cComponent* parent, Vector2 position)
    {
        auto* picture = new cPicture(parent);
        picture->setTextureName(u"tex/dot.png", 0);
        picture->setPosition(position);
        picture->show();
        return picture;
    }
    // Top-left corner of the only sprite drawn, without the half pixel.
    Vector2 drawnCorner()
    {
        const auto& draws = drawFrame();
        EXPECT_EQ(draws.size(), 1u);
        // EXPECT_EQ only records a failure and carries on, and ASSERT_EQ cannot be used in a
        // function returning a value, so this check keeps draws[0] from being read when nothing
        // was drawn.
        if (draws.empty())
            return Vector2(-1, -1);
        // Vertex 0 belongs to the picture's own corner, not to the leftmost point on screen: after
        // a turn or a mirroring it moves with the picture.
        const sSpriteVertex v = vertexAt(draws[0], 0);
        return Vector2(v.x + 0.5f, v.y + 0.5f);
    }
};
} // namespace

TEST_F(PanelTest, PinnedChildrenFollowTheirPanelsTransform)
{
    cPanel root(nullptr);
    root.setPosition(Vector2(100, 50));
    auto* inner = new cPanel(&root);
    inner->setPosition(Vector2(10, 0));
    root.pinChild(inner, false);
    cPicture* picture = dot(inner, Vector2(4, 4));
    inner->pinChild(picture, false);
    root.show(), inner->show();

    // This draw is more than a check. It makes the tree compute its transforms once, so the moves
    // below have to invalidate results that already exist.
    EXPECT_EQ(drawnCorner(), Vector2(100 + 10 + 4 - 4, 50 + 4 - 4));
    // The picture was brought up to date; the move must reach it through the
    // inner panel.
    root.setPosition(Vector2(200, 60));
    EXPECT_EQ(drawnCorner(), Vector2(210, 60));
    root.setScale(2.0f);
    // The scale applies to the inner offset and to the picture alike: the centre lands at 200 + 2
    // x 14 = 228, and half of the doubled width, 8, brings the corner back to 220.
    EXPECT_EQ(drawnCorner(), Vector2(200 + 2 * 10, 60));
    root.setScale(1.0f);
    root.setAngle(90);
    Vector2 turned = drawnCorner();  // the corner (10, 0) -> (0, 10) under the turn
    // A tolerance is used because the rotation goes through floating point and need not give whole
    // pixels.
    EXPECT_NEAR(turned.x, 200, 1e-3f);
    EXPECT_NEAR(turned.y, 60 + 10, 1e-3f);
    root.setAngle(0);
    root.setTransformOffset(Vector2(5, 5));
    EXPECT_EQ(drawnCorner(), Vector2(215, 65));
    root.setTransformFlag(UI::cControl::TF_MIRROR_Y, true);  // left to right
    // The mirroring covers the transform offset as well: the corner was 5 + 10 to the right of 200
    // and is now as far to the left, at 185. The height stays at 65.
    EXPECT_EQ(drawnCorner(), Vector2(200 - 5 - 10, 65));
}

TEST_F(PanelTest, PinnedChildrenTakeThePanelsColour)
{
    cPanel root(nullptr);
    auto* inner = new cPanel(&root);
    root.pinChild(inner, false);
    cPicture* picture = dot(inner, Vector2(0, 0));
    inner->pinChild(picture, false);
    picture->setAlpha(0.5f);
    root.show(), inner->show();

    root.setAlpha(0.5f);
    EXPECT_FLOAT_EQ(inner->getCombinedAlpha(), 0.5f);
    // Alpha multiplies down the chain: 0.5 from root, 1 from inner and the picture's own 0.5 give
    // 0.25.
    EXPECT_FLOAT_EQ(picture->getCombinedAlpha(), 0.25f);
    root.setColor(Color(1, 0.5f, 1, 1));
    // setColor replaces root's alpha along with its colour, so the earlier 0.5 is gone and the
    // remaining 0.5 is the picture's own.
    EXPECT_EQ(picture->getCombinedColor(), Color(1, 0.5f, 1, 0.5f));
    root.setAlphaByte(0);
    EXPECT_EQ(picture->getCombinedAlpha(), 0.0f);
    root.setAlphaByte(255);
    // Root has no parent, so a parent colour is handed to it directly. It must multiply with
    // root's own colour: red 0.5 x 1, green 1 x 0.5, alpha still 0.5 from the picture.
    root.setParentColor(Color(0.5f, 1, 1, 1));

    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(vertexAt(draws[0], 0).diffuse, Color(0.5f, 0.5f, 1, 0.5f).getDXColor());
}

TEST_F(PanelTest, PinnedChildrenTakeThePanelsDepthWhenAsked)
{
    cPanel root(nullptr);
    root.setDeep(1.0f);
    auto* front = new cPanel(&root);
    front->setDeep(0.5f);
    root.pinChild(front, true);
    cPicture* inFront = dot(front, Vector2(0, 0));
    inFront->setDeep(0.1f);
    front->pinChild(inFront, true);
    cPicture* ownDepth = dot(&root, Vector2(0, 0));
    ownDepth->setDeep(1.2f);
    // Pinned without depth, this picture stays at its own 1.2 wherever root goes, which is what
    // lets it change places in the order below.
    root.pinChild(ownDepth, false);
    root.show(), front->show();

    // Depths add up through both pins: 1.0 + 0.5 + 0.1.
    EXPECT_FLOAT_EQ(inFront->getAbsoluteDeep(), 1.6f);
    const auto& order = UI::cUIManager::getVisibleControls();
    // Visible controls are listed by ascending absolute depth: 1.0, 1.2, 1.5, 1.6.
    EXPECT_EQ(std::vector<UI::cControl*>(order.begin(), order.end()),
              (std::vector<UI::cControl*>{&root, ownDepth, front, inFront}));

    root.setDeep(0.0f);
    EXPECT_FLOAT_EQ(inFront->getAbsoluteDeep(), 0.6f);
    // The same reference is read again, so the list has to re-sort itself when a depth changes.
    // The depths are now 0, 0.5, 0.6 and 1.2, putting ownDepth last.
    EXPECT_EQ(std::vector<UI::cControl*>(order.begin(), order.end()),
              (std::vector<UI::cControl*>{&root, front, inFront, ownDepth}));

    // The same depth again leaves the children alone; a parent depth is
    // always passed on.
    front->setParentDeep(7.0f);
    // The 7 planted in front serves as a marker: it survives only if root passes nothing on.
    root.setDeep(0.0f);
    EXPECT_EQ(front->getParentDeep(), 7.0f);
    root.setParentDeep(0.0f);
    EXPECT_EQ(front->getParentDeep(), 0.0f);
}

TEST_F(PanelTest, UnpinningAndDestroyingPinnedChildren)
{
    auto* panel = new cPanel(nullptr);
    panel->setPosition(Vector2(50, 50));
    panel->setAlpha(0.5f);
    panel->setDeep(2.0f);
    cPicture* child = dot(panel, Vector2(0, 0));
    panel->pinChild(child, true);
    panel->show();
    EXPECT_EQ(child->getAbsolutePosition(), Vector2(50, 50));

    panel->unpinChild(child, true);
    EXPECT_FALSE(child->getUseParentTransform());
    EXPECT_FALSE(child->isUseParentDeep());
    // The stored 2.0 no longer counts, as the child has stopped using its parent's depth.
    EXPECT_EQ(child->getParentDeep(), 2.0f);  // keeps its last value
    EXPECT_EQ(child->getCombinedColor(), Color(1, 1, 1, 1));
    EXPECT_EQ(child->getAbsolutePosition(), Vector2(0, 0));
    EXPECT_TRUE(panel->getPinnedChildren().empty());

    // A pinned child that dies leaves its panel's set, so the panel's next
    // change does not reach it.
    panel->pinChild(child, false);
    delete child;
    EXPECT_TRUE(panel->getPinnedChildren().empty());
    // These setters walk the pinned set, so a pointer left behind by the deleted child would be
    // followed here.
    panel->setPosition(Vector2(1, 1));
    panel->setAlpha(1.0f);

    // A control pinned to a panel that dies first is simply free again.
    auto* stranger = new cPicture(nullptr);
    // Pinning needs no parent link and passes no ownership: the stranger outlives the panel and is
    // deleted by the test itself.
    panel->pinChild(stranger, false);
    delete panel;
    delete stranger;

    // Pinned to two panels at once: both forget it when it dies, and one
    // unpinning leaves the other's pin in place.
    cPanel first(nullptr), second(nullptr);
    auto* shared = new cPicture(nullptr);
    first.pinChild(shared, false);
    second.pinChild(shared, false);
    // Each panel in turn unpins and pins again while the other still holds the control. If an
    // unpin also dropped the other panel's link, that panel would keep a dead pointer after the
    // delete.
    second.unpinChild(shared, true);
    second.pinChild(shared, false);
    first.unpinChild(shared, true);
    first.pinChild(shared, false);
    delete shared;
    EXPECT_TRUE(first.getPinnedChildren().empty());
    EXPECT_TRUE(second.getPinnedChildren().empty());
}

TEST_F(PanelTest, CloneCopiesTheControlFieldsButNoChildren)
{
    cPanel panel(nullptr);
    panel.setPosition(Vector2(3, 4));
    panel.setScale(Vector2(2, 2));
    panel.setDeep(0.25f);
    panel.setRenderFlags(iGraphics::RF_IGNORE_ALPHA);
    panel.setTextureName(u"tex/dot.png", 1);
    panel.setShaderName(u"sh/x.sh");
    cPicture* child = dot(&panel, Vector2(0, 0));
    panel.pinChild(child, false);
    // All three states are switched on so that finding them off in the copy proves they are not
    // copied.
    panel.show(), panel.enable(), panel.activate();

    std::unique_ptr<UI::cControl> copy(panel.clone(nullptr));
    EXPECT_EQ(copy->getClassID(), CLASS_PANEL);
    EXPECT_FALSE(copy->isVisible() || copy->isEnabled() || copy->isActive());
    EXPECT_EQ(copy->getPosition(), Vector2(3, 4));
    EXPECT_EQ(copy->getScale(), Vector2(2, 2));
    EXPECT_EQ(copy->getDeep(), 0.25f);
    EXPECT_EQ(copy->getRenderFlags(), static_cast<unsigned long>(iGraphics::RF_IGNORE_ALPHA));
    EXPECT_EQ(copy->getTextureName(1), u"tex/dot.png");
    EXPECT_EQ(copy->getShaderName(), u"sh/x.sh");
    EXPECT_TRUE(static_cast<cPanel*>(copy.get())->getPinnedChildren().empty());
    panel.deactivate();
}

TEST_F(PanelTest, TemporaryPanelsPinABackgroundPictureLoadedFromTheirSection)
{
    addTexture(u"tex/back.png", 16, 16);
    addIni(u"ui/base.ini", u"[frame]\r\ntexture_rect=\"0,0,16,8\"\r\n");
    iUIni* ini = addIni(u"ui/dialog.ini",
                        u"[dialog]\r\nini=\"ui/base.ini\"\r\ntag=\"frame\"\r\nposition=\"100,50\"\r\nscale=\"2,2\"\r\n"
                        u"picture=\"tex/back.png\"\r\nalpha=\"128\"\r\ncolor=\"255 128 0 255\"\r\ndeep=\"0.3\"\r\nangle=\"0\"\r\n"
                        u"[corner]\r\nposition=\"100,50\"\r\nscale=\"2,2\"\r\npicture=\"tex/back.png\"\r\ncentered=\"0\"\r\n");
    cTmpPanel panel(nullptr);
    panel.loadUIni(ini, u"dialog");
    cPicture* picture = panel.getPicture();
    EXPECT_EQ(panel.getTextureName(0), u"tex/back.png");
    // The panel already applies the section's position and scale. Were the picture to keep them
    // too, it would be moved twice and drawn at four times its size.
    EXPECT_EQ(picture->getPosition(), Vector2(0, 0));
    EXPECT_EQ(picture->getScale(), Vector2(1, 1));
    EXPECT_EQ(picture->getAlpha(), 1.0f);
    // The section's depth counts once: 0.3, not 0.6.
    EXPECT_FLOAT_EQ(picture->getAbsoluteDeep(), 0.3f);
    EXPECT_EQ(picture->getTextureRect(0), Rect(0, 0, 16, 8));  // through the picture's own include
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(picture->isAutoFiltering());
    EXPECT_TRUE(picture->getRenderFlag(iGraphics::RF_USE_FILTERING));  // scaled by the panel
    // The section's colour counts twice, its alpha once.
    EXPECT_NEAR(picture->getCombinedColor().g, (128.0f / 255) * (128.0f / 255), 1e-6f);
    EXPECT_FLOAT_EQ(picture->getCombinedAlpha(), 128.0f / 255);

    // Drawn at the panel's place and scale; the panel itself draws nothing.
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 4 * sizeof(sSpriteVertex));
    const sSpriteVertex first = vertexAt(draws[0], 0), last = vertexAt(draws[0], 3);
    // The 16 x 8 texture rectangle doubled is 32 x 16, centred on (100, 50), so it runs from 84 to
    // 116 across and starts at 42 down.
    EXPECT_FLOAT_EQ(first.x + 0.5f, 100 - 16);
    EXPECT_FLOAT_EQ(first.y + 0.5f, 50 - 8);
    EXPECT_FLOAT_EQ(last.x + 0.5f, 100 + 16);
    const uint32_t alphaByte = first.diffuse >> 24;
    // Alpha travels from byte to float and back, and rounding may cost one step, so both
    // neighbours are accepted.
    EXPECT_TRUE(alphaByte == 127 || alphaByte == 128) << alphaByte;

    // A picture that is not centred keeps that and starts at the panel's origin.
    cTmpPanel corner(nullptr);
    corner.loadUIni(ini, u"corner");
    EXPECT_FALSE(corner.getPicture()->getTransformFlag(UI::cControl::TF_CENTERED));
    // Hidden so that the next frame holds the corner panel's sprite alone.
    panel.hide();
    const auto& cornerDraws = drawFrame();
    ASSERT_EQ(cornerDraws.size(), 1u);
    EXPECT_FLOAT_EQ(vertexAt(cornerDraws[0], 0).x + 0.5f, 100);
    // This section includes no texture rectangle, so the full 16 px width is used: 100 + 2 x 16 =
    // 132.
    EXPECT_FLOAT_EQ(vertexAt(cornerDraws[0], 3).x + 0.5f, 132);

    // Moving the panel moves its background.
    corner.setPosition(Vector2(0, 0));
    EXPECT_FLOAT_EQ(vertexAt(drawFrame()[0], 0).x + 0.5f, 0);
}

TEST_F(PanelTest, ClassIdentifiersIncludeEveryBase)
{
    cComponent component(nullptr);
    cPicture picture(nullptr);
    cPanel panel(nullptr);
    cTmpPanel tmp(nullptr);
    const struct
    {
        const char* name;
        const cComponent* object;
        eClassID id;
        // The numbers are raw eClassID values in ascending order, as the loop below collects them.
        // Renumbering the enumeration means changing these lists.
        std::vector<int> family;
    } cases[] = {
        {"component", &component, CLASS_COMPONENT, {0}},
        {"picture", &picture, CLASS_PICTURE, {0, 1, 2}},
        {"panel", &panel, CLASS_PANEL, {0, 1, 12}},
        {"temporary panel", &tmp, CLASS_PANEL, {0, 1, 12}},  // answers as its base
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.object->getClassID(), c.id) << c.name;
        std::vector<int> family;
        // Scanning the whole span of identifiers, not just the expected ones, also catches a class
        // that claims a family it does not belong to.
        for (int id = 0; id <= 23; ++id)
            if (c.object->isClassID(eClassID(id)))
                family.push_back(id);
        EXPECT_EQ(family, c.family) << c.name;
    }
}
