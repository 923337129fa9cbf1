/*
 * Keeps a camera's placement and lens settings and derives the view and projection matrices from
 * them. Setters and loadUIni store values and mark the matrix concerned as out of date; the
 * getters rebuild it on the next request, so several changes in a row cost one rebuild. The matrix
 * formulas stand apart in Transforms and use no camera state.
 */
#include "render/Camera.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/UIni.h"

#include <cmath>

namespace G3D
{
namespace
{
constexpr float DEGREES = Math::PI / 180.0f;

Vector3 normalized(const Vector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector is returned as it is instead of being divided by zero.
    return length > 0.0f ? v / length : v;
}
} // namespace

namespace Transforms
{
// The columns are the camera's right, up and forward axes, and the last row moves the eye to the
// origin. up need not be a unit vector or at right angles to the view, but must not be parallel to
// it: the cross product would be zero, and the x and y columns with it.
Matrix4 lookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    const Vector3 z = normalized(target - eye);
    const Vector3 x = normalized(up.cross(z));
    const Vector3 y = z.cross(x);
    return Matrix4(x.x, y.x, z.x, 0.0f,
                   x.y, y.y, z.y, 0.0f,
                   x.z, y.z, z.z, 0.0f,
                   -x.dot(eye), -y.dot(eye), -z.dot(eye), 1.0f);
}

Matrix4 perspectiveFovLH(float fovY, float aspect, float znear, float zfar)
{
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    // With znear 0.1 and zfar 100 this is about 1.001. The 1 in the third row copies the view
    // depth into w, so after the divide a depth of 0.1 gives 0 and 100 gives 1; the two planes
    // must differ.
    const float depth = zfar / (zfar - znear);
    return Matrix4(xScale, 0.0f, 0.0f, 0.0f,
                   0.0f, yScale, 0.0f, 0.0f,
                   0.0f, 0.0f, depth, 1.0f,
                   0.0f, 0.0f, -znear * depth, 0.0f);
}

Matrix4 orthoLH(float width, float height, float znear, float zfar)
{
    // Depth becomes (z - znear) / (zfar - znear) and w stays 1, so size does not change with
    // distance. With a width of 800, x = 400 lands on 1.
    return Matrix4(2.0f / width, 0.0f, 0.0f, 0.0f,
                   0.0f, 2.0f / height, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f / (zfar - znear), 0.0f,
                   0.0f, 0.0f, znear / (znear - zfar), 1.0f);
}
} // namespace Transforms

void cCamera::setPosition(const Vector3& position)
{
    m_position = position;
    m_view_dirty = true;
}

void cCamera::setYaw(float degrees)
{
    m_yaw = degrees;
    m_view_dirty = true;
}

void cCamera::setPitch(float degrees)
{
    m_pitch = degrees;
    m_view_dirty = true;
}

void cCamera::setRoll(float degrees)
{
    m_roll = degrees;
    m_view_dirty = true;
}

void cCamera::setUsePerspective(bool use)
{
    m_use_perspective = use;
    m_proj_dirty = true;
}

void cCamera::setFov(float degrees)
{
    m_fov = degrees;
    m_proj_dirty = true;
}

void cCamera::setViewportWidth(float width)
{
    m_viewport_width = width;
    m_proj_dirty = true;
}

void cCamera::setViewportHeight(float height)
{
    m_viewport_height = height;
    m_proj_dirty = true;
}

void cCamera::setZNear(float z)
{
    m_z_near = z;
    m_proj_dirty = true;
}

void cCamera::setZFar(float z)
{
    m_z_far = z;
    m_proj_dirty = true;
}

// The reference is to the camera's own matrix, whose contents change at the next rebuild.
const Matrix4& cCamera::getViewTransform()
{
    if (m_view_dirty)
        updateViewTransform();
    return m_view;
}

const Matrix4& cCamera::getProjTransform()
{
    if (m_proj_dirty)
        updateProjTransform();
    return m_proj;
}

void cCamera::updateViewTransform()
{
    // The camera's own placement; the view looks from its origin along its
    // +Z with its +Y up.
    Matrix4 placement;
    placement.makeRotation(m_yaw * DEGREES, m_pitch * DEGREES, m_roll * DEGREES);
    placement.translate(m_position);
    Vector3 eye(0.0f, 0.0f, 0.0f);
    Vector3 target(0.0f, 0.0f, 10.0f);
    Vector3 up(0.0f, 10.0f, 0.0f);
    // Eye and target are points; up is a direction, so it must not pick up the position. The
    // lengths of 10 have no effect, as lookAtLH normalises the axes.
    eye.transformCoords(placement);
    target.transformCoords(placement);
    up.transformNormal(placement);
    m_view = Transforms::lookAtLH(eye, target, up);
    m_view_dirty = false;
}

void cCamera::updateProjTransform()
{
    // Perspective uses only the ratio of the viewport sides, so 800 by 600 and 400 by 300 give the
    // same matrix; the height must not be zero. The orthographic case takes both sides as the
    // visible extent and ignores the field of view.
    if (m_use_perspective)
        m_proj = Transforms::perspectiveFovLH(m_fov * DEGREES, m_viewport_width / m_viewport_height, m_z_near, m_z_far);
    else
        m_proj = Transforms::orthoLH(m_viewport_width, m_viewport_height, m_z_near, m_z_far);
    m_proj_dirty = false;
}

void cCamera::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    Utils::fromWString(m_position, ini->get(section, u"position"));
    Utils::fromWString(m_yaw, ini->get(section, u"yaw"));
    Utils::fromWString(m_pitch, ini->get(section, u"pitch"));
    Utils::fromWString(m_roll, ini->get(section, u"roll"));
    Utils::fromWString(m_use_perspective, ini->get(section, u"use_perspective"));
    Utils::fromWString(m_fov, ini->get(section, u"fov"));
    Utils::fromWString(m_viewport_width, ini->get(section, u"viewport_width"));
    Utils::fromWString(m_viewport_height, ini->get(section, u"viewport_height"));
    Utils::fromWString(m_z_near, ini->get(section, u"z_near"));
    Utils::fromWString(m_z_far, ini->get(section, u"z_far"));
    // The values above were written straight to the fields, past the setters that would have
    // marked the matrices.
    m_view_dirty = true;
    m_proj_dirty = true;
}
} // namespace G3D
