/*
 * Checks paging in the help screen, where one picture control changes its texture instead of each
 * page having a control of its own. open() writes a numbered picture list to the in-memory
 * configuration, then creates and shows the screen. Unlike the credits panel, the screen ignores a
 * page number out of range and keeps its page across closing and opening.
 */
#include "frontend/HelpScreen.h"

#include "frontend/FrontStage.h"
#include "ui/Button.h"
#include "ui/Picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class HelpScreenTest : public Fixtures::FrontStage
{
protected:
    void TearDown() override
    {
        // Released before the stage it was built on is torn down.
        help.reset();
        FrontStage::TearDown();
    }
    void open(int pages)
    {
        std::u16string text = u"[COMMON]\nalign_hor = \"CENTER\"\nalign_ver = \"CENTER\"\n[TITLE]\n"
                              u"[PICTURE]\npicture = \"help/own.png\"\n";
        for (int n = 1; n <= pages; ++n)
            text += u"picture_" + std::u16string(1, char16_t(u'0' + n)) + u" = \"help/page" +
                    std::u16string(1, char16_t(u'0' + n)) + u".png\"\n";
        // The list ends at the first empty value.
        text += u"picture_" + std::u16string(1, char16_t(u'0' + pages + 1)) + u" = \"\"\n";
        // Stands behind the empty entry and must not be counted: with 3 pages, picture_4 is empty
        // and picture_5 is this one. Numbers are single digits, so pages may be at most 7.
        text += u"picture_" + std::u16string(1, char16_t(u'0' + pages + 2)) + u" = \"help/lost.png\"\n";
        text += button(u"BUTTON_OK", u"0, 200") + button(u"BUTTON_FORWARD", u"200, 200") +
                button(u"BUTTON_BACKWARD", u"-200, 200");
        ini(cHelpScreen::CONFIG, text);
        help = std::make_unique<cHelpScreen>(nullptr);
        help->appear(true);
        step(0.0f);
    }
    bool forward() const { return help->getForwardButton()->isVisible(); }
    bool backward() const { return help->getBackwardButton()->isVisible(); }
    WString page() const { return help->getPagePicture()->getTextureName(0); }

    std::unique_ptr<cHelpScreen> help;
};

TEST_F(HelpScreenTest, ThePageButtonsShowOnlyWhereThereIsAPageToGoTo)
{
    open(3);
    ASSERT_EQ(help->getPages().size(), 3u);
    EXPECT_EQ(page(), WString(u"help/page1.png"));
    EXPECT_FALSE(backward());
    EXPECT_TRUE(forward());
    click(help->getForwardButton());
    click(help->getForwardButton());
    // Counted from 0, so index 2 is page3.png.
    EXPECT_EQ(help->getCurrentPage(), 2u);
    EXPECT_EQ(page(), WString(u"help/page3.png"));
    EXPECT_TRUE(backward());
    EXPECT_FALSE(forward());
    // A page past either end changes nothing.
    help->showPage(3);
    // Wraps to the largest unsigned value, which stands for a step back from the first page.
    help->showPage(unsigned(-1));
    EXPECT_EQ(help->getCurrentPage(), 2u);

    // The page shown stays when the help closes and opens again.
    click(help->getBackwardButton());
    // Closed on the middle page, index 1, so neither a reset to the first page nor a jump to the
    // last could pass below.
    click(help->getOkButton());
    step(0.0f);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(help->isFinished());
    help->appear(true);
    EXPECT_EQ(help->getCurrentPage(), 1u);
    EXPECT_EQ(page(), WString(u"help/page2.png"));
}

TEST_F(HelpScreenTest, OnePageOrNoneShowsNoPageButtons)
{
    for (int pages : {1, 0}) {
        SCOPED_TRACE(pages);
        open(pages);
        EXPECT_FALSE(forward());
        EXPECT_FALSE(backward());
        // Without pages the picture keeps its own texture.
        EXPECT_EQ(page(), WString(pages == 0 ? u"help/own.png" : u"help/page1.png"));
        // The next round's open() rewrites the configuration, so the old screen is destroyed
        // first.
        help.reset();
    }
}
} // namespace
