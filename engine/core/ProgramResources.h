#pragma once

#include <cstdint>

// What the program hands the engine through its instance handle: there are
// no executable resources here, so the program fills this record with its
// compiled-in icon (and, as they join, its dialog texts) and passes its
// address as the opaque instance handle.
struct sProgramResources
{
    // The window icon: iconWidth x iconHeight RGBA pixels, row by row.
    const uint8_t* iconRgba = nullptr;
    int iconWidth = 0;
    int iconHeight = 0;
};
