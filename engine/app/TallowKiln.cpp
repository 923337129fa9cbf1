/*
 * Brings the engine's services up in dependency order, runs the main loop and takes the services
 * down again. Both constructors go through start(), which records the object in m_this so that the
 * static window procedure can find it. process() alternates between draining window messages and
 * running a logic frame; the minimized and active flags that wndProc sets from those messages
 * decide how long the loop then sleeps. A failed start and the destructor share releaseServices().
 */
#include "app/TallowKiln.h"

#include "audio/SoundManager.h"
#include "core/Checkup.h"
#include "core/Convert.h"
#include "core/ErrorReporter.h"
#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/Input.h"
#include "core/LogManager.h"
#include "app/Logic.h"
#include "core/ProgramResources.h"
#include "core/Settings.h"
#include "core/SingleInstance.h"
#include "core/Time.h"
#include "core/WindowMessages.h"
#include "platform/Clock.h"
#include "platform/DriverPreload.h"
#include "platform/WinConst.h"
#include "platform/Window.h"
#include "base/Version.h"
#include "render/Graphics.h"
#include "resources/ResourceManager.h"
#include "resources/StringManager.h"

// wndProc tests this for null, but the static getters and sleep switches dereference it directly,
// so they need a live engine object.
cTallowKiln* cTallowKiln::m_this = nullptr;

namespace
{
const char16_t* const GAME_LOG = u"game";
const char16_t* const COMPLETE = u"  complete.\n";
} // namespace

// Drops the text while no log manager exists, so callers need not know how far the start got.
void cTallowKiln::logNotice(const char16_t* text)
{
    if (m_log_manager != nullptr)
        m_log_manager->getLog(GAME_LOG)->write(LOG_NOTICE, text);
}

void cTallowKiln::logStartupMark(const char16_t* what)
{
    logNotice((WString(what) + u" " + Utils::toWString(Platform::processAgeMs()) + u" ms after the start.\n").c_str());
}

uint32_t cTallowKiln::periodFromSetting(const char16_t* text)
{
    unsigned long fps = 0;
    Utils::fromWString(fps, WString(text));
    // The division rounds down: 60 gives 16 ms, 30 gives 33 ms. Above 1000 the result is 0, which
    // makes sleepForTick() return without a wait.
    return fps == 0 ? 0u : static_cast<uint32_t>(1000ul / fps);
}

cTallowKiln::cTallowKiln(const char16_t* dataFolder, void* hinstance, void* hwnd)
    : m_hinstance(hinstance), m_hwnd(hwnd)
{
    start(nullptr, dataFolder);
}

cTallowKiln::cTallowKiln(cFileManager* files, void* hinstance, void* hwnd) : m_hinstance(hinstance), m_hwnd(hwnd)
{
    start(files, nullptr);
}

void cTallowKiln::start(cFileManager* files, const char16_t* dataFolder)
{
    // Owned from the first moment, so that a failed start frees it too.
    m_file_manager = files;
    TK::forceLog(u"Engine Creation...");
    // Set before the window is created, because messages may reach wndProc during its creation and
    // have to find the engine.
    m_this = this;
    Debug::setEngineResources(static_cast<const sProgramResources*>(m_hinstance));
    // When a constructor throws, C++ does not run the destructor, so the catch block has to do the
    // same clean-up itself.
    try {
        // The graphics driver loads while the data is indexed and read.
        Platform::startDriverPreload();
        if (m_file_manager == nullptr)
            m_file_manager = new cFileManager(u"arf", dataFolder);
        m_log_manager = new cLogManager();
        m_log_manager->getLog(GAME_LOG, true);
        // The first line says which release wrote the log.
        logNotice((ANSI::fromUTF8(TK::programName()) + u" " + ANSI::fromUTF8(TK::programVersion())).c_str());
        logNotice(u"File manager & log manager have been created.\n");

        logNotice(u"Initializing resource manager...");
        m_resource_manager = new cResourceManager();
        logNotice(COMPLETE);

        logNotice(u"Check user data version...");
        Checkup::checkStorageVersion();

        logNotice(u"Initializing settings manager...");
        m_settings = new cSettings();
        m_resource_manager->readSettings();
        logNotice(COMPLETE);

        logNotice(u"Initializing string manager...");
        m_string_manager = new cStringManager();
        logNotice(COMPLETE);

        logNotice(u"Check DirectX version...");
        Checkup::checkDXVersion();
        logNotice(u"Check hardware requirements...");
        Checkup::checkHardwareRequirements();

        logNotice(u"Initializing graphics...");
        // createWindow() reads the size from the settings and the title from the string table, so
        // both are created earlier. A window handed in only has its procedure replaced, so that
        // its messages come here too.
        if (m_hwnd == nullptr)
            m_hwnd = createWindow(m_hinstance);
        else
            Platform::setWindowProcedure(m_hwnd, &cTallowKiln::wndProc);
        m_graphics = new cGraphics(m_hwnd);
        logNotice(COMPLETE);

        logNotice(u"Initializing sound...");
        m_sound_manager = new cSoundManager(m_graphics->getHWND());
        logNotice(COMPLETE);

        logNotice(u"Initializing input...");
        m_input = new cInput(m_graphics->getHWND(), m_hinstance);
        // Activation messages that came while m_input was still null changed only m_active; this
        // hands the current value to the new input object.
        m_input->setAppActive(m_active);
        logNotice(COMPLETE);

        logNotice(u"Initializing timer...");
        m_time = new cTime();
        logNotice(COMPLETE);

        logNotice(u"Initializing logic...");
        m_logic = new cLogic();
        logNotice(COMPLETE);

        m_period_minimized = periodFromSetting(m_settings->get(u"Sleep", u"max_fps_minimized").c_str());
        m_period_inactive = periodFromSetting(m_settings->get(u"Sleep", u"max_fps_inactive").c_str());
        m_period_lost_device = periodFromSetting(m_settings->get(u"Sleep", u"max_fps_lost_device").c_str());
    } catch (...) {
        // A failed start leaves nothing registered behind: the program ends,
        // but tests and an attached debugger go on in the same process.
        releaseServices();
        // Cleared after the release, so that a message sent while the window is destroyed still
        // finds the engine object.
        m_this = nullptr;
        Debug::setEngineResources(nullptr);
        throw;
    }

    TK::forceLog(u"OK: Engine Creation... Default log work");
}

