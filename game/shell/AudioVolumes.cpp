/*
 * Reads the volumes from the profile store and the mute switch from the settings afresh on each
 * call, so a change takes effect at the next query. The three volume functions differ only in the
 * record field they hand to fromRecord.
 */
#include "shell/AudioVolumes.h"

#include "core/Convert.h"
#include "core/Settings.h"
#include "shell/ProgramHost.h"
#include "shell/Prefs.h"

#include <algorithm>
#include <cmath>

namespace AudioVolumes
{
namespace
{
float clampVolume(float volume)
{
    // Not a number is caught first because clamp, whose comparisons are then false, would pass it
    // through.
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

template <class Field>
float fromRecord(Field field)
{
    const cPrefs* prefs = cPrefs::getInstance();
    return clampVolume(prefs != nullptr ? prefs->globalRecord.*field : cPrefs::DEFAULT_VOLUME);
}
} // namespace

bool isAudible()
{
    bool mute = false;
    if (iSettings* settings = iSettings::getInstance())
        Utils::fromWString(mute, settings->get(u"Sound", u"mute"));
    if (mute)
        return false;
    const iGMProgramHost& program = iGMProgramHost::current();
    return program.isAppActive() && !program.isClosing();
}

float sound()
{
    return fromRecord(&cPrefs::sUserData::soundVolume);
}

float ambient()
{
    return fromRecord(&cPrefs::sUserData::ambientVolume);
}

float music()
{
    return fromRecord(&cPrefs::sUserData::musicVolume);
}
} // namespace AudioVolumes
