/*
 * Turns interleaved float samples into WAV or Ogg Vorbis bytes in memory, and runs a sound manager
 * on an output that is pumped by hand. constant and sine produce samples in the layout that
 * makeWav and makeOgg take, and levelWav chains constant into makeWav. ManualAudioTest stores two
 * such files, and its pump returns what the device mixed. withinSeconds stands apart as a time
 * limit for calls that might block.
 */
#include "support/AudioFixtures.h"

#include <vorbis/vorbisenc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

namespace AudioFixtures
{
namespace
{
// Writes the low byte first and drops the upper 16 bits, so a negative sample cast to unsigned
// keeps its two's complement form: -2 becomes FE FF.
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The tag must have at least four characters; no terminator is written.
void putTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}
} // namespace

std::vector<uint8_t> makeWav(const WavFormat& format, const std::vector<float>& samples)
{
    const uint32_t sampleBytes = static_cast<uint32_t>(format.bits / 8);
    // Bytes in one frame over all channels: 16-bit stereo gives 2 * 2 = 4.
    const uint32_t blockAlign = sampleBytes * static_cast<uint32_t>(format.channels);
    std::vector<uint8_t> data;
    for (float s : samples) {
        double v = std::clamp(static_cast<double>(s), -1.0, 1.0);
        // With floating set, any width but 32 is written as a 64-bit double, so bits must then be
        // 32 or 64 to match the header.
        if (format.floating) {
            if (format.bits == 32) {
                float f = static_cast<float>(v);
                uint32_t raw;
                std::memcpy(&raw, &f, 4);
                put32(data, raw);
            } else {
                // The low half goes first, which keeps the whole 8 bytes little-endian.
                uint64_t raw;
                std::memcpy(&raw, &v, 8);
                put32(data, static_cast<uint32_t>(raw));
                put32(data, static_cast<uint32_t>(raw >> 32));
            }
            continue;
        }
        switch (format.bits) {
        case 8:
            // 8-bit samples are unsigned around 128: -1 gives 0, 0 gives 128, and 1 gives 256,
            // which is clamped to 255.
            data.push_back(static_cast<uint8_t>(std::clamp(std::lround(v * 128.0) + 128, 0L, 255L)));
            break;
        case 16:
            // Full scale is lopsided: -1 fits as -32768, but 1 gives 32768 and must be clamped to
            // 32767 or it would wrap to the negative end.
            put16(data, static_cast<uint32_t>(std::clamp(std::lround(v * 32768.0), -32768L, 32767L)));
            break;
        case 24: {
            const auto q = static_cast<uint32_t>(std::clamp(std::lround(v * 8388608.0), -8388608L, 8388607L));
            data.push_back(static_cast<uint8_t>(q));
            data.push_back(static_cast<uint8_t>(q >> 8));
            data.push_back(static_cast<uint8_t>(q >> 16));
            break;
        }
        default:
            // llround, because 2147483648 does not fit a long on platforms where that has 32 bits.
            put32(data, static_cast<uint32_t>(static_cast<int32_t>(
                            std::clamp(std::llround(v * 2147483648.0), -2147483648LL, 2147483647LL))));
            break;
        }
    }

    std::vector<uint8_t> fmt;
    put16(fmt, format.extensible ? 0xFFFE : (format.floating ? 3 : 1));
    put16(fmt, static_cast<uint32_t>(format.channels));
    put32(fmt, format.rate);
    put32(fmt, format.rate * blockAlign);
    put16(fmt, blockAlign);
    put16(fmt, static_cast<uint32_t>(format.bits));
    if (format.extensible) {
        // Size of the extension that follows: 2 bytes of valid bits, 4 of mask, 2 of format tag
        // and 14 of suffix make 22.
        put16(fmt, 22);
        put16(fmt, static_cast<uint32_t>(format.bits));
        // 3 is front left plus front right, 4 is front centre alone.
        put32(fmt, format.channels == 2 ? 3 : 4); // channel mask
        // Sub-format GUID: the format tag, then the standard suffix.
        static const uint8_t suffix[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        put16(fmt, format.floating ? 3 : 1);
        fmt.insert(fmt.end(), suffix, suffix + 14);
    }

    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    // Counts everything after this field: "WAVE", two 8-byte chunk headers, both bodies and the
    // pad byte. For 500 mono 16-bit frames that is 4 + 8 + 16 + 8 + 1000 = 1036.
    put32(out, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + data.size() + (data.size() & 1)));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, static_cast<uint32_t>(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    putTag(out, "data");
    put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // RIFF chunks start on even offsets. The pad counts in the RIFF size but not in the data
    // chunk's own size.
    if (data.size() & 1)
        out.push_back(0);
    return out;
}

std::vector<uint8_t> makeOgg(int channels, uint32_t rate, const std::vector<float>& samples, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // On failure only info has been set up, so it is all there is to clear before throwing.
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::vector<uint8_t> out;
    ogg_page page;
    auto writePage = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing forces the headers out even though they do not fill a page, so the audio starts on
    // a fresh page, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    // The division drops an incomplete frame at the end of samples.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool endOfStream = false;
    while (!endOfStream) {
        // 2500 frames go in as 1024, 1024 and 452; the next pass gets 0, which marks the end of
        // the input.
        const size_t chunk = std::min<size_t>(1024, frames - done);
        if (chunk == 0) {
            // Writing zero frames tells the encoder that the input is over, so that it marks its
            // last packet as end of stream.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        }
        // The encoder buffers ahead, so one chunk may yield no block or several; drain them all
        // before feeding more.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page))
                        endOfStream = true;
                }
            }
        }
        // After the final chunk, whatever is still held back is written out, and the loop ends
        // even if no page carried the end mark.
        if (chunk == 0 && !endOfStream) {
            while (ogg_stream_flush(&stream, &page) != 0) {
                writePage(page);
                if (ogg_page_eos(&page))
                    endOfStream = true;
            }
            endOfStream = true;
        }
    }

    // The encoder state refers to info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<float> constant(size_t frames, int channels, float level)
{
    return std::vector<float>(frames * static_cast<size_t>(channels), level);
}

