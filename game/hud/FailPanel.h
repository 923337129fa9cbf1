#pragma once

#include "hud/DialogWindow.h"

namespace UI
{
class iButton;
}

// The dialog of a level whose time ran out: retry (the level starts anew)
// or back to the level map (asked first).
//
// "Config/Game/Interface/gi_panel_fail.ini": "BUTTON", "BUTTON_MAP",
// "COMMON", "HEADER", "FADE" and the dialog decorations.
class cGMFailPanel : public cDialogWindow
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/gi_panel_fail.ini";

    // Built hidden, disabled and inactive.
    explicit cGMFailPanel(cComponent* parent);
    ~cGMFailPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;

    static void onButtonClick(cComponent* button);

    UI::iButton* getButton() const { return m_button; }
    UI::iButton* getMapButton() const { return m_map; }

private:
    UI::iButton* m_button = nullptr;
    UI::iButton* m_map = nullptr;
};
