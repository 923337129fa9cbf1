#include "support/TestPaths.h"
#include "core/FileManager.h"
#include "core/ForceLog.h"
#include "core/Input.h"
#include "core/LogManager.h"
#include "app/Logic.h"
#include "core/Settings.h"
#include "app/TallowKiln.h"
#include "base/Version.h"
#include "core/Time.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/NullRenderDevice.h"
#include "platform/WinConst.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/Texture.h"
#include "core/Resource.h"
#include "resources/ResourceManager.h"
#include "resources/StringManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

TEST(TallowKilnSleep, PeriodFromSetting)
{
    struct Case
    {
        const char16_t* text;
        uint32_t period;
    };
    const Case cases[] = {
        {u"0", 0}, {u"3", 333}, {u"30", 33}, {u"1000", 1}, {u"1001", 0}, {u"", 0}, {u"garbage", 0}, {u"10fps", 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cTallowKiln::periodFromSetting(c.text), c.period) << toUTF8(c.text);
}

namespace
{
// Runs the engine headless on the built data set, with every user folder in
// a private temporary tree and a fake clock.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = fs::temp_directory_path() / ("tk-engine-" + std::to_string(::getpid()));
        fs::remove_all(m_home);
        for (const char* sub : {"data", "state", "tmp"})
            fs::create_directories(m_home / sub);
        setVariable("HOME", m_home);
        setVariable("XDG_DATA_HOME", m_home / "data");
        setVariable("XDG_STATE_HOME", m_home / "state");
        setVariable("XDG_CONFIG_HOME", m_home / "config");
        TK::prepareForceLogIn((m_home / "tmp").string());
        Platform::setClockSource([this] { return m_now; });
        Platform::setSleepHook([this](uint32_t ms) {
            m_sleeps.push_back(ms);
            m_now += ms;
        });
        Platform::clearMessageQueue();
        ASSERT_TRUE(fs::exists(fs::path(Fixtures::buildDir()) / "Data" / "config" / "config.ini"));
    }

    void TearDown() override
    {
        delete m_engine;
        m_engine = nullptr;
        Platform::setClockSource({});
        Platform::setSleepHook({});
        Platform::clearMessageQueue();
        for (auto& [name, value] : m_saved) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        fs::remove_all(m_home);
    }

    void setVariable(const std::string& name, const fs::path& value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old != nullptr ? old : "");
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    void start()
    {
        m_engine = new cTallowKiln(u"Data", nullptr, nullptr);
    }

    std::string gameLog() const
    {
        fs::path path = fs::path(toUTF8(iFileManager::getInstance()->getUserPath())) / "game.log";
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path m_home;
    std::vector<std::pair<std::string, std::string>> m_saved;
    uint32_t m_now = 5000;
    std::vector<uint32_t> m_sleeps;
    cTallowKiln* m_engine = nullptr;
};

int g_frames = 0;
int g_quit_at = 0;
int g_close_at = 0;
int g_hidden_closes = 0;
int g_seen_destroys = 0;
// The costly frames: the fake clock, how long each frame takes, and whether
// the main thread ran below normal priority when each frame started.
uint32_t* g_now = nullptr;
std::vector<uint32_t> g_frame_costs;
std::vector<bool> g_low_at_frame;

void frameCallback()
{
    ++g_frames;
    if (g_frames == g_close_at)
        Platform::postMessage(cTallowKiln::getHWND(), WM_CLOSE, 0, 0);
    if (g_frames == g_quit_at)
        iLogic::getInstance()->quit();
}

void costlyFrame()
{
    g_low_at_frame.push_back(Platform::isLowThreadPriority());
    if (static_cast<size_t>(g_frames) < g_frame_costs.size())
        *g_now += g_frame_costs[static_cast<size_t>(g_frames)];
    frameCallback();
}

int32_t hideCloseHook(uint32_t message, uint32_t, int32_t, bool& passOn)
{
    if (message == WM_DESTROY)
        ++g_seen_destroys; // passed on: the engine ends the loop
    if (message == WM_CLOSE) {
        ++g_hidden_closes;
        passOn = false;
        return 7;
    }
    return 0;
}

void resetCounters()
{
    g_frames = 0;
    g_quit_at = 0;
    g_close_at = 0;
    g_hidden_closes = 0;
    g_seen_destroys = 0;
    g_frame_costs.clear();
    g_low_at_frame.clear();
}
} // namespace

