/*
 * Stands in for the tutorial by passing its questions and step changes to handlers set by the
 * test. Each question has its own handler, and no lesson state is kept that would make the answers
 * agree with each other. A question without a handler fails the test without stopping it, and the
 * caller receives false or a value-initialised sShopLocks.
 */
#pragma once

#include "world/LessonHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The tutorial as the field and the interface see it, for tests: a call
// fails the test unless the test set its handler in `on` (see StrictCalls.h)
// or overrides the method.
class StrictLessonHost : public iGMLessonHost
{
public:
    // Set every question the tested code asks, not just isActive: an isActive that answers true
    // leaves isStep and the others without a handler.
    struct sHandlers
    {
        std::function<bool()> isActive;
        std::function<bool(int32_t)> isStep;
        std::function<bool(int32_t)> isBeforeStep;
        std::function<bool()> isAnimalLesson;
        std::function<bool()> isHarvestLesson;
        std::function<bool()> isRepairLessonDue;
        // The handler writes the place through the reference and returns whether there is one. Its
        // second parameter must stay a reference, or the caller's point is not filled.
        std::function<bool(bool, Vector2&)> getGoatPlace;
        // Without a handler the answer is false, which reads as forbidden, so the tested code may
        // take its refusing path after the failure is recorded.
        std::function<bool(const iGMTerrainObject*)> isObjectAllowed;
        std::function<bool(const Vector2&)> isPlaceAllowed;
        std::function<bool()> isViewLocked;
        std::function<bool(const WString&)> isShopItemEnabled;
        std::function<sShopLocks()> getShopLocks;
        // Completing a step does not change what isStep answers. To follow progress, let the
        // handlers share a variable: with step at 3, a completeStep handler that sets it to 4
        // makes an isStep handler comparing against it accept 4.
        std::function<void(int32_t)> completeStep;
        std::function<void(int32_t)> rewindStep;
        std::function<bool(int32_t, iGMTerrainObject*)> onEvent;
        std::function<void(const iGMTerrainObject*)> onObjectRemoved;
    } on;

    bool isActive() const override { return Strict::answer(on.isActive, "iGMLessonHost::isActive"); }
    bool isStep(int32_t step) const override { return Strict::answer(on.isStep, "iGMLessonHost::isStep", step); }
    bool isBeforeStep(int32_t step) const override
    {
        return Strict::answer(on.isBeforeStep, "iGMLessonHost::isBeforeStep", step);
    }
    bool isAnimalLesson() const override { return Strict::answer(on.isAnimalLesson, "iGMLessonHost::isAnimalLesson"); }
    bool isHarvestLesson() const override
    {
        return Strict::answer(on.isHarvestLesson, "iGMLessonHost::isHarvestLesson");
    }
    bool isRepairLessonDue() const override
    {
        return Strict::answer(on.isRepairLessonDue, "iGMLessonHost::isRepairLessonDue");
    }
    bool getGoatPlace(bool waiting, Vector2& out) const override
    {
        // `out` is passed on as the caller's own object; with no handler it keeps the value it had
        // before the call.
        return Strict::answer(on.getGoatPlace, "iGMLessonHost::getGoatPlace", waiting, out);
    }
    bool isObjectAllowed(const iGMTerrainObject* object) const override
    {
        return Strict::answer(on.isObjectAllowed, "iGMLessonHost::isObjectAllowed", object);
    }
    bool isPlaceAllowed(const Vector2& terrainPoint) const override
    {
        return Strict::answer(on.isPlaceAllowed, "iGMLessonHost::isPlaceAllowed", terrainPoint);
    }
    bool isViewLocked() const override
    {
        return Strict::answer(on.isViewLocked, "iGMLessonHost::isViewLocked");
    }
    bool isShopItemEnabled(const WString& product) const override
    {
        return Strict::answer(on.isShopItemEnabled, "iGMLessonHost::isShopItemEnabled", product);
    }
    sShopLocks getShopLocks() const override { return Strict::answer(on.getShopLocks, "iGMLessonHost::getShopLocks"); }
    void completeStep(int32_t step) override { Strict::answer(on.completeStep, "iGMLessonHost::completeStep", step); }
    void rewindStep(int32_t step) override { Strict::answer(on.rewindStep, "iGMLessonHost::rewindStep", step); }
    bool onEvent(int32_t event, iGMTerrainObject* object) override
    {
        return Strict::answer(on.onEvent, "iGMLessonHost::onEvent", event, object);
    }
    void onObjectRemoved(const iGMTerrainObject* object) override
    {
        Strict::answer(on.onObjectRemoved, "iGMLessonHost::onObjectRemoved", object);
    }
};
