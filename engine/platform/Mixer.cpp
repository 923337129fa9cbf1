/*
 * Mixes decoded streams into stereo float blocks. render walks the playing channels: a plain
 * stream goes through renderStreamLocked, a mixer channel through renderMixer, which pulls its
 * attached sources, and both get resampled frames from Source::produce. m_lock guards the channels
 * and the notices; the methods ending in Locked, as well as find and newHandle, need the caller to
 * hold it. When a mixer channel ends, its mix-time syncs run inside the block with m_lock
 * released, while other end syncs wait in m_notices until dispatchNotices is called.
 */
#include "platform/Mixer.h"

#include "platform/MixerDecoder.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
namespace
{
// Frames decoded at a time from a stream.
constexpr size_t DECODE_CHUNK = 1024;
// Sources that ended without giving a single frame, in a row, before a mixer
// channel gives up for the rest of a block (a next-track procedure that keeps
// handing over data that cannot be decoded must not spin the mixer thread).
constexpr int MAX_IDLE_ROUNDS = 4;

void addScaled(float* out, const float* in, size_t frames, float left, float right)
{
    for (size_t i = 0; i < frames; ++i) {
        out[2 * i] += in[2 * i] * left;
        out[2 * i + 1] += in[2 * i + 1] * right;
    }
}

// Linear balance: the side the sound pans away from is turned down.
void gains(float volume, float pan, float& left, float& right)
{
    // At volume 0.8 and pan 0.5, left is 0.8 * min(1, 0.5) = 0.4 and right is 0.8 * min(1, 1.5) =
    // 0.8. The min keeps the near side from rising above the volume.
    left = volume * std::min(1.0f, 1.0f - pan);
    right = volume * std::min(1.0f, 1.0f + pan);
}
} // namespace

// A stream's decoder with the state of its conversion to stereo at the output
// rate: the two source frames around the output position and the fraction
// between them.
struct Mixer::Source
{
    std::unique_ptr<iAudioDecoder> decoder; // null: a stream of no samples
    // 0.5 gives two output frames for each source frame; 2.0 skips every second source frame.
    double step = 1.0;                      // source frames per output frame
    std::vector<float> raw;
    // rawPos and rawLen count frames, not floats; equal values mean that raw is used up.
    size_t rawPos = 0;
    size_t rawLen = 0;
    float cur[2] = {0.0f, 0.0f};
    float next[2] = {0.0f, 0.0f};
    bool haveCur = false;
    bool haveNext = false;
    bool eof = false;
    double frac = 0.0;

    // Forgets the buffered frames but does not move the decoder, so a caller that wants another
    // position seeks first.
    void reset()
    {
        rawPos = rawLen = 0;
        haveCur = haveNext = eof = false;
        frac = 0.0;
    }

    // Returns false at the end of the data. With loop set that happens only when the read after
    // the seek gives nothing either, so a looping stream without frames still ends.
    bool refill(bool loop)
    {
        const size_t channels = static_cast<size_t>(decoder->channels());
        raw.resize(DECODE_CHUNK * channels);
        size_t n = decoder->read(raw.data(), DECODE_CHUNK);
        if (n == 0 && loop) {
            // A looping stream goes on from its start within the same block.
            decoder->seek(0);
            n = decoder->read(raw.data(), DECODE_CHUNK);
        }
        rawPos = 0;
        rawLen = n;
        return n > 0;
    }

    bool fetch(float frame[2], bool loop)
    {
        if (!decoder)
            return false;
        if (rawPos == rawLen && !refill(loop))
            return false;
        const int channels = decoder->channels();
        const float* p = raw.data() + rawPos * static_cast<size_t>(channels);
        frame[0] = p[0];
        // Any layout other than stereo plays its first channel on both sides.
        frame[1] = channels == 2 ? p[1] : p[0];
        ++rawPos;
        return true;
    }

