/*
 * Builds a button from nine pictures that show parts of one texture, and lays them out around the
 * button's own origin. Loading, changed text, a new state or a new texture sets m_recalculate, and
 * recalcButton clears it only after a complete layout. A layout that had to give up, for example
 * because the texture was not there yet, is therefore tried again by process. States arrive
 * through updateState from the hooks and process, and setState lays the frame out again when the
 * state switches.
 */
#include "ui/CloudButton.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "render/Texture.h"
#include "ui/Picture.h"
#include "ui/Text.h"

namespace UI
{
namespace
{
bool isEdge(unsigned piece)
{
    return piece == cCloudButton::PIECE_LEFT || piece == cCloudButton::PIECE_TOP || piece == cCloudButton::PIECE_RIGHT ||
           piece == cCloudButton::PIECE_BOTTOM;
}

// Whatever comes before the centre and is not an edge, which leaves 1, 3, 5 and 7. This relies on
// PIECE_CENTER being numbered after the eight border pieces.
bool isCorner(unsigned piece)
{
    return piece < cCloudButton::PIECE_CENTER && !isEdge(piece);
}
} // namespace

cCloudButton::cCloudButton(cComponent* parent) : iButton(parent)
{
    m_text = new cText(this);
    for (cPicture*& piece : m_pieces)
        piece = new cPicture(this);
    pinChild(m_text, true);
    for (cPicture* piece : m_pieces)
        pinChild(piece, true);
    // The text is switched on here, while the pieces wait for loadUIni to show, enable and
    // activate them.
    m_text->show();
    m_text->enable();
    m_text->activate();
}

cCloudButton::~cCloudButton()
{
    beginTeardown();
    unpinChild(m_text, true);
    delete m_text;
    m_text = nullptr;
    // The loop variable is a reference so that the null lands in the array slot and not in a copy
    // of the pointer.
    for (cPicture*& piece : m_pieces) {
        unpinChild(piece, true);
        delete piece;
        piece = nullptr;
    }
}

iButton* cCloudButton::createButton(cComponent* parent)
{
    return new cCloudButton(parent);
}

void cCloudButton::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadBase(ini, section);
    // Kept in a named variable so that it lives until the function returns and spans the layouts
    // run below; an unnamed temporary would end on this line.
    const cLayoutWarning::cLoading loading = m_layout_warning.beginLoad();

    auto value = [&](const char16_t* key) { return ini->get(section, key); };

    loadText(m_text, ini, section);
    readTextLook(ini, section, m_text, m_text_offset, m_text_color, m_text_scale);

    readFontTextures(ini, section, m_font_textures, m_font_textures_bold);
    readTextures(ini, section);

    Utils::fromWString(m_center_rect, value(u"rect_center"));
    Utils::fromWString(m_texture_rect, value(u"texture_rect"));
    Utils::fromWString(m_center_size, value(u"center_size"));

    // Corners cover edges, edges cover the centre.
    for (unsigned p = 0; p < PIECE_COUNT; ++p) {
        m_pieces[p]->setDeep(isCorner(p) ? 0.002f : isEdge(p) ? 0.001f : 0.0f);
        m_pieces[p]->show();
        m_pieces[p]->enable();
        m_pieces[p]->activate();
    }
    m_text->show();
    m_text->enable();
    m_text->activate();

    readSounds(ini, section);
    m_poly.loadUIni(ini, section);
    for (cPicture* piece : m_pieces)
        piece->setAutoFiltering(true);

    Utils::fromWString(m_size, value(u"size"));
    Utils::fromWString(m_margins, value(u"margins"));

    // Starts from the colour the text has now, so that colour stays if the conversion writes
    // nothing.
    Color color = m_text->getColor();
    Utils::fromWString(color, value(u"text_color"));
    m_text->setColor(color);

    if (m_size.x != 0.0f || m_size.y != 0.0f)
        m_size_given = true;
    // Set by hand because updateState leads to a new layout only when the state switches, which a
    // reload need not cause.
    m_recalculate = true;
    updateState();
    // The state may have been taken by the hooks above, before this
    // section's textures and fonts were read: show the look the section
    // gives it.
    if (isState(m_state))
        applyLook(m_state);
    recalcButton();
}

void cCloudButton::process()
{
    // The state comes first, so a look taken in this pass is also laid out in it. The call after
    // it picks up changed texts and layouts still waiting for a texture.
    updateState();
    recalcButton();
    cComponent::process();
}

