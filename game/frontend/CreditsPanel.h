#pragma once

#include "hud/DialogWindow.h"
#include "ui/Panel.h"

#include <vector>

namespace UI
{
class iButton;
class cPicture;
class cText;
} // namespace UI

// The credits: pages of a title, a text and a picture, turned with the next
// and previous buttons; OK goes back to the options window that opened them.
// The top loop builds the window once, hidden; it always opens on the first
// page. Without pages it shows none and no page button.
//
// "Config/Common/credits.ini": "COMMON", "BUTTON_OK", "BUTTON_NEXT",
// "BUTTON_PREV", "HEADER", "FADE", "PAGE_1", "PAGE_2", ... (keys "name" and
// "text": string keys of the title and the text, where "{version}" stands
// for the program's version; "picture"; "name_offset",
// "text_offset", "picture_offset"), "TEXT_PAGE_TITLE" and "TEXT_PAGE_TEXT"
// (the layout of every page's title and text) and the decorations.
class cCreditsPanel : public cDialogWindow
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Common/credits.ini";

    class cPage : public UI::cPanel
    {
    public:
        explicit cPage(cComponent* parent);
        ~cPage() override;
        void loadUIni(iUIni* ini, const WString& section) override;

        UI::cText* getTitle() const { return m_title; }
        UI::cText* getText() const { return m_text; }
        UI::cPicture* getPicture() const { return m_picture; }

    private:
        UI::cText* m_title = nullptr;
        UI::cText* m_text = nullptr;
        UI::cPicture* m_picture = nullptr;
    };

    // Built hidden, disabled and inactive.
    explicit cCreditsPanel(cComponent* parent);
    ~cCreditsPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;

    // Shows page n (0-based, clamped to the pages there are) and the page
    // buttons that lead somewhere.
    void showPage(int n);
    static void onButtonClick(cComponent* button);

    const std::vector<cPage*>& getPages() const { return m_pages; }
    int getCurrentPage() const { return m_current; }
    UI::iButton* getOkButton() const { return m_ok; }
    UI::iButton* getNextButton() const { return m_next; }
    UI::iButton* getPrevButton() const { return m_prev; }

protected:
    void onShow() override;

private:
    UI::iButton* m_ok = nullptr;
    UI::iButton* m_next = nullptr;
    UI::iButton* m_prev = nullptr;
    std::vector<cPage*> m_pages;
    int m_current = 1;
    // Loading shows the window before its parts exist.
    bool m_built = false;
};