    // Up to frames output frames (stereo); eof is set once the last source
    // frame has been given out.
    size_t produce(float* out, size_t frames, bool loop)
    {
        if (eof)
            return 0;
        // The first call after a reset loads both frames. A stream without frames ends here,
        // having produced nothing.
        if (!haveCur) {
            if (!fetch(cur, loop)) {
                eof = true;
                return 0;
            }
            haveCur = true;
            haveNext = fetch(next, loop);
        }
        size_t i = 0;
        while (i < frames) {
            // On a whole position cur is used alone, so a stream already at the output rate (step
            // 1.0) is copied without interpolation.
            if (frac == 0.0) {
                out[2 * i] = cur[0];
                out[2 * i + 1] = cur[1];
            } else {
                const float t = static_cast<float>(frac);
                out[2 * i] = cur[0] + (next[0] - cur[0]) * t;
                out[2 * i + 1] = cur[1] + (next[1] - cur[1]) * t;
            }
            ++i;
            frac += step;
            // Runs more than once per output frame when step is above 1. With source frames A, B
            // and step 0.5 the output is A, (A+B)/2, B, B: the failed fetch leaves next at B, and
            // the end is noticed only when the position passes B.
            while (frac >= 1.0) {
                frac -= 1.0;
                if (!haveNext) {
                    eof = true;
                    return i;
                }
                cur[0] = next[0];
                cur[1] = next[1];
                haveNext = fetch(next, loop);
            }
        }
        return i;
    }
};

Mixer::Mixer() = default;

Mixer::~Mixer() = default;

uint32_t Mixer::newHandle()
{
    // Handles are not reused while the mixer lives (0 is never one).
    while (m_nextHandle == 0 || m_channels.count(m_nextHandle) != 0)
        ++m_nextHandle;
    return m_nextHandle++;
}

Mixer::Channel* Mixer::find(uint32_t handle)
{
    auto it = m_channels.find(handle);
    return it == m_channels.end() ? nullptr : &it->second;
}

const Mixer::Channel* Mixer::find(uint32_t handle) const
{
    auto it = m_channels.find(handle);
    return it == m_channels.end() ? nullptr : &it->second;
}

uint32_t Mixer::streamCreate(const void* data, uint32_t length, uint32_t flags)
{
    // Headers are parsed before taking the lock, so the mixer thread is not
    // held up by it.
    std::string error;
    std::unique_ptr<iAudioDecoder> decoder = openAudioDecoder(data, length, &error);
    std::lock_guard<std::mutex> lock(m_lock);
    if (!decoder) {
        m_lastError = error;
        return 0;
    }
    auto source = std::make_unique<Source>();
    // The rate has to be read before the move below empties decoder.
    source->step = static_cast<double>(decoder->rate()) / OUTPUT_RATE;
    source->decoder = std::move(decoder);
    uint32_t handle = newHandle();
    Channel& channel = m_channels[handle];
    channel.flags = flags & (SAMPLE_LOOP | SAMPLE_FLOAT | STREAM_DECODE | STREAM_AUTOFREE);
    channel.source = std::move(source);
    return handle;
}

// Makes a stream without a decoder: its first fetch fails, so it ends the first time it is
// rendered.
uint32_t Mixer::streamCreateEmpty(uint32_t flags)
{
    std::lock_guard<std::mutex> lock(m_lock);
    uint32_t handle = newHandle();
    Channel& channel = m_channels[handle];
    channel.flags = flags & (SAMPLE_LOOP | SAMPLE_FLOAT | STREAM_DECODE | STREAM_AUTOFREE);
    channel.source = std::make_unique<Source>();
    return handle;
}

bool Mixer::streamFree(uint32_t handle)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (find(handle) == nullptr)
        return false;
    // The owner of a sync's user pointer frees the channel before the user
    // pointer goes: it must not go while the procedure still runs.
    const std::thread::id self = std::this_thread::get_id();
    // Waits while a mix-time procedure of this channel runs on another thread. A procedure that
    // frees its own channel passes because of the thread test; waiting for itself would never end.
    m_syncDone.wait(lock, [&] { return m_syncChannel != handle || m_syncThread == self; });
    // The wait gives up m_lock, so the channel may have been freed meanwhile and is looked up
    // again.
    if (find(handle) == nullptr)
        return false;
    freeLocked(handle);
    return true;
}

