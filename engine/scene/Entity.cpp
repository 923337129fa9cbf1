/*
 * Builds an entity's local matrix on demand and combines it with the parent's matrix while walking
 * the entity tree to draw it. The transform setters store a value and mark the local matrix stale;
 * getLocalTransform rebuilds it when next asked. updateAndDraw hands each node's combined matrix
 * to its entity children, and a derived draw can collect that matrix with the rest of the look
 * through fillDrawParams. Textures and shaders are looked up by name in the resource manager and
 * held as plain pointers that are not released here.
 */
#include "scene/Entity.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"

namespace G3D
{
namespace
{
constexpr float DEGREES = Math::PI / 180.0f;

iResourceManager& resourceManager(const WString& name)
{
    // The name serves only the error message. The dereference below relies on raise leaving by
    // exception.
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources == nullptr)
        Debug::raise(u"error_resource_not_loaded", {{u"#name#", name}});
    return *resources;
}
} // namespace

cEntity::cEntity(cComponent* parent) : cComponent(parent)
{
    // Identity matches the default position, angles and scale, so the dirty flag can start out
    // false.
    m_local_transform.makeIdentity();
    m_combined_transform.makeIdentity();
}

void cEntity::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cComponent::loadUIni(ini, section);

    Utils::fromWString(m_position, ini->get(section, u"position"));
    Utils::fromWString(m_yaw, ini->get(section, u"yaw"));
    Utils::fromWString(m_pitch, ini->get(section, u"pitch"));
    Utils::fromWString(m_roll, ini->get(section, u"roll"));
    Utils::fromWString(m_scale, ini->get(section, u"scale"));
    Utils::fromWString(m_color, ini->get(section, u"color"));

    // Each switch starts from its current state, so a missing key keeps it.
    const struct
    {
        const char16_t* key;
        eTransformFlags flag;
    } mirrors[] = {{u"mirror_x", MIRROR_X}, {u"mirror_y", MIRROR_Y}, {u"mirror_z", MIRROR_Z}};
    for (const auto& mirror : mirrors) {
        bool on = getTransformFlag(mirror.flag);
        Utils::fromWString(on, ini->get(section, mirror.key));
        setTransformFlag(mirror.flag, on);
    }
    const struct
    {
        const char16_t* key;
        iGraphics::eRenderFlags flag;
    } flags[] = {{u"overlay", iGraphics::RF_OVERLAY},
                 {u"ignore_alpha", iGraphics::RF_IGNORE_ALPHA},
                 {u"opaque", iGraphics::RF_OPAQUE},
                 {u"write_stencil", iGraphics::RF_WRITE_STENCIL},
                 {u"use_stencil", iGraphics::RF_USE_STENCIL},
                 {u"clear_stencil", iGraphics::RF_CLEAR_STENCIL},
                 {u"use_filtering", iGraphics::RF_USE_FILTERING}};
    for (const auto& flag : flags) {
        bool on = getRenderFlag(flag.flag);
        Utils::fromWString(on, ini->get(section, flag.key));
        setRenderFlag(flag.flag, on);
    }

    // An empty value is skipped because setTextureName takes an empty name as a request to remove
    // the texture. A section can therefore replace a picture but not clear it; the same holds for
    // the shader.
    const WString picture = ini->get(section, u"picture");
    if (!picture.empty())
        setTextureName(picture, 0);
    const WString picture2 = ini->get(section, u"picture2");
    if (!picture2.empty())
        setTextureName(picture2, 1);
    const WString shader = ini->get(section, u"shader");
    if (!shader.empty())
        setShaderName(shader);
    // Read after the pictures because setting a texture may reset the layer in a derived class; in
    // this order a layer given in the section wins.
    Utils::fromWString(m_render_layer, ini->get(section, u"render_layer"));

    // Position, angles and scale were written past their setters, so this call marks the matrix
    // stale on their behalf.
    invalidateTransform();
}

// --- transform ------------------------------------------------------------------

void cEntity::setPosition(const Vector3& position)
{
    m_position = position;
    invalidateTransform();
}

void cEntity::setYaw(float degrees)
{
    m_yaw = degrees;
    invalidateTransform();
}

void cEntity::setPitch(float degrees)
{
    m_pitch = degrees;
    invalidateTransform();
}

void cEntity::setRoll(float degrees)
{
    m_roll = degrees;
    invalidateTransform();
}

void cEntity::setScale(const Vector3& scale)
{
    m_scale = scale;
    invalidateTransform();
}

void cEntity::setTransformFlag(eTransformFlags flag, bool on)
{
    // With X and Z set the mask is 5; switching Z off gives 5 & ~4 = 1, which leaves X untouched.
    if (on)
        m_transform_flags |= flag;
    else
        m_transform_flags &= ~static_cast<uint32_t>(flag);
    invalidateTransform();
}

