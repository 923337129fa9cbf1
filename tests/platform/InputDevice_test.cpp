/*
 * Drives the keyboard and mouse devices with hand-built SDL events and checks what they buffer,
 * what state they report and which result codes they return. The helpers turn a key, a button or a
 * focus change into an SDL_Event and pass it to processEvent; the tests read the outcome back
 * through iInputDevice. A device is set up in a fixed order, cooperative level, buffer size, then
 * acquire, because the first two are refused once it is acquired. Tests that take the focus away
 * give it back before they end.
 */
#include "platform/DikCodes.h"
#include "platform/InputDevice.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Platform;

namespace
{
// A held key arrives as a further SDL_KEYDOWN with repeat set to 1, so the flag is separate from
// down. The event is zeroed first, so the fields not set here are 0.
void key(SDL_Scancode scancode, bool down, bool repeat = false)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    processEvent(event);
}

// Takes SDL's button number, in which left is 1, not the zero-based index that the device reports.
void button(int sdlButton, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<uint8_t>(sdlButton);
    processEvent(event);
}

// SDL 2 has no event type of its own for a focus change: it comes as SDL_WINDOWEVENT, with the
// change in window.event.
void focus(bool gained)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    processEvent(event);
}

class InputDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WindowDesc desc;
        desc.width = 320;
        desc.height = 200;
        m_window = createWindow(desc);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
        // window.
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override
    {
        destroyWindow(m_window);
        // processEvent is a free function, so what it queued is not tied to this fixture and is
        // cleared before the next test.
        clearMessageQueue();
    }

    // Returns a device that is configured but not acquired; the test calls acquire itself. The
    // checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    std::unique_ptr<iInputDevice> make(InputDeviceKind kind, uint32_t records = 1024)
    {
        std::unique_ptr<iInputDevice> device(createInputDevice(kind));
        EXPECT_EQ(device->setCooperativeLevel(m_window, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE), DI_OK);
        EXPECT_EQ(device->setBufferSize(records), DI_OK);
        return device;
    }

    // Reads everything buffered: the result, and (offset, data) pairs.
    int32_t read(iInputDevice& device, std::vector<std::pair<uint32_t, uint32_t>>& out, uint32_t max = 64)
    {
        std::vector<InputRecord> records(max);
        // count goes in as the room in records and comes back as the number delivered. The tests
        // expect 0 after an error; otherwise the loop would copy zeroed records into out.
        uint32_t count = max;
        int32_t result = device.getDeviceData(records.data(), count);
        out.clear();
        for (uint32_t i = 0; i < count; ++i)
            out.emplace_back(records[i].offset, records[i].data);
        return result;
    }

    WindowHandle m_window = nullptr;
};

using Records = std::vector<std::pair<uint32_t, uint32_t>>;
} // namespace

TEST(InputDeviceCodes, ScanCodesMapToPcKeyCodes)
{
    // The codes are written as numbers, not as DIK_ constants, so a wrong constant cannot hide a
    // wrong mapping. A key without a code, such as F16, gives 0.
    const std::pair<SDL_Scancode, uint8_t> cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},        {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_BACKSPACE, 14},    {SDL_SCANCODE_Q, 16},         {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_A, 30},            {SDL_SCANCODE_L, 38},         {SDL_SCANCODE_NONUSHASH, 43},
        {SDL_SCANCODE_Z, 44},            {SDL_SCANCODE_M, 50},         {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_F1, 59},           {SDL_SCANCODE_F10, 68},       {SDL_SCANCODE_KP_0, 82},
        {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_F12, 88},     {SDL_SCANCODE_F15, 102},
        {SDL_SCANCODE_KP_ENTER, 156},    {SDL_SCANCODE_RCTRL, 157},    {SDL_SCANCODE_KP_DIVIDE, 181},
        {SDL_SCANCODE_RALT, 184},        {SDL_SCANCODE_HOME, 199},     {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_LEFT, 203},        {SDL_SCANCODE_RIGHT, 205},    {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_DELETE, 211},      {SDL_SCANCODE_LGUI, 219},     {SDL_SCANCODE_MEDIASELECT, 237},
        {SDL_SCANCODE_F16, 0},           {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const auto& [scancode, code] : cases)
        EXPECT_EQ(dikFromScancode(scancode), code) << SDL_GetScancodeName(scancode);

    // The window system reports the user's primary button as left, swapped
    // or not: left is always button 0.
    const std::pair<int, int> buttons[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2},
                                           {SDL_BUTTON_X1, 3},   {SDL_BUTTON_X2, 4},    {8, 7},
                                           {0, -1},              {9, -1}};
    // SDL counts left 1, middle 2, right 3, while the index runs left 0, right 1, middle 2, so
    // middle and right trade places. From X1 on the index is SDL's number less one: 8 gives 7.
    // Numbers outside 1 to 8 give -1.
    for (const auto& [sdl, index] : buttons)
        EXPECT_EQ(mouseButtonFromSDL(sdl), index) << sdl;
}