void Mixer::freeLocked(uint32_t handle)
{
    auto it = m_channels.find(handle);
    if (it == m_channels.end())
        return;
    Channel& channel = it->second;
    if (channel.isMixer) {
        std::vector<uint32_t> sources;
        // The list is taken out and each source's link is cleared first, so the nested freeLocked
        // does not come back to this mixer. Sources without STREAM_AUTOFREE live on, detached and
        // stopped.
        sources.swap(channel.sources);
        for (uint32_t source : sources) {
            Channel* s = find(source);
            if (s == nullptr)
                continue;
            s->mixer = 0;
            s->state = State::STOPPED;
            if (s->flags & STREAM_AUTOFREE)
                freeLocked(source);
        }
    }
    if (channel.mixer != 0)
        removeFromMixerLocked(handle);
    dropNoticesLocked(handle);
    m_channels.erase(handle);
}

// Changes both ends of the link together: a source's mixer field and that mixer's sources list
// must agree. It queues no end notice and frees nothing, so both are left to the caller.
void Mixer::removeFromMixerLocked(uint32_t source)
{
    Channel* s = find(source);
    if (s == nullptr || s->mixer == 0)
        return;
    if (Channel* m = find(s->mixer)) {
        auto& list = m->sources;
        list.erase(std::remove(list.begin(), list.end(), source), list.end());
    }
    s->mixer = 0;
    s->state = State::STOPPED;
}

void Mixer::dropNoticesLocked(uint32_t handle)
{
    m_notices.erase(std::remove_if(m_notices.begin(), m_notices.end(),
                                   [handle](const Notice& n) { return n.channel == handle; }),
                    m_notices.end());
}

// Stores only ids; dispatchNotices looks the sync up again on delivery. On a plain stream mix-time
// syncs are queued like the others, since renderMixer is the one place that calls them directly.
void Mixer::queueEndLocked(uint32_t handle, const Channel& channel)
{
    for (const Sync& sync : channel.syncs) {
        if (!(sync.type & SYNC_END))
            continue;
        // A mixer channel calls its mix-time syncs itself, in the block.
        if (channel.isMixer && (sync.type & SYNC_MIXTIME))
            continue;
        m_notices.push_back({handle, sync.id});
    }
}

bool Mixer::channelPlay(uint32_t handle, bool restart)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Channel* channel = find(handle);
    if (channel == nullptr || (channel->flags & STREAM_DECODE))
        return false;
    // Decoder and converter go back together. A seek alone would first play frames already decoded
    // from the old position and would leave eof set, so a finished stream would stop again at
    // once.
    if (restart && channel->source) {
        if (channel->source->decoder)
            channel->source->decoder->seek(0);
        channel->source->reset();
    }
    // Clearing ended is also how a mix-time sync tells renderMixer to go on within the block.
    channel->ended = false;
    channel->state = State::PLAYING;
    return true;
}

bool Mixer::channelPause(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Channel* channel = find(handle);
    // An attached source is refused: renderMixer pulls its sources without looking at their state,
    // so PAUSED would have no effect on it.
    if (channel == nullptr || channel->state != State::PLAYING || channel->mixer != 0)
        return false;
    channel->state = State::PAUSED;
    return true;
}

bool Mixer::channelStop(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Channel* channel = find(handle);
    if (channel == nullptr || channel->mixer != 0)
        return false;
    channel->state = State::STOPPED;
    // An end that was reached but not yet dispatched is no longer reported after a stop.
    dropNoticesLocked(handle);
    return true;
}

Mixer::State Mixer::channelIsActive(uint32_t handle) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const Channel* channel = find(handle);
    return channel == nullptr ? State::STOPPED : channel->state;
}

uint32_t Mixer::channelFlags(uint32_t handle, uint32_t flags, uint32_t mask)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Channel* channel = find(handle);
    if (channel == nullptr)
        return 0xFFFFFFFFu;
    // Other bits cannot be changed here. With mask 0 nothing changes and the current flags come
    // back; mask SAMPLE_LOOP with flags 0 turns looping off.
    mask &= SAMPLE_LOOP | STREAM_AUTOFREE;
    channel->flags = (channel->flags & ~mask) | (flags & mask);
    return channel->flags;
}

