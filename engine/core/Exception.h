#pragma once

#include "base/Export.h"
#include "core/WString.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

namespace Debug
{
class ErrorReporter;

// The one error type of the system. Constructing one is the error report: it
// logs the message and, unless a debugger is attached or the throw mode is on,
// shows the error dialog and ends the process with exit code -123.
class TK_API Exception
{
public:
    explicit Exception(const WString& message);
    Exception(const Exception& other);
    Exception& operator=(const Exception& other);
    virtual ~Exception();

    const WString& getMessage() const { return m_message; }
    ErrorReporter* getReporter() const { return m_reporter.get(); }

private:
    WString m_message;
    // Copies share the report. An exception that is thrown and caught (under
    // a debugger, in the throw mode) frees it with its last copy, so the next
    // error can report again.
    std::shared_ptr<ErrorReporter> m_reporter;
};

// A placeholder and the text that replaces it, such as {u"#name#", path}.
using Placeholder = std::pair<WString, WString>;

// Looks the key up in the string table, fills the placeholders in order and
// throws Debug::Exception with the result.
[[noreturn]] TK_API void raise(const WString& key, std::initializer_list<Placeholder> placeholders = {});

// Like raise, for a failure the system or a check can explain. cause says
// what failed and why, for a file usually "<real path>: <system text>"
// (systemCause); the text is the key's text followed by " (" cause ")".
// Before the string table exists the key's built-in English text is used.
[[noreturn]] TK_API void raiseWithCause(const WString& key, std::initializer_list<Placeholder> placeholders,
                                        const WString& cause);

// "<real path>: <the system's text for the error number>".
TK_API WString systemCause(const ANSI::String& realPath, int errorNumber);

// A message of a library kept apart from the text it follows: "text: message".
TK_API WString withLibraryMessage(const WString& text, const WString& message);

// Throws Debug::Exception with a fixed text (no string-table lookup).
[[noreturn]] TK_API void raiseText(const WString& text);

// The error of a failed device call: its source text and its result code.
[[noreturn]] TK_API void throwDXError(const char* call, int32_t hresult);
[[noreturn]] TK_API void throwDXError(const ANSI::String& call, int32_t hresult);

// Shows the exception's error dialog and ends the process with -123.
[[noreturn]] TK_API void showErrorMessage(const Exception* exception);

// Exit code of a process ended by an error report.
constexpr int ERROR_EXIT_CODE = -123;

// The string-table lookup used by raise and throwDXError: true and the text
// when the key is known. The string table sets it when it is created and
// clears it (nullptr) when it goes.
using TextLookup = bool (*)(const WString& key, WString& out);
TK_API void setTextLookup(TextLookup lookup);

// The finished text of a keyed error, as raise builds it (no throw). Without
// a string table, an engine key that can fail before the table exists has a
// built-in English text; any other key shows itself followed by the
// placeholder values: "error_curve_no_points: a, b".
TK_API WString errorText(const WString& key, std::initializer_list<Placeholder> placeholders = {});
// The same with a cause, as raiseWithCause builds it.
TK_API WString errorText(const WString& key, std::initializer_list<Placeholder> placeholders, const WString& cause);
} // namespace Debug
