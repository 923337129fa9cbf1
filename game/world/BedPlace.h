#pragma once

#include <cstdint>

// Whether a soil bed may be dug at a point of the field, and if not, why:
// the field has no room for one there (off the farmland, or the bed would
// reach past it), or something stands in the way (another bed, a building,
// an input a click must still reach).
enum eBedPlace : int32_t
{
    BED_FITS = 0,
    BED_NO_ROOM,
    BED_IN_THE_WAY,
};
