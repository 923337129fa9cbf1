#pragma once

#include "base/Export.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform
{
class iAudioDecoder;

// The engine's own software mixer. Channels are named by 32-bit handles that
// are never reused while the mixer lives, so a stale handle is harmless: every
// call on it fails quietly (false, 0, or the value left unchanged).
//
// Two kinds of channel:
//  - streams: one encoded file decoded from memory (the bytes stay the
//    caller's), converted to stereo and resampled linearly to the output rate;
//    with STREAM_DECODE a stream is only a source for a mixer channel;
//  - mixer channels: sum their source streams; with MIXER_END a mixer channel
//    ends as soon as it has no source left.
//
// Threads: render() runs on the output's thread (the "mixer thread"), every
// other call on any thread; one lock guards the channel table. End notices
// (SYNC_END) are queued on the mixer thread and delivered by
// dispatchNotices() on the thread that calls it (the main thread, once per
// frame). Mix-time syncs (SYNC_MIXTIME | SYNC_END) are called on the mixer
// thread in the middle of the block, with the lock released: the procedure
// may call back into the mixer, for instance to add the next source.
class TK_API Mixer
{
public:
    // Frames per second of the output; the output is stereo float.
    static constexpr uint32_t OUTPUT_RATE = 44100;

    // Channel flags.
    static constexpr uint32_t SAMPLE_LOOP = 0x1;      // restart by itself at the end
    static constexpr uint32_t SAMPLE_FLOAT = 0x2;     // accepted; samples are always float here
    static constexpr uint32_t STREAM_DECODE = 0x4;    // a source for a mixer channel, not played alone
    static constexpr uint32_t STREAM_AUTOFREE = 0x8;  // freed when it ends or leaves its mixer
    static constexpr uint32_t MIXER_END = 0x10;       // a mixer channel ends when it has no source
    static constexpr uint32_t MIXER_NORAMPIN = 0x20;  // a source starts at full level (always so here)

    // Sync types.
    static constexpr uint32_t SYNC_END = 0x1;
    static constexpr uint32_t SYNC_MIXTIME = 0x100;

    enum class Attribute
    {
        VOLUME, // 0..1
        PAN,    // -1 left .. +1 right
    };

    enum class State
    {
        STOPPED,
        PLAYING,
        PAUSED,
    };

    // A sync procedure: (sync handle, channel handle, user pointer).
    using SyncProc = void (*)(uint32_t sync, uint32_t channel, void* user);

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A stream over an encoded file (WAV or Ogg Vorbis) in memory; 0 when the
    // data cannot be decoded (lastError() says why).
    uint32_t streamCreate(const void* data, uint32_t length, uint32_t flags);
    // A stream of no samples: it ends as soon as it plays.
    uint32_t streamCreateEmpty(uint32_t flags);
    // Frees a stream or mixer channel. A mixer channel frees its sources that
    // have STREAM_AUTOFREE and lets go of the others. When the mixer thread
    // is running a mix-time sync of this channel, waits until it returns
    // (unless called from that sync).
    bool streamFree(uint32_t handle);

    // Plays from where the channel stands, or from its start with restart.
    bool channelPlay(uint32_t handle, bool restart);
    // Only a playing channel pauses.
    bool channelPause(uint32_t handle);
    // Stops; end notices of the channel still queued are dropped.
    bool channelStop(uint32_t handle);
    State channelIsActive(uint32_t handle) const;
    // Changes the flags in mask to flags (only SAMPLE_LOOP and
    // STREAM_AUTOFREE change); returns the new flags, or 0xFFFFFFFF for an
    // unknown handle.
    uint32_t channelFlags(uint32_t handle, uint32_t flags, uint32_t mask);
    // Volume is kept within 0..1 and pan within -1..1; NaN is refused.
    bool channelSetAttribute(uint32_t handle, Attribute attribute, float value);
    // Leaves value unchanged for an unknown handle.
    bool channelGetAttribute(uint32_t handle, Attribute attribute, float& value) const;
    // Length in bytes of the decoded data: frames x channels x 4 at the
    // file's own rate; 0 for a mixer channel or an unknown handle.
    uint64_t channelGetLength(uint32_t handle) const;
    double channelBytes2Seconds(uint32_t handle, uint64_t bytes) const;
    // A stream moves to the byte position; a mixer channel that had ended
    // plays on (its position is the output it has made, so only 0 counts).
    bool channelSetPosition(uint32_t handle, uint64_t bytes);
    // Returns the sync's handle, 0 on failure.
    uint32_t channelSetSync(uint32_t handle, uint32_t type, SyncProc proc, void* user);

    // A mixer channel; it always mixes at the output rate in stereo.
    uint32_t mixerStreamCreate(uint32_t rate, uint32_t channels, uint32_t flags);
    // Adds a decode stream that is not in another mixer as a source.
    bool mixerAddChannel(uint32_t mixer, uint32_t source, uint32_t flags);
    // Takes a source out of its mixer; frees it when it has STREAM_AUTOFREE.
    bool mixerChannelRemove(uint32_t source);
    // The mixer a source belongs to, 0 when none.
    uint32_t mixerChannelGetMixer(uint32_t source) const;

    // The output's side: fills frames stereo frames (interleaved) with the
    // sum of every playing channel, clipped to -1..1.
    void render(float* out, size_t frames);

    // The main thread's side: runs the end notices queued so far (those of
    // channels freed since are dropped).
    void dispatchNotices();
    size_t pendingNotices() const;

    // Why the last streamCreate failed.
    std::string lastError() const;
    // Channels alive (tests).
    size_t channelCount() const;

private:
    struct Source;
    struct Sync
    {
        uint32_t id;
        uint32_t type;
        SyncProc proc;
        void* user;
    };
    struct Channel
    {
        bool isMixer = false;
        uint32_t flags = 0;
        State state = State::STOPPED;
        float volume = 1.0f;
        float pan = 0.0f;
        std::unique_ptr<Source> source; // streams
        std::vector<uint32_t> sources;  // mixer channels, in the order added
        uint32_t mixer = 0;             // the mixer of a source
        bool ended = false;             // a mixer channel that ran out of sources
        std::vector<Sync> syncs;
    };
    struct Notice
    {
        uint32_t channel;
        uint32_t sync;
    };

    uint32_t newHandle();
    Channel* find(uint32_t handle);
    const Channel* find(uint32_t handle) const;
    void freeLocked(uint32_t handle);
    void removeFromMixerLocked(uint32_t source);
    void queueEndLocked(uint32_t handle, const Channel& channel);
    void dropNoticesLocked(uint32_t handle);
    void renderStreamLocked(uint32_t handle, float* out, size_t frames);
    void renderMixer(std::unique_lock<std::mutex>& lock, uint32_t handle, float* out, size_t frames);

    mutable std::mutex m_lock;
    std::mutex m_renderLock; // one render at a time
    std::condition_variable m_syncDone;
    std::map<uint32_t, Channel> m_channels;
    uint32_t m_nextHandle = 1;
    uint32_t m_nextSync = 1;
    std::deque<Notice> m_notices;
    std::string m_lastError;
    // The channel whose mix-time sync is running, and the thread running it.
    uint32_t m_syncChannel = 0;
    std::thread::id m_syncThread;
    std::vector<float> m_scratch;
    std::vector<float> m_sourceMix;
};
} // namespace Platform