cControl* cCloudButton::clone(cComponent* parent)
{
    auto* copy = new cCloudButton(parent);
    copy->cControl::operator=(*this);

    copy->replaceWithCloneOf(copy->m_text, m_text);
    copy->m_text->setDeep(0.5f);
    for (unsigned p = 0; p < PIECE_COUNT; ++p) {
        copy->replaceWithCloneOf(copy->m_pieces[p], m_pieces[p]);
        // The same order as in loadUIni with wider gaps: corners over edges over centre, and the
        // text at 0.5 above them.
        copy->m_pieces[p]->setDeep(isCorner(p) ? 0.2f : isEdge(p) ? 0.1f : 0.0f);
    }

    copy->m_size = m_size;
    copy->m_size_given = m_size_given;
    copy->m_poly = m_poly;
    copy->m_margins = m_margins;
    copy->m_texture_rect = m_texture_rect;
    copy->m_center_size = m_center_size;
    copy->m_center_rect = m_center_rect;
    // Stops at index 7, because m_piece_rects has eight entries; the centre's rectangle is kept in
    // m_center_rect.
    for (unsigned p = 0; p + 1 < PIECE_COUNT; ++p)
        copy->m_piece_rects[p] = m_piece_rects[p];
    copyBaseTo(*copy);
    copyStates(m_font_textures, copy->m_font_textures);
    copyStates(m_font_textures_bold, copy->m_font_textures_bold);
    // The copied settings have not been applied to the new pieces yet, so the copy lays itself out
    // at its next process or state switch.
    copy->m_recalculate = true;
    return copy;
}

void cCloudButton::setRenderFlag(iGraphics::eRenderFlags flag, bool value)
{
    cControl::setRenderFlag(flag, value);
    for (cPicture* piece : m_pieces)
        piece->setRenderFlag(flag, value);
}

// A new text can change the measured frame. The layout is only marked as stale here and done later
// by process, so several texts set in a row cost one layout.
void cCloudButton::setTextID(const WString& key)
{
    if (setTextChanged(m_text, &cText::setTextID, key))
        m_recalculate = true;
}

void cCloudButton::setTextIndirect(const WString& text)
{
    if (setTextChanged(m_text, &cText::setTextIndirect, text))
        m_recalculate = true;
}

const WString& cCloudButton::getText()
{
    return m_text->getText();
}

const WString& cCloudButton::getTextID()
{
    return m_text->getTextID();
}

// The offset is stored as well as applied, because recalcButton puts the text back at
// m_text_offset. It moves nothing but the text, so no new layout is needed.
void cCloudButton::setTextOffset(Vector2 offset)
{
    m_text_offset = offset;
    m_text->setPosition(offset);
}

void cCloudButton::addCollidePoint(const Vector2& point)
{
    m_poly.addPoint(point);
}

// Gives the middle of the corner piece, relative to the button, as of the last finished layout; a
// pending recalculation does not show in it yet.
const Vector2& cCloudButton::getRightTopCornerPos() const
{
    return m_pieces[PIECE_TOP_RIGHT]->getPosition();
}

void cCloudButton::setTexturesName(const WString& path)
{
    for (cPicture* piece : m_pieces)
        piece->setTextureName(path, 0);
}

void cCloudButton::textureChanged()
{
    // Before the first state there is no look to refresh.
    if (!isState(m_state))
        return;
    setTexturesName(m_textures[m_state]);
    m_recalculate = true;
    recalcButton();
}

// --- layout ---------------------------------------------------------------------------

