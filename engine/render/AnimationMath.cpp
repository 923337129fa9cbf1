/*
 * Builds and blends the rotations used to pose models, and combines scale, rotation and
 * translation into one matrix for row vectors. The functions keep no state; transformation builds
 * on rotationMatrix, which expects a unit quaternion if the result is to be a pure rotation.
 */
#include "render/AnimationMath.h"

#include <cmath>

namespace ModelMath
{
sQuaternion slerp(const sQuaternion& a, const sQuaternion& b, float t)
{
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    // q and -q are the same rotation, so flipping the sign of b's weight picks the shorter way
    // round.
    if (dot < 0.0f) {
        dot = -dot;
        sign = -1.0f;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Below this gap the sine nears zero and the division loses precision, so the plain weights
    // stay. For quaternions 45 degrees apart and t = 0.5, both weights are sin 22.5 / sin 45,
    // about 0.541.
    if (1.0f - dot > 0.001f) {
        const float theta = std::acos(dot > 1.0f ? 1.0f : dot);
        const float s = std::sin(theta);
        wa = std::sin(theta * (1.0f - t)) / s;
        wb = std::sin(theta * t) / s;
    }
    wb *= sign;
    return sQuaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

Matrix4 rotationMatrix(const sQuaternion& q)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return Matrix4(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f,
                   2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f,
                   2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f,
                   0.0f, 0.0f, 0.0f, 1.0f);
}

// Roll is applied first, then pitch, then yaw. Yaw alone at 90 degrees gives (0, 0.707, 0, 0.707),
// which turns +Z to +X.
sQuaternion rotationYawPitchRoll(float yaw, float pitch, float roll)
{
    const float sy = std::sin(yaw * 0.5f), cy = std::cos(yaw * 0.5f);
    const float sp = std::sin(pitch * 0.5f), cp = std::cos(pitch * 0.5f);
    const float sr = std::sin(roll * 0.5f), cr = std::cos(roll * 0.5f);
    return sQuaternion{cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
                       cy * cp * cr + sy * sp * sr};
}

Matrix4 transformation(const Vector3& scale, const sQuaternion& rotation, const Vector3& translation)
{
    Matrix4 m = rotationMatrix(rotation);
    // Scaling on the left scales the rows; the translation fills the last row.
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] *= scale.x;
        m.m[1][c] *= scale.y;
        m.m[2][c] *= scale.z;
    }
    m._41 = translation.x;
    m._42 = translation.y;
    m._43 = translation.z;
    return m;
}
} // namespace ModelMath
