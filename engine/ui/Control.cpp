#include "ui/Control.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/UIni.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "ui/Panel.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
// Degrees to radians as the single-precision constant, and its reciprocal
// computed once for the way back.
const float DEG_TO_RAD = 0.017453292f;
const float RAD_TO_DEG = 1.0f / DEG_TO_RAD;

iResourceManager* resources(const WString& name)
{
    iResourceManager* manager = iResourceManager::getInstance();
    if (manager == nullptr)
        Debug::raise(u"error_resource_not_loaded", {{u"#name#", name}});
    return manager;
}

const WString& emptyName()
{
    static const WString empty;
    return empty;
}
} // namespace

cControl::cControl(cComponent* parent) : cComponent(parent) {}

cControl::~cControl()
{
    // Hiding takes the control out of the UI manager and hides the subtree.
    hide();
    // Also when a subclass's hook skipped it: a destroyed control must never
    // be drawn again.
    cUIManager::removeVisible(this);
    for (cPanel* panel : m_pinned_by)
        panel->forgetPinned(this);
}

// --- configuration ----------------------------------------------------------

void cControl::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadIncludedSection(ini, section);
    cComponent::loadUIni(ini, section);

    auto value = [&](const char16_t* key) { return ini->get(section, key); };

    float deep = m_deep;
    Utils::fromWString(deep, value(u"deep"));
    setDeep(deep);

    Utils::fromWString(m_position, value(u"position"));
    Utils::fromWString(m_scale, value(u"scale"));
    Utils::fromWString(m_angle, value(u"angle"));
    Utils::fromWString(m_transform_flags, value(u"transform_flags"));
    Utils::fromWString(m_transform_offset, value(u"transform_offset"));

    Utils::fromWString(m_color, value(u"color"));
    float alpha = m_color.a * 255.0f;
    Utils::fromWString(alpha, value(u"alpha"));
    if (!(alpha >= 0.0f))
        alpha = 0.0f;
    alpha = std::min(alpha, 255.0f);
    m_color.a = alpha / 255.0f;
    setColor(m_color);

    // The transform flags are set through the virtual setter even when the
    // key is missing: that marks the transform, which is what makes the
    // directly stored values above take effect.
    const struct
    {
        const char16_t* key;
        eTransformFlags flag;
    } transformKeys[] = {{u"mirror_x", TF_MIRROR_X}, {u"mirror_y", TF_MIRROR_Y}, {u"centered", TF_CENTERED}};
    for (const auto& k : transformKeys) {
        bool on = getTransformFlag(k.flag);
        Utils::fromWString(on, value(k.key));
        setTransformFlag(k.flag, on);
    }

    const struct
    {
        const char16_t* key;
        iGraphics::eRenderFlags flag;
    } renderKeys[] = {
        {u"overlay", iGraphics::RF_OVERLAY},
        {u"ignore_alpha", iGraphics::RF_IGNORE_ALPHA},
        {u"opaque", iGraphics::RF_OPAQUE},
        {u"write_stencil", iGraphics::RF_WRITE_STENCIL},
        {u"use_stencil", iGraphics::RF_USE_STENCIL},
        {u"clear_stencil", iGraphics::RF_CLEAR_STENCIL},
        {u"use_filtering", iGraphics::RF_USE_FILTERING},
    };
    for (const auto& k : renderKeys) {
        bool on = getRenderFlag(k.flag);
        Utils::fromWString(on, value(k.key));
        setRenderFlag(k.flag, on);
    }

    const WString picture = value(u"picture");
    if (!picture.empty())
        setTextureName(picture, 0);
    const WString picture2 = value(u"picture2");
    if (!picture2.empty())
        setTextureName(picture2, 1);
    const WString shader = value(u"shader");
    if (!shader.empty())
        setShaderName(shader);

    changed();
}

const cControl& cControl::operator=(const cControl& source)
{
    if (&source == this)
        return *this;
    setDeep(source.m_deep);
    m_position = source.m_position;
    m_scale = source.m_scale;
    m_angle = source.m_angle;
    m_transform_offset = source.m_transform_offset;
    m_centering_offset = source.m_centering_offset;
    m_transform_flags = source.m_transform_flags;
    // Chaining needs a control above this one.
    m_use_parent_transform = source.m_use_parent_transform;
    if (getParent() == nullptr || !getParent()->isClassID(CLASS_CONTROL))
        m_use_parent_transform = false;
    m_render_flags = source.m_render_flags;
    m_render_setup_callback = source.m_render_setup_callback;
    m_render_callback = source.m_render_callback;
    for (unsigned long layer = 0; layer < iGraphics::TEXTURE_COUNT; ++layer)
        setTextureName(source.getTextureName(layer), layer);
    setShaderName(source.m_shader_name);
    changed();
    // The copied placement must reach the local transform of a control that
    // was already up to date.
    changedLocalTransform();
    return *this;
}

