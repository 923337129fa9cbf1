#pragma once

// Model instances: one animation choice (set, length, position) and one 2D
// placement (position, depth, scale, angle in degrees, mirroring) over a
// model, with a copy of each of its meshes for skinning.

#include "core/Color.h"
#include "base/Export.h"
#include "core/Matrix4.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <memory>
#include <vector>

struct sModelData;
class cAnimationSet;
class cMeshInstance;
class iRenderDevice;

class TK_API iModelInstance
{
public:
    virtual ~iModelInstance() = default;

    // The playing set's own name (possibly empty), or empty without a set.
    virtual const WString& getAnimationName() const = 0;
    virtual float getAnimationLength() const = 0;
    virtual float getAnimationPosition() const = 0;
    // Chooses the set (any letter case; none when the model has no such set),
    // the length one pass through it takes and the position, then poses.
    virtual void setAnimation(const WString& name, float length, float position) = 0;
    // Advances the position by delta, wrapping within the length, and poses.
    virtual void rollAnimation(float delta) = 0;
    virtual const Vector2& getPosition() const = 0;
    virtual void setPosition(const Vector2& position) = 0;
    virtual float getDepth() const = 0;
    virtual void setDepth(float depth) = 0;
    virtual const Vector2& getScale() const = 0;
    virtual void setScale(const Vector2& scale) = 0;
    virtual float getAngle() const = 0;
    virtual void setAngle(float degrees) = 0;
    virtual bool getMirrorY() const = 0;
    virtual void setMirrorY(bool mirror) = 0;
    virtual bool getMirrorX() const = 0;
    virtual void setMirrorX(bool mirror) = 0;
    // Scaling (x, y, 1) with the mirrored axes negated, then the rotation
    // about Z, then the translation (x, y, depth).
    virtual const Matrix4& getTransform() const = 0;
};

class TK_API cModelInstance : public iModelInstance
{
public:
    // Made by cModel::createInstance; poses the tree once with every node
    // at its file transform.
    cModelInstance(std::shared_ptr<sModelData> model, std::vector<cMeshInstance*> meshes);
    ~cModelInstance() override;
    cModelInstance(const cModelInstance&) = delete;
    cModelInstance& operator=(const cModelInstance&) = delete;

    const WString& getAnimationName() const override;
    float getAnimationLength() const override { return m_length; }
    float getAnimationPosition() const override { return m_position; }
    void setAnimation(const WString& name, float length, float position) override;
    void rollAnimation(float delta) override;
    const Vector2& getPosition() const override { return m_placement; }
    void setPosition(const Vector2& position) override;
    float getDepth() const override { return m_depth; }
    void setDepth(float depth) override;
    const Vector2& getScale() const override { return m_scale; }
    void setScale(const Vector2& scale) override;
    float getAngle() const override { return m_angle; }
    void setAngle(float degrees) override;
    bool getMirrorY() const override { return m_mirrorY; }
    void setMirrorY(bool mirror) override;
    bool getMirrorX() const override { return m_mirrorX; }
    void setMirrorX(bool mirror) override;
    const Matrix4& getTransform() const override;

    cAnimationSet* getAnimationSet() const { return m_set; }
    const std::vector<cMeshInstance*>& getMeshInstances() const { return m_meshes; }

private:
    std::shared_ptr<sModelData> m_model;
    cAnimationSet* m_set = nullptr;
    float m_position = 0.0f;
    float m_length = 0.0f;
    std::vector<cMeshInstance*> m_meshes;  // owned
    Vector2 m_placement = Vector2(0.0f, 0.0f);
    float m_depth = 0.0f;
    Vector2 m_scale = Vector2(1.0f, 1.0f);
    float m_angle = 0.0f;
    bool m_mirrorY = false;
    bool m_mirrorX = false;
    mutable Matrix4 m_transform;
    mutable bool m_transformDirty = true;
};

namespace Render
{
// Draws a model instance's meshes with the device's current world transform:
// per mesh its vertex format, buffers and, per attribute range, the range's
// material with diffuse and ambient multiplied by the colour. The renderer's
// model drawer; instances of other implementations draw nothing.
TK_API void drawModelInstance(iRenderDevice* device, iModelInstance* instance, const Color& color);
} // namespace Render
