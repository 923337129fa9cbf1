/*
 * Switches a picture between five animations through a current and a pending state. Requests and
 * highlight changes write only m_pending; process() later turns it into m_state, so a change takes
 * effect with the next frame. A static picture skips all of this in process() and only runs its
 * base class.
 */
#include "world/ObjectPic.h"

#include "core/UIni.h"
#include "world/AnimationSet.h"

namespace
{
// Indexed by eObjectPicState, so the order must match the enum values.
const char16_t* const STATE_SUFFIXES[cObjectPic::STATE_COUNT] = {u"_idle", u"_hover", u"_click", u"_idle_click",
                                                                 u"_action"};
} // namespace

cObjectPic::cObjectPic(cComponent* parent)
    : cPictureHL(parent), m_animations(std::make_unique<cAnimationSet>(this))
{
}

cObjectPic::~cObjectPic() = default;

void cObjectPic::loadUIni(iUIni* ini, const WString& prefix)
{
    if (ini == nullptr)
        return;
    const WString idle = prefix + STATE_SUFFIXES[STATE_IDLE];
    cPictureHL::loadUIni(ini, idle);
    for (int32_t state = STATE_IDLE; state < STATE_COUNT; ++state) {
        const WString section = prefix + STATE_SUFFIXES[state];
        m_animations->loadAnimation(ini, static_cast<uint32_t>(state), cAnimationSet::MODE_SINGLE,
                                    ini->hasSection(section) ? section : idle);
    }
    m_static = !ini->hasSection(idle);
    if (m_animations->getBaseOffset() != getPosition())
        m_animations->setBaseOffset(getPosition());
    if (!m_static) {
        m_state = STATE_IDLE;
        m_pending = STATE_NONE;
        m_animations->setAnimationIndex(STATE_IDLE);
    }
}

void cObjectPic::process()
{
    if (!m_static) {
        m_animations->update(getTickTimeGame());
        // Tested after the clock advanced, on index 0 only. An ended action overrides a waiting
        // request, while an ended click yields to one.
        const bool ended = getAnimPosition(0) >= getAnimLength(0);
        if (ended) {
            if (m_state == STATE_ACTION)
                m_pending = STATE_IDLE;
            else if (m_state == STATE_CLICK && m_pending == STATE_NONE)
                m_pending = STATE_IDLE_CLICK;
        }
        if (m_pending != STATE_NONE) {
            m_state = m_pending;
            m_pending = STATE_NONE;
            m_animations->setAnimationIndex(static_cast<uint32_t>(m_state));
        }
    }
    cPictureHL::process();
}

void cObjectPic::setHighLight(bool on)
{
    // A waiting request wins: with STATE_CLICK pending, a highlight change leaves it in place.
    if (m_pending == STATE_NONE) {
        if (m_state == STATE_IDLE && on)
            m_pending = STATE_HOVER;
        else if (m_state == STATE_HOVER && !on)
            m_pending = STATE_IDLE;
    }
    cPictureHL::setHighLight(on);
}
