/*
 * Checks the screen fade and the mouse cursor on a stage of generated textures and ini files.
 * Setup writes a small texture for each pairing of cursor kind and state, plus a cursor ini that
 * maps state names to those textures, so the texture name of the cursor's picture tells which kind
 * and state is on show. The tests then drive the cursor through mouse input, settings and direct
 * setters. A cursor reads its configuration while it is built, so files and settings have to be in
 * place before that; the last test relies on this to provoke errors.
 */
#include "shell/Cursor.h"
#include "shell/Fade.h"

#include "core/Exception.h"
#include "render/SystemCursor.h"
#include "support/ShellStage.h"
#include "ui/Picture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class FadeCursorTest : public Fixtures::ShellStage
{
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        addTexture(u"Common/fade.png", 4, 4, 0xFF000000u);
        addIni(u"Config/Common/fade.ini", u"[COMMON]\r\npicture = Common/fade.png\r\n");
        std::u16string cursor = u"[COMMON]\r\ndeep = 10000\r\n";
        for (int k = 0; k < cCursor::KIND_COUNT; ++k) {
            // One section per kind, one key per state. For the NORMAL kind and the normal state
            // this gives the section NORMAL with the key normal = c/NORMAL_normal.png.
            cursor += WString(u"[") + cCursor::kindName(k) + u"]\r\n";
            for (int s = 0; s < cCursor::STATE_COUNT; ++s) {
                const WString texture = WString(u"c/") + cCursor::kindName(k) + u"_" + cCursor::stateName(s) + u".png";
                addTexture(texture, 8, 8);
                cursor += WString(cCursor::stateName(s)) + u" = " + texture + u"\r\n";
            }
        }
        addIni(u"Config/Common/cursor.ini", cursor);
    }
    void TearDown() override
    {
        // The cursor is a member and would otherwise live until the fixture is destroyed, after
        // the stage has been taken down.
        cursor.reset();
        ShellStage::TearDown();
    }
    // Needs a cursor already built by the test; there is no null check.
    WString shownTexture() { return cursor->getPicture()->getTextureName(0); }

    std::unique_ptr<cCursor> cursor;
};

TEST_F(FadeCursorTest, BrightnessIsTheInverseOfTheFadeAlphaClampedBothWays)
{
    EXPECT_FLOAT_EQ(Fade::getBrightness(), 255.0f); // no fade yet
    Fade fade(nullptr);
    EXPECT_TRUE(fade.isVisible());
    const struct
    {
        // Alpha is 1 - brightness / 255, with the brightness held to 0..255 first. So 127.5 gives
        // 0.5, while 300 reads back as 255 and -5 as 0.
        float brightness, alpha, readBack;
    } cases[] = {{255, 0, 255}, {0, 1, 0}, {300, 0, 255}, {-5, 1, 0}, {127.5f, 0.5f, 127.5f}};
    for (const auto& c : cases) {
        // The setter is static and reaches the living fade, whose alpha is then read from the
        // instance.
        Fade::setBrightness(c.brightness);
        EXPECT_FLOAT_EQ(fade.getAlpha(), c.alpha) << c.brightness;
        EXPECT_FLOAT_EQ(Fade::getBrightness(), c.readBack) << c.brightness;
    }
    // One fade may exist at a time: the constructor throws while the first is still in scope.
    EXPECT_THROW(Fade second(nullptr), Debug::Exception);
}

