#pragma once

#include <cstddef>

// The effects of a level as a whole, for the level loop.
namespace LevelEffects
{
// Deletes every live effect that has a level-end clean-up, in an order in
// which none outlives what it flies to: leaves, combo emitters, jumps, add
// pictures and flights, messages, screen and terrain ghosts, products,
// product emitters and flights, and fly scores; then the messages once
// more (an effect deleted on the way may have made one). Call it before
// the managers, the terrain and the HUD are torn down: the effects stand on
// the terrain and credit the skill manager as they go.
void destroyAll();
// The effects still alive that the level waits on before it ends: every
// effect class with a live set, those that end by themselves included.
size_t countLive();
} // namespace LevelEffects
