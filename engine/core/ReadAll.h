#pragma once

#include "core/File.h"

#include <cstdint>
#include <vector>

namespace Resources
{
// Everything the file still holds from its position. A file may hand out
// fewer bytes per read than asked (pack entries do), so this reads on until
// the file gives nothing more.
inline std::vector<uint8_t> readAll(iFile& file)
{
    std::vector<uint8_t> bytes(file.getSize());
    size_t total = 0;
    while (total < bytes.size())
    {
        const uint32_t got = file.read(bytes.data() + total, static_cast<uint32_t>(bytes.size() - total));
        if (got == 0)
            break;
        total += got;
    }
    bytes.resize(total);
    return bytes;
}
} // namespace Resources
