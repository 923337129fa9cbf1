#include "workers/TaskMove.h"

#include "world/Actor.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"
#include "workers/WorkerHost.h"

namespace
{
// Shorter remainders of a frame are not walked.
constexpr float MIN_STEP_TIME = 0.00001f;
} // namespace

cGMTaskMove::cGMTaskMove(iGMActor* actor, int32_t phase, const Vector2& destination, float arrivalRadius)
    : iGMTask(actor), m_phase(phase), m_destination(destination), m_radius(arrivalRadius)
{
    const Vector2 position = actor->getPosition();
    if (position == destination) {
        finish(RESULT_DONE);
        return;
    }
    cGMTerrain* terrain = cGMTerrain::getInstance();
    iGMPathFinder* finder = terrain != nullptr ? terrain->getPathFinder() : nullptr;
    if (finder == nullptr) {
        finish(RESULT_NOTHING);
        return;
    }
    // Everyone but the farmer starts in the farmer's region, so that a
    // helper or an animal pushed onto a blocked cell walks where he can.
    Vector2 start;
    iGMTerrainObject* farmer = iGMWorkerHost::current().getFarmer();
    if (farmer != nullptr && farmer != actor)
        finder->findNearestFree(start, position, farmer->getPosition());
    else
        finder->findNearestFree(start, position, Vector2(-1.0f, -1.0f));
    m_path = finder->findPath(start, destination);
    if (m_path == nullptr || m_path->getPointCount() < 2) {
        finish(RESULT_NOTHING);
        return;
    }
    actor->setPosition(m_path->getPoint(0));
    actor->setDirection(m_path->getPoint(1) - m_path->getPoint(0));
}

cGMTaskMove::~cGMTaskMove() = default;

void cGMTaskMove::update(float dt)
{
    if (m_finished)
        return;
    Vector2 p = m_actor->getPosition();
    Vector2 direction(0.0f, 0.0f);
    const float speed = m_actor->getMoveSpeed(m_phase);
    const uint32_t last = m_path->getPointCount() - 1;
    while (dt > MIN_STEP_TIME) {
        Vector2 leg = m_path->getPoint(m_index + 1) - p;
        const float length = leg.length();
        const float step = speed * dt;
        direction = leg;
        if (length > step) {
            leg.normalize();
            p += leg * step;
            direction = leg;
            break;
        }
        ++m_index;
        p = m_path->getPoint(m_index);
        if (m_index >= last) {
            finish(RESULT_DONE);
            dt = 0.0f;
        }
        // A leg of no length at no speed uses no time (0/0 would stop the loop).
        dt -= length > 0.0f ? length / speed : 0.0f;
    }
    m_actor->setPosition(p);
    m_actor->setDirection(direction);
    if (m_radius > 0.0f) {
        const Vector2 rest = m_destination - p;
        if (rest.x * rest.x + rest.y * rest.y < m_radius * m_radius)
            finish(RESULT_DONE);
    }
}
