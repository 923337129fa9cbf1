#include "ui/TmpPanel.h"

#include "ui/Picture.h"

namespace UI
{
cTmpPanel::cTmpPanel(cComponent* parent) : cPanel(parent)
{
    m_picture = new cPicture(this);
}

cTmpPanel::~cTmpPanel()
{
    hide();
    disable();
    deactivate();
    delete m_picture;
    m_picture = nullptr;
}

const WString& cTmpPanel::getTextureName(unsigned long layer) const
{
    return m_picture->getTextureName(layer);
}

void cTmpPanel::setTextureName(const WString& name, unsigned long layer)
{
    m_picture->setTextureName(name, layer);
}

void cTmpPanel::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadIncludedSection(ini, section);
    cControl::loadUIni(ini, section);
    // Every key of the section also applies to the picture...
    m_picture->loadUIni(ini, section);
    // ...which then sits at the panel's origin: it keeps the section's colour
    // and its "centered" setting, nothing else of the placement.
    m_picture->setDeep(0.0f);
    m_picture->setPosition(Vector2(0.0f, 0.0f));
    m_picture->setScale(Vector2(1.0f, 1.0f));
    m_picture->setAlpha(1.0f);
    m_picture->setAutoFiltering(true);
    m_picture->clearOwnerTransform();
    pinChild(m_picture, true);
    m_picture->enable();
    m_picture->show();
    m_picture->activate();
}
} // namespace UI
