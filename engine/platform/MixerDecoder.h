#pragma once

#include "base/Export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Platform
{
// A decoder of one encoded audio file held in memory. The bytes stay the
// caller's and must outlive the decoder; nothing is copied.
class TK_API iAudioDecoder
{
public:
    virtual ~iAudioDecoder();

    // 1 (mono) or 2 (stereo); other layouts are refused at open.
    virtual int channels() const = 0;
    // Frames per second of the file.
    virtual uint32_t rate() const = 0;
    // Total frames of the file.
    virtual uint64_t frames() const = 0;
    // Reads up to `count` frames as interleaved floats (-1..1) in the file's
    // own channel count; returns the frames read, 0 at the end.
    virtual size_t read(float* out, size_t count) = 0;
    // Moves to a frame (clamped to the end); false when the data refuses it.
    virtual bool seek(uint64_t frame) = 0;
};

// Picks the decoder by content: "RIFF"..."WAVE" is read by WavReader, "OggS"
// by OggDecoder. Null when the data is neither or cannot be decoded; then
// error (when given) says why.
TK_API std::unique_ptr<iAudioDecoder> openAudioDecoder(const void* data, size_t size, std::string* error = nullptr);
} // namespace Platform