std::vector<float> sine(size_t frames, int channels, uint32_t rate, double frequency, float amplitude)
{
    std::vector<float> out;
    out.reserve(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        // The phase comes from the frame index and not a running sum, so no error builds up. 441
        // Hz at 44100 repeats every 100 frames.
        const float v = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c)
            out.push_back(v);
    }
    return out;
}

void withinSeconds(int seconds, const std::function<void()>& fn)
{
    // Shared with the detached thread, so the promise lives until both sides are done with it. An
    // exception leaving fn would end the program through std::terminate.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([fn, done] {
        fn();
        done->set_value();
    }).detach();
    if (finished.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock: the call did not return";
        // Leaves without running destructors or exit handlers, which could block on whatever the
        // stuck thread still holds.
        std::_Exit(1);
    }
}
std::vector<uint8_t> levelWav(size_t frames, float value)
{
    return makeWav({1, 44100, 16}, constant(frames, 1, value));
}

void ManualAudioTest::SetUp()
{
    m_savedBackend = Platform::audioBackend();
    // Selected before the sound manager is built, because pump needs that manager's device to be
    // the manual one.
    Platform::selectAudioBackend(Platform::AudioBackend::Manual);
    m_files = std::make_unique<MemoryFileManager>();
    m_files->put(u"sound/short.wav", levelWav(500, 0.5f));
    m_files->put(u"sound/long.wav", levelWav(44100, 0.25f));
    m_manager = std::make_unique<cSoundManager>(nullptr);
}

void ManualAudioTest::TearDown()
{
    // Undoes SetUp in reverse, and puts the earlier backend back for whatever test runs next.
    m_manager.reset();
    m_files.reset();
    Platform::selectAudioBackend(m_savedBackend);
}

std::vector<float> ManualAudioTest::pump(size_t frames)
{
    return m_manager->getDevice().pump(frames);
}
} // namespace AudioFixtures
