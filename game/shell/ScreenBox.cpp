#include "shell/ScreenBox.h"

#include "render/Graphics.h"
#include "shell/ScreenCover.h"
#include "ui/Picture.h"

#include <algorithm>
#include <optional>

namespace
{
using Box = std::array<float, 4>;
using Shell::moved;

// What a moved box leaves between itself and a piece it moves away from,
// so that the rounding of its place in its owner's units cannot put it a
// hair under the piece.
constexpr float GAP = 2.0f;
// The rounding allowed at the screen's edges.
constexpr float SLACK = 0.01f;

bool overlapsAny(const Box& box, const std::vector<Box>& others)
{
    return std::any_of(others.begin(), others.end(), [&](const Box& other) { return Shell::overlaps(box, other); });
}

// The shortest move that puts the box whole on the screen and clear of the
// others, if there is one. The nearest clear place has each side either
// where it was or against an edge of the screen or of another box, so only
// those moves are tried.
std::optional<Vector2> nearestClearShift(const Box& box, const std::vector<Box>& others, const Box& bounds)
{
    std::vector<float> xs{0.0f, bounds[0] - box[0], bounds[2] - box[2]};
    std::vector<float> ys{0.0f, bounds[1] - box[1], bounds[3] - box[3]};
    for (const Box& other : others) {
        xs.push_back(other[2] + GAP - box[0]);
        xs.push_back(other[0] - GAP - box[2]);
        ys.push_back(other[3] + GAP - box[1]);
        ys.push_back(other[1] - GAP - box[3]);
    }
    std::optional<Vector2> best;
    float bestDistance = 0.0f;
    for (float dx : xs) {
        for (float dy : ys) {
            const float distance = dx * dx + dy * dy;
            if (best && distance >= bestDistance)
                continue;
            const Box place = moved(box, Vector2(dx, dy));
            if (place[0] < bounds[0] - SLACK || place[1] < bounds[1] - SLACK || place[2] > bounds[2] + SLACK ||
                place[3] > bounds[3] + SLACK)
                continue;
            if (overlapsAny(place, others))
                continue;
            best = Vector2(dx, dy);
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace

namespace Shell
{
std::array<float, 4> screenBox(UI::cPicture* picture)
{
    if (picture == nullptr)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const iGraphics::sSprite& sprite = picture->getSprite();
    const Matrix3& transform = picture->getCombinedTransform();
    std::array<float, 4> box{1e30f, 1e30f, -1e30f, -1e30f};
    for (int k = 0; k < 4; ++k) {
        const Vector2 corner(sprite.corners[k].x + sprite.cornerOffsets[k].x,
                             sprite.corners[k].y + sprite.cornerOffsets[k].y);
        const Vector2 p = transform * corner + sprite.translation;
        box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x), std::max(box[3], p.y)};
    }
    return box;
}

std::array<float, 4> moved(const std::array<float, 4>& box, const Vector2& shift)
{
    return {box[0] + shift.x, box[1] + shift.y, box[2] + shift.x, box[3] + shift.y};
}

std::array<float, 4> spanning(const std::array<float, 4>& a, const std::array<float, 4>& b)
{
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]), std::max(a[3], b[3])};
}

bool overlaps(const std::array<float, 4>& a, const std::array<float, 4>& b)
{
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

std::array<float, 2> screenSize()
{
    const iGraphics* graphics = iGraphics::getInstance();
    if (graphics == nullptr)
        return {1024.0f, 768.0f};
    return {float(graphics->getWidth()), float(graphics->getHeight())};
}

Vector2 clearShift(const std::array<float, 4>& home, const std::vector<std::array<float, 4>>& avoid,
                   const std::vector<std::array<float, 4>>& keepOff)
{
    const auto [width, height] = screenSize();
    // How far the box must move: in from the left or top edge, else from
    // the right or bottom one.
    auto inward = [](float low, float high, float limit) {
        if (low < 0.0f)
            return -low;
        if (high > limit)
            return std::max(limit - high, -low);
        return 0.0f;
    };
    Vector2 shift(inward(home[0], home[2], width), inward(home[1], home[3], height));
    std::vector<Box> covers = cScreenCover::coveredBoxes();
    covers.insert(covers.end(), keepOff.begin(), keepOff.end());
    if (!overlapsAny(moved(home, shift), covers))
        return shift;
    std::vector<Box> obstacles = covers;
    obstacles.insert(obstacles.end(), avoid.begin(), avoid.end());
    const Box screen{0.0f, 0.0f, width, height};
    std::optional<Vector2> clear = nearestClearShift(home, obstacles, screen);
    if (!clear)
        clear = nearestClearShift(home, covers, screen);
    return clear ? *clear : shift;
}

Vector2 clearStep(const std::array<float, 4>& home, const Vector2& scale,
                  const std::vector<std::array<float, 4>>& avoid, const std::vector<std::array<float, 4>>& keepOff)
{
    if (scale.x == 0.0f || scale.y == 0.0f)
        return Vector2(0.0f, 0.0f);
    const Vector2 shift = clearShift(home, avoid, keepOff);
    return Vector2(shift.x / scale.x, shift.y / scale.y);
}

std::optional<Vector2> clearShiftWithin(const std::array<float, 4>& home, const std::array<float, 4>& within,
                                        const std::vector<std::array<float, 4>>& keepOff)
{
    const auto [width, height] = screenSize();
    auto holds = [&](const Box& bounds) {
        return bounds[2] - bounds[0] >= home[2] - home[0] && bounds[3] - bounds[1] >= home[3] - home[1];
    };
    // Whole on the screen where the part of within on it leaves room; an
    // owner that reaches out past the edge keeps the box by it, cut there.
    Box bounds{std::max(within[0], 0.0f), std::max(within[1], 0.0f), std::min(within[2], width),
               std::min(within[3], height)};
    if (!holds(bounds))
        bounds = within;
    if (!holds(bounds))
        return std::nullopt;
    std::vector<Box> covers = cScreenCover::coveredBoxes();
    covers.insert(covers.end(), keepOff.begin(), keepOff.end());
    return nearestClearShift(home, covers, bounds);
}

bool outOfSight(const std::array<float, 4>& box)
{
    const auto [width, height] = screenSize();
    const Box seen{std::max(box[0], 0.0f), std::max(box[1], 0.0f), std::min(box[2], width), std::min(box[3], height)};
    if (seen[2] <= seen[0] || seen[3] <= seen[1])
        return true;
    return behindWindow(seen);
}

bool behindWindow(const std::array<float, 4>& box)
{
    const std::vector<Box> windows = cScreenCover::windowBoxes();
    return std::any_of(windows.begin(), windows.end(), [&](const Box& window) { return overlaps(box, window); });
}
} // namespace Shell
