/*
 * Checks how SDL events and posted messages become Windows-style messages, on a Null window that
 * needs no display. Most tests build an SDL_Event by hand, pass it to processEvent, then empty the
 * queue and compare handles, message numbers and parameters in order. Others post messages
 * directly, or look at the state the window layer keeps: focus, minimized and hidden flags, cursor
 * position and clip. Queue, modifier state and recorded calls are shared by the whole process, so
 * the fixture clears them before each test.
 */
#include "platform/WinConst.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Platform::Message;

struct Seen
{
    Platform::WindowHandle hwnd;
    uint32_t message;
    uint32_t wparam;
    int32_t lparam;
};
// A window procedure is a plain function pointer and can capture nothing, so its calls are
// recorded in a global that SetUp empties.
std::vector<Seen> g_seen;

int32_t recordingProcedure(Platform::WindowHandle hwnd, uint32_t message, uint32_t wparam, int32_t lparam)
{
    g_seen.push_back(Seen{hwnd, message, wparam, lparam});
    // The added 1000 tells this result from the 0 of the default handling: WM_CLOSE, which is 16,
    // gives 1016.
    return static_cast<int32_t>(message) + 1000;
}

class NullWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::selectWindowBackend(Platform::WindowBackend::Null);
        Platform::clearMessageQueue();
        // SDL keeps the modifier state for the whole process. It is reset here and in TearDown so
        // that an Alt left over from one test cannot turn another's keys into system keys.
        SDL_SetModState(KMOD_NONE);
        g_seen.clear();
        Platform::WindowDesc desc;
        desc.title = "Test";
        desc.width = 640;
        desc.height = 480;
        desc.procedure = &recordingProcedure;
        m_window = Platform::createWindow(desc);
        // A fatal failure here keeps the test body from running with a null window.
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override
    {
        Platform::destroyWindow(m_window);
        Platform::clearMessageQueue();
        SDL_SetModState(KMOD_NONE);
    }

    // Takes messages until peekMessage reports none, leaving the queue empty for the next step of
    // the same test.
    std::vector<Message> drain()
    {
        std::vector<Message> out;
        Message m;
        while (Platform::peekMessage(m))
            out.push_back(m);
        return out;
    }

    Platform::WindowHandle m_window = nullptr;
};

TEST_F(NullWindowTest, NullWindowHoldsItsSizeAndHasNoSdlWindow)
{
    int w = 0, h = 0;
    Platform::getClientSize(m_window, w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(Platform::getSDLWindow(m_window), nullptr);
    EXPECT_EQ(Platform::mainWindow(), m_window);
    EXPECT_TRUE(Platform::isWindowFocused(m_window));
    EXPECT_FALSE(Platform::isWindowMinimized(m_window));

    Platform::WindowDesc bad;
    // A width of zero must be refused with a reason in lastWindowError, not corrected to some
    // usable size.
    bad.width = 0;
    EXPECT_EQ(Platform::createWindow(bad), nullptr);
    EXPECT_FALSE(Platform::lastWindowError().empty());
}

// The quit does not take its place in the queue: it is held back until nothing else waits. Posted
// as WM_USER, quit, WM_DESTROY, the three arrive as WM_USER, WM_DESTROY, WM_QUIT, the last with
// the exit code 3 as its wparam.
TEST_F(NullWindowTest, PostedMessagesComeBackInOrderThenQuitOnceAfterTheQueueDrains)
{
    Platform::postMessage(m_window, WM_USER, 1, -1);
    Platform::postQuitMessage(3);
    Platform::postMessage(m_window, WM_DESTROY, 0, 0);

    Message m;
    ASSERT_TRUE(Platform::peekMessage(m));
    EXPECT_EQ(m.hwnd, m_window);
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_EQ(m.wparam, 1u);
    EXPECT_EQ(m.lparam, -1);
    ASSERT_TRUE(Platform::peekMessage(m));
    EXPECT_EQ(m.message, WM_DESTROY); // posted after the quit, still delivered before it
    ASSERT_TRUE(Platform::peekMessage(m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wparam, 3u);
    EXPECT_FALSE(Platform::peekMessage(m)); // quit is delivered once
}

TEST_F(NullWindowTest, DispatchCallsTheWindowProcedureAndFallsBackToTheDefault)
{
    Platform::postMessage(m_window, WM_CLOSE, 0, 0);
    Message m;
    ASSERT_TRUE(Platform::peekMessage(m));
    EXPECT_EQ(Platform::dispatchMessage(m), static_cast<int32_t>(WM_CLOSE) + 1000);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].hwnd, m_window);
    EXPECT_EQ(g_seen[0].message, WM_CLOSE);

    // With no procedure set, the same message gets the default result 0 and nothing is recorded,
    // which is why g_seen still holds one entry at the end.
    Platform::setWindowProcedure(m_window, nullptr);
    EXPECT_EQ(Platform::dispatchMessage(m), 0); // default handling
    Platform::setWindowProcedure(m_window, &recordingProcedure);
    EXPECT_EQ(Platform::getWindowProcedure(m_window), &recordingProcedure);
    // A message for a window that does not exist reaches no procedure.
    int other = 0;
    // The address of a local variable serves as a handle that belongs to no window.
    EXPECT_EQ(Platform::dispatchMessage(Message{&other, WM_CLOSE, 0, 0}), 0);
    EXPECT_EQ(g_seen.size(), 1u);
}

