/*
 * Decodes Ogg Vorbis data held in memory into interleaved float frames. open() points
 * libvorbisfile at the bytes through the read, seek and tell callbacks, checks the layout and
 * records channels, rate and length; read() and seek() then move one shared position inside the
 * library's file state. The bytes are borrowed, not copied, so they must stay valid and unchanged
 * for as long as the decoder lives.
 */
#include "platform/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Platform
{
namespace
{
// The bytes libvorbisfile reads through its callbacks.
struct MemorySource
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

size_t readMemory(void* ptr, size_t size, size_t count, void* source)
{
    auto* m = static_cast<MemorySource*>(source);
    if (size == 0 || count == 0)
        return 0;
    // Only whole items are handed out. The subtraction cannot wrap, because reading and seeking
    // both keep position within 0..size.
    size_t items = (m->size - m->position) / size;
    if (items > count)
        items = count;
    std::memcpy(ptr, m->data + m->position, items * size);
    m->position += items * size;
    return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence)
{
    auto* m = static_cast<MemorySource*>(source);
    ogg_int64_t base;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<ogg_int64_t>(m->position);
        break;
    case SEEK_END:
        base = static_cast<ogg_int64_t>(m->size);
        break;
    default:
        return -1;
    }
    ogg_int64_t target = base + offset;
    // The end itself is a valid target: the next read there returns 0 items, which the library
    // takes as end of file.
    if (target < 0 || target > static_cast<ogg_int64_t>(m->size))
        return -1;
    m->position = static_cast<size_t>(target);
    return 0;
}

long tellMemory(void* source)
{
    return static_cast<long>(static_cast<MemorySource*>(source)->position);
}

// Reports of a damaged page that are worth reading past before giving up.
constexpr int MAX_HOLES = 64;
} // namespace

struct OggDecoder::Impl
{
    MemorySource source;
    OggVorbis_File file{};
    bool open = false;
};

OggDecoder::OggDecoder() : m_impl(std::make_unique<Impl>()) {}

OggDecoder::~OggDecoder()
{
    // Clears only after a successful open, since a failed one leaves nothing to free.
    if (m_impl->open)
        ov_clear(&m_impl->file);
}

std::unique_ptr<OggDecoder> OggDecoder::open(const void* data, size_t size, std::string* error)
{
    auto setError = [error](const std::string& text) {
        if (error != nullptr)
            *error = text;
    };
    if (data == nullptr || size == 0) {
        setError("no data");
        return nullptr;
    }

    auto decoder = std::unique_ptr<OggDecoder>(new OggDecoder());
    Impl& impl = *decoder->m_impl;
    impl.source.data = static_cast<const uint8_t*>(data);
    impl.source.size = size;
    // The null close callback leaves the memory with the caller. Seek and tell make the stream
    // seekable, which the total length and ov_pcm_seek need.
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    int result = ov_open_callbacks(&impl.source, &impl.file, nullptr, 0, callbacks);
    if (result < 0) {
        // libvorbisfile has already cleaned up after a failed open.
        setError("not a readable Ogg Vorbis file (" + std::to_string(result) + ")");
        return nullptr;
    }
    // Set before the layout checks, so a rejected file is still cleared by the destructor when
    // decoder goes out of scope.
    impl.open = true;

    const vorbis_info* info = ov_info(&impl.file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        setError("unsupported Ogg Vorbis layout");
        return nullptr;
    }
    // read() uses one channel count for the whole file, so a link that differs would be misread or
    // played at the wrong speed.
    const long links = ov_streams(&impl.file);
    for (long link = 0; link < links; ++link) {
        const vorbis_info* other = ov_info(&impl.file, static_cast<int>(link));
        if (other == nullptr || other->channels != info->channels || other->rate != info->rate) {
            setError("chained Ogg Vorbis file changes its channels or rate");
            return nullptr;
        }
    }

    decoder->m_channels = info->channels;
    decoder->m_rate = static_cast<uint32_t>(info->rate);
    ogg_int64_t total = ov_pcm_total(&impl.file, -1);
    // A negative total is an error code and becomes 0 frames; seek() then clamps every request to
    // the start.
    decoder->m_frames = total > 0 ? static_cast<uint64_t>(total) : 0;
    return decoder;
}

// Returns frames, not floats, so out needs room for count * m_channels values. Fewer than count
// means the end was reached.
size_t OggDecoder::read(float* out, size_t count)
{
    size_t done = 0;
    int holes = 0;
    while (done < count) {
        float** pcm = nullptr;
        int link = 0;
        size_t want = count - done;
        if (want > 4096)
            want = 4096;
        long got = ov_read_float(&m_impl->file, &pcm, static_cast<int>(want), &link);
        // A hole adds no frames, so the loop just asks again. The allowance is per call: the 65th
        // hole falls through to the test below and ends the read.
        if (got == OV_HOLE && ++holes <= MAX_HOLES)
            continue;
        if (got <= 0)
            break; // the end, or data past repair: treated as the end
        for (long i = 0; i < got; ++i) {
            for (int c = 0; c < m_channels; ++c) {
                float v = pcm[c][i];
                // The library gives one array per channel; this interleaves them. In stereo, frame
                // 3 of channel 1 lands at 3 * 2 + 1 = 7. NaN becomes silence so it cannot spread
                // through later mixing.
                out[(done + static_cast<size_t>(i)) * static_cast<size_t>(m_channels) + static_cast<size_t>(c)] =
                    std::isnan(v) ? 0.0f : v;
            }
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

bool OggDecoder::seek(uint64_t frame)
{
    if (frame > m_frames)
        frame = m_frames;
    return ov_pcm_seek(&m_impl->file, static_cast<ogg_int64_t>(frame)) == 0;
}
} // namespace Platform
