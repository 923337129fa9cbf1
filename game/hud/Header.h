#pragma once

#include "shell/GamePanel.h"

// The header of a dialog: a game panel with its decorations, the sections
// "<section>_PICTURE_1", ... (decorative pictures at a random phase) and
// "<section>_TEXT_1", ... (texts), each pinned to it. Every dialog of the
// game, in the level and in the menus, frames itself with one.
class cHeader : public cGamePanel
{
public:
    explicit cHeader(cComponent* parent);
    void loadUIni(iUIni* ini, const WString& section) override;
};
