/*
 * Shows the mouse cursor either as a window system cursor or as a child picture that follows the
 * mouse. The constructor loads the handles and the texture names for every pair of kind and state,
 * and setState puts one pair on screen; changes of kind, showing, hiding and process all go
 * through it. The left button handlers only record the press, and process turns that record and
 * the hover flag of the input object into a state.
 */
#include "shell/Cursor.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/LogManager.h"
#include "core/Settings.h"
#include "app/TallowKiln.h"
#include "render/Graphics.h"
#include "render/SystemCursor.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "ui/Picture.h"

namespace
{
// Indexed by eKind, and the state names below by eState, so the order must follow those enums.
const char16_t* const KIND_NAMES[cCursor::KIND_COUNT] = {u"NORMAL", u"SELL", u"MOVE",
                                                         u"DRAG_TERRAIN", u"KICK", u"COCONUT"};
const char16_t* const STATE_NAMES[cCursor::STATE_COUNT] = {u"normal", u"active", u"pressed"};

bool setting(const char16_t* section, const char16_t* key, bool fallback)
{
    bool value = fallback;
    if (iSettings* settings = iSettings::getInstance())
        Utils::fromWString(value, settings->get(section, key));
    return value;
}

void logNotice(const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        logs->getLog(u"game")->write(LOG_NOTICE, text);
}

// The program's resources, as the engine object was given them.
const void* programInstance()
{
    // The instance is asked for only while the engine object exists; otherwise the cursors are
    // loaded with a null instance.
    return cTallowKiln::m_this != nullptr ? cTallowKiln::getHINST() : nullptr;
}

bool validKind(int kind) { return kind >= 0 && kind < cCursor::KIND_COUNT; }
bool validState(int state) { return state >= 0 && state < cCursor::STATE_COUNT; }
} // namespace

const char16_t* cCursor::kindName(int kind)
{
    return validKind(kind) ? KIND_NAMES[kind] : u"";
}

const char16_t* cCursor::stateName(int state)
{
    return validState(state) ? STATE_NAMES[state] : u"";
}

cCursor::cCursor(cComponent* parent) : UI::cPanel(parent)
{
    // Must exist before the first setState, which uses the picture in both of its branches.
    m_picture = new UI::cPicture(this);

    // Every system this runs on is a current one; the setting can still ask
    // for the classic set.
    m_resource_set = SET_CURRENT;
    // Only 1 and 2 choose a set; any other number keeps the default.
    int force = 0;
    if (iSettings* settings = iSettings::getInstance())
        Utils::fromWString(force, settings->get(u"Input", u"force_cursor"));
    if (force == 1)
        m_resource_set = SET_CLASSIC;
    else if (force == 2)
        m_resource_set = SET_CURRENT;

    const void* instance = programInstance();
    // Handles and textures share one index, kind * 3 + state: DRAG_TERRAIN pressed is 3 * 3 + 2 =
    // 11, so its resource in the current set is 10011.
    for (int i = 0; i < CURSOR_COUNT; ++i)
        m_handles[i] = cSystemCursor::loadResource(instance, m_resource_set + i);
    m_arrow = cSystemCursor::arrow();

    // Only "COMMON" is demanded here; the sections of the kinds are read below without that check.
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON"});
    UI::cPanel::loadUIni(ini, u"COMMON");
    for (int kind = 0; kind < KIND_COUNT; ++kind)
        for (int state = 0; state < STATE_COUNT; ++state)
            m_textures[kind * STATE_COUNT + state] = ini->get(KIND_NAMES[kind], STATE_NAMES[state]);

    m_hardware = setting(u"Input", u"hardware_cursor", false);
    if (iInput* input = iInput::getInstance())
        input->applyCursorSettings();

    setState(m_state);
    setState(m_state);
    setPosition(getCursorPos());
    pinChild(m_picture, true);
    m_picture->show();
    m_picture->activate();

    enable();
    activate();
    logNotice(u"Cursor created.");
}

