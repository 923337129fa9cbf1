/*
 * Opens the outputs that pull stereo float blocks from a Mixer, choosing by device number and
 * selected backend. A real device renders in SDL's callback, the null output on a timed thread of
 * its own, and the manual one inside pump() on the caller's thread. They hold the mixer by
 * reference, so it must outlive them. Changing the backend affects later opens only; an output
 * already open keeps running.
 */
#include "platform/AudioDevice.h"

#include "platform/Mixer.h"
#include "platform/SdlSubsystems.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Platform
{
namespace
{
std::atomic<AudioBackend> g_backend{AudioBackend::SDL};

class SdlAudioDevice : public AudioDevice
{
public:
    static std::unique_ptr<AudioDevice> open(int device, Mixer& mixer, std::string* why)
    {
        if (!SdlSubsystems::start(SDL_INIT_AUDIO)) {
            tell(why, std::string("no audio driver: ") + SDL_GetError());
            return nullptr;
        }
        const char* name = nullptr;
        // Numbers from 1 up map to SDL's zero-based index, so device 1 asks for index 0. With -1
        // the name stays null, which SDL takes as the system default.
        if (device >= 1) {
            if (SDL_GetNumAudioDevices(0) < device) {
                // The text is built before stop(), since SDL no longer reports a current driver
                // once the audio subsystem is shut down.
                tell(why, std::string("no output device on the audio driver \"") + driverName() + "\"");
                SdlSubsystems::stop(SDL_INIT_AUDIO);
                return nullptr;
            }
            name = SDL_GetAudioDeviceName(device - 1, 0);
        }
        auto output = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(mixer));
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(Mixer::OUTPUT_RATE);
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(BLOCK_FRAMES);
        want.callback = &SdlAudioDevice::callback;
        // SDL keeps this raw pointer. The object lives on the heap, so the address stays the same
        // when the unique_ptr moves to the caller.
        want.userdata = output.get();
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the device takes.
        output->m_id = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (output->m_id == 0) {
            tell(why, std::string("the audio driver \"") + driverName() + "\" opens no device: " + SDL_GetError());
            SdlSubsystems::stop(SDL_INIT_AUDIO);
            return nullptr;
        }
        // SDL opens devices paused; the callback starts only from here, when the object is
        // complete.
        SDL_PauseAudioDevice(output->m_id, 0);
        return output;
    }

    ~SdlAudioDevice() override
    {
        // Waits for the callback to return.
        SDL_CloseAudioDevice(m_id);
        SdlSubsystems::stop(SDL_INIT_AUDIO);
    }

    Kind kind() const override { return Kind::SDL; }

private:
    explicit SdlAudioDevice(Mixer& mixer) : m_mixer(mixer) {}

    static void tell(std::string* why, std::string text)
    {
        if (why != nullptr)
            *why = std::move(text);
    }

    // Falls back to "?" because building a std::string from a null pointer is undefined.
    static const char* driverName()
    {
        const char* driver = SDL_GetCurrentAudioDriver();
        return driver != nullptr ? driver : "?";
    }

    // SDL gives the length in bytes, and a stereo float frame takes 8 of them: 8192 bytes are 1024
    // frames.
    static void callback(void* user, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlAudioDevice*>(user);
        self->m_mixer.render(reinterpret_cast<float*>(stream), static_cast<size_t>(length) / (2 * sizeof(float)));
    }

    Mixer& m_mixer;
    SDL_AudioDeviceID m_id = 0;
};

// Consumes the mix block by block at the pace a real device would.
class NullAudioDevice : public AudioDevice
{
public:
    explicit NullAudioDevice(Mixer& mixer) : m_mixer(mixer), m_thread([this] { run(); }) {}

    ~NullAudioDevice() override
    {
        {
            // The flag changes under the lock so that run() cannot test it, miss the notification
            // and then sleep out the block.
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    Kind kind() const override { return Kind::Null; }

private:
    void run()
    {
        using clock = std::chrono::steady_clock;
        const auto blockTime = std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(static_cast<double>(BLOCK_FRAMES) / Mixer::OUTPUT_RATE));
        std::vector<float> block(BLOCK_FRAMES * 2);
        auto due = clock::now();
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_stop) {
            // The lock is dropped while mixing so that the destructor can set m_stop meanwhile;
            // join() then waits for the block in progress at most.
            lock.unlock();
            m_mixer.render(block.data(), BLOCK_FRAMES);
            lock.lock();
            // Advancing by a fixed step, about 23 ms for 1024 frames at 44100 Hz, instead of from
            // the wake-up time keeps small delays from adding up.
            due += blockTime;
            // After a long stall, start afresh instead of catching up in a burst.
            if (clock::now() > due + 8 * blockTime)
                due = clock::now();
            m_wake.wait_until(lock, due, [this] { return m_stop; });
        }
    }

    Mixer& m_mixer;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    // Declared last: members are built in this order, so the lock, the condition and the flag
    // exist before run() uses them.
    std::thread m_thread;
};

class ManualAudioDevice : public AudioDevice
{
public:
    explicit ManualAudioDevice(Mixer& mixer) : m_mixer(mixer) {}

    Kind kind() const override { return Kind::Manual; }

    std::vector<float> pump(size_t frames) override
    {
        std::vector<float> out(frames * 2);
        if (frames > 0)
            m_mixer.render(out.data(), frames);
        return out;
    }

private:
    Mixer& m_mixer;
};
} // namespace

void selectAudioBackend(AudioBackend backend)
{
    g_backend = backend;
}

AudioBackend audioBackend()
{
    return g_backend;
}

AudioDevice::~AudioDevice() = default;

std::vector<float> AudioDevice::pump(size_t)
{
    return {};
}

std::unique_ptr<AudioDevice> AudioDevice::open(int device, Mixer& mixer, std::string* why)
{
    const AudioBackend backend = g_backend;
    if (device == 0) {
        if (backend == AudioBackend::Manual)
            return std::make_unique<ManualAudioDevice>(mixer);
        return std::make_unique<NullAudioDevice>(mixer);
    }
    if (backend != AudioBackend::SDL) {
        if (why != nullptr)
            *why = "real sound devices are switched off in this run";
        return nullptr;
    }
    return SdlAudioDevice::open(device, mixer, why);
}

std::unique_ptr<AudioDevice> AudioDevice::openFirstOrDefault(Mixer& mixer, std::string* why)
{
    // Under the other backends open(1) refuses with its own message, so SDL is not started at all.
    if (g_backend != AudioBackend::SDL)
        return open(1, mixer, why);
    // One reference held across both tries: starting the audio subsystem
    // probes the drivers, which is slow where there is no sound at all.
    if (!SdlSubsystems::start(SDL_INIT_AUDIO)) {
        if (why != nullptr)
            *why = std::string("no audio driver: ") + SDL_GetError();
        return nullptr;
    }
    // A failed first try leaves its text in why even if the second one succeeds, so why counts
    // only with a null result.
    std::unique_ptr<AudioDevice> device = open(1, mixer, why);
    if (!device)
        device = open(-1, mixer, why);
    SdlSubsystems::stop(SDL_INIT_AUDIO);
    return device;
}

void AudioDevice::releaseThreadState()
{
    // SDL does this by itself only for threads it created.
    SDL_TLSCleanup();
}
} // namespace Platform
