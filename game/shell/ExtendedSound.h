#pragma once

#include "audio/SoundInstance.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class iSound;
class iUIni;
struct sStereoScheme;
struct sMuffle;

// One named sound effect: the variants of one section of a sounds file and
// the rules for playing them. Keys of the section (all optional):
//   "path1", "path2", ...   the variants, read until the first missing or empty key
//   "volume"                percent (default 100)
//   "radius"                hearing radius in screen pixels (0: the scheme's)
//   "max_inst"              most instances at once (default 4)
//   "min_delay"             least seconds between two accepted plays
//   "probability"           percent chance that a play is accepted (default 100)
//   "position"              a fixed terrain position "x, y" for plays without one
//   "start", "pause"        "min, max" seconds: first delay and delay between
//                           repeats (the ambient player uses them)
//   "muffle_volume"         percent of the music while the sound plays; with
//   "muffle_time", "restore_delay", "restore_time"
//                           the fade down, the longest hold and the fade up, seconds
// A value that cannot be read keeps its default.
//
// It keeps the instances it started, sets their volume and pan from the
// stereo scheme at every volume update, and releases them once they end.
// Instance ends arrive on the main thread (the sound manager's frame update
// hands them over), like every other call here.
class cExtendedSound
{
public:
    // Reads the section; each variant is made by the sound manager in the
    // group. A variant file that does not exist is logged and left out.
    cExtendedSound(const WString& section, iUIni* ini, int group, sStereoScheme* scheme);
    // A sound for every section of the ini file (which must be loaded in
    // the resource manager) whose name is not in the map yet.
    static void loadSections(const WString& path, int group, sStereoScheme* scheme,
                             std::map<WString, cExtendedSound*>& sounds);
    // Stops everything and deletes the variants.
    virtual ~cExtendedSound();
    cExtendedSound(const cExtendedSound&) = delete;
    cExtendedSound& operator=(const cExtendedSound&) = delete;

    // Plays once at the configured position (if any) / at the terrain
    // position. Returns the length in seconds of the instance started, 0
    // when the play was refused (instance limit, least delay, probability)
    // or nothing could be started.
    float play();
    float play(const Vector2& position);

    // Releases ended instances, then sets the volume and pan of every
    // playing one.
    void applyVolumes();
    void stopAll();
    void pauseAll();
    void resumeAll();
    // Hands every ended instance back to its sound.
    void releaseFinished();

    size_t getPlayingCount() const { return m_playing.size(); }
    const std::set<iSoundInstance*>& getPlaying() const { return m_playing; }
    const Vector2& getPauseRange() const { return m_pause; }
    const Vector2& getStartRange() const { return m_start; }
    const WString& getName() const { return m_name; }
    size_t getVariantCount() const { return m_variants.size(); }

private:
    float start(const Vector2* position);
    static void onStateChanged(iSoundInstance* instance, iSoundInstance::eState previous,
                               iSoundInstance::eState current, void* user);

    // The muffle of the music an instance holds, released when it ends.
    struct sMuffleHold
    {
        sMuffle* record = nullptr;
        uint32_t id = 0;
    };

    WString m_name;
    std::vector<iSound*> m_variants;
    std::set<iSoundInstance*> m_playing;
    std::set<iSoundInstance*> m_finished;
    std::map<iSoundInstance*, Vector2> m_positions;
    std::map<iSoundInstance*, sMuffleHold> m_muffles;
    float m_volume = 1.0f;
    float m_radius = 0.0f;
    Vector2 m_pause{0.0f, 0.0f};
    Vector2 m_start{0.0f, 0.0f};
    Vector2 m_position{-1.0f, -1.0f};
    float m_probability = 1.0f;
    uint32_t m_max_inst = 4;
    uint32_t m_min_delay = 0;
    uint32_t m_last_play = 0;
    bool m_played = false;
    bool m_muffle = false;
    float m_muffle_volume = 1.0f;
    float m_muffle_time = 0.0f;
    float m_restore_delay = 0.0f;
    float m_restore_time = 0.0f;
    sStereoScheme* m_scheme;
};
