#pragma once

#include "core/Color.h"
#include "base/Export.h"
#include "core/Matrix3.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "render/Graphics.h"
#include "ui/Component.h"

#include <cstdint>
#include <list>
#include <vector>

class iTexture;
class iShader;

namespace UI
{
class cUIManager;
class cPanel;

// The abstract base of every 2D control: a 2D transform (position, scale,
// angle in degrees, transform offset, centering offset, mirror flags) that can
// chain to the parent's, a depth that orders drawing, a colour multiplied with
// one handed down by the parent, two texture layers and a shader fetched by
// name from the resource manager, and the render state every sprite carries.
//
// Setters store and set change marks; updateParams, the transform getters and
// the resource getters bring the derived data up to date when called. A
// visible control is registered with the UI manager, which calls updateParams
// and draw once per frame in depth order.
class TK_API cControl : public cComponent
{
public:
    enum eTransformFlags : uint32_t
    {
        TF_MIRROR_X = 1,  // negates the y scale: upside down
        TF_MIRROR_Y = 2,  // negates the x scale: left to right
        TF_CENTERED = 4,  // without it the centering offset is added
    };
    using RenderCallback = iGraphics::RenderCallback;
    using ShaderParams = std::list<iGraphics::sShaderParameter>;

    explicit cControl(cComponent* parent);
    // A memberwise copy would share the parent's children set and the
    // registrations; controls are duplicated with clone and operator=.
    cControl(const cControl&) = delete;
    ~cControl() override;

    eClassID getClassID() const override { return CLASS_CONTROL; }
    bool isClassID(eClassID id) const override { return id == CLASS_COMPONENT || id == CLASS_CONTROL; }
    void loadUIni(iUIni* ini, const WString& section) override;

    // A new control of the same class under parent, built on operator=.
    // Every concrete control makes its own copy: one that does not cannot
    // be built.
    virtual cControl* clone(cComponent* parent) = 0;
    virtual void draw() = 0;

    virtual const Vector2& getPosition() const { return m_position; }
    virtual void setPosition(const Vector2& position);
    virtual const Vector2& getScale() const { return m_scale; }
    virtual void setScale(float scale);
    virtual void setScale(const Vector2& scale);
    // Degrees.
    virtual float getAngle() const { return m_angle; }
    virtual void setAngle(float angle);
    virtual const Vector2& getTransformOffset() const { return m_transform_offset; }
    virtual void setTransformOffset(const Vector2& offset);
    virtual const Vector2& getCenteringOffset() const { return m_centering_offset; }
    virtual void setCenteringOffset(const Vector2& offset);
    // True when any of the given bits is set.
    virtual bool getTransformFlag(eTransformFlags flag) const { return (m_transform_flags & flag) != 0; }
    virtual void setTransformFlag(eTransformFlags flag, bool value);
    // For a child that loaded its owner's section and then follows the
    // owner's transform: drops the angle, the mirroring and the transform
    // offset it took from that section, which the owner already applies.
    void clearOwnerTransform();

    virtual float getDeep() const { return m_deep; }
    virtual void setDeep(float deep);
    virtual float getParentDeep() const { return m_parent_deep; }
    virtual void setParentDeep(float deep);
    // deep + parent deep when the parent's depth is used, else deep.
    virtual float getAbsoluteDeep() const { return m_use_parent_deep ? m_deep + m_parent_deep : m_deep; }
    virtual bool isUseParentDeep() const { return m_use_parent_deep; }
    virtual void setUseParentDeep(bool use);

    virtual Vector2 getAbsolutePosition();
    virtual Vector2 getAbsoluteScale();
    virtual const Matrix3& getLocalTransform();
    virtual const Matrix3& getCombinedTransform();
    virtual bool getUseParentTransform() const { return m_use_parent_transform; }
    virtual void setUseParentTransform(bool use);
    virtual void invalidateParentTransform();

    virtual const Color& getColor() const { return m_color; }
    virtual void setColor(const Color& color);
    virtual float getAlpha() const { return m_color.a; }
    virtual void setAlpha(float alpha);
    virtual const Color& getParentColor() const { return m_parent_color; }
    virtual void setParentColor(const Color& color);
    virtual const Color& getCombinedColor() const { return m_combined_color; }
    virtual float getCombinedAlpha() const { return m_combined_color.a; }

    virtual iTexture* getTexture(unsigned long layer);
    virtual const WString& getTextureName(unsigned long layer) const;
    virtual void setTextureName(const WString& name, unsigned long layer);
    virtual void setTextureMapModeU(eTextureMapMode mode) { m_map_mode_u = mode; }
    virtual void setTextureMapModeV(eTextureMapMode mode) { m_map_mode_v = mode; }
    virtual eTextureMapMode getTextureMapModeU() { return m_map_mode_u; }
    virtual eTextureMapMode getTextureMapModeV() { return m_map_mode_v; }

