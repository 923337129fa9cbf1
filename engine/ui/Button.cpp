#include "ui/Button.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/LogManager.h"
#include "core/Math.h"
#include "core/Matrix3.h"
#include "core/Rect.h"
#include "core/UIni.h"
#include "render/Texture.h"
#include "ui/Picture.h"
#include "ui/Text.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace UI
{
// === iButton =================================================================

iButton::iButton(cComponent* parent) : cPanel(parent), m_alive(std::make_shared<bool>(true)) {}

iButton::~iButton()
{
    *m_alive = false;
}

void iButton::setTextureNormal(const WString& path)
{
    m_textures[BS_NORMAL] = path;
    textureChanged();
}

void iButton::setTexturePressed(const WString& path)
{
    m_textures[BS_PRESSED] = path;
    textureChanged();
}

void iButton::setTextureHover(const WString& path)
{
    m_textures[BS_HOVER] = path;
    textureChanged();
}

void iButton::setTextureDisabled(const WString& path)
{
    m_textures[BS_DISABLED] = path;
    textureChanged();
}

void iButton::enableButton()
{
    enable();
    activate();
}

void iButton::disableButton()
{
    disable();
    deactivate();
}

void iButton::playSoundActive()
{
    cUIManager::getPlayUISoundFunc()(m_sound_active);
}

void iButton::playSoundPressed()
{
    cUIManager::getPlayUISoundFunc()(m_sound_pressed);
}

bool iButton::runCallback(Callback callback)
{
    if (callback == nullptr)
        return true;
    // The callback may delete the button (closing its dialog, say).
    const std::shared_ptr<bool> alive = m_alive;
    callback(this);
    return *alive;
}

void iButton::raiseCursorState()
{
    if (iInput* input = iInput::getInstance())
        input->setCursorState(true);
}

void iButton::playStateEntry(eBtnState state)
{
    if (state == BS_HOVER) {
        if (m_state != BS_PRESSED)
            playSoundActive();
        raiseCursorState();
    } else if (state == BS_PRESSED) {
        playSoundPressed();
    }
}

void iButton::bindMouse(Callback onRelease, Callback onPress)
{
    bind(CONTROL_MOUSE_RELEASED, onRelease, this);
    bind(CONTROL_MOUSE_PRESSED, onPress, this);
}

void iButton::unbindMouse(Callback onRelease, Callback onPress)
{
    unbind(CONTROL_MOUSE_RELEASED, onRelease, this);
    unbind(CONTROL_MOUSE_PRESSED, onPress, this);
}

bool iButton::cursorInAbsoluteRegion(const Vector2& size, const Poly& poly)
{
    if (!isEnabled() || !isActive() || !isVisible())
        return false;
    const Vector2 cursor = getCursorPos();
    const Vector2 centre = getAbsolutePosition();
    if (poly.getPointCount() >= 3)
        return Math::pointInPolygon(cursor - centre, poly);
    const Vector2 half = size * getScale() * 0.5f;
    return Math::pointInRect(cursor, Rect(centre - half, centre + half));
}

void iButton::beginTeardown()
{
    m_dying = true;
    hide();
    disable();
    deactivate();
}

void iButton::replaceWithClonesOf(cText*& text, cText* sourceText, cPicture*& picture, cPicture* sourcePicture)
{
    replaceWithCloneOf(text, sourceText);
    replaceWithCloneOf(picture, sourcePicture);
    picture->setDeep(0.0f);
    text->setDeep(0.5f);
}

void iButton::copyBaseTo(iButton& copy) const
{
    copyStates(m_textures, copy.m_textures);
    copy.m_source_ini = m_source_ini;
    copy.m_source_section = m_source_section;
}

void iButton::copyStates(const WString from[STATE_COUNT], WString to[STATE_COUNT])
{
    std::copy(from, from + STATE_COUNT, to);
}

bool iButton::setTextChanged(cText* text, void (cText::*setter)(const WString&), const WString& value)
{
    const WString before = text->getText();
    (text->*setter)(value);
    return text->getText() != before;
}

void iButton::applyFontTextures(cText* text, const WString regular[STATE_COUNT], const WString bold[STATE_COUNT],
                                eBtnState state)
{
    text->setFontTextureName(regular[state], cText::FONT_REGULAR);
    text->setFontTextureName(bold[state], cText::FONT_BOLD);
}

void iButton::cLayoutWarning::report(const iButton& button, const WString& text)
{
    if (m_loading != 0)
        return;
    if (!m_warned)
        button.logWarning(text);
    m_warned = true;
}

void iButton::loadBase(iUIni* ini, const WString& section)
{
    loadIncludedSection(ini, section);
    cControl::loadUIni(ini, section);
    rememberSource(ini, section);
}

void iButton::loadText(cText* text, iUIni* ini, const WString& section)
{
    const WString key = ini->get(section, u"text");
    if (!key.empty())
        text->setTextID(key);
    text->loadUIni(ini, section);
    text->setDeep(0.5f);
    text->clearOwnerTransform();
}

void iButton::readTextLook(iUIni* ini, const WString& section, cText* text, Vector2& offset, Color& color,
                           Vector2& scale)
{
    Utils::fromWString(offset, ini->get(section, u"text_offset"));
    text->setPosition(offset);
    Utils::fromWString(color, ini->get(section, u"text_color"));
    text->setColor(color);
    Utils::fromWString(scale, ini->get(section, u"text_scale"));
    text->setScale(scale);
}

void iButton::readFontTextures(iUIni* ini, const WString& section, WString regular[STATE_COUNT],
                               WString bold[STATE_COUNT])
{
    static const struct
    {
        const char16_t* key;
        eBtnState state;
    } keys[] = {{u"font_normal", BS_NORMAL}, {u"font_pressed", BS_PRESSED}, {u"font_hover", BS_HOVER},
                {u"font_disabled", BS_DISABLED}};
    for (const auto& k : keys) {
        const WString value = ini->get(section, k.key);
        if (!value.empty())
            regular[k.state] = value;
    }
    for (const auto& k : keys) {
        const WString value = ini->get(section, WString(k.key) + u"_bold");
        if (!value.empty())
            bold[k.state] = value;
    }
}

void iButton::readTextures(iUIni* ini, const WString& section)
{
    static const struct
    {
        const char16_t* key;
        eBtnState state;
    } keys[] = {{u"texture_normal", BS_NORMAL}, {u"texture_pressed", BS_PRESSED}, {u"texture_hover", BS_HOVER},
                {u"texture_disabled", BS_DISABLED}};
    for (const auto& k : keys) {
        const WString value = ini->get(section, k.key);
        if (!value.empty())
            m_textures[k.state] = value;
    }
}

void iButton::readSounds(iUIni* ini, const WString& section)
{
    const WString active = ini->get(section, u"sound_active");
    if (!active.empty())
        m_sound_active = active;
    const WString pressed = ini->get(section, u"sound_pressed");
    if (!pressed.empty())
        m_sound_pressed = pressed;
}

void iButton::rememberSource(iUIni* ini, const WString& section)
{
    m_source_ini = ini->getName();
    m_source_section = section;
}

void iButton::logWarning(const WString& text) const
{
    iLogManager* logs = iLogManager::getInstance();
    if (logs == nullptr)
        return;
    if (iLog* log = logs->getLog(u"game"))
        log->write(LOG_WARNING, text + u" (ini \"" + m_source_ini + u"\", section \"" + m_source_section + u"\")");
}

// === cButton =================================================================

cButton::cButton(cComponent* parent) : iButton(parent)
{
    for (unsigned s = 0; s < STATE_COUNT; ++s) {
        m_text_offsets[s] = Vector2(0.0f, 0.0f);
        m_text_scales[s] = Vector2(1.0f, 1.0f);
        m_text_colors[s] = Color(1.0f, 1.0f, 1.0f, 1.0f);
        m_text_alphas[s] = 255;
    }
    m_text = new cText(this);
    m_picture = new cPicture(this);
    m_text->show();
    m_text->enable();
    m_text->activate();
    m_picture->show();
    m_picture->enable();
    m_picture->activate();
}

cButton::~cButton()
{
    beginTeardown();
    unpinChild(m_text, true);
    unpinChild(m_picture, true);
    delete m_text;
    m_text = nullptr;
    delete m_picture;
    m_picture = nullptr;
}

iButton* cButton::createButton(cComponent* parent)
{
    return new cButton(parent);
}

void cButton::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadBase(ini, section);

    auto value = [&](const char16_t* key) { return ini->get(section, key); };

    loadText(m_text, ini, section);

    // Text look per state: the key for all states fills the four entries
    // when it has a value, then each state's own key overrides its entry.
    static const char16_t* const suffixes[STATE_COUNT] = {u"_normal", u"_pressed", u"_hover", u"_disabled"};
    static const eBtnState suffixStates[STATE_COUNT] = {BS_NORMAL, BS_PRESSED, BS_HOVER, BS_DISABLED};
    auto readLook = [&](const WString& key, auto* entries) {
        const WString all = ini->get(section, key);
        if (!all.empty())
            for (unsigned s = 0; s < STATE_COUNT; ++s)
                Utils::fromWString(entries[s], all);
        for (unsigned i = 0; i < STATE_COUNT; ++i)
            Utils::fromWString(entries[suffixStates[i]], ini->get(section, key + suffixes[i]));
    };
    readLook(u"text_offset", m_text_offsets);
    readLook(u"text_color", m_text_colors);
    readLook(u"text_scale", m_text_scales);
    readLook(u"text_alpha", m_text_alphas);

    readFontTextures(ini, section, m_font_textures, m_font_textures_bold);

    Utils::fromWString(m_size, value(u"size"));
    m_picture->setScale(1.0f);
    m_size_given = m_size.x != 0.0f || m_size.y != 0.0f;

    readTextures(ini, section);
    m_picture->setPosition(Vector2(0.0f, 0.0f));
    m_picture->setDeep(0.0f);

    readSounds(ini, section);
    m_poly.loadUIni(ini, section);

    pinChild(m_picture, true);
    pinChild(m_text, true);
    setPosition(getPosition());
    updateState();
    // The state may have been taken by the hooks above, before this
    // section's looks were read: show the look the section gives it.
    if (isState(m_state))
        applyLook(m_state);
    m_text->show();
    m_text->enable();
    m_text->activate();

    uint32_t filtering = m_text->getFilteringType();
    Utils::fromWString(filtering, value(u"auto_filtering"));
    Utils::fromWString(filtering, value(u"filtering_type"));
    const bool filtered = filtering == cText::FILTERING_AUTO || filtering == cText::FILTERING_ALWAYS;
    m_text->setFilteringType(filtered ? static_cast<cText::FilteringType>(filtering) : cText::FILTERING_NONE);
    m_picture->setAutoFiltering(filtered);
}

