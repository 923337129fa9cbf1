// WAV sounds: opened, read to the end in the mixer's chunks, then read again
// after seeks to the middle and past the end.

#include "FuzzSupport.h"

#include "platform/WavReader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    std::unique_ptr<Platform::WavReader> wav = Platform::WavReader::open(data, size);
    if (!wav)
        return 0;
    Fuzz::check(wav->channels() == 1 || wav->channels() == 2, "mono or stereo");
    std::vector<float> buffer(1024 * 2);
    uint64_t total = 0;
    for (size_t n; (n = wav->read(buffer.data(), 1024)) > 0;)
        total += n;
    Fuzz::check(total == wav->frames(), "every frame is read once");
    wav->seek(wav->frames() / 2);
    wav->read(buffer.data(), 1024);
    wav->seek(wav->frames() + 10);
    Fuzz::check(wav->read(buffer.data(), 1024) == 0, "nothing past the end");
    return 0;
}