bool Mixer::channelSetAttribute(uint32_t handle, Attribute attribute, float value)
{
    // NaN passes through std::clamp unchanged and would spoil each sample it is multiplied into.
    if (std::isnan(value))
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    Channel* channel = find(handle);
    if (channel == nullptr)
        return false;
    if (attribute == Attribute::VOLUME)
        channel->volume = std::clamp(value, 0.0f, 1.0f);
    else
        channel->pan = std::clamp(value, -1.0f, 1.0f);
    return true;
}

bool Mixer::channelGetAttribute(uint32_t handle, Attribute attribute, float& value) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const Channel* channel = find(handle);
    if (channel == nullptr)
        return false;
    value = attribute == Attribute::VOLUME ? channel->volume : channel->pan;
    return true;
}

uint64_t Mixer::channelGetLength(uint32_t handle) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const Channel* channel = find(handle);
    if (channel == nullptr || !channel->source || !channel->source->decoder)
        return 0;
    const iAudioDecoder& decoder = *channel->source->decoder;
    // Counts 4-byte samples in the decoder's own layout, not in that of the output: 1000 stereo
    // frames give 8000 bytes, with or without SAMPLE_FLOAT.
    return decoder.frames() * static_cast<uint64_t>(decoder.channels()) * 4u;
}

double Mixer::channelBytes2Seconds(uint32_t handle, uint64_t bytes) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const Channel* channel = find(handle);
    if (channel == nullptr)
        return 0.0;
    double bytesPerSecond = OUTPUT_RATE * 2.0 * 4.0;
    if (channel->source && channel->source->decoder) {
        const iAudioDecoder& decoder = *channel->source->decoder;
        // The same unit as channelGetLength, so its result converts to the stream's duration: at
        // 44100 Hz stereo, 352800 bytes are one second.
        bytesPerSecond = static_cast<double>(decoder.rate()) * decoder.channels() * 4.0;
    }
    return static_cast<double>(bytes) / bytesPerSecond;
}

bool Mixer::channelSetPosition(uint32_t handle, uint64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Channel* channel = find(handle);
    if (channel == nullptr)
        return false;
    // A mixer channel has no position of its own; the call only clears ended, which keeps the
    // mixer running when made from a mix-time sync.
    if (channel->isMixer) {
        channel->ended = false;
        return true;
    }
    Source& source = *channel->source;
    if (source.decoder) {
        // Rounds down to a whole frame: in a stereo stream byte 8007 is 8007 / 8 = frame 1000.
        const uint64_t frame = bytes / (static_cast<uint64_t>(source.decoder->channels()) * 4u);
        if (!source.decoder->seek(frame))
            return false;
    }
    source.reset();
    return true;
}

uint32_t Mixer::channelSetSync(uint32_t handle, uint32_t type, SyncProc proc, void* user)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Channel* channel = find(handle);
    if (channel == nullptr || proc == nullptr || !(type & SYNC_END))
        return 0;
    // 0 is the failure answer, so the counter steps over it.
    if (m_nextSync == 0)
        ++m_nextSync;
    const uint32_t id = m_nextSync++;
    channel->syncs.push_back({id, type, proc, user});
    return id;
}

uint32_t Mixer::mixerStreamCreate(uint32_t /*rate*/, uint32_t /*channels*/, uint32_t flags)
{
    std::lock_guard<std::mutex> lock(m_lock);
    uint32_t handle = newHandle();
    Channel& channel = m_channels[handle];
    channel.isMixer = true;
    channel.flags = flags & MIXER_END;
    return handle;
}

bool Mixer::mixerAddChannel(uint32_t mixer, uint32_t source, uint32_t flags)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Channel* m = find(mixer);
    Channel* s = find(source);
    // Only a decode stream can be attached, because render would also play any other stream on its
    // own. A source has one mixer at a time, and mixers do not nest.
    if (m == nullptr || s == nullptr || !m->isMixer || s->isMixer || !(s->flags & STREAM_DECODE) || s->mixer != 0)
        return false;
    s->flags |= flags & (STREAM_AUTOFREE | MIXER_NORAMPIN);
    s->mixer = mixer;
    s->state = State::PLAYING;
    m->sources.push_back(source);
    return true;
}