// Of the two queued messages only the one for the surviving window may remain. Otherwise a later
// dispatch would carry the handle of a destroyed window.
TEST_F(NullWindowTest, DestroyingAWindowDropsItsQueuedMessages)
{
    Platform::WindowDesc desc;
    desc.width = desc.height = 10;
    Platform::WindowHandle second = Platform::createWindow(desc);
    Platform::postMessage(second, WM_USER, 0, 0);
    Platform::postMessage(m_window, WM_USER, 1, 0);
    Platform::destroyWindow(second);
    const auto messages = drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].hwnd, m_window);
}

// Builds a key event as SDL would deliver it. The window id stays 0 from the memset, and the tests
// still expect the messages to go to m_window.
SDL_Event keyEvent(bool down, SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod, bool repeat = false)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// One key event and the exact messages it must give, in order. The scancode is the key's position,
// while sym is what the keyboard layout puts there.
struct KeyCase
{
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    bool down;
    std::vector<std::pair<uint32_t, uint32_t>> expected; // message, wparam
};

TEST_F(NullWindowTest, KeyEventsBecomeKeyMessagesAndControlCharacters)
{
    // Alt alone makes a key a system key, but Ctrl with Alt does not, and F10 is one without any
    // modifier. Backspace, Tab, Enter and Escape bring their control character on the press only.
    // Letters bring no character here, since theirs comes with SDL's text event. The key at Q's
    // position with sym a gives 'A', so letters follow the layout.
    const std::vector<KeyCase> cases = {
        {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, true, {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}}},
        {"tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, true, {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, 9}}},
        {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, true, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, true, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}},
        {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, true, {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}}},
        {"escape up", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, false, {{WM_KEYUP, VK_ESCAPE}}},
        {"alt+enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true, {{WM_SYSKEYDOWN, VK_RETURN}, {WM_SYSCHAR, 13}}},
        {"alt+x up", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, false, {{WM_SYSKEYUP, 'X'}}},
        {"alt itself", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, true, {{WM_SYSKEYDOWN, VK_MENU}}},
        {"ctrl+alt is not a system chord", SDL_SCANCODE_E, SDLK_e, KMOD_LALT | KMOD_LCTRL, true, {{WM_KEYDOWN, 'E'}}},
        {"F10 is a system key", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, true, {{WM_SYSKEYDOWN, VK_F10}}},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, true, {{WM_KEYDOWN, VK_F1}}},
        {"letter by layout", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, true, {{WM_KEYDOWN, 'A'}}},
        {"letter no char", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, true, {{WM_KEYDOWN, 'A'}}},
        {"unknown key", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, KMOD_NONE, true, {}},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Platform::processEvent(keyEvent(c.down, c.scancode, c.sym, c.mod));
        const auto messages = drain();
        // Must be fatal: the loop below indexes c.expected by the number of messages received.
        ASSERT_EQ(messages.size(), c.expected.size());
        for (size_t i = 0; i < messages.size(); ++i)
        {
            EXPECT_EQ(messages[i].hwnd, m_window);
            EXPECT_EQ(messages[i].message, c.expected[i].first);
            EXPECT_EQ(messages[i].wparam, c.expected[i].second);
        }
    }
}

