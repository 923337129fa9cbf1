// Ogg Vorbis sounds and music: opened, decoded to the end in the mixer's
// chunks, then read again after a seek to the middle.

#include "FuzzSupport.h"

#include "platform/OggDecoder.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    std::unique_ptr<Platform::OggDecoder> ogg = Platform::OggDecoder::open(data, size);
    if (!ogg)
        return 0;
    Fuzz::check(ogg->channels() == 1 || ogg->channels() == 2, "mono or stereo");
    std::vector<float> buffer(1024 * 2);
    // A damaged stream may decode to less or more than its header said; it
    // must end, though. A minute and a half of sound is more than any seed
    // holds: decoding on past it only slows the runs down.
    uint64_t total = 0;
    for (size_t n; (n = ogg->read(buffer.data(), 1024)) > 0 && total < (uint64_t(1) << 22);)
        total += n;
    ogg->seek(ogg->frames() / 2);
    ogg->read(buffer.data(), 1024);
    return 0;
}
