/*
 * Keeps a registry of living pieces, maintained by the constructor and destructor, and answers
 * each query by asking the pieces afresh, so no rectangle is stored between calls.
 */
#include "shell/ScreenCover.h"

#include <algorithm>

namespace
{
std::vector<cScreenCover*>& livePieces()
{
    // Built at first use, so a piece constructed before main() can already register.
    static std::vector<cScreenCover*> pieces;
    return pieces;
}
} // namespace

cScreenCover::cScreenCover(eCover cover) : m_cover(cover)
{
    livePieces().push_back(this);
}

cScreenCover::~cScreenCover()
{
    std::vector<cScreenCover*>& pieces = livePieces();
    pieces.erase(std::remove(pieces.begin(), pieces.end(), this), pieces.end());
}

std::vector<cScreenCover::Box> cScreenCover::coveredBoxes()
{
    std::vector<Box> boxes;
    for (cScreenCover* piece : livePieces())
        piece->addCoveredBoxes(boxes);
    return boxes;
}

std::vector<cScreenCover::Box> cScreenCover::windowBoxes()
{
    std::vector<Box> boxes;
    for (cScreenCover* piece : livePieces())
        if (piece->m_cover == COVER_WINDOW)
            piece->addCoveredBoxes(boxes);
    return boxes;
}

void cScreenCover::addBox(std::vector<Box>& boxes, const Box& box)
{
    // A coordinate that is not a number fails the comparison too.
    if (box[2] > box[0] && box[3] > box[1])
        boxes.push_back(box);
}
