#pragma once

#include "core/Singleton.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <map>
#include <memory>

class cExtendedSound;
struct sStereoScheme;

// Plays every sound effect of the game by name: a section of a sounds file
// ("Config/Audio/sounds.ini", loaded by the top loop), with or without a
// terrain position (see cExtendedSound for the keys). A name that is not
// loaded plays nothing. The top loop updates it once per frame; during a
// level with the terrain point at the screen centre and the zoom, so that
// placed sounds pan and fade with the view, otherwise with (-1, -1) and 1.
// Its volume is the profile store's global "soundVolume", silenced while the
// window is inactive, the program closes or the settings "Sound" / "mute"
// is on.
class cSoundPlayer : public cSingleton<cSoundPlayer>
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Audio/sounds.ini";
    static constexpr int SOUND_GROUP = -12345;

    // Registers the singleton and loads the stereo scheme.
    cSoundPlayer();
    // Deletes every sound, then the scheme.
    ~cSoundPlayer() override;

    // Creates a sound for every section of the ini file (which must be loaded
    // in the resource manager) whose name is not loaded yet.
    void load(const WString& path);
    // Stops everything; then deletes the sounds named by the file's
    // sections, or every sound for an empty path.
    void unload(const WString& path);

    // Plays the named sound once; returns the length of what started in
    // seconds, 0 when nothing did (unknown name, or a play the sound's own
    // rules refused).
    float play(const WString& name);
    float play(const WString& name, const Vector2& position);
    void stopAll();
    void pauseAll();
    void resumeAll();

    // Once per frame: the volume from the profile store and the view.
    void update(const Vector2& viewCentre, float viewScale);

    // The sound of that name; null when not loaded.
    cExtendedSound* getSound(const WString& name) const;
    const sStereoScheme& getScheme() const { return *m_scheme; }

private:
    std::map<WString, cExtendedSound*> m_sounds;
    std::unique_ptr<sStereoScheme> m_scheme;
};
