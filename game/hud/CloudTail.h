#pragma once

#include "core/Rect.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <optional>

class iUIni;

namespace UI
{
class iButton;
}

// Where a hint cloud goes so that its tail points at what it describes: the
// tail's tip (the "tail" key: its offset from the cloud picture's centre in
// the picture's pixels, scaled with the cloud) touches the middle of the
// hovered area's top edge, the cloud above it. Where the cloud would leave
// its bounds that way it is mirrored, and failing that turned upside down
// under the area with the tip at its bottom edge. Only the picture turns:
// the text keeps reading left to right, its offset on the body turned along.
class cCloudTail
{
public:
    // The "tail" key of an ini section (none: the tip at the centre).
    void load(iUIni* ini, const WString& section);
    const Vector2& getTail() const { return m_tail; }

    // Turns the cloud for the area and gives its centre. The area, bounds
    // and centre are in the coordinates of the cloud's parent. Without
    // bounds (or where no way fits) the cloud stays above, not mirrored.
    // With a middle, the mirrored way goes first where it leans nearer it.
    Vector2 aim(UI::iButton* cloud, const Rect& area, const std::optional<Rect>& bounds,
                std::optional<float> middle = std::nullopt);

    bool isMirrored() const { return m_mirrored; }
    bool isUpsideDown() const { return m_upside_down; }

private:
    void turn(UI::iButton* cloud, bool mirrored, bool upsideDown);

    Vector2 m_tail{0.0f, 0.0f};
    // How the cloud's picture is turned now.
    bool m_mirrored = false;
    bool m_upside_down = false;
};