void cButton::process()
{
    updateState();
    cComponent::process();
}

cControl* cButton::clone(cComponent* parent)
{
    auto* copy = new cButton(parent);
    copy->cControl::operator=(*this);

    copy->replaceWithClonesOf(copy->m_text, m_text, copy->m_picture, m_picture);

    copy->m_size = m_size;
    copy->m_size_given = m_size_given;
    copy->m_poly = m_poly;
    copyBaseTo(*copy);
    copyStates(m_font_textures, copy->m_font_textures);
    copyStates(m_font_textures_bold, copy->m_font_textures_bold);
    return copy;
}

void cButton::setRenderFlag(iGraphics::eRenderFlags flag, bool value)
{
    cControl::setRenderFlag(flag, value);
    m_picture->setRenderFlag(flag, value);
}

void cButton::setTextID(const WString& key)
{
    m_text->setTextID(key);
}

void cButton::setTextIndirect(const WString& text)
{
    m_text->setTextIndirect(text);
}

const WString& cButton::getText()
{
    return m_text->getText();
}

const WString& cButton::getTextID()
{
    return m_text->getTextID();
}

void cButton::addCollidePoint(const Vector2& point)
{
    m_poly.addPoint(point);
}

// --- per-state text look --------------------------------------------------------

void cButton::setTextOffset(Vector2 offset, eBtnState state)
{
    for (unsigned s = 0; s < STATE_COUNT; ++s)
        if (state == BS_ALL || state == s)
            m_text_offsets[s] = offset;
    if (isState(m_state))
        m_text->setPosition(m_text_offsets[m_state]);
}

