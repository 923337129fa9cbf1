#pragma once

#include "base/Export.h"
#include "core/LogManager.h"
#include "core/WString.h"

#include <mutex>
#include <string>

// One log channel: a single-byte text file "<name>.log" (see TK::toLogBytes
// for characters above U+00FF). Every line is also copied, text only, into
// the force log, and shown to an attached debugger.
class TK_API cLog : public iLog
{
public:
    // What a fresh channel's file of the run before is renamed to:
    // "game.log" becomes "game.previous.log".
    static const char* const PREVIOUS_SUFFIX;

    // The file is in the file manager's user folder. With fresh the file is
    // created empty, the one of the run before kept as
    // "<name>.previous.log"; otherwise lines are appended (the file is
    // created when missing). Either way a header with the local date and
    // time starts it.
    cLog(const WString& name, bool fresh);
    // The same in an explicit folder (a trailing "/" is added when missing).
    cLog(const WString& name, bool fresh, const WString& folder);
    ~cLog() override;

    cLog(const cLog&) = delete;
    cLog& operator=(const cLog&) = delete;

    // "<h:m:s>\tLEVEL\ttext\n"; ERROR, WARNING and NOTICE lines reach the
    // file at once, DEBUG lines wait in the buffer for a later flush.
    void write(int level, const WString& text) override;

    // Writes out buffered lines.
    void flush();

    const WString& getPath() const { return m_path; }

private:
    void open(bool fresh);
    // Renames the run before's log at the path to "<name>.previous.log";
    // false (with a line saying why) when it stays where it is.
    bool keepPrevious(const std::string& path);
    void flushLocked();

    WString m_path;
    // A file that could not be opened leaves -1: lines are then dropped here
    // but still reach the force log and the debugger.
    int m_fd = -1;
    std::string m_buffer;
    WString m_levelNames[4];
    // One lock per channel, held for a whole line, so that lines written from
    // several threads never interleave.
    std::mutex m_lock;
};
