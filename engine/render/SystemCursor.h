#pragma once

#include "base/Export.h"
#include "core/WString.h"

// The window system's mouse cursor, for games that want a hardware cursor:
// colour cursors made from pictures of the data set (any texture file type),
// the program's cursor resources by identifier, the system arrow, and the one
// cursor shown over the window. Handles are opaque; null means "no cursor"
// (the system cursor is hidden, so the game can draw its own).
class TK_API cSystemCursor
{
public:
    using Handle = void*;

    cSystemCursor() = delete;

    // A colour cursor from the picture at the path (read through the file
    // manager) with its hot spot in picture pixels. A missing or undecodable
    // file gives null and a WARNING on the log "game"; the caller goes on
    // without that cursor.
    static Handle loadFromFile(const WString& path, int hotX, int hotY);
    // The program's cursor resource of that identifier: the entry of the
    // cursor table in the program's resources (the instance handle the
    // engine object was given, see core/ProgramResources.h). Null when the
    // program has no such entry or its picture cannot be used.
    static Handle loadResource(const void* hinstance, int id);
    // The system's arrow (never destroyed).
    static Handle arrow();
    // Shows the cursor over the game window; null hides the system cursor.
    static void set(Handle cursor);
    // The cursor last set.
    static Handle get();
    // Frees a cursor made by loadFromFile or loadResource; null is ignored.
    static void destroy(Handle cursor);
};
