/*
 * Shows a number on a panel pinned to its parent and removes it when the text's curves have run
 * out. The constructor does all the setup, from the config keys to the curve controller on the
 * text, and the per-frame update just watches that controller's time.
 */
#include "hud/FxTray.h"

#include "core/Convert.h"
#include "ui/Scavenger.h"
#include "hud/Decorations.h"
#include "hud/EffectMath.h"
#include "core/UIni.h"
#include "shell/CurveController.h"
#include "ui/Text.h"

cFxTray::cFxTray(UI::cPanel* parent, const Color& color, int number) : UI::cPanel(parent)
{
    if (parent != nullptr)
        parent->pinChild(this, true);
    iUIni* ini = Effects::config(CONFIG);
    if (ini != nullptr)
        UI::cPanel::loadUIni(ini, u"COMMON");
    m_text = new UI::cText(this);
    if (ini != nullptr)
        m_text->loadUIni(ini, u"TEXT");
    // Colour and number are set after the text's keys are loaded, so the caller's values win over
    // the config.
    m_text->setColor(color);
    m_text->setTextIndirect(Utils::toWString(number));
    pinChild(m_text, true);
    m_text->show();
    m_text->enable();
    m_text->activate();
    WString curve;
    WString folder;
    Effects::readKey(ini, u"TEXT", u"curve", curve);
    Effects::readKey(ini, u"TEXT", u"folder", folder);
    m_controller = new cCurveController(m_text, nullptr, false, true, u"", false);
    m_controller->loadCurves(curve, folder);
    Decorations::loadFamily(ini, u"PICTURE_", Decorations::PICTURE, this, false);
    show();
    enable();
    activate();
}

cFxTray::~cFxTray()
{
    hide();
    disable();
    deactivate();
    // A tray that goes takes its children with it; only a living one is told.
    if (auto* parent = dynamic_cast<UI::cPanel*>(getParent()); parent != nullptr && !parent->isInDestructor())
        parent->unpinChild(this, true);
}

void cFxTray::process()
{
    // The controller works on the text alone, but its end discards the whole panel, decorations
    // included.
    if (m_controller->getEndTime() <= m_controller->getTime())
        cScavenger::discard(this);
    UI::cPanel::process();
}
