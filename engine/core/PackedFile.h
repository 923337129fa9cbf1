#pragma once

#include "base/Export.h"
#include "core/File.h"
#include "core/PackArchive.h"

// A read-only file over one entry of a pack archive. The archive outlives it
// (the file manager keeps every archive it opened).
class TK_API cPackedFile : public iFile
{
public:
    // Looks the entry up (raises "error_pack_no_file"); the position starts at 0.
    cPackedFile(cPackArchive* archive, const WString& name);
    ~cPackedFile() override;

    uint32_t getSize() override;
    uint32_t seek(int32_t distance, int origin) override;
    uint32_t getPosition() override;
    bool isEOF() override;
    uint32_t readWString(WString& out) override;
    uint32_t readString(ANSI::String& out) override;
    uint32_t read(void* buffer, uint32_t count) override;
    // The writing operations raise "error_unsupported_function".
    uint32_t writeWString(const WString& text) override;
    uint32_t writeString(const ANSI::String& text) override;
    uint32_t write(const void* buffer, uint32_t count) override;
    bool flush() override;
    bool truncate() override;
    uint32_t getChecksum() override;

private:
    // Reads a string's 32-bit count of units of unitSize bytes; false (the
    // position unchanged) when the count is short or runs past the entry.
    bool readCount(uint32_t unitSize, uint32_t& count);

    cPackArchive* m_archive;
    cPackArchive::sEntry m_entry;
    uint32_t m_position = 0;
};