TEST_F(InputDeviceTest, BuffersOnlyWhileAcquiredAndReportsFocusLossOnce)
{
    auto keyboard = make(InputDeviceKind::Keyboard);
    Records got;

    // Not acquired yet: nothing is collected.
    key(SDL_SCANCODE_A, true);
    EXPECT_EQ(read(*keyboard, got), DX::DIERR_NOTACQUIRED);
    EXPECT_TRUE(got.empty());

    ASSERT_EQ(keyboard->acquire(), DI_OK);
    EXPECT_EQ(keyboard->acquire(), DI_NOEFFECT);
    EXPECT_EQ(keyboard->setBufferSize(8), DX::DIERR_ACQUIRED);
    // The press of A came before acquire and was not collected, so its release stands alone in the
    // buffer.
    key(SDL_SCANCODE_A, false);
    key(SDL_SCANCODE_B, true);
    key(SDL_SCANCODE_B, true, true); // repeat: not an event
    key(SDL_SCANCODE_RIGHT, true);
    key(SDL_SCANCODE_F16, true); // no key code: not an event
    EXPECT_EQ(read(*keyboard, got), DI_OK);
    // Five events went in and three records come out, in the order sent; 0x80 is a press, 0x00 a
    // release.
    EXPECT_EQ(got, (Records{{DIK_A, 0x00}, {DIK_B, 0x80}, {DIK_RIGHT, 0x80}}));

    uint8_t keys[256] = {};
    ASSERT_EQ(keyboard->getKeyboardState(keys), DI_OK);
    // The state is kept apart from the buffer: the read above emptied the records, yet B still
    // counts as held.
    EXPECT_EQ(keys[DIK_B], 0x80);
    EXPECT_EQ(keys[DIK_A], 0x00);
    MouseState wrongKind;
    EXPECT_EQ(keyboard->getMouseState(wrongKind), DX::E_INVALIDARG);

    // The focus goes: buffer and held keys dropped, the loss reported once.
    key(SDL_SCANCODE_C, true);
    focus(false);
    EXPECT_FALSE(keyboard->isAcquired());
    // The press of C is gone, so the loss takes the place of the data. This read uses the report
    // up, and the next one finds a device that is simply not acquired.
    EXPECT_EQ(read(*keyboard, got), DX::DIERR_INPUTLOST);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(read(*keyboard, got), DX::DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->getKeyboardState(keys), DX::DIERR_NOTACQUIRED);
    // A foreground device cannot be acquired without the focus.
    EXPECT_EQ(keyboard->acquire(), DX::DIERR_OTHERAPPHASPRIO);

    focus(true);
    ASSERT_EQ(keyboard->acquire(), DI_OK);
    ASSERT_EQ(keyboard->getKeyboardState(keys), DI_OK);
    // No release of B was sent, yet it reads as up. Otherwise a key let go while another window
    // had the focus would seem held from then on.
    EXPECT_EQ(keys[DIK_B], 0x00);
    EXPECT_EQ(read(*keyboard, got), DI_OK);
    EXPECT_TRUE(got.empty());

    // Unacquired on purpose: no loss to report.
    EXPECT_EQ(keyboard->unacquire(), DI_OK);
    EXPECT_EQ(read(*keyboard, got), DX::DIERR_NOTACQUIRED);
}

TEST_F(InputDeviceTest, FullBufferDropsNewerEventsAndSaysSo)
{
    auto keyboard = make(InputDeviceKind::Keyboard, 2);
    ASSERT_EQ(keyboard->acquire(), DI_OK);
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_B, true);
    key(SDL_SCANCODE_C, true);
    Records got;
    // The overflow result still comes with data: the two oldest records are delivered and C is
    // lost. The next read is DI_OK, so an overflow is reported once.
    EXPECT_EQ(read(*keyboard, got), DI_BUFFEROVERFLOW);
    EXPECT_EQ(got, (Records{{DIK_A, 0x80}, {DIK_B, 0x80}}));
    EXPECT_EQ(read(*keyboard, got), DI_OK);

    // A short read leaves the rest; a read without a destination discards.
    key(SDL_SCANCODE_A, false);
    key(SDL_SCANCODE_B, false);
    // Two releases wait and max = 1 takes only A's. B's stays, and with C's added below the
    // discarding read counts 2.
    EXPECT_EQ(read(*keyboard, got, 1), DI_OK);
    EXPECT_EQ(got, (Records{{DIK_A, 0x00}}));
    key(SDL_SCANCODE_C, false);
    uint32_t count = INPUT_INFINITE;
    EXPECT_EQ(keyboard->getDeviceData(nullptr, count), DI_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(read(*keyboard, got), DI_OK);
    EXPECT_TRUE(got.empty());
}