// --- registration -------------------------------------------------------------

void cControl::onShow()
{
    cUIManager::addVisible(this);
}

void cControl::onHide()
{
    cUIManager::removeVisible(this);
}

// --- transform ------------------------------------------------------------------

void cControl::setPosition(const Vector2& position)
{
    m_position = position;
    changedSpriteCoords();
    changedLocalTransform();
}

void cControl::setScale(float scale)
{
    m_scale = Vector2(scale, scale);
    changedLocalTransform();
}

void cControl::setScale(const Vector2& scale)
{
    m_scale = scale;
    changedLocalTransform();
}

void cControl::setAngle(float angle)
{
    m_angle = angle;
    changedLocalTransform();
}

void cControl::setTransformOffset(const Vector2& offset)
{
    m_transform_offset = offset;
    changedLocalTransform();
}

void cControl::setCenteringOffset(const Vector2& offset)
{
    m_centering_offset = offset;
    changedLocalTransform();
}

void cControl::setTransformFlag(eTransformFlags flag, bool value)
{
    if (value)
        m_transform_flags |= flag;
    else
        m_transform_flags &= ~uint32_t(flag);
    changedLocalTransform();
}

void cControl::clearOwnerTransform()
{
    setAngle(0.0f);
    setTransformOffset(Vector2(0.0f, 0.0f));
    setTransformFlag(TF_MIRROR_X, false);
    setTransformFlag(TF_MIRROR_Y, false);
}

float cControl::getAngleRadians() const
{
    return getAngle() * DEG_TO_RAD;
}

void cControl::setAngleRadians(float radians)
{
    setAngle(radians * RAD_TO_DEG);
}

void cControl::makeLocalTransform()
{
    // p' = ((p + offset) scaled, rotated) + position (+ centering offset).
    const float sx = (m_transform_flags & TF_MIRROR_Y) ? -m_scale.x : m_scale.x;
    const float sy = (m_transform_flags & TF_MIRROR_X) ? -m_scale.y : m_scale.y;
    Matrix3 translation, scaling, rotation;
    translation.makeTranslation(m_transform_offset);
    scaling.makeScaling(Vector2(sx, sy));
    rotation.makeRotation(m_angle * DEG_TO_RAD);
    m_local_transform = translation * scaling * rotation;
    m_local_transform[2][0] += m_position.x;
    m_local_transform[2][1] += m_position.y;
    if (!(m_transform_flags & TF_CENTERED)) {
        m_local_transform[2][0] += m_centering_offset.x;
        m_local_transform[2][1] += m_centering_offset.y;
    }
    m_changed_local_transform = false;
}

void cControl::updateTransform()
{
    if (m_changed_local_transform)
        makeLocalTransform();
    m_combined_transform = m_local_transform;
    cComponent* parent = getParent();
    if (m_use_parent_transform && parent != nullptr && parent->isClassID(CLASS_CONTROL))
        m_combined_transform = m_local_transform * static_cast<cControl*>(parent)->getCombinedTransform();
    m_changed_parent_transform = false;
}

Vector2 cControl::getAbsolutePosition()
{
    const Matrix3& m = getCombinedTransform();
    return Vector2(m[2][0], m[2][1]);
}

Vector2 cControl::getAbsoluteScale()
{
    const Matrix3& m = getCombinedTransform();
    return Vector2(m[0][0], m[1][1]);
}

const Matrix3& cControl::getLocalTransform()
{
    updateParams();
    return m_local_transform;
}

const Matrix3& cControl::getCombinedTransform()
{
    updateParams();
    return m_combined_transform;
}

void cControl::setUseParentTransform(bool use)
{
    if (m_use_parent_transform == use)
        return;
    m_use_parent_transform = use;
    invalidateParentTransform();
}

void cControl::invalidateParentTransform()
{
    changedParentTransform();
}

// --- depth ------------------------------------------------------------------------

void cControl::updateDeep()
{
    if (getAbsoluteDeep() != m_combined_deep)
        cUIManager::changeDeep(this);
}

void cControl::setDeep(float deep)
{
    // A non-finite depth has no place in the drawing order.
    if (!std::isfinite(deep))
        return;
    m_deep = deep;
    updateDeep();
}

