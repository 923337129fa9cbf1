#pragma once

// STAND-INS for the windows the top loop owns, until the front end builds
// them (its options, quit confirmation and credits replace this file).
//
// As the top loop sees them: each is a game panel built with the top loop as
// parent. The quit confirmation is a working one ("Config/Common/quit_confirm.ini":
// the panel in "COMMON", a text in "TEXT", and the buttons "BUTTON_YES" and
// "BUTTON_NO", whose click handlers are cGeneralLoop::onQuitYes and
// cGeneralLoop::onQuitNo). Options and credits stay hidden; options can
// re-read the full-screen setting.

#include "shell/GamePanel.h"

namespace UI
{
class iButton;
}

class cQuitConfirm : public cGamePanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Common/quit_confirm.ini";

    explicit cQuitConfirm(cComponent* parent);

    UI::iButton* getYesButton() const { return m_yes; }
    UI::iButton* getNoButton() const { return m_no; }

private:
    UI::iButton* m_yes = nullptr;
    UI::iButton* m_no = nullptr;
};

class cOptions : public cGamePanel
{
public:
    explicit cOptions(cComponent* parent);
    // Re-reads settings "Graphics" / "fullscreen".
    void syncFullscreen();
    bool isFullscreenChecked() const { return m_fullscreen; }

private:
    bool m_fullscreen = false;
};

class cCreditsPanel : public cGamePanel
{
public:
    explicit cCreditsPanel(cComponent* parent);
};
