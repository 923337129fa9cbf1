#pragma once

#include "core/WString.h"
#include "ui/Panel.h"

class cPictureHL;
class iUIni;

// A configurable panel (children, a transform) with one highlightable
// picture inside that sits exactly on the panel. The panel's texture is the
// picture's.
class cPanelHL : public UI::cPanel
{
public:
    explicit cPanelHL(cComponent* parent);
    cPanelHL(const cPanelHL&) = delete;
    cPanelHL& operator=(const cPanelHL&) = delete;
    ~cPanelHL() override;

    // The panel's keys, then the picture's from the same section; the
    // picture is then put back on the panel: depth 0, no offset, scale 1,
    // angle 0, alpha 1, automatic filtering on, pinned, shown and running.
    void loadUIni(iUIni* ini, const WString& section) override;
    const WString& getTextureName(unsigned long layer) const override;
    void setTextureName(const WString& name, unsigned long layer) override;

    cPictureHL* getPicture() const { return m_picture; }

private:
    cPictureHL* m_picture = nullptr;
};
