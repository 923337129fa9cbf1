// The game's small controls: a picture drawn a second time, brightened,
// while highlighted; a progress shown as a row of points; a texture that
// slides endlessly.

#include "platform/RenderDevice.h"
#include "render/SpriteBatch.h"
#include "shell/PictureHL.h"
#include "shell/ProgressDiscrete.h"
#include "shell/TextureScroller.h"
#include "support/MouseInput.h"
#include "support/UIFixtures.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
// Gives the controls small textures of known size. The scroller test depends on the 64 x 32 of
// stripes.png, and the progress tests tell filled points from empty ones by texture name.
class HighlightControlsTest : public Fixtures::UIStage
{
protected:
    void SetUp() override
    {
        UIStage::SetUp();
        addTexture(u"tex/pic.png", 32, 32);
        addTexture(u"tex/full.png", 8, 8);
        addTexture(u"tex/empty.png", 8, 8);
        addTexture(u"tex/back.png", 64, 16);
        addTexture(u"tex/stripes.png", 64, 32);
    }

    // Takes a new file name per call, so that no test gets the keys of an earlier ini. The name
    // ends in one character counted up from '0'; the table of 13 progress cases therefore runs
    // past '9' into the characters after it.
    iUIni* ini(const std::u16string& section, const std::u16string& keys)
    {
        return addIni(u"ui/c" + std::u16string(1, char16_t(u'0' + m_count++)) + u".ini",
                      u"[" + section + u"]\r\n" + keys);
    }

    // How many points show the filled texture.
    static size_t filled(const cProgressDiscrete& progress)
    {
        size_t n = 0;
        for (UI::cPicture* point : progress.getPoints())
            n += point->getTextureName(0) == u"tex/full.png" ? 1 : 0;
        return n;
    }

    int m_count = 0;
};
} // namespace

TEST_F(HighlightControlsTest, AHighlightedPictureIsDrawnAgainBrightenedAndKeepsItsOwnState)
{
    cPictureHL picture(nullptr);
    picture.loadUIni(ini(u"pic", u"picture = tex/pic.png\r\nposition = 100, 100\r\nhigh_light_alpha = 0.5\r\n"), u"pic");
    EXPECT_FLOAT_EQ(picture.getHighLightAlpha(), 0.5f);
    EXPECT_TRUE(picture.isAutoFiltering());

    // The plain picture costs one draw, the baseline for the two draws expected below.
    EXPECT_EQ(drawFrame().size(), 1u);

    picture.setHighLight(true);
    const auto& draws = drawFrame();
    // Stops the test here when the second pass is absent, because draws[1] is read next.
    ASSERT_EQ(draws.size(), 2u);
    // The first pass is the plain picture; the second blends by the colour
    // underneath at the highlight alpha, with the alpha test at 128.
    EXPECT_NE(draws[0].state.renderStates[RS_SRCBLEND], uint32_t(BLEND_DESTCOLOR));
    EXPECT_EQ(draws[1].state.renderStates[RS_SRCBLEND], uint32_t(BLEND_DESTCOLOR));
    EXPECT_EQ(draws[1].state.renderStates[RS_ALPHAREF], 128u);
    EXPECT_EQ(vertexAt(draws[0], 0).diffuse >> 24, 0xFFu);
    // The top byte of the diffuse colour is the alpha: 0.5 * 255 = 127.5, which may be stored as
    // 127 or 128.
    EXPECT_NEAR(double(vertexAt(draws[1], 0).diffuse >> 24), 127.5, 1.0);

    // The second pass changes the picture's alpha, render flag and setup callback for its own
    // draw. They have to be put back, or the next frame's plain pass would be drawn with them.
    EXPECT_FLOAT_EQ(picture.getAlpha(), 1.0f);
    EXPECT_FALSE(picture.getRenderFlag(iGraphics::RF_OVERLAY));
    EXPECT_EQ(picture.getRenderSetupCallback(), nullptr);

    picture.setHighLight(false);
    EXPECT_EQ(drawFrame().size(), 1u);
    EXPECT_EQ(vertexAt(device().draws()[0], 0).diffuse >> 24, 0xFFu);
}

