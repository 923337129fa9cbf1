#pragma once

#include "base/Export.h"
#include "core/WString.h"

#include <cstdint>

// One open file of the virtual file system: a real file on disk or an entry
// of a pack archive. The file manager hands these out; the caller owns and
// deletes them. All sizes, positions and counts are 32-bit.
class TK_API iFile
{
public:
    // Seek origins.
    enum eOrigin
    {
        SEEK_FROM_BEGIN = 0,
        SEEK_FROM_CURRENT = 1,
        SEEK_FROM_END = 2,
    };

    virtual ~iFile();

    // Size in bytes.
    virtual uint32_t getSize() = 0;
    // Moves the position (origin 0 begin, 1 current, 2 end); returns the new position.
    virtual uint32_t seek(int32_t distance, int origin) = 0;
    virtual uint32_t getPosition() = 0;
    // True when the position equals the size.
    virtual bool isEOF() = 0;
    // A 32-bit little-endian count of UTF-16 code units, then the units; the
    // text ends at the first zero unit. Returns the bytes of the body read
    // plus 4; 0 when the count is short or larger than what is left of the
    // file (the target and the position are then unchanged).
    virtual uint32_t readWString(WString& out) = 0;
    // A 32-bit little-endian byte count, then the bytes; the text ends at the
    // first NUL. Returns as readWString.
    virtual uint32_t readString(ANSI::String& out) = 0;
    // Reads up to count bytes; returns the bytes read.
    virtual uint32_t read(void* buffer, uint32_t count) = 0;
    // Writes the count and the code units; returns the body bytes written plus 4.
    virtual uint32_t writeWString(const WString& text) = 0;
    // Writes the count and the bytes; returns the body bytes written plus 4.
    virtual uint32_t writeString(const ANSI::String& text) = 0;
    // Writes; returns the bytes written.
    virtual uint32_t write(const void* buffer, uint32_t count) = 0;
    // Pushes the operating system's buffers to disk; true on success.
    virtual bool flush() = 0;
    // Ends the file at the current position; true on success.
    virtual bool truncate() = 0;
    // XOR of the file's little-endian 32-bit words from the current position,
    // the last partial word padded with zero bytes.
    virtual uint32_t getChecksum() = 0;

protected:
    iFile() = default;
    iFile(const iFile&) = default;
    iFile& operator=(const iFile&) = default;
};
