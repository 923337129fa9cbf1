#include "core/Exception.h"
#include "core/Input.h"
#include "core/Settings.h"
#include "platform/DikCodes.h"
#include "platform/InputDevice.h"
#include "platform/NullRenderDevice.h"
#include "platform/WinConst.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "resources/ResourceManager.h"
#include "ui/Component.h"

#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// What the callbacks saw, in call order.
std::vector<std::string> g_calls;

std::string nameOf(const cComponent* user);
std::map<const cComponent*, std::string> g_names;

std::string nameOf(const cComponent* user)
{
    auto it = g_names.find(user);
    return it == g_names.end() ? "?" : it->second;
}

void record(cComponent* user)
{
    g_calls.push_back("bind " + nameOf(user));
}

void recordListener(eControl control, int32_t movement, cComponent* user)
{
    g_calls.push_back("listen " + nameOf(user) + " " + std::to_string(control) + " " + std::to_string(movement));
}

std::u16string g_typed;
void recordChar(char16_t unit, cComponent* user)
{
    g_typed.push_back(unit);
    g_calls.push_back("char " + nameOf(user));
}

// The window procedure of the engine, as far as input goes: typed characters
// reach the input service.
int32_t inputWindowProc(void*, uint32_t message, uint32_t wparam, int32_t)
{
    if (message == WM_CHAR)
        if (iInput* input = iInput::getInstance())
            input->pushChar(static_cast<char16_t>(wparam));
    return 0;
}

void key(SDL_Scancode scancode, bool down, bool repeat = false)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    Platform::processEvent(event);
}

void tap(SDL_Scancode scancode)
{
    key(scancode, true);
    key(scancode, false);
}

void button(int sdlButton, bool down, int x = 10, int y = 10)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<uint8_t>(sdlButton);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    Platform::processEvent(event);
}

void motion(int x, int y, int dx, int dy)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    Platform::processEvent(event);
}

void wheel(int notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Platform::processEvent(event);
}

void text(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    Platform::processEvent(event);
}

void focus(bool gained)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Platform::processEvent(event);
}

// The pointer crosses into the window or out of it.
void pointerInside(bool inside)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = inside ? SDL_WINDOWEVENT_ENTER : SDL_WINDOWEVENT_LEAVE;
    Platform::processEvent(event);
}

// Delivers the translated window messages, as the main loop's pump does.
void pump()
{
    Platform::Message message;
    while (Platform::peekMessage(message))
        Platform::dispatchMessage(message);
}

// Input on a null window of 800 x 600, with its devices acquired.
class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_typed.clear();
        g_names.clear();
        Platform::clearMessageQueue();
        Platform::WindowDesc desc;
        desc.width = 800;
        desc.height = 600;
        desc.procedure = &inputWindowProc;
        m_window = Platform::createWindow(desc);
        ASSERT_NE(m_window, nullptr);
        m_input = new cInput(m_window, nullptr);
        // The devices are acquired by the first reads.
        frame();
        g_calls.clear();
    }

    void TearDown() override
    {
        delete m_input;
        Platform::destroyWindow(m_window);
        Platform::clearMessageQueue();
    }

    void frame()
    {
        pump();
        m_input->update();
    }

    cComponent* component(const std::string& name)
    {
        m_components.push_back(std::make_unique<cComponent>(nullptr));
        g_names[m_components.back().get()] = name;
        return m_components.back().get();
    }

    Platform::WindowHandle m_window = nullptr;
    cInput* m_input = nullptr;
    std::vector<std::unique_ptr<cComponent>> m_components;
};

using Calls = std::vector<std::string>;
} // namespace

