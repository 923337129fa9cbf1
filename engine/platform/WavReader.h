#pragma once

#include "platform/MixerDecoder.h"

namespace Platform
{
// RIFF WAVE files: integer PCM of 8 (unsigned), 16, 24 or 32 bits and IEEE
// float of 32 or 64 bits, plain or in the extensible header; mono or stereo;
// any rate from 1 to 384000 Hz. A data chunk that runs past the end of the
// bytes is cut to what is there; a trailing partial frame is dropped.
class TK_API WavReader : public iAudioDecoder
{
public:
    enum class Encoding
    {
        PCM,
        FLOAT,
    };

    // Null when the data is not a WAVE file this reader supports; error
    // (when given) then says why.
    static std::unique_ptr<WavReader> open(const void* data, size_t size, std::string* error = nullptr);

    int channels() const override { return m_channels; }
    uint32_t rate() const override { return m_rate; }
    uint64_t frames() const override { return m_frames; }
    size_t read(float* out, size_t count) override;
    bool seek(uint64_t frame) override;

    Encoding encoding() const { return m_encoding; }
    int bitsPerSample() const { return m_bits; }

private:
    WavReader() = default;

    const uint8_t* m_samples = nullptr; // start of the data chunk
    Encoding m_encoding = Encoding::PCM;
    int m_channels = 0;
    int m_bits = 0;
    uint32_t m_rate = 0;
    uint64_t m_frames = 0;
    uint64_t m_position = 0;
};
} // namespace Platform
