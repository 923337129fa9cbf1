/*
 * Runs a button whose picture depends on both the current state and the checked flag. The hooks,
 * process and loading call updateState, which hands over to iButton's shared refresh step, and
 * setState applies the look and the entry sound. Setters for the flag and the checked textures go
 * through textureChanged instead, which repaints silently. Mouse callbacks are bound while the
 * button is enabled, and the click callback supplies the toggle.
 */
#include "ui/CheckButton.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "ui/Picture.h"
#include "ui/Text.h"

namespace UI
{
cCheckButton::cCheckButton(cComponent* parent) : iButton(parent)
{
    m_text = new cText(this);
    m_picture = new cPicture(this);
    // The casts give the braced list one element type; it could not be deduced from a cText* next
    // to a cPicture*.
    for (cControl* child : {static_cast<cControl*>(m_text), static_cast<cControl*>(m_picture)}) {
        child->show();
        child->enable();
        child->activate();
    }
}

cCheckButton::~cCheckButton()
{
    beginTeardown();
    unpinChild(m_text, true);
    unpinChild(m_picture, true);
    delete m_text;
    m_text = nullptr;
    delete m_picture;
    m_picture = nullptr;
}

void cCheckButton::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadBase(ini, section);

    auto value = [&](const char16_t* key) { return ini->get(section, key); };

    loadText(m_text, ini, section);
    readTextLook(ini, section, m_text, m_text_offset, m_text_color, m_text_scale);

    readFontTextures(ini, section, m_font_textures, m_font_textures_bold);
    Utils::fromWString(m_size, value(u"size"));

    readTextures(ini, section);
    static const struct
    {
        const char16_t* key;
        eBtnState state;
    } checkedKeys[] = {{u"texture_normal_checked", BS_NORMAL}, {u"texture_pressed_checked", BS_PRESSED},
                       {u"texture_hover_checked", BS_HOVER}, {u"texture_disabled_checked", BS_DISABLED}};
    // An empty path keeps the one already held, so a second section loaded over the first replaces
    // just the checked textures it names.
    for (const auto& k : checkedKeys) {
        const WString path = value(k.key);
        if (!path.empty())
            m_checked_textures[k.state] = path;
    }
    m_picture->setPosition(Vector2(0.0f, 0.0f));
    m_picture->setDeep(0.0f);

    readSounds(ini, section);
    m_poly.loadUIni(ini, section);
    // Seeded with the present flag, so the button keeps its value if the conversion writes
    // nothing.
    bool checked = m_checked;
    Utils::fromWString(checked, value(u"checked"));
    m_checked = checked;

    pinChild(m_picture, true);
    pinChild(m_text, true);
    setPosition(getPosition());
    // On a reload the state is often unchanged, and setState then returns early without painting,
    // which is why the look is also applied directly below.
    updateState();
    // The state may have been taken by the hooks above, before this
    // section's textures, fonts and value were read: show the look the
    // section gives it.
    if (isState(m_state))
        applyLook(m_state);
}

void cCheckButton::process()
{
    updateState();
    cComponent::process();
}

cControl* cCheckButton::clone(cComponent* parent)
{
    auto* copy = new cCheckButton(parent);
    // The qualified call copies the cControl part alone. The button's own fields are copied one by
    // one below, so a new field has to be added here as well.
    copy->cControl::operator=(*this);
    copy->replaceWithClonesOf(copy->m_text, m_text, copy->m_picture, m_picture);
    copy->m_checked = m_checked;
    copy->m_size = m_size;
    copy->m_poly = m_poly;
    copy->m_text_offset = m_text_offset;
    copy->m_text_scale = m_text_scale;
    copy->m_text_color = m_text_color;
    copyBaseTo(*copy);
    copyStates(m_checked_textures, copy->m_checked_textures);
    copyStates(m_font_textures, copy->m_font_textures);
    copyStates(m_font_textures_bold, copy->m_font_textures_bold);
    return copy;
}

void cCheckButton::setTextID(const WString& key)
{
    m_text->setTextID(key);
}

