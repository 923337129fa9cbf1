/*
 * A panel with one caption child, made in the constructor and filled on load from the section that
 * the panel's own section names.
 */
#include "hud/NewMark.h"

#include "core/UIni.h"
#include "ui/Text.h"

cSHNewMark::cSHNewMark(cComponent* parent) : UI::cTmpPanel(parent)
{
    m_caption = new UI::cText(this);
    pinChild(m_caption, true);
    m_caption->show();
    m_caption->enable();
    m_caption->activate();
}

cSHNewMark::~cSHNewMark()
{
    hide();
    disable();
    deactivate();
}

void cSHNewMark::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cTmpPanel::loadUIni(ini, section);
    // Without the key the caption is not loaded and keeps what it had.
    const WString caption = ini->get(section, u"tag_text");
    if (!caption.empty())
        m_caption->loadUIni(ini, caption);
}