bool Mixer::mixerChannelRemove(uint32_t source)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Channel* s = find(source);
    if (s == nullptr || s->mixer == 0)
        return false;
    removeFromMixerLocked(source);
    // The removal only detaches the channel, so s can still be read here.
    if (s->flags & STREAM_AUTOFREE)
        freeLocked(source);
    return true;
}

uint32_t Mixer::mixerChannelGetMixer(uint32_t source) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const Channel* s = find(source);
    return s == nullptr ? 0 : s->mixer;
}

void Mixer::renderStreamLocked(uint32_t handle, float* out, size_t frames)
{
    Channel& channel = *find(handle);
    float* scratch = m_scratch.data();
    const size_t made = channel.source->produce(scratch, frames, (channel.flags & SAMPLE_LOOP) != 0);
    float left, right;
    gains(channel.volume, channel.pan, left, right);
    addScaled(out, scratch, made, left, right);
    if (channel.source->eof) {
        channel.state = State::STOPPED;
        queueEndLocked(handle, channel);
        // Comes last, because channel refers to nothing once it is freed.
        if (channel.flags & STREAM_AUTOFREE)
            freeLocked(handle);
    }
}

// Fills the block in passes. Each pass either renders all attached sources up to the end of the
// block or, with none left, ends the mixer and lets its syncs bring the next one. The lock is held
// on entry and on return but not while syncs run, so channel pointers must be looked up again
// afterwards.
void Mixer::renderMixer(std::unique_lock<std::mutex>& lock, uint32_t handle, float* out, size_t frames)
{
    size_t done = 0;
    int idleRounds = 0;
    while (done < frames) {
        Channel* mixer = find(handle);
        if (mixer == nullptr || mixer->state != State::PLAYING)
            return;

        if (mixer->sources.empty()) {
            // Without MIXER_END a mixer that has no sources stays PLAYING and silent, ready for
            // the next one.
            if (!(mixer->flags & MIXER_END) || idleRounds >= MAX_IDLE_ROUNDS)
                return; // silence for the rest of this block
            ++idleRounds;
            // The mixer ends here; its mix-time syncs may give it a new
            // source and set it going again within this block.
            mixer->ended = true;
            queueEndLocked(handle, *mixer);
            // Copied, because the channel and its sync list may change or go once the lock is
            // released.
            std::vector<Sync> mixtime;
            for (const Sync& sync : mixer->syncs)
                if ((sync.type & SYNC_MIXTIME) && (sync.type & SYNC_END))
                    mixtime.push_back(sync);
            if (!mixtime.empty()) {
                // Must be set before the unlock: streamFree reads both fields to tell whether it
                // has to wait.
                m_syncChannel = handle;
                m_syncThread = std::this_thread::get_id();
                lock.unlock();
                // The procedures can call the mixer's other methods here, but not render, whose
                // m_renderLock this thread still holds.
                for (const Sync& sync : mixtime)
                    sync.proc(sync.id, handle, sync.user);
                lock.lock();
                m_syncChannel = 0;
                m_syncThread = std::thread::id();
                m_syncDone.notify_all();
                mixer = find(handle);
                if (mixer == nullptr)
                    return;
            }
            // Still set unless channelPlay or channelSetPosition was called on this mixer
            // meanwhile. Adding a source does not clear it, so a sync that does only that leaves
            // the mixer stopped.
            if (mixer->ended) {
                mixer->ended = false;
                mixer->state = State::STOPPED;
                return;
            }
            continue;
        }

        const size_t segment = frames - done;
        std::fill(m_sourceMix.begin(), m_sourceMix.begin() + static_cast<std::ptrdiff_t>(segment * 2), 0.0f);
        size_t longest = 0;
        // Collected apart, because detaching a source edits the list that the loop below walks.
        std::vector<uint32_t> finished;
        for (uint32_t sourceHandle : mixer->sources) {
            Channel* source = find(sourceHandle);
            if (source == nullptr)
                continue;
            const size_t made =
                source->source->produce(m_scratch.data(), segment, (source->flags & SAMPLE_LOOP) != 0);
            float left, right;
            gains(source->volume, source->pan, left, right);
            addScaled(m_sourceMix.data(), m_scratch.data(), made, left, right);
            longest = std::max(longest, made);
            if (source->source->eof)
                finished.push_back(sourceHandle);
        }
        float left, right;
        // The mixer's gain acts on the sum, on top of each source's own: volumes of 0.5 and 0.5
        // leave a quarter.
        gains(mixer->volume, mixer->pan, left, right);
        addScaled(out + done * 2, m_sourceMix.data(), segment, left, right);

        for (uint32_t sourceHandle : finished) {
            Channel* source = find(sourceHandle);
            removeFromMixerLocked(sourceHandle);
            queueEndLocked(sourceHandle, *source);
            if (source->flags & STREAM_AUTOFREE)
                freeLocked(sourceHandle);
        }
        // With 1000 frames to fill and a single source that ends after 300, done grows by 300 and
        // the next source starts at frame 300. If two sources end at 300 and 700, it grows by 700;
        // if one of them goes on, that one has filled all 1000.
        mixer = find(handle);
        // With a source left, the whole segment was made; otherwise the next
        // source (if a sync brings one) starts right after the last frame.
        done += (mixer != nullptr && !mixer->sources.empty()) ? segment : longest;
        if (longest > 0)
            idleRounds = 0;
    }
}

