// Progress bars: the cut texture rectangle and the placement of the progress
// picture in each fill direction, the sprites that reach the renderer, the
// end position, loading and showing again.

#include "support/UIFixtures.h"
#include "ui/Picture.h"
#include "ui/ProgressBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using UI::cProgressBar;

namespace
{
class ProgressBarTest : public Fixtures::UIStage
{
protected:
    void SetUp() override
    {
        UIStage::SetUp();
        addTexture(u"tex/bar_h.png", 200, 20);
        addTexture(u"tex/bar_v.png", 20, 100);
        addTexture(u"tex/back.png", 200, 20);
    }

    // A shown bar loaded from a section with the given keys.
    std::unique_ptr<cProgressBar> load(const std::u16string& keys)
    {
        iUIni* ini = addIni(u"ui/bar" + std::u16string(1, char16_t(u'0' + m_count++)) + u".ini", u"[bar]\r\n" + keys);
        auto bar = std::make_unique<cProgressBar>(nullptr);
        bar->loadUIni(ini, u"bar");
        return bar;
    }

    int m_count = 0;
};
} // namespace

TEST_F(ProgressBarTest, FillCutsTheTextureFromTheEdgeInEachDirection)
{
    const struct
    {
        const char16_t* keys;
        float fill;
        Rect cut;
        Vector2 position;
        float u0, v0, u1, v1;
        float stored;
    } cases[] = {
        // Left to right: the left quarter, its left edge on the full bar's
        // left edge (-100).
        {u"pic_progress = tex/bar_h.png\r\nrect = 0,0,200,20\r\n", 0.25f, Rect(0, 0, 50, 20), {-75, 0}, 0, 0, 0.25f, 1,
         0.25f},
        {u"pic_progress = tex/bar_h.png\r\nrect = 0,0,200,20\r\nright_to_left = 1\r\n", 0.25f, Rect(150, 0, 200, 20),
         {75, 0}, 0.75f, 0, 1, 1, 0.25f},
        // Vertical: from the bottom up, or with right_to_left from the top down.
        {u"pic_progress = tex/bar_v.png\r\nrect = 0,0,20,100\r\nvertical = 1\r\n", 0.5f, Rect(0, 50, 20, 100), {0, 25}, 0,
         0.5f, 1, 1, 0.5f},
        {u"pic_progress = tex/bar_v.png\r\nrect = 0,0,20,100\r\nvertical = 1\r\nright_to_left = 1\r\n", 0.5f,
         Rect(0, 0, 20, 50), {0, -25}, 0, 0, 1, 0.5f, 0.5f},
        // More than full is full.
        {u"pic_progress = tex/bar_h.png\r\nrect = 0,0,200,20\r\n", 1.5f, Rect(0, 0, 200, 20), {0, 0}, 0, 0, 1, 1, 1},
        // A rectangle inside the texture is cut from its own edges.
        {u"pic_progress = tex/bar_h.png\r\nrect = 20,0,120,10\r\n", 0.5f, Rect(20, 0, 70, 10), {-25, 0}, 0.1f, 0, 0.35f,
         0.5f, 0.5f},
        // No rectangle: the whole texture shows at any fill above 0.
        {u"pic_progress = tex/bar_h.png\r\n", 0.3f, Rect(0, 0, 0, 0), {0, 0}, 0, 0, 1, 1, 0.3f},
    };
    for (const auto& c : cases) {
        auto bar = load(c.keys);
        bar->fill(c.fill);
        const std::string what = toUTF8(c.keys);
        UI::cPicture* progress = bar->getProgressPicture();
        EXPECT_EQ(progress->getTextureRect(0), c.cut) << what;
        EXPECT_EQ(progress->getPosition(), c.position) << what;
        EXPECT_TRUE(progress->isVisible()) << what;
        EXPECT_FLOAT_EQ(bar->getProgress(), c.stored) << what;
        const iGraphics::sUVRect& uv = progress->getSprite().uvRects[0];
        EXPECT_FLOAT_EQ(uv.u0, c.u0) << what;
        EXPECT_FLOAT_EQ(uv.v0, c.v0) << what;
        EXPECT_FLOAT_EQ(uv.u1, c.u1) << what;
        EXPECT_FLOAT_EQ(uv.v1, c.v1) << what;
    }
}

