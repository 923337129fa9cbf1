#pragma once

#include "shell/GamePanel.h"
#include "workers/Event.h"

namespace UI
{
class iButton;
class cText;
} // namespace UI

// The level's yes/no/ok question: a title, a message and three buttons
// whose texts come from a section per question, with the texts of the
// button sections as defaults. The caller (the level loop) chooses which
// buttons show, fills the two events and shows the panel; Yes and Ok fire
// the yes event, No the no event, and the panel closes. The events keep
// their delegates until the next caller clears them.
//
// "config/game/interface/panel_confirm.ini": "COMMON", "TITLE" and
// "MESSAGE" (default texts in "string"), "BUTTON_YES", "BUTTON_NO",
// "BUTTON_OK" (default texts in "text"), and the question sections
// ("STRINGS_MENU", "STRINGS_RESTART", "STRINGS_REPLAY", "STRINGS_MAP",
// "STRINGS_SKIP_TUTORIAL") with "title", "message", "button_yes",
// "button_no", "button_ok"; every value a key of the string table.
class cGMConfirmPanel : public cGamePanel
{
public:
    static constexpr const char16_t* CONFIG = u"config/game/interface/panel_confirm.ini";

    // Built hidden, disabled and inactive.
    explicit cGMConfirmPanel(cComponent* parent);
    ~cGMConfirmPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // The texts of the question's section.
    void loadStrings(const WString& section);

    cEvent0<void>& getYesEvent() { return m_yes_event; }
    cEvent0<void>& getNoEvent() { return m_no_event; }
    UI::iButton* getYesButton() const { return m_yes; }
    UI::iButton* getNoButton() const { return m_no; }
    UI::iButton* getOkButton() const { return m_ok; }
    UI::cText* getTitle() const { return m_title; }
    UI::cText* getMessage() const { return m_message; }

private:
    static void onButtonClick(cComponent* button);

    UI::cText* m_title = nullptr;
    UI::cText* m_message = nullptr;
    UI::iButton* m_yes = nullptr;
    UI::iButton* m_no = nullptr;
    UI::iButton* m_ok = nullptr;
    iUIni* m_ini = nullptr;
    cEvent0<void> m_yes_event;
    cEvent0<void> m_no_event;
};
