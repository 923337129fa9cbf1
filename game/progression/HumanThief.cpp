#include "progression/HumanThief.h"

#include "shell/CurveController.h"
#include "shell/Switch.h"

cGMThief::cGMThief(UI::cPanel* parent, int32_t type) : iThief(parent, type)
{
    m_controller = new cCurveControllerSimple(this, false, u"", false);
    Shell::switchOff(m_controller);
}

cGMThief::~cGMThief()
{
    finishTask();
    delete m_controller;
    m_controller = nullptr;
}

iGMTask* cGMThief::createTask()
{
    if (m_state == STATE_APPEARING) {
        m_state = STATE_STEALING;
        m_controller->setBackwards(false);
        m_controller->loadCurves(getCurve(), getFolder());
        m_disappearing = false;
        m_last_position = getPosition();
    } else if (m_state == STATE_DISAPPEARING && !m_disappearing) {
        // The exit curve is the entry curve played back from its end: it
        // starts where the entry brought the thief in.
        setPosition(getSpawnPosition());
        m_controller->setBackwards(true);
        m_controller->loadCurves(getCurve(), getFolder());
        m_disappearing = true;
        m_last_position = getPosition();
    }
    // Scared or done before the entry curve ended: the run out takes over.
    if ((m_state == STATE_SCARED || m_state == STATE_CARRYING) && isCurveRunning()) {
        m_controller->finish();
        m_controller->deactivate();
    }
    // The curve alone moves the thief while it walks in; the steal task
    // starts once it has arrived.
    if (m_state == STATE_STEALING && isCurveRunning())
        return nullptr;
    return iThief::createTask();
}

bool cGMThief::isCurveRunning() const
{
    return m_controller->isRunning() && !m_controller->hasFinished();
}

int32_t cGMThief::getAnimationPhase() const
{
    if ((m_state == STATE_STEALING || m_state == STATE_DISAPPEARING) && isCurveRunning())
        return 2;
    return iThief::getAnimationPhase();
}

void cGMThief::process()
{
    // Facing along the curve while it carries the thief.
    const Vector2 position = getPosition();
    if (isCurveRunning() && (position.x != m_last_position.x || position.y != m_last_position.y))
        setDirection(position - m_last_position);
    m_last_position = position;

    if (m_state == STATE_DISAPPEARING && m_disappearing &&
        (m_controller->hasFinished() || !m_controller->isRunning())) {
        m_disappearing = false;
        Shell::switchOff(m_controller);
        hide();
        setState(STATE_IDLE);
    }
    processCommon();
}
