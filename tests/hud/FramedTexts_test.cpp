// Texts measured against the frames they are drawn in, on the shipped data
// and fonts: every question of the confirm panel and the quit question stay
// on their parchment above the buttons, and every trophy's hint (its name
// in bold, then its text) stays inside the cloud.

#include "frontend/TrophyScreen.h"
#include "hud/ConfirmPanel.h"
#include "hud/HudStage.h"
#include "progression/TrophyManager.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class FramedTextsTest : public Hud::HudStage
{
protected:
    void SetUp() override
    {
        HudStage::SetUp();
        for (const char* file : {"config/Menu/screen_trophy.ini", "config/Common/quit_confirm.ini"}) {
            files.putReal(ANSI::fromUTF8(file), (Hud::DATA / file).string());
            resources->load(ANSI::fromUTF8(file), 0);
        }
    }
    // The text's drawn size: its measure times its scale.
    static Vector2 drawn(UI::cText* text)
    {
        const Vector2 size = text->getSize();
        return Vector2(size.x * text->getScale().x, size.y * text->getScale().y);
    }
    static std::string show(const WString& text) { return toUTF8(text).c_str(); }

    // The parchment of "Common/Windows/quit_panel" (480 x 260): 436 x 202
    // around the centre, 24 pixels below the frame's top.
    static constexpr float PARCHMENT_HALF_WIDTH = 218.0f;
    static constexpr float PARCHMENT_TOP = -106.0f;
};
} // namespace

TEST_F(FramedTextsTest, EveryQuestionStaysOnItsParchmentAboveTheButtons)
{
    auto* panel = new cGMConfirmPanel(root.get());
    iUIni* ini = resources->getUIni(cGMConfirmPanel::CONFIG);
    ASSERT_NE(ini, nullptr);
    std::vector<WString> sections{u"COMMON"};
    for (const char16_t* s : {u"STRINGS_MENU", u"STRINGS_RESTART", u"STRINGS_REPLAY", u"STRINGS_MAP",
                              u"STRINGS_SKIP_TUTORIAL"}) {
        ASSERT_TRUE(ini->hasSection(s)) << show(s);
        sections.push_back(s);
    }
    const float buttonsTop =
        panel->getYesButton()->getPosition().y - panel->getYesButton()->getSize().y * 0.5f;
    for (const WString& section : sections) {
        panel->loadStrings(section);
        for (UI::cText* text : {panel->getTitle(), panel->getMessage()}) {
            const Vector2 size = drawn(text);
            EXPECT_LE(size.x * 0.5f, PARCHMENT_HALF_WIDTH - 16.0f) << show(text->getText());
            EXPECT_GE(text->getPosition().y - size.y * 0.5f, PARCHMENT_TOP) << show(text->getText());
        }
        const Vector2 message = drawn(panel->getMessage());
        EXPECT_LE(panel->getMessage()->getPosition().y + message.y * 0.5f, buttonsTop)
            << show(panel->getMessage()->getText());
    }
    delete panel;

    // The quit question of the menu, in the same frame.
    iUIni* quit = resources->getUIni(u"config/Common/quit_confirm.ini");
    ASSERT_NE(quit, nullptr);
    auto* question = new UI::cText(root.get());
    question->loadUIni(quit, u"TEXT");
    EXPECT_LE(drawn(question).x * 0.5f, PARCHMENT_HALF_WIDTH - 16.0f) << show(question->getText());
    delete question;
}

TEST_F(FramedTextsTest, EveryTrophysHintShowsItsNameInBoldInsideTheCloud)
{
    cGMTrophyManager trophies(root.get());
    for (bool earned : {false, true}) {
        for (int id = 0; id < TROPHY_TYPE_COUNT; ++id) {
            trophies.earned[id] = earned;
            trophies.trophies[id].best = trophies.trophies[id].value;
            auto* trophy = new cTrophy(root.get(), id);
            trophy->refresh();
            auto* cloud = dynamic_cast<UI::cButton*>(trophy->getHintButton());
            ASSERT_NE(cloud, nullptr);
            UI::cText* text = cloud->getTextControl();
            ASSERT_NE(text->getFont(UI::cText::FONT_BOLD), nullptr) << "the name's font";
            // The name is in bold, the text after it in the regular font.
            const WString& working = text->getWorkingText();
            ASSERT_FALSE(working.empty());
            EXPECT_EQ(text->getCharFontType(0), UI::cText::FONT_BOLD) << show(working);
            EXPECT_EQ(text->getCharFontType(working.size() - 1), UI::cText::FONT_REGULAR) << show(working);

            // The cloud's round body leaves a margin of 24 pixels on each side
            // and 16 above and below.
            const Vector2 frame = cloud->getSize();
            const Vector2 size = drawn(text);
            EXPECT_LE(size.x, frame.x - 48.0f) << show(working);
            EXPECT_LE(size.y, frame.y - 32.0f) << show(working);
            delete trophy;
        }
    }
}
