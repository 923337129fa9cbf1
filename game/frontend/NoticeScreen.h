#pragma once

#include "shell/GamePanel.h"

namespace UI
{
class iButton;
class cText;
} // namespace UI

// A window of the menu's stack that tells the player something (a profile
// that could not be read at start) and closes with OK.
//
// "Config/Menu/screen_notice.ini": "COMMON", "TEXT", "BUTTON_OK".
class cNoticeScreen : public cGamePanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Menu/screen_notice.ini";

    // Built hidden, disabled and inactive.
    explicit cNoticeScreen(cComponent* parent);
    ~cNoticeScreen() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // The text the window shows (a literal, already translated).
    void setMessage(const WString& text);

    UI::cText* getText() const { return m_text; }
    UI::iButton* getOkButton() const { return m_ok; }

private:
    static void onOk(cComponent* button);

    UI::cText* m_text = nullptr;
    UI::iButton* m_ok = nullptr;
};