cCursor::~cCursor()
{
    // Done while the object is still a cCursor: in the base destructor a virtual call would no
    // longer reach the overrides here, such as onDisable with its unbinding.
    hide();
    disable();
    deactivate();
    // The window system must let go of the current cursor before the handles are destroyed below.
    cSystemCursor::set(nullptr);
    for (void*& handle : m_handles) {
        cSystemCursor::destroy(handle);
        handle = nullptr;
    }
    logNotice(u"Cursor destroyed.");
}

void* cCursor::getHandle(int kind, int state) const
{
    return validKind(kind) && validState(state) ? m_handles[kind * STATE_COUNT + state] : nullptr;
}

const WString& cCursor::getTexture(int kind, int state) const
{
    return validKind(kind) && validState(state) ? m_textures[kind * STATE_COUNT + state] : WString::EMPTY;
}

// There is no early return for an unchanged state, because setKind, onShow, onHide and a changed
// hardware flag all need the same state applied again.
void cCursor::setState(int state)
{
    if (!validState(state))
        return;
    const int index = m_kind * STATE_COUNT + state;
    // A hardware cursor whose picture could not be made falls back to the
    // software picture rather than leaving the player without a cursor.
    if (m_hardware && m_handles[index] != nullptr) {
        m_picture->hide();
        // A hidden cursor passes null, so a state change while hidden does not bring the system
        // cursor back.
        cSystemCursor::set(isVisible() ? m_handles[index] : nullptr);
    } else {
        m_picture->setTextureName(m_textures[index], 0);
        // Takes the system cursor away so that it is not seen together with the picture.
        cSystemCursor::set(nullptr);
        m_picture->show();
    }
    m_state = state;
}

void cCursor::setKind(int kind)
{
    if (!validKind(kind) || kind == m_kind)
        return;
    m_kind = kind;
    setState(m_state);
}

void cCursor::onShow()
{
    setState(m_state);
    UI::cPanel::onShow();
}

void cCursor::onHide()
{
    setState(m_state);
    UI::cPanel::onHide();
}

// A held left button wins over hovering. The position and state change only while the cursor is
// enabled and visible.
void cCursor::process()
{
    iInput* input = iInput::getInstance();
    if (isEnabled() && isVisible()) {
        setPosition(getCursorPos());
        if (m_pressed) {
            setState(STATE_PRESSED);
        } else {
            const int wanted = input != nullptr && input->getCursorState() ? STATE_ACTIVE : STATE_NORMAL;
            if (wanted != m_state)
                setState(wanted);
        }
    }
    // Cleared on every call, even while the cursor is hidden, so the active state lasts only as
    // long as something keeps setting the flag again.
    if (input != nullptr)
        input->setCursorState(false);
    UI::cPanel::process();
}

void cCursor::onEnable()
{
    // The handlers are static and get the object through the last argument. onDisable must name
    // the same four pairs to undo this.
    bind(mousePressed(0), &cCursor::onLeftPressed, this);
    bind(mouseReleased(0), &cCursor::onLeftReleased, this);
    bind(mousePressed(1), &cCursor::onRightPressed, this);
    bind(mouseReleased(1), &cCursor::onRightReleased, this);
}

void cCursor::onDisable()
{
    unbind(mousePressed(0), &cCursor::onLeftPressed, this);
    unbind(mouseReleased(0), &cCursor::onLeftReleased, this);
    unbind(mousePressed(1), &cCursor::onRightPressed, this);
    unbind(mouseReleased(1), &cCursor::onRightReleased, this);
}

void cCursor::onLeftPressed(cComponent* cursor)
{
    static_cast<cCursor*>(cursor)->m_pressed = true;
}

void cCursor::onLeftReleased(cComponent* cursor)
{
    static_cast<cCursor*>(cursor)->m_pressed = false;
}

bool cCursor::mouseWireframeAllowed()
{
    // Both settings must be on; either one missing counts as off.
    return setting(u"Debug", u"enable_debug_features", false) && setting(u"Debug", u"mouse_wireframe", false);
}

void cCursor::onRightPressed(cComponent*)
{
    if (mouseWireframeAllowed())
        if (iGraphics* graphics = iGraphics::getInstance())
            graphics->setWireframe(1);
}

void cCursor::onRightReleased(cComponent*)
{
    if (mouseWireframeAllowed())
        if (iGraphics* graphics = iGraphics::getInstance())
            graphics->setWireframe(0);
}
