/*
 * Lets a wool-bearing animal be led by a worker: one pointer, m_leader, steers its next task, its
 * speed and whether it may enter a stall. setLeadingWorker stores that pointer and ends a task of
 * another kind, after which createTask hands out a follow task. Without a leader, speed and stall
 * entry follow the base animal's rules.
 */
#include "zora/Sheep.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "core/UIni.h"
#include "ui/Picture.h"
#include "world/TutorialEvent.h"
#include "zora/AnimalTasks.h"
#include "shell/UserData.h"
#include "zora/FollowTasks.h"
#include "workers/Worker.h"
#include "world/ObjectManager.h"
#include "shell/ObjectTypes.h"

namespace
{
// The level whose tutorial hint shows a ready sheep the way to the cut house.
constexpr int32_t CUT_HOUSE_HINT_LEVEL = 16;

// A missing or empty key leaves value as it was, so the header's defaults of 10 and 2 survive an
// incomplete config.
void readFloat(iUIni* ini, const char16_t* key, float& value)
{
    const WString text = ini->get(u"PARAMS", key);
    if (!text.empty())
        Utils::fromWString(value, text);
}
} // namespace

cGMSheep::cGMSheep(cComponent* parent) : iGMGrazingAnimal(parent, ITEM_WOOL)
{
    m_follow_icon = new UI::cPicture(this);
    pinChild(m_follow_icon, true);
    m_follow_icon->hide();
}

cGMSheep::~cGMSheep()
{
    // The follow task reaches back into the sheep: it ends while the sheep
    // is whole.
    finishTask();
    delete m_follow_icon;
    m_follow_icon = nullptr;
}

void cGMSheep::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr) {
        m_follow_icon->loadUIni(ini, u"ICON_FOLLOW");
        m_follow_icon->hide();
        readFloat(ini, u"max_follow_distance", m_max_follow_distance);
        readFloat(ini, u"follow_speed_up", m_follow_speed_up);
    }
    iGMGrazingAnimal::loadUIni(ini, section);
}

void cGMSheep::process()
{
    endTaskAtNight();
    leaveWantWhenMet();
    // The hint event goes out on every tick the sheep is ready, not just once.
    if (getState() == STATE_READY) {
        const cGMObjectManager* objects = cGMObjectManager::getInstance();
        if (objects != nullptr && cUserData::currentLevel() == CUT_HOUSE_HINT_LEVEL &&
            objects->getObject(OBJECT_TYPE_CUT_HOUSE, 1) != nullptr)
            iGMLessonHost::current().onEvent(EVENT_C_SHEEP_READY, this);
    }
    iGMAnimal::process();
}

iGMTask* cGMSheep::createTask()
{
    // The lead comes first, so a hungry or thirsty sheep still follows its worker instead of
    // strolling.
    if (m_leader != nullptr)
        return new cGMTaskFollow(this, m_leader);
    if (getState() == STATE_WANTS_FOOD || getState() == STATE_WANTS_WATER)
        return new cGMTaskStroll(this, getRandomStrollRadius(), getRandomStandTime());
    return iGMAnimal::createTask();
}

bool cGMSheep::canEnterStall()
{
    return m_leader == nullptr && iGMAnimal::canEnterStall();
}

float cGMSheep::getMoveSpeed(int32_t phase)
{
    if (m_leader == nullptr)
        return iGMAnimal::getMoveSpeed(phase);
    // Example with the defaults: a leader at speed 5 who is 13 away gives 5 + (13 - 10) * 2 = 11;
    // within 10 both move equally fast.
    float speed = m_leader->getMoveSpeed(2);
    const float distance = (m_leader->getPosition() - getPosition()).length();
    if (distance > m_max_follow_distance)
        speed += (distance - m_max_follow_distance) * m_follow_speed_up;
    return speed;
}

bool cGMSheep::keepsAtNight(int32_t taskType) const
{
    return inNightList(taskType,
                       {TASK_TYPE_MOVE, TASK_TYPE_SLEEP, TASK_TYPE_FOLLOW, TASK_TYPE_NIGHT_WORK, TASK_TYPE_BELL});
}

void cGMSheep::setLeadingWorker(iGMWorker* worker)
{
    // The leader is stored before the running task ends, so the createTask call for the next one
    // already sees it. Null takes the sheep off the lead and ends no task here.
    m_leader = worker;
    showFollowIcon(worker != nullptr);
    // Whatever it was doing (waiting at the bell, above all, which would
    // stand longer than any level) ends: the next task follows the leader.
    if (worker != nullptr && getTask() != nullptr && getTask()->getType() != cGMTaskFollow::TYPE)
        finishTask();
}

void cGMSheep::showFollowIcon(bool shown)
{
    if (m_follow_icon == nullptr)
        return;
    if (shown)
        m_follow_icon->show();
    else
        m_follow_icon->hide();
}
