#pragma once

#include "core/Singleton.h"
#include "core/WString.h"
#include "shell/MusicSet.h"

#include <cstdint>
#include <map>
#include <set>

class iUIni;

// One lowering of the music while a sound effect plays: down to target over
// muffleTime seconds, held, and back up over restoreTime seconds when the
// sound ends, or after restoreDelay seconds of holding when that is above 0.
struct sMuffle
{
    enum eState
    {
        FADING_DOWN = 0,
        HOLDING = 1,
        FADING_UP = 2,
        DONE = 3,
    };
    int state = FADING_DOWN;
    float value = 1.0f;   // the music factor now
    float target = 1.0f;
    float start = 0.0f;   // seconds since start when the state began
    float muffleTime = 0.0f;
    float restoreDelay = 0.0f;
    float restoreTime = 0.0f;
    // Tells this record from a later one at the same address.
    uint32_t id = 0;
};

// The game's music: five music sets, one per situation, loaded at start from
// "Config/Audio/music.ini" (sections "MENU", "GAME", "CUTSCENES",
// "TROPHY_ROOM", "METAMAP"; keys under cMusicSetFiles and cMusicSetCurve:
// "play_curve" non-empty makes a curve set). Each screen selects its set
// with setMusic; the old set fades out while the new one fades in. Every
// frame the top loop calls update, which sets the volume from the profile
// store's global record ("musicVolume", written by the options window),
// silenced while the window is inactive, the program closes or the settings
// "Sound" / "mute" is on, and lowered by the muffles of sound effects.
//
// Everything runs on the main thread; only a playlist's request for its
// next track runs on the mixer thread (see cMusicSetFiles).
class cMusicPlayer : public cSingleton<cMusicPlayer>
{
public:
    enum eMusic
    {
        NONE = 0,
        MENU = 1,
        GAME = 2,
        CUTSCENES = 3,
        TROPHY_ROOM = 4,
        METAMAP = 5,
    };
    static constexpr int MODE_COUNT = 5;
    static constexpr const char16_t* CONFIG = u"Config/Audio/music.ini";

    // The section of the mode in the music file, and the sound group of its
    // tracks (456791 to 456795); empty and 0 for NONE.
    static const char16_t* getSectionName(eMusic mode);
    static int getSoundGroup(eMusic mode);

    // Registers the singleton; no set is loaded.
    cMusicPlayer();
    // Drops the muffles, stops every set at once and deletes it.
    ~cMusicPlayer() override;

    // Loads the set of mode index + 1 (index 0-4) from the music file, which
    // must be loaded in the resource manager, replacing the one loaded before.
    void loadSet(int index);
    // A curve set when the section's "play_curve" is not empty, else a
    // playlist; the caller owns it.
    static iMusicSet* createSet(iUIni* ini, const WString& section, int group);

    // Switches to the mode's set: the current one fades out, the new one
    // fades in, every muffle is dropped. The current mode again changes
    // nothing; a mode without a set just fades the old one out.
    void setMusic(eMusic mode);
    eMusic getMusic() const { return m_current; }
    // Pauses or resumes the current set (a level's pause dialog, for one).
    void pause(bool smooth);
    void resume(bool smooth);

    // Once per frame: advances the muffles and updates every set.
    void update();

    // A new muffle of the music, fading down from now; the player owns it.
    sMuffle* addMuffle(float muffleTime, float restoreDelay, float restoreTime, float target);
    // Starts the record's fade up now, from wherever it is. A record that is
    // gone (dropped by a switch or finished) is ignored; the pointer is only
    // compared, the id guards against a new record at the same address.
    void restoreMuffle(const sMuffle* record, uint32_t id);
    // The music factor of the last update (the smallest muffle value).
    float getMuffleFactor() const { return m_factor; }
    const std::set<sMuffle*>& getMuffles() const { return m_muffles; }

    // The set of the mode; null when none is loaded.
    iMusicSet* getSet(eMusic mode) const;
    // Handed to every set that starts: called when a set ends by itself.
    void setCallback(iMusicSet::Callback callback, void* argument);

private:
    static void advance(sMuffle& muffle, float now);
    void dropMuffles();

    eMusic m_current = NONE;
    std::map<int, iMusicSet*> m_sets;
    std::set<sMuffle*> m_muffles;
    float m_factor = 1.0f;
    iMusicSet::Callback m_callback = nullptr;
    void* m_argument = nullptr;
};
