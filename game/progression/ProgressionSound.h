#pragma once

#include "core/WString.h"

#include <functional>

// The named sound effects that the level goal and the skills ask for
// ("TIME_TICK", "C_SPEED_DOWN", "C_HELPER_TIRED"). The level loop hands in
// the game's sound player; until it does, requests are dropped.
namespace ProgressionSound
{
using Player = std::function<void(const WString& name)>;

// Sets the player that takes the requests; an empty one drops them again.
void setPlayer(Player player);
// Asks the player to play the named sound; its own rules decide whether it
// is heard.
void play(const WString& name);
} // namespace ProgressionSound
