#include "zora/FollowTasks.h"

#include "shell/TypeNames.h"
#include "workers/CharacterHands.h"
#include "workers/Waypoint.h"
#include "workers/WaypointManager.h"
#include "workers/Worker.h"
#include "zora/FlockPlaces.h"
#include "zora/Peacock.h"
#include "zora/Sheep.h"

// ---------------------------------------------------------------- the lead

iGMTaskLead::iGMTaskLead(iGMActor* animal, iGMWorker* worker) : iGMComplexTask(animal), m_worker(worker) {}

iGMTaskLead::~iGMTaskLead() = default;

void iGMTaskLead::listen()
{
    if (m_worker == nullptr || m_listening)
        return;
    m_worker->getNewTaskEvent().add(makeNewJobDelegate());
    m_worker->getCancelEvent().add(makeCancelDelegate());
    m_listening = true;
    const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    if (waypoints != nullptr && waypoints->getCurrentWaypoint(m_worker) != nullptr)
        onNewJob();
}

void iGMTaskLead::unlisten()
{
    if (m_worker == nullptr || !m_listening)
        return;
    m_listening = false;
    m_worker->getNewTaskEvent().remove(makeNewJobDelegate());
    m_worker->getCancelEvent().remove(makeCancelDelegate());
}

bool iGMTaskLead::workerGoesOn(iGMTerrainObject*& cutHouse) const
{
    cutHouse = nullptr;
    const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    const cGMWaypoint* order = waypoints != nullptr ? waypoints->getCurrentWaypoint(m_worker) : nullptr;
    if (order == nullptr || order->getTarget() == nullptr)
        return true;
    if (order->getTarget()->getKind() != OBJECT_KIND_CUT_HOUSE)
        return false;
    cutHouse = order->getTarget();
    return true;
}

void iGMTaskLead::goIn()
{
    auto* animal = dynamic_cast<iGMAnimal*>(m_actor);
    if (animal != nullptr && FlockPlaces::putIntoCutHouse(m_cut_house, animal))
        m_step = 3;
    else
        fail();
}

void iGMTaskLead::onObjectRemoved(iGMTerrainObject* object)
{
    if (object == nullptr || object != m_worker)
        return;
    // The worker leaves the field (sold, or the level ends): the animal stays
    // where it is and the task lets go of him before he goes.
    unlisten();
    detach();
    m_worker = nullptr;
    m_cut_house = nullptr;
    dropSubtask();
    fail();
}

// ---------------------------------------------------------------- following

cGMTaskFollow::cGMTaskFollow(cGMSheep* sheep, iGMWorker* worker) : iGMTaskLead(sheep, worker), m_sheep(sheep)
{
    listen();
}

cGMTaskFollow::~cGMTaskFollow()
{
    unlisten();
    detach();
}

iDelegate0<void>* cGMTaskFollow::makeNewJobDelegate()
{
    return new MethodDelegate0<cGMTaskFollow, void>(this, &cGMTaskFollow::onNewJob);
}

iDelegate0<void>* cGMTaskFollow::makeCancelDelegate()
{
    return new MethodDelegate0<cGMTaskFollow, void>(this, &cGMTaskFollow::onCancel);
}

void cGMTaskFollow::detach()
{
    m_sheep->setLeadingWorker(nullptr);
}

void cGMTaskFollow::onNewJob()
{
    if (m_finished)
        return;
    if (m_cut_house != nullptr) {
        // The worker has done his errand at the cut house: the sheep goes
        // in once its running walk or wait ends.
        unlisten();
        detach();
        m_step = 2;
        return;
    }
    iGMTerrainObject* house = nullptr;
    if (workerGoesOn(house)) {
        m_step = 1;
        dropSubtask();
        nextStep();
        if (house != nullptr)
            m_cut_house = house;
        return;
    }
    // He turned to other work: the sheep stays behind.
    detach();
    unlisten();
    fail();
}

void cGMTaskFollow::update(float dt)
{
    if (!m_finished)
        iGMComplexTask::update(dt);
    if (m_step != 1 || m_finished)
        return;
    m_replan_timer -= dt;
    if (m_replan_timer <= 0.0f) {
        m_replan_timer = m_replan_period;
        dropSubtask();
        nextStep();
    }
}

