#pragma once

#include "base/Export.h"
#include "core/File.h"

#include <string>

// An iFile over an operating-system file. Without a handle every operation
// returns 0 (or false) and does nothing.
class TK_API cRealFile : public iFile
{
public:
    // Opens an existing file for reading (UTF-8 path); no handle on failure.
    static cRealFile* openRead(const std::string& path);
    // Creates an empty file for reading and writing, replacing an existing
    // one (permissions from the umask, never world-writable beyond it).
    // No handle on failure.
    static cRealFile* create(const std::string& path);

    // Takes over an open descriptor (-1: no handle).
    explicit cRealFile(int handle = -1);
    ~cRealFile() override;

    cRealFile(const cRealFile&) = delete;
    cRealFile& operator=(const cRealFile&) = delete;

    bool isOpen() const { return m_handle >= 0; }

    uint32_t getSize() override;
    uint32_t seek(int32_t distance, int origin) override;
    uint32_t getPosition() override;
    bool isEOF() override;
    uint32_t readWString(WString& out) override;
    uint32_t readString(ANSI::String& out) override;
    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t writeWString(const WString& text) override;
    uint32_t writeString(const ANSI::String& text) override;
    uint32_t write(const void* buffer, uint32_t count) override;
    bool flush() override;
    bool truncate() override;
    uint32_t getChecksum() override;

private:
    // Reads the 32-bit count of a string and checks that count * unitSize
    // bytes remain; false (position restored) when not.
    bool readCount(uint32_t unitSize, uint32_t& count, uint32_t& start);

    int m_handle = -1;
};
