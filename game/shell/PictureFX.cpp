/*
 * Runs two independent animations on one picture panel: a curve controller moves the panel, while
 * process() advances the sprite sheet by the mode that loading chose. When a flight ends, its
 * callback launches the next one if looping is on. Loading must come first, since it stores the
 * base state, the curve names and the mode that the rest relies on.
 */
#include "shell/PictureFX.h"

#include "core/Convert.h"
#include "ui/Scavenger.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "core/UIni.h"
#include "shell/GameLog.h"
#include "ui/Picture.h"

cPictureFX::cPictureFX(cComponent* parent) : UI::cTmpPanel(parent)
{
    getPicture()->setAutoFiltering(true);
    hide();
    disable();
    deactivate();
}

cPictureFX::~cPictureFX()
{
    hide();
    disable();
    deactivate();
    delete m_controller;
    m_controller = nullptr;
}

void cPictureFX::loadUIni(iUIni* ini, const WString& section)
{
    UI::cTmpPanel::loadUIni(ini, section);
    m_base.load(ini, section);
    m_curve = ini->get(u"COMMON", u"curve");
    m_curve_folder = ini->get(section, u"curve_folder");
    m_anim_curve_name = ini->get(section, u"anim_curve");
    Utils::fromWString(m_looped, ini->get(section, u"looped"));
    // The flight needs the base state and curve names read above.
    startFlight();

    // The mode is settled by overwriting: a found animation curve beats a delay, and a delay of 0
    // or more beats continuous rolling.
    UI::cPicture* picture = getPicture();
    if (picture->getAnimFrameCount(0) > 1 || picture->getAnimSequenceLength(0) > 0)
        m_mode = MODE_CONTINUOUS;
    Utils::fromWString(m_anim_delay, ini->get(section, u"anim_delay"));
    Utils::fromWString(m_anim_loops, ini->get(section, u"anim_loops"));
    if (m_anim_delay >= 0.0f) {
        m_timer = 0.0f;
        m_mode = MODE_DELAYED;
        m_loops_played = 0;
    }
    if (!m_curve.empty() && !m_anim_curve_name.empty()) {
        m_anim_curve = iResourceManager::getInstance()->getCurve(m_curve, m_anim_curve_name);
        // Only a curve that was found selects MODE_CURVE, because process() reads it without a
        // test.
        if (m_anim_curve != nullptr) {
            picture->setAnimPosition(m_anim_curve->getValue(0.0f), 0);
            m_mode = MODE_CURVE;
        } else {
            // Nothing to follow: the picture keeps the way it animated before.
            GameLog::write(LOG_WARNING, u"cPictureFX::loadUIni: curve \"" + m_anim_curve_name + u"\" of \"" +
                                            section + u"\" is missing in \"" + m_curve + u"\"");
        }
    }
    show();
    enable();
    activate();
}

void cPictureFX::startFlight()
{
    if (m_curve.empty() || m_curve_folder.empty())
        return;
    // A flight that ended is still running its finish; it goes at the next frame.
    cScavenger::discard(m_controller);
    // Each flight gets the state stored at loading, so repeated flights do not build on where the
    // last one ended.
    m_controller = new cCurveController(this, &cPictureFX::onFlightEnd, m_base, false, WString(), false);
    m_controller->loadCurves(m_curve, m_curve_folder);
}

void cPictureFX::onFlightEnd(UI::cControl* control, cCurveController* controller)
{
    auto* self = static_cast<cPictureFX*>(control);
    // A late call from a replaced controller is ignored; acting on it would discard the flight now
    // under way.
    if (self->m_looped && controller == self->m_controller)
        self->startFlight();
}

void cPictureFX::process()
{
    UI::cPanel::process();
    const float dt = getTickTimeMenu();
    m_timer += dt;
    UI::cPicture* picture = getPicture();
    switch (m_mode) {
    case MODE_CONTINUOUS:
        picture->rollAnimation(dt, 0);
        break;
    case MODE_DELAYED:
        if (m_timer < m_anim_delay)
            break;
        // This tick would pass the end of the sheet, so the cycle counts as played and the zeroed
        // timer makes the next frame wait again.
        if (picture->getAnimPosition(0) + dt > picture->getAnimLength(0)) {
            ++m_loops_played;
            m_timer = 0.0f;
        }
        // With anim_loops 1, the first end makes the count 1 and the sheet still rolls over; the
        // second makes it 2 and the roll is withheld. With -1 even a count of 0 fails.
        m_rolling = m_loops_played <= m_anim_loops;
        if (m_rolling)
            picture->rollAnimation(dt, 0);
        break;
    case MODE_CURVE:
        picture->setAnimPosition(m_anim_curve->getValue(m_timer), 0);
        break;
    default:
        break;
    }
}
