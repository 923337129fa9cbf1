#pragma once

#include "base/Export.h"
#include "core/Point2.h"
#include "core/Singleton.h"
#include "core/Vector2.h"

// Where the game's picture lies in its window: the logical size the game
// draws in and the mapping between window points and logical points. The
// renderer is the one implementation; without one the input takes the
// window's client area, unscaled.
class TK_API iPictureMapping : public cSingleton<iPictureMapping>
{
public:
    ~iPictureMapping() override = default;

    // Logical size: the size the game draws in.
    virtual unsigned getWidth() const = 0;
    virtual unsigned getHeight() const = 0;
    // A window point (client pixels) to a logical point, and back.
    virtual Point2 screenToClient(const Point2& point) const = 0;
    virtual Point2 clientToScreen(const Vector2& point) const = 0;
};
