#pragma once

#include "shell/Prefs.h"

#include <cstdint>
#include <vector>

namespace Fixtures
{
// The bytes of a binary chunk of the profile's selected record; empty when
// there is none.
inline std::vector<uint8_t> chunkBytes(cPrefs& prefs, const WString& key)
{
    std::vector<uint8_t> bytes(prefs.hasKey(key) ? prefs.getSize(key) : 0);
    if (!bytes.empty())
        bytes.resize(prefs.get(key, bytes.data(), static_cast<unsigned>(bytes.size())));
    return bytes;
}
} // namespace Fixtures
