#pragma once

#include "core/Vector2.h"

// Moves point by step towards target and returns false; when the target is
// no farther than step, puts point on it and returns true.
bool moveTowards(Vector2& point, const Vector2& target, float step);
