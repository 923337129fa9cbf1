#pragma once

#include "base/Export.h"
#include "ui/Panel.h"

namespace UI
{
class cPicture;

// A panel with one background picture, created with the panel, loaded from
// the panel's own section and pinned to it at the panel's origin and depth.
// The panel's texture layers are the picture's.
class TK_API cTmpPanel : public cPanel
{
public:
    explicit cTmpPanel(cComponent* parent);
    // A copy would have to share the owned picture.
    cTmpPanel(const cTmpPanel&) = delete;
    cTmpPanel& operator=(const cTmpPanel&) = delete;
    ~cTmpPanel() override;

    eClassID getClassID() const override { return CLASS_PANEL; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_CONTROL || id == CLASS_PANEL;
    }
    void loadUIni(iUIni* ini, const WString& section) override;
    const WString& getTextureName(unsigned long layer) const override;
    void setTextureName(const WString& name, unsigned long layer) override;

    cPicture* getPicture() { return m_picture; }

private:
    cPicture* m_picture = nullptr;
};
} // namespace UI
