/*
 * Defines the shared zero constant and the conversion that needs Vector3's members.
 */
#include "core/Vector2.h"

#include "core/Vector3.h"

const Vector2 Vector2::ZERO(0.0f, 0.0f);

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
