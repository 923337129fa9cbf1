#pragma once

#include "base/Export.h"

#include <cstdint>
#include <list>
#include <set>
#include <utility>

namespace Platform
{
class Mixer;
}

class iSound;
class cSound;

// One play of a sound: its own stream with state, volume, pan, loop flag and
// state-change callbacks. Instances belong to their sound and are deleted
// only through it (releaseInstance, the sound's destructor, or autofree).
class TK_API iSoundInstance
{
public:
    enum eState
    {
        STOPPED = 0,
        PAUSED = 1,
        PLAYING = 2,
    };

    // (instance, previous state, current state, user pointer).
    using StateChangedCallback = void (*)(iSoundInstance* instance, eState previous, eState current, void* user);

    virtual ~iSoundInstance();

    // PLAYING only: pauses and notifies (PLAYING, PAUSED).
    virtual void pause() = 0;
    // PAUSED only: resumes and notifies (PAUSED, PLAYING).
    virtual void play() = 0;
    // Always: stops and notifies (previous, STOPPED).
    virtual void stop() = 0;
    virtual void setVolume(float volume) = 0;
    virtual float getVolume() = 0;
    virtual void setPan(float pan) = 0;
    virtual float getPan() = 0;
    virtual bool getLooped();
    virtual void setLooped(bool looped);
    virtual bool getAutofree();
    virtual void setAutofree(bool autofree);
    // Seconds.
    virtual float getLength() = 0;
    virtual eState getState() = 0;
    virtual iSound* getSound();
    virtual uint32_t getChannel() = 0;

    // A pair is held once; a callback added during a notification is first
    // called at the next one, one removed during it is not called again.
    void addStateChanged(StateChangedCallback callback, void* user);
    void removeStateChanged(StateChangedCallback callback, void* user);

protected:
    explicit iSoundInstance(iSound* sound);
    iSoundInstance(const iSoundInstance& other);
    iSoundInstance& operator=(const iSoundInstance& other);

    // Runs the registered callbacks after a state change. False when a
    // callback deleted this instance (it must not be touched any more).
    bool call(eState previous, eState current);

private:
    using Callback = std::pair<StateChangedCallback, void*>;
    // By the function's address, then the user pointer, both as unsigned.
    struct CallbackLess
    {
        bool operator()(const Callback& a, const Callback& b) const;
    };

    iSound* m_sound;
    bool m_looped = false;
    bool m_autofree = false;
    std::set<Callback, CallbackLess> m_callbacks;
    std::list<Callback> m_pending;
    // Set while a notification runs; cleared by the destructor, so a callback
    // that releases its own instance ends the notification safely.
    bool* m_alive = nullptr;
};

// The instance over a mixer stream.
class TK_API cSoundInstance : public iSoundInstance
{
public:
    // Takes over the channel, clears its looping, hooks its end and starts it
    // at the volume: the instance is PLAYING (without a notification).
    cSoundInstance(iSound* sound, Platform::Mixer* mixer, uint32_t channel, float volume);
    ~cSoundInstance() override;
    cSoundInstance(const cSoundInstance&) = delete;
    cSoundInstance& operator=(const cSoundInstance&) = delete;

    void pause() override;
    void play() override;
    void stop() override;
    void setVolume(float volume) override;
    float getVolume() override;
    void setPan(float pan) override;
    float getPan() override;
    void setLooped(bool looped) override;
    float getLength() override;
    eState getState() override { return m_state; }
    uint32_t getChannel() override { return m_channel; }

private:
    // The channel's end, delivered on the main thread.
    static void onEnd(uint32_t sync, uint32_t channel, void* user);

    Platform::Mixer* m_mixer;
    uint32_t m_channel;
    eState m_state = PLAYING;
};
