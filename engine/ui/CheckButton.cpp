#include "ui/CheckButton.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/Math.h"
#include "core/Rect.h"
#include "resources/UIni.h"
#include "ui/Picture.h"
#include "ui/Text.h"

namespace UI
{
cCheckButton::cCheckButton(cComponent* parent) : iButton(parent)
{
    m_text = new cText(this);
    m_picture = new cPicture(this);
    for (cControl* child : {static_cast<cControl*>(m_text), static_cast<cControl*>(m_picture)}) {
        child->show();
        child->enable();
        child->activate();
    }
}

cCheckButton::~cCheckButton()
{
    m_dying = true;
    hide();
    disable();
    deactivate();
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
    loadIncludedSection(ini, section);
    cControl::loadUIni(ini, section);
    rememberSource(ini, section);

    auto value = [&](const char16_t* key) { return ini->get(section, key); };

    const WString text = value(u"text");
    if (!text.empty())
        m_text->setTextID(text);
    m_text->loadUIni(ini, section);
    m_text->setDeep(0.5f);

    Utils::fromWString(m_text_offset, value(u"text_offset"));
    m_text->setPosition(m_text_offset);
    Utils::fromWString(m_text_color, value(u"text_color"));
    m_text->setColor(m_text_color);
    Utils::fromWString(m_text_scale, value(u"text_scale"));
    m_text->setScale(m_text_scale);

    readFontTextures(ini, section, m_font_textures, m_font_textures_bold);
    Utils::fromWString(m_size, value(u"size"));

    readTextures(ini, section);
    static const struct
    {
        const char16_t* key;
        eBtnState state;
    } checkedKeys[] = {{u"texture_normal_checked", BS_NORMAL}, {u"texture_pressed_checked", BS_PRESSED},
                       {u"texture_hover_checked", BS_HOVER}, {u"texture_disabled_checked", BS_DISABLED}};
    for (const auto& k : checkedKeys) {
        const WString path = value(k.key);
        if (!path.empty())
            m_checked_textures[k.state] = path;
    }
    m_picture->setPosition(Vector2(0.0f, 0.0f));
    m_picture->setDeep(0.0f);

    readSounds(ini, section);
    m_poly.loadUIni(ini, section);
    bool checked = m_checked;
    Utils::fromWString(checked, value(u"checked"));
    m_checked = checked;

    pinChild(m_picture, true);
    pinChild(m_text, true);
    setPosition(getPosition());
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
    copy->cControl::operator=(*this);
    copy->unpinChild(copy->m_text, true);
    copy->unpinChild(copy->m_picture, true);
    delete copy->m_text;
    delete copy->m_picture;
    copy->m_text = static_cast<cText*>(m_text->clone(copy));
    copy->m_picture = static_cast<cPicture*>(m_picture->clone(copy));
    copy->pinChild(copy->m_picture, true);
    copy->pinChild(copy->m_text, true);
    copy->m_picture->setDeep(0.0f);
    copy->m_text->setDeep(0.5f);
    for (cControl* child : {static_cast<cControl*>(copy->m_text), static_cast<cControl*>(copy->m_picture)}) {
        child->show();
        child->enable();
        child->activate();
    }
    copy->m_checked = m_checked;
    copy->m_size = m_size;
    copy->m_poly = m_poly;
    copy->m_text_offset = m_text_offset;
    copy->m_text_scale = m_text_scale;
    copy->m_text_color = m_text_color;
    for (unsigned s = 0; s < STATE_COUNT; ++s) {
        copy->m_textures[s] = m_textures[s];
        copy->m_checked_textures[s] = m_checked_textures[s];
        copy->m_font_textures[s] = m_font_textures[s];
        copy->m_font_textures_bold[s] = m_font_textures_bold[s];
    }
    copy->m_source_ini = m_source_ini;
    copy->m_source_section = m_source_section;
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

void cCheckButton::textureChanged()
{
    // Before the first state there is no look to refresh.
    if (isState(m_state))
        m_picture->setTextureName(textureOf(m_state), 0);
}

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
    m_text->setFontTextureName(m_font_textures[state], cText::FONT_REGULAR);
    m_text->setFontTextureName(m_font_textures_bold[state], cText::FONT_BOLD);
    m_picture->setTextureName(textureOf(state), 0);
}

void cCheckButton::setState(eBtnState state)
{
    if (state == m_state)
        return;
    const eBtnState previous = m_state;
    if (isState(state)) {
        applyLook(state);
        if (state == BS_HOVER) {
            if (previous != BS_PRESSED)
                playSoundActive();
            raiseCursorState();
        } else if (state == BS_PRESSED) {
            playSoundPressed();
        }
    }
    m_state = state;
}

void cCheckButton::updateState()
{
    if (m_dying)
        return;
    if (isEnabled() || isActive()) {
        if (cursorInActiveRegion()) {
            // Hover also for a button that appears under the cursor and has
            // no state yet.
            if (m_state == BS_NORMAL || m_state == BS_ALL)
                setState(BS_HOVER);
        } else if (m_state != BS_NORMAL) {
            applyLook(BS_NORMAL);
            m_state = BS_NORMAL;
        }
    } else if (m_state != BS_DISABLED) {
        applyLook(BS_DISABLED);
        m_state = BS_DISABLED;
    }
}

bool cCheckButton::cursorInActiveRegion()
{
    if (!isEnabled() || !isActive() || !isVisible())
        return false;
    const Vector2 cursor = getCursorPos();
    const Vector2 centre = getAbsolutePosition();
    if (m_poly.getPointCount() >= 3)
        return Math::pointInPolygon(cursor - centre, m_poly);
    const Vector2 half = m_size * getScale() * 0.5f;
    return Math::pointInRect(cursor, Rect(centre - half, centre + half));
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
    bind(CONTROL_MOUSE_RELEASED, &cCheckButton::onClick, this);
    bind(CONTROL_MOUSE_PRESSED, &cCheckButton::onMouseDown, this);
    updateState();
}

void cCheckButton::onDisable()
{
    iButton::onDisable();
    unbind(CONTROL_MOUSE_RELEASED, &cCheckButton::onClick, this);
    unbind(CONTROL_MOUSE_PRESSED, &cCheckButton::onMouseDown, this);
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
    auto* button = static_cast<cCheckButton*>(user);
    if (!button->cursorInActiveRegion())
        return;
    if (button->m_state != BS_PRESSED) {
        button->applyLook(BS_PRESSED);
        button->playSoundPressed();
        button->m_state = BS_PRESSED;
    }
    button->runCallback(button->m_on_down);
}

void cCheckButton::onClick(cComponent* user)
{
    auto* button = static_cast<cCheckButton*>(user);
    if (!button->isActive() || !button->isVisible())
        return;
    if (!button->runCallback(button->m_on_up))
        return;
    if (button->cursorInActiveRegion() && button->m_state == BS_PRESSED) {
        button->m_checked = !button->m_checked;
        button->setState(BS_HOVER);
        button->runCallback(button->m_on_click);
    }
}
} // namespace UI
