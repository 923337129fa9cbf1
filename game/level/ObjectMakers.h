#pragma once

// Every object the field can hold is made by a maker its own layer registers
// with the object factory: the farm's objects and, from above them, the
// guard dog's house. The program installs them once at start; test and
// benchmark entry points do the same so a field built without the program
// makes the same objects.
class cGMObjectMakers
{
public:
    // Registers every maker; calling it again changes nothing.
    static void install();
};
