#pragma once

// STAND-IN for the dialog header, until the level dialogs build it (their
// result panels replace this file). The front end's screens use it as the
// dialogs do.

#include "shell/GamePanel.h"

// The header of a dialog: a game panel with its decorations, the sections
// "<section>_PICTURE_1", ... (decorative pictures at a random phase) and
// "<section>_TEXT_1", ... (texts), each pinned to it.
class cHeader : public cGamePanel
{
public:
    explicit cHeader(cComponent* parent);
    void loadUIni(iUIni* ini, const WString& section) override;
};
