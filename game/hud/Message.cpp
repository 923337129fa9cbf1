/*
 * Builds the message from its file in the constructor, then lets process() run the panel and
 * compare the curves' time with their end. When the end is reached the message hands itself to the
 * scavenger.
 */
#include "hud/Message.h"

#include "ui/Scavenger.h"
#include "hud/Decorations.h"
#include "hud/EffectMath.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/CurveController.h"

cGMMessage::cGMMessage(cComponent* loop, const WString& iniPath) : cAlignedPanel(loop)
{
    // Loaded first, because this sets the controller that process() reads without a null test.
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
    // A repeated load replaces the running curves; on the first load the pointer is null and the
    // delete does nothing.
    delete m_controller;
    m_controller = Effects::startCurves(this, ini, section);
    Decorations::loadFamily(ini, u"PICTURE_", Decorations::PICTURE, this, false);
    Decorations::loadFamily(ini, u"TEXT_", Decorations::TEXT, this, false);
}

void cGMMessage::process()
{
    UI::cPanel::process();
    if (m_controller->getEndTime() <= m_controller->getTime())
        cScavenger::discard(this);
}