void cControl::setParentDeep(float deep)
{
    if (!std::isfinite(deep))
        return;
    m_parent_deep = deep;
    updateDeep();
}

void cControl::setUseParentDeep(bool use)
{
    if (m_use_parent_deep == use)
        return;
    m_use_parent_deep = use;
    updateDeep();
}

// --- colour -------------------------------------------------------------------------

void cControl::setColor(const Color& color)
{
    m_color = color;
    m_combined_color = m_color * m_parent_color;
    changedColor();
}

void cControl::setAlpha(float alpha)
{
    m_color.a = alpha;
    m_combined_color.a = m_color.a * m_parent_color.a;
    changedColor();
}

void cControl::setParentColor(const Color& color)
{
    m_parent_color = color;
    m_combined_color = m_color * m_parent_color;
    changedColor();
}

unsigned char cControl::getAlphaByte() const
{
    return static_cast<unsigned char>(getAlpha() * 255.0f);
}

void cControl::setAlphaByte(unsigned char alpha)
{
    setAlpha(static_cast<float>(alpha) / 255.0f);
}

// --- render state ----------------------------------------------------------------------

void cControl::setRenderFlag(iGraphics::eRenderFlags flag, bool value)
{
    if (value)
        m_render_flags |= static_cast<uint32_t>(flag);
    else
        m_render_flags &= ~static_cast<uint32_t>(flag);
}

// --- resources -----------------------------------------------------------------------

void cControl::changedTexture(unsigned long layer)
{
    if (isValidLayer(layer))
        m_changed_texture[layer] = true;
}

void cControl::changedTextureCoords(unsigned long layer)
{
    if (isValidLayer(layer))
        m_changed_texture_coords[layer] = true;
}

iTexture* cControl::getTexture(unsigned long layer)
{
    if (!isValidLayer(layer))
        return nullptr;
    if (m_changed_texture[layer])
        changeTexture(layer);
    return m_textures[layer];
}

const WString& cControl::getTextureName(unsigned long layer) const
{
    return isValidLayer(layer) ? m_texture_names[layer] : emptyName();
}

void cControl::setTextureName(const WString& name, unsigned long layer)
{
    if (!isValidLayer(layer) || m_texture_names[layer] == name)
        return;
    m_texture_names[layer] = name;
    changedTexture(layer);
    changedTextureCoords(layer);
    changedSpriteCoords();
}

void cControl::changeTexture(unsigned long layer)
{
    if (!isValidLayer(layer) || !m_changed_texture[layer])
        return;
    const WString& name = m_texture_names[layer];
    if (m_textures[layer] == nullptr || m_fetched_texture_names[layer] != name) {
        if (name.empty()) {
            m_textures[layer] = nullptr;
        } else {
            // A failing fetch raises and leaves the layer marked: the next
            // use tries again.
            m_textures[layer] = resources(name)->getTexture(name);
        }
        m_fetched_texture_names[layer] = name;
    }
    m_changed_texture[layer] = false;
}

iShader* cControl::getShader()
{
    if (m_changed_shader)
        changeShader();
    return m_shader;
}

void cControl::setShaderName(const WString& name)
{
    if (m_shader_name == name)
        return;
    m_shader_name = name;
    changedShader();
}

void cControl::changeShader()
{
    if (!m_changed_shader)
        return;
    if (m_shader == nullptr || m_fetched_shader_name != m_shader_name) {
        if (m_shader_name.empty())
            m_shader = nullptr;
        else
            m_shader = resources(m_shader_name)->getShader(m_shader_name);
        m_fetched_shader_name = m_shader_name;
    }
    m_changed_shader = false;
}

void cControl::resetResources()
{
    for (unsigned long layer = 0; layer < iGraphics::TEXTURE_COUNT; ++layer) {
        m_textures[layer] = nullptr;
        m_fetched_texture_names[layer].clear();
        m_changed_texture[layer] = true;
    }
    m_shader = nullptr;
    m_fetched_shader_name.clear();
    m_changed_shader = true;
    changeTexture(0);
    changeTexture(1);
    changeShader();
}

// --- update ----------------------------------------------------------------------------

void cControl::updateParams()
{
    if (m_changed_shader)
        changeShader();
    for (unsigned long layer = 0; layer < iGraphics::TEXTURE_COUNT; ++layer)
        if (m_changed_texture[layer])
            changeTexture(layer);
    if (!m_changed_local_transform && !m_changed_parent_transform && !m_changed)
        return;
    updateTransform();
}
} // namespace UI
