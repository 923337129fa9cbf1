#include "shell/ScreenBox.h"

#include "render/Graphics.h"
#include "ui/Picture.h"

#include <algorithm>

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
} // namespace Shell
