/*
 * Drives the level's panels without input. In process, the start, win and fail panels close
 * themselves once they are visible, ready and enabled, and the confirm panel answers yes under the
 * same conditions while automatic answers are on. The pause panel and the fail panel also call the
 * level loop, if one exists.
 */
#include "world/LevelHudStandIn.h"

#include "core/Scavenger.h"
#include "shell/ByteStream.h"
#include "world/GameLoop.h"

cGMStatusPanel::cGMStatusPanel(cComponent* parent) : cGamePanel(parent) {}

void cGMStatusPanel::resetForLevel() {}

cGMTaskRequestPanel::cGMTaskRequestPanel(cComponent* parent) : cGamePanel(parent) {}

cGMSunPanel::cGMSunPanel(cComponent* parent) : cGamePanel(parent) {}

cSHShopPanel::cSHShopPanel(cComponent* parent) : cGamePanel(parent) {}

void cSHShopPanel::saveSeenProducts(sByteStream& out) const
{
    out.writeValue(static_cast<int32_t>(m_seen.size()));
    for (const WString& name : m_seen)
        out.writeString(name);
}

void cSHShopPanel::loadSeenProducts(sByteStream& in)
{
    int32_t count = 0;
    in.readValue(count);
    // Stops at the count or when fewer than 4 bytes remain, so a count that is too large cannot
    // run on, and a negative one reads nothing. Names join those already in the set.
    for (int32_t i = 0; i < count && in.left() >= 4; ++i) {
        WString name;
        in.readString(name);
        m_seen.insert(name);
    }
}

cGMEscPanel::cGMEscPanel(cComponent* parent) : cGamePanel(parent), m_resume(new cComponent(this)) {}

void cGMEscPanel::onButtonClick(cComponent* control)
{
    if (control == m_resume)
        disappear(true);
}

void cGMEscPanel::process()
{
    cGamePanel::process();
    if (m_ask && cGMConfirmPanel::ms_auto_answer && isVisible() && isReady() && isEnabled()) {
        // Cleared before the call, so each appearance asks once; while automatic answers are off
        // the request stays pending.
        m_ask = false;
        if (cGMGameLoop* loop = cGMGameLoop::getInstance())
            loop->confirmMenu();
    }
}

void cGMEscPanel::onAppeared()
{
    m_ask = true;
}

cGMStartPanel::cGMStartPanel(cComponent* parent) : cGamePanel(parent) {}

void cGMStartPanel::process()
{
    cGamePanel::process();
    if (isVisible() && isReady() && isEnabled())
        disappear(true);
}

cGMWinPanel::cGMWinPanel(cComponent* parent) : cGamePanel(parent) {}

void cGMWinPanel::process()
{
    cGamePanel::process();
    if (isVisible() && isReady() && isEnabled())
        disappear(true);
}

cGMFailPanel::cGMFailPanel(cComponent* parent) : cGamePanel(parent) {}

void cGMFailPanel::process()
{
    cGamePanel::process();
    if (isVisible() && isReady() && isEnabled()) {
        disappear(true);
        if (cGMGameLoop* loop = cGMGameLoop::getInstance())
            loop->leaveLevel();
    }
}

cGMConfirmPanel::cGMConfirmPanel(cComponent* parent)
    : cGamePanel(parent), m_yes(new cComponent(this)), m_no(new cComponent(this)), m_ok(new cComponent(this))
{
}

void cGMConfirmPanel::process()
{
    cGamePanel::process();
    if (ms_auto_answer && isVisible() && isReady() && isEnabled())
        answer(true);
}

void cGMConfirmPanel::answer(bool yes)
{
    if (!isVisible())
        return;
    // Closed before the event fires, so a handler that shows the panel again for another question
    // does not have it closed afterwards.
    disappear(true);
    if (yes)
        yesEvent.fire();
    else
        noEvent.fire();
}

cGMTrophyPanel::cGMTrophyPanel(cComponent* parent) : cGamePanel(parent) {}

cGMNotifyPanel::cGMNotifyPanel(cComponent* parent) : cGamePanel(parent) {}

cGMMessage::cGMMessage(cComponent* parent, const WString& iniPath) : cAlignedPanel(parent), m_ini_path(iniPath)
{
    show();
    enable();
    activate();
}

void cGMMessage::process()
{
    cAlignedPanel::process();
    m_age += getTickTimeMenu();
    // With ticks of 0.4 the age runs 0.4, 0.8, 1.2 and the message goes on the third. Leaving the
    // live set first means a later tick cannot discard it twice, and destroyAll no longer finds it
    // to delete.
    if (m_age >= LIFETIME && ms_instances.count(this) != 0) {
        ms_instances.erase(this);
        cScavenger::discard(this);
    }
}
