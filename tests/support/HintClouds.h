#pragma once

// Where a hint cloud's tail points, found from the shipped picture's pixels
// rather than from the placement's own numbers: the tip is the middle of the
// picture's lowest row of drawn pixels, wherever the cloud is turned.

#include "hud/PopupHint.h"
#include "support/PngFiles.h"
#include "support/ScreenBoxes.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Fixtures
{
// The tail's tip of "Common/Windows/hint_cloud.png" from the picture's
// centre, in its pixels; (0, 0) when the picture cannot be read.
inline Vector2 cloudTailTip(const std::filesystem::path& data)
{
    const RgbaImage picture = readPng((data / "Common" / "Windows" / "hint_cloud.png").string());
    for (int y = picture.height - 1; y >= 0; --y) {
        float sum = 0.0f;
        int count = 0;
        for (int x = 0; x < picture.width; ++x)
            if (picture.alpha(x, y) >= 128)
                sum += float(x) + 0.5f, ++count;
        if (count > 0)
            return Vector2(sum / float(count), float(y) + 1.0f) -
                   Vector2(float(picture.width), float(picture.height)) * 0.5f;
    }
    return Vector2(0.0f, 0.0f);
}

// The whole screen the game draws on.
inline ScreenBox wholeScreen()
{
    const iGraphics* graphics = iGraphics::getInstance();
    return {0.0f, 0.0f, float(graphics->getWidth()), float(graphics->getHeight())};
}

// A popup hint's hover area on the screen.
inline ScreenBox hoverBoxOf(cPopupHint* hint)
{
    const Rect area = hint->getHoverRect();
    const Matrix3& transform = hint->getCombinedTransform();
    ScreenBox box;
    for (const Vector2& corner : {area.leftTop, area.rightBottom}) {
        const Vector2 p = transform * corner;
        box.add(p.x, p.y);
    }
    return box;
}

// The open cloud's tail tip lies on the area's top edge (the cloud above
// it) or on its bottom edge (upside down under it), within its width, and
// the whole cloud is inside the screen.
inline ::testing::AssertionResult pointsAt(UI::iButton* cloud, const Vector2& tipLocal, const ScreenBox& area,
                                           const ScreenBox& screen)
{
    auto* button = dynamic_cast<UI::cButton*>(cloud);
    if (button == nullptr)
        return ::testing::AssertionFailure() << "no cloud picture";
    const ScreenBox box = screenBoxOf(button->getPicture());
    const Vector2 tip = screenPointOf(button->getPicture(), tipLocal);
    const bool above = (box.y1 + box.y2) * 0.5f < (area.y1 + area.y2) * 0.5f;
    const float edge = above ? area.y1 : area.y2;
    // The tip may stand a few pixels off the edge: the outline's last row.
    const bool onEdge = above ? tip.y >= edge - 8.0f && tip.y <= edge + 1.0f : tip.y >= edge - 1.0f && tip.y <= edge + 8.0f;
    if (tip.x < area.x1 || tip.x > area.x2 || !onEdge)
        return ::testing::AssertionFailure() << "tip (" << tip.x << ", " << tip.y << ") of cloud " << box
                                             << " not at area " << area;
    if (!box.inside(screen))
        return ::testing::AssertionFailure() << "cloud " << box << " leaves the screen " << screen;
    return ::testing::AssertionSuccess();
}
} // namespace Fixtures