cTallowKiln::~cTallowKiln()
{
    releaseServices();
    m_this = nullptr;
    Debug::setEngineResources(nullptr);
}

// The log manager goes last, out of creation order, because the steps before it still write to the
// log. Pointers become null after their delete, and deleting null does nothing, so a start that
// stopped halfway is released by the same code.
void cTallowKiln::releaseServices()
{
    // Takes the pointer by reference, so the member itself becomes null and not a copy of it.
    auto release = [this](const char16_t* line, auto*& service) {
        logNotice(line);
        delete service;
        service = nullptr;
        logNotice(COMPLETE);
    };
    release(u"Release logic...", m_logic);
    release(u"Release timer...", m_time);
    release(u"Release input...", m_input);
    release(u"Release sound...", m_sound_manager);
    // Deleting the renderer writes its settings back into the store.
    release(u"Release graphics...", m_graphics);
    // The settings are written while the string table still exists: a write
    // that fails is reported with its text and the program still ends.
    if (auto* settings = dynamic_cast<cSettings*>(m_settings))
        settings->storeAtShutdown();
    release(u"Release string manager...", m_string_manager);
    release(u"Release settings manager...", m_settings);
    release(u"Release resource manager...", m_resource_manager);
    release(u"Release file manager...", m_file_manager);
    // The window the engine made goes with it; one handed in stays its owner's.
    if (m_owns_window && m_hwnd != nullptr)
        Platform::destroyWindow(m_hwnd);
    if (m_owns_window)
        m_hwnd = nullptr;
    m_owns_window = false;
    Platform::finishDriverPreload();
    delete m_log_manager;
    m_log_manager = nullptr;
}

void* cTallowKiln::createWindow(void* hinstance)
{
    Platform::WindowDesc desc;
    if (const auto* resources = static_cast<const sProgramResources*>(hinstance);
        resources != nullptr && resources->iconRgba != nullptr && resources->iconWidth > 0 && resources->iconHeight > 0) {
        // Four bytes per pixel: a 32 x 32 icon takes 4096 bytes. Both factors are widened first,
        // so the product is computed in size_t.
        const size_t bytes = static_cast<size_t>(resources->iconWidth) * static_cast<size_t>(resources->iconHeight) * 4;
        desc.iconRgba.assign(resources->iconRgba, resources->iconRgba + bytes);
        desc.iconWidth = resources->iconWidth;
        desc.iconHeight = resources->iconHeight;
    }
    WString title = m_string_manager != nullptr ? m_string_manager->get(u"window_title") : WString();
    desc.title = toUTF8(title);
    // The single-instance guard names the class after the program file; when
    // it could not, the title stands for it.
    const WString& className = cSingleInstance::getWindowClassName();
    desc.className = className.empty() ? desc.title : toUTF8(className);

    unsigned int width = 1024;
    unsigned int height = 768;
    if (m_settings != nullptr) {
        Utils::fromWString(width, m_settings->get(u"Graphics", u"width"));
        Utils::fromWString(height, m_settings->get(u"Graphics", u"height"));
    }
    desc.width = static_cast<int>(width);
    desc.height = static_cast<int>(height);
    desc.procedure = &cTallowKiln::wndProc;

    void* window = Platform::createWindow(desc);
    if (window == nullptr) {
        // Without a window nothing can run; say why instead of failing later.
        Debug::raiseText(u"Can't create the game window: " + ANSI::fromUTF8(Platform::lastWindowError()));
    }
    m_hwnd = window;
    m_owns_window = true;
    return window;
}