    virtual RenderCallback getRenderSetupCallback() const { return m_render_setup_callback; }
    virtual void setRenderSetupCallback(RenderCallback callback) { m_render_setup_callback = callback; }
    virtual RenderCallback getRenderCallback() const { return m_render_callback; }
    virtual void setRenderCallback(RenderCallback callback) { m_render_callback = callback; }
    virtual unsigned long getRenderFlags() const { return m_render_flags; }
    // Replaces the whole set.
    virtual void setRenderFlags(unsigned long flags) { m_render_flags = static_cast<uint32_t>(flags); }
    // True when any of the given bits is set.
    virtual bool getRenderFlag(iGraphics::eRenderFlags flag) const { return (m_render_flags & flag) != 0; }
    virtual void setRenderFlag(iGraphics::eRenderFlags flag, bool value);
    virtual unsigned long getStencilValue() const { return m_stencil_value; }
    virtual void setStencilValue(unsigned long value) { m_stencil_value = static_cast<uint32_t>(value); }

    virtual iShader* getShader();
    virtual const WString& getShaderName() const { return m_shader_name; }
    virtual void setShaderName(const WString& name);
    // The list is not owned by the control.
    virtual const ShaderParams* getShaderParams() const { return m_shader_params; }
    virtual void setShaderParams(const ShaderParams* params) { m_shader_params = params; }

    // Forgets the textures and the shader and fetches them again by name.
    virtual void resetResources();
    virtual void updateParams();

    unsigned char getAlphaByte() const;
    void setAlphaByte(unsigned char alpha);
    float getAngleRadians() const;
    void setAngleRadians(float radians);

    // Selected fields only: depth, transform, render flags and callbacks,
    // texture and shader names. Colour, stencil, map modes and shader
    // parameters stay.
    const cControl& operator=(const cControl& source);

protected:
    void onShow() override;
    void onHide() override;

    virtual void changeTexture(unsigned long layer);

    void changed() { m_changed = true; }
    void changedColor() { m_changed_color = true; }
    void changedLocalTransform() { m_changed_local_transform = true; }
    void changedParentTransform() { m_changed_parent_transform = true; }
    void changedShader() { m_changed_shader = true; }
    void changedSpriteCoords() { m_changed_sprite_coords = true; }
    void changedTexture(unsigned long layer);
    void changedTextureCoords(unsigned long layer);

    void changeShader();
    // Local transform when marked, then the combined transform; clears the
    // parent-transform mark.
    void updateTransform();
    // Reports the depth to the UI manager when it moved.
    void updateDeep();

    static bool isValidLayer(unsigned long layer) { return layer < iGraphics::TEXTURE_COUNT; }

    // Change marks.
    bool m_changed = true;
    bool m_changed_texture[iGraphics::TEXTURE_COUNT] = {false, false};
    bool m_changed_texture_coords[iGraphics::TEXTURE_COUNT] = {false, false};
    bool m_changed_color = false;
    bool m_changed_sprite_coords = true;
    bool m_changed_local_transform = true;
    bool m_changed_parent_transform = true;
    bool m_changed_shader = true;

    Vector2 m_position{0.0f, 0.0f};
    Vector2 m_scale{1.0f, 1.0f};
    float m_angle = 0.0f;
    Vector2 m_transform_offset{0.0f, 0.0f};
    Vector2 m_centering_offset{0.0f, 0.0f};
    uint32_t m_transform_flags = TF_CENTERED;
    Matrix3 m_local_transform;
    Matrix3 m_combined_transform;
    bool m_use_parent_transform = false;

    float m_deep = 0.0f;
    float m_parent_deep = 0.0f;
    bool m_use_parent_deep = false;

    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_parent_color{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_combined_color{1.0f, 1.0f, 1.0f, 1.0f};

    WString m_texture_names[iGraphics::TEXTURE_COUNT];
    WString m_shader_name;
    iTexture* m_textures[iGraphics::TEXTURE_COUNT] = {nullptr, nullptr};
    eTextureMapMode m_map_mode_u = TMM_CLAMP;
    eTextureMapMode m_map_mode_v = TMM_CLAMP;
    iShader* m_shader = nullptr;
    const ShaderParams* m_shader_params = nullptr;
    uint32_t m_stencil_value = 0;
    uint32_t m_render_flags = 0;
    RenderCallback m_render_setup_callback = nullptr;
    RenderCallback m_render_callback = nullptr;

private:
    friend class cUIManager;
    friend class cPanel;

    void makeLocalTransform();
    void updateCombinedDeep() { m_combined_deep = getAbsoluteDeep(); }
    float getCombinedDeep() const { return m_combined_deep; }

    // The absolute depth last reported to the UI manager: its sort key.
    float m_combined_deep = 0.0f;
    // The names the held resources were fetched under. Held pointers are
    // borrowed and may outlive their resource group, so names are compared
    // with these instead of asking the resource.
    WString m_fetched_texture_names[iGraphics::TEXTURE_COUNT];
    WString m_fetched_shader_name;
    // The panels that pinned this control (normally one), which forget it
    // when it dies.
    std::vector<cPanel*> m_pinned_by;
};
} // namespace UI
