/*
 * Shows progress as a set of separate points over a background picture, each point drawn with
 * either the filled or the empty texture. Loading the settings rebuilds the points but gives them
 * no texture; that happens in setProgress, which onShow repeats with the stored value. The panel
 * creates its pictures with new, pins them, and unpins and deletes them itself.
 */
#include "shell/ProgressDiscrete.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "shell/SplitString.h"
#include "ui/Picture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float POINT_DEPTH_STEP = 0.001f;
// Below the first point, which lies at the panel's own depth.
constexpr float BACKGROUND_DEPTH = -0.0005f;
// Rounding noise of x * count (0.6 * 5 is a hair above 3 in floats).
constexpr double FILL_TOLERANCE = 1e-4;
// No indicator has more points; a broken count must not make millions.
constexpr unsigned MAX_POINTS = 1024;
} // namespace

cProgressDiscrete::cProgressDiscrete(cComponent* parent) : UI::cPanel(parent), m_background(new UI::cPicture(this))
{
    m_background->setDeep(BACKGROUND_DEPTH);
    m_background->show();
    m_background->activate();
    pinChild(m_background, true);
}

cProgressDiscrete::~cProgressDiscrete()
{
    deletePoints();
    unpinChild(m_background, true);
    delete m_background;
    m_background = nullptr;
}

void cProgressDiscrete::deletePoints()
{
    for (UI::cPicture* point : m_points) {
        unpinChild(point, true);
        delete point;
    }
    m_points.clear();
}

void cProgressDiscrete::addPoint(const Vector2& position)
{
    auto* point = new UI::cPicture(this);
    pinChild(point, true);
    // The depth comes from the number of points already stored, so it is set before the push: the
    // first point gets 0, the third 0.002.
    point->setDeep(static_cast<float>(m_points.size()) * POINT_DEPTH_STEP);
    point->setPosition(position);
    point->setAutoFiltering(true);
    point->activate();
    point->show();
    m_points.push_back(point);
}

// Can be called again: the old points are replaced, while a texture name missing from the section
// keeps its earlier value. A null ini changes nothing.
void cProgressDiscrete::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cPanel::loadUIni(ini, section);

    const WString background = ini->get(section, u"pic_background");
    if (!background.empty())
        m_background->setTextureName(background, 0);
    bool filtering = false;
    Utils::fromWString(filtering, ini->get(section, u"auto_filtering"));
    m_background->setAutoFiltering(filtering);

    const WString empty = ini->get(section, u"pic_empty");
    if (!empty.empty())
        m_empty_texture = empty;
    const WString filled = ini->get(section, u"pic_progress");
    if (!filled.empty())
        m_filled_texture = filled;

    deletePoints();
    unsigned count = 0;
    Utils::fromWString(count, ini->get(section, u"points_count"));
    if (count > MAX_POINTS)
        count = MAX_POINTS;
    // A positive count lays the points out evenly and the "points" list is ignored. With first_pos
    // (10, 5) and offset (20, 0) the third point lies at (50, 5).
    if (count > 0) {
        Vector2 first(0.0f, 0.0f), offset(0.0f, 0.0f);
        Utils::fromWString(first, ini->get(section, u"first_pos"));
        Utils::fromWString(offset, ini->get(section, u"offset"));
        for (unsigned i = 0; i < count; ++i)
            addPoint(first + offset * static_cast<float>(i));
        return;
    }
    std::vector<WString> parts;
    Utils::splitString(parts, ini->get(section, u"points"), u";");
    for (const WString& part : parts) {
        if (m_points.size() >= MAX_POINTS)
            break;
        Vector2 position(0.0f, 0.0f);
        Utils::fromWString(position, part);
        addPoint(position);
    }
}

size_t cProgressDiscrete::filledPoints(float x, size_t count)
{
    // Written as a negation so that NaN also counts as no progress.
    if (!(x > 0.0f) || count == 0)
        return 0;
    if (x >= 1.0f)
        return count;
    // Rounds up, so a started point shows as filled: 0.5 of 5 points is 2.5 and fills 3. Progress
    // too small to outweigh the tolerance fills none.
    const double filled = std::ceil(static_cast<double>(x) * static_cast<double>(count) - FILL_TOLERANCE);
    return filled <= 0.0 ? 0 : std::min(count, static_cast<size_t>(filled));
}

void cProgressDiscrete::setProgress(float x)
{
    // Kept within 0 to 1, with NaN stored as 0, for onShow to apply again.
    m_progress = x > 0.0f ? std::min(x, 1.0f) : 0.0f;
    const size_t filled = filledPoints(x, m_points.size());
    for (size_t i = 0; i < m_points.size(); ++i)
        m_points[i]->setTextureName(i < filled ? m_filled_texture : m_empty_texture, 0);
}

void cProgressDiscrete::onShow()
{
    UI::cPanel::onShow();
    setProgress(m_progress);
}
