#pragma once

#include "core/Vector2.h"

// The tutorial's pointers: hints, arrows and circles on the screen.
//
// Stand-ins until the tutorial is built: there are never any live pointers.
class cGMTutorialHint
{
public:
    // Hides every live hint.
    static void hideAll() {}
    // Whether a live hint takes the click at the screen point.
    static bool handleClick(const Vector2&) { return false; }
};

class cGMTutorialArrow
{
public:
    static void hideAll() {}
};

class cGMTutorialCircle
{
public:
    static void hideAll() {}
};
