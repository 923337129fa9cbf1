// Decoration pictures: curves added to the picture's own state, looping or
// holding at the end, and any point of the animation on request.

#include "shell/GIPicture.h"
#include "shell/PictureHL.h"
#include "support/ShellStage.h"

#include <gtest/gtest.h>

namespace
{
// Supplies one curve folder, sway, which over two seconds adds 20 to x, 10 to the angle and -100
// to the alpha. The expected values below are these offsets on top of the ini values.
class GIPictureTest : public Fixtures::ShellStage
{
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        addTexture(u"Game/leaf.png", 32, 8);
        addCurves(u"Config/Curves/leaf.crv",
                  {{"sway.pos_x", {{0, 0}, {2, 20}}}, {"sway.angle", {{0, 0}, {2, 10}}}, {"sway.alpha", {{0, 0}, {2, -100}}}});
    }
};
} // namespace

TEST_F(GIPictureTest, CurvesMoveThePictureFromItsOwnPlaceAndLoop)
{
    iUIni* ini = addIni(u"Config/pic.ini", u"[P]\r\npicture = Game/leaf.png\r\nposition = 100, 50\r\nangle = 5\r\n"
                                          u"curve = Config/Curves/leaf.crv\r\nfolder = sway\r\n"
                                          u"[H]\r\npicture = Game/leaf.png\r\nposition = 10, 10\r\n"
                                          u"curve = Config/Curves/leaf.crv\r\nfolder = sway\r\nlooped = 0\r\n");
    // The first picture has no looped key and loops by default; the second sets looped = 0 and
    // stops at the end.
    cGIPicture looped(nullptr), held(nullptr);
    looped.loadUIni(ini, u"P");
    held.loadUIni(ini, u"H");
    EXPECT_FLOAT_EQ(looped.getStartTime(), 0.0f);
    EXPECT_FLOAT_EQ(looped.getEndTime(), 2.0f);
    EXPECT_EQ(looped.getPicture()->getTextureName(0), u"Game/leaf.png");
    // The ini position belongs to the outer control. The inner picture stays at its origin, so the
    // offset is not counted twice.
    EXPECT_EQ(looped.getPicture()->getPosition(), Vector2(0, 0));

    time.tickMenu = 1.25f;
    looped.process();
    held.process();
    // 1.25 s of 2 s is 0.625 of the way: 100 + 12.5 for x and 5 + 6.25 for the angle.
    EXPECT_FLOAT_EQ(looped.getPosition().x, 112.5f);
    EXPECT_FLOAT_EQ(looped.getAngle(), 11.25f);
    looped.process();
    held.process();
    // 2.5 s: past the end; the looped one goes on at 0.5 s, the other holds.
    EXPECT_FLOAT_EQ(looped.getTime(), 0.5f);
    EXPECT_FLOAT_EQ(looped.getPosition().x, 105.0f);
    EXPECT_FLOAT_EQ(held.getTime(), 2.0f);
    EXPECT_FLOAT_EQ(held.getPosition().x, 30.0f);
    // The full alpha of 255 less the curve's last value of 100.
    EXPECT_EQ(held.getAlphaByte(), 155);

    for (float t : {-1.0f, 0.0f, 0.5f, 2.0f}) {
        // Progress is a fraction of the length, clamped to 0..1: 0.5 means 1 s and x = 110, and -1
        // counts as 0.
        looped.setProgress(t);
        const float clamped = t < 0 ? 0 : (t > 1 ? 1 : t);
        EXPECT_FLOAT_EQ(looped.getTime(), 2.0f * clamped) << t;
        EXPECT_FLOAT_EQ(looped.getPosition().x, 100.0f + 20.0f * clamped) << t;
    }
}

TEST_F(GIPictureTest, WithoutCurvesThePictureKeepsItsOwnState)
{
    iUIni* ini = addIni(u"Config/still.ini", u"[P]\r\npicture = Game/leaf.png\r\nposition = 7, 8\r\nscale = 2, 2\r\n");
    cGIPicture still(nullptr);
    still.loadUIni(ini, u"P");
    time.tickMenu = 3.0f;
    still.process();
    still.setProgress(0.5f);
    EXPECT_EQ(still.getPosition(), Vector2(7, 8));
    EXPECT_EQ(still.getScale(), Vector2(2, 2));
    // With no curve there is no length to run through, so neither the 3 s tick nor the progress
    // moves the time.
    EXPECT_FLOAT_EQ(still.getTime(), 0.0f);
}
