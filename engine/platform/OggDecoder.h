#pragma once

#include "platform/MixerDecoder.h"

namespace Platform
{
// Ogg Vorbis files decoded from memory through libvorbisfile. Mono or stereo;
// a chained file must keep one channel count and rate in every link.
class TK_API OggDecoder : public iAudioDecoder
{
public:
    // Null when the data is not an Ogg Vorbis file this decoder supports;
    // error (when given) then says why.
    static std::unique_ptr<OggDecoder> open(const void* data, size_t size, std::string* error = nullptr);
    ~OggDecoder() override;

    int channels() const override { return m_channels; }
    uint32_t rate() const override { return m_rate; }
    uint64_t frames() const override { return m_frames; }
    size_t read(float* out, size_t count) override;
    bool seek(uint64_t frame) override;

private:
    struct Impl;
    OggDecoder();

    std::unique_ptr<Impl> m_impl;
    int m_channels = 0;
    uint32_t m_rate = 0;
    uint64_t m_frames = 0;
};
} // namespace Platform