// The whole value is compared, so no scan code or other bit may be set besides those named. The
// low 1 is the repeat count. The second press adds the repeat bit; the release with Alt held adds
// the Alt, repeat and up bits, the repeat bit there meaning that the key was down before.
TEST_F(NullWindowTest, KeyLParamCarriesRepeatAltAndTransitionBits)
{
    Platform::processEvent(keyEvent(true, SDL_SCANCODE_A, SDLK_a, KMOD_NONE));
    Platform::processEvent(keyEvent(true, SDL_SCANCODE_A, SDLK_a, KMOD_NONE, true));
    Platform::processEvent(keyEvent(false, SDL_SCANCODE_X, SDLK_x, KMOD_LALT));
    const auto m = drain();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(static_cast<uint32_t>(m[0].lparam), 1u);
    EXPECT_EQ(static_cast<uint32_t>(m[1].lparam), 1u | KF_REPEAT_BIT);
    EXPECT_EQ(static_cast<uint32_t>(m[2].lparam), 1u | KF_ALTDOWN_BIT | KF_REPEAT_BIT | KF_UP_BIT);
}

TEST_F(NullWindowTest, VirtualKeyTable)
{
    struct VkCase
    {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        uint16_t mod;
        uint32_t vk;
    };
    // Digits go by position, so the 1 key gives '1' even where the layout puts an ampersand on it.
    // Keypad digits depend on Num Lock in mod: keypad 9 is VK_NUMPAD9 with it and VK_PRIOR
    // without. Left and right Shift or Control share one code. A letter key whose sym is not Latin
    // falls back to its position, as the last row shows with 'Z'.
    const VkCase cases[] = {
        {SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, '1'}, // digits by position
        {SDL_SCANCODE_0, SDLK_0, KMOD_NONE, '0'},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, VK_NUMPAD0},
        {SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM, VK_NUMPAD9},
        {SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NONE, VK_PRIOR}, // Num Lock off
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, VK_DELETE},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_NONE, VK_OEM_4},
        {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, KMOD_NONE, VK_OEM_6},
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, VK_F12},
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, VK_UP},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, VK_PAUSE},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_NONE, VK_SHIFT},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_NONE, VK_CONTROL},
        {SDL_SCANCODE_Z, 0x44F /* a Cyrillic letter */, KMOD_NONE, 'Z'},
    };
    for (const VkCase& c : cases)
        EXPECT_EQ(Platform::virtualKeyFromSDL(c.scancode, c.sym, c.mod), c.vk) << "scancode " << c.scancode;
}

TEST_F(NullWindowTest, TextInputBecomesOneCharacterPerUtf16Unit)
{
    // Typed with no modifier held (text takes the state of the last key).
    Platform::processEvent(keyEvent(false, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE));
    // Throws away the message of the Alt release, so that only characters are left to compare.
    drain();
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "a\xC3\xA9\xF0\x9F\x98\x80\x7F\xFF"); // a, e-acute, an emoji, DEL, a bad byte
    Platform::processEvent(e);
    const auto m = drain();
    std::vector<uint32_t> units;
    for (const Message& msg : m)
    {
        EXPECT_EQ(msg.message, WM_CHAR);
        units.push_back(msg.wparam);
    }
    // The emoji is U+1F600, beyond 16 bits. Less 0x10000 that is 0xF600; its upper ten bits, 0x3D,
    // give 0xD83D and its lower ten, 0x200, give 0xDE00. DEL gives no message at all, and the byte
    // that is not valid UTF-8 becomes the replacement character 0xFFFD.
    EXPECT_EQ(units, (std::vector<uint32_t>{'a', 0xE9, 0xD83D, 0xDE00, 0xFFFD}));

}

