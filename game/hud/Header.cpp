/*
 * Loads the panel's own keys, then adds decorations from sections named after its section; a null
 * ini leaves the header unchanged.
 */
#include "hud/Header.h"

#include "hud/Decorations.h"

cHeader::cHeader(cComponent* parent) : cGamePanel(parent)
{
}

void cHeader::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, section);
    Decorations::loadFamily(ini, section + u"_PICTURE_", Decorations::PICTURE, this, true);
    Decorations::loadFamily(ini, section + u"_TEXT_", Decorations::TEXT, this, false);
}