TEST_F(HighlightControlsTest, DiscreteProgressFillsEveryPointItReachesEvenPartly)
{
    // The filled count is points * progress rounded up and held to 0..points, so 5 * 0.5 = 2.5
    // fills 3. A product that is whole but for float noise is not rounded up: 0.6 of 5 stays at 3,
    // while 5 * 0.2001 = 1.0005 does fill a second point. NaN fills none.
    const struct
    {
        unsigned points;
        float progress;
        size_t filled;
    } cases[] = {
        {5, 0.1f, 1}, {5, 0.5f, 3}, {5, 1.0f, 5}, {5, 1.5f, 5}, {5, 0.0f, 0}, {5, -2.0f, 0},
        {5, std::numeric_limits<float>::quiet_NaN(), 0},
        // Whole numbers of points within float noise are not one more.
        {5, 0.6f, 3}, {5, 0.2f, 1}, {3, 2.0f / 3.0f, 2}, {10, 0.7f, 7}, {7, 3.0f / 7.0f, 3},
        {5, 0.2001f, 2},
    };
    for (const auto& c : cases) {
        // A new control per case, so that no point keeps the texture of the case before.
        cProgressDiscrete progress(nullptr);
        progress.loadUIni(ini(u"p", u"pic_empty = tex/empty.png\r\npic_progress = tex/full.png\r\npoints_count = " +
                                        ANSI::fromUTF8(std::to_string(c.points)) + u"\r\n"),
                          u"p");
        progress.setProgress(c.progress);
        EXPECT_EQ(filled(progress), c.filled) << c.points << " points at " << c.progress;
        // The rest are empty, not untextured.
        for (UI::cPicture* point : progress.getPoints())
            EXPECT_FALSE(point->getTextureName(0).empty());
    }
}

TEST_F(HighlightControlsTest, DiscreteProgressPlacesItsPointsOnALineOrFromAList)
{
    cProgressDiscrete progress(nullptr);
    progress.loadUIni(ini(u"p", u"pic_background = tex/back.png\r\npoints_count = 3\r\nfirst_pos = -20, 4\r\n"
                                u"offset = 20, 1\r\n"),
                      u"p");
    ASSERT_EQ(progress.getPoints().size(), 3u);
    EXPECT_EQ(progress.getBackground()->getTextureName(0), u"tex/back.png");
    // Points go out from first_pos in steps of offset. The third has taken two steps: -20 + 2 * 20
    // = 20 and 4 + 2 * 1 = 6.
    EXPECT_EQ(progress.getPoints()[2]->getPosition(), Vector2(20, 6));
    EXPECT_FLOAT_EQ(progress.getPoints()[2]->getDeep(), 0.002f);
    // Taken with three points loaded. The next load also makes three, so an equal count afterwards
    // shows that the old ones have left the manager.
    const size_t visibleBefore = UI::cUIManager::getVisibleControls().size();

    // Loading again replaces the points: the old ones are gone, not hidden.
    progress.loadUIni(ini(u"q", u"points = 1,2; nonsense ; 5,6;\r\n"), u"q");
    // An entry that cannot be read still takes its place in the list, at (0, 0), so later points
    // keep their index. The closing semicolon adds no fourth point.
    ASSERT_EQ(progress.getPoints().size(), 3u);
    EXPECT_EQ(progress.getPoints()[0]->getPosition(), Vector2(1, 2));
    EXPECT_EQ(progress.getPoints()[1]->getPosition(), Vector2(0, 0));
    EXPECT_EQ(progress.getPoints()[2]->getPosition(), Vector2(5, 6));
    EXPECT_EQ(UI::cUIManager::getVisibleControls().size(), visibleBefore);
    // The textures of an earlier load stay when a later one names none.
    EXPECT_EQ(progress.getBackground()->getTextureName(0), u"tex/back.png");

    // Without points nothing changes whatever the progress.
    progress.loadUIni(ini(u"r", u"pic_empty = tex/empty.png\r\n"), u"r");
    // This section has neither points nor points_count, which leaves the list empty instead of
    // keeping the earlier points.
    EXPECT_TRUE(progress.getPoints().empty());
    progress.setProgress(0.7f);
    // The value is stored even though there is no point to show it.
    EXPECT_FLOAT_EQ(progress.getProgress(), 0.7f);
}

