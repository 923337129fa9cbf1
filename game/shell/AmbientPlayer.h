#pragma once

#include "core/Singleton.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>

class cExtendedSound;
struct sStereoScheme;

// The sound around the farm during a level: named ambient loops (sections of
// "Config/Audio/ambient.ini", keys as for cExtendedSound), each played again
// after a random pause ("pause" = "min, max" seconds, counted from the end
// of the previous play) once it has been started (first delay "start"),
// placed on the terrain by "position" and panned by the stereo scheme. The
// volume is the view scale times the profile store's global
// "ambientVolume", so zooming in brings the farm closer; it is silenced
// like the other players. The level loop starts the names when a level
// begins, updates the player every frame and stops everything at its end.
class cAmbientPlayer : public cSingleton<cAmbientPlayer>
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Audio/ambient.ini";
    static constexpr int SOUND_GROUP = -54321;

    // Registers the singleton and loads the stereo scheme.
    cAmbientPlayer();
    // Stops everything and deletes the sounds and the scheme.
    ~cAmbientPlayer() override;

    // Creates a sound for every section of the ini file (which must be loaded
    // in the resource manager) whose name is not loaded yet.
    void load(const WString& path);
    // Makes the name active with a first delay drawn from its "start" range;
    // a name already active only draws a new delay; an unknown name is
    // ignored.
    void start(const WString& name);
    // Once per frame: counts down the delays of the names not playing, plays
    // the ones due and sets every volume.
    void update(const Vector2& viewCentre, float viewScale);
    // Stops the name's sound and makes it idle until it is started again;
    // an unknown or idle name is ignored.
    void stop(const WString& name);
    // Stops every sound; no name is active any more.
    void stopAll();

    bool isActive(const WString& name) const { return m_active.count(name) != 0; }
    // Seconds left before the name plays again; -1 when it is not active.
    float getTimer(const WString& name) const;
    cExtendedSound* getSound(const WString& name) const;
    const sStereoScheme& getScheme() const { return *m_scheme; }

private:
    std::map<WString, cExtendedSound*> m_sounds;
    std::map<WString, float> m_timers;
    std::set<WString> m_active;
    std::unique_ptr<sStereoScheme> m_scheme;
    uint32_t m_last_frame_time = 0;
};
