/*
 * Keeps three pictures and a text laid out as one stretchable button. Loading, a text or texture
 * change and a state switch set m_recalculate; recalcButton then cuts the strip, sizes the centre
 * and clears the flag, and it returns at once while the flag is clear. The hooks and process ask
 * for the state through updateState, setState takes a new one, and applyLook puts that state's
 * fonts and texture on the children. A layout that cannot be made leaves the flag set, so process
 * tries again on the next frame.
 */
#include "ui/ExpButton.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "render/Texture.h"
#include "ui/Picture.h"
#include "ui/Text.h"

namespace UI
{
cExpButton::cExpButton(cComponent* parent) : iButton(parent)
{
    m_left = new cPicture(this);
    m_right = new cPicture(this);
    m_center = new cPicture(this);
    m_text = new cText(this);
    for (cControl* child : {static_cast<cControl*>(m_left), static_cast<cControl*>(m_right),
                            static_cast<cControl*>(m_center), static_cast<cControl*>(m_text)}) {
        pinChild(child, true);
        child->show();
        child->enable();
        child->activate();
    }
}

cExpButton::~cExpButton()
{
    beginTeardown();
    for (cControl* child : {static_cast<cControl*>(m_left), static_cast<cControl*>(m_right),
                            static_cast<cControl*>(m_center), static_cast<cControl*>(m_text)}) {
        unpinChild(child, true);
        delete child;
    }
    m_left = m_right = m_center = nullptr;
    m_text = nullptr;
}

iButton* cExpButton::createButton(cComponent* parent)
{
    return new cExpButton(parent);
}

void cExpButton::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadBase(ini, section);
    // The named object lives until the function returns, so the layout at the end still falls
    // within this load.
    const cLayoutWarning::cLoading loading = m_layout_warning.beginLoad();

    auto value = [&](const char16_t* key) { return ini->get(section, key); };

    loadText(m_text, ini, section);
    m_text->setPosition(Vector2(0.0f, 0.0f));

    readFontTextures(ini, section, m_font_textures, m_font_textures_bold);

    Utils::fromWString(m_texture_rect, value(u"texture_rect"));
    Utils::fromWString(m_left_offset, value(u"left_offset"));
    Utils::fromWString(m_right_offset, value(u"right_offset"));
    Utils::fromWString(m_center_size, value(u"center_size"));
    Utils::fromWString(m_border, value(u"border"));

    readTextures(ini, section);

    // The caps cover the centre where they meet; the text covers all three.
    m_center->setAutoFiltering(true);
    m_center->setDeep(0.0f);
    m_left->setDeep(0.2f);
    m_right->setDeep(0.2f);

    readSounds(ini, section);

    Utils::fromWString(m_size, value(u"size"));
    // One nonzero component is enough to switch off the automatic size. The size serves getSize
    // and the click region only; the pieces are placed without it.
    if (m_size.x != 0.0f || m_size.y != 0.0f)
        m_size_given = true;

    m_recalculate = true;
    updateState();
    // The state may have been taken by the hooks above, before this
    // section's textures and fonts were read: show the look the section
    // gives it.
    if (isState(m_state))
        applyLook(m_state);
    recalcButton();
}

void cExpButton::process()
{
    // The state comes first because a switch can change font and texture; the base process then
    // runs with this frame's layout.
    updateState();
    recalcButton();
    cComponent::process();
}

cControl* cExpButton::clone(cComponent* parent)
{
    auto* copy = new cExpButton(parent);
    copy->cControl::operator=(*this);

    // The copies keep the depths the source's children have.
    copy->replaceWithCloneOf(copy->m_text, m_text);
    copy->replaceWithCloneOf(copy->m_left, m_left);
    copy->replaceWithCloneOf(copy->m_right, m_right);
    copy->replaceWithCloneOf(copy->m_center, m_center);

    copy->m_size = m_size;
    copy->m_size_given = m_size_given;
    copy->m_poly = m_poly;
    copy->m_border = m_border;
    copy->m_texture_rect = m_texture_rect;
    copy->m_left_offset = m_left_offset;
    copy->m_right_offset = m_right_offset;
    copy->m_center_size = m_center_size;
    copyBaseTo(*copy);
    copyStates(m_font_textures, copy->m_font_textures);
    copyStates(m_font_textures_bold, copy->m_font_textures_bold);
    // The three cut rectangles are not copied: the copy's first layout works them out again from
    // m_texture_rect and the offsets.
    copy->m_recalculate = true;
    return copy;
}

void cExpButton::setRenderFlag(iGraphics::eRenderFlags flag, bool value)
{
    cControl::setRenderFlag(flag, value);
    m_left->setRenderFlag(flag, value);
    m_right->setRenderFlag(flag, value);
    m_center->setRenderFlag(flag, value);
}

void cExpButton::setTextID(const WString& key)
{
    // The automatic centre width follows the text width, so new text needs a new layout; the next
    // process makes it.
    if (setTextChanged(m_text, &cText::setTextID, key))
        m_recalculate = true;
}

void cExpButton::setTextIndirect(const WString& text)
{
    if (setTextChanged(m_text, &cText::setTextIndirect, text))
        m_recalculate = true;
}

const WString& cExpButton::getText()
{
    return m_text->getText();
}

const WString& cExpButton::getTextID()
{
    return m_text->getTextID();
}

void cExpButton::setTextOffset(Vector2 offset)
{
    m_text->setPosition(offset);
}

void cExpButton::addCollidePoint(const Vector2& point)
{
    m_poly.addPoint(point);
}

