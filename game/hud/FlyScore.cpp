/*
 * Shows a text that moves along curves once and then removes itself. The constructor builds the
 * text and the controller, and the controller's end callback switches the effect off and hands it
 * to the scavenger.
 */
#include "hud/FlyScore.h"

#include "ui/Scavenger.h"
#include "hud/EffectMath.h"
#include "core/UIni.h"
#include "ui/Text.h"

cGMFlyScore::cGMFlyScore(const WString& text, const Vector2& position, const Color& color)
    : iGMTerrainEffect(position)
{
    // Created before loadUIni, which writes to it.
    m_text = new UI::cText(this);
    loadUIni(Effects::config(CONFIG), u"COMMON");
    // Set after loading, so the caller's text and colour come after anything the file sets.
    m_text->setTextIndirect(text);
    setColor(color);
    pinChild(m_text, true);
    m_text->show();
    m_text->enable();
    m_text->activate();
    m_controller = new cCurveController(this, &cGMFlyScore::onFinished, false, true, u"", false);
    if (iUIni* ini = Effects::config(CONFIG))
        m_controller->loadUIni(ini, u"EFFECT");
    else
        m_controller->loadCurves(u"", u"");
}

cGMFlyScore::~cGMFlyScore()
{
    hide();
    disable();
    deactivate();
    delete m_controller;
    delete m_text;
}

void cGMFlyScore::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iGMTerrainEffect::loadUIni(ini, u"COMMON");
    m_text->loadUIni(ini, u"TEXT");
}

void cGMFlyScore::onFinished(UI::cControl* control, cCurveController* controller)
{
    (void)controller;
    control->disable();
    control->deactivate();
    control->hide();
    // Handed over rather than deleted on the spot: the destructor deletes the controller, which is
    // still in the middle of this call.
    cScavenger::discard(control);
}
