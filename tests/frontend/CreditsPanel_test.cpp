/*
 * Drives the credits panel through its buttons and showPage() on a configuration built in memory
 * with a chosen number of pages. open() writes that text, creates the panel and makes it appear;
 * the tests then read which page and which buttons are visible. They hold the panel to one visible
 * page at a time, page numbers clamped to the existing range, and a return to the first page on
 * each opening.
 */
#include "frontend/CreditsPanel.h"

#include "frontend/FrontStage.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class CreditsPanelTest : public Fixtures::FrontStage
{
protected:
    void SetUp() override
    {
        FrontStage::SetUp();
        addTexture(u"pic/page.png", 60, 40);
    }
    // The panel goes first, while the stage it was built on still exists.
    void TearDown() override
    {
        credits.reset();
        FrontStage::TearDown();
    }

    // The credits with that many pages, opened.
    void open(int pages)
    {
        std::u16string text = u"[COMMON]\nalign_hor = \"CENTER\"\nalign_ver = \"CENTER\"\n" + button(u"BUTTON_OK", u"0, 200") +
                              button(u"BUTTON_NEXT", u"200, 200") + button(u"BUTTON_PREV", u"-200, 200") +
                              u"[HEADER]\n[FADE]\n"
                              u"[TEXT_PAGE_TITLE]\nposition = \"0, 40\"\n[TEXT_PAGE_TEXT]\nposition = \"0, 80\"\n";
        for (int n = 1; n <= pages; ++n) {
            // One digit names a page, and PAGE_9 is added below as the page after a gap, so pages
            // must not exceed 7: with 8 there would be no gap left.
            const std::u16string number(1, char16_t(u'0' + n));
            text += u"[PAGE_" + number + u"]\nname = \"TITLE" + number + u"\"\ntext = \"TEXT" + number +
                    u"\"\npicture = \"pic/page.png\"\npicture_offset = \"0, -100\"\n";
        }
        // A page of a later number after a gap is no page.
        text += u"[PAGE_9]\nname = \"LOST\"\n";
        ini(cCreditsPanel::CONFIG, text);
        credits = std::make_unique<cCreditsPanel>(nullptr);
        credits->appear(true);
        step(0.0f);
    }
    // Index of the visible page, or -1 when none is; a second visible page fails the test.
    int shownPage() const
    {
        int shown = -1;
        for (size_t i = 0; i < credits->getPages().size(); ++i)
            if (credits->getPages()[i]->isVisible()) {
                EXPECT_EQ(shown, -1) << "two pages shown";
                shown = int(i);
            }
        return shown;
    }
    bool nextShown() const { return credits->getNextButton()->isVisible(); }
    bool prevShown() const { return credits->getPrevButton()->isVisible(); }

    std::unique_ptr<cCreditsPanel> credits;
};

TEST_F(CreditsPanelTest, PagesTurnAndOnlyTheButtonsThatLeadSomewhereShow)
{
    open(3);
    ASSERT_EQ(credits->getPages().size(), 3u);
    const cCreditsPanel::cPage* first = credits->getPages()[0];
    EXPECT_EQ(first->getTitle()->getText(), WString(u"TITLE1"));
    EXPECT_EQ(first->getText()->getText(), WString(u"TEXT1"));
    EXPECT_EQ(first->getPicture()->getTextureName(0), WString(u"pic/page.png"));
    EXPECT_EQ(first->getPicture()->getPosition(), Vector2(0.0f, -100.0f));
    // Title over text over picture.
    EXPECT_GT(first->getTitle()->getAbsoluteDeep(), first->getText()->getAbsoluteDeep());
    EXPECT_GT(first->getText()->getAbsoluteDeep(), first->getPicture()->getAbsoluteDeep());

    EXPECT_EQ(shownPage(), 0);
    EXPECT_FALSE(prevShown());
    EXPECT_TRUE(nextShown());

    click(credits->getNextButton());
    EXPECT_EQ(shownPage(), 1);
    EXPECT_TRUE(prevShown());
    EXPECT_TRUE(nextShown());
    click(credits->getNextButton());
    EXPECT_EQ(shownPage(), 2);
    EXPECT_FALSE(nextShown());

    // Out of range either way stays on the pages there are.
    credits->showPage(7);
    // Clamped to the nearest end: with three pages 7 becomes 2, and -4 becomes 0.
    EXPECT_EQ(credits->getCurrentPage(), 2);
    credits->showPage(-4);
    EXPECT_EQ(credits->getCurrentPage(), 0);
    EXPECT_EQ(shownPage(), 0);

    // Closing and opening again starts on the first page.
    credits->showPage(2);
    // Closed from the last page, so a panel that kept its page would show index 2 after opening
    // again.
    click(credits->getOkButton());
    step(0.0f);
    EXPECT_FALSE(credits->isVisible());
    credits->appear(true);
    EXPECT_EQ(shownPage(), 0);
}

TEST_F(CreditsPanelTest, OnePageOrNoneShowsNoPageButtons)
{
    for (int pages : {1, 0}) {
        SCOPED_TRACE(pages);
        // The second round rewrites the same configuration path, and ini() then reloads it, so the
        // page of the first round is gone.
        open(pages);
        EXPECT_EQ(int(credits->getPages().size()), pages);
        // Without pages none is visible, yet getCurrentPage() still answers 0, so that number
        // alone does not prove that a page exists.
        EXPECT_EQ(shownPage(), pages == 0 ? -1 : 0);
        EXPECT_EQ(credits->getCurrentPage(), 0);
        EXPECT_FALSE(prevShown());
        EXPECT_FALSE(nextShown());
        EXPECT_TRUE(credits->getOkButton()->isVisible());
        // Destroyed before the next round replaces the configuration it was built from.
        credits.reset();
    }
}
} // namespace
