#pragma once

// What the screen shows at a point of a control: whether another picture is
// drawn over it there. A test that checks only where a thing stands passes
// while the player sees nothing of it under a panel drawn later.

#include "shell/ScreenBox.h"
#include "support/ComponentTree.h"
#include "ui/Picture.h"
#include "ui/UIManager.h"
#include "world/Overlay.h"

#include <array>

namespace Fixtures
{
// The first shown picture, not one of `own`'s parts, that is drawn after
// `control` and whose screen box holds the point; nullptr when none is. The
// field's light overlay and the lights drawn into it tint the screen and
// cover nothing.
inline UI::cPicture* drawnOver(const UI::cControl* control, const cComponent* own, const Vector2& point)
{
    for (UI::cControl* other : UI::cUIManager::getVisibleControls()) {
        auto* picture = dynamic_cast<UI::cPicture*>(other);
        if (picture == nullptr || picture->getTextureName(0).empty() || picture->getCombinedAlpha() <= 0.0f ||
            dynamic_cast<cGMOverlay*>(picture) != nullptr || picture->getRenderFlag(iGraphics::RF_OVERLAY) ||
            isUnder(picture, own) ||
            !UI::cUIManager::controlLess(control, picture))
            continue;
        const std::array<float, 4> box = Shell::screenBox(picture);
        if (point.x >= box[0] && point.x <= box[2] && point.y >= box[1] && point.y <= box[3])
            return picture;
    }
    return nullptr;
}
} // namespace Fixtures
