/*
 * Checks the mixer by calling render directly and comparing the stereo floats with levels known
 * from generated WAV data. End notices come in two kinds: ordinary ones are queued during render
 * and delivered by dispatchNotices, while those set with SYNC_MIXTIME run inside render and may
 * call back into the mixer. The playlist tests use the second kind to chain sources on a mixer
 * channel without a gap. The last test puts the mixer behind an AudioDevice, with one output that
 * the test pumps and one that consumes the mix by itself.
 */
#include "platform/AudioDevice.h"
#include "platform/Mixer.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

using namespace AudioFixtures;
using Platform::Mixer;

namespace
{
using State = Mixer::State;
using Attribute = Mixer::Attribute;

// The output is interleaved stereo, two floats a frame. It is filled with 123 beforehand, far
// outside the mixer's range, so a frame that render leaves unwritten fails even a check for
// silence.
std::vector<float> render(Mixer& mixer, size_t frames)
{
    std::vector<float> out(frames * 2, 123.0f);
    mixer.render(out.data(), frames);
    return out;
}

// One value throughout, so the place where a sound starts or ends shows as a step in the output.
std::vector<uint8_t> level(size_t frames, float value, int channels = 1, uint32_t rate = 44100)
{
    return makeWav({channels, rate, 16}, constant(frames, channels, value));
}

// Notes the channel of each notice and the thread it ran on, which tells delivery by
// dispatchNotices from a call made during render.
struct EndCounter
{
    std::vector<uint32_t> channels;
    std::thread::id thread;
    // Static, so there is no object in the call: the counter comes in through user, the pointer
    // given to channelSetSync.
    static void proc(uint32_t, uint32_t channel, void* user)
    {
        auto* self = static_cast<EndCounter*>(user);
        self->channels.push_back(channel);
        self->thread = std::this_thread::get_id();
    }
};
} // namespace