TEST_F(HighlightControlsTest, ShowingADiscreteProgressGivesItsPointsTheirTextures)
{
    cProgressDiscrete progress(nullptr);
    progress.loadUIni(ini(u"p", u"pic_empty = tex/empty.png\r\npic_progress = tex/full.png\r\npoints_count = 4\r\n"),
                      u"p");
    // Freshly loaded points have no look yet.
    EXPECT_TRUE(progress.getPoints()[0]->getTextureName(0).empty());
    // Hidden first so that show() is a real change of visibility; it is the showing that hands out
    // the textures.
    progress.hide();
    progress.show();
    // No progress was set, so the points all take the empty texture.
    EXPECT_EQ(filled(progress), 0u);
    EXPECT_EQ(progress.getPoints()[3]->getTextureName(0), u"tex/empty.png");
    EXPECT_EQ(progress.getClassID(), CLASS_PROGRESS_BAR);
    // The control counts as a panel, and not as a picture although it is built from pictures.
    EXPECT_TRUE(progress.isClassID(CLASS_PANEL));
    EXPECT_FALSE(progress.isClassID(CLASS_PICTURE));
}

TEST_F(HighlightControlsTest, AScrollingTextureWrapsByOneTextureSize)
{
    Fixtures::ManualTime time;
    // One second per process() call, so the scroll speed is also the shift per call in texels.
    time.tickMenu = 1.0f;
    cTextureScroller still(nullptr);
    still.loadUIni(ini(u"s", u"picture = tex/stripes.png\r\n"), u"s");
    // Without a scroll_speed key the rectangle covers the whole texture and process() leaves it
    // there.
    EXPECT_EQ(still.getTextureRect(0), Rect(0, 0, 64, 32));
    still.process();
    EXPECT_EQ(still.getTextureRect(0), Rect(0, 0, 64, 32));
    EXPECT_EQ(still.getTextureMapModeU(), TMM_WRAP);
    EXPECT_EQ(still.getTextureMapModeV(), TMM_WRAP);

    cTextureScroller scroller(nullptr);
    scroller.loadUIni(ini(u"s", u"picture = tex/stripes.png\r\nscroll_speed = 50, -30\r\n"), u"s");
    // The rectangle moves against the speed: x by -50 and y by +30 a call. A coordinate beyond one
    // texture size is brought back by that size: in the second call x goes from -50 to -100 and
    // then to -36, and y from 30 to 60 and then to 28.
    const Rect expected[] = {Rect(-50, 30, 14, 62), Rect(-36, 28, 28, 60), Rect(-22, 26, 42, 58),
                             Rect(-8, 24, 56, 56)};
    for (const Rect& rect : expected) {
        scroller.process();
        EXPECT_EQ(scroller.getTextureRect(0), rect);
    }
    // However long it runs, the rectangle stays within one size either way.
    for (int i = 0; i < 1000; ++i)
        scroller.process();
    const Rect rect = scroller.getTextureRect(0);
    EXPECT_GE(rect.leftTop.x, -64.0f);
    EXPECT_LE(rect.leftTop.x, 64.0f);
    EXPECT_GE(rect.leftTop.y, -32.0f);
    EXPECT_LE(rect.leftTop.y, 32.0f);
    // Both corners are shifted together, so wrapping does not change the size of the shown area.
    EXPECT_EQ(rect.getSize(), Vector2(64, 32));
}
