/*
 * Checks the decoders behind openAudioDecoder: which WAV and Ogg data they accept, what samples,
 * rate and length they give, and how they turn down damaged input. The files are built in memory
 * from known samples, opened, read to the end by decodeAll and compared with those samples. A
 * refusal is a null decoder, with the reason in the error string. The last test damages good files
 * at random and asks only that decoding ends and gives no NaN.
 */
#include "platform/MixerDecoder.h"
#include "platform/OggDecoder.h"
#include "platform/WavReader.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

using namespace AudioFixtures;
using Platform::iAudioDecoder;
using Platform::openAudioDecoder;

namespace
{
// Reads blocks until one has 0 frames, which marks the end. read counts frames, not samples, so a
// block adds n * channels() floats: 100 stereo frames add 200. The buffer has room for two
// channels at most.
std::vector<float> decodeAll(iAudioDecoder& decoder)
{
    std::vector<float> out;
    std::vector<float> buffer(333 * 2);
    for (;;) {
        size_t n = decoder.read(buffer.data(), 333);
        if (n == 0)
            break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n) * decoder.channels());
    }
    return out;
}

// A ramp over -0.9..0.9 with a different slope per channel, so a swapped or
// misaligned channel shows.
std::vector<float> ramp(size_t frames, int channels)
{
    // At frame 0 a stereo pair is -0.9 and 0.45, because the second channel is the same ramp times
    // -0.5. The ramp stops one step short of 0.9, as i stays below frames.
    std::vector<float> out;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<float>(-0.9 + 1.8 * static_cast<double>(i) / frames) * (c == 0 ? 1.0f : -0.5f));
    return out;
}
} // namespace

