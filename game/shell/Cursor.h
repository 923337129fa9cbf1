#pragma once

#include "core/Singleton.h"
#include "core/WString.h"
#include "ui/Panel.h"

#include <cstdint>

namespace UI
{
class cPicture;
}

// The game's mouse cursor: six kinds (normal, sell, move, drag terrain, kick,
// coconut) in three states each (normal; active while a control is hovered;
// pressed while the left button is held). In hardware mode (settings "Input"
// / "hardware_cursor") it is the window system's colour cursor from the
// program's cursor resources; otherwise a picture that follows the mouse.
// The level loop switches kinds; phases show and hide it.
//
// "Config/Common/cursor.ini": "COMMON" holds the panel keys; the sections
// "NORMAL", "SELL", "MOVE", "DRAG_TERRAIN", "KICK" and "COCONUT" each hold
// "normal", "active" and "pressed", the software pictures. Settings "Input"
// / "force_cursor": 1 takes the cursor resource set 11000, 2 the set 10000
// (the default); cursor kind k in state s is resource set + 3k + s.
class cCursor : public UI::cPanel, public cSingleton<cCursor>
{
public:
    enum eKind : int32_t
    {
        NORMAL = 0,
        SELL = 1,
        MOVE = 2,
        DRAG_TERRAIN = 3,
        KICK = 4,
        COCONUT = 5,
    };
    enum eState : int32_t
    {
        STATE_NORMAL = 0,
        STATE_ACTIVE = 1,
        STATE_PRESSED = 2,
    };
    static constexpr int KIND_COUNT = 6;
    static constexpr int STATE_COUNT = 3;
    static constexpr int CURSOR_COUNT = KIND_COUNT * STATE_COUNT;
    static constexpr int SET_CURRENT = 10000;
    static constexpr int SET_CLASSIC = 11000;
    static constexpr const char16_t* CONFIG = u"Config/Common/cursor.ini";

    explicit cCursor(cComponent* parent);
    ~cCursor() override;

    void process() override;

    // Shows the cursor in state s of the current kind (0..2; others are ignored).
    void setState(int state);
    // Changes the kind (0..5; others are ignored), keeping the state.
    void setKind(int kind);

    int getKind() const { return m_kind; }
    int getState() const { return m_state; }
    bool isHardware() const { return m_hardware; }
    // Hardware (true) or software cursor; setState applies it.
    void setHardware(bool hardware) { m_hardware = hardware; }
    bool isPressed() const { return m_pressed; }
    // The resource set the hardware cursors came from.
    int getResourceSet() const { return m_resource_set; }
    // The system arrow, shown while the window is inactive.
    void* getArrow() const { return m_arrow; }
    void* getHandle(int kind, int state) const;
    const WString& getTexture(int kind, int state) const;
    UI::cPicture* getPicture() const { return m_picture; }

    // The section names of the kinds and the key names of the states.
    static const char16_t* kindName(int kind);
    static const char16_t* stateName(int state);

protected:
    void onShow() override;
    void onHide() override;
    void onEnable() override;
    void onDisable() override;

private:
    static void onLeftPressed(cComponent* cursor);
    static void onLeftReleased(cComponent* cursor);
    static void onRightPressed(cComponent* cursor);
    static void onRightReleased(cComponent* cursor);
    static bool mouseWireframeAllowed();

    void* m_handles[CURSOR_COUNT] = {};
    void* m_arrow = nullptr;
    UI::cPicture* m_picture = nullptr;
    WString m_textures[CURSOR_COUNT];
    bool m_pressed = false;
    int32_t m_state = STATE_NORMAL;
    int32_t m_kind = NORMAL;
    bool m_hardware = false;
    int32_t m_resource_set = SET_CURRENT;
};
