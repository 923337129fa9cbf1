#pragma once

#include "core/Vector2.h"
#include "ui/Panel.h"

class iGMActor;
class iGMTerrainObject;
class iGMWorkPlant;
class iUIni;

namespace UI
{
class cPicture;
}

// One order of a worker: a small marker on the terrain (an order on bare
// ground) or on the target object (an order on an object), queued for the
// worker in cGMWaypointManager. An object order lives as a child of its
// target; an animal it targets waits for the worker while the order stands.
class cGMWaypoint : public UI::cPanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/waypointer.ini";

    // An order on bare ground at the terrain position.
    cGMWaypoint(const Vector2& position, iGMActor* worker);
    // An order on the object; its marker sits at the object's marker
    // position, one step higher for each order already queued on it.
    cGMWaypoint(iGMTerrainObject* target, iGMActor* worker);
    cGMWaypoint(const cGMWaypoint&) = delete;
    cGMWaypoint& operator=(const cGMWaypoint&) = delete;
    // An animal target is released (unless the target itself is going).
    ~cGMWaypoint() override;

    // The marker's sheet animation runs on game time.
    void process() override;
    void setPosition(const Vector2& position) override;

    // An order on ground lies above every object, lower ones in front; an
    // object order, above every object too, keeps the depth it was given.
    virtual void updateDeep();
    // Where the worker goes: the target's control position, or the order's
    // position plus the control point.
    virtual void getTargetPoint(Vector2& out);
    // The order turns into one on the object (planting on a bed that stands
    // where the worker was sent); the marker stays where it is.
    virtual void setTarget(iGMTerrainObject* target);
    // The panel ("COMMON"), the marker by the worker (the farmer's
    // "PICTURE_BASE", a helper's "PICTURE_BASE_TEST") and "control_point".
    virtual void loadConfig(iUIni* ini);

    iGMTerrainObject* getTarget() const { return m_target; }
    iGMActor* getWorker() const { return m_worker; }
    // The target had something to give when the order was given (a ripe
    // fruit, goods, a ready animal): a job that later finds nothing there
    // lost it to someone else, it did not come too early.
    bool wasOffered() const { return m_offered; }
    // The object has something to give now: its fruit (a bed's plant's),
    // goods to take, or it is a ready animal.
    static bool offersWork(iGMTerrainObject* target);
    // The plant a harvest works on: the target itself, or the plant of its
    // bed; null for anything else.
    static iGMWorkPlant* workPlantOf(iGMTerrainObject* target);
    UI::cPicture* getMarker() const { return m_marker; }
    const Vector2& getControlPoint() const { return m_control_point; }

private:
    void build();

    iGMTerrainObject* m_target = nullptr;
    iGMActor* m_worker = nullptr;
    UI::cPicture* m_marker = nullptr;
    Vector2 m_control_point{0.0f, 0.0f};
    bool m_offered = false;
    // The panel the order is pinned to (the terrain or its first target).
    UI::cPanel* m_holder = nullptr;
};
