#include "shell/ProgramCursors.h"

#include <array>
#include <cstddef>

namespace
{
struct sKindPictures
{
    const char16_t* pictures[3]; // normal, active, pressed
    int hotX;
    int hotY;
};

// In the order of the cursor kinds: normal, sell, move, drag terrain, kick,
// coconut. Arrow-like cursors point with their upper-left tip; the others
// act at their centre.
const sKindPictures KINDS[6] = {
    {{u"Cursors/normal_normal.png", u"Cursors/normal_active.png", u"Cursors/normal_pressed.png"}, 3, 2},
    {{u"Cursors/sell_normal.png", u"Cursors/sell_active.png", u"Cursors/sell_pressed.png"}, 3, 2},
    {{u"Cursors/move_normal.png", u"Cursors/move_active.png", u"Cursors/move_pressed.png"}, 16, 16},
    {{u"Cursors/drag_terrain_normal.png", u"Cursors/drag_terrain_active.png", u"Cursors/drag_terrain_pressed.png"}, 16, 16},
    {{u"Cursors/kick_normal.png", u"Cursors/kick_active.png", u"Cursors/kick_pressed.png"}, 16, 16},
    {{u"Cursors/coconut_normal.png", u"Cursors/coconut_active.png", u"Cursors/coconut_pressed.png"}, 16, 16},
};

std::array<sCursorResource, 36> makeTable()
{
    std::array<sCursorResource, 36> table{};
    std::size_t i = 0;
    for (int set : {10000, 11000})
        for (int kind = 0; kind < 6; ++kind)
            for (int state = 0; state < 3; ++state)
                table[i++] = sCursorResource{set + kind * 3 + state, KINDS[kind].pictures[state], KINDS[kind].hotX,
                                             KINDS[kind].hotY};
    return table;
}
} // namespace

const sCursorResource* programCursors(int& count)
{
    static const std::array<sCursorResource, 36> table = makeTable();
    count = static_cast<int>(table.size());
    return table.data();
}
