#pragma once

#include "audio/Music.h"
#include "audio/Sound.h"
#include "audio/SoundFX.h"
#include "audio/SoundInstance.h"
#include "base/Export.h"
#include "core/Singleton.h"
#include "core/WString.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
    // What opens the output on the opening thread: a device, or null with
    // the reason in its second argument.
    using DeviceOpener = std::function<std::unique_ptr<Platform::AudioDevice>(Platform::Mixer&, std::string*)>;

    // Opens the first output device, else the default one, else the null
    // output (platform/AudioDevice.h). The window is not needed here. Real
    // devices are opened on a thread of their own, since probing the sound
    // drivers can take a good part of a second: the game goes on meanwhile,
    // and what plays before the output is there waits in the mixer and is
    // heard from its start once it is. Runs without real devices open theirs
    // at once.
    explicit cSoundManager(void* window);
    // The same with the given opener, always on the opening thread.
    cSoundManager(void* window, DeviceOpener opener);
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
    // Waits for the output when it is still opening.
    Platform::AudioDevice& getDevice();
    // Whether the output is open and in use (update() takes it over).
    bool isDeviceReady() const { return m_device != nullptr; }

private:
    void startOpening(DeviceOpener opener);
    // Takes the opened output over on the main thread; waits for the opening
    // thread when wait is set, else only takes over a finished one.
    void adoptDevice(bool wait);

    // Calls the operation on every live sound of the group (all: any group),
    // by address; sounds deleted by a callback meanwhile are skipped.
    template <class Operation>
    void forSounds(bool all, int group, Operation operation);

    std::unique_ptr<Platform::Mixer> m_mixer;
    std::unique_ptr<Platform::AudioDevice> m_device;

    // The opening thread's result, handed over under the lock.
    std::thread m_opener;
    std::mutex m_opened_lock;
    bool m_opened = false;
    std::unique_ptr<Platform::AudioDevice> m_opened_device;
    std::string m_opened_why;
};
