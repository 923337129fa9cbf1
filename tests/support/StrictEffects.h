/*
 * Forwards each effect request, with its arguments unchanged, to the std::function of the same
 * name in `on`. The requests return nothing, so a call without a handler only records a test
 * failure and the caller runs on. Nothing is stored here: a test that wants to look at the
 * requests afterwards records them from its handlers into its own variables.
 */
#pragma once

#include "world/Effects.h"
#include "support/StrictCalls.h"

#include <functional>

// The level's effects as the field asks for them, for tests: a call fails
// the test unless the test set its handler in `on` (see StrictCalls.h) or
// overrides the method.
class StrictEffects : public iGMEffects
{
public:
    // The handlers start empty, so a request is unexpected until the test assigns one; assigning
    // nullptr makes it unexpected again.
    struct sHandlers
    {
        // Text, point and colour arrive by reference, so a handler that records them must copy the
        // values rather than keep their addresses.
        std::function<void(const WString&, const Vector2&, const Color&)> showFlyScore;
        std::function<void(const Vector2&, uint32_t, int32_t)> showCombo;
        std::function<void(UI::cControl*, const Vector2&)> leaveTrail;
        std::function<void(bool, unsigned)> startSkillEffect;
        // The accepted list comes before the refused one. Both have the same type, so a handler
        // that swaps them still compiles.
        std::function<void(iGMTerrainObject*, const std::vector<int32_t>&, const std::vector<int32_t>&)> emitDelivery;
        std::function<void(const sPlantParticle&)> throwParticle;
        std::function<void(UI::cPanel*, const Color&, int32_t, const Vector2&, float)> showTrayCount;
        std::function<void(const Vector2&, int32_t)> flyComboPoints;
        std::function<void(eItemType, const Vector2&)> startTaskPartEffect;
    } on;

    void showFlyScore(const WString& text, const Vector2& terrainPoint, const Color& color) override
    {
        // The string serves only the failure message; which handler runs is decided by the `on`
        // member, so the two must name the same method.
        Strict::answer(on.showFlyScore, "iGMEffects::showFlyScore", text, terrainPoint, color);
    }
    void showCombo(const Vector2& position, uint32_t count, int32_t taskType) override
    {
        Strict::answer(on.showCombo, "iGMEffects::showCombo", position, count, taskType);
    }
    void leaveTrail(UI::cControl* body, const Vector2& position) override
    {
        Strict::answer(on.leaveTrail, "iGMEffects::leaveTrail", body, position);
    }
    void startSkillEffect(bool helperSkill, unsigned count) override
    {
        Strict::answer(on.startSkillEffect, "iGMEffects::startSkillEffect", helperSkill, count);
    }
    void emitDelivery(iGMTerrainObject* storehouse, const std::vector<int32_t>& accepted,
                      const std::vector<int32_t>& refused) override
    {
        Strict::answer(on.emitDelivery, "iGMEffects::emitDelivery", storehouse, accepted, refused);
    }
    void throwParticle(const sPlantParticle& particle) override
    {
        Strict::answer(on.throwParticle, "iGMEffects::throwParticle", particle);
    }
    void showTrayCount(UI::cPanel* tray, const Color& color, int32_t count, const Vector2& position,
                       float deep) override
    {
        Strict::answer(on.showTrayCount, "iGMEffects::showTrayCount", tray, color, count, position, deep);
    }
    void flyComboPoints(const Vector2& screenPoint, int32_t points) override
    {
        Strict::answer(on.flyComboPoints, "iGMEffects::flyComboPoints", screenPoint, points);
    }
    void startTaskPartEffect(eItemType item, const Vector2& screenPoint) override
    {
        Strict::answer(on.startTaskPartEffect, "iGMEffects::startTaskPartEffect", item, screenPoint);
    }
};