void cCheckButton::setTextIndirect(const WString& text)
{
    m_text->setTextIndirect(text);
}

const WString& cCheckButton::getText()
{
    return m_text->getText();
}

const WString& cCheckButton::getTextID()
{
    return m_text->getTextID();
}

void cCheckButton::setTextOffset(Vector2 offset)
{
    m_text_offset = offset;
    m_text->setPosition(offset);
}

void cCheckButton::addCollidePoint(const Vector2& point)
{
    m_poly.addPoint(point);
}

// Repaints the picture for the state already held, without a sound and without touching the fonts.
// The isState test also protects textureOf, which uses the state as an array index.
void cCheckButton::textureChanged()
{
    // Before the first state there is no look to refresh.
    if (isState(m_state))
        m_picture->setTextureName(textureOf(m_state), 0);
}

// The flag has to be stored before the repaint, because textureOf reads it: a hovered button that
// gets checked moves from m_textures[BS_HOVER] to m_checked_textures[BS_HOVER].
void cCheckButton::setChecked(bool checked)
{
    m_checked = checked;
    textureChanged();
}

void cCheckButton::setTextureCheckedNormal(const WString& path)
{
    m_checked_textures[BS_NORMAL] = path;
    textureChanged();
}

void cCheckButton::setTextureCheckedPressed(const WString& path)
{
    m_checked_textures[BS_PRESSED] = path;
    textureChanged();
}

void cCheckButton::setTextureCheckedHover(const WString& path)
{
    m_checked_textures[BS_HOVER] = path;
    textureChanged();
}

void cCheckButton::setTextureCheckedDisabled(const WString& path)
{
    m_checked_textures[BS_DISABLED] = path;
    textureChanged();
}

void cCheckButton::setAutoFiltering(bool on)
{
    m_text->setFilteringType(on ? cText::FILTERING_AUTO : cText::FILTERING_NONE);
    m_picture->setAutoFiltering(on);
}

// --- state ------------------------------------------------------------------------

void cCheckButton::applyLook(eBtnState state)
{
    applyFontTextures(m_text, m_font_textures, m_font_textures_bold, state);
    m_picture->setTextureName(textureOf(state), 0);
}

// The early return keeps the repeated calls from process from replaying the entry sound. m_state
// is written last, so while the look and sound are handled it still holds the state being left.
void cCheckButton::setState(eBtnState state)
{
    if (state == m_state)
        return;
    // Any other value is only stored.
    if (isState(state)) {
        applyLook(state);
        playStateEntry(state);
    }
    m_state = state;
}

void cCheckButton::updateState()
{
    // Normal and disabled play no sound, so taking them through setState
    // is the silent change of look this button makes there.
    refreshState(this);
}

bool cCheckButton::cursorInActiveRegion()
{
    return cursorInAbsoluteRegion(m_size, m_poly);
}

// --- hooks and mouse ----------------------------------------------------------------

void cCheckButton::onShow()
{
    iButton::onShow();
    updateState();
}

void cCheckButton::onEnable()
{
    iButton::onEnable();
    // onDisable must unbind this same pair of functions, or a disabled button would go on
    // receiving mouse events.
    bindMouse(&cCheckButton::onClick, &cCheckButton::onMouseDown);
    updateState();
}

void cCheckButton::onDisable()
{
    iButton::onDisable();
    unbindMouse(&cCheckButton::onClick, &cCheckButton::onMouseDown);
    updateState();
}

void cCheckButton::onActivate()
{
    iButton::onActivate();
    updateState();
}

void cCheckButton::onDeactivate()
{
    iButton::onDeactivate();
    updateState();
}

void cCheckButton::onMouseDown(cComponent* user)
{
    handleMouseDown(static_cast<cCheckButton*>(user));
}

// Passes the toggle to the shared release step as an action. It flips m_checked directly, not
// through setChecked, so the toggle itself paints nothing and the picture follows when a look is
// next applied.
void cCheckButton::onClick(cComponent* user)
{
    auto* button = static_cast<cCheckButton*>(user);
    handleMouseUp(button, [button] { button->m_checked = !button->m_checked; });
}
} // namespace UI