void Mixer::render(float* out, size_t frames)
{
    // m_scratch and m_sourceMix stay in use while m_lock is released for a sync, so a lock of
    // their own covers them for the whole block.
    std::lock_guard<std::mutex> renderLock(m_renderLock);
    std::fill(out, out + frames * 2, 0.0f);
    if (m_scratch.size() < frames * 2) {
        m_scratch.resize(frames * 2);
        m_sourceMix.resize(frames * 2);
    }

    std::unique_lock<std::mutex> lock(m_lock);
    // Holds handles, not pointers, because a sync may free or stop channels between two passes;
    // each is looked up again below. A channel that a sync starts after this point waits for the
    // next block.
    std::vector<uint32_t> playing;
    for (const auto& [handle, channel] : m_channels)
        if (channel.state == State::PLAYING && !(channel.flags & STREAM_DECODE))
            playing.push_back(handle);
    for (uint32_t handle : playing) {
        Channel* channel = find(handle);
        if (channel == nullptr || channel->state != State::PLAYING)
            continue;
        if (channel->isMixer)
            renderMixer(lock, handle, out, frames);
        else
            renderStreamLocked(handle, out, frames);
    }
    lock.unlock();

    // Channels are summed without a limit until here: 0.8 and 0.7 on the same sample come out as
    // 1.0.
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::dispatchNotices()
{
    size_t budget;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        budget = m_notices.size();
    }
    // Only the notices queued so far: a busy mixer thread cannot keep the
    // caller here.
    for (; budget > 0; --budget) {
        SyncProc proc = nullptr;
        void* user = nullptr;
        Notice notice{};
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Stopping or freeing a channel removes its notices, so fewer may be left than were
            // counted.
            if (m_notices.empty())
                return;
            notice = m_notices.front();
            m_notices.pop_front();
            if (const Channel* channel = find(notice.channel)) {
                for (const Sync& sync : channel->syncs) {
                    if (sync.id == notice.sync) {
                        proc = sync.proc;
                        user = sync.user;
                    }
                }
            }
        }
        // Called without the lock, so the procedure can use the mixer's methods. proc is still
        // null when the channel or its sync is gone, and the notice is then dropped.
        if (proc != nullptr)
            proc(notice.sync, notice.channel, user);
    }
}

size_t Mixer::pendingNotices() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_notices.size();
}

std::string Mixer::lastError() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastError;
}

size_t Mixer::channelCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_channels.size();
}
} // namespace Platform