TEST_F(FadeCursorTest, SoftwareCursorFollowsHoverPressAndKind)
{
    cursor = std::make_unique<cCursor>(nullptr);
    cursor->show();
    EXPECT_FALSE(cursor->isHardware());
    EXPECT_EQ(cSystemCursor::get(), nullptr); // the system cursor is hidden
    EXPECT_EQ(shownTexture(), WString(u"c/NORMAL_normal.png"));

    moveFrame(100, 120);
    EXPECT_FLOAT_EQ(cursor->getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(cursor->getPosition().y, 120.0f);

    // A hovered control raises the one-frame flag: active for that frame.
    mouse->input().setCursorState(true);
    // Running the process pass directly lets the test look at the state right after the flag was
    // consumed.
    cComponent::processHierarchy([](cComponent* root) { root->process(); });
    EXPECT_EQ(cursor->getState(), cCursor::STATE_ACTIVE);
    EXPECT_FALSE(mouse->input().getCursorState()); // read and cleared
    // Nothing raises the flag before this frame, so the cursor drops back to normal by itself.
    frame();
    EXPECT_EQ(cursor->getState(), cCursor::STATE_NORMAL);

    // Held button: pressed, whatever hovers.
    pressFrame(100, 120);
    mouse->input().setCursorState(true);
    frame();
    EXPECT_EQ(cursor->getState(), cCursor::STATE_PRESSED);
    releaseFrame(100, 120);
    EXPECT_EQ(cursor->getState(), cCursor::STATE_NORMAL);

    // A change of kind keeps the current state and swaps the texture.
    cursor->setKind(cCursor::SELL);
    EXPECT_EQ(shownTexture(), WString(u"c/SELL_normal.png"));
    cursor->setState(cCursor::STATE_PRESSED);
    EXPECT_EQ(shownTexture(), WString(u"c/SELL_pressed.png"));
    // The same kind again does not re-apply the state.
    cursor->getPicture()->setTextureName(u"c/KICK_active.png", 0);
    // The texture set by hand serves as a marker: re-applying the state would bring back
    // c/SELL_pressed.png.
    cursor->setKind(cCursor::SELL);
    EXPECT_EQ(shownTexture(), WString(u"c/KICK_active.png"));
    // Out of range: ignored.
    cursor->setKind(6);
    cursor->setState(-1);
    EXPECT_EQ(cursor->getKind(), cCursor::SELL);
    EXPECT_EQ(cursor->getState(), cCursor::STATE_PRESSED);
}

TEST_F(FadeCursorTest, ResourceSetFollowsForceCursor)
{
    const struct
    {
        const char16_t* force;
        int set;
    } cases[] = {{u"", 10000}, {u"1", 11000}, {u"2", 10000}, {u"7", 10000}};
    for (const auto& c : cases) {
        // The setting is changed before the cursor is built, and a new one is made per case. Of
        // these values just "1" selects 11000; an empty or unknown one gives 10000.
        settings.set(u"Input", u"force_cursor", c.force);
        cCursor one(nullptr);
        EXPECT_EQ(one.getResourceSet(), c.set) << toUTF8(c.force);
    }
}

TEST_F(FadeCursorTest, HardwareModeWithoutItsPicturesFallsBackToTheSoftwareCursor)
{
    // No program resources here: every hardware cursor is missing.
    settings.set(u"Input", u"hardware_cursor", u"1");
    cursor = std::make_unique<cCursor>(nullptr);
    // The mode still reports hardware although the pictures are missing; the fallback shows in the
    // visible software picture below.
    EXPECT_TRUE(cursor->isHardware());
    cursor->show();
    cursor->setKind(cCursor::MOVE);
    EXPECT_TRUE(cursor->getPicture()->isVisible());
    EXPECT_EQ(shownTexture(), WString(u"c/MOVE_normal.png"));
}

TEST_F(FadeCursorTest, MissingCursorConfigurationNamesTheFile)
{
    files.remove(u"Config/Common/cursor.ini");
    // Removing the file is not enough, as the resource loaded from it during setup has to go too.
    resources->release(u"Config/Common/cursor.ini");
    try {
        cCursor broken(nullptr);
        // FAIL returns from the test, so the damaged-file half below runs only after the first
        // error was seen.
        FAIL() << "no error";
    } catch (const Debug::Exception& e) {
        EXPECT_NE(toUTF8(e.getMessage()).find("config/common/cursor.ini"), std::string::npos) << toUTF8(e.getMessage());
    }
    // A file without sections (not UTF-16 with its mark) is damaged.
    files.put(u"Config/Common/cursor.ini", std::string("[COMMON]\ndeep=1\n"));
    // Loads the damaged bytes as the resource, so that the constructor meets a file that exists
    // but yields no COMMON section.
    resources->load(u"Config/Common/cursor.ini", 0);
    try {
        cCursor broken(nullptr);
        FAIL() << "no error";
    } catch (const Debug::Exception& e) {
        const std::string message = toUTF8(e.getMessage());
        EXPECT_NE(message.find("Config/Common/cursor.ini"), std::string::npos) << message;
        EXPECT_NE(message.find("COMMON"), std::string::npos) << message;
    }
}
} // namespace