void cGMTaskFollow::nextStep()
{
    switch (m_step) {
    case 1: {
        if (m_worker == nullptr) {
            fail();
            break;
        }
        const Vector2 to = m_worker->getPosition();
        if ((to - actorPosition()).length() > FOLLOW_DISTANCE)
            walkTo(to, 1, ARRIVAL_RADIUS);
        else
            work(SHORT_WAIT, 0);
        break;
    }
    case 2:
        goIn();
        break;
    default:
        // 0: waiting for the worker's first job; 3: inside the cut house.
        break;
    }
}

void cGMTaskFollow::onObjectRemoved(iGMTerrainObject* object)
{
    iGMTaskLead::onObjectRemoved(object);
    if (object == nullptr || object != m_cut_house || m_finished)
        return;
    m_cut_house = nullptr;
    dropSubtask();
    detach();
    m_sheep->show();
    m_sheep->enable();
    fail();
}

// ---------------------------------------------------------------- on hands

cGMTaskPeacockOnHands::cGMTaskPeacockOnHands(cGMPeacock* peacock, iGMWorker* carrier)
    : iGMTaskLead(peacock, carrier), m_peacock(peacock)
{
    listen();
}

cGMTaskPeacockOnHands::~cGMTaskPeacockOnHands()
{
    // Ended from outside while still carried (the peacock's watchdog, say):
    // the hands let it go too and it is put down at the worker's feet, or
    // they would hold a peacock that walks the farm and take nothing else.
    if (m_worker != nullptr && m_peacock->getCarrier() == m_worker) {
        m_worker->getHands().removeItem(ITEM_PEACOCK);
        m_peacock->setPosition(m_worker->getPosition());
        m_peacock->enable();
    }
    unlisten();
    detach();
    m_peacock->show();
}

iDelegate0<void>* cGMTaskPeacockOnHands::makeNewJobDelegate()
{
    return new MethodDelegate0<cGMTaskPeacockOnHands, void>(this, &cGMTaskPeacockOnHands::onNewJob);
}

iDelegate0<void>* cGMTaskPeacockOnHands::makeCancelDelegate()
{
    return new MethodDelegate0<cGMTaskPeacockOnHands, void>(this, &cGMTaskPeacockOnHands::onCancel);
}

void cGMTaskPeacockOnHands::detach()
{
    m_peacock->setCarryingWorker(nullptr);
}

void cGMTaskPeacockOnHands::letGo()
{
    unlisten();
    detach();
    m_peacock->show();
    if (m_worker != nullptr)
        m_worker->getHands().removeItem(ITEM_PEACOCK);
}

void cGMTaskPeacockOnHands::onNewJob()
{
    if (m_finished)
        return;
    if (m_cut_house != nullptr) {
        // He stands at the cut house: the peacock goes straight in.
        letGo();
        m_peacock->setPosition(m_worker->getPosition());
        m_step = 2;
        dropSubtask();
        nextStep();
        return;
    }
    iGMTerrainObject* house = nullptr;
    if (workerGoesOn(house)) {
        if (house != nullptr)
            m_cut_house = house;
        return;
    }
    // Put down beside the worker.
    letGo();
    m_peacock->setPosition(m_worker->getPosition());
    fail();
}

void cGMTaskPeacockOnHands::nextStep()
{
    switch (m_step) {
    case 0:
        work(RIDE_WAIT, 0);
        m_step = 1;
        break;
    case 1:
        work(RIDE_WAIT, 0);
        break;
    case 2:
        goIn();
        break;
    default:
        break;
    }
}

void cGMTaskPeacockOnHands::onObjectRemoved(iGMTerrainObject* object)
{
    if (object != nullptr && object == m_worker && !m_finished) {
        // Carried away with the worker: put down where he stood.
        m_peacock->setPosition(m_worker->getPosition());
        m_peacock->show();
        m_peacock->enable();
    }
    iGMTaskLead::onObjectRemoved(object);
    if (object == nullptr || object != m_cut_house || m_finished)
        return;
    // The house went while the peacock rode to it: it is put down beside the
    // worker, and the worker no longer carries it.
    m_cut_house = nullptr;
    dropSubtask();
    letGo();
    if (m_worker != nullptr)
        m_peacock->setPosition(m_worker->getPosition());
    m_peacock->enable();
    fail();
}