TEST_F(InputTest, EventsOfOneFrameFireInOrderKeysBeforeMouseButtons)
{
    cComponent* a = component("a");
    cComponent* b = component("b");
    m_input->bind(keyPressed(DIK_A), &record, a);
    m_input->bind(keyPressed(DIK_A), &record, a); // the same binding again: one call
    m_input->bind(keyReleased(DIK_A), &record, b);
    m_input->bind(keyPressed(DIK_ESCAPE), &record, b);
    m_input->bind(mousePressed(0), &record, a);
    m_input->bind(mouseReleased(0), &record, b);
    m_input->bind(mouseReleased(1), &record, a);
    m_input->bind(keyPressed(DIK_B), nullptr, a); // ignored

    button(SDL_BUTTON_LEFT, true);
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_A, true, true); // held: repeats are not key events
    key(SDL_SCANCODE_A, false);
    button(SDL_BUTTON_LEFT, false);
    button(SDL_BUTTON_RIGHT, false);
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    EXPECT_EQ(g_calls, (Calls{"bind a", "bind b", "bind b", "bind a", "bind b", "bind a"}));

    // Nothing happened since: nothing fires.
    g_calls.clear();
    frame();
    EXPECT_TRUE(g_calls.empty());

    // unbindControl empties one control; unbind removes one binding.
    m_input->unbindControl(keyPressed(DIK_A));
    m_input->unbind(mouseReleased(0), &record, b);
    tap(SDL_SCANCODE_A);
    button(SDL_BUTTON_LEFT, true);
    button(SDL_BUTTON_LEFT, false);
    frame();
    EXPECT_EQ(g_calls, (Calls{"bind b", "bind a"}));
}

TEST_F(InputTest, CallbacksMayUnbindThemselvesAndOthersDuringDispatch)
{
    static cInput* input;
    static cComponent* other;
    input = m_input;
    struct Callbacks
    {
        static void once(cComponent* user)
        {
            g_calls.push_back("once " + nameOf(user));
            input->unbind(keyPressed(DIK_A), &once, user);
        }
        static void dropOther(cComponent* user)
        {
            g_calls.push_back("dropOther " + nameOf(user));
            input->unbind(keyReleased(DIK_A), &record, other);
            // A binding made now waits for the next event of its control.
            input->bind(keyPressed(DIK_C), &record, user);
        }
        static void everything(cComponent* user)
        {
            g_calls.push_back("everything " + nameOf(user));
            input->unbindAll();
        }
    };
    cComponent* a = component("a");
    other = component("other");

    // Pressed three times in one frame: the self-unbinding callback runs once,
    // the other binding of the same control still runs for every press.
    m_input->bind(keyPressed(DIK_A), &Callbacks::once, a);
    m_input->bind(keyPressed(DIK_A), &record, other);
    for (int i = 0; i < 3; ++i)
        tap(SDL_SCANCODE_A);
    frame();
    // Bindings of one control run in (callback, user) order.
    const bool onceFirst = reinterpret_cast<uintptr_t>(&Callbacks::once) < reinterpret_cast<uintptr_t>(&record);
    const Calls expected = onceFirst ? Calls{"once a", "bind other", "bind other", "bind other"}
                                     : Calls{"bind other", "once a", "bind other", "bind other"};
    EXPECT_EQ(g_calls, expected);

    // Unbinding another binding drops its pending calls of this frame.
    g_calls.clear();
    m_input->unbindAll();
    m_input->bind(keyPressed(DIK_B), &Callbacks::dropOther, a);
    m_input->bind(keyReleased(DIK_A), &record, other);
    key(SDL_SCANCODE_B, true);
    tap(SDL_SCANCODE_A);
    key(SDL_SCANCODE_C, true);
    frame();
    EXPECT_EQ(g_calls, (Calls{"dropOther a"}));
    g_calls.clear();
    key(SDL_SCANCODE_C, false);
    key(SDL_SCANCODE_C, true);
    frame();
    EXPECT_EQ(g_calls, (Calls{"bind a"}));

    // unbindAll ends the dispatch of the frame.
    g_calls.clear();
    m_input->bind(keyPressed(DIK_D), &Callbacks::everything, a);
    m_input->bind(keyPressed(DIK_E), &record, other);
    tap(SDL_SCANCODE_D);
    tap(SDL_SCANCODE_E);
    tap(SDL_SCANCODE_D);
    frame();
    EXPECT_EQ(g_calls, (Calls{"everything a"}));
}