// The engine is found through m_this; without one the message gets default handling. Messages can
// come before the renderer and the input exist, hence the null tests in the cases below.
int32_t cTallowKiln::wndProc(void* hwnd, uint32_t message, uint32_t wparam, int32_t lparam)
{
    cTallowKiln* engine = m_this;
    if (engine == nullptr)
        return Platform::defWindowProc(hwnd, message, wparam, lparam);

    if (engine->m_wnd_proc_callback != nullptr) {
        bool passOn = true;
        int32_t result = engine->m_wnd_proc_callback(message, wparam, lparam, passOn);
        if (!passOn)
            return result;
    }

    switch (message) {
    case WM_CLOSE:
    case WM_DESTROY:
        // Closing only ends the main loop; the window stays until exit.
        Platform::postQuitMessage(0);
        return 0;
    // For a restored or maximized window lparam holds the width in its low word and the height in
    // its high word: 0x03000400 means 1024 wide and 768 high. Minimizing just sets the flag and
    // leaves the renderer's size alone.
    case WM_SIZE:
        if (wparam == SIZE_MINIMIZED) {
            engine->m_minimized = true;
        } else if (wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED) {
            engine->m_minimized = false;
            // The picture follows the window's new size.
            if (engine->m_graphics != nullptr)
                engine->m_graphics->windowResized(TK::loWord(static_cast<uint32_t>(lparam)),
                                                  TK::hiWord(static_cast<uint32_t>(lparam)));
        }
        break;
    case WM_ACTIVATE: {
        // The high word carries the window's minimized flag and would spoil the comparisons below.
        uint32_t state = wparam & 0xFFFFu;
        if (state == WA_INACTIVE)
            engine->setActive(false);
        else if (state == WA_ACTIVE || state == WA_CLICKACTIVE)
            engine->setActive(true);
        break;
    }
    case WM_ACTIVATEAPP:
        engine->setActive(wparam != 0);
        if (engine->m_input != nullptr)
            engine->m_input->onActivateApp();
        break;
    case WM_CHAR:
        if (engine->m_input != nullptr)
            engine->m_input->pushChar(static_cast<char16_t>(wparam));
        return 0;
    // Swallowed: on Windows the default procedure would look for a menu shortcut for the Alt
    // combination and beep when it finds none.
    case WM_SYSCHAR:
        return 0;
    default:
        break;
    }
    return Platform::defWindowProc(hwnd, message, wparam, lparam);
}

bool cTallowKiln::isDeviceReady() const
{
    // Without a renderer there is no device to lose.
    return m_graphics == nullptr || m_graphics->isDeviceReady();
}

void cTallowKiln::process()
{
    for (;;) {
        // Taken before the messages are handled, so their time counts towards the period as well
        // as the frame's.
        uint32_t start = Platform::timeGetTime();

        // Later copies of the game ask this one to come to the front.
        cSingleInstance::serveRequests();

        Platform::Message message;
        // Empties the queue before a frame is run. The quit message ends the loop without another
        // frame and with normal thread priority restored, so the shutdown does not run at the low
        // one.
        while (Platform::peekMessage(message)) {
            if (message.message == WM_QUIT) {
                updateLowPriority(false);
                return;
            }
            Platform::dispatchMessage(message);
        }

        m_logic->process();
        noteFirstFrame();

        uint32_t period;
        // Minimized is tested first because a minimized window is usually inactive too and would
        // otherwise get the inactive period. With sleep disabled neither branch is taken: the loop
        // adds no wait while the device is ready, but a lost device still gets its own period.
        if (m_minimized && m_sleep_enabled) {
            period = m_period_minimized;
        } else if (!m_active && m_sleep_enabled) {
            period = m_period_inactive;
        } else if (isDeviceReady()) {
            updateLowPriority(false);
            continue;
        } else {
            period = m_period_lost_device;
        }

        // With a period of 100 ms and 30 ms already spent, this sleeps 70 ms. The low priority set
        // next lasts through the following frames until one takes the full-speed branch above or
        // the loop ends.
        sleepForTick(start, period);
        updateLowPriority(true);
    }
}

void cTallowKiln::presentFrame()
{
    if (m_logic == nullptr)
        return;
    m_logic->draw();
    noteFirstFrame();
}

void cTallowKiln::noteFirstFrame()
{
    if (m_first_frame_done)
        return;
    // How long the player waited for a picture, for start-up timings.
    m_first_frame_done = true;
    logStartupMark(u"First frame");
}

void cTallowKiln::sleepForTick(uint32_t start, uint32_t period)
{
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10
    // gives 32. The test below keeps period - elapsed from wrapping into a very long sleep.
    uint32_t elapsed = Platform::timeGetTime() - start;
    if (elapsed < period)
        Platform::sleepMs(period - elapsed);
}

void cTallowKiln::setActive(bool active)
{
    m_active = active;
    if (m_input != nullptr)
        m_input->setAppActive(active);
}

void cTallowKiln::updateLowPriority(bool low)
{
    // process() comes here on every pass, so the platform is called only when the value changes.
    if (m_low_priority != low) {
        m_low_priority = low;
        Platform::setLowThreadPriority(low);
    }
}
