#include "hud/Message.h"

#include "core/Scavenger.h"
#include "hud/Decorations.h"
#include "hud/EffectMath.h"
#include "resources/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/CurveController.h"

cGMMessage::cGMMessage(cComponent* loop, const WString& iniPath) : cAlignedPanel(loop)
{
    loadUIni(Shell::findConfig(iniPath), u"COMMON");
    show();
    enable();
    activate();
}

cGMMessage::~cGMMessage()
{
    hide();
    disable();
    deactivate();
}

void cGMMessage::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr)
        cAlignedPanel::loadUIni(ini, section);
    WString curve;
    WString folder;
    Effects::readKey(ini, section, u"curve", curve);
    Effects::readKey(ini, section, u"folder", folder);
    delete m_controller;
    m_controller = new cCurveController(this, nullptr, false, true, u"", false);
    m_controller->loadCurves(curve, folder);
    Decorations::loadFamily(ini, u"PICTURE_", Decorations::PICTURE, this, false);
    Decorations::loadFamily(ini, u"TEXT_", Decorations::TEXT, this, false);
}

void cGMMessage::process()
{
    UI::cPanel::process();
    if (m_controller->getEndTime() <= m_controller->getTime())
        cScavenger::discard(this);
}
