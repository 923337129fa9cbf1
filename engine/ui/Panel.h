#pragma once

#include "base/Export.h"
#include "ui/Control.h"

#include <set>

namespace UI
{
// The container control: draws nothing itself and carries pinned children,
// controls that take the panel's transform as their parent transform, its
// combined colour as their parent colour and, on request, its depth as their
// parent depth. Every later change of the panel's transform, colour or depth
// is passed on to them at once, in address order, each child panel passing it
// on to its own pinned children before the next sibling.
class TK_API cPanel : public cControl
{
public:
    explicit cPanel(cComponent* parent);
    cPanel(const cPanel&) = delete;
    ~cPanel() override;

    eClassID getClassID() const override { return CLASS_PANEL; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_CONTROL || id == CLASS_PANEL;
    }
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override { cComponent::process(); }

    // A new panel under parent with this one's control fields; no children,
    // pinned or other, are cloned.
    cControl* clone(cComponent* parent) override;
    void draw() override {}

    void setPosition(const Vector2& position) override;
    void setScale(float scale) override;
    void setScale(const Vector2& scale) override;
    void setAngle(float angle) override;
    void setTransformOffset(const Vector2& offset) override;
    void setCenteringOffset(const Vector2& offset) override;
    void setTransformFlag(eTransformFlags flag, bool value) override;
    void setDeep(float deep) override;
    void setParentDeep(float deep) override;
    void setUseParentTransform(bool use) override;
    void invalidateParentTransform() override;
    void setColor(const Color& color) override;
    void setAlpha(float alpha) override;
    void setParentColor(const Color& color) override;
    virtual void setAlphaByte(unsigned char alpha);

    // The child follows the panel's transform and colour, and its depth when
    // useParentDeep is set.
    void pinChild(cControl* child, bool useParentDeep);
    // The child stops following; with flag true it keeps its own depth.
    void unpinChild(cControl* child, bool flag);
    const std::set<cControl*>& getPinnedChildren() const { return m_pinned; }

    const cPanel& operator=(const cPanel& source);

private:
    friend class cControl;

    void invalidateChildrenTransform();
    void updateChildrenColor();
    void updateChildrenDeep();
    // A pinned control that dies leaves the set without being called.
    void forgetPinned(cControl* child) { m_pinned.erase(child); }
    void releasePinned();

    std::set<cControl*> m_pinned;
};
} // namespace UI
