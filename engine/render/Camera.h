#pragma once

#include "base/Export.h"
#include "core/Matrix4.h"
#include "core/Vector3.h"
#include "core/WString.h"

class iUIni;

namespace G3D
{
// The eye of a scene: a position and a yaw/pitch/roll orientation (degrees)
// giving the view transform, and a perspective (field of view in degrees) or
// orthographic projection over a viewport. Both transforms follow the
// row-vector, left-handed convention and are recomputed lazily.
class TK_API cCamera
{
public:
    cCamera() = default;
    cCamera(const cCamera&) = default;
    cCamera& operator=(const cCamera&) = default;

    const Vector3& getPosition() const { return m_position; }
    void setPosition(const Vector3& position);
    float getYaw() const { return m_yaw; }
    void setYaw(float degrees);
    float getPitch() const { return m_pitch; }
    void setPitch(float degrees);
    float getRoll() const { return m_roll; }
    void setRoll(float degrees);

    bool isUsePerspective() const { return m_use_perspective; }
    void setUsePerspective(bool use);
    float getFov() const { return m_fov; }
    void setFov(float degrees);
    float getViewportWidth() const { return m_viewport_width; }
    void setViewportWidth(float width);
    float getViewportHeight() const { return m_viewport_height; }
    void setViewportHeight(float height);
    float getZNear() const { return m_z_near; }
    void setZNear(float z);
    float getZFar() const { return m_z_far; }
    void setZFar(float z);

    // Recomputed first when out of date.
    const Matrix4& getViewTransform();
    const Matrix4& getProjTransform();
    bool isViewOutOfDate() const { return m_view_dirty; }
    bool isProjOutOfDate() const { return m_proj_dirty; }

    // "position", "yaw", "pitch", "roll", "use_perspective", "fov",
    // "viewport_width", "viewport_height", "z_near", "z_far"; missing keys
    // keep their values. Both transforms are out of date afterwards.
    void loadUIni(iUIni* ini, const WString& section);

private:
    void updateViewTransform();
    void updateProjTransform();

    Vector3 m_position{0.0f, 0.0f, 0.0f};
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    float m_roll = 0.0f;
    bool m_use_perspective = true;
    float m_fov = 90.0f;
    float m_viewport_width = 800.0f;
    float m_viewport_height = 600.0f;
    float m_z_near = 0.1f;
    float m_z_far = 100.0f;
    Matrix4 m_view;
    Matrix4 m_proj;
    bool m_view_dirty = true;
    bool m_proj_dirty = true;
};

// Left-handed camera matrices for row vectors, as the renderer takes them.
namespace Transforms
{
TK_API Matrix4 lookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up);
// fovY in radians; depth maps znear..zfar to 0..1.
TK_API Matrix4 perspectiveFovLH(float fovY, float aspect, float znear, float zfar);
TK_API Matrix4 orthoLH(float width, float height, float znear, float zfar);
} // namespace Transforms
} // namespace G3D
