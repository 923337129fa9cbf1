#include "core/Log.h"

#include "core/FileManager.h"
#include "core/ForceLog.h"
#include "platform/Clock.h"
#include "platform/Debugger.h"
#include "platform/Files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

const char* const cLog::PREVIOUS_SUFFIX = ".previous.log";

namespace
{
// DEBUG lines are held back like in a stream buffer; past this size they are
// written out anyway.
constexpr size_t kBufferLimit = 64 * 1024;

std::string number(int value)
{
    return std::to_string(value);
}

// Lines for an attached debugger go to standard error, which is where a
// debugger session shows the program's output. Whether one is attached is
// asked once: reading it costs a file read per line otherwise.
void debuggerOutput(const WString& line)
{
    static const bool attached = Platform::isDebuggerAttached();
    if (!attached)
        return;
    std::string bytes = toUTF8(line);
    Platform::writeAll(STDERR_FILENO, bytes.data(), bytes.size());
}

WString withSlash(const WString& folder)
{
    WString result = folder;
    if (!result.empty() && result.back() != u'/' && result.back() != u'\\')
        result += u'/';
    return result;
}

WString userFolder()
{
    iFileManager* files = iFileManager::getInstance();
    return files != nullptr ? files->getUserPath() : WString();
}
} // namespace

cLog::cLog(const WString& name, bool fresh) : cLog(name, fresh, userFolder())
{
}

cLog::cLog(const WString& name, bool fresh, const WString& folder)
    : m_levelNames{u"ERROR", u"WARNING", u"NOTICE", u"DEBUG"}
{
    // Without a folder (no file manager yet) the channel has no file.
    if (!folder.empty())
        m_path = withSlash(folder) + name + u".log";
    open(fresh);

    Platform::LocalTime now = Platform::localTime();
    std::string header = "\n--- Log started at " + number(now.day) + "." + number(now.month) + "." +
                         number(now.year) + ", " + number(now.hour) + ":" + number(now.minute) + ":" +
                         number(now.second) + " ---\n\n";
    std::lock_guard<std::mutex> lock(m_lock);
    m_buffer += header;
    flushLocked();
}

cLog::~cLog()
{
    std::lock_guard<std::mutex> lock(m_lock);
    flushLocked();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void cLog::open(bool fresh)
{
    if (m_path.empty())
        return;
    // The user folder is the player's own: the file gets the usual
    // permissions, never write access for other users. Whatever is not a
    // regular file at the path (a named pipe would hold the start for good
    // in the open) is replaced by a new log.
    const std::string path = toUTF8(m_path);
    // A player who starts again after a problem still has the run before:
    // a fresh channel renames the last one's file to "<name>.previous.log"
    // (only a regular file: a link is not followed, whatever else is there
    // is replaced as before).
    if (fresh && Platform::isPlainFile(path))
        fresh = keepPrevious(path);
    m_fd = fresh ? Platform::createFreshFile(path) : Platform::openFileToAppend(path);
    if (m_fd < 0 && errno == EISDIR) {
        // A folder holds the log's name: it is kept aside, as it is, and the
        // log is written under its own name; its first line says so.
        const std::string aside = Platform::moveAside(path, ".bad-");
        if (!aside.empty()) {
            m_fd = Platform::createFreshFile(path);
            m_buffer += "A folder stood at " + path + "; it is kept as " + aside + "\n";
        }
    }
    if (m_fd < 0) {
        const int error = errno;
        TK::forceLog(u"WARNING: the log " + m_path + u" cannot be written (" +
                     ANSI::fromUTF8(Platform::errorText(error)) + u"; " +
                     ANSI::fromUTF8(Platform::describeEntry(path)) + u" stands there): its lines go here only");
    }
}

bool cLog::keepPrevious(const std::string& path)
{
    const std::string previous = path.substr(0, path.size() - 4) + PREVIOUS_SUFFIX;
    if (Platform::renameFile(path, previous))
        return true;
    int error = errno;
    // What no file can replace (a folder) at the previous log's name is
    // kept aside, as the log's own name does it.
    if (Platform::isOddEntry(previous)) {
        std::string found = Platform::describeEntry(previous);
        const std::string aside = Platform::moveAside(previous, ".bad-");
        if (!aside.empty()) {
            found[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(found[0])));
            m_buffer += found + " stood at " + previous + "; it is kept as " + aside + "\n";
            if (Platform::renameFile(path, previous))
                return true;
        }
        error = errno;
    }
    // The run before's lines are never thrown away: this run's follow them.
    m_buffer += "The log of the run before could not be kept as " + previous + " (" +
                Platform::errorText(error) + "); this run's lines follow it\n";
    return false;
}

void cLog::write(int level, const WString& text)
{
    Platform::LocalTime now = Platform::localTime();
    // A level outside 0..3 has no name; its line is kept and flushed.
    bool known = level >= 0 && level <= 3;
    const WString& levelName = known ? m_levelNames[level] : WString::EMPTY;

    WString line = u"<";
    line += ANSI::toUNICODE(number(now.hour) + ":" + number(now.minute) + ":" + number(now.second));
    line += u">\t";
    line += levelName;
    line += u"\t";
    line += text;
    line += u"\n";

    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_buffer += TK::toLogBytes(line);
        if (level != LOG_DEBUG || m_buffer.size() >= kBufferLimit)
            flushLocked();
    }
    TK::forceLog(text);
    debuggerOutput(line);
}

void cLog::flush()
{
    std::lock_guard<std::mutex> lock(m_lock);
    flushLocked();
}

void cLog::flushLocked()
{
    if (m_fd >= 0 && !m_buffer.empty())
        Platform::writeAll(m_fd, m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}
