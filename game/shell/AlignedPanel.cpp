/*
 * Places a panel at a screen anchor plus a configured offset and works that place out again
 * whenever an input may have changed. Loading and the setters store the alignment and offset and
 * then call realign, which does the positioning; showing the panel and the device callback lead
 * there too. The control's own position is therefore a derived value, and one set from outside
 * lasts only until the next realign.
 */
#include "shell/AlignedPanel.h"

#include "core/Convert.h"
#include "core/Point2.h"
#include "core/Settings.h"
#include "core/UIni.h"
#include "render/Graphics.h"

namespace
{
// After the display device has been reset (window or full screen).
constexpr int AFTER_RESET = 2;
} // namespace

cAlignedPanel::cAlignedPanel(cComponent* parent) : UI::cTmpPanel(parent)
{
    if (iGraphics* graphics = iGraphics::getInstance())
        graphics->addFrameCallback(AFTER_RESET, &cAlignedPanel::screenChangedCallback, this);
}

cAlignedPanel::~cAlignedPanel()
{
    hide();
    disable();
    deactivate();
    // The callback was registered with a bare pointer to this panel, so the same event, function
    // and pointer are used to take it off before the object is gone.
    if (iGraphics* graphics = iGraphics::getInstance())
        graphics->removeFrameCallback(AFTER_RESET, &cAlignedPanel::screenChangedCallback, this);
}

cAlignedPanel::eAlign cAlignedPanel::parseHorizontal(const WString& text)
{
    if (text == u"CENTER")
        return CENTER;
    if (text == u"LEFT")
        return LEFT;
    if (text == u"RIGHT")
        return RIGHT;
    if (text == u"NORMALIZED")
        return NORMALIZED;
    return NONE;
}

cAlignedPanel::eAlign cAlignedPanel::parseVertical(const WString& text)
{
    if (text == u"CENTER")
        return CENTER;
    if (text == u"TOP")
        return TOP;
    if (text == u"BOTTOM")
        return BOTTOM;
    if (text == u"NORMALIZED")
        return NORMALIZED;
    return NONE;
}

Vector2 cAlignedPanel::designSize()
{
    Vector2 size(1024.0f, 768.0f);
    if (iSettings* settings = iSettings::getInstance()) {
        Utils::fromWString(size.x, settings->get(u"Graphics", u"base_width"));
        Utils::fromWString(size.y, settings->get(u"Graphics", u"base_height"));
    }
    return size;
}

void cAlignedPanel::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cTmpPanel::loadUIni(ini, section);
    Utils::fromWString(m_aligned_position, ini->get(section, u"position"));
    // An empty value keeps the alignment already set, while an unknown word replaces it with NONE.
    const WString horizontal = ini->get(section, u"align_hor");
    if (!horizontal.empty())
        m_align_hor = parseHorizontal(horizontal);
    const WString vertical = ini->get(section, u"align_ver");
    if (!vertical.empty())
        m_align_ver = parseVertical(vertical);
    realign();
}

void cAlignedPanel::setAlign(eAlign horizontal, eAlign vertical)
{
    m_align_hor = horizontal;
    m_align_ver = vertical;
    realign();
}

void cAlignedPanel::setAlignedPosition(const Vector2& position)
{
    m_aligned_position = position;
    realign();
}

Vector2 cAlignedPanel::getAlignOffset() const
{
    return getAlignOffset(m_align_hor, m_align_ver);
}

Vector2 cAlignedPanel::getAlignOffset(eAlign horizontal, eAlign vertical)
{
    const Vector2 design = designSize();
    // Without graphics the screen counts as the design size, which makes both NORMALIZED anchors
    // 0.
    Vector2 screen = design;
    if (iGraphics* graphics = iGraphics::getInstance()) {
        const Point2 resolution = graphics->getResolution();
        screen = Vector2(static_cast<float>(resolution.x), static_cast<float>(resolution.y));
    }
    // Example for a 1920 x 1080 screen and a 1024 x 768 design: CENTER gives 960 and 540, RIGHT
    // 1920, NORMALIZED 448 and 156. LEFT, TOP and NONE stay at 0. A screen smaller than the design
    // makes NORMALIZED negative.
    Vector2 anchor(0.0f, 0.0f);
    switch (horizontal) {
    case CENTER: anchor.x = screen.x / 2.0f; break;
    case RIGHT: anchor.x = screen.x; break;
    case NORMALIZED: anchor.x = (screen.x - design.x) / 2.0f; break;
    default: break;
    }
    switch (vertical) {
    case CENTER: anchor.y = screen.y / 2.0f; break;
    case BOTTOM: anchor.y = screen.y; break;
    case NORMALIZED: anchor.y = (screen.y - design.y) / 2.0f; break;
    default: break;
    }
    return anchor;
}

void cAlignedPanel::realign()
{
    // The parent's origin on the screen: where local (0, 0) lands.
    setPosition(Vector2(0.0f, 0.0f));
    const Vector2 origin = getAbsolutePosition();
    const Vector2 anchor = getAlignOffset();
    Vector2 local = m_aligned_position;
    // Subtracting the parent's origin turns a screen position into a local one: anchor 960, offset
    // -100 and origin 200 give 660, which lands at 860 on the screen.
    if (m_align_hor != NONE)
        local.x = anchor.x + m_aligned_position.x - origin.x;
    if (m_align_ver != NONE)
        local.y = anchor.y + m_aligned_position.y - origin.y;
    setPosition(local);
}

void cAlignedPanel::onShow()
{
    // Runs first so that the base class already works with the new position.
    realign();
    UI::cTmpPanel::onShow();
}

void cAlignedPanel::screenChangedCallback(void* panel)
{
    static_cast<cAlignedPanel*>(panel)->realign();
}
