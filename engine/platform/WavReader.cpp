/*
 * Reads PCM and floating point WAVE data held in memory and hands it out as interleaved float
 * samples. open() finds the format and data chunks, checks that the format is one sample() can
 * convert, and fills in a reader. read() then converts frames on demand from the current position,
 * and seek() moves that position. The reader points into the caller's bytes instead of copying
 * them, so they must stay valid as long as it is used.
 */
#include "platform/WavReader.h"

#include "base/LittleEndian.h"

#include <cmath>
#include <cstring>

namespace Platform
{
namespace
{
constexpr uint16_t TAG_PCM = 1;
constexpr uint16_t TAG_FLOAT = 3;
// This tag only says that the real one is stored further on in the format chunk, where open()
// fetches it.
constexpr uint16_t TAG_EXTENSIBLE = 0xFFFE;
constexpr uint32_t MAX_RATE = 384000;

using LittleEndian::getU16;
using LittleEndian::getU32;

// Callers may pass a null error when they do not want the text.
bool fail(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

// A sample as a float; NaN (broken float data) becomes silence so that it
// cannot poison the whole mix.
float sample(const uint8_t* p, WavReader::Encoding encoding, int bits)
{
    if (encoding == WavReader::Encoding::FLOAT) {
        double value;
        if (bits == 32) {
            uint32_t raw = getU32(p);
            float f;
            std::memcpy(&f, &raw, 4);
            value = f;
        } else {
            // The low word comes first in the file. The high word is widened before the shift, as
            // shifting a 32-bit value by 32 is undefined.
            uint64_t raw = getU32(p) | (static_cast<uint64_t>(getU32(p + 4)) << 32);
            std::memcpy(&value, &raw, 8);
        }
        return std::isnan(value) ? 0.0f : static_cast<float>(value);
    }
    switch (bits) {
    case 8:
        // 8-bit samples are unsigned with silence at 128, so 0 maps to -1 and 255 to about 0.992.
        // The wider formats are signed.
        return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
        return static_cast<int16_t>(getU16(p)) / 32768.0f;
    case 24: {
        // The three bytes are placed at the top of the word so that their sign bit lands in bit
        // 31, and shifting back down extends it: FF FF FF becomes 0xFFFFFF00 and then -1.
        int32_t v = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                         (static_cast<uint32_t>(p[2]) << 24)) >> 8;
        return static_cast<float>(v / 8388608.0);
    }
    default:
        // The division is done in double because a float cannot hold every 32-bit integer exactly.
        return static_cast<float>(static_cast<int32_t>(getU32(p)) / 2147483648.0);
    }
}
} // namespace

std::unique_ptr<WavReader> WavReader::open(const void* data, size_t size, std::string* error)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes == nullptr || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        fail(error, "not a RIFF WAVE file");
        return nullptr;
    }

    const uint8_t* fmt = nullptr;
    uint64_t fmtSize = 0;
    const uint8_t* body = nullptr;
    uint64_t bodySize = 0;
    // Chunks are walked within the bytes actually there, whatever the RIFF
    // size claims; each chunk body is padded to an even length.
    uint64_t offset = 12;
    // The condition keeps the subtraction below from wrapping, and the 64-bit offset leaves room
    // for adding any 32-bit chunk size.
    while (offset + 8 <= size) {
        const uint8_t* header = bytes + offset;
        uint64_t declared = getU32(header + 4);
        uint64_t available = size - (offset + 8);
        // A chunk cut short by the end of the data is still used: 1000 declared bytes with 600
        // present count as 600.
        uint64_t length = declared < available ? declared : available;
        if (fmt == nullptr && std::memcmp(header, "fmt ", 4) == 0) {
            fmt = header + 8;
            fmtSize = length;
        } else if (body == nullptr && std::memcmp(header, "data", 4) == 0) {
            body = header + 8;
            bodySize = length;
        }
        if (fmt != nullptr && body != nullptr)
            break;
        // Advances by the declared size, not the clamped one, so a chunk running past the end also
        // ends the walk. A declared size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        offset += 8 + declared + (declared & 1);
    }

    // The fields read below reach up to byte 16 of the chunk.
    if (fmt == nullptr || fmtSize < 16) {
        fail(error, "no format chunk");
        return nullptr;
    }
    if (body == nullptr) {
        fail(error, "no data chunk");
        return nullptr;
    }

    uint16_t tag = getU16(fmt);
    const int channels = getU16(fmt + 2);
    const uint32_t rate = getU32(fmt + 4);
    const uint16_t blockAlign = getU16(fmt + 12);
    const int bits = getU16(fmt + 14);
    if (tag == TAG_EXTENSIBLE) {
        // The real format is the first two bytes of the sub-format GUID.
        if (fmtSize < 40) {
            fail(error, "short extensible format chunk");
            return nullptr;
        }
        tag = getU16(fmt + 24);
    }

    auto reader = std::unique_ptr<WavReader>(new WavReader());
    // The pairs accepted here must match the cases in sample(), which treats any other PCM width
    // as 32 bits.
    if (tag == TAG_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
        reader->m_encoding = Encoding::PCM;
    } else if (tag == TAG_FLOAT && (bits == 32 || bits == 64)) {
        reader->m_encoding = Encoding::FLOAT;
    } else {
        fail(error, "unsupported sample format " + std::to_string(tag) + " with " + std::to_string(bits) + " bits");
        return nullptr;
    }
    if (channels < 1 || channels > 2) {
        fail(error, "unsupported channel count " + std::to_string(channels));
        return nullptr;
    }
    if (rate == 0 || rate > MAX_RATE) {
        fail(error, "unsupported sample rate " + std::to_string(rate));
        return nullptr;
    }
    // Cannot be zero after the checks above, so the division for the frame count is sound. Stereo
    // 24-bit gives 6, and samples padded to wider containers are refused by the comparison.
    const uint32_t frameBytes = static_cast<uint32_t>(channels) * static_cast<uint32_t>(bits / 8);
    if (blockAlign != frameBytes) {
        fail(error, "block size " + std::to_string(blockAlign) + " does not match the sample format");
        return nullptr;
    }

    reader->m_samples = body;
    reader->m_channels = channels;
    reader->m_bits = bits;
    reader->m_rate = rate;
    // An incomplete last frame is dropped: 1002 bytes at 4 per frame give 250 frames.
    reader->m_frames = bodySize / frameBytes;
    return reader;
}

// count is in frames, so out needs room for count times the channel count. Returns the frames
// delivered, which is 0 once the end is reached.
size_t WavReader::read(float* out, size_t count)
{
    // Cannot wrap, because seek() clamps the position and read() advances by no more than what is
    // left.
    const uint64_t left = m_frames - m_position;
    const size_t frames = left < count ? static_cast<size_t>(left) : count;
    const size_t sampleBytes = static_cast<size_t>(m_bits / 8);
    const uint8_t* p = m_samples + m_position * sampleBytes * static_cast<size_t>(m_channels);
    const size_t samples = frames * static_cast<size_t>(m_channels);
    for (size_t i = 0; i < samples; ++i, p += sampleBytes)
        out[i] = sample(p, m_encoding, m_bits);
    m_position += frames;
    return frames;
}

bool WavReader::seek(uint64_t frame)
{
    // A target past the end settles on the end, where the next read() returns 0.
    m_position = frame < m_frames ? frame : m_frames;
    return true;
}
} // namespace Platform