void cExpButton::setTexturesName(const WString& path)
{
    m_left->setTextureName(path, 0);
    m_right->setTextureName(path, 0);
    m_center->setTextureName(path, 0);
}

void cExpButton::textureChanged()
{
    // Before the first state there is no look to refresh.
    if (!isState(m_state))
        return;
    // The state is an array index here, so the test above must come first.
    setTexturesName(m_textures[m_state]);
    m_recalculate = true;
    recalcButton();
}

// --- layout ---------------------------------------------------------------------------

void cExpButton::recalcButton()
{
    if (!m_recalculate)
        return;

    Rect& t = m_texture_rect;
    // An all-zero rectangle means the whole texture. The texture's size is written back through
    // the reference, so later layouts cut by that stored rectangle.
    if (t == Rect(0.0f, 0.0f, 0.0f, 0.0f)) {
        iTexture* texture = m_center->getTexture(0);
        // No texture yet: lay out once there is one.
        if (texture == nullptr)
            return;
        t = Rect(0.0f, 0.0f, static_cast<float>(texture->getSize().x), static_cast<float>(texture->getSize().y));
    }
    // The test below negates the whole condition, so a NaN offset or size, which fails its
    // comparison, is refused too.
    const float lo = m_left_offset, ro = m_right_offset;
    // A centre of no width, or pieces outside the strip, would give the
    // centre an infinite or negative scale.
    if (!(t.getHeight() > 0.0f && 0.0f <= lo && lo < ro && ro <= t.getWidth())) {
        m_layout_warning.report(
            *this, u"stretchable button: needs 0 <= left_offset < right_offset <= width of texture_rect; no layout");
        return;
    }

    // With a strip from 0 to 64 and offsets 10 and 50, the left cap is 0 to 10, the centre 10 to
    // 50 and the right cap 50 to 64.
    const float tl = t.leftTop.x, tt = t.leftTop.y, tr = t.rightBottom.x, tb = t.rightBottom.y;
    m_left_rect = Rect(tl, tt, tl + lo, tb);
    m_center_rect = Rect(tl + lo, tt, tl + ro, tb);
    m_right_rect = Rect(tl + ro, tt, tr, tb);
    m_left->setTextureRect(m_left_rect, 0);
    m_center->setTextureRect(m_center_rect, 0);
    m_right->setTextureRect(m_right_rect, 0);
    // A cap of no width shows nothing (a rectangle ending at 0 would mean the
    // whole texture to the picture).
    m_left_rect.getWidth() > 0.0f ? m_left->show() : m_left->hide();
    m_right_rect.getWidth() > 0.0f ? m_right->show() : m_right->hide();

    const float lw = m_left_rect.getWidth();
    const float rw = m_right_rect.getWidth();
    const float cw = m_center_rect.getWidth();
    // Without a fixed centre size, a text 74 wide and a border of 3 give a centre of 80, so the 40
    // wide piece is scaled by 2.
    const float e = m_center_size != 0.0f ? m_center_size : 2.0f * m_border + m_text->getWidth();
    const float strip = tb - tt;
    const float textHeight = m_text->getHeight();
    // Worked out anew at each layout, so the click region follows the text: 10 + 14 + 80 = 104
    // wide in the example.
    if (!m_size_given)
        m_size = Vector2(lw + rw + e, textHeight >= strip ? textHeight : strip);

    // Positions are the middles of the pieces. A centre of 80 spans -40 to 40, so the left cap
    // goes to -45 and the right one to 47, each touching an end.
    m_left->setPosition(Vector2(-(e + lw) / 2.0f, 0.0f));
    m_center->setScale(Vector2(e / cw, 1.0f));
    m_center->setPosition(Vector2(0.0f, 0.0f));
    m_right->setPosition(Vector2((rw + e) / 2.0f, 0.0f));
    m_text->setPosition(Vector2(0.0f, 0.0f));
    m_recalculate = false;
}

// --- state ------------------------------------------------------------------------

void cExpButton::applyLook(eBtnState state)
{
    applyFontTextures(m_text, m_font_textures, m_font_textures_bold, state);
    setTexturesName(m_textures[state]);
}

void cExpButton::setState(eBtnState state)
{
    if (!switchState(this, state))
        return;
    // Another state can bring another font, and with it another text width, so a layout follows at
    // once.
    m_recalculate = true;
    recalcButton();
}

void cExpButton::updateState()
{
    refreshState(this);
}

bool cExpButton::cursorInActiveRegion()
{
    return cursorInAbsoluteRegion(m_size, m_poly);
}

// --- hooks and mouse ----------------------------------------------------------------

void cExpButton::onShow()
{
    iButton::onShow();
    updateState();
}

void cExpButton::onEnable()
{
    iButton::onEnable();
    // This pair must match the one onDisable unbinds, or a handler would stay bound to a disabled
    // button.
    bindMouse(&cExpButton::onClick, &cExpButton::onMouseDown);
    updateState();
}

void cExpButton::onDisable()
{
    iButton::onDisable();
    unbindMouse(&cExpButton::onClick, &cExpButton::onMouseDown);
    updateState();
}

void cExpButton::onActivate()
{
    iButton::onActivate();
    updateState();
}

void cExpButton::onDeactivate()
{
    iButton::onDeactivate();
    updateState();
}

void cExpButton::onMouseDown(cComponent* user)
{
    // The cast is unchecked: user must be the cExpButton that bound this handler.
    handleMouseDown(static_cast<cExpButton*>(user));
}

void cExpButton::onClick(cComponent* user)
{
    handleMouseUp(static_cast<cExpButton*>(user));
}
} // namespace UI
