/*
 * Shows the error dialog and the wait dialog of a crash report, on screen through SDL or, in
 * recording mode, only as entries in memory. runReportDialog loops: dialogText builds the text,
 * showOnce delivers one button press, and the loop acts on it until Close. runWaitDialog keeps
 * asking its caller's function and steps the text with waitText. The recording flag, the script
 * and both result lists are shared by all calls, so recording and script must be set before a
 * dialog runs.
 */
#include "platform/ReportDialog.h"

#include "platform/Clock.h"
#include "platform/DialogSignals.h"
#include "platform/MessageBox.h"
#include "platform/SdlSubsystems.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace Platform
{
namespace
{
constexpr uint32_t POLL_MS = 50;
constexpr uint32_t DOT_MS = 500;

// Guards the four variables below. It is not recursive and is released before onSave, finished or
// the SDL box runs, so those callbacks may call the recording functions.
std::mutex s_mutex;
bool s_recorded = false;
std::deque<ReportButton> s_script;
std::vector<RecordedReportDialog> s_dialogs;
std::vector<std::string> s_waitTexts;

// Windows line ends of the report texts become plain ones for display.
std::string displayText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        // Drops each carriage return, even a lone one: "a\r\nb" becomes "a\nb".
        if (c != '\r')
            out += c;
    }
    return out;
}

std::string dialogText(const ReportDialogTexts& texts, const std::string& message, const std::string& details,
                       bool detailsShown)
{
    std::string text = texts.intro;
    if (!message.empty())
        text += "\n\n" + displayText(message);
    if (detailsShown)
        text += "\n\n" + texts.additionalInfo + ":\n" + displayText(details);
    return text;
}

// Shows one round of the dialog and returns the button pressed.
ReportButton showOnce(const ReportDialogTexts& texts, const std::string& text, bool detailsShown)
{
    const std::string& toggle = detailsShown ? texts.hideInfo : texts.showInfo;
    const ReportButton toggleButton = detailsShown ? ReportButton::HideInfo : ReportButton::ShowInfo;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_recorded)
        {
            // Recorded before the script is read, so the closing round counts too: a script of
            // just ShowInfo leaves two entries, one folded and one unfolded.
            s_dialogs.push_back(RecordedReportDialog{text, detailsShown, {texts.saveReport, toggle, texts.close}});
            // Answering Close here is what ends the loop in runReportDialog once the script runs
            // out.
            if (s_script.empty())
                return ReportButton::Close;
            ReportButton press = s_script.front();
            s_script.pop_front();
            return press;
        }
    }

    // The button ids are the enum values, so the pressed id converts straight back to a
    // ReportButton.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(ReportButton::SaveReport), texts.saveReport.c_str()},
        {0, static_cast<int>(toggleButton), toggle.c_str()},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(ReportButton::Close), texts.close.c_str()},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.window = nullptr; // the game window is hidden by now
    data.title = texts.title.c_str();
    data.message = text.c_str();
    data.numbuttons = 3;
    data.buttons = buttons;
    // Close is 0, so "no button" needs a negative value to stay distinct.
    int pressed = -1;
    // A box that fails counts as Close; otherwise the caller's loop would try again without end.
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
    {
        std::fprintf(stderr, "[Error] %s: %s\n", texts.title.c_str(), text.c_str());
        std::fflush(stderr);
        return ReportButton::Close;
    }
    if (pressed < 0)
        return ReportButton::Close; // closed by the window's close box
    return static_cast<ReportButton>(pressed);
}
} // namespace

void runReportDialog(const ReportDialogTexts& texts, const std::string& message, const std::string& details,
                     const std::function<void()>& onSave)
{
    const DialogSignalScope signals;
    bool recorded;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        recorded = s_recorded;
    }
    if (!recorded && !canShowDialogs())
    {
        // Nobody can press a button: everything goes out at once.
        const std::string text = dialogText(texts, message, details, !details.empty());
        std::fprintf(stderr, "[Error] %s: %s\n", texts.title.c_str(), text.c_str());
        std::fflush(stderr);
        return;
    }

    bool detailsShown = false;
    for (;;)
    {
        switch (showOnce(texts, dialogText(texts, message, details, detailsShown), detailsShown))
        {
        case ReportButton::Close:
            return;
        case ReportButton::SaveReport:
            // An empty std::function would throw when called. The break leaves only the switch, so
            // the dialog returns with the details folded or unfolded as before.
            if (onSave)
                onSave();
            break;
        case ReportButton::ShowInfo:
            detailsShown = true;
            break;
        case ReportButton::HideInfo:
            detailsShown = false;
            break;
        }
    }
}

// Trailing dots are stripped first, so the count starts from the bare text: "Please Wait..." gives
// one dot at tick 1, three at tick 3 and none at tick 4.
std::string waitText(const ReportDialogTexts& texts, unsigned tick)
{
    std::string base = texts.pleaseWait;
    while (!base.empty() && base.back() == '.')
        base.pop_back();
    return base + std::string(tick % 4, '.');
}

void runWaitDialog(const ReportDialogTexts& texts, const std::function<bool()>& finished)
{
    const DialogSignalScope signals;
    bool recorded;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        recorded = s_recorded;
        if (recorded)
            s_waitTexts.push_back(texts.pleaseWait);
    }

    SDL_Window* window = nullptr;
    bool startedVideo = false;
    if (!recorded && canShowDialogs())
    {
        // If video or the window fails, window stays null and the loop below still waits for
        // finished.
        if (SdlSubsystems::startIfStopped(SDL_INIT_VIDEO, startedVideo))
            window = SDL_CreateWindow(texts.pleaseWait.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320,
                                      40, SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
    }

    unsigned counter = 0;
    uint32_t lastTick = timeGetTime();
    while (!finished())
    {
        if (window != nullptr)
        {
            SDL_Event event;
            // Polling keeps the window answering the desktop; the events are dropped, so closing
            // the window does not end the wait.
            while (SDL_PollEvent(&event))
            {
            }
        }
        // The unsigned difference stays right when the millisecond clock wraps to zero.
        if (timeGetTime() - lastTick >= DOT_MS)
        {
            // Adding the step instead of taking the current time avoids drift: a tick noticed at
            // 530 ms leaves the next one due at 1000.
            lastTick += DOT_MS;
            ++counter;
            const std::string text = waitText(texts, counter);
            if (window != nullptr)
                SDL_SetWindowTitle(window, text.c_str());
            if (recorded)
            {
                std::lock_guard<std::mutex> lock(s_mutex);
                s_waitTexts.push_back(text);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(recorded ? 1 : POLL_MS));
    }

    if (window != nullptr)
        SDL_DestroyWindow(window);
    // Video is stopped only if this call started it, and after the window is gone.
    if (startedVideo)
        SdlSubsystems::stop(SDL_INIT_VIDEO);
}

void setReportDialogsRecorded(bool on)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_recorded = on;
}

void setReportDialogScript(const std::vector<ReportButton>& presses)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    // Replaces presses left over from an earlier script.
    s_script.assign(presses.begin(), presses.end());
}

std::vector<RecordedReportDialog> recordedReportDialogs()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_dialogs;
}

std::vector<std::string> recordedWaitTexts()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_waitTexts;
}

// Also drops unused presses, but leaves recording switched on or off as it was.
void clearRecordedReportDialogs()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_dialogs.clear();
    s_waitTexts.clear();
    s_script.clear();
}
} // namespace Platform
