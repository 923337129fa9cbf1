#include "FuzzSupport.h"

#include "core/ErrorReporter.h"
#include "core/LogManager.h"
#include "core/Utils.h"
#include "platform/Debugger.h"
#include "support/MemoryFiles.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
class QuietLog : public iLog
{
public:
    void write(int, const WString&) override {}
};

// Serves one file and records nothing, so an input leaves no allocation
// behind (libFuzzer then skips its leak scan of that input).
class OneFile : public MemoryFileManager
{
public:
    void set(const WString& path, const uint8_t* data, size_t size)
    {
        m_path = path;
        Utils::formatPath(m_path);
        m_bytes.assign(data, data + size);
    }
    iFile* openFile(WString path) override
    {
        Utils::formatPath(path);
        if (path != m_path)
            Debug::raise(u"error_file_not_found", {{u"#name#", path}});
        return new MemoryFile(m_bytes);
    }
    iFile* tryOpenFile(WString path) override
    {
        Utils::formatPath(path);
        return path == m_path ? new MemoryFile(m_bytes) : nullptr;
    }
    bool fileExists(WString path) override
    {
        Utils::formatPath(path);
        return path == m_path;
    }

private:
    WString m_path;
    std::vector<uint8_t> m_bytes;
};

OneFile& oneFile()
{
    static OneFile* const files = new OneFile();
    return *files;
}

class QuietLogs : public iLogManager
{
public:
    iLog* getLog(const WString&, bool) override { return &m_log; }

private:
    QuietLog m_log;
};
} // namespace

namespace Fuzz
{
void prepare()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    Platform::setThrowMode(true);
    static QuietLogs logs;
    // Only one error report exists at a time; while this one is held, later
    // errors only log (into the quiet logs) instead of capturing the stack
    // and writing report files for every bad input.
    static Debug::Exception* const held = new Debug::Exception(u"fuzzing: error reports are off");
    if (Debug::ErrorReporter* reporter = held->getReporter())
        reporter->deleteFiles();
    oneFile();
}

void setFile(const WString& path, const uint8_t* data, size_t size)
{
    oneFile().set(path, data, size);
}

WString utf16(const uint8_t* data, size_t size)
{
    WString text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return text;
}

WString utf8(const uint8_t* data, size_t size)
{
    return ANSI::fromUTF8(ANSI::String(std::string(reinterpret_cast<const char*>(data), size)));
}

void check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
} // namespace Fuzz
