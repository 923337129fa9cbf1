/*
 * Appends raw bytes and strings to a growing vector and reads them back through a separate
 * position that moves only by what was really taken. A string is preceded by its length as a typed
 * value, so writeString and readString must keep the same layout.
 */
#include "shell/ByteStream.h"

#include <algorithm>

sByteStream::sByteStream(const void* data, uint32_t size)
{
    const auto* begin = static_cast<const uint8_t*>(data);
    if (begin != nullptr)
        bytes.assign(begin, begin + size);
}

uint32_t sByteStream::write(const void* source, uint32_t n)
{
    if (n == 0)
        return 0;
    // Growth is left to the vector (geometric): a stream built value by value
    // would otherwise copy itself once per value.
    const auto* begin = static_cast<const uint8_t*>(source);
    bytes.insert(bytes.end(), begin, begin + n);
    return n;
}

uint32_t sByteStream::writeString(const WString& text)
{
    const uint32_t length = static_cast<uint32_t>(text.size());
    writeValue(static_cast<int32_t>(length));
    const size_t start = bytes.size();
    bytes.resize(start + size_t(length) * 2);
    // Taken after the resize, which may move the buffer and leave an earlier pointer dangling.
    uint8_t* out = bytes.data() + start;
    for (char16_t unit : text) {
        *out++ = static_cast<uint8_t>(unit & 0xFF);
        *out++ = static_cast<uint8_t>(unit >> 8);
    }
    return 4 + 2 * length;
}

uint32_t sByteStream::read(void* destination, uint32_t n)
{
    const uint32_t count = std::min(n, left());
    if (count > 0) {
        std::memcpy(destination, bytes.data() + position, count);
        position += count;
    }
    return count;
}

uint32_t sByteStream::readString(WString& text)
{
    if (left() < 4)
        return 0;
    uint32_t count = 0;
    readWhole(count);
    // A length of 10 with 7 bytes left becomes 3 units, leaving the odd byte unread; a negative
    // length reads as a huge unsigned one and is cut the same way.
    count = std::min(count, left() / 2);
    if (count != 0) {
        WString units(count, u'\0');
        const uint8_t* in = bytes.data() + position;
        for (uint32_t i = 0; i < count; ++i)
            units[i] = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
        text = std::move(units);
        position += 2 * count;
    }
    return 4 + 2 * count;
}

void sByteStream::reserve(uint32_t n)
{
    bytes.reserve(n);
}
