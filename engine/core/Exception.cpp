#include "core/Exception.h"

#include "core/BuiltInTexts.h"
#include "base/DXErrors.h"
#include "core/ErrorReporter.h"
#include "core/ForceLog.h"
#include "core/LogManager.h"
#include "core/RecoverableScope.h"
#include "core/Singleton.h"
#include "core/StringUtils.h"
#include "platform/Debugger.h"
#include "platform/Files.h"
#include "platform/ReportDialog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string.h>

namespace Debug
{
namespace
{
std::atomic<TextLookup> g_textLookup{nullptr};

// Depth of error reports running on this thread. An error raised while one
// is being reported (its log write fails and raises, the report itself fails)
// must not report again: that would recurse without end.
thread_local int t_reportDepth = 0;

class ReportScope
{
public:
    ReportScope() { ++t_reportDepth; }
    ~ReportScope() { --t_reportDepth; }
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;
    bool isNested() const { return t_reportDepth > 1; }
};

// Last resort for a message: the force log, or standard error before the
// force log is open.
void writeToForceLog(const WString& message)
{
    if (TK::isForceLogOpen())
    {
        TK::forceLog(message);
        return;
    }
    std::string bytes = toUTF8(message);
    bytes += '\n';
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

// The "game" channel at ERROR; before the log manager exists (or after it is
// gone), and when the channel itself fails, the force log.
void logError(const WString& message)
{
    iLogManager* logs = iLogManager::getInstance();
    if (logs == nullptr)
    {
        writeToForceLog(message);
        return;
    }
    try
    {
        iLog* game = logs->getLog(u"game");
        if (game == nullptr)
        {
            writeToForceLog(message);
            return;
        }
        game->write(LOG_ERROR, message);
    }
    catch (...)
    {
        writeToForceLog(message);
    }
}

void flushLogs()
{
    try
    {
        if (cLogManager* logs = dynamic_cast<cLogManager*>(iLogManager::getInstance()))
            logs->flushAll();
    }
    catch (...)
    {
    }
    std::fflush(nullptr);
}

// ---- Crash report hook-up point ------------------------------------------
// The crash report: the call stack, the report files and the "Error Report"
// dialog with "Save Report".

std::shared_ptr<ErrorReporter> createCrashReport(const Exception& exception)
{
    // Only one report exists at a time. While one is alive (its exception is
    // still held under a debugger or in the throw mode) a further error is
    // logged, not reported: building a second reporter would raise "Object
    // already exists." from inside the report.
    if (ErrorReporter::getInstance() != nullptr)
        return nullptr;
    try
    {
        return std::shared_ptr<ErrorReporter>(new ErrorReporter(exception));
    }
    catch (...)
    {
        return nullptr;
    }
}

void runErrorDialog(const WString& message, ErrorReporter* reporter)
{
    try
    {
        if (reporter != nullptr)
        {
            reporter->runDialog();
            return;
        }
        // No report could be built: the dialog still tells what happened.
        Platform::runReportDialog(reportDialogTexts(), toUTF8(message), std::string(), nullptr);
    }
    catch (...)
    {
    }
}

void deleteCrashReport(ErrorReporter* reporter)
{
    // The process ends right after this: only the files need to go.
    if (reporter != nullptr)
        reporter->deleteFiles();
}
// ---------------------------------------------------------------------------

WString decimal(int32_t value)
{
    return ANSI::toUNICODE(std::to_string(value));
}
} // namespace

Exception::Exception(const WString& message) : m_message(message)
{
    // The caller recovers: nothing to report.
    if (RecoverableScope::isOpen())
        return;
    ReportScope scope;
    if (scope.isNested())
    {
        // Raised by the report of another error: keep the text, build nothing,
        // and let it be thrown to the report that caused it.
        writeToForceLog(message);
        return;
    }

    logError(m_message);
    m_reporter = createCrashReport(*this);

    if (!Platform::isThrowMode())
        showErrorMessage(this);
    // Under a debugger (or in throw mode) the exception is thrown to a
    // handler; it keeps its reporter.
}

Exception::Exception(const Exception& other) = default;

Exception& Exception::operator=(const Exception& other) = default;

Exception::~Exception() = default;

void showErrorMessage(const Exception* exception)
{
    ReportScope scope;
    WString message = exception != nullptr ? exception->getMessage() : WString();
    ErrorReporter* reporter = exception != nullptr ? exception->getReporter() : nullptr;

    runErrorDialog(message, reporter);
    deleteCrashReport(reporter);

    // Ends at once: no static destructors run while other threads (audio)
    // may still use what they would free. Buffered log lines go out first.
    flushLogs();
    std::_Exit(ERROR_EXIT_CODE);
}

void setTextLookup(TextLookup lookup)
{
    g_textLookup.store(lookup);
}

WString errorText(const WString& key, std::initializer_list<Placeholder> placeholders)
{
    WString text;
    TextLookup lookup = g_textLookup.load();
    bool found = lookup != nullptr && lookup(key, text);
    // No string table yet (an error while the first services start): the
    // engine's early errors still read as sentences.
    if (!found)
    {
        if (const char16_t* builtIn = builtInErrorText(key))
        {
            text = builtIn;
            found = true;
        }
    }
    if (found)
    {
        for (const Placeholder& placeholder : placeholders)
            text = Utils::stringReplaceAll(text, placeholder.first, placeholder.second);
        return text;
    }

    // Any other key: the key and the values stand in for the text.
    text = key;
    const char16_t* separator = u": ";
    for (const Placeholder& placeholder : placeholders)
    {
        text += separator;
        text += placeholder.second;
        separator = u", ";
    }
    return text;
}

WString errorText(const WString& key, std::initializer_list<Placeholder> placeholders, const WString& cause)
{
    WString text = errorText(key, placeholders);
    if (!cause.empty())
        text += u" (" + cause + u")";
    return text;
}

WString systemCause(const ANSI::String& realPath, int errorNumber)
{
    return withLibraryMessage(ANSI::fromUTF8(realPath), ANSI::fromUTF8(Platform::errorText(errorNumber)));
}

WString withLibraryMessage(const WString& text, const WString& message)
{
    if (message.empty())
        return text;
    if (text.empty())
        return message;
    return text + u": " + message;
}

void raise(const WString& key, std::initializer_list<Placeholder> placeholders)
{
    throw Exception(errorText(key, placeholders));
}

void raiseWithCause(const WString& key, std::initializer_list<Placeholder> placeholders, const WString& cause)
{
    throw Exception(errorText(key, placeholders, cause));
}

void raiseText(const WString& text)
{
    throw Exception(text);
}

void throwDXError(const char* call, int32_t hresult)
{
    WString text = errorText(u"error_bad_dx_call",
                             {{u"#line#", ANSI::toUNICODE(call != nullptr ? call : "")},
                              {u"#hresult#", decimal(hresult)},
                              {u"#error#", ANSI::toUNICODE(DX::errorName(hresult))}});
    TK::forceLog(text);
    throw Exception(text);
}

void throwDXError(const ANSI::String& call, int32_t hresult)
{
    throwDXError(call.c_str(), hresult);
}

void raiseSingletonExists()
{
    raiseText(u"Object already exists.");
}
} // namespace Debug