void cCloudButton::recalcButton()
{
    // The steps build on each other: settle the texture rectangle, check the centre against it,
    // cut the border rectangles, size the centre area, then scale and place the pieces.
    if (!m_recalculate)
        return;

    // A reference, so a rectangle measured from the texture is stored in m_texture_rect and reused
    // by later layouts. All zeros stands for a rectangle that was not given.
    Rect& t = m_texture_rect;
    if (t == Rect(0.0f, 0.0f, 0.0f, 0.0f)) {
        iTexture* texture = m_pieces[PIECE_CENTER]->getTexture(0);
        // No texture yet: lay out once there is one.
        if (texture == nullptr)
            return;
        t = Rect(0.0f, 0.0f, static_cast<float>(texture->getSize().x), static_cast<float>(texture->getSize().y));
    }
    const Rect& c = m_center_rect;
    const float tl = t.leftTop.x, tt = t.leftTop.y, tr = t.rightBottom.x, tb = t.rightBottom.y;
    const float cl = c.leftTop.x, ct = c.leftTop.y, cr = c.rightBottom.x, cb = c.rightBottom.y;

    // A centre without area or a centre outside the frame would give the
    // stretched pieces infinite or negative scales.
    if (!(cl < cr && ct < cb && tl <= cl && cr <= tr && tt <= ct && cb <= tb)) {
        m_layout_warning.report(
            *this, u"cloud button: rect_center must lie inside texture_rect and have a positive size; no layout");
        return;
    }

    // For a texture of (0,0)-(64,64) and a centre of (16,16)-(48,48), the left edge is
    // (0,16)-(16,48), the top edge (16,0)-(48,16) and the bottom-right corner (48,48)-(64,64).
    m_piece_rects[PIECE_LEFT] = Rect(tl, ct, cl, cb);
    m_piece_rects[PIECE_TOP_LEFT] = Rect(tl, tt, cl, ct);
    m_piece_rects[PIECE_TOP] = Rect(cl, tt, cr, ct);
    m_piece_rects[PIECE_TOP_RIGHT] = Rect(cr, tt, tr, ct);
    m_piece_rects[PIECE_RIGHT] = Rect(cr, ct, tr, cb);
    m_piece_rects[PIECE_BOTTOM_RIGHT] = Rect(cr, cb, tr, tb);
    m_piece_rects[PIECE_BOTTOM] = Rect(cl, cb, cr, tb);
    m_piece_rects[PIECE_BOTTOM_LEFT] = Rect(tl, cb, cl, tb);
    for (unsigned p = 0; p < PIECE_CENTER; ++p) {
        m_pieces[p]->setTextureRect(m_piece_rects[p], 0);
        // A border of no thickness shows nothing (a rectangle ending at 0
        // would mean the whole texture to the picture).
        if (m_piece_rects[p].getWidth() > 0.0f && m_piece_rects[p].getHeight() > 0.0f)
            m_pieces[p]->show();
        else
            m_pieces[p]->hide();
    }
    m_pieces[PIECE_CENTER]->setTextureRect(c, 0);

    auto width = [&](unsigned p) { return m_piece_rects[p].getWidth(); };
    auto height = [&](unsigned p) { return m_piece_rects[p].getHeight(); };

    // hw and hh are half the centre area, w and h the whole frame with its borders. With 16-unit
    // borders, margins of 3 and an unscaled text of 100 by 20, hw is 53, hh is 13, w is 138 and h
    // is 58.
    float hw = 0.0f, hh = 0.0f, w = 0.0f, h = 0.0f;
    // One nonzero part is enough to choose the fixed size, and the text is then not measured: (80,
    // 0) gives hw 40 and hh 0.
    if (m_center_size.x != 0.0f || m_center_size.y != 0.0f) {
        hw = m_center_size.x / 2.0f;
        hh = m_center_size.y / 2.0f;
        w = m_center_size.x + width(PIECE_LEFT) + width(PIECE_RIGHT);
        h = m_center_size.y + height(PIECE_TOP) + height(PIECE_BOTTOM);
    } else {
        const float tw = m_text->getWidth() * m_text_scale.x;
        const float th = m_text->getHeight() * m_text_scale.y;
        hw = tw / 2.0f + m_margins.x;
        hh = th / 2.0f + m_margins.y;
        w = tw + 2.0f * m_margins.x + width(PIECE_LEFT) + width(PIECE_RIGHT);
        h = th + 2.0f * m_margins.y + height(PIECE_TOP) + height(PIECE_BOTTOM);
    }
    // Without a given size, the value that getSize returns and the click test uses follows the
    // frame.
    if (!m_size_given)
        m_size = Vector2(w, h);

    // The divisions are sound because the check above demands a centre with area. With hw 53, hh
    // 13 and a centre of 32 by 32, the scale is 3.3125 by 0.8125.
    m_pieces[PIECE_CENTER]->setScale(Vector2(2.0f * hw / c.getWidth(), 2.0f * hh / c.getHeight()));
    // An edge stretches only along the side it shares with the centre; the factor 1 across it
    // keeps the border's thickness.
    if (height(PIECE_LEFT) > 0.0f)
        m_pieces[PIECE_LEFT]->setScale(Vector2(1.0f, 2.0f * hh / height(PIECE_LEFT)));
    if (height(PIECE_RIGHT) > 0.0f)
        m_pieces[PIECE_RIGHT]->setScale(Vector2(1.0f, 2.0f * hh / height(PIECE_RIGHT)));
    if (width(PIECE_TOP) > 0.0f)
        m_pieces[PIECE_TOP]->setScale(Vector2(2.0f * hw / width(PIECE_TOP), 1.0f));
    if (width(PIECE_BOTTOM) > 0.0f)
        m_pieces[PIECE_BOTTOM]->setScale(Vector2(2.0f * hw / width(PIECE_BOTTOM), 1.0f));

    // Pieces are placed by their middle, so each lies half its own size beyond the centre area.
    // With hw 53 and a left edge 16 wide, x is -61: the piece spans -69 to -53 and meets the
    // centre without a gap.
    auto left = [&](unsigned p) { return -width(p) / 2.0f - hw; };
    auto right = [&](unsigned p) { return width(p) / 2.0f + hw; };
    auto top = [&](unsigned p) { return -height(p) / 2.0f - hh; };
    auto bottom = [&](unsigned p) { return height(p) / 2.0f + hh; };
    m_pieces[PIECE_TOP_LEFT]->setPosition(Vector2(left(PIECE_TOP_LEFT), top(PIECE_TOP_LEFT)));
    m_pieces[PIECE_TOP]->setPosition(Vector2(0.0f, top(PIECE_TOP)));
    m_pieces[PIECE_TOP_RIGHT]->setPosition(Vector2(right(PIECE_TOP_RIGHT), top(PIECE_TOP_RIGHT)));
    m_pieces[PIECE_LEFT]->setPosition(Vector2(left(PIECE_LEFT), 0.0f));
    m_pieces[PIECE_CENTER]->setPosition(Vector2(0.0f, 0.0f));
    m_pieces[PIECE_RIGHT]->setPosition(Vector2(right(PIECE_RIGHT), 0.0f));
    m_pieces[PIECE_BOTTOM_LEFT]->setPosition(Vector2(left(PIECE_BOTTOM_LEFT), bottom(PIECE_BOTTOM_LEFT)));
    m_pieces[PIECE_BOTTOM]->setPosition(Vector2(0.0f, bottom(PIECE_BOTTOM)));
    m_pieces[PIECE_BOTTOM_RIGHT]->setPosition(Vector2(right(PIECE_BOTTOM_RIGHT), bottom(PIECE_BOTTOM_RIGHT)));

    m_text->setPosition(m_text_offset);
    m_recalculate = false;
}

