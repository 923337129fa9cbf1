#pragma once

#include "base/Export.h"

#include <cstdint>

class iGraphics;
class cInput;
class iSoundManager;
class iLogManager;
class iFileManager;
class cFileManager;
class iSettings;
class iResourceManager;
class iStringManager;
class iTime;
class cLogic;

// The engine object: the one object the program creates to bring the engine
// up. The constructor creates every service in a fixed order and logs each
// step; process() runs the main loop until the window closes; the destructor
// releases the services in reverse order.
class TK_API cTallowKiln final
{
public:
    // The program's window-message hook: sees every message before the engine.
    // passOn comes in true; clearing it hides the message from the engine and
    // makes the hook's result the window procedure's result.
    using WndProcCallback = int32_t (*)(uint32_t message, uint32_t wparam, int32_t lparam, bool& passOn);

    // dataFolder: the data folder's name ("Data"); hinstance: the program's
    // resources (opaque); hwnd: a window to use instead of creating one.
    cTallowKiln(const char16_t* dataFolder, void* hinstance, void* hwnd);
    // The same with a file manager the program made already (to find the
    // user folder before the engine starts); the engine owns it from here.
    cTallowKiln(cFileManager* files, void* hinstance, void* hwnd);
    ~cTallowKiln();

    // Runs frames until the quit message arrives.
    void process();
    // Draws and shows what is visible now, outside the main loop, so that a
    // picture (the loading screen) is up before a long load at the start.
    // The first frame shown either way is the one the start-up log notes.
    void presentFrame();

    virtual WndProcCallback getWndProcCallback() const { return m_wnd_proc_callback; }
    virtual void setWndProcCallback(WndProcCallback callback) { m_wnd_proc_callback = callback; }

    static void* getHINST() { return m_this->m_hinstance; }
    static void* getHWND() { return m_this->m_hwnd; }
    static bool isActive() { return m_this->m_active; }
    static void enableSleep() { m_this->m_sleep_enabled = true; }
    static void disableSleep() { m_this->m_sleep_enabled = false; }

    static cTallowKiln* m_this;

    // Frame periods chosen from the "Sleep" settings (milliseconds; 0: none).
    uint32_t getPeriodMinimized() const { return m_period_minimized; }
    uint32_t getPeriodInactive() const { return m_period_inactive; }
    uint32_t getPeriodLostDevice() const { return m_period_lost_device; }
    bool isMinimized() const { return m_minimized; }
    bool isLowPriority() const { return m_low_priority; }

    // Logs how long after the process started a stage of the start-up was
    // reached ("First frame 412 ms after the start."), for start-up timings.
    void logStartupMark(const char16_t* what);

    // 1000 / fps in whole milliseconds; 0 for 0, a missing or unreadable value.
    static uint32_t periodFromSetting(const char16_t* text);

private:
    // Creates the services; files (owned from here) or a new file manager
    // on dataFolder.
    void start(cFileManager* files, const char16_t* dataFolder);
    void* createWindow(void* hinstance);
    static int32_t wndProc(void* hwnd, uint32_t message, uint32_t wparam, int32_t lparam);
    static void sleepForTick(uint32_t start, uint32_t period);
    void updateLowPriority(bool low);
    // The program became the active one or stopped being it; the input hears it too.
    void setActive(bool active);
    bool isDeviceReady() const;
    void releaseServices();
    void logNotice(const char16_t* text);
    void noteFirstFrame();

    iGraphics* m_graphics = nullptr;
    cInput* m_input = nullptr;
    iSoundManager* m_sound_manager = nullptr;
    iLogManager* m_log_manager = nullptr;
    iFileManager* m_file_manager = nullptr;
    iSettings* m_settings = nullptr;
    iResourceManager* m_resource_manager = nullptr;
    iStringManager* m_string_manager = nullptr;
    iTime* m_time = nullptr;
    cLogic* m_logic = nullptr;
    WndProcCallback m_wnd_proc_callback = nullptr;
    bool m_sleep_enabled = true;
    bool m_minimized = false;
    bool m_active = true;
    bool m_low_priority = false;
    uint32_t m_period_minimized = 0;
    uint32_t m_period_inactive = 0;
    uint32_t m_period_lost_device = 0;
    void* m_hinstance = nullptr;
    void* m_hwnd = nullptr;
    bool m_owns_window = false;  // made by the engine, not handed in
    bool m_first_frame_done = false;
};
