/*
 * Builds one picture out of numbered parts and passes its progress on to them, so that they move
 * in step.
 */
#include "hud/GIPalm.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"

cGIPalm::cGIPalm(cComponent* parent) : cGIPicture(parent)
{
}

cGIPalm::~cGIPalm()
{
    m_parts.clear();
}

void cGIPalm::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iUIni* palm = Shell::requireConfig(CONFIG, {u"COMMON"});
    cGIPicture::loadUIni(palm, u"COMMON");
    // Loaded second, so the owner's keys override the common ones.
    cGIPicture::loadUIni(ini, section);
    for (int n = 1;; ++n) {
        const WString part = u"PALM_" + Utils::toWString(n);
        // The first missing number ends the list: with PALM_1, PALM_2 and PALM_4 two parts are
        // made.
        if (!palm->hasSection(part))
            break;
        auto* picture = new cGIPicture(this);
        picture->loadUIni(palm, part);
        pinChild(picture, true);
        picture->show();
        picture->enable();
        picture->activate();
        m_parts.push_back(picture);
    }
}

void cGIPalm::setProgress(float t)
{
    for (cGIPicture* part : m_parts)
        part->setProgress(t);
    cGIPicture::setProgress(t);
}
