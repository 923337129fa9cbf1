#include "shell/ProgramCursors.h"

#include <array>
#include <cstddef>
#include <string>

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
// act at their centre. The classic set draws the same kinds as plain
// two-tone outlines, with the same hot spots.
const char16_t* const KIND_NAMES[6] = {u"normal", u"sell", u"move", u"drag_terrain", u"kick", u"coconut"};
const char16_t* const STATE_NAMES[3] = {u"normal", u"active", u"pressed"};
const int HOT_SPOTS[6][2] = {{3, 2}, {3, 2}, {16, 16}, {16, 16}, {16, 16}, {16, 16}};

struct sCursorSet
{
    int id;
    const char16_t* folder;
};
const sCursorSet SETS[2] = {{10000, u"Cursors/"}, {11000, u"Cursors/Classic/"}};

// The paths live as long as the program: the table hands out pointers to them.
std::array<std::u16string, 36>& paths()
{
    static std::array<std::u16string, 36> names;
    return names;
}

std::array<sCursorResource, 36> makeTable()
{
    std::array<sCursorResource, 36> table{};
    std::size_t i = 0;
    for (const sCursorSet& set : SETS)
        for (int kind = 0; kind < 6; ++kind)
            for (int state = 0; state < 3; ++state) {
                std::u16string& path = paths()[i];
                path = std::u16string(set.folder) + KIND_NAMES[kind] + u"_" + STATE_NAMES[state] + u".png";
                table[i++] = sCursorResource{set.id + kind * 3 + state, path.c_str(), HOT_SPOTS[kind][0],
                                             HOT_SPOTS[kind][1]};
            }
    return table;
}
} // namespace

const sCursorResource* programCursors(int& count)
{
    static const std::array<sCursorResource, 36> table = makeTable();
    count = static_cast<int>(table.size());
    return table.data();
}
