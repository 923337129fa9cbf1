#pragma once

#include "shell/GamePanel.h"

#include <vector>

namespace UI
{
class iButton;
class cPicture;
} // namespace UI

// Pages of help pictures with forward and backward buttons and OK, a window
// of the menu's stack. The page shown survives closing and reopening.
//
// "Config/Menu/screen_help.ini": "COMMON", "TITLE", "PICTURE" (its keys
// "picture_1", "picture_2", ... name the pages, up to the first empty one;
// without pages the picture keeps its own texture), "BUTTON_OK",
// "BUTTON_FORWARD", "BUTTON_BACKWARD".
class cHelpScreen : public cGamePanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Menu/screen_help.ini";

    // Built hidden, disabled and inactive.
    explicit cHelpScreen(cComponent* parent);
    ~cHelpScreen() override;

    void loadUIni(iUIni* ini, const WString& section) override;

    // Shows the page when there is one of that number (a page "before the
    // first" wraps to a huge number and is none).
    void showPage(unsigned page);
    void updateButtons();
    static void onButtonClick(cComponent* button);

    unsigned getCurrentPage() const { return m_current; }
    const std::vector<WString>& getPages() const { return m_pages; }
    UI::cPicture* getPagePicture() const { return m_picture; }
    UI::iButton* getOkButton() const { return m_ok; }
    UI::iButton* getForwardButton() const { return m_forward; }
    UI::iButton* getBackwardButton() const { return m_backward; }

private:
    UI::cPicture* m_title = nullptr;
    UI::cPicture* m_picture = nullptr;
    UI::iButton* m_ok = nullptr;
    UI::iButton* m_forward = nullptr;
    UI::iButton* m_backward = nullptr;
    unsigned m_current = 0;
    std::vector<WString> m_pages;
};
