#pragma once

#include "base/Export.h"
#include "core/Singleton.h"
#include "core/WString.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct sProgramResources;

namespace Platform
{
struct FaultRecord;
struct ReportDialogTexts;
} // namespace Platform

namespace Debug
{
class Exception;

// The crash report of one error: the information text with its call stack,
// the report files in a private temporary folder, the "Error Report" dialog
// and, on "Save Report", a zip of the report and the player's data files
// copied to the desktop. Only one report exists at a time.
class TK_API ErrorReporter : public cSingleton<ErrorReporter>
{
public:
    static constexpr int MAX_FRAMES = 25;

    // The report of an exception: its message and the call stack from here.
    explicit ErrorReporter(const Exception& exception);
    // The report of a fault the signal handler recorded in its private
    // folder; that folder becomes the report's folder.
    ErrorReporter(const Platform::FaultRecord& fault, const std::string& faultFolder);
    // Removes the report files unless the zip must stay (its desktop copy failed).
    ~ErrorReporter() override;

    ErrorReporter(const ErrorReporter&) = delete;
    ErrorReporter& operator=(const ErrorReporter&) = delete;

    const WString& getMessage() const { return m_message; }
    const WString& getInformation() const { return m_information; }
    const WString& getCallStack() const { return m_callStack; }
    const WString& getZipPath() const { return m_zipPath; }
    const WString& getZipFileName() const { return m_zipFileName; }
    const WString& getDumpPath() const { return m_dumpPath; }
    const WString& getDiagnosticsPath() const { return m_diagnosticsPath; }
    const WString& getInformationPath() const { return m_informationPath; }
    // The private folder holding the report files (UTF-8); empty when none.
    const std::string& getFolder() const { return m_folder; }
    // True once a desktop copy failed: the temporary zip is kept for the player.
    bool isZipKept() const { return m_keepZip; }

    // The dialog run: hides the game window, shows the error dialog until it
    // is closed, then deletes the report files.
    void runDialog();
    // "Save Report": the worker builds the zip while the wait dialog shows,
    // then a message box tells where it went (or that the copy failed).
    void saveReport();
    // The worker's work, on the calling thread: writes the system information,
    // builds the zip afresh and copies it to the desktop. True when the zip
    // was made and copied.
    bool buildZip();
    // Deletes the dump, diagnostics, information and zip files (the zip stays
    // when kept) and the folder once empty.
    void deleteFiles();

    // The name of a classic exception code ("Access Violation", ...).
    static WString exceptionName(uint32_t code);
    // "0x" and 16 lower-case hexadecimal digits.
    static WString formatNumber(uint64_t value);
    // The window title with \ / : ? * > < ' " and space replaced by "_".
    static WString sanitiseTitle(const WString& title);
    // Lines of the call stack text, one per frame: the symbol's name with an
    // unknown file and line, or "Address: 0x<pc>" when no name is known.
    static WString callStackText(const std::vector<uint64_t>& frames, const std::string& maps = std::string());
    // The base name the report files get from the title (empty: "tk").
    static WString baseName(const WString& title, const WString& computerName, const WString& timeText);

private:
    void computePaths(const WString& title, const std::string& folder);
    void writeInformationFile();

    WString m_message;
    WString m_information;
    WString m_callStack;
    WString m_zipPath;
    WString m_zipFileName;
    WString m_dumpPath;
    WString m_diagnosticsPath;
    WString m_informationPath;
    std::string m_folder;
    std::string m_graphics;
    std::vector<std::string> m_dataFolders; // fault reports: user, common real folders
    std::thread m_worker;
    std::atomic<bool> m_workerDone{false};
    bool m_saved = false;
    bool m_keepZip = false;
};

// The argument that starts the program in its crash-report mode, followed by
// the folder of the fault's minimal report.
TK_API extern const char* const CRASH_REPORT_ARGUMENT;

// Installs the fault handler (signals, an alternate stack, the terminate
// handler). With rerunForReport the handler runs this program again in its
// crash-report mode to show the dialog; without it the process only writes
// the minimal report and ends by its signal. resources: the program's dialog
// texts (may be null).
TK_API void setup();
TK_API void setup(const sProgramResources* resources, bool rerunForReport);

// The program resources of the running engine object, which take the place of
// setup's while it lives (null when it ends).
TK_API void setEngineResources(const sProgramResources* resources);

// Hands the fault handler what it cannot look up itself: the window title for
// the report's name, the user and common data folders for the zip and the GL
// strings of the current context. The program calls it once the engine object
// exists.
TK_API void updateCrashReportInfo();

// The crash-report mode: reads the minimal report in folder, builds the
// report and runs its dialog. Returns the signal the crashed process ended
// by (0 when the folder holds no report), for endAsCrashed.
TK_API int runCrashReportMode(const std::string& folder, const sProgramResources* resources);

// Ends the process by the signal, the way the crashed process ended (its
// parent sees the same status).
[[noreturn]] TK_API void endAsCrashed(int signal);

// The dialog texts: the program's own where it gives them, else English.
TK_API Platform::ReportDialogTexts reportDialogTexts();
} // namespace Debug
