#pragma once

#include "core/Color.h"
#include "ui/Panel.h"

class cCurveController;

namespace UI
{
class cText;
}

// The number over a production tray whose output is ready, rising along
// the text's curves and gone at their end. "Config/Game/Effects/fx_tray.ini":
// "COMMON" (the panel's keys), "TEXT" (the text's keys, "curve", "folder"),
// "PICTURE_<n>" decorations.
class cFxTray : public UI::cPanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Effects/fx_tray.ini";

    // Under the tray's panel and pinned to it.
    cFxTray(UI::cPanel* parent, const Color& color, int number);
    ~cFxTray() override;

    void process() override;

    UI::cText* getText() const { return m_text; }

private:
    UI::cText* m_text = nullptr;
    cCurveController* m_controller = nullptr;
};
