#include "core/RealFile.h"

#include "base/LittleEndian.h"
#include "platform/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

cRealFile* cRealFile::openRead(const std::string& path)
{
    // Only regular files: a named pipe would block the caller for good.
    const int handle = Platform::openRegularFile(path);
    const int error = errno;
    auto* file = new cRealFile(handle);
    // Callers tell why a file did not open from errno.
    errno = error;
    return file;
}

cRealFile* cRealFile::create(const std::string& path)
{
    // Created fresh: a named pipe, a link or a device left at the path is
    // replaced, never written through.
    const int handle = Platform::createFreshFile(path);
    const int error = errno;
    auto* file = new cRealFile(handle);
    errno = error;
    return file;
}

cRealFile::cRealFile(int handle) : m_handle(handle)
{
}

cRealFile::~cRealFile()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

uint32_t cRealFile::getSize()
{
    struct stat info;
    if (m_handle < 0 || ::fstat(m_handle, &info) != 0)
        return 0;
    // A file past 4 GiB reads as the largest size, never as its size
    // modulo 4 GiB: limits on sizes must see it too large.
    return uint32_t(std::min<uint64_t>(uint64_t(info.st_size), UINT32_MAX));
}

uint32_t cRealFile::seek(int32_t distance, int origin)
{
    if (m_handle < 0)
        return 0;
    int whence = origin == SEEK_FROM_BEGIN ? SEEK_SET : origin == SEEK_FROM_CURRENT ? SEEK_CUR
                                                    : origin == SEEK_FROM_END     ? SEEK_END
                                                                                  : -1;
    if (whence < 0)
        return getPosition();
    off_t position = ::lseek(m_handle, off_t(distance), whence);
    if (position < 0)
        return 0xFFFFFFFFu; // the failed-seek value; the position is unchanged
    return uint32_t(position);
}

uint32_t cRealFile::getPosition()
{
    if (m_handle < 0)
        return 0;
    off_t position = ::lseek(m_handle, 0, SEEK_CUR);
    return position < 0 ? 0 : uint32_t(position);
}

bool cRealFile::isEOF()
{
    if (m_handle < 0)
        return false;
    return getPosition() == getSize();
}

uint32_t cRealFile::read(void* buffer, uint32_t count)
{
    if (m_handle < 0)
        return 0;
    uint8_t* dst = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        ssize_t got = ::read(m_handle, dst + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += uint32_t(got);
    }
    return done;
}

uint32_t cRealFile::write(const void* buffer, uint32_t count)
{
    if (m_handle < 0)
        return 0;
    const uint8_t* src = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        ssize_t put = ::write(m_handle, src + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += uint32_t(put);
    }
    return done;
}

bool cRealFile::readCount(uint32_t unitSize, uint32_t& count, uint32_t& start)
{
    start = getPosition();
    uint8_t bytes[4];
    if (read(bytes, 4) < 4) {
        ::lseek(m_handle, off_t(start), SEEK_SET);
        return false;
    }
    count = LittleEndian::getU32(bytes);
    // The count comes from the file: it must fit in what is left of it.
    uint64_t size = getSize();
    uint64_t position = uint64_t(start) + 4;
    uint64_t left = size > position ? size - position : 0;
    if (uint64_t(count) * unitSize > left) {
        ::lseek(m_handle, off_t(start), SEEK_SET);
        return false;
    }
    return true;
}

uint32_t cRealFile::readString(ANSI::String& out)
{
    uint32_t count = 0, start = 0;
    if (m_handle < 0 || !readCount(1, count, start))
        return 0;
    std::string text(count, '\0');
    uint32_t got = read(text.data(), count);
    text.resize(got);
    // The text ends at its first NUL, as a terminated C string would.
    size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    out = ANSI::String(std::move(text));
    return got + 4;
}

uint32_t cRealFile::readWString(WString& out)
{
    uint32_t count = 0, start = 0;
    if (m_handle < 0 || !readCount(2, count, start))
        return 0;
    std::vector<uint8_t> bytes(size_t(count) * 2);
    uint32_t got = read(bytes.data(), uint32_t(bytes.size()));
    WString text;
    text.reserve(got / 2);
    for (uint32_t k = 0; k + 1 < got; k += 2) {
        char16_t unit = char16_t(bytes[k] | bytes[k + 1] << 8);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    out = std::move(text);
    return got + 4;
}

uint32_t cRealFile::writeString(const ANSI::String& text)
{
    if (m_handle < 0)
        return 0;
    uint8_t count[4];
    LittleEndian::setU32(count, uint32_t(text.size()));
    write(count, 4);
    return write(text.data(), uint32_t(text.size())) + 4;
}

uint32_t cRealFile::writeWString(const WString& text)
{
    if (m_handle < 0)
        return 0;
    uint8_t count[4];
    LittleEndian::setU32(count, uint32_t(text.size()));
    write(count, 4);
    std::vector<uint8_t> bytes(text.size() * 2);
    for (size_t k = 0; k < text.size(); ++k) {
        bytes[2 * k] = uint8_t(text[k]);
        bytes[2 * k + 1] = uint8_t(text[k] >> 8);
    }
    return write(bytes.data(), uint32_t(bytes.size())) + 4;
}

bool cRealFile::flush()
{
    return m_handle >= 0 && ::fsync(m_handle) == 0;
}

bool cRealFile::truncate()
{
    if (m_handle < 0)
        return false;
    off_t position = ::lseek(m_handle, 0, SEEK_CUR);
    return position >= 0 && ::ftruncate(m_handle, position) == 0;
}

uint32_t cRealFile::getChecksum()
{
    if (m_handle < 0)
        return 0;
    // Read in blocks of whole words; the last partial word is padded with
    // zero bytes. Equal to reading the whole file into a zeroed word buffer.
    std::vector<uint8_t> block(65536);
    uint32_t remaining = getSize();
    uint32_t sum = 0;
    while (remaining > 0) {
        uint32_t want = remaining < block.size() ? remaining : uint32_t(block.size());
        std::fill(block.begin(), block.begin() + ((want + 3) & ~3u), 0);
        uint32_t got = read(block.data(), want);
        for (uint32_t k = 0; k < ((got + 3) & ~3u); k += 4)
            sum ^= LittleEndian::getU32(block.data() + k);
        if (got < want)
            break;
        remaining -= got;
    }
    return sum;
}
