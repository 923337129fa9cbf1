/*
 * Routes farm sounds to the running sound player by default: the fallback host holds no state and
 * forwards to the free function, while the slot decides which host the farm objects reach.
 */
#include "zora/FarmHost.h"

#include "shell/HostSlot.h"
#include "shell/SoundPlayer.h"

namespace
{
// Sounds go to the running sound player, level or not.
class cSoundPlayerFarmHost final : public iGMFarmHost
{
public:
    void playSound(const WString& name, const Vector2& terrainPoint) override
    {
        FarmField::playSound(name, terrainPoint);
    }
};
} // namespace

void FarmField::playSound(const WString& name, const Vector2& terrainPoint)
{
    // The player is looked up on each call, so a sound requested while none exists is dropped.
    if (cSoundPlayer* player = cSoundPlayer::getInstance())
        player->play(name, terrainPoint);
}

using FarmSlot = cHostSlot<iGMFarmHost, cSoundPlayerFarmHost>;

void iGMFarmHost::install(iGMFarmHost* host) { FarmSlot::install(host); }

iGMFarmHost& iGMFarmHost::current() { return FarmSlot::current(); }
