#pragma once

#include "core/Color.h"
#include "base/Export.h"
#include "core/Matrix4.h"
#include "core/Vector3.h"
#include "core/WString.h"
#include "render/Graphics.h"
#include "ui/Component.h"

#include <cstdint>
#include <list>

class iTexture;
class iShader;

namespace G3D
{
// A node of a 3D scene: a local transform from position, rotation (degrees)
// and scale, combined with the parent's transform on every draw; it draws
// itself and then its visible entity children. The look (colour, two
// textures, shader, render flags and layer) goes with every draw request.
class TK_API cEntity : public cComponent
{
public:
    // Mirroring; note that MIRROR_X negates the Y scale and MIRROR_Y the X scale.
    enum eTransformFlags : uint32_t
    {
        MIRROR_X = 1,
        MIRROR_Y = 2,
        MIRROR_Z = 4,
    };

    using ShaderParams = std::list<iGraphics::sShaderParameter>;

    explicit cEntity(cComponent* parent);
    cEntity(const cEntity&) = default;
    cEntity& operator=(const cEntity&) = default;
    ~cEntity() override = default;

    eClassID getClassID() const override { return CLASS_ENTITY; }
    bool isClassID(eClassID id) const override { return id == CLASS_COMPONENT || id == CLASS_ENTITY; }
    // The component part, then "position", "yaw", "pitch", "roll", "scale",
    // "color", the mirror and render-flag switches, "picture", "picture2",
    // "shader" and "render_layer".
    void loadUIni(iUIni* ini, const WString& section) override;

    // combined = local x parent; draw; then the visible entity children.
    virtual void updateAndDraw(const Matrix4& parent);
    virtual const Vector3& getPosition() const { return m_position; }
    virtual void setPosition(const Vector3& position);
    virtual float getYaw() const { return m_yaw; }
    virtual void setYaw(float degrees);
    virtual float getPitch() const { return m_pitch; }
    virtual void setPitch(float degrees);
    virtual float getRoll() const { return m_roll; }
    virtual void setRoll(float degrees);
    virtual const Vector3& getScale() const { return m_scale; }
    virtual void setScale(const Vector3& scale);
    virtual bool getTransformFlag(eTransformFlags flag) const { return (m_transform_flags & flag) != 0; }
    virtual void setTransformFlag(eTransformFlags flag, bool on);
    // Recomputed first when out of date.
    virtual const Matrix4& getLocalTransform();
    // As computed by the last draw.
    virtual const Matrix4& getCombinedTransform() const { return m_combined_transform; }
    // The translation of the combined transform.
    virtual Vector3 getAbsolutePosition() const;
    virtual const Color& getColor() const { return m_color; }
    virtual void setColor(const Color& color) { m_color = color; }
    virtual float getAlpha() const { return m_color.a; }
    virtual void setAlpha(float alpha) { m_color.a = alpha; }
    virtual iTexture* getTexture(unsigned long index) const;
    virtual const WString& getTextureName(unsigned long index) const;
    // An equal name does nothing; an empty one removes the texture. The
    // texture is fetched before anything changes, so a name the resource
    // manager does not hold leaves the entity as it was.
    virtual void setTextureName(const WString& name, unsigned long index);
    virtual iShader* getShader() const { return m_shader; }
    virtual const WString& getShaderName() const { return m_shader_name; }
    virtual void setShaderName(const WString& name);
    virtual const ShaderParams* getShaderParams() const { return m_shader_params; }
    virtual void setShaderParams(const ShaderParams* params) { m_shader_params = params; }
    virtual unsigned long getStencilValue() const { return m_stencil_value; }
    virtual void setStencilValue(unsigned long value) { m_stencil_value = static_cast<uint32_t>(value); }
    virtual unsigned long getRenderFlagsMask() const { return m_render_flags; }
    virtual bool getRenderFlag(iGraphics::eRenderFlags flag) const { return (m_render_flags & flag) != 0; }
    virtual void setRenderFlag(iGraphics::eRenderFlags flag, bool on);
    virtual long getRenderLayer() const { return m_render_layer; }
    virtual void setRenderLayer(long layer) { m_render_layer = static_cast<int32_t>(layer); }
    virtual iGraphics::RenderCallback getRenderSetupCallback() const { return m_render_setup_callback; }
    virtual void setRenderSetupCallback(iGraphics::RenderCallback callback) { m_render_setup_callback = callback; }
    virtual iGraphics::RenderCallback getRenderCallback() const { return m_render_callback; }
    virtual void setRenderCallback(iGraphics::RenderCallback callback) { m_render_callback = callback; }

    void setScale(float scale) { setScale(Vector3(scale, scale, scale)); }
    // Alpha x 255, truncated.
    unsigned char getAlphaByte() const;
    void setAlphaByte(unsigned char alpha) { setAlpha(static_cast<float>(alpha) / 255.0f); }

protected:
    // Only stores the pointer here; the 3D sprite also resets its layer.
    virtual void setTexture(iTexture* texture, unsigned long index);
    virtual void draw() = 0;

    void invalidateTransform() { m_transform_dirty = true; }
    void invalidateSpriteCoords() { m_sprite_coords_dirty = true; }
    void invalidateTextureCoords(unsigned long index);

    // The draw request of this entity: its look, the combined transform and
    // the render layer.
    void fillDrawParams(iGraphics::sEntityDrawParams& params) const;

    bool m_texture_coords_dirty[iGraphics::TEXTURE_COUNT] = {false, false};
    bool m_sprite_coords_dirty = false;
    bool m_transform_dirty = false;

private:
    Vector3 m_position{0.0f, 0.0f, 0.0f};
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    float m_roll = 0.0f;
    Vector3 m_scale{1.0f, 1.0f, 1.0f};
    uint32_t m_transform_flags = 0;
    Matrix4 m_local_transform;
    Matrix4 m_combined_transform;
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    WString m_texture_names[iGraphics::TEXTURE_COUNT];
    WString m_shader_name;
    iTexture* m_textures[iGraphics::TEXTURE_COUNT] = {nullptr, nullptr};
    iShader* m_shader = nullptr;
    const ShaderParams* m_shader_params = nullptr;
    uint32_t m_stencil_value = 0;
    int32_t m_render_layer = 0;
    uint32_t m_render_flags = iGraphics::RF_USE_FILTERING;
    iGraphics::RenderCallback m_render_setup_callback = nullptr;
    iGraphics::RenderCallback m_render_callback = nullptr;
};
} // namespace G3D
