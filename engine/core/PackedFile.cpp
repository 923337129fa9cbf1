#include "core/PackedFile.h"

#include "core/Exception.h"
#include "base/LittleEndian.h"
#include "core/PackKey.h"

#include <algorithm>
#include <vector>

cPackedFile::cPackedFile(cPackArchive* archive, const WString& name)
    : m_archive(archive), m_entry(archive->getEntry(name))
{
}

cPackedFile::~cPackedFile() = default;

uint32_t cPackedFile::getSize()
{
    return m_entry.size;
}

uint32_t cPackedFile::seek(int32_t distance, int origin)
{
    switch (origin) {
    case SEEK_FROM_BEGIN:
        m_position = uint32_t(distance);
        break;
    case SEEK_FROM_CURRENT:
        m_position += uint32_t(distance);
        break;
    case SEEK_FROM_END:
        m_position = m_entry.size - uint32_t(distance);
        break;
    default:
        break;
    }
    // Unsigned: a position before the start wraps high and lands at the end.
    if (m_position > m_entry.size)
        m_position = m_entry.size;
    return m_position;
}

uint32_t cPackedFile::getPosition()
{
    return m_position;
}

bool cPackedFile::isEOF()
{
    return m_position == m_entry.size;
}

uint32_t cPackedFile::read(void* buffer, uint32_t count)
{
    if (count == 0)
        return 0;
    uint32_t n = std::min(count, m_entry.size - m_position);
    if (n == 0)
        return 0;
    m_archive->readExactAt(uint64_t(m_entry.offset) + m_position, buffer, n);
    if (m_position < cPackArchive::SCRAMBLED_BODY_BYTES) {
        uint32_t scrambled = std::min(cPackArchive::SCRAMBLED_BODY_BYTES - m_position, n);
        cPackKey::apply(cPackKey::getTable(), static_cast<uint8_t*>(buffer), scrambled, m_position);
    }
    m_position += n;
    return n;
}

// Strings are read through read(), so they stay inside the entry and are
// unscrambled like any other bytes of the body.
bool cPackedFile::readCount(uint32_t unitSize, uint32_t& count)
{
    const uint32_t start = m_position;
    uint8_t countBytes[4];
    if (read(countBytes, 4) < 4) {
        m_position = start;
        return false;
    }
    count = LittleEndian::getU32(countBytes);
    // The count comes from the file: it must fit in what is left of the entry.
    if (uint64_t(count) * unitSize > m_entry.size - m_position) {
        m_position = start;
        return false;
    }
    return true;
}

uint32_t cPackedFile::readString(ANSI::String& out)
{
    uint32_t count = 0;
    if (!readCount(1, count))
        return 0;
    std::string text(count, '\0');
    read(text.data(), count);
    // Like a real file's string, the text ends at its first NUL, so a file
    // reads the same whether it is packed or not.
    size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    out = ANSI::String(std::move(text));
    return count + 4;
}

uint32_t cPackedFile::readWString(WString& out)
{
    uint32_t count = 0;
    if (!readCount(2, count))
        return 0;
    std::vector<uint8_t> bytes(size_t(count) * 2);
    read(bytes.data(), count * 2);
    WString text;
    text.reserve(count);
    for (uint32_t k = 0; k < count; ++k) {
        char16_t unit = char16_t(bytes[2 * k] | bytes[2 * k + 1] << 8);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    out = std::move(text);
    return count * 2 + 4;
}

uint32_t cPackedFile::writeWString(const WString&)
{
    Debug::raise(u"error_unsupported_function");
}

uint32_t cPackedFile::writeString(const ANSI::String&)
{
    Debug::raise(u"error_unsupported_function");
}

uint32_t cPackedFile::write(const void*, uint32_t)
{
    Debug::raise(u"error_unsupported_function");
}

bool cPackedFile::flush()
{
    Debug::raise(u"error_unsupported_function");
}

bool cPackedFile::truncate()
{
    Debug::raise(u"error_unsupported_function");
}

uint32_t cPackedFile::getChecksum()
{
    Debug::raise(u"error_unsupported_function");
}
