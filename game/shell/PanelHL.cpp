/*
 * Reads one section into both the panel and the picture it owns, then neutralises the picture's
 * transform so that the placement is the panel's alone. Texture names are passed straight to the
 * picture.
 */
#include "shell/PanelHL.h"

#include "shell/PictureHL.h"

cPanelHL::cPanelHL(cComponent* parent) : UI::cPanel(parent), m_picture(new cPictureHL(this))
{
}

cPanelHL::~cPanelHL()
{
    hide();
    disable();
    deactivate();
    // The panel owns the picture, so it is unpinned while it still exists and deleted only then.
    unpinChild(m_picture, true);
    delete m_picture;
    m_picture = nullptr;
}

void cPanelHL::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cPanel::loadUIni(ini, section);
    m_picture->loadUIni(ini, section);

    // The picture has just read the same section as the panel, so its own placement must be reset
    // after loading, not before.
    m_picture->setDeep(0.0f);
    m_picture->setPosition(Vector2(0.0f, 0.0f));
    m_picture->setScale(Vector2(1.0f, 1.0f));
    m_picture->setAngle(0.0f);
    m_picture->setAlpha(1.0f);
    m_picture->setTransformOffset(Vector2(0.0f, 0.0f));
    m_picture->setAutoFiltering(true);
    pinChild(m_picture, true);
    m_picture->enable();
    m_picture->show();
    m_picture->activate();
}

const WString& cPanelHL::getTextureName(unsigned long layer) const
{
    // The picture is gone only while the panel is being destroyed.
    return m_picture != nullptr ? m_picture->getTextureName(layer) : WString::EMPTY;
}

void cPanelHL::setTextureName(const WString& name, unsigned long layer)
{
    if (m_picture != nullptr)
        m_picture->setTextureName(name, layer);
}
