#pragma once

// Quaternion and transform helpers of model posing, with the conventions of
// the device matrices: row vectors, left-handed rotations, scale then rotate
// then translate.

#include "base/Export.h"
#include "core/Matrix4.h"
#include "core/Vector3.h"

struct sQuaternion
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

namespace ModelMath
{
// Spherical blend from a to b by t along the shorter arc (b is taken
// negated when the two point away from each other). Nearly equal rotations
// blend linearly. t outside 0..1 extrapolates along the same arc.
TK_API sQuaternion slerp(const sQuaternion& a, const sQuaternion& b, float t);
// The rotation matrix of a quaternion (not normalised first).
TK_API Matrix4 rotationMatrix(const sQuaternion& q);
// Rotation about Y by yaw, X by pitch and Z by roll, as a quaternion.
TK_API sQuaternion rotationYawPitchRoll(float yaw, float pitch, float roll);
// Scaling(scale) * Rotation(rotation) * Translation(translation): no scaling
// or rotation centre, no scaling rotation.
TK_API Matrix4 transformation(const Vector3& scale, const sQuaternion& rotation, const Vector3& translation);
} // namespace ModelMath
