#pragma once

#include "base/Export.h"

#include <cstdint>
#include <mutex>
#include <set>

namespace Platform
{
class Mixer;
}

// Streamed music: one mixer channel that plays a gapless chain of tracks,
// each handed over by the owner's next-track callback when the one before
// runs out.
class TK_API iMusic
{
public:
    // Called on the mixer thread, with no audio lock held (it may call back
    // into the audio service). Returns true when there is no further track;
    // otherwise sets data and length to the next track, a whole encoded file
    // in memory that must stay valid and unchanged until that track has ended
    // or the music is stopped.
    using NextTrackCallback = bool (*)(const void** data, unsigned* length, void* user);

    virtual ~iMusic();
    // Starts; the first track, like every later one, comes from the callback.
    virtual void play() = 0;
    // Only when playing.
    virtual void pause() = 0;
    // Only when paused.
    virtual void resume() = 0;
    // Stops and lets go of the current track.
    virtual void stop() = 0;
    // A new music object is silent (volume 0) until its owner sets a volume.
    virtual void setVolume(float volume) = 0;
    virtual float getVolume() = 0;
    virtual void setPan(float pan) = 0;
    virtual float getPan() = 0;

    // Every live music object, by address.
    static std::set<iMusic*>& getRegistry();

protected:
    iMusic();
    // Member-wise; a copy is not registered.
    iMusic(const iMusic& other) = default;
    iMusic& operator=(const iMusic& other) = default;

private:
    static std::set<iMusic*> ms_registry;
};

class TK_API cMusic : public iMusic
{
public:
    cMusic(NextTrackCallback callback, void* user, Platform::Mixer* mixer);
    // Stops, then frees the mixer channel; when the callback is running on the
    // mixer thread at that moment, waits for it to return (so do not delete a
    // music object while holding a lock its callback takes).
    ~cMusic() override;
    cMusic(const cMusic&) = delete;
    cMusic& operator=(const cMusic&) = delete;

    void play() override;
    void pause() override;
    void resume() override;
    void stop() override;
    void setVolume(float volume) override;
    float getVolume() override;
    void setPan(float pan) override;
    float getPan() override;

    // The manager is going: the mixer goes with it, so every later call does
    // nothing.
    void detach();

    enum class eState
    {
        STOPPED,
        PLAYING,
        PAUSED,
    };
    eState getStateForTest();

private:
    static void onNextTrack(uint32_t sync, uint32_t channel, void* user);

    NextTrackCallback m_callback;
    void* m_user;
    uint32_t m_mixer_channel = 0;
    uint32_t m_current_source = 0;
    eState m_state = eState::STOPPED;
    // Guards the state and the current source between the main thread and the
    // mixer thread; never held while the owner's callback runs.
    std::mutex m_lock;
    // Counts play and stop, so a track the callback handed over after a stop
    // (or a new play) is not added to the mixer.
    uint32_t m_epoch = 0;
    Platform::Mixer* m_mixer;
};
