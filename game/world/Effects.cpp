/*
 * Gives callers one effects object to call at any time, so none of them has to test whether a
 * level runs. Installing and looking up both go through a shared slot type, and the fallback it is
 * given has empty bodies throughout: calls made with no level do nothing.
 */
#include "world/Effects.h"

#include "shell/HostSlot.h"

namespace
{
// No level: nothing to show an effect on.
class cNoLevelEffects final : public iGMEffects
{
public:
    void showFlyScore(const WString&, const Vector2&, const Color&) override {}
    void showCombo(const Vector2&, uint32_t, int32_t) override {}
    void leaveTrail(UI::cControl*, const Vector2&) override {}
    void startSkillEffect(bool, unsigned) override {}
    void emitDelivery(iGMTerrainObject*, const std::vector<int32_t>&, const std::vector<int32_t>&) override {}
    void throwParticle(const sPlantParticle&) override {}
    void showTrayCount(UI::cPanel*, const Color&, int32_t, const Vector2&, float) override {}
    void flyComboPoints(const Vector2&, int32_t) override {}
    void startTaskPartEffect(eItemType, const Vector2&) override {}
};
} // namespace

using EffectsSlot = cHostSlot<iGMEffects, cNoLevelEffects>;

void iGMEffects::install(iGMEffects* effects) { EffectsSlot::install(effects); }

iGMEffects& iGMEffects::current() { return EffectsSlot::current(); }