TEST(Mixer, VolumePanAndSumming)
{
    struct Stream
    {
        float left, right; // the source's levels (equal: mono)
        float volume, pan;
    };
    struct Case
    {
        const char* name;
        std::vector<Stream> streams;
        float left, right;
    };
    // Pan lowers only the side it moves away from: 0.5 to the right halves the left, 0.5 to 0.25,
    // and leaves the right alone. Clipping comes after the sum, so 0.75 + 0.75 gives 1.0, while
    // 0.75 - 0.75 on the other side gives 0.
    const Case cases[] = {
        {"full volume, centre", {{0.5f, 0.5f, 1.0f, 0.0f}}, 0.5f, 0.5f},
        {"half volume", {{0.5f, 0.5f, 0.5f, 0.0f}}, 0.25f, 0.25f},
        {"silent", {{0.5f, 0.5f, 0.0f, 0.0f}}, 0.0f, 0.0f},
        {"hard left", {{0.5f, 0.5f, 1.0f, -1.0f}}, 0.5f, 0.0f},
        {"half right", {{0.5f, 0.5f, 1.0f, 0.5f}}, 0.25f, 0.5f},
        {"volume above range is full", {{0.5f, 0.5f, 3.0f, 0.0f}}, 0.5f, 0.5f},
        {"pan beyond right is right", {{0.5f, 0.5f, 1.0f, 7.0f}}, 0.0f, 0.5f},
        {"stereo source keeps its sides", {{0.5f, -0.25f, 1.0f, 0.0f}}, 0.5f, -0.25f},
        {"two sounds add up", {{0.5f, 0.5f, 1.0f, 0.0f}, {0.25f, 0.25f, 1.0f, 0.0f}}, 0.75f, 0.75f},
        {"sum clips at full scale", {{0.75f, 0.75f, 1.0f, 0.0f}, {0.75f, -0.75f, 1.0f, 0.0f}}, 1.0f, 0.0f},
        {"negative sum clips too", {{-0.75f, -0.75f, 1.0f, 0.0f}, {-0.75f, -0.75f, 1.0f, 0.0f}}, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        // Holds the bytes of each file until after render. When the outer vector grows, the inner
        // ones are moved and their data stays at the same address.
        std::vector<std::vector<uint8_t>> files;
        for (const Stream& s : c.streams) {
            std::vector<float> samples;
            // 256 frames, twice what is rendered, so no sound ends within the part that is
            // checked.
            for (int i = 0; i < 256; ++i) {
                samples.push_back(s.left);
                samples.push_back(s.right);
            }
            files.push_back(makeWav({2, 44100, 16}, samples));
            const uint32_t h = mixer.streamCreate(files.back().data(), static_cast<uint32_t>(files.back().size()), 0);
            ASSERT_NE(h, 0u);
            mixer.channelSetAttribute(h, Attribute::VOLUME, s.volume);
            mixer.channelSetAttribute(h, Attribute::PAN, s.pan);
            ASSERT_TRUE(mixer.channelPlay(h, true));
        }
        const std::vector<float> out = render(mixer, 128);
        for (size_t i = 0; i < 128; i += 37) {
            EXPECT_NEAR(left(out, i), c.left, 1e-4f);
            EXPECT_NEAR(right(out, i), c.right, 1e-4f);
        }
    }
}

TEST(Mixer, AttributesAreKeptInRangeAndUnknownHandlesAreHarmless)
{
    Mixer mixer;
    const std::vector<uint8_t> file = level(10, 0.5f);
    const uint32_t h = mixer.streamCreate(file.data(), static_cast<uint32_t>(file.size()), 0);
    // Starts at a value that a volume cannot have, so the 1.0 must have come from the call.
    float value = -5.0f;
    ASSERT_TRUE(mixer.channelGetAttribute(h, Attribute::VOLUME, value));
    EXPECT_EQ(value, 1.0f);
    mixer.channelSetAttribute(h, Attribute::VOLUME, -1.0f);
    mixer.channelGetAttribute(h, Attribute::VOLUME, value);
    EXPECT_EQ(value, 0.0f);
    // A NaN is neither below nor above a limit, so clamping by comparison would let it through; it
    // is refused instead.
    EXPECT_FALSE(mixer.channelSetAttribute(h, Attribute::PAN, NAN));

    ASSERT_TRUE(mixer.streamFree(h));
    value = 0.25f;
    EXPECT_FALSE(mixer.channelGetAttribute(h, Attribute::VOLUME, value));
    // A failed read leaves the caller's variable as it was.
    EXPECT_EQ(value, 0.25f);
    EXPECT_FALSE(mixer.channelPlay(h, true));
    EXPECT_FALSE(mixer.streamFree(h));
    EXPECT_EQ(mixer.channelGetLength(h), 0u);
    EXPECT_EQ(mixer.channelIsActive(h), State::STOPPED);
    // 0 could be a valid answer, no flags set, so a failure is reported with all bits set.
    EXPECT_EQ(mixer.channelFlags(h, Mixer::SAMPLE_LOOP, Mixer::SAMPLE_LOOP), 0xFFFFFFFFu);
    // A new stream never gets the old handle back.
    const uint32_t again = mixer.streamCreate(file.data(), static_cast<uint32_t>(file.size()), 0);
    EXPECT_NE(again, h);
}

TEST(Mixer, AStreamEndsAtItsLastFrameAndItsNoticeWaitsForTheMainThread)
{
    Mixer mixer;
    const std::vector<uint8_t> file = level(1000, 0.5f);
    const uint32_t h = mixer.streamCreate(file.data(), static_cast<uint32_t>(file.size()), 0);
    EndCounter ends;
    ASSERT_NE(mixer.channelSetSync(h, Mixer::SYNC_END, &EndCounter::proc, &ends), 0u);
    // The length is in bytes of the source, and turning it into seconds must give 1000 frames at
    // 44100 Hz, about 0.0227.
    EXPECT_NEAR(mixer.channelBytes2Seconds(h, mixer.channelGetLength(h)), 1000.0 / 44100, 1e-9);
    mixer.channelPlay(h, true);

    std::vector<float> out;
    withinSeconds(5, [&] { out = render(mixer, 1024); });
    EXPECT_NEAR(left(out, 999), 0.5f, 1e-4f);
    // The sound fills 1000 of the 1024 frames. The other 24 must be written as 0, not left at the
    // fill value.
    EXPECT_EQ(left(out, 1000), 0.0f);
    EXPECT_EQ(mixer.channelIsActive(h), State::STOPPED);
    // Queued on the mixer thread, delivered only here.
    EXPECT_TRUE(ends.channels.empty());
    EXPECT_EQ(mixer.pendingNotices(), 1u);
    mixer.dispatchNotices();
    ASSERT_EQ(ends.channels.size(), 1u);
    EXPECT_EQ(ends.channels[0], h);
    // The callback ran on the thread that called dispatchNotices.
    EXPECT_EQ(ends.thread, std::this_thread::get_id());

    // Played again from its start, it ends again; freed before the notice is
    // delivered, the notice is dropped.
    mixer.channelPlay(h, true);
    render(mixer, 1024);
    EXPECT_EQ(mixer.pendingNotices(), 1u);
    mixer.streamFree(h);
    mixer.dispatchNotices();
    EXPECT_EQ(ends.channels.size(), 1u);
}

TEST(Mixer, PauseHoldsThePositionAndStopDropsAQueuedNotice)
{
    Mixer mixer;
    // A ramp gives each frame its own value, i / 1024, so a sample tells which position is being
    // played.
    std::vector<float> rising;
    for (int i = 0; i < 600; ++i)
        rising.push_back(static_cast<float>(i) / 1024.0f);
    const std::vector<uint8_t> file = makeWav({1, 44100, 16}, rising);
    const uint32_t h = mixer.streamCreate(file.data(), static_cast<uint32_t>(file.size()), 0);
    EndCounter ends;
    mixer.channelSetSync(h, Mixer::SYNC_END, &EndCounter::proc, &ends);
    mixer.channelPlay(h, true);
    std::vector<float> out = render(mixer, 100);
    EXPECT_NEAR(left(out, 99), 99 / 1024.0f, 1e-4f);

    EXPECT_TRUE(mixer.channelPause(h));
    // The result says whether the call changed something, so pausing a paused channel gives false.
    EXPECT_FALSE(mixer.channelPause(h));
    EXPECT_EQ(mixer.channelIsActive(h), State::PAUSED);
    out = render(mixer, 100);
    EXPECT_EQ(left(out, 50), 0.0f);

    // With false the channel goes on where it was paused; true, used elsewhere here, starts from
    // the beginning. Frames 0 to 99 were heard before the pause, so the next is 100.
    mixer.channelPlay(h, false);
    out = render(mixer, 100);
    EXPECT_NEAR(left(out, 0), 100 / 1024.0f, 1e-4f);

    // 200 of the 600 frames are played, so the other 400 run out within this block and queue a
    // notice.
    render(mixer, 1024);
    EXPECT_EQ(mixer.pendingNotices(), 1u);
    mixer.channelStop(h);
    mixer.dispatchNotices();
    EXPECT_TRUE(ends.channels.empty());
}

TEST(Mixer, ResamplesOtherRatesToTheOutputRate)
{
    struct Case
    {
        uint32_t rate;
        int channels;
    };
    for (const Case c : {Case{22050, 1}, Case{7350, 2}, Case{48000, 1}, Case{11025, 2}}) {
        SCOPED_TRACE(c.rate);
        Mixer mixer;
        // One second of a 441 Hz tone: 100 output frames per period.
        const std::vector<uint8_t> file = makeWav({c.channels, c.rate, 16}, sine(c.rate, c.channels, c.rate, 441.0, 0.5f));
        const uint32_t h = mixer.streamCreate(file.data(), static_cast<uint32_t>(file.size()), 0);
        EXPECT_NEAR(mixer.channelBytes2Seconds(h, mixer.channelGetLength(h)), 1.0, 1e-9);
        mixer.channelPlay(h, true);
        // 46000 frames are more than the second of sound, 44100, so its end shows too.
        const std::vector<float> out = render(mixer, 46000);

        // last ends up as the last frame that is not silent, and rising counts upward zero
        // crossings, one for each period of the tone.
        size_t last = 0;
        int rising = 0;
        for (size_t i = 1; i < 46000; ++i) {
            if (left(out, i) != 0.0f || right(out, i) != 0.0f)
                last = i;
            if (left(out, i - 1) < 0.0f && left(out, i) >= 0.0f)
                ++rising;
        }
        // Whatever its rate, the sound must last as long as it did in the source. At 7350 Hz one
        // source frame covers six output frames, so a slack of 8 is little more than one of them.
        EXPECT_NEAR(static_cast<double>(last), 44100.0, 8.0);
        // 441 periods fit in the second. The first one starts at zero with no negative sample
        // before it, so the count may be one less.
        EXPECT_NEAR(rising, 441, 1);
        // The shape survives: a quarter period in, the tone is at its peak.
        EXPECT_NEAR(left(out, 25), 0.5f, 0.02f);
        EXPECT_NEAR(right(out, 25), 0.5f, 0.02f);
    }
}

TEST(Mixer, ALoopingStreamWrapsSeamlesslyUntilTheLoopIsCleared)
{
    Mixer mixer;
    std::vector<float> rising;
    // Starts at 1/128 rather than 0, so no frame of the sound can be taken for silence. In the
    // looped output frame 99 is 100/128 and frame 100 must be 1/128 again.
    for (int i = 0; i < 100; ++i)
        rising.push_back(static_cast<float>(i + 1) / 128.0f);
    const std::vector<uint8_t> file = makeWav({1, 44100, 16}, rising);
    const uint32_t h = mixer.streamCreate(file.data(), static_cast<uint32_t>(file.size()), Mixer::SAMPLE_LOOP);
    EndCounter ends;
    mixer.channelSetSync(h, Mixer::SYNC_END, &EndCounter::proc, &ends);
    mixer.channelPlay(h, true);

    std::vector<float> out = render(mixer, 1000);
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_NEAR(left(out, i), static_cast<float>(i % 100 + 1) / 128.0f, 1e-4f) << i;
    EXPECT_EQ(mixer.channelIsActive(h), State::PLAYING);
    // Ten passes went by, and going round the loop does not count as an end.
    EXPECT_EQ(mixer.pendingNotices(), 0u);

    // The second argument holds the new values and the third says which flags to change, so this
    // clears the loop. The 1000 frames were exactly ten passes, so one more full pass is heard
    // before the stream ends.
    mixer.channelFlags(h, 0, Mixer::SAMPLE_LOOP);
    out = render(mixer, 200);
    EXPECT_NEAR(left(out, 99), 100 / 128.0f, 1e-4f);
    EXPECT_EQ(left(out, 100), 0.0f);
    EXPECT_EQ(mixer.channelIsActive(h), State::STOPPED);
    EXPECT_EQ(mixer.pendingNotices(), 1u);
}

TEST(Mixer, AnEmptyStreamEndsAsSoonAsItPlays)
{
    Mixer mixer;
    // There is no frame to play, yet the end must still be reported, or code that waits for the
    // notice would wait for good.
    const uint32_t h = mixer.streamCreateEmpty(0);
    EndCounter ends;
    mixer.channelSetSync(h, Mixer::SYNC_END, &EndCounter::proc, &ends);
    EXPECT_EQ(mixer.channelGetLength(h), 0u);
    mixer.channelPlay(h, true);
    const std::vector<float> out = render(mixer, 64);
    EXPECT_EQ(left(out, 0), 0.0f);
    mixer.dispatchNotices();
    EXPECT_EQ(ends.channels.size(), 1u);
}

namespace
{
// A playlist for a mixer channel: hands over the tracks in order from its
// mix-time sync, then lets the mixer end.
struct Playlist
{
    Mixer* mixer = nullptr;
    uint32_t channel = 0;
    std::vector<std::vector<uint8_t>> tracks;
    size_t next = 0;
    int calls = 0;
    bool touchMixer = false;

    static void proc(uint32_t, uint32_t channel, void* user)
    {
        auto* self = static_cast<Playlist*>(user);
        // Counted before the list is checked, so the call that finds no track left counts as well.
        ++self->calls;
        if (self->touchMixer) {
            // Calls that take the mixer's lock: they would hang if the sync
            // ran under it.
            float volume = 0.0f;
            self->mixer->channelGetAttribute(channel, Attribute::VOLUME, volume);
            self->mixer->channelSetAttribute(channel, Attribute::VOLUME, volume);
        }
        // Returning without adding a source is what lets a channel made with MIXER_END stop.
        if (self->next >= self->tracks.size())
            return;
        // next moves on before the track is opened, so a broken track is passed over and not tried
        // again.
        const std::vector<uint8_t>& track = self->tracks[self->next++];
        const uint32_t source = self->mixer->streamCreate(track.data(), static_cast<uint32_t>(track.size()),
                                                          Mixer::STREAM_DECODE | Mixer::SAMPLE_FLOAT);
        // The handle is not kept here, so the source is added with STREAM_AUTOFREE and goes away
        // at its end.
        self->mixer->mixerAddChannel(channel, source, Mixer::MIXER_NORAMPIN | Mixer::STREAM_AUTOFREE);
        self->mixer->channelSetPosition(channel, 0);
    }
};
} // namespace

TEST(Mixer, AMixerChannelJoinsTracksWithoutAGapAndEndsAfterTheLast)
{
    Mixer mixer;
    Playlist list;
    list.mixer = &mixer;
    list.touchMixer = true;
    // The last track has 50 frames at half the output rate, so it fills about 100 output frames,
    // from 800 to 899.
    list.tracks = {level(300, 0.25f), level(500, 0.5f, 2), level(50, -0.5f, 1, 22050)};
    list.channel = mixer.mixerStreamCreate(44100, 2, Mixer::MIXER_END);
    mixer.channelSetSync(list.channel, Mixer::SYNC_MIXTIME | Mixer::SYNC_END, &Playlist::proc, &list);
    mixer.channelPlay(list.channel, true);

    std::vector<float> out;
    withinSeconds(5, [&] { out = render(mixer, 1024); });
    for (size_t i = 0; i < 300; ++i)
        ASSERT_NEAR(left(out, i), 0.25f, 1e-4f) << i;
    for (size_t i = 300; i < 800; ++i)
        ASSERT_NEAR(right(out, i), 0.5f, 1e-4f) << i;
    for (size_t i = 800; i < 899; ++i)
        ASSERT_NEAR(left(out, i), -0.5f, 1e-4f) << i;
    // The frames right at the end of the resampled track, 899 and 900, are left out of the checks.
    EXPECT_EQ(left(out, 901), 0.0f);
    // Four calls for three tracks: one at the start, when the channel has no source yet, and one
    // after each track. The last finds the list empty.
    EXPECT_EQ(list.calls, 4);
    EXPECT_EQ(mixer.channelIsActive(list.channel), State::STOPPED);
    // Every source was freed with its end: only the mixer channel is left.
    EXPECT_EQ(mixer.channelCount(), 1u);
}

TEST(Mixer, AMixerChannelSkipsTracksThatCannotBeDecodedWithoutSpinning)
{
    Mixer mixer;
    Playlist list;
    list.mixer = &mixer;
    // The RIFF and WAVE tags are right but no chunk follows, so it looks like a WAV file and has
    // nothing to decode.
    const std::vector<uint8_t> broken = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    list.tracks = {broken, broken, level(100, 0.5f)};
    list.channel = mixer.mixerStreamCreate(44100, 2, Mixer::MIXER_END);
    mixer.channelSetSync(list.channel, Mixer::SYNC_MIXTIME | Mixer::SYNC_END, &Playlist::proc, &list);
    mixer.channelPlay(list.channel, true);
    std::vector<float> out = render(mixer, 256);
    // The good track is heard from frame 0, so both broken ones were passed within the same block
    // and left no silence.
    EXPECT_NEAR(left(out, 0), 0.5f, 1e-4f);
    EXPECT_EQ(mixer.channelIsActive(list.channel), State::STOPPED);

    // A list of nothing but broken tracks is asked a few times per block and
    // leaves the block silent.
    list.tracks.assign(1000, broken);
    list.next = 0;
    list.calls = 0;
    mixer.channelPlay(list.channel, true);
    withinSeconds(5, [&] { out = render(mixer, 256); });
    EXPECT_GT(list.calls, 0);
    // Under 10 calls for 1000 tracks: render gives up on the block instead of running through the
    // list, which would hold up the mixing thread.
    EXPECT_LT(list.calls, 10);
    EXPECT_EQ(left(out, 10), 0.0f);
}

TEST(Mixer, FreeingAMixerChannelWaitsForItsRunningSync)
{
    Mixer mixer;
    // Keeps the sync inside render until the test opens it. entered tells the test that the sync
    // is running and open lets it return; both are read and written under lock.
    struct Gate
    {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false;
        bool open = false;
        static void proc(uint32_t, uint32_t, void* user)
        {
            auto* self = static_cast<Gate*>(user);
            std::unique_lock<std::mutex> lock(self->lock);
            self->entered = true;
            self->changed.notify_all();
            // wait lets go of the lock while it sleeps, so the test can take it to set open. The
            // condition is checked again after each wake-up, so a stray one does no harm.
            self->changed.wait(lock, [self] { return self->open; });
        }
    } gate;
    const uint32_t channel = mixer.mixerStreamCreate(44100, 2, Mixer::MIXER_END);
    mixer.channelSetSync(channel, Mixer::SYNC_MIXTIME | Mixer::SYNC_END, &Gate::proc, &gate);
    mixer.channelPlay(channel, true);

    // Needs a thread of its own, because render does not return while the sync is held.
    std::thread mixerThread([&] { render(mixer, 64); });
    {
        std::unique_lock<std::mutex> lock(gate.lock);
        // Freeing must not start before the sync is running, or there would be nothing for it to
        // wait for.
        gate.changed.wait(lock, [&] { return gate.entered; });
    }
    std::atomic<bool> freed{false};
    std::thread freeing([&] {
        mixer.streamFree(channel);
        freed = true;
    });
    // Other calls go on meanwhile: the lock is not held during the sync.
    withinSeconds(5, [&] { mixer.channelCount(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The short sleep gives the freeing thread time to get through if it did not wait. The gate is
    // still shut, so a mixer that waits cannot fail here, however slow the machine.
    EXPECT_FALSE(freed);
    {
        std::lock_guard<std::mutex> lock(gate.lock);
        gate.open = true;
    }
    gate.changed.notify_all();
    // Both threads use mixer, and the sync uses gate, so they are joined before these go out of
    // scope.
    freeing.join();
    mixerThread.join();
    EXPECT_TRUE(freed);
    EXPECT_EQ(mixer.channelCount(), 0u);
}

TEST(AudioDevice, OutputsFallBackToNoSound)
{
    Mixer mixer;
    // The backend is a setting of the whole process, so the old one is kept and put back at the
    // end for later tests.
    const Platform::AudioBackend saved = Platform::audioBackend();

    Platform::selectAudioBackend(Platform::AudioBackend::Manual);
    // The only index these outputs accept is 0; 1 and -1 give null.
    EXPECT_EQ(Platform::AudioDevice::open(1, mixer), nullptr);
    EXPECT_EQ(Platform::AudioDevice::open(-1, mixer), nullptr);
    auto manual = Platform::AudioDevice::open(0, mixer);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->kind(), Platform::AudioDevice::Kind::Manual);
    const std::vector<uint8_t> file = level(10, 0.5f);
    const uint32_t h = mixer.streamCreate(file.data(), static_cast<uint32_t>(file.size()), 0);
    mixer.channelPlay(h, true);
    // 16 stereo frames make 32 floats. The sound has 10 frames, so frame 9 is its last.
    const std::vector<float> out = manual->pump(16);
    ASSERT_EQ(out.size(), 32u);
    EXPECT_NEAR(left(out, 9), 0.5f, 1e-4f);
    // Closed before the next output opens on the same mixer, so the two do not draw from it
    // together.
    manual.reset();

    // The null output consumes the mix by itself, in real time.
    Platform::selectAudioBackend(Platform::AudioBackend::Null);
    EXPECT_EQ(Platform::AudioDevice::open(1, mixer), nullptr);
    mixer.channelPlay(h, true);
    {
        auto null = Platform::AudioDevice::open(0, mixer);
        ASSERT_NE(null, nullptr);
        EXPECT_EQ(null->kind(), Platform::AudioDevice::Kind::Null);
        // pump has nothing to hand over, since this output takes the mix itself.
        EXPECT_TRUE(null->pump(16).empty());
        // Ten frames last well under a millisecond. The state is polled, and the limit of five
        // seconds counts only if the output does not run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (mixer.channelIsActive(h) == State::PLAYING && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(mixer.channelIsActive(h), State::STOPPED);
    Platform::selectAudioBackend(saved);
}
