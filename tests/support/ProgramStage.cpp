#include "support/TestPaths.h"
#include "support/KeyInput.h"
#include "support/ProgramStage.h"

#include "core/FileManager.h"
#include "core/ForceLog.h"
#include "core/Input.h"
#include "core/Math.h"
#include "core/PackKey.h"
#include "app/Logic.h"
#include "core/Settings.h"
#include "app/TallowKiln.h"
#include "core/WindowMessages.h"
#include "audio/SoundManager.h"
#include "platform/AudioDevice.h"
#include "platform/Mixer.h"
#include "hud/ConfirmPanel.h"
#include "hud/EscPanel.h"
#include "level/GameLoop.h"
#include "render/Graphics.h"
#include "platform/Clock.h"
#include "platform/NullRenderDevice.h"
#include "platform/Window.h"
#include "resources/ResourceManager.h"
#include "shell/ProgramIcon.h"
#include "ui/Button.h"
#include "ui/Control.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace Fixtures
{
void ProgramStage::SetUp()
{
    // A stage outside a running test (a fuzz target's) is named "stage".
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test != nullptr ? test->name() : "stage";
    m_home = std::make_unique<TempHome>("palmstead-program-" + name);
    m_data_name = "program-data-" + std::to_string(::getpid()) + "-" + name;
    m_data = fs::path(Fixtures::buildDir()) / m_data_name;
    fs::remove_all(m_data);
    TK::prepareForceLogIn(m_home->tmp().string());
    Platform::setClockSource([this] { return m_now; });
    Platform::setSleepHook([this](uint32_t ms) { m_now += ms; });
    Platform::selectAudioBackend(Platform::AudioBackend::Manual);
    Platform::clearMessageQueue();
    // A build without the data set of its own (the fuzz build) takes the
    // one of the build named by TK_DATA_BUILD.
    const char* other = std::getenv("TK_DATA_BUILD");
    const fs::path source = fs::path(other != nullptr && *other != 0 ? other : Fixtures::buildDir()) / "Data";
    ASSERT_TRUE(fs::exists(source / "config" / "config.ini")) << source;
    fs::copy(source, m_data, fs::copy_options::recursive);
}

void ProgramStage::TearDown()
{
    // A road's watcher looks at its own fixture's state, which the frames
    // of the program's end must not reach.
    watchFrames = nullptr;
    stop();
    Platform::setClockSource({});
    Platform::setSleepHook({});
    Platform::selectAudioBackend(Platform::AudioBackend::SDL);
    Platform::clearMessageQueue();
    m_home.reset();
    fs::remove_all(m_data);
}

void ProgramStage::writeData(const std::string& relative, const std::string& bytes)
{
    fs::create_directories((m_data / relative).parent_path());
    std::ofstream(m_data / relative, std::ios::binary) << bytes;
}

void ProgramStage::copyData(const std::string& from, const std::string& to)
{
    fs::create_directories((m_data / to).parent_path());
    fs::copy_file(m_data / from, m_data / to, fs::copy_options::overwrite_existing);
}

void ProgramStage::startEngine()
{
    cPackKey::setup(cPackKey::configuredKey(programFolder().string()).c_str());
    m_engine = new cTallowKiln(ANSI::fromUTF8(m_data_name).c_str(), const_cast<sProgramResources*>(&programResources()),
                               nullptr);
    // The engine seeds its draws from the processor's ticks; a road seeded
    // alike on every run plays alike, so what fails once fails again.
    Math::srand(1);
}

void ProgramStage::startLoop(const char* commandLine)
{
    m_loop = new cGeneralLoop(commandLine);
    m_engine->setWndProcCallback(&cGeneralLoop::wndProcHook);
}

void ProgramStage::start(const char* commandLine)
{
    startEngine();
    startLoop(commandLine);
}

void ProgramStage::stop()
{
    delete m_loop;
    m_loop = nullptr;
    void* window = m_engine != nullptr ? cTallowKiln::getHWND() : nullptr;
    delete m_engine;
    m_engine = nullptr;
    // The window goes with the program, so that a program started next in
    // this process gets the window's events (nothing when it is gone already).
    if (window != nullptr)
        Platform::destroyWindow(window);
    Platform::clearMessageQueue();
}

void ProgramStage::set(const char16_t* section, const char16_t* key, const char16_t* value)
{
    iSettings::getInstance()->set(section, key, value);
}

void ProgramStage::frame()
{
    m_now += 16;
    iLogic::getInstance()->process();
    // The mixer takes what a device would have played by now.
    if (auto* sound = dynamic_cast<cSoundManager*>(iSoundManager::getInstance())) {
        const uint64_t due = uint64_t(m_now) * Platform::Mixer::OUTPUT_RATE / 1000;
        if (m_mixed_frames == 0)
            m_mixed_frames = due;
        sound->getDevice().pump(size_t(due - m_mixed_frames));
        m_mixed_frames = due;
    }
    // The null device records every call and draw for the tests that look
    // at them; a whole program played for minutes would pile up gigabytes of
    // them, and making their texts costs more than the frame itself.
    if (iGraphics* graphics = iGraphics::getInstance()) {
        if (auto* device = dynamic_cast<cNullRenderDevice*>(graphics->getDevice())) {
            device->setRecording(false);
            device->clearRecords();
        }
    }
    if (watchFrames)
        watchFrames();
}

bool ProgramStage::settleIn(cGeneralLoop::ePhase phase, int frames)
{
    return frameUntil(frames, [&] {
        return !m_loop->isSwitching() && m_loop->getPhase() == phase && m_loop->getCurrentLoop() != nullptr;
    });
}

void ProgramStage::mouse(Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
    }
    Platform::processEvent(event);
}