TEST(WavReader, DecodesEverySupportedFormat)
{
    struct Case
    {
        // The braces below give channels, rate and bits, then whether the samples are floating
        // point and whether the header is the extensible one.
        WavFormat format;
        // For 8, 16 and 24 bits this is one step of the format, such as 1/128 for 8 bits. A 32-bit
        // float is stored as it is and gets 0; the comparison adds 1e-7 for rounding.
        float tolerance;
    };
    const Case cases[] = {
        {{1, 44100, 16}, 1.0f / 32768},
        {{2, 44100, 16}, 1.0f / 32768},
        {{1, 8000, 8}, 1.0f / 128},
        {{2, 11025, 8}, 1.0f / 128},
        {{1, 22050, 24}, 1.0f / 8388608},
        {{2, 7350, 32}, 1e-6f},
        {{1, 48000, 32, true}, 0.0f},
        {{2, 96000, 64, true}, 1e-7f},
        {{2, 32000, 16, false, true}, 1.0f / 32768},
        {{1, 12345, 32, true, true}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format.channels << " ch, " << c.format.rate << " Hz, " << c.format.bits
                                        << (c.format.floating ? " float" : " int")
                                        << (c.format.extensible ? " extensible" : ""));
        const std::vector<float> samples = ramp(301, c.format.channels);
        const std::vector<uint8_t> file = makeWav(c.format, samples);
        std::string error;
        auto decoder = openAudioDecoder(file.data(), file.size(), &error);
        ASSERT_NE(decoder, nullptr) << error;
        EXPECT_EQ(decoder->channels(), c.format.channels);
        EXPECT_EQ(decoder->rate(), c.format.rate);
        // A frame holds one sample per channel, so the length is 301 for stereo too, although ramp
        // made 602 floats.
        EXPECT_EQ(decoder->frames(), 301u);
        const std::vector<float> decoded = decodeAll(*decoder);
        // Fatal, because the loop below indexes decoded by the length of samples.
        ASSERT_EQ(decoded.size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(decoded[i], samples[i], c.tolerance + 1e-7f) << "sample " << i;

        // Seeking back gives the same samples again.
        ASSERT_TRUE(decoder->seek(100));
        float frame[2];
        ASSERT_EQ(decoder->read(frame, 1), 1u);
        // Frame 100 begins at index 100 times the channel count, so at 200 for stereo. Only the
        // first channel is compared.
        EXPECT_EQ(frame[0], decoded[100 * static_cast<size_t>(c.format.channels)]);
    }
}

TEST(WavReader, SkipsOtherChunksAndCutsATruncatedDataChunk)
{
    std::vector<uint8_t> file = makeWav({1, 44100, 16}, constant(100, 1, 0.5f));
    // An odd-sized chunk (padded) before "fmt ".
    const uint8_t extra[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 12 follows the RIFF size and the WAVE tag, where the first chunk starts. The new
    // chunk gives its size as 3 but takes up 4 bytes, since RIFF pads chunks to an even length; a
    // reader that skipped only 3 would look for "fmt " one byte early.
    file.insert(file.begin() + 12, extra, extra + sizeof extra);
    // Cut the file in the middle of the data, with half a frame at the end.
    file.resize(file.size() - 41);

    auto decoder = openAudioDecoder(file.data(), file.size());
    ASSERT_NE(decoder, nullptr);
    // 100 mono frames of 16 bits are 200 bytes. Cutting 41 leaves 159: 79 whole frames and one odd
    // byte, which must be dropped.
    EXPECT_EQ(decoder->frames(), 79u);
    const std::vector<float> decoded = decodeAll(*decoder);
    ASSERT_EQ(decoded.size(), 79u);
    EXPECT_FLOAT_EQ(decoded.back(), 0.5f);
}

TEST(WavReader, BrokenFilesAreRefusedWithAReason)
{
    const std::vector<uint8_t> good = makeWav({2, 22050, 16}, constant(10, 2, 0.1f));
    // Offsets in the canonical header: 20 tag, 22 channels, 24 rate, 32 block
    // align, 34 bits, 36 "data".
    auto patched = [&](size_t offset, std::vector<uint8_t> bytes) {
        // Works on a copy, so each patched case differs from a valid file in one place.
        std::vector<uint8_t> file = good;
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
        return file;
    };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
    };
    // The patched numbers are little-endian. A block align of 3 contradicts two 16-bit channels,
    // which need 4 bytes a frame. The huge chunk claims 0xFFFFFFFF bytes, a size that wraps round
    // if it is added to a 32-bit offset.
    const Case cases[] = {
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36)},
        {"fmt chunk too short", patched(16, {8, 0, 0, 0})},
        {"ADPCM", patched(20, {2, 0})},
        {"no channels", patched(22, {0, 0})},
        {"six channels", patched(22, {6, 0})},
        {"rate 0", patched(24, {0, 0, 0, 0})},
        {"block align mismatch", patched(32, {3, 0})},
        {"12-bit samples", patched(34, {12, 0})},
        {"huge chunk before fmt", patched(12, {'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        std::string error;
        // Opened directly rather than through openAudioDecoder, so the refusal and its reason are
        // the WAV reader's own.
        EXPECT_EQ(Platform::WavReader::open(c.file.data(), c.file.size(), &error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(OggDecoder, DecodesMonoAndStereoAtTheirRates)
{
    for (int channels : {1, 2}) {
        for (uint32_t rate : {22050u, 44100u}) {
            SCOPED_TRACE(testing::Message() << channels << " ch at " << rate);
            const size_t frames = rate / 5;
            const std::vector<float> samples = sine(frames, channels, rate, 441.0, 0.5f);
            const std::vector<uint8_t> file = makeOgg(channels, rate, samples);
            std::string error;
            auto decoder = openAudioDecoder(file.data(), file.size(), &error);
            ASSERT_NE(decoder, nullptr) << error;
            EXPECT_EQ(decoder->channels(), channels);
            EXPECT_EQ(decoder->rate(), rate);
            // The length must come back exactly, even though the samples are only close.
            EXPECT_EQ(decoder->frames(), frames);
            const std::vector<float> decoded = decodeAll(*decoder);
            ASSERT_EQ(decoded.size(), samples.size());
            // Lossy, but close to the tone it was made from.
            double error2 = 0.0, signal2 = 0.0;
            for (size_t i = 0; i < samples.size(); ++i) {
                error2 += (decoded[i] - samples[i]) * (decoded[i] - samples[i]);
                signal2 += samples[i] * samples[i];
            }
            // The energy of the error against that of the tone: below 0.01 the error lies at least
            // 20 dB under the signal. One ratio for the whole sound lets single samples stray
            // further.
            EXPECT_LT(error2 / signal2, 0.01);

            ASSERT_TRUE(decoder->seek(0));
            std::vector<float> again(64 * static_cast<size_t>(channels));
            ASSERT_EQ(decoder->read(again.data(), 64), 64u);
            // Frame 63 is the last of the new block. In stereo its first channel is at index 126,
            // in mono at 63.
            EXPECT_FLOAT_EQ(again[63 * static_cast<size_t>(channels)], decoded[63 * static_cast<size_t>(channels)]);
        }
    }
}

TEST(OggDecoder, BrokenDataIsRefusedOrEndsEarlyWithoutHarm)
{
    const std::vector<uint8_t> good = makeOgg(2, 22050, sine(22050, 2, 22050, 300.0, 0.5f));
    {
        // The first four bytes are those of an Ogg page, so the data looks right at the start and
        // has to be refused for what follows.
        std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S'};
        garbage.resize(500, 0x5A);
        std::string error;
        EXPECT_EQ(openAudioDecoder(garbage.data(), garbage.size(), &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    {
        // Cut inside the headers.
        std::string error;
        EXPECT_EQ(openAudioDecoder(good.data(), 60, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    {
        // Cut inside the audio: whatever opens reads to a clean end.
        const size_t cut = good.size() / 2;
        auto decoder = openAudioDecoder(good.data(), cut);
        if (decoder) {
            const std::vector<float> decoded = decodeAll(*decoder);
            // A whole decode would give 22050 * 2 floats, so the loss must show in the length.
            EXPECT_LT(decoded.size(), 22050u * 2);
        }
    }
}

TEST(MixerDecoder, UnknownDataAndDamagedFilesNeverCrash)
{
    std::string error;
    EXPECT_EQ(openAudioDecoder(nullptr, 0, &error), nullptr);
    const char text[] = "just some text, not a sound file";
    EXPECT_EQ(openAudioDecoder(text, sizeof text, &error), nullptr);
    EXPECT_EQ(error, "unknown audio format");

    // Random damage to valid files: every decoder either refuses the data or
    // reads it to an end.
    const std::vector<uint8_t> files[] = {
        makeWav({2, 44100, 16}, sine(2000, 2, 44100, 440.0, 0.5f)),
        makeOgg(1, 44100, sine(8000, 1, 44100, 440.0, 0.5f)),
    };
    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    std::mt19937 random(7);
    for (const std::vector<uint8_t>& good : files) {
        for (int round = 0; round < 150; ++round) {
            std::vector<uint8_t> file = good;
            // One to eight bytes are overwritten. Every third round also cuts the file to a random
            // length, which can be 0.
            const int hits = 1 + static_cast<int>(random() % 8);
            for (int h = 0; h < hits; ++h)
                file[random() % file.size()] = static_cast<uint8_t>(random());
            if (round % 3 == 0)
                file.resize(random() % file.size());
            auto decoder = openAudioDecoder(file.data(), file.size());
            if (!decoder)
                continue;
            // decodeAll sets no limit of its own, so a decoder that did not come to an end would
            // hang here.
            const std::vector<float> decoded = decodeAll(*decoder);
            for (float v : decoded)
                ASSERT_FALSE(std::isnan(v));
        }
    }
}
