#include "workers/Waypoint.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/TypeNames.h"
#include "ui/Picture.h"
#include "world/Actor.h"
#include "world/FieldQueries.h"
#include "workers/WaypointManager.h"
#include "world/ItemSource.h"
#include "world/ObjectPic.h"
#include "workers/WorkTargets.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"

namespace
{
// What an order's marker is drawn above: every object of the field, so it
// is read, not hidden behind the work it marks (a bed's own tree, the crop
// of the bed in front whose blades reach up over this bed's front half).
constexpr float ABOVE_OBJECTS = 3000.0f;

// The click's ring (the click or idle-click animation, showing or asked
// for) goes back to idle; an action animation already asked for plays out.
void endClickRing(cObjectPic* pic)
{
    if (pic == nullptr || pic->getPendingState() == cObjectPic::STATE_ACTION)
        return;
    const auto clicked = [](int32_t state) {
        return state == cObjectPic::STATE_CLICK || state == cObjectPic::STATE_IDLE_CLICK;
    };
    if (clicked(pic->getState()) || clicked(pic->getPendingState()))
        pic->requestState(cObjectPic::STATE_IDLE);
}
} // namespace

cGMWaypoint::cGMWaypoint(const Vector2& position, iGMActor* worker)
    : UI::cPanel(cGMTerrain::getInstance()), m_worker(worker)
{
    m_holder = cGMTerrain::getInstance();
    if (m_holder != nullptr)
        m_holder->pinChild(this, false);
    build();
    setPosition(position);
    updateDeep();
    show();
    enable();
    activate();
}

cGMWaypoint::cGMWaypoint(iGMTerrainObject* target, iGMActor* worker)
    : UI::cPanel(target), m_target(target), m_worker(worker), m_holder(target)
{
    if (m_holder != nullptr)
        m_holder->pinChild(this, true);
    build();
    if (target != nullptr) {
        if (target->getKind() == OBJECT_KIND_ANIMAL)
            if (auto* animal = dynamic_cast<iGMFieldAnimal*>(target))
                animal->startProducing();
        m_offered = offersWork(target);
        const Vector2 position = target->getPointerPos();
        UI::cPanel::setPosition(position);
        // Above the target by the objects' span, a marker lifted by orders
        // queued before it in front of those below.
        setDeep(ABOVE_OBJECTS - position.y / 10.0f);
    }
    show();
    enable();
    activate();
}

iGMWorkPlant* cGMWaypoint::workPlantOf(iGMTerrainObject* target)
{
    if (auto* plant = dynamic_cast<iGMWorkPlant*>(target))
        return plant;
    const auto* bed = dynamic_cast<iGMWorkBed*>(target);
    return bed != nullptr ? bed->getWorkPlant() : nullptr;
}

bool cGMWaypoint::offersWork(iGMTerrainObject* target)
{
    if (target == nullptr)
        return false;
    if (iGMWorkPlant* plant = workPlantOf(target))
        return plant->hasItem();
    if (auto* animal = dynamic_cast<iGMFieldAnimal*>(target))
        return animal->isReady();
    auto* source = dynamic_cast<iGMItemSource*>(target);
    return source != nullptr && source->hasItem();
}

void cGMWaypoint::build()
{
    m_marker = new UI::cPicture(this);
    loadConfig(Shell::findConfig(CONFIG));
    m_marker->show();
    pinChild(m_marker, true);
}

cGMWaypoint::~cGMWaypoint()
{
    hide();
    disable();
    deactivate();
    const bool holderGoing = m_holder != nullptr && m_holder->isInDestructor();
    if (!holderGoing) {
        if (m_holder == m_target && m_target != nullptr && m_target->getKind() == OBJECT_KIND_ANIMAL)
            if (auto* animal = dynamic_cast<iGMFieldAnimal*>(m_target))
                animal->resetState();
        // The ring of the click that gave the order stays while an order on
        // the object waits: with the last one gone (its job done, cancelled,
        // dropped, or worked on a part of the object such as a hen house's
        // bowl), it goes.
        if (m_holder == m_target && m_target != nullptr) {
            const cGMWaypointManager* orders = cGMWaypointManager::getInstance();
            if (orders == nullptr || orders->countWaypointsTo(m_target) == 0)
                endClickRing(m_target->getInteractivePicture());
        }
        if (m_holder != nullptr)
            m_holder->unpinChild(this, true);
    }
    unpinChild(m_marker, true);
    delete m_marker;
    m_marker = nullptr;
}

void cGMWaypoint::loadConfig(iUIni* ini)
{
    if (ini != nullptr) {
        UI::cPanel::loadUIni(ini, u"COMMON");
        const bool farmer = m_worker != nullptr && m_worker->getKind() == OBJECT_KIND_CHARACTER;
        m_marker->loadUIni(ini, farmer ? u"PICTURE_BASE" : u"PICTURE_BASE_TEST");
        Utils::fromWString(m_control_point, ini->get(u"COMMON", u"control_point"));
    }
    updateDeep();
}

void cGMWaypoint::process()
{
    UI::cPanel::process();
    if (m_marker != nullptr)
        m_marker->rollAnimation(getTickTimeGame(), 0);
}

void cGMWaypoint::setPosition(const Vector2& position)
{
    UI::cPanel::setPosition(position);
    updateDeep();
}

void cGMWaypoint::updateDeep()
{
    // An object order keeps the depth it was built with.
    if (m_holder != nullptr && m_holder == m_target)
        return;
    const Vector2& position = getPosition();
    setDeep(position.y + ABOVE_OBJECTS + position.x / 100.0f);
}

void cGMWaypoint::getTargetPoint(Vector2& out)
{
    out = m_target != nullptr ? m_target->getControlPos() : getPosition() + m_control_point;
}

void cGMWaypoint::setTarget(iGMTerrainObject* target)
{
    m_target = target;
}