TEST_F(NullWindowTest, TextTakesItsModifiersFromTheKeyThatTypedIt)
{
    // SDL reports AltGr as the right Alt key: what it types on the AltGr
    // level is text; the key's own character with Alt is an Alt chord.
    struct TextCase
    {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        uint16_t mod;
        const char* text;
        uint32_t message;
        uint32_t unit;
    };
    // With right Alt the text is compared with the key's own sym, ignoring case: "F" from the F
    // key is a chord and gives WM_SYSCHAR, while "@" from the Q key was typed with AltGr and gives
    // WM_CHAR. Left Alt makes a chord unless Ctrl is held too.
    const TextCase cases[] = {
        {"plain", SDL_SCANCODE_F, SDLK_f, KMOD_NONE, "f", WM_CHAR, 'f'},
        {"left alt", SDL_SCANCODE_F, SDLK_f, KMOD_LALT, "f", WM_SYSCHAR, 'f'},
        {"right alt, own character", SDL_SCANCODE_F, SDLK_f, KMOD_RALT, "F", WM_SYSCHAR, 'F'},
        {"altgr at sign", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, "@", WM_CHAR, '@'},
        {"altgr euro", SDL_SCANCODE_E, SDLK_e, KMOD_RALT, "\xE2\x82\xAC", WM_CHAR, 0x20AC},
        {"altgr brace", SDL_SCANCODE_7, SDLK_7, KMOD_RALT, "{", WM_CHAR, '{'},
        {"altgr backslash", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_RALT | KMOD_LSHIFT, "\\", WM_CHAR, '\\'},
        {"mode switch", SDL_SCANCODE_Q, SDLK_q, KMOD_MODE, "@", WM_CHAR, '@'},
        {"ctrl+alt", SDL_SCANCODE_Q, SDLK_q, KMOD_LALT | KMOD_LCTRL, "@", WM_CHAR, '@'},
    };
    for (const TextCase& c : cases)
    {
        // The state SDL reports once the batch is read may be the same or a
        // later one; only the key event's own state counts.
        for (uint16_t reported : {c.mod, uint16_t(c.mod & KMOD_ALT ? KMOD_NONE : KMOD_LALT)})
        {
            SCOPED_TRACE(std::string(c.name) + ", reported " + std::to_string(reported));
            SDL_SetModState(static_cast<SDL_Keymod>(reported));
            Platform::processEvent(keyEvent(true, c.scancode, c.sym, c.mod));
            SDL_Event e;
            std::memset(&e, 0, sizeof e);
            e.type = SDL_TEXTINPUT;
            std::strcpy(e.text.text, c.text);
            Platform::processEvent(e);
            const auto m = drain();
            ASSERT_FALSE(m.empty());
            // The key press may queue its own message first, so the character is the last one.
            EXPECT_EQ(m.back().message, c.message);
            EXPECT_EQ(m.back().wparam, c.unit);
        }
    }
    SDL_SetModState(KMOD_NONE);
}

SDL_Event windowEvent(SDL_WindowEventID id)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

TEST_F(NullWindowTest, WindowEventsBecomeCloseSizeAndActivationMessagesInOrder)
{
    SDL_Event quit;
    std::memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    Platform::processEvent(windowEvent(SDL_WINDOWEVENT_CLOSE));
    Platform::processEvent(quit);
    Platform::processEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // The state changes while the event is processed, before any message is taken from the queue.
    EXPECT_TRUE(Platform::isWindowMinimized(m_window));
    Platform::processEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(Platform::isWindowFocused(m_window));
    Platform::processEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    Platform::processEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(Platform::isWindowFocused(m_window));
    EXPECT_FALSE(Platform::isWindowMinimized(m_window));
    Platform::processEvent(windowEvent(SDL_WINDOWEVENT_MAXIMIZED));

    // The order differs by direction: on losing focus WM_ACTIVATE comes before WM_ACTIVATEAPP, on
    // gaining it after. The window is minimized when it loses focus, so the high word of that
    // wparam is 1 and the value is 65536.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {WM_CLOSE, 0},
        {WM_CLOSE, 0},
        {WM_SIZE, SIZE_MINIMIZED},
        {WM_ACTIVATE, Platform::makeWParam(WA_INACTIVE, 1)}, // high word: minimized
        {WM_ACTIVATEAPP, 0},
        {WM_SIZE, SIZE_RESTORED},
        {WM_ACTIVATEAPP, 1},
        {WM_ACTIVATE, WA_ACTIVE},
        {WM_SIZE, SIZE_MAXIMIZED},
    };
    const auto m = drain();
    ASSERT_EQ(m.size(), expected.size());
    for (size_t i = 0; i < m.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m[i].hwnd, m_window);
        EXPECT_EQ(m[i].message, expected[i].first);
        EXPECT_EQ(m[i].wparam, expected[i].second);
    }
    EXPECT_EQ(m[5].lparam, Platform::makeLParam(640, 480)); // restored: the client size
}