// --- state ------------------------------------------------------------------------

void cCloudButton::applyLook(eBtnState state)
{
    // Assigns textures and leaves m_recalculate alone, so a caller that needs a new layout has to
    // ask for it.
    applyFontTextures(m_text, m_font_textures, m_font_textures_bold, state);
    setTexturesName(m_textures[state]);
}

void cCloudButton::setState(eBtnState state)
{
    if (!switchState(this, state))
        return;
    // The new state may bring other fonts, and the frame can be sized from the text, so it is laid
    // out at once and not left for the next process.
    m_recalculate = true;
    recalcButton();
}

void cCloudButton::updateState()
{
    // Normal and disabled play no sound, so taking them through setState
    // is the silent change of look (and layout) this button makes there.
    refreshState(this);
}

bool cCloudButton::cursorInActiveRegion()
{
    return cursorInAbsoluteRegion(m_size, m_poly);
}

// --- hooks and mouse ----------------------------------------------------------------

void cCloudButton::onShow()
{
    iButton::onShow();
    updateState();
}

void cCloudButton::onEnable()
{
    iButton::onEnable();
    bindMouse(&cCloudButton::onClick, &cCloudButton::onMouseDown);
    updateState();
}

void cCloudButton::onDisable()
{
    iButton::onDisable();
    // Must name the same two functions that onEnable bound.
    unbindMouse(&cCloudButton::onClick, &cCloudButton::onMouseDown);
    updateState();
}

void cCloudButton::onActivate()
{
    iButton::onActivate();
    updateState();
}

void cCloudButton::onDeactivate()
{
    iButton::onDeactivate();
    updateState();
}

// The cast is unchecked, so this handler may be bound only with a cCloudButton as its user. The
// same holds for onClick.
void cCloudButton::onMouseDown(cComponent* user)
{
    handleMouseDown(static_cast<cCloudButton*>(user));
}

void cCloudButton::onClick(cComponent* user)
{
    handleMouseUp(static_cast<cCloudButton*>(user));
}
} // namespace UI
