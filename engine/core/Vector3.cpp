/*
 * Transforms vectors in place as rows multiplied by a 4x4 matrix, and lends their storage to the
 * render device under its own record type.
 */
#include "core/Vector3.h"

#include "core/Matrix4.h"
#include "platform/RenderDevice.h"

#include <cstddef>

Vector3& Vector3::transformCoords(const Matrix4& m)
{
    // Locals hold the sums because each one needs the old x, y and z.
    const float nx = x * m._11 + y * m._21 + z * m._31 + m._41;
    const float ny = x * m._12 + y * m._22 + z * m._32 + m._42;
    const float nz = x * m._13 + y * m._23 + z * m._33 + m._43;
    // When the fourth column is 0, 0, 0, 1, w is 1 and the divisions change nothing.
    const float w = x * m._14 + y * m._24 + z * m._34 + m._44;
    x = nx / w;
    y = ny / w;
    z = nz / w;
    return *this;
}

Vector3& Vector3::transformNormal(const Matrix4& m)
{
    const float nx = x * m._11 + y * m._21 + z * m._31;
    const float ny = x * m._12 + y * m._22 + z * m._32;
    const float nz = x * m._13 + y * m._23 + z * m._33;
    x = nx;
    y = ny;
    z = nz;
    return *this;
}

// Handed to the render device in place: both are three consecutive floats.
static_assert(sizeof(Vector3) == sizeof(sRDVector));
static_assert(offsetof(sRDVector, x) == 0 && offsetof(sRDVector, y) == 4 && offsetof(sRDVector, z) == 8);

Vector3::operator sRDVector&() { return *reinterpret_cast<sRDVector*>(this); }
Vector3::operator const sRDVector&() const { return *reinterpret_cast<const sRDVector*>(this); }
