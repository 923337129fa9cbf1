#pragma once

#include "shell/GamePanel.h"

namespace UI
{
class iButton;
class cPicture;
class cText;
} // namespace UI

// "Do you really want to leave?": a window the top loop owns and shows over
// any phase. Yes and No go to the top loop's quit handlers; while the window
// takes input, Enter answers Yes and Escape answers No.
//
// "Config/Common/quit_confirm.ini": "COMMON" (the window), "TEXT",
// "FADE" (a picture dimming what lies behind), "BUTTON_YES", "BUTTON_NO".
class cQuitConfirm : public cGamePanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Common/quit_confirm.ini";

    // Built hidden, disabled and inactive.
    explicit cQuitConfirm(cComponent* parent);
    ~cQuitConfirm() override;

    void loadUIni(iUIni* ini, const WString& section) override;

    UI::iButton* getYesButton() const { return m_yes; }
    UI::iButton* getNoButton() const { return m_no; }
    UI::cText* getText() const { return m_text; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    static void onEnterKey(cComponent* window);
    static void onEscapeKey(cComponent* window);

    UI::iButton* m_yes = nullptr;
    UI::iButton* m_no = nullptr;
    UI::cText* m_text = nullptr;
    UI::cPicture* m_fade = nullptr;
};
