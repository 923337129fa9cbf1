/*
 * Holds a set of pinned controls and hands its own transform, colour and depth down to them. Each
 * setter first updates the panel and then walks the set: a transform change only invalidates the
 * children, while colour and depth are pushed as values. The calls on a child are virtual, so a
 * pinned panel carries the change on to its own children. Every pin is recorded twice, in m_pinned
 * here and in the child's m_pinned_by, and both sides must change together.
 */
#include "ui/Panel.h"

#include <algorithm>

namespace UI
{
cPanel::cPanel(cComponent* parent) : cControl(parent) {}

cPanel::~cPanel()
{
    hide();
    disable();
    deactivate();
    releasePinned();
}

// Only the links are cut; the children keep the parent colour, depth and flags they had. Without
// this, a child that outlives the panel would hold a dangling pointer in m_pinned_by.
void cPanel::releasePinned()
{
    for (cControl* child : m_pinned)
        child->m_pinned_by.erase(std::remove(child->m_pinned_by.begin(), child->m_pinned_by.end(), this),
                                 child->m_pinned_by.end());
    m_pinned.clear();
}

void cPanel::loadUIni(iUIni* ini, const WString& section)
{
    cControl::loadUIni(ini, section);
}

cControl* cPanel::clone(cComponent* parent)
{
    auto* copy = new cPanel(parent);
    // The copy constructor is deleted, so the copy is built empty and then given the control
    // fields. The panel's own operator= does the same and leaves m_pinned of the target as it was.
    copy->cControl::operator=(*this);
    return copy;
}

const cPanel& cPanel::operator=(const cPanel& source)
{
    if (&source != this)
        cControl::operator=(source);
    return *this;
}

// --- pinning ------------------------------------------------------------------

void cPanel::pinChild(cControl* child, bool useParentDeep)
{
    if (child == nullptr)
        return;
    child->setUseParentTransform(true);
    // The combined colour already includes the panel's own parent colour, so tints multiply down
    // through nested panels.
    child->setParentColor(getCombinedColor());
    child->setUseParentDeep(useParentDeep);
    // Passed even when useParentDeep is false; the flag only selects whether the child uses it.
    child->setParentDeep(getAbsoluteDeep());
    // Pinning a child again refreshes its settings, but the insert then reports no new entry and
    // the back link is not doubled.
    if (m_pinned.insert(child).second)
        child->m_pinned_by.push_back(this);
}

void cPanel::unpinChild(cControl* child, bool flag)
{
    if (child == nullptr)
        return;
    child->setUseParentTransform(false);
    // White is the neutral parent colour: multiplying by 1 leaves the child's own colour.
    child->setParentColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    child->setUseParentDeep(!flag);
    // The settings above are reset even for a control that was not pinned here; the back link is
    // removed only if there was one.
    if (m_pinned.erase(child) != 0)
        child->m_pinned_by.erase(std::remove(child->m_pinned_by.begin(), child->m_pinned_by.end(), this),
                                 child->m_pinned_by.end());
}

void cPanel::invalidateChildrenTransform()
{
    for (cControl* child : m_pinned)
        child->invalidateParentTransform();
}

void cPanel::updateChildrenColor()
{
    for (cControl* child : m_pinned)
        child->setParentColor(getCombinedColor());
}

void cPanel::updateChildrenDeep()
{
    for (cControl* child : m_pinned)
        child->setParentDeep(getAbsoluteDeep());
}

// --- transform ------------------------------------------------------------------

void cPanel::setPosition(const Vector2& position)
{
    if (position == m_position)
        return;
    m_position = position;
    changedSpriteCoords();
    changedLocalTransform();
    invalidateChildrenTransform();
}

void cPanel::setScale(float scale)
{
    // Both axes have to match: a scale of (2, 3) set to 2 still becomes (2, 2).
    if (m_scale.x == scale && m_scale.y == scale)
        return;
    m_scale = Vector2(scale, scale);
    changedLocalTransform();
    invalidateChildrenTransform();
}

void cPanel::setScale(const Vector2& scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    changedLocalTransform();
    invalidateChildrenTransform();
}

void cPanel::setAngle(float angle)
{
    if (angle == m_angle)
        return;
    m_angle = angle;
    changedLocalTransform();
    invalidateChildrenTransform();
}

void cPanel::setTransformOffset(const Vector2& offset)
{
    m_transform_offset = offset;
    changedLocalTransform();
    invalidateChildrenTransform();
}

void cPanel::setCenteringOffset(const Vector2& offset)
{
    m_centering_offset = offset;
    changedLocalTransform();
    invalidateChildrenTransform();
}

void cPanel::setTransformFlag(eTransformFlags flag, bool value)
{
    if (value)
        m_transform_flags |= flag;
    else
        m_transform_flags &= ~uint32_t(flag);
    changedLocalTransform();
    invalidateChildrenTransform();
}

void cPanel::setUseParentTransform(bool use)
{
    if (use != m_use_parent_transform) {
        m_use_parent_transform = use;
        invalidateParentTransform();
    }
    invalidateChildrenTransform();
}

void cPanel::invalidateParentTransform()
{
    // Reached from a parent panel's walk over its children; passing it on here carries the change
    // to deeper levels.
    changedParentTransform();
    invalidateChildrenTransform();
}

// --- depth ----------------------------------------------------------------------

void cPanel::setDeep(float deep)
{
    if (deep == getDeep())
        return;
    const float before = m_deep;
    cControl::setDeep(deep);
    // The base setter decides what is stored, so the field is compared with its earlier value and
    // the children are told only of a real change.
    if (m_deep != before)
        updateChildrenDeep();
}

void cPanel::setParentDeep(float deep)
{
    cControl::setParentDeep(deep);
    updateChildrenDeep();
}

// --- colour ---------------------------------------------------------------------

void cPanel::setColor(const Color& color)
{
    cControl::setColor(color);
    updateChildrenColor();
}

void cPanel::setAlpha(float alpha)
{
    changedColor();
    m_color.a = alpha;
    // Only the alpha product is redone: 0.5 under a parent alpha of 0.5 gives 0.25. It has to be
    // ready before the children are updated, as they receive the combined colour.
    m_combined_color.a = m_color.a * m_parent_color.a;
    updateChildrenColor();
}

void cPanel::setParentColor(const Color& color)
{
    cControl::setParentColor(color);
    updateChildrenColor();
}

void cPanel::setAlphaByte(unsigned char alpha)
{
    // Maps 0..255 onto 0..1, so 51 becomes 0.2.
    setAlpha(static_cast<float>(alpha) / 255.0f);
    updateChildrenColor();
}
} // namespace UI