TEST_F(InputTest, TypedCharactersReachTheCaptureBeforeListenersAndBindings)
{
    cComponent* edit = component("edit");
    cComponent* game = component("game");
    m_input->setCapture(&recordChar, edit);
    m_input->addListener(&recordListener, game);
    m_input->bind(keyPressed(DIK_BACK), &record, game);
    EXPECT_TRUE(m_input->isCaptured());

    // Text arrives as UTF-16 units (a pair for the ear of rice); Backspace is
    // character 8 as well as a key.
    text("h\xC3\xA9");
    tap(SDL_SCANCODE_BACKSPACE);
    text("\xF0\x9F\x8C\xBE");
    motion(30, 40, 2, 0);
    frame();
    std::u16string expected = u"h\u00E9";
    expected.push_back(8);
    expected += u"\U0001F33E";
    EXPECT_EQ(g_typed, expected);
    EXPECT_EQ(g_calls, (Calls{"char edit", "char edit", "char edit", "char edit", "char edit", "listen game 528 2",
                              "bind game"}));

    // Releasing the capture of another pair changes nothing; releasing its own
    // ends it, and characters typed without a capture are lost.
    m_input->releaseCapture(&recordChar, game);
    EXPECT_TRUE(m_input->isCaptured());
    m_input->releaseCapture(&recordChar, edit);
    EXPECT_FALSE(m_input->isCaptured());
    g_typed.clear();
    text("lost");
    frame();
    m_input->setCapture(&recordChar, edit);
    frame();
    EXPECT_TRUE(g_typed.empty());

    // At most 1024 units wait for a frame.
    for (int i = 0; i < 1100; ++i)
        m_input->pushChar(u'x');
    frame();
    EXPECT_EQ(g_typed.size(), 1024u);
}

TEST_F(InputTest, CaptureClearedByItsCallbackGetsNoMoreCharacters)
{
    static cInput* input;
    input = m_input;
    struct Callbacks
    {
        static void typeOnce(char16_t unit, cComponent* user)
        {
            g_typed.push_back(unit);
            input->releaseCapture(&typeOnce, user);
        }
    };
    m_input->setCapture(&Callbacks::typeOnce, component("edit"));
    text("abc");
    frame();
    EXPECT_EQ(g_typed, u"a");
}

TEST_F(InputTest, ListenersGetTheFrameMovementInListenerOrder)
{
    cComponent* first = component("first");
    cComponent* second = component("second");
    // Listeners run in (callback, user) order; make the order known.
    if (second < first)
        std::swap(g_names[first], g_names[second]);
    m_input->addListener(&recordListener, second);
    m_input->addListener(&recordListener, first);
    m_input->addListener(&recordListener, first); // once

    motion(100, 50, 3, -2);
    motion(104, 48, 4, 0);
    wheel(1);
    frame();
    EXPECT_EQ(g_calls, (Calls{"listen first 528 7", "listen first 529 -2", "listen first 530 120",
                              "listen second 528 7", "listen second 529 -2", "listen second 530 120"}));
    // Without a renderer the client area is the logical picture.
    EXPECT_EQ(m_input->getCursorPos().x, 104.0f);
    EXPECT_EQ(m_input->getCursorPos().y, 48.0f);

    // No movement, no calls; a wheel-only frame reports just the wheel.
    g_calls.clear();
    frame();
    EXPECT_TRUE(g_calls.empty());
    m_input->removeListener(&recordListener, second);
    wheel(-2);
    frame();
    EXPECT_EQ(g_calls, (Calls{"listen first 530 -240"}));
}

