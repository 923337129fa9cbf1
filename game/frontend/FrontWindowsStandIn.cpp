/*
 * Builds three panels for the top loop. The quit confirmation reads its layout from CONFIG and
 * hands its two buttons' clicks to cGeneralLoop, then starts switched off. The options panel just
 * mirrors the full-screen setting in a flag, and the credits panel does no more than hide itself.
 */
#include "frontend/FrontWindowsStandIn.h"

#include "core/Convert.h"
#include "core/Settings.h"
#include "resources/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/GeneralLoop.h"
#include "ui/Button.h"
#include "ui/Text.h"

cQuitConfirm::cQuitConfirm(cComponent* parent) : cGamePanel(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"BUTTON_YES", u"BUTTON_NO"});
    loadUIni(ini, u"COMMON");
    // "TEXT" is not among the sections required above, so it is tested before use.
    if (ini->hasSection(u"TEXT")) {
        auto* text = new UI::cText(this);
        text->loadUIni(ini, u"TEXT");
        pinChild(text, true);
    }
    m_yes = UI::iButton::Create(ini, u"BUTTON_YES", this);
    m_yes->setOnClick(&cGeneralLoop::onQuitYes);
    pinChild(m_yes, true);
    m_no = UI::iButton::Create(ini, u"BUTTON_NO", this);
    m_no->setOnClick(&cGeneralLoop::onQuitNo);
    pinChild(m_no, true);
    hide();
    disable();
    deactivate();
}

cOptions::cOptions(cComponent* parent) : cGamePanel(parent)
{
    syncFullscreen();
    hide();
}

void cOptions::syncFullscreen()
{
    // Without settings the flag keeps its last value, false at first.
    if (iSettings* settings = iSettings::getInstance())
        Utils::fromWString(m_fullscreen, settings->get(u"Graphics", u"fullscreen"));
}

cCreditsPanel::cCreditsPanel(cComponent* parent) : cGamePanel(parent)
{
    hide();
}
