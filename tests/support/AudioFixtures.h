#pragma once

// Sound files made in memory for the audio tests: WAV files of any sample
// format, Ogg Vorbis files encoded with libvorbisenc, and simple signals.

#include "audio/SoundManager.h"
#include "platform/AudioDevice.h"
#include "support/MemoryFiles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace AudioFixtures
{
struct WavFormat
{
    int channels = 1;
    uint32_t rate = 44100;
    int bits = 16;            // 8 (unsigned), 16, 24, 32
    bool floating = false;    // IEEE float of 32 or 64 bits
    bool extensible = false;  // the format in an extensible header
};

// A WAV file holding the interleaved samples (-1..1), quantised to the format.
std::vector<uint8_t> makeWav(const WavFormat& format, const std::vector<float>& samples);

// An Ogg Vorbis file of the interleaved samples (quality -0.1..1).
std::vector<uint8_t> makeOgg(int channels, uint32_t rate, const std::vector<float>& samples, float quality = 0.4f);

// frames frames of a constant level on every channel.
std::vector<float> constant(size_t frames, int channels, float level);

// A sine of the frequency, the same on every channel.
std::vector<float> sine(size_t frames, int channels, uint32_t rate, double frequency, float amplitude);

// Runs fn on its own thread; a call that does not return within the time (a
// deadlock) fails the test and ends the program instead of hanging the run.
void withinSeconds(int seconds, const std::function<void()>& fn);

// A mono 44.1 kHz 16-bit WAV of frames frames at a constant level.
std::vector<uint8_t> levelWav(size_t frames, float value);

// A sound manager on the hand-pumped output, over an in-memory file manager
// holding "sound/short.wav" (500 frames at 0.5) and "sound/long.wav" (one
// second at 0.25).
class ManualAudioTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Mixes that many frames of the device and returns them (stereo).
    std::vector<float> pump(size_t frames);

    std::unique_ptr<MemoryFileManager> m_files;
    std::unique_ptr<cSoundManager> m_manager;
    Platform::AudioBackend m_savedBackend = Platform::AudioBackend::SDL;
};

// Left and right of frame i from pumped stereo output.
inline float left(const std::vector<float>& out, size_t i) { return out[2 * i]; }
inline float right(const std::vector<float>& out, size_t i) { return out[2 * i + 1]; }
} // namespace AudioFixtures