TEST_F(InputTest, DisabledInputRunsNoBindingsButStillMovesListeners)
{
    cComponent* c = component("c");
    m_input->bind(keyPressed(DIK_A), &record, c);
    m_input->bind(mousePressed(0), &record, c);
    m_input->setCapture(&recordChar, c);
    m_input->addListener(&recordListener, c);

    m_input->disableInput();
    text("x");
    tap(SDL_SCANCODE_A);
    button(SDL_BUTTON_LEFT, true);
    motion(60, 70, 5, 0);
    frame();
    EXPECT_EQ(g_calls, (Calls{"listen c 528 5"}));
    EXPECT_EQ(m_input->getCursorPos().x, -1000000.0f);
    EXPECT_EQ(m_input->getCursorPos().y, -1000000.0f);

    // Enabled again: what was typed while disabled is gone.
    m_input->enableInput();
    g_calls.clear();
    frame();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(m_input->getCursorPos().x, 60.0f);

    // The mouse alone disabled: keys work, buttons and movement do nothing,
    // also after it is enabled again.
    m_input->disableMouseInput();
    tap(SDL_SCANCODE_A);
    button(SDL_BUTTON_LEFT, true);
    motion(200, 210, 9, 9);
    frame();
    EXPECT_EQ(g_calls, (Calls{"bind c"}));
    EXPECT_EQ(m_input->getCursorPos().x, 60.0f);
    m_input->enableMouseInput();
    g_calls.clear();
    frame();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(InputTest, FocusLossDropsInputAndReacquiringSkipsAFrame)
{
    cComponent* c = component("c");
    m_input->bind(keyPressed(DIK_A), &record, c);
    m_input->bind(mousePressed(0), &record, c);
    m_input->addListener(&recordListener, c);

    // Pressed, then the focus goes before the frame reads it: the buffer is
    // dropped, and the lost mouse is no error.
    key(SDL_SCANCODE_A, true);
    button(SDL_BUTTON_LEFT, true);
    motion(1, 1, 1, 1);
    focus(false);
    ASSERT_NO_THROW(frame());
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(m_input->isKeyDown(DIK_A));

    // Back in focus: the first frame acquires again and reports nothing, so
    // input made before it is lost; from the next frame on input flows.
    focus(true);
    tap(SDL_SCANCODE_A);
    frame();
    EXPECT_TRUE(g_calls.empty());
    tap(SDL_SCANCODE_A);
    button(SDL_BUTTON_LEFT, true);
    frame();
    EXPECT_EQ(g_calls, (Calls{"bind c", "bind c"}));

    // initDevices acquires the mouse at once: no frame is skipped for it.
    g_calls.clear();
    focus(false);
    focus(true);
    m_input->initDevices();
    button(SDL_BUTTON_LEFT, true);
    frame();
    EXPECT_EQ(g_calls, (Calls{"bind c"}));
}

// Without a window manager no focus ever comes: the mouse follows the
// pointer over the window all the same, and only there while unfocused.
TEST_F(InputTest, TheMouseFollowsThePointerOverAnUnfocusedWindow)
{
    cComponent* c = component("c");
    m_input->bind(mousePressed(0), &record, c);
    m_input->addListener(&recordListener, c);
    focus(false);
    frame();

    // Outside and unfocused: nothing arrives.
    motion(50, 60, 5, 0);
    button(SDL_BUTTON_LEFT, true);
    frame();
    EXPECT_TRUE(g_calls.empty());

    // The pointer enters: from the frame after it the mouse flows, focus or
    // not; the keyboard stays with the focus.
    pointerInside(true);
    frame();
    motion(70, 80, 20, 20);
    button(SDL_BUTTON_LEFT, true, 70, 80);
    key(SDL_SCANCODE_A, true);
    frame();
    EXPECT_EQ(g_calls, (Calls{"listen c " + std::to_string(CONTROL_MOUSE_X) + " 20",
                              "listen c " + std::to_string(CONTROL_MOUSE_Y) + " 20", "bind c"}));
    EXPECT_EQ(m_input->getCursorPos().x, 70.0f);
    EXPECT_EQ(m_input->getCursorPos().y, 80.0f);
    EXPECT_FALSE(m_input->isKeyDown(DIK_A));

    // It leaves the unfocused window: what came before the frame is dropped.
    g_calls.clear();
    button(SDL_BUTTON_LEFT, true);
    pointerInside(false);
    frame();
    motion(90, 90, 3, 3);
    frame();
    EXPECT_TRUE(g_calls.empty());

    // A focused window keeps the mouse when the pointer leaves it.
    focus(true);
    frame();
    frame();
    motion(95, 95, 1, 0);
    frame();
    EXPECT_EQ(g_calls, (Calls{"listen c " + std::to_string(CONTROL_MOUSE_X) + " 1"}));
}

TEST_F(InputTest, KeyStateIsReadOncePerFrame)
{
    key(SDL_SCANCODE_LEFT, true);
    EXPECT_TRUE(m_input->isKeyDown(DIK_LEFT));
    EXPECT_FALSE(m_input->isKeyDown(DIK_RIGHT));
    key(SDL_SCANCODE_LEFT, false);
    EXPECT_TRUE(m_input->isKeyDown(DIK_LEFT)); // the copy of this frame
    frame();
    EXPECT_FALSE(m_input->isKeyDown(DIK_LEFT));
    EXPECT_FALSE(m_input->isKeyDown(-1));
    EXPECT_FALSE(m_input->isKeyDown(256));
}

TEST_F(InputTest, KeyNames)
{
    const std::pair<int, const char16_t*> cases[] = {
        {1, u"Esc"}, {14, u"Back"}, {43, u"\\"}, {57, u"Space"}, {84, u""}, {156, u"NumPad Enter"},
        {179, u"NumPad ."}, {203, u"Left"}, {237, u"MediaSelect"}, {0, u""}, {300, u""}, {-5, u""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(m_input->getKeyName(code), WString(name)) << code;
    int named = 0;
    for (int code = 0; code < 256; ++code)
        named += m_input->getKeyName(code).empty() ? 0 : 1;
    EXPECT_EQ(named, 144);
}

TEST_F(InputTest, CursorIsConfinedInFullScreenOnly)
{
    struct Case
    {
        const char16_t* fullscreen; // null: the key is missing
        bool confined;
    };
    const Case cases[] = {{nullptr, true}, {u"1", true}, {u"junk", true}, {u"0", false}};
    for (const Case& c : cases) {
        MemorySettings settings;
        if (c.fullscreen != nullptr)
            settings.set(u"Graphics", u"fullscreen", c.fullscreen);
        Platform::clipCursor(m_window, false);
        m_input->onActivateApp();
        int l = -1, t = -1, r = -1, b = -1;
        EXPECT_EQ(Platform::getCursorClip(m_window, l, t, r, b), c.confined);
        if (c.confined) {
            // Without a renderer the picture fills the client area.
            EXPECT_EQ(l, 0);
            EXPECT_EQ(t, 0);
            EXPECT_EQ(r, 800);
            EXPECT_EQ(b, 600);
        }
    }
    // The cursor starts in the middle of the picture.
    delete m_input;
    m_input = new cInput(m_window, nullptr);
    EXPECT_EQ(m_input->getCursorPos().x, 400.0f);
    EXPECT_EQ(m_input->getCursorPos().y, 300.0f);
}

TEST_F(InputTest, CursorAndConfinementFollowTheScaledPicture)
{
    struct Case
    {
        const char* name;
        const char16_t *width, *height, *baseWidth, *fullscreen;
        Point2 client, logical, start;
        bool confined;
        int clip[4];
    } cases[] = {
        {"full screen, 4:3 picture on a 16:9 desktop", u"1024", u"768", u"1024", u"1", {944, 540}, {500, 384},
         {512, 384}, true, {240, 0, 1680, 1080}},
        {"window, picture scaled down", u"800", u"600", u"1024", u"0", {400, 165}, {512, 127}, {512, 300}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete m_input;
        m_input = nullptr;
        MemorySettings settings;
        settings.set(u"Graphics", u"width", c.width);
        settings.set(u"Graphics", u"height", c.height);
        settings.set(u"Graphics", u"base_width", c.baseWidth);
        settings.set(u"Graphics", u"fullscreen", c.fullscreen);
        auto* system = new cNullRenderSystem();
        system->displayMode.width = 1920;
        system->displayMode.height = 1080;
        cGraphics graphics(m_window, system);
        Platform::clipCursor(m_window, false);

        m_input = new cInput(m_window, nullptr);
        EXPECT_EQ(m_input->getCursorPos().x, float(c.start.x));
        EXPECT_EQ(m_input->getCursorPos().y, float(c.start.y));
        int clip[4] = {-1, -1, -1, -1};
        ASSERT_EQ(Platform::getCursorClip(m_window, clip[0], clip[1], clip[2], clip[3]), c.confined);
        if (c.confined) {
            EXPECT_EQ(std::vector<int>(clip, clip + 4), std::vector<int>(c.clip, c.clip + 4));
        }

        frame();
        motion(c.client.x, c.client.y, 1, 1);
        frame();
        EXPECT_EQ(m_input->getCursorPos().x, float(c.logical.x));
        EXPECT_EQ(m_input->getCursorPos().y, float(c.logical.y));
        delete m_input;
        m_input = nullptr;
    }
    m_input = new cInput(m_window, nullptr);
}

TEST_F(InputTest, MissingDevicesGiveNoInput)
{
    delete m_input;
    m_input = nullptr;
    Platform::setInputDeviceFactory([](Platform::InputDeviceKind) { return nullptr; });
    m_input = new cInput(m_window, nullptr);
    Platform::setInputDeviceFactory({});
    cComponent* c = component("c");
    m_input->bind(keyPressed(DIK_A), &record, c);
    m_input->addListener(&recordListener, c);
    tap(SDL_SCANCODE_A);
    motion(5, 5, 1, 1);
    frame();
    m_input->flush();
    m_input->initDevices();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(m_input->isKeyDown(DIK_A));
}

namespace
{
// A control that binds as the engine's controls do: in onEnable, undone in
// onDisable.
class Clicker : public cComponent
{
public:
    Clicker() : cComponent(nullptr) {}
    Vector2 cursor() { return getCursorPos(); }

protected:
    void onEnable() override
    {
        bind(mouseReleased(0), &onClick, this);
        bind(&onMove, this);
        bind(&onChar, this);
    }
    void onDisable() override
    {
        unbind(mouseReleased(0), &onClick, this);
        unbind(&onMove, this);
        unbind(&onChar, this);
    }

private:
    static void onClick(cComponent*) { g_calls.push_back("click"); }
    static void onMove(eControl control, int32_t movement, cComponent*)
    {
        g_calls.push_back("move " + std::to_string(control) + " " + std::to_string(movement));
    }
    static void onChar(char16_t unit, cComponent*) { g_typed.push_back(unit); }
};
} // namespace

TEST_F(InputTest, ComponentsBindThroughTheInputService)
{
    Clicker clicker;
    clicker.enable();
    EXPECT_TRUE(m_input->isCaptured());
    button(SDL_BUTTON_LEFT, true, 5, 6);
    button(SDL_BUTTON_LEFT, false, 5, 6);
    motion(7, 8, 0, 3);
    text("k");
    frame();
    EXPECT_EQ(g_calls, (Calls{"move 529 3", "click"}));
    EXPECT_EQ(g_typed, u"k");
    EXPECT_EQ(clicker.cursor().x, 7.0f);
    EXPECT_EQ(clicker.cursor().y, 8.0f);

    clicker.disable();
    EXPECT_FALSE(m_input->isCaptured());
    g_calls.clear();
    button(SDL_BUTTON_LEFT, true);
    button(SDL_BUTTON_LEFT, false);
    motion(9, 9, 1, 0);
    frame();
    EXPECT_TRUE(g_calls.empty());
}

TEST(InputLayout, LanguageFileIsReadOnceForAllInputObjects)
{
    Platform::clearMessageQueue();
    MemoryFileManager files;
    files.putUTF16(u"Config/texture.description", u"[Default]\r\nAUTO\r\n");
    files.putUTF16(u"config/language.ini", u"[Localization]\r\nuse=1\r\nLanguage=\"00000407\"\r\n");
    cResourceManager resources;
    {
        cInput input(nullptr, nullptr);
        EXPECT_TRUE(cInput::isLayoutUsed());
        EXPECT_EQ(cInput::getLayoutName(), u"00000407");
        // Read and released again.
        EXPECT_EQ(files.opened(u"config/language.ini"), 1);
        EXPECT_EQ(resources.getResource(u"config/language.ini"), nullptr);
    }
    // The last input object forgets the layout.
    EXPECT_FALSE(cInput::isLayoutUsed());
    EXPECT_EQ(cInput::getLayoutName(), u"00000409");

    // Defaults: not used, the US layout.
    files.putUTF16(u"config/language.ini", u"[Other]\r\n");
    {
        cInput input(nullptr, nullptr);
        EXPECT_FALSE(cInput::isLayoutUsed());
        EXPECT_EQ(cInput::getLayoutName(), u"00000409");
    }

    // A missing file is the resource manager's error.
    files.remove(u"config/language.ini");
    EXPECT_THROW(cInput(nullptr, nullptr), Debug::Exception);
    EXPECT_EQ(iInput::getInstance(), nullptr);
}