TEST_F(NullWindowTest, MouseEventsCarryClientCoordinatesAndButtonState)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    Platform::processEvent(e);

    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    // In the low 16 bits -5 is stored as 0xFFFB, so reading it back must extend the sign or it
    // would come out as 65531.
    e.motion.x = -5; // outside the client area while the button is held
    e.motion.y = 700;
    e.motion.state = SDL_BUTTON_LMASK;
    Platform::processEvent(e);

    std::memset(&e, 0, sizeof e);
    // A wheel event has no field for held buttons. The MK_LBUTTON expected in its low word has to
    // be remembered from the press above. One notch towards the user, -1, becomes -120 in the high
    // word.
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -1;
    e.wheel.preciseY = -1.0f;
    e.wheel.mouseX = 3;
    e.wheel.mouseY = 4;
    Platform::processEvent(e);

    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEBUTTONUP;
    // X2 is released without a press before it. The message must still come, with the button named
    // in the high word of wparam.
    e.button.button = SDL_BUTTON_X2;
    Platform::processEvent(e);

    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 1;
    e.button.y = 2;
    Platform::processEvent(e);

    const auto m = drain();
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(m[0].wparam, MK_LBUTTON);
    EXPECT_EQ(m[0].lparam, Platform::makeLParam(10, 20));
    EXPECT_EQ(m[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(m[1].wparam, MK_LBUTTON);
    EXPECT_EQ(Platform::xFromLParam(m[1].lparam), -5);
    EXPECT_EQ(Platform::yFromLParam(m[1].lparam), 700);
    EXPECT_EQ(m[2].message, WM_MOUSEWHEEL);
    EXPECT_EQ(Platform::wheelDeltaFromWParam(m[2].wparam), -WHEEL_DELTA);
    EXPECT_EQ(Platform::loWord(m[2].wparam), MK_LBUTTON);
    EXPECT_EQ(m[2].lparam, Platform::makeLParam(3, 4));
    EXPECT_EQ(m[3].message, WM_XBUTTONUP);
    EXPECT_EQ(Platform::hiWord(m[3].wparam), XBUTTON2);
    EXPECT_EQ(m[4].message, WM_LBUTTONUP);
    // The low word holds the buttons still down after the event, so the left button's own release
    // reports none.
    EXPECT_EQ(Platform::loWord(m[4].wparam), 0u);

    int x = 0, y = 0;
    // The position is that of the last mouse event, the release at 1, 2.
    ASSERT_TRUE(Platform::getCursorPosition(m_window, x, y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
}

TEST_F(NullWindowTest, ObserversSeeRawEventsBeforeTranslationAndCanBeRemoved)
{
    std::vector<uint32_t> seenTypes;
    // A count the observer would not leave behind: reading 0 later proves that it ran and found
    // the queue empty.
    size_t queuedWhenSeen = 99;
    const int id = Platform::addEventObserver([&](const SDL_Event& e) {
        seenTypes.push_back(e.type);
        Message m;
        queuedWhenSeen = 0;
        // Nothing from this event is queued yet.
        while (Platform::peekMessage(m))
            ++queuedWhenSeen;
    });
    Platform::processEvent(keyEvent(true, SDL_SCANCODE_B, SDLK_b, KMOD_NONE));
    EXPECT_EQ(queuedWhenSeen, 0u);
    EXPECT_EQ(drain().size(), 1u);
    // The observer holds references to locals of this test, so it must be removed before they go
    // out of scope. The release sent afterwards must not show up in seenTypes.
    Platform::removeEventObserver(id);
    Platform::processEvent(keyEvent(false, SDL_SCANCODE_B, SDLK_b, KMOD_NONE));
    EXPECT_EQ(seenTypes, (std::vector<uint32_t>{SDL_KEYDOWN}));
}

TEST_F(NullWindowTest, CursorClipAndVisibilityAreRemembered)
{
    int l, t, r, b;
    // The four values are still unset here. They may be read only after getCursorClip has returned
    // true.
    EXPECT_FALSE(Platform::getCursorClip(m_window, l, t, r, b));
    Platform::clipCursor(m_window, true, 8, 0, 632, 480);
    ASSERT_TRUE(Platform::getCursorClip(m_window, l, t, r, b));
    EXPECT_EQ(l, 8);
    EXPECT_EQ(r, 632);
    Platform::clipCursor(m_window, false);
    EXPECT_FALSE(Platform::getCursorClip(m_window, l, t, r, b));

    Platform::hideWindow(m_window);
    EXPECT_TRUE(Platform::isWindowHidden(m_window));
    // Raising a hidden window must also show it again, with no separate call.
    Platform::raiseWindow(m_window);
    EXPECT_FALSE(Platform::isWindowHidden(m_window));
}
} // namespace
