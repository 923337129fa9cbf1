#pragma once

#include "core/Singleton.h"
#include "core/Vector2.h"

// The thieves of a level: when they come and where from.
//
// Stand-in until the thieves are built: none ever comes.
class cThiefManager : public cSingleton<cThiefManager>
{
public:
    cThiefManager() = default;
    ~cThiefManager() override = default;

    // Thieves allowed on the terrain at once on this level.
    unsigned allowance = 0;

    // Per frame: spawning and hover handling at the terrain cursor.
    void update(const Vector2&, float) {}
};