TEST_F(ProgressBarTest, FilledPartReachesTheRendererInFrontOfTheBackground)
{
    auto bar = load(u"pic_progress = tex/bar_h.png\r\npic_background = tex/back.png\r\nrect = 0,0,200,20\r\n"
                    u"position = 300,40\r\n");
    bar->fill(0.25f);
    drawFrame();
    const std::vector<sSpriteVertex> v = frameVertices();
    ASSERT_EQ(v.size(), 8u);
    // Background first (depth 0), then the progress 0.1 in front; corners
    // top-left, top-right, bottom-left, bottom-right, shifted half a pixel.
    EXPECT_FLOAT_EQ(v[0].x, 200 - 0.5f);
    EXPECT_FLOAT_EQ(v[3].x, 400 - 0.5f);
    EXPECT_FLOAT_EQ(v[4].x, 200 - 0.5f);
    EXPECT_FLOAT_EQ(v[5].x, 250 - 0.5f);
    EXPECT_FLOAT_EQ(v[4].y, 30 - 0.5f);
    EXPECT_FLOAT_EQ(v[7].y, 50 - 0.5f);
    EXPECT_NEAR(v[4].u0, 0.0f, 0.001f);
    EXPECT_NEAR(v[5].u0, 0.25f, 0.001f);

    // Empty, or not a number: the progress hides and 0 is stored.
    for (float empty : {-1.0f, 0.0f, std::nanf("")}) {
        bar->fill(0.5f);
        bar->fill(empty);
        EXPECT_FALSE(bar->getProgressPicture()->isVisible()) << empty;
        EXPECT_EQ(bar->getProgress(), 0.0f) << empty;
    }
    drawFrame();
    EXPECT_EQ(frameVertices().size(), 4u);
}

TEST_F(ProgressBarTest, EndPositionIgnoresScaleAndAngle)
{
    const struct
    {
        const char16_t* keys;
        float fill;
        Vector2 end;
    } cases[] = {
        {u"rect = 0,0,200,20\r\n", 0, {200, 30}},
        {u"rect = 0,0,200,20\r\n", -3, {200, 30}},
        {u"rect = 0,0,200,20\r\n", 0.5f, {300, 50}},
        {u"rect = 0,0,200,20\r\n", 2, {400, 50}},
        {u"rect = 0,0,200,20\r\nright_to_left = 1\r\n", 0.25f, {400, 50}},
        {u"rect = 0,0,20,100\r\nvertical = 1\r\n", 0.5f, {310, 90}},
        {u"rect = 0,0,20,100\r\nvertical = 1\r\nright_to_left = 1\r\n", 0.5f, {310, 40}},
    };
    for (const auto& c : cases) {
        auto bar = load(std::u16string(c.keys) + u"position = 300,40\r\nscale = 2,2\r\nangle = 30\r\n");
        EXPECT_EQ(bar->getEndPos(c.fill), c.end) << toUTF8(c.keys) << " at " << c.fill;
    }
}

TEST_F(ProgressBarTest, StartsEmptyAndShowsItsProgressAgainWhenShown)
{
    cProgressBar bar(nullptr);
    EXPECT_EQ(bar.getClassID(), CLASS_PROGRESS_BAR);
    EXPECT_TRUE(bar.isClassID(CLASS_PANEL));
    EXPECT_FALSE(bar.isClassID(CLASS_PICTURE));
    EXPECT_EQ(bar.getProgressRect(), Rect(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(bar.getProgressPicture()->getDeep(), 0.1f);
    bar.show();
    EXPECT_FALSE(bar.getProgressPicture()->isVisible());
    EXPECT_TRUE(bar.getBackgroundPicture()->isVisible());

    bar.fill(0.5f);
    bar.getProgressPicture()->hide();
    bar.hide();
    bar.show();
    EXPECT_TRUE(bar.getProgressPicture()->isVisible());
    EXPECT_FLOAT_EQ(bar.getProgress(), 0.5f);
}

TEST_F(ProgressBarTest, LoadSetsPicturesFlagsAndFiltering)
{
    auto bar = load(u"pic_progress = tex/bar_h.png\r\npic_background = tex/back.png\r\nrect = 1,2,3,4\r\n"
                    u"vertical = 1\r\nright_to_left = 1\r\nauto_filtering = 1\r\n");
    EXPECT_EQ(toUTF8(bar->getProgressPicture()->getTextureName(0)), "tex/bar_h.png");
    EXPECT_EQ(toUTF8(bar->getBackgroundPicture()->getTextureName(0)), "tex/back.png");
    EXPECT_EQ(bar->getProgressRect(), Rect(1, 2, 3, 4));
    EXPECT_TRUE(bar->isVertical());
    EXPECT_TRUE(bar->isRightToLeft());
    EXPECT_TRUE(bar->getProgressPicture()->isAutoFiltering());
    EXPECT_TRUE(bar->getBackgroundPicture()->isAutoFiltering());

    // A section without the keys keeps the rest but turns filtering off.
    iUIni* ini = addIni(u"ui/other.ini", u"[plain]\r\nposition = 5,5\r\n");
    bar->loadUIni(ini, u"plain");
    EXPECT_EQ(bar->getProgressRect(), Rect(1, 2, 3, 4));
    EXPECT_TRUE(bar->isVertical());
    EXPECT_EQ(toUTF8(bar->getProgressPicture()->getTextureName(0)), "tex/bar_h.png");
    EXPECT_FALSE(bar->getProgressPicture()->isAutoFiltering());
    EXPECT_FALSE(bar->getBackgroundPicture()->isAutoFiltering());
}
