#pragma once

#include "core/Vector2.h"

// What the ambient creatures ask of the level around them: where the farmer
// and the helper are and whether each is walking (a walking worker scares
// the birds on the ground near it). The level loop implements it from the
// object manager's farmer and helper and their running tasks, and installs
// it; until then the answer is that the level has no such pair, so no bird
// is ever scared.
class iGMAmbientHost
{
public:
    struct sWalker
    {
        Vector2 position{0.0f, 0.0f};
        // The worker's running task reports the moving phase.
        bool moving = false;
    };

    virtual ~iGMAmbientHost() = default;

    // True only while the level holds both the farmer and a helper; then
    // both are filled in.
    virtual bool getWorkers(sWalker& farmer, sWalker& helper) const = 0;

    // The host the creatures ask; null: no level.
    static void install(iGMAmbientHost* host);
    static iGMAmbientHost& current();
};
