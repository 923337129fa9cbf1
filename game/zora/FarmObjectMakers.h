#pragma once

// The makers of the farm's objects by type id (the farmer, the helper, the
// storehouse, the piles and the well, the beds, bags, animals, houses,
// factories, the stall, storage, bell, shells, coconuts and the star),
// registered with the object factory when the program starts. A plant has
// none: its bed makes it.
class cGMFarmObjectMakers
{
public:
    // Registers every maker; calling it again changes nothing.
    static void install();
};
