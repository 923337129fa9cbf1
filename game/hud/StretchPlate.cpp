/*
 * Builds a plate from three pictures and lays them out over a vertical span. Loading sets the
 * textures and the margin; fit() then works from the sprite heights, so it has to run after
 * loading. The span fit() stores is the one getRect() reports.
 */
#include "hud/StretchPlate.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "ui/Picture.h"

#include <algorithm>

namespace
{
// The caps lie over the ends of the middle piece, which reaches this far
// under each, so that no seam opens between them at any position.
constexpr float OVERLAP = 1.0f;
constexpr float CAP_DEPTH = 0.01f;
} // namespace

cGMStretchPlate::cGMStretchPlate(cComponent* parent) : UI::cPanel(parent)
{
    m_top = new UI::cPicture(this);
    m_middle = new UI::cPicture(this);
    m_bottom = new UI::cPicture(this);
    for (UI::cPicture* piece : {m_top, m_middle, m_bottom}) {
        pinChild(piece, true);
        piece->show();
        piece->enable();
        piece->activate();
    }
    m_top->setDeep(CAP_DEPTH);
    m_bottom->setDeep(CAP_DEPTH);
    m_middle->setAutoFiltering(true);
    hide();
}

cGMStretchPlate::~cGMStretchPlate()
{
    hide();
    disable();
    deactivate();
}

void cGMStretchPlate::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cPanel::loadUIni(ini, section);
    m_top->setTextureName(ini->get(section, u"picture_top"), 0);
    m_middle->setTextureName(ini->get(section, u"picture_middle"), 0);
    m_bottom->setTextureName(ini->get(section, u"picture_bottom"), 0);
    Utils::fromWString(m_margin, ini->get(section, u"margin"));
}

void cGMStretchPlate::fit(float top, float bottom)
{
    // Zeroing the stored span leaves getRect() with no height while the plate is hidden.
    if (bottom <= top || m_top->getTextureName(0).empty()) {
        m_from = m_to = 0.0f;
        hide();
        return;
    }
    m_from = top - m_margin;
    m_to = bottom + m_margin;
    // The pieces are placed relative to the plate, so its own y is taken off each position.
    const float y = getPosition().y;
    const float topHeight = m_top->getSpriteSize().y;
    const float bottomHeight = m_bottom->getSpriteSize().y;
    const float middleHeight = m_middle->getSpriteSize().y;
    m_top->setPosition(Vector2(0.0f, m_from + topHeight * 0.5f - y));
    m_bottom->setPosition(Vector2(0.0f, m_to - bottomHeight * 0.5f - y));
    // With top 100, bottom 300, margin 10 and caps 20 and 30 high, the plate runs from 90 to 310
    // and the gap from 110 to 280. The middle piece is then made 172 high around 195, reaching 1
    // under each cap. Caps that meet or overlap leave no gap, and the middle piece is hidden.
    const float between = (m_to - bottomHeight) - (m_from + topHeight);
    if (middleHeight > 0.0f && between > 0.0f) {
        m_middle->setScale(Vector2(1.0f, (between + 2.0f * OVERLAP) / middleHeight));
        m_middle->setPosition(Vector2(0.0f, m_from + topHeight + between * 0.5f - y));
        m_middle->show();
    } else {
        m_middle->hide();
    }
    show();
}

Rect cGMStretchPlate::getRect()
{
    const float half =
        std::max({m_top->getSpriteSize().x, m_middle->getSpriteSize().x, m_bottom->getSpriteSize().x}) * 0.5f;
    const float x = getPosition().x;
    return Rect(x - half, m_from, x + half, m_to);
}