void cButton::setTextScale(Vector2 scale, eBtnState state)
{
    for (unsigned s = 0; s < STATE_COUNT; ++s)
        if (state == BS_ALL || state == s)
            m_text_scales[s] = scale;
    if (isState(m_state))
        m_text->setScale(m_text_scales[m_state]);
}

void cButton::setTextColor(Color color, eBtnState state)
{
    for (unsigned s = 0; s < STATE_COUNT; ++s)
        if (state == BS_ALL || state == s)
            m_text_colors[s] = color;
    if (isState(m_state))
        m_text->setColor(m_text_colors[m_state]);
}

void cButton::setTextAlpha(uint8_t alpha, eBtnState state)
{
    for (unsigned s = 0; s < STATE_COUNT; ++s)
        if (state == BS_ALL || state == s)
            m_text_alphas[s] = alpha;
    if (isState(m_state))
        m_text->setAlphaByte(m_text_alphas[m_state]);
}

const Vector2& cButton::getTextOffset(eBtnState state)
{
    return m_text_offsets[index(state)];
}

const Vector2& cButton::getTextScale(eBtnState state)
{
    return m_text_scales[index(state)];
}

const Color& cButton::getTextColor(eBtnState state)
{
    return m_text_colors[index(state)];
}

uint8_t cButton::getTextAlpha(eBtnState state)
{
    return m_text_alphas[index(state)];
}

