/*
 * Opens encoded audio by its leading signature bytes and passes back whatever the matching
 * reader's open returns.
 */
#include "platform/MixerDecoder.h"

#include "platform/OggDecoder.h"
#include "platform/WavReader.h"

#include <cstring>

namespace Platform
{
iAudioDecoder::~iAudioDecoder() = default;

std::unique_ptr<iAudioDecoder> openAudioDecoder(const void* data, size_t size, std::string* error)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The size test runs first because the form type ends at byte 12; RIFF alone can hold other
    // content.
    if (bytes != nullptr && size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        return WavReader::open(data, size, error);
    if (bytes != nullptr && size >= 4 && std::memcmp(bytes, "OggS", 4) == 0)
        return OggDecoder::open(data, size, error);
    if (error != nullptr)
        *error = "unknown audio format";
    return nullptr;
}
} // namespace Platform
