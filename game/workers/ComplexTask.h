#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "world/Task.h"

#include <cstdint>

class iGMTerrainObject;

// A task made of a sequence of subtasks (walk, wait, walk again...). The
// complex task owns its current subtask and advances it; when the subtask
// succeeds it is deleted and nextStep starts the next one in the same frame;
// when it ends without success the complex task ends too, with its own
// result as it stands (0 unless a step set another) and keeps the subtask
// until it is deleted. A step that starts no subtask and does not finish
// makes the next frame call nextStep again; a step number without a case
// leaves the task idle until it is ended from outside.
//
// The protected helpers are the steps concrete tasks are built from:
// approach a point or an object's control point, walk, face, work, play a
// sound at the actor, find an object's animal point, and end.
class iGMComplexTask : public iGMTask
{
public:
    explicit iGMComplexTask(iGMActor* actor) : iGMTask(actor) {}
    ~iGMComplexTask() override;

    void update(float dt) override;
    // The current subtask's phase, 0 without one.
    int32_t getPhase() const override;

    iGMTask* getSubtask() const { return m_subtask; }

protected:
    // Starts the next subtask or finishes.
    virtual void nextStep() = 0;

    // Replaces the current subtask (the old one is deleted).
    void setSubtask(iGMTask* task);
    // Deletes the current subtask; the next frame calls nextStep.
    void dropSubtask() { setSubtask(nullptr); }

    // Walks in the phase to the reachable point next to the target.
    void approach(const Vector2& target, int32_t phase);
    // ... next to the object's control point.
    void approach(iGMTerrainObject* object, int32_t phase);
    // Walks in the phase to the point itself, ending within the radius.
    void walkTo(const Vector2& target, int32_t phase, float radius);
    // Turns the actor toward the point.
    void face(const Vector2& point);
    // Waits the duration (divided by the actor's work speed for the phase).
    void work(float duration, int32_t phase);
    // Plays the sound at the actor's position; an empty name plays nothing.
    void playSound(const WString& name);
    // The object's next place for animals and its sight point; false when
    // it has none.
    bool getAnimalPoint(iGMTerrainObject* object, Vector2& point, Vector2& sight);

    void succeed() { finish(RESULT_DONE); }
    void fail() { finish(RESULT_FAILED); }
    void giveUp() { finish(RESULT_NOTHING); }

    // The actor's position in terrain space.
    Vector2 actorPosition() const;

    iGMTask* m_subtask = nullptr;
};
