#pragma once

#include "base/Export.h"

#include <functional>
#include <string>
#include <vector>

// The "Error Report" dialog and the "Please Wait" dialog of a crash report.
// SDL back end: the error dialog is a message box with the buttons "Save
// Report", "Show Additional Info"/"Hide Additional Info" and "Close", shown
// again after each button but "Close"; the details are folded into its text.
// The wait dialog is a small window whose title counts dots while the report
// is saved. Without a display the error dialog goes to standard error. The
// null back end records what would be shown and takes its button presses
// from a script.
namespace Platform
{
// Texts of both dialogs (UTF-8); the program may hand its own.
struct ReportDialogTexts
{
    std::string title = "Error Report";
    std::string intro = "An error has occurred.";
    std::string saveReport = "Save Report";
    std::string showInfo = "Show Additional Info";
    std::string hideInfo = "Hide Additional Info";
    std::string close = "Close";
    std::string additionalInfo = "Additional Information";
    std::string pleaseWait = "Please Wait..."; // the wait dialog's first text
};

enum class ReportButton
{
    Close,
    SaveReport,
    ShowInfo,
    HideInfo,
};

// Runs the error dialog until "Close" (Escape and the window's close box
// count as "Close"). The details start folded; "Save Report" (the default
// button) calls onSave and shows the dialog again.
TK_API void runReportDialog(const ReportDialogTexts& texts, const std::string& message, const std::string& details,
                            const std::function<void()>& onSave);

// The wait dialog: shown until finished() answers true, which it asks every
// 50 ms; every 500 ms its text becomes "Please Wait" followed by
// (ticks mod 4) dots.
TK_API void runWaitDialog(const ReportDialogTexts& texts, const std::function<bool()>& finished);

// "Please Wait" followed by (tick mod 4) dots: the wait text after a tick.
TK_API std::string waitText(const ReportDialogTexts& texts, unsigned tick);

// ---- null back end --------------------------------------------------------
struct RecordedReportDialog
{
    std::string text;                 // the dialog's text as shown
    bool detailsShown = false;        // the details were unfolded
    std::vector<std::string> buttons; // button labels in order
};

TK_API void setReportDialogsRecorded(bool on);
// Button presses for the next showings, in order; once used up, "Close".
TK_API void setReportDialogScript(const std::vector<ReportButton>& presses);
TK_API std::vector<RecordedReportDialog> recordedReportDialogs();
// Texts the wait dialog showed, in order.
TK_API std::vector<std::string> recordedWaitTexts();
TK_API void clearRecordedReportDialogs();
} // namespace Platform
