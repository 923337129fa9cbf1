#pragma once

#include "core/Poly.h"
#include "core/Vector2.h"
#include "world/Task.h"

#include <cstdint>
#include <memory>

// Walks the actor along a path of the level's path finder at the actor's
// move speed for the phase. The path is planned at construction: the task
// ends at once with result 2 when the actor already stands on the
// destination, and with result 0 when there is no path (or no path finder).
// A frame may pass several path points; the time left on one leg carries
// over to the next. With an arrival radius the walk also ends once the actor
// is closer than that to the destination.
class cGMTaskMove : public iGMTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_MOVE;

    cGMTaskMove(iGMActor* actor, int32_t phase, const Vector2& destination, float arrivalRadius);
    ~cGMTaskMove() override;

    int32_t getType() const override { return TYPE; }
    void update(float dt) override;
    int32_t getPhase() const override { return m_phase; }

    const Vector2& getDestination() const { return m_destination; }
    const Poly* getPath() const { return m_path.get(); }
    uint32_t getPathIndex() const { return m_index; }

private:
    int32_t m_phase;
    Vector2 m_destination;
    float m_radius;
    std::unique_ptr<Poly> m_path;
    uint32_t m_index = 0;
};
