#pragma once

#include <array>
#include <vector>

// A fixed piece of the interface in front of the field (a bar, the sun dial,
// a board) that what floats over the field (a worker's items board) keeps
// clear of. A piece is listed for as long as it lives and says where it
// covers the screen as it is drawn now, so a piece that moves, hides or
// shows needs to tell no one, and the pieces of a level go with it.
class cScreenCover
{
public:
    // A screen rectangle: x1, y1, x2, y2.
    using Box = std::array<float, 4>;

    // A fixed piece stands over the field for good (a bar, the sun dial):
    // what floats over the field steps out from under it to be read. A
    // window opened over the field (the shop) hides the field while it is
    // open, and what floats over the field stays with the field under it.
    enum eCover
    {
        COVER_FIXED,
        COVER_WINDOW,
    };

    explicit cScreenCover(eCover cover = COVER_FIXED);
    virtual ~cScreenCover();
    cScreenCover(const cScreenCover&) = delete;
    cScreenCover& operator=(const cScreenCover&) = delete;

    // Adds the rectangles it covers now; none while it is hidden.
    virtual void addCoveredBoxes(std::vector<Box>& boxes) = 0;

    // The rectangles every live piece covers now.
    static std::vector<Box> coveredBoxes();
    // Those of the open windows alone.
    static std::vector<Box> windowBoxes();

protected:
    // Adds the box unless it is empty (x2 <= x1 or y2 <= y1).
    static void addBox(std::vector<Box>& boxes, const Box& box);

private:
    eCover m_cover;
};