TEST_F(EngineTest, StartsAndStopsHeadlessWithEveryServiceInOrder)
{
    start();
    EXPECT_EQ(cTallowKiln::m_this, m_engine);
    EXPECT_NE(iFileManager::getInstance(), nullptr);
    EXPECT_NE(iLogManager::getInstance(), nullptr);
    EXPECT_NE(iResourceManager::getInstance(), nullptr);
    EXPECT_NE(iSettings::getInstance(), nullptr);
    EXPECT_NE(iStringManager::getInstance(), nullptr);
    EXPECT_NE(iTime::getInstance(), nullptr);
    EXPECT_NE(iLogic::getInstance(), nullptr);
    ASSERT_NE(cTallowKiln::getHWND(), nullptr);
    int width = 0, height = 0;
    Platform::getClientSize(cTallowKiln::getHWND(), width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    // The shipped "Sleep" caps.
    EXPECT_EQ(m_engine->getPeriodMinimized(), 100u);
    EXPECT_EQ(m_engine->getPeriodInactive(), 33u);
    EXPECT_EQ(m_engine->getPeriodLostDevice(), 100u);

    const fs::path userPath = toUTF8(iFileManager::getInstance()->getUserPath());
    delete m_engine;
    m_engine = nullptr;
    EXPECT_EQ(cTallowKiln::m_this, nullptr);
    EXPECT_EQ(iFileManager::getInstance(), nullptr);
    EXPECT_EQ(iLogManager::getInstance(), nullptr);
    EXPECT_EQ(iSettings::getInstance(), nullptr);
    EXPECT_EQ(iLogic::getInstance(), nullptr);

    std::ifstream in(userPath / "game.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    // The first line after the header says which release wrote the log.
    const size_t header = log.find(" ---\n\n");
    ASSERT_NE(header, std::string::npos) << log;
    const std::string first = log.substr(header + 6, log.find('\n', header + 6) - header - 6);
    const std::string named = std::string("\tNOTICE\tPalmstead ") + TK::programVersion();
    EXPECT_TRUE(first.size() > named.size() && first.ends_with(named)) << log;
    const char* order[] = {"File manager & log manager have been created.",
                           "Initializing resource manager...",
                           "Check user data version...",
                           "Initializing settings manager...",
                           "Initializing string manager...",
                           "Check DirectX version...",
                           "Check hardware requirements...",
                           "Initializing graphics...",
                           "Initializing sound...",
                           "Initializing input...",
                           "Initializing timer...",
                           "Initializing logic...",
                           "Release logic...",
                           "Release timer...",
                           "Release input...",
                           "Release sound...",
                           "Release graphics...",
                           "Release string manager...",
                           "Release settings manager...",
                           "Release resource manager...",
                           "Release file manager..."};
    size_t at = 0;
    for (const char* line : order) {
        size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found;
    }
    // The settings store wrote the user's copy at shutdown.
    EXPECT_TRUE(fs::exists(userPath / "config.ini"));
}

TEST_F(EngineTest, CloseEndsProcessAtThePumpBeforeAnyFrame)
{
    start();
    resetCounters();
    iLogic::getInstance()->setFrameCallback(&frameCallback);
    Platform::postMessage(cTallowKiln::getHWND(), WM_CLOSE, 0, 0);
    m_engine->process();
    EXPECT_EQ(g_frames, 0);
    EXPECT_FALSE(m_engine->isLowPriority());
}

TEST_F(EngineTest, HookThatClearsPassOnHidesTheMessage)
{
    start();
    resetCounters();
    m_engine->setWndProcCallback(&hideCloseHook);
    EXPECT_EQ(m_engine->getWndProcCallback(), &hideCloseHook);
    iLogic::getInstance()->setFrameCallback(&frameCallback);
    g_close_at = 2; // hidden from the engine: the loop goes on
    g_quit_at = 4;  // the frame step's quit ends it after that frame
    m_engine->process();
    EXPECT_EQ(g_hidden_closes, 1);
    EXPECT_EQ(g_seen_destroys, 1);
    EXPECT_EQ(g_frames, 4);
    // The frame that called quit was still drawn and presented.
    auto* device = dynamic_cast<cNullRenderDevice*>(iGraphics::getInstance()->getDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->presentCount(), 4u);
    m_engine->setWndProcCallback(nullptr);
}

TEST_F(EngineTest, InactiveWindowSleepsOutItsPeriodAtLowPriority)
{
    start();
    resetCounters();
    iLogic::getInstance()->setFrameCallback(&frameCallback);
    g_quit_at = 3;
    // Focus lost: the inactive cap (30 fps: 33 ms) applies from this pass on.
    Platform::postMessage(cTallowKiln::getHWND(), WM_ACTIVATEAPP, 0, 0);
    m_engine->process();
    EXPECT_FALSE(cTallowKiln::isActive());
    EXPECT_EQ(m_sleeps, (std::vector<uint32_t>{33, 33, 33}));
    EXPECT_FALSE(m_engine->isLowPriority()); // normal again once process returns

    // With sleeping disabled an inactive window runs at full rate.
    resetCounters();
    m_sleeps.clear();
    g_quit_at = 2;
    cTallowKiln::disableSleep();
    m_engine->process();
    EXPECT_TRUE(m_sleeps.empty());
    cTallowKiln::enableSleep();

    // Minimized takes the minimized cap; restoring ends it.
    resetCounters();
    m_sleeps.clear();
    g_quit_at = 2;
    Platform::postMessage(cTallowKiln::getHWND(), WM_ACTIVATEAPP, 1, 0);
    Platform::postMessage(cTallowKiln::getHWND(), WM_SIZE, SIZE_MINIMIZED, 0);
    m_engine->process();
    EXPECT_TRUE(m_engine->isMinimized());
    EXPECT_EQ(m_sleeps, (std::vector<uint32_t>{100, 100}));
}

TEST_F(EngineTest, CappedPassesSleepOnlyWhatIsLeftAndRunBelowNormalPriority)
{
    start();
    resetCounters();
    g_now = &m_now;
    iLogic::getInstance()->setFrameCallback(&costlyFrame);
    // Inactive at 30 fps (33 ms): a 10 ms frame sleeps 23 ms; frames that
    // take the whole period or longer do not sleep at all.
    g_frame_costs = {10, 33, 50};
    g_quit_at = 3;
    Platform::postMessage(cTallowKiln::getHWND(), WM_ACTIVATEAPP, 0, 0);
    m_engine->process();
    EXPECT_EQ(m_sleeps, (std::vector<uint32_t>{23}));
    EXPECT_EQ(g_low_at_frame, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(Platform::isLowThreadPriority());

    // A cap of 0 is no cap: no sleeping, yet the passes still run below
    // normal priority while the window is inactive.
    iSettings::getInstance()->set(u"Sleep", u"max_fps_inactive", u"0");
    delete m_engine;
    m_engine = nullptr;
    start();
    ASSERT_EQ(m_engine->getPeriodInactive(), 0u);
    resetCounters();
    m_sleeps.clear();
    iLogic::getInstance()->setFrameCallback(&costlyFrame);
    g_quit_at = 3;
    Platform::postMessage(cTallowKiln::getHWND(), WM_ACTIVATEAPP, 0, 0);
    m_engine->process();
    EXPECT_TRUE(m_sleeps.empty());
    EXPECT_EQ(g_low_at_frame, (std::vector<bool>{false, true, true}));
}

namespace
{
cNullRenderDevice* g_lost_device = nullptr;

// The device can be reset again from the third frame on (the frame step runs
// this callback before the renderer's frame, which then resets the device).
void frameWhileTheDeviceIsLost()
{
    costlyFrame();
    if (g_frames == 3)
        g_lost_device->setResettable(true);
}
} // namespace

TEST_F(EngineTest, ALostDeviceSleepsOutItsPeriodBelowNormalPriorityUntilItIsBack)
{
    start();
    resetCounters();
    g_now = &m_now;
    iLogic::getInstance()->setFrameCallback(&frameWhileTheDeviceIsLost);
    g_lost_device = static_cast<cNullRenderDevice*>(static_cast<cGraphics*>(iGraphics::getInstance())->getDevice());
    ASSERT_NE(g_lost_device, nullptr);
    ASSERT_EQ(m_engine->getPeriodLostDevice(), 100u);  // "max_fps_lost_device" 10
    g_frame_costs = {0, 30};
    g_quit_at = 4;
    // Active and in front, but the device is gone: each pass sleeps out the
    // lost-device period and runs below normal priority; once the device is
    // reset the passes run at full rate again.
    g_lost_device->loseDevice(false);
    m_engine->process();
    EXPECT_TRUE(cTallowKiln::isActive());
    EXPECT_EQ(m_sleeps, (std::vector<uint32_t>{100, 70}));
    EXPECT_EQ(g_low_at_frame, (std::vector<bool>{false, true, true, false}));
    EXPECT_TRUE(iGraphics::getInstance()->isDeviceReady());
    EXPECT_FALSE(m_engine->isLowPriority());
    g_lost_device = nullptr;
}

TEST_F(EngineTest, AWindowHandedInIsUsedInsteadOfANewOne)
{
    Platform::WindowDesc desc;
    desc.width = 640;
    desc.height = 480;
    Platform::WindowHandle window = Platform::createWindow(desc);
    ASSERT_NE(window, nullptr);
    m_engine = new cTallowKiln(u"Data", nullptr, window);
    EXPECT_EQ(cTallowKiln::getHWND(), window);
    EXPECT_EQ(iGraphics::getInstance()->getHWND(), window);
    // Its messages reach the engine's window procedure: closing ends the loop.
    resetCounters();
    iLogic::getInstance()->setFrameCallback(&frameCallback);
    g_close_at = 2;
    m_engine->process();
    EXPECT_EQ(g_frames, 2);
    delete m_engine;
    m_engine = nullptr;
    Platform::destroyWindow(window);
}

TEST_F(EngineTest, InputServiceTakesTypedCharactersAndActivation)
{
    start();
    iInput* input = iInput::getInstance();
    ASSERT_NE(input, nullptr);
    EXPECT_NE(gameLog().find("  prepare key names"), std::string::npos);

    static std::u16string typed;
    typed.clear();
    input->setCapture([](char16_t unit, cComponent*) { typed.push_back(unit); }, nullptr);
    resetCounters();
    iLogic::getInstance()->setFrameCallback(&frameCallback);
    g_quit_at = 1;
    Platform::WindowHandle window = cTallowKiln::getHWND();
    Platform::postMessage(window, WM_CHAR, u'z', 0);
    Platform::postMessage(window, WM_CHAR, 8, 0);
    // The shipped settings run in a window: activation frees the cursor.
    Platform::clipCursor(window, true, 0, 0, 10, 10);
    Platform::postMessage(window, WM_ACTIVATEAPP, 1, 0);
    m_engine->process();
    EXPECT_EQ(typed, std::u16string(u"z\b"));
    int l, t, r, b;
    EXPECT_FALSE(Platform::getCursorClip(window, l, t, r, b));

    delete m_engine;
    m_engine = nullptr;
    EXPECT_EQ(iInput::getInstance(), nullptr);
}

// The input hears from the engine whether the program is the active one: in
// full screen the cursor stays in the picture only while it is.
TEST_F(EngineTest, InFullScreenTheCursorIsConfinedOnlyWhileTheProgramIsActive)
{
    start();
    iSettings::getInstance()->set(u"Graphics", u"fullscreen", u"1");
    iLogic::getInstance()->setFrameCallback(&frameCallback);
    const Platform::WindowHandle window = cTallowKiln::getHWND();
    int l, t, r, b;
    struct Step
    {
        uint32_t message;
        uint32_t wparam;
        bool confined;
    };
    const Step steps[] = {
        {WM_ACTIVATEAPP, 0, false},
        {WM_ACTIVATEAPP, 1, true},
        // Deactivated without the application message: the next confinement
        // (a device reset asks for one) leaves the cursor free.
        {WM_ACTIVATE, WA_INACTIVE, false},
        {WM_ACTIVATE, WA_ACTIVE, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.message << " " << step.wparam);
        resetCounters();
        g_quit_at = 1;
        Platform::clipCursor(window, !step.confined, 0, 0, 10, 10);
        Platform::postMessage(window, step.message, step.wparam, 0);
        m_engine->process();
        iInput::getInstance()->onActivateApp();
        EXPECT_EQ(Platform::getCursorClip(window, l, t, r, b), step.confined);
    }
}

TEST_F(EngineTest, TexturesShadersAndModelsLoadByExtensionOnceTheEngineRuns)
{
    start();
    iResourceManager* resources = iResourceManager::getInstance();
    ASSERT_NE(resources, nullptr);
    resources->load(u"fonts/regular.png", 3);
    ASSERT_NE(resources->getTexture(u"fonts/regular.png"), nullptr);
    EXPECT_GT(resources->getTexture(u"fonts/regular.png")->getSize().x, 0);
    EXPECT_TRUE(iResourceManager::isTypeRegistered(RESOURCE_SHADER));
    EXPECT_TRUE(iResourceManager::isTypeRegistered(RESOURCE_MODEL));
    resources->releaseGroup(3);
}

// With the user folder read-only, the program still starts and ends: the
// settings write at shutdown fails while the string table exists, so its
// text (with the real path and the system's reason) is logged and shown,
// and the process ends normally.
TEST_F(EngineTest, ReadOnlyUserFolderStartsAndEndsWithTheWriteErrorReported)
{
    start();
    const fs::path user = toUTF8(iFileManager::getInstance()->getUserPath());
    delete m_engine;
    m_engine = nullptr;
    ASSERT_TRUE(fs::exists(user / "config.ini"));

    // The child runs as an ordinary user: root writes into any folder.
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    if (root) {
        for (const auto& entry : fs::recursive_directory_iterator(user))
            ASSERT_EQ(::chown(entry.path().c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(user.c_str(), nobody, nobody), 0);
    }
    fs::permissions(user, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string error = "Cannot create the file $user$/config.ini (" + (user / "config.ini").string() +
                              ": Permission denied)";
    // The second run in a process of its own (forked here, so that it runs
    // on this very folder), which ends with 0 when it showed the error.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            std::_Exit(5);
        Platform::setMessageBoxesRecorded(true);
        delete new cTallowKiln(u"Data", nullptr, nullptr);
        const auto& boxes = Platform::recordedMessageBoxes();
        const bool shown = std::any_of(boxes.begin(), boxes.end(), [&](const Platform::RecordedMessageBox& box) {
            return box.text == error && box.kind == Platform::MessageBoxKind::Error;
        });
        std::_Exit(shown ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    fs::permissions(user, fs::perms::owner_all, fs::perm_options::add);

    std::ifstream in(user / "game.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    const size_t at = log.find("ERROR\t" + error);
    EXPECT_NE(at, std::string::npos) << log;
    // The read-only folder keeps the first run's log, and the second run's
    // follows it in the same file: its own release is the last one.
    EXPECT_LT(at, log.rfind("Release string manager...")) << "written while the string table exists";
    EXPECT_NE(log.find("Release file manager..."), std::string::npos) << "the shutdown went on";
}