// --- state ------------------------------------------------------------------------

void cButton::refreshSize()
{
    if (!m_size_given) {
        iTexture* texture = m_picture->getTexture(0);
        if (texture == nullptr)
            return;
        const Point2& image = texture->getSize();
        m_size = Vector2(std::max(static_cast<float>(image.x), m_text->getWidth()),
                         std::max(static_cast<float>(image.y), m_text->getHeight()));
    }
    setCenteringOffset(m_picture->getSpriteSize() * 0.5f);
}

void cButton::setState(eBtnState state)
{
    switchState(this, state);
}

void cButton::applyLook(eBtnState state)
{
    applyFontTextures(m_text, m_font_textures, m_font_textures_bold, state);
    m_text->setColor(m_text_colors[state]);
    m_text->setPosition(m_text_offsets[state]);
    m_text->setScale(m_text_scales[state]);
    m_text->setAlphaByte(m_text_alphas[state]);
    m_picture->setTextureName(m_textures[state], 0);
    refreshSize();
}

void cButton::textureChanged()
{
    // Before the first state there is no look to refresh.
    if (!isState(m_state))
        return;
    m_picture->setTextureName(m_textures[m_state], 0);
    refreshSize();
}

void cButton::updateState()
{
    refreshState(this);
}

bool cButton::cursorInActiveRegion()
{
    if (!isEnabled() || !isActive() || !isVisible())
        return false;
    Matrix3 inverse;
    inverse.makeInverce(&getCombinedTransform());
    const Vector2 local = inverse * getCursorPos();
    if (m_poly.getPointCount() >= 3)
        return Math::pointInPolygon(local, m_poly);
    const Vector2 half = m_size * 0.5f;
    return Math::pointInRect(local, Rect(-half, half));
}

// --- hooks and mouse ----------------------------------------------------------------

void cButton::onShow()
{
    iButton::onShow();
    updateState();
}

void cButton::onEnable()
{
    iButton::onEnable();
    bindMouse(&cButton::onClick, &cButton::onMouseDown);
    updateState();
}

void cButton::onDisable()
{
    iButton::onDisable();
    unbindMouse(&cButton::onClick, &cButton::onMouseDown);
    updateState();
}

void cButton::onActivate()
{
    iButton::onActivate();
    updateState();
}

void cButton::onDeactivate()
{
    iButton::onDeactivate();
    updateState();
}

void cButton::onMouseDown(cComponent* user)
{
    handleMouseDown(static_cast<cButton*>(user));
}

void cButton::onClick(cComponent* user)
{
    handleMouseUp(static_cast<cButton*>(user));
}
} // namespace UI
