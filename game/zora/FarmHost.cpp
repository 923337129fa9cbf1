#include "zora/FarmHost.h"

#include "shell/HostSlot.h"
#include "shell/SoundPlayer.h"

namespace
{
// No level: sounds play and no effect is made.
class cNoLevelFarmHost final : public iGMFarmHost
{
public:
    void emitDelivery(iGMTerrainObject*, const std::vector<int32_t>&, const std::vector<int32_t>&) override {}
    void playSound(const WString& name, const Vector2& terrainPoint) override
    {
        FarmField::playSound(name, terrainPoint);
    }
    void throwParticle(const sPlantParticle&) override {}
    void showTrayCount(UI::cPanel*, const Color&, int32_t, const Vector2&, float) override {}
    void flyComboPoints(const Vector2&, int32_t) override {}
};
} // namespace

void FarmField::playSound(const WString& name, const Vector2& terrainPoint)
{
    if (cSoundPlayer* player = cSoundPlayer::getInstance())
        player->play(name, terrainPoint);
}

using HostSlot = cHostSlot<iGMFarmHost, cNoLevelFarmHost>;

void iGMFarmHost::install(iGMFarmHost* host) { HostSlot::install(host); }

iGMFarmHost& iGMFarmHost::current() { return HostSlot::current(); }
