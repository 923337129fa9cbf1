#pragma once

#include <cstdint>

// One cursor resource of the program: a picture of the data set and its hot
// spot in picture pixels, under the identifier the game asks for.
struct sCursorResource
{
    int id = 0;
    const char16_t* path = nullptr;
    int hotX = 0;
    int hotY = 0;
};

// What the program hands the engine through its instance handle: there are
// no executable resources here, so the program fills this record with its
// compiled-in icon, its dialog texts and its cursor table and passes its
// address as the opaque instance handle.
struct sProgramResources
{
    // The window icon: iconWidth x iconHeight RGBA pixels, row by row.
    const uint8_t* iconRgba = nullptr;
    int iconWidth = 0;
    int iconHeight = 0;

    // Texts of the error-report dialog and of the wait dialog shown while a
    // report is saved (UTF-8). A null text keeps the engine's English one.
    const char* reportTitle = nullptr;          // "Error Report"
    const char* reportIntro = nullptr;          // "An error has occurred."
    const char* reportSave = nullptr;           // "Save Report"
    const char* reportShowInfo = nullptr;       // "Show Additional Info"
    const char* reportHideInfo = nullptr;       // "Hide Additional Info"
    const char* reportClose = nullptr;          // "Close"
    const char* reportAdditionalInfo = nullptr; // "Additional Information"
    const char* reportPleaseWait = nullptr;     // "Please Wait..."

    // The cursor resources (cSystemCursor::loadResource).
    const sCursorResource* cursors = nullptr;
    int cursorCount = 0;
};
