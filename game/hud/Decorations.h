#pragma once

#include "core/WString.h"

class iUIni;

namespace UI
{
class cPanel;
}

// The numbered decorations of dialogs, windows and effects: families of sections
// "<prefix>1", "<prefix>2", ... read from 1 while the section exists, each
// built as a child of the window, pinned to it, shown, enabled and active.
namespace Decorations
{
enum eKind
{
    PICTURE, // a decorative picture (curve-driven)
    PALM,    // a decorative palm of several parts
    TEXT,    // a text
};

// One family; randomPhase starts each picture at a random point of its
// animation, so that decorations do not move in step. Returns how many were
// built.
int loadFamily(iUIni* ini, const WString& prefix, eKind kind, UI::cPanel* window, bool randomPhase);

// The families the dialogs share: "PICTURE_", "LAMP_" and "FLAG_" (pictures
// at a random phase), "PALM_" (palms at a random phase) and "TEXT_".
void loadDialogFamilies(iUIni* ini, UI::cPanel* window);
} // namespace Decorations
