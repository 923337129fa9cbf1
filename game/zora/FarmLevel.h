#pragma once

#include "core/WString.h"

#include <cstdint>

// What the farm objects ask of the player's progress.
namespace FarmLevel
{
// The current level is at least the unlock level of the product ("shell",
// "COCONUT"...) in the goal tables, whose columns are in capitals; without
// tables everything is unlocked.
bool isUnlocked(const WString& name);
} // namespace FarmLevel
