#pragma once

#include "base/Export.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
class Mixer;

// Which outputs may open, chosen before the sound manager starts:
//  - SDL: a real device through SDL2 (44100 Hz, stereo float); when none
//    opens, the null output;
//  - Null: only the null output, a thread that consumes the mix in real time
//    so that sounds end and music moves on as if heard;
//  - Manual: only the manual output, which mixes nothing until pump() is
//    called; tests drive the mixer with it.
enum class AudioBackend
{
    SDL,
    Null,
    Manual,
};
TK_API void selectAudioBackend(AudioBackend backend); // default: SDL
TK_API AudioBackend audioBackend();

// An output that pulls blocks from a mixer on its own thread (the mixer
// thread) until it is closed. Closing joins that thread.
class TK_API AudioDevice
{
public:
    enum class Kind
    {
        SDL,
        Null,
        Manual,
    };

    // Frames per block the outputs ask for.
    static constexpr size_t BLOCK_FRAMES = 1024;

    // device: 1 the first output device, -1 the system's default device, 0
    // "no sound" (the null output, or the manual one under the Manual back
    // end; this one always opens). Null when the device cannot be opened;
    // then why, when given, says what failed.
    static std::unique_ptr<AudioDevice> open(int device, Mixer& mixer, std::string* why = nullptr);
    // The first output device, else the system's default one; the drivers
    // are probed once for both. Null with why as above when neither opens.
    static std::unique_ptr<AudioDevice> openFirstOrDefault(Mixer& mixer, std::string* why = nullptr);
    // Frees what the audio system kept for the calling thread (its error
    // text); a thread that opened a device calls it before it ends.
    static void releaseThreadState();

    virtual ~AudioDevice();
    virtual Kind kind() const = 0;

    // Manual output: mixes frames now, on the calling thread, and returns
    // them (stereo, interleaved). Other outputs return nothing.
    virtual std::vector<float> pump(size_t frames);

protected:
    AudioDevice() = default;
};
} // namespace Platform