TEST_F(InputDeviceTest, MouseBuffersButtonsAndSumsMovementBetweenStateReads)
{
    auto mouse = make(InputDeviceKind::Mouse);
    ASSERT_EQ(mouse->acquire(), DI_OK);
    button(SDL_BUTTON_LEFT, true);
    button(SDL_BUTTON_RIGHT, true);
    button(SDL_BUTTON_LEFT, false);
    key(SDL_SCANCODE_A, true); // a key is not the mouse's

    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = 3;
    event.motion.yrel = -1;
    // Sent twice so that summing shows: x is 3 + 3 = 6 and y is -1 - 1 = -2.
    processEvent(event);
    processEvent(event);
    event = SDL_Event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = 1;
    processEvent(event);
    event.wheel.y = 1;
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED; // natural scrolling: the user's "up"
    processEvent(event);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.y = -3;
    processEvent(event);

    Records got;
    EXPECT_EQ(read(*mouse, got), DI_OK);
    // Movement and wheel leave no records here and show only in the state. A button's offset is
    // DIMOFS_BUTTON0 plus its index.
    EXPECT_EQ(got, (Records{{DIMOFS_BUTTON0, 0x80}, {DIMOFS_BUTTON0 + 1, 0x80}, {DIMOFS_BUTTON0, 0x00}}));

    MouseState state;
    ASSERT_EQ(mouse->getMouseState(state), DI_OK);
    EXPECT_EQ(state.x, 6);
    EXPECT_EQ(state.y, -2);
    // One wheel step counts 120 and a flipped event changes sign: 1 - 1 - 3 = -3 steps, so -360.
    // Without the sign change the sum would be -120.
    EXPECT_EQ(state.z, -360);
    EXPECT_EQ(state.buttons[0], 0x00);
    EXPECT_EQ(state.buttons[1], 0x80);
    // Movement is counted from the previous read.
    ASSERT_EQ(mouse->getMouseState(state), DI_OK);
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.z, 0);
    // Buttons are levels, not sums, so the right one stays down while the movement starts again
    // from 0.
    EXPECT_EQ(state.buttons[1], 0x80);
    uint8_t keys[256];
    EXPECT_EQ(mouse->getKeyboardState(keys), DX::E_INVALIDARG);

    focus(false);
    // A state read reports the loss as well, and uses it up just as a buffered read does.
    EXPECT_EQ(mouse->getMouseState(state), DX::DIERR_INPUTLOST);
    EXPECT_EQ(mouse->getMouseState(state), DX::DIERR_NOTACQUIRED);
    focus(true);
}

TEST_F(InputDeviceTest, CooperativeLevelAndFactory)
{
    std::unique_ptr<iInputDevice> device(createInputDevice(InputDeviceKind::Keyboard));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getKind(), InputDeviceKind::Keyboard);
    // One choice is needed from each pair of flags. Here exclusive or nonexclusive is missing; the
    // next call names both foreground and background.
    EXPECT_EQ(device->setCooperativeLevel(m_window, DISCL_FOREGROUND), DX::E_INVALIDARG);
    EXPECT_EQ(device->setCooperativeLevel(m_window, DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NONEXCLUSIVE),
              DX::E_INVALIDARG);
    EXPECT_EQ(device->setCooperativeLevel(nullptr, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE), DX::E_INVALIDARG);
    // A background device keeps working without the focus.
    ASSERT_EQ(device->setCooperativeLevel(m_window, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE), DI_OK);
    ASSERT_EQ(device->setBufferSize(4), DI_OK);
    // The focus goes before acquire, at which point a foreground device would get
    // DIERR_OTHERAPPHASPRIO.
    focus(false);
    ASSERT_EQ(device->acquire(), DI_OK);
    key(SDL_SCANCODE_A, true);
    Records got;
    EXPECT_EQ(read(*device, got), DI_OK);
    EXPECT_EQ(got.size(), 1u);
    focus(true);
    // The arguments are valid and the focus is back, so the refusal comes from the device still
    // being acquired.
    EXPECT_EQ(device->setCooperativeLevel(m_window, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE), DX::DIERR_ACQUIRED);

    // A set factory takes over createInputDevice, and its null goes straight to the caller. The
    // empty factory below brings the usual devices back; without it, later tests would get null
    // too.
    setInputDeviceFactory([](InputDeviceKind) -> iInputDevice* { return nullptr; });
    EXPECT_EQ(createInputDevice(InputDeviceKind::Mouse), nullptr);
    setInputDeviceFactory({});
    std::unique_ptr<iInputDevice> mouse(createInputDevice(InputDeviceKind::Mouse));
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->getKind(), InputDeviceKind::Mouse);
}
