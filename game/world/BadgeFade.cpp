/*
 * Runs a badge's show and hide transition as a four-state machine advanced by one step call per
 * frame. step moves the time along the transition and returns the frame on which the badge must be
 * shown or hidden; apply turns that time into scale, alpha and position. Both rest on the length
 * that loadTransition takes from the curves.
 */
#include "world/BadgeFade.h"

#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "shell/ConfigCheck.h"
#include "ui/Control.h"

#include <algorithm>

void sBadgeFade::loadTransition(const WString& curveFile)
{
    // Cleared before the load check, so no curve of an earlier file survives; length must restart
    // at 0 because the loop below only raises it.
    scaleCurve = nullptr;
    alphaCurve = nullptr;
    length = 0.0f;
    if (!Shell::isLoaded(curveFile))
        return;
    iResourceManager* resources = iResourceManager::getInstance();
    scaleCurve = resources->getCurve(curveFile, u"scale");
    alphaCurve = resources->getCurve(curveFile, u"alpha");
    for (const iBezierFunction* c : {scaleCurve, alphaCurve})
        if (c != nullptr)
            length = std::max(length, c->getEnd());
}

void sBadgeFade::apply(UI::cControl& badge, const Vector2& endOffset) const
{
    if (scaleCurve != nullptr) {
        const float s = scaleCurve->getValue(time) / 100.0f;
        badge.setScale(Vector2(s, s));
    }
    if (alphaCurve != nullptr)
        badge.setAlphaByte(static_cast<unsigned char>(std::clamp(alphaCurve->getValue(time), 0.0f, 255.0f)));
    // At time 0.1 of length 0.4 the badge stands a quarter of the way; with length 0 it sits at
    // the full offset.
    const float fraction = length > 0.0f ? std::clamp(time / length, 0.0f, 1.0f) : 1.0f;
    badge.setPosition(endOffset * fraction);
}

sBadgeFade::eChange sBadgeFade::step(bool wanted, float dt, bool& moved)
{
    moved = false;
    switch (state) {
    case HIDDEN:
        if (!wanted) {
            countdown = delay;
            return STEADY;
        }
        // Runs down only in wanted frames; one unwanted frame refills it.
        countdown -= dt;
        if (countdown > 0.0f)
            return STEADY;
        time = 0.0f;
        state = APPEARING;
        moved = true;
        return SHOW;
    case APPEARING:
        // wanted is not read here, so a started appearance always plays to its end.
        time += dt;
        if (length <= time) {
            // Shown in full: an owner that stops wanting it now still sees
            // it for the whole delay.
            time = length;
            state = SHOWN;
            countdown = delay;
        }
        moved = true;
        return STEADY;
    case SHOWN:
        if (wanted) {
            countdown = delay;
            return STEADY;
        }
        countdown -= dt;
        if (countdown <= 0.0f) {
            time = length;
            state = DISAPPEARING;
        }
        return STEADY;
    case DISAPPEARING:
        time -= dt;
        moved = true;
        if (time > 0.0f)
            return STEADY;
        time = 0.0f;
        state = HIDDEN;
        return HIDE;
    }
    state = HIDDEN;
    return STEADY;
}

void sBadgeFade::reset()
{
    state = HIDDEN;
    time = 0.0f;
    countdown = delay;
}
