#pragma once

#include "audio/Music.h"
#include "audio/Sound.h"
#include "audio/SoundFX.h"
#include "audio/SoundInstance.h"
#include "base/Export.h"
#include "core/Singleton.h"
#include "core/WString.h"

#include <memory>

namespace Platform
{
class AudioDevice;
class Mixer;
} // namespace Platform

// The audio service: makes sounds, effects and music, and pauses, stops or
// resumes every sound or the sounds of one group. It keeps no volumes of its
// own; callers set them per instance and per music object.
class TK_API iSoundManager : public cSingleton<iSoundManager>
{
public:
    ~iSoundManager() override;

    // Loads the file into a new sound of the group; the caller owns it. The
    // file manager's error propagates when the file cannot be read.
    virtual iSound* createSound(const WString& path, int group) = 0;
    // A new effect that does nothing; the arguments have no meaning.
    virtual iSoundFX* createSoundFX(int kind, int parameter) = 0;
    // A new music object; the caller owns it.
    virtual iMusic* createMusic(iMusic::NextTrackCallback callback, void* user) = 0;
    virtual void pauseAll() = 0;
    virtual void stopAll() = 0;
    virtual void resumeAll() = 0;
    // A group that no sound has changes nothing.
    virtual void pauseGroup(int group) = 0;
    virtual void stopGroup(int group) = 0;
    virtual void resumeGroup(int group) = 0;
    // Once per frame, on the main thread (the frame step calls it): hands the
    // natural ends of sounds reached since the last call to their instances,
    // which change state, notify and, with autofree, are released here.
    virtual void update() = 0;
};

class TK_API cSoundManager : public iSoundManager
{
public:
    // Opens the first output device, else the default one, else the null
    // output (platform/AudioDevice.h). The window is not needed here.
    explicit cSoundManager(void* window);
    // Stops every sound, deletes the live effects and sounds, closes the
    // output and detaches music objects still alive (their owners delete
    // them; every later call on them does nothing).
    ~cSoundManager() override;
    cSoundManager(const cSoundManager&) = delete;
    cSoundManager& operator=(const cSoundManager&) = delete;

    iSound* createSound(const WString& path, int group) override;
    iSoundFX* createSoundFX(int kind, int parameter) override;
    iMusic* createMusic(iMusic::NextTrackCallback callback, void* user) override;
    void pauseAll() override;
    void stopAll() override;
    void resumeAll() override;
    void pauseGroup(int group) override;
    void stopGroup(int group) override;
    void resumeGroup(int group) override;
    void update() override;

    Platform::Mixer& getMixer() { return *m_mixer; }
    Platform::AudioDevice& getDevice() { return *m_device; }

private:
    // Calls the operation on every live sound of the group (all: any group),
    // by address; sounds deleted by a callback meanwhile are skipped.
    template <class Operation>
    void forSounds(bool all, int group, Operation operation);

    std::unique_ptr<Platform::Mixer> m_mixer;
    std::unique_ptr<Platform::AudioDevice> m_device;
};
