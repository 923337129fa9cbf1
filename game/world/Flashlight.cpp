/*
 * Keeps a light picture in the colour of the overlay's current phase. The constructor loads both
 * curve sets, and followOverlay, run from process and from updateParams, evaluates the matching
 * one.
 */
#include "world/Flashlight.h"

#include "core/UIni.h"
#include "render/Graphics.h"
#include "resources/ResourceManager.h"
#include "world/Overlay.h"

cGMFlashlight::cGMFlashlight(cComponent* parent, const WString& iniPath) : UI::cPicture(parent)
{
    m_ini = iResourceManager::getInstance()->getUIni(iniPath);
    UI::cPicture::loadUIni(m_ini, u"COMMON");
    enable();
    setColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
    setRenderFlag(iGraphics::RF_OVERLAY, true);
    m_curve_set = m_ini->get(u"COMMON", u"curve");
    // Both loads share m_reported, so a name missing for both phases is logged once.
    m_curves[0].load(m_curve_set, m_ini->get(u"STATE_1", u"folder"), u"cGMFlashlight", m_reported);
    m_curves[1].load(m_curve_set, m_ini->get(u"STATE_2", u"folder"), u"cGMFlashlight", m_reported);
}

cGMFlashlight::~cGMFlashlight() = default;

void cGMFlashlight::process()
{
    UI::cPicture::process();
    followOverlay();
}

void cGMFlashlight::updateParams()
{
    // Must come before the base call, which would otherwise work with the previous colour.
    followOverlay();
    UI::cPicture::updateParams();
}

void cGMFlashlight::setParentColor(const Color&)
{
    // The carrier's colour is replaced by plain white, which leaves the light's own colour
    // unchanged.
    UI::cPicture::setParentColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void cGMFlashlight::followOverlay()
{
    const cGMOverlay* overlay = cGMOverlay::getInstance();
    const int32_t phase = overlay != nullptr ? overlay->getPhase() : cGMOverlay::PHASE_DAY;
    const float time = overlay != nullptr ? overlay->getTime() : 0.0f;
    setColor(getCurves(phase).evaluate(time));
}
