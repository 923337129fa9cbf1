/*
 * Shows a fraction by cutting down the texture rectangle of one picture that lies over another.
 * fill limits the fraction, lets cut work out the rectangle and the shift that keeps the starting
 * edge in place, then stores the fraction, and onShow fills again from that stored value.
 * getEndPos goes through the same cut, so for a fraction above 0 it agrees with what fill draws.
 * The constructor makes both pictures and the destructor deletes them.
 */
#include "ui/ProgressBar.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "ui/Picture.h"

#include <algorithm>

namespace UI
{
cProgressBar::cProgressBar(cComponent* parent) : cPanel(parent)
{
    m_progress_picture = new cPicture(this);
    m_background_picture = new cPicture(this);
    m_progress_picture->setDeep(0.1f);
    m_background_picture->show();
    m_background_picture->activate();
    // The progress stays hidden until the first fill above 0.
    m_progress_picture->activate();
    pinChild(m_progress_picture, true);
    pinChild(m_background_picture, true);
}

cProgressBar::~cProgressBar()
{
    // Done before the pictures are deleted, while virtual hooks still reach this class.
    hide();
    disable();
    deactivate();
    delete m_progress_picture;
    m_progress_picture = nullptr;
    delete m_background_picture;
    m_background_picture = nullptr;
}

void cProgressBar::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadIncludedSection(ini, section);
    cControl::loadUIni(ini, section);

    const WString progress = ini->get(section, u"pic_progress");
    if (!progress.empty())
        m_progress_picture->setTextureName(progress, 0);
    const WString background = ini->get(section, u"pic_background");
    if (!background.empty())
        m_background_picture->setTextureName(background, 0);

    // The rectangle and directions are only stored here; the progress picture takes them at the
    // next fill.
    Utils::fromWString(m_progress_rect, ini->get(section, u"rect"));
    Utils::fromWString(m_vertical, ini->get(section, u"vertical"));
    Utils::fromWString(m_right_to_left, ini->get(section, u"right_to_left"));

    bool autoFiltering = false;
    Utils::fromWString(autoFiltering, ini->get(section, u"auto_filtering"));
    m_background_picture->setAutoFiltering(autoFiltering);
    m_progress_picture->setAutoFiltering(autoFiltering);
}

void cProgressBar::cut(float a, Rect& rect, Vector2& offset) const
{
    rect = m_progress_rect;
    offset = Vector2(0.0f, 0.0f);
    const float w = m_progress_rect.getWidth();
    const float h = m_progress_rect.getHeight();
    const float L = m_progress_rect.leftTop.x;
    const float T = m_progress_rect.leftTop.y;
    const float R = m_progress_rect.rightBottom.x;
    const float B = m_progress_rect.rightBottom.y;
    if (!m_vertical) {
        // A picture is centred on its position, so a narrower cut must also move by half the width
        // removed. With w = 100 and a = 0.25 the quad is 25 wide at offset -37.5 and covers -50 to
        // -25, the left quarter of the full bar.
        if (!m_right_to_left) {
            rect.rightBottom.x = L + a * w;
            offset.x = -(w - a * w) / 2.0f;
        } else {
            rect.leftTop.x = R - a * w;
            offset.x = (w - a * w) / 2.0f;
        }
    } else {
        if (!m_right_to_left) {
            rect.leftTop.y = B - a * h;
            offset.y = (h - a * h) / 2.0f;
        } else {
            rect.rightBottom.y = T + a * h;
            offset.y = -(h - a * h) / 2.0f;
        }
    }
}

void cProgressBar::fill(float x)
{
    // Not a number counts as empty: it would reach the texture rectangle.
    if (!(x > 0.0f)) {
        m_progress_picture->hide();
        m_progress = 0.0f;
        return;
    }
    const float a = std::min(x, 1.0f);
    Rect rect;
    Vector2 offset;
    cut(a, rect, offset);
    m_progress_picture->setTextureRect(rect, 0);
    m_progress_picture->setPosition(offset);
    m_progress_picture->show();
    m_progress = a;
}

Vector2 cProgressBar::getEndPos(float x) const
{
    const Vector2& position = getPosition();
    if (!(x > 0.0f))
        return Vector2(position.x - m_progress_rect.getWidth() / 2.0f, position.y - m_progress_rect.getHeight() / 2.0f);
    Rect rect;
    Vector2 offset;
    cut(std::min(x, 1.0f), rect, offset);
    // Half the cut size leads from the picture's centre to its corner: with the bar at x = 0, w =
    // 100 and a fraction of 0.25 filled from the left, -37.5 + 12.5 = -25.
    return Vector2(position.x + offset.x + rect.getWidth() / 2.0f, position.y + offset.y + rect.getHeight() / 2.0f);
}

void cProgressBar::onShow()
{
    cControl::onShow();
    // Comes after the base hook so that a stored 0 leaves the progress picture hidden.
    fill(m_progress);
}
} // namespace UI
