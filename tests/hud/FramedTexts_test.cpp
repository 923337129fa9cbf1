// Texts measured against the frames they are drawn in, on the shipped data
// and fonts: every question of the confirm panel and the quit question stay
// on their parchment above the buttons, every trophy's hint (its name in
// bold, then its text) stays inside the cloud and above the line along its
// bottom, and every trophy notice keeps its name and text on its board,
// clear of each other and of the cup.

#include "frontend/TrophyScreen.h"
#include "hud/ConfirmPanel.h"
#include "hud/HudStage.h"
#include "hud/NotifyPanel.h"
#include "support/ScreenBoxes.h"
#include "progression/TrophyManager.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    // The trophies' pictures (not among the stage's folders).
    void loadTrophyPictures()
    {
        for (const auto& entry : std::filesystem::directory_iterator(Hud::DATA / "Trophy"))
            if (entry.path().extension() == ".png") {
                const std::string rel = "Trophy/" + entry.path().filename().string();
                files.putReal(ANSI::fromUTF8(rel), entry.path().string());
                resources->load(ANSI::fromUTF8(rel), 0);
            }
    }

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
            // On the screen the letters stand on the body, from under its
            // top (18 of the cloud's 116) to above the line drawn along its
            // bottom (from 86 down).
            trophy->getHintPanel()->show();
            play(0.05f);
            const Fixtures::ScreenBox shape = Fixtures::screenBoxOf(cloud->getPicture());
            const float unit = (shape.y2 - shape.y1) / 116.0f;
            const Fixtures::ScreenBox letters = Fixtures::screenBoxOf(text);
            ASSERT_FALSE(letters.empty()) << show(working);
            EXPECT_GE(letters.y1, shape.y1 + 18.0f * unit) << show(working) << " " << letters << " in " << shape;
            EXPECT_LE(letters.y2, shape.y1 + 84.0f * unit) << show(working) << " " << letters << " in " << shape;
            delete trophy;
        }
    }
}

TEST_F(FramedTextsTest, EveryTrophyNoticeKeepsItsNameAndTextOnTheBoardClearOfTheCup)
{
    loadTrophyPictures();
    cGMTrophyManager trophies(root.get());
    cGMNotifyPanel panel(root.get());
    for (bool earned : {true, false}) {
        for (int id = 0; id < TROPHY_TYPE_COUNT; ++id) {
            const cGMTrophyManager::sTrophy& trophy = trophies.trophies[id];
            const int reached = std::max(trophy.value - 1, 0);
            sTrophyNotice notice{id, WString(), WString(), earned};
            trophies.getTexts(id, trophy.value, reached, reached, earned, notice.name, notice.description);
            panel.queueNotice(notice);
            ASSERT_TRUE(playUntil(0.05f, 100, [&] { return panel.isVisible() && panel.isReady(); }));
            const std::string what = show(notice.name) + (earned ? " (earned)" : " (a step)");

            // The board's parchment inside its frame (11 of its 380 x 124),
            // above the line along its bottom (from 107 down).
            UI::cPicture* board = static_cast<UI::cTmpPanel&>(panel).getPicture();
            ASSERT_NE(board, nullptr);
            const Fixtures::ScreenBox frame = Fixtures::screenBoxOf(board);
            const float unit = (frame.y2 - frame.y1) / 124.0f;
            const Fixtures::ScreenBox parchment = frame.inset(11.0f * unit, 11.0f * unit, 11.0f * unit, 19.0f * unit);
            const Fixtures::ScreenBox name = Fixtures::screenBoxOf(panel.getNameText());
            const Fixtures::ScreenBox text = Fixtures::screenBoxOf(panel.getDescriptionText());
            const Fixtures::ScreenBox cup = Fixtures::screenBoxOf(panel.getPicture());
            ASSERT_FALSE(name.empty() || text.empty()) << what;
            EXPECT_TRUE(name.inside(parchment)) << what << ": name " << name << " leaves " << parchment;
            EXPECT_TRUE(text.inside(parchment)) << what << ": text " << text << " leaves " << parchment;
            EXPECT_FALSE(name.overlaps(text)) << what << ": name " << name << " over the text " << text;
            EXPECT_TRUE(cup.inside(parchment)) << what << ": cup " << cup << " leaves " << parchment;
            EXPECT_FALSE(cup.overlaps(name)) << what << ": cup " << cup << " over the name " << name;
            EXPECT_FALSE(cup.overlaps(text)) << what << ": cup " << cup << " over the text " << text;
            panel.dismissNotice();
            ASSERT_TRUE(playUntil(0.05f, 100, [&] { return !panel.isVisible() && panel.isIdle(); })) << what;
            if (HasFailure())
                return;
        }
    }
}