const Matrix4& cEntity::getLocalTransform()
{
    if (m_transform_dirty) {
        // Mirroring changes a copy, so getScale still returns the value that was set. A scale of
        // (2, 3, 1) with MIRROR_X is built as (2, -3, 1).
        Vector3 scale = m_scale;
        if (m_transform_flags & MIRROR_X)
            scale.y = -scale.y;
        if (m_transform_flags & MIRROR_Y)
            scale.x = -scale.x;
        if (m_transform_flags & MIRROR_Z)
            scale.z = -scale.z;
        m_local_transform.makeScaling(scale);
        m_local_transform.rotate(m_yaw * DEGREES, m_pitch * DEGREES, m_roll * DEGREES);
        m_local_transform.translate(m_position);
        m_transform_dirty = false;
    }
    return m_local_transform;
}

Vector3 cEntity::getAbsolutePosition() const
{
    // The fourth row holds the translation. The result is relative to whatever matrix the root
    // call received, so under a scene it is in view space, and before the first draw it is (0, 0,
    // 0).
    return Vector3(m_combined_transform._41, m_combined_transform._42, m_combined_transform._43);
}

void cEntity::updateAndDraw(const Matrix4& parent)
{
    // Must precede draw, which reads the combined matrix. Local stands on the left, so it applies
    // first: a child at (1, 0, 0) under a parent moved by (0, 2, 0), with no rotation or scaling,
    // ends at (1, 2, 0).
    m_combined_transform = getLocalTransform() * parent;
    draw();
    // The next child is looked up after the call returns, as in the
    // component update.
    auto& children = getChildren();
    for (auto it = children.begin(); it != children.end(); ++it) {
        cComponent* child = *it;
        // Skipping a child skips its whole subtree, so entities below a hidden or non-entity
        // component are not drawn from here.
        if (!child->isVisible() || !child->isClassID(CLASS_ENTITY))
            continue;
        if (auto* entity = dynamic_cast<cEntity*>(child))
            entity->updateAndDraw(m_combined_transform);
    }
}

// --- look -------------------------------------------------------------------------------

unsigned char cEntity::getAlphaByte() const
{
    // The cast drops the fraction: an alpha of 0.5 gives 127.5 and returns 127.
    return static_cast<unsigned char>(m_color.a * 255.0f);
}

iTexture* cEntity::getTexture(unsigned long index) const
{
    return index < iGraphics::TEXTURE_COUNT ? m_textures[index] : nullptr;
}

const WString& cEntity::getTextureName(unsigned long index) const
{
    return index < iGraphics::TEXTURE_COUNT ? m_texture_names[index] : WString::EMPTY;
}

void cEntity::setTextureName(const WString& name, unsigned long index)
{
    if (index >= iGraphics::TEXTURE_COUNT || m_texture_names[index] == name)
        return;
    // Fetch first: when it raises, the old name and texture stay, and the
    // same name can be tried again once it is loaded.
    iTexture* texture = name.empty() ? nullptr : resourceManager(name).getTexture(name);
    m_texture_names[index] = name;
    // Goes through the virtual setTexture so that a derived class can react to the change; the new
    // name is already stored by then.
    setTexture(texture, index);
}

void cEntity::setTexture(iTexture* texture, unsigned long index)
{
    if (index < iGraphics::TEXTURE_COUNT)
        m_textures[index] = texture;
}

void cEntity::setShaderName(const WString& name)
{
    if (m_shader_name == name)
        return;
    // As with textures, the lookup comes before both assignments, so a raise leaves the old name
    // and shader paired.
    iShader* shader = name.empty() ? nullptr : resourceManager(name).getShader(name);
    m_shader_name = name;
    m_shader = shader;
}

void cEntity::setRenderFlag(iGraphics::eRenderFlags flag, bool on)
{
    if (on)
        m_render_flags |= flag;
    else
        m_render_flags &= ~static_cast<uint32_t>(flag);
}

void cEntity::invalidateTextureCoords(unsigned long index)
{
    if (index < iGraphics::TEXTURE_COUNT)
        m_texture_coords_dirty[index] = true;
}

void cEntity::fillDrawParams(iGraphics::sEntityDrawParams& params) const
{
    params.color = m_color;
    params.textures[0] = m_textures[0];
    params.textures[1] = m_textures[1];
    params.shader = m_shader;
    // Passes on the caller's pointer, not a copy of the list, so the list must outlive its use by
    // the entity.
    params.shaderParams = m_shader_params;
    params.stencilValue = m_stencil_value;
    params.flags = m_render_flags;
    params.renderSetupCallback = m_render_setup_callback;
    params.renderCallback = m_render_callback;
    params.transform = m_combined_transform;
    params.renderLayer = m_render_layer;
}
} // namespace G3D