void ProgramStage::key(SDL_Scancode scancode, bool down)
{
    Fixtures::sendKey(scancode, down);
}

void ProgramStage::click(UI::cControl* control)
{
    const Vector2 at = control->getAbsolutePosition();
    mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
    mouse(SDL_MOUSEBUTTONDOWN, int(at.x), int(at.y));
    frame();
    mouse(SDL_MOUSEBUTTONUP, int(at.x), int(at.y));
    frame();
}

void ProgramStage::type(const std::u16string& text)
{
    for (char16_t c : text)
        iInput::getInstance()->pushChar(c);
    frame();
}

void ProgramStage::pressEnter()
{
    key(SDL_SCANCODE_RETURN, true);
    frame();
    key(SDL_SCANCODE_RETURN, false);
    frame();
}

void ProgramStage::leaveLevelByPausePanel()
{
    cGMGameLoop* game = m_loop->getGameLoop();
    ASSERT_NE(game, nullptr);
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    key(SDL_SCANCODE_ESCAPE, false);
    cGMEscPanel* pause = game->getEscPanel();
    ASSERT_TRUE(frameUntil(100, [&] { return pause->isEnabled() && pause->isIdle(); }));
    click(pause->getButton(cGMEscPanel::MENU));
    cGMConfirmPanel* question = game->getConfirmPanel();
    ASSERT_TRUE(frameUntil(100, [&] { return question->isVisible() && question->isEnabled() && question->isIdle(); }));
    click(question->getYesButton());
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
}

cResourceManager& ProgramStage::resources()
{
    return *dynamic_cast<cResourceManager*>(iResourceManager::getInstance());
}

std::string ProgramStage::readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ProgramStage::gameLog() const
{
    return readText(fs::path(toUTF8(iFileManager::getInstance()->getUserPath())) / "game.log");
}

bool ProgramStage::quitPosted()
{
    Platform::Message message;
    bool found = false;
    while (Platform::peekMessage(message))
        found = found || message.message == WM_DESTROY;
    return found;
}
} // namespace Fixtures
