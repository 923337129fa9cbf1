#include "zora/Hamster.h"

#include "shell/ConfigCheck.h"
#include "zora/SlaveTasks.h"

cGMHamster::cGMHamster(UI::cPanel* parent, iGMFeeder* feeder) : iGMSlave(parent, feeder)
{
    loadUIni(Shell::findConfig(FILE), u"COMMON");
}

cGMHamster::~cGMHamster() = default;

iGMTask* cGMHamster::createSleepTask()
{
    return new cGMTaskHamsterSleep(this, m_feeder);
}

iGMTask* cGMHamster::createWorkTask()
{
    return new cGMTaskHamsterWork(this, m_feeder);
}

void cGMHamster::beforeTask()
{
    const Vector2 eat = getEatPos();
    if (!isSamePlace(getPosition(), eat))
        setPosition(eat);
}
