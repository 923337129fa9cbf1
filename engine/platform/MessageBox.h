#pragma once

#include "base/Export.h"

#include <string>
#include <vector>

namespace Platform
{
enum class MessageBoxKind
{
    Information,
    Warning,
    Error,
};

// True when a dialog could be shown at all: a display exists and the video
// driver is not one of the headless ones.
TK_API bool canShowDialogs();

// Shows a modal message box (UTF-8 texts); without a display it writes to
// standard error. The null back end records it instead.
TK_API void messageBox(const std::string& text, const std::string& caption, MessageBoxKind kind);

struct RecordedMessageBox
{
    std::string text;
    std::string caption;
    MessageBoxKind kind;
};
// Null back end: message boxes are recorded, not shown.
TK_API void setMessageBoxesRecorded(bool on);
TK_API const std::vector<RecordedMessageBox>& recordedMessageBoxes();
TK_API void clearRecordedMessageBoxes();
} // namespace Platform
