/*
 * Supplies the donkey's own sleep and work tasks to the shared slave code, both built on the
 * feeder it belongs to.
 */
#include "zora/Donkey.h"

#include "shell/ConfigCheck.h"
#include "zora/SlaveTasks.h"

cGMDonkey::cGMDonkey(UI::cPanel* parent, iGMFeeder* feeder) : iGMSlave(parent, feeder)
{
    loadUIni(Shell::findConfig(FILE), u"COMMON");
}

cGMDonkey::~cGMDonkey() = default;

iGMTask* cGMDonkey::createSleepTask()
{
    return new cGMTaskDonkeySleep(this, m_feeder);
}

iGMTask* cGMDonkey::createWorkTask()
{
    return new cGMTaskDonkeyWork(m_feeder, this);
}
